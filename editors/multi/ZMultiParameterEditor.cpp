/*
 * Builds the editor window of one multiparameter and carries the user's changes into it. Many
 * controls are bound to shadow copies held by the window; their handlers copy a shadow into the
 * multiparameter under its lock, because the audio thread reads the same data. Changes to the
 * targets end in RefreshTargets, which rebuilds the list and binds the selected row to the
 * controls, while UpdateMode chooses between the normal page and the bank page. Bank commands are
 * passed on to the multiparameter, and the coloured bank boxes are then redrawn from its value.
 * The auto-gain run steps through the banks, waits for a gain measurement in each one and stores
 * the corrected result.
 */
#include "editors/multi/ZMultiParameterEditor.h"
#include "shell/targets/ZShellTargetTypesFwd.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/ZButton.h"
#include "controls/ZCheckBox.h"
#include "controls/ZColorBox.h"
#include "controls/ZListBoxT.h"
#include "controls/ZTracker.h"
#include "controls/edit/ZEdit.h"
#include "controls/menu/ZMenu.h"
#include "controls/value/ZSwitcher.h"
#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZRelaxedAtomic.h"
#include "core/ZThread.h"
#include "core/ZTranslate.h"
#include "core/module/ZModule.h"
#include "dialogs/ZEditTextBox.h"
#include "dialogs/ZMessageBoxes.h"
#include "dialogs/ZProgressWindow.h"
#include "editors/envelope/ZEnvelopeEditor.h"
#include "gui/ZWindows.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/control/ZPanel.h"
#include "gui/layout/ZLayout.h"
#include "gui/layout/ZLayoutGrid.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "shell/effect/ZMultiParameter.h"
#include "values/ZValueEnum.h"
#include "values/ZValueScale.h"
#include "values/ZValueUnits.h"

using Row = ZMultiParameter::Row;

namespace {

// Banks and their positions: 40 waits of 100 ms per bank in the auto-gain run.
constexpr int32_t AutoGainWaits = 40;
// Together with the number of waits this gives 40 * 100 ms, so at least 4 seconds for each bank; a
// run over 5 banks takes at least 20 seconds.
constexpr int32_t AutoGainWaitMS = 100;

// The switch time: seconds over 0..60, fine step 1 ms, coarse 10 ms.
class SwitchTime : public ZValueTimeMS {
public:
    explicit SwitchTime(double* seconds) : ZValueTimeMS(ZBoundValue<double>(seconds), 0, 60) {
        fine_ = 0.001;
        coarse_ = 0.01;
        default_ = 1;
    }
};

// Both locks, in the one order the audio thread takes them.
class BothLocks {
public:
    explicit BothLocks(ZAudioEffectPluginToAudioPluginAdapter* shell)
        : processing_(shell ? &shell->GetProcessingLock() : nullptr, -1),
          target_(ZMultiParameter::TargetLock()) {}

private:
    // The declaration order is the lock order. C++ constructs members from top to bottom and
    // destroys them in reverse, so the processing lock is taken first and released last. Swapping
    // these two members would reverse the order against the audio thread and could deadlock.
    ZSynchronizerGuard processing_;
    ZSynchronizerGuard target_;
};

// White reads on a bank box that is mostly black; over a box that has faded out the number
// stands on the window's own background and takes the style's text colour.
void ShowBankNumberOver(ZColorBox* box) {
    // The switch happens at half opacity: 127 gives index 0 and 128 gives -1. A box with no
    // content, or one whose index already fits, is left alone, so a gliding value does not set the
    // content again at each small step.
    ZContentRef number = box->GetContent();
    const int32_t colorIndex = box->opacity >= 128 ? -1 : 0;
    if (!number.Get() || number.Get()->colorIndex == colorIndex) return;
    number.Detach().colorIndex = colorIndex;
    box->SetContentQuiet(number);
}
} // namespace

// A target's value or maximal value in the units of its parameter; re-pointed at the selected
// target by the window.
class ZMultiParameterEditor::TargetValue : public ZValueNumber<double, double, 0, 0> {
public:
    // Both kinds hold a value from 0 to 1; the parameter's units appear only in the text, which
    // the callback asks the plug-in for. The number edited is a slot of the editor's unbound_
    // array, and the row itself is written later by OnTargetValueChanged.
    TargetValue(ZMultiParameterEditor* editor, double* unbound, bool maximal)
        : ZValueNumber(ZBoundValue<double>(unbound), 0, 1), editor_(editor), maximal_(maximal) {
        default_ = 0.5;
        SetTextCallback(&Text);
    }

private:
    // Works in both directions. An empty text asks for the current value as a string, and any
    // other text is parsed and stored. The result is empty when there is no shell, no
    // multiparameter or no row at the selected index.
    static ZString& Text(ZString& result, ZValue& value, const ZString& text) {
        auto& self = static_cast<TargetValue&>(value);
        ZMultiParameterEditor& e = *self.editor_;
        if (!e.shell || !e.multiParameter) return result = ZString();
        Row* row = nullptr;
        {
            ZSynchronizerGuard guard(ZMultiParameter::TargetLock());
            if (e.selectedTarget >= 0 && e.selectedTarget < e.multiParameter->rows.GetCount())
                row = e.multiParameter->rows[e.selectedTarget];
        }
        if (!row) return result = ZString();
        // The parameter is looked up again on each call, so after another target is selected or
        // another parameter is chosen the same value object speaks in the new units.
        const int32_t parameter = row->parameterIndex;
        if (text.IsEmpty()) {
            result = e.shell->GetParameterValueNameFrom01(parameter, ZRelaxedLoad(*self.binding_.target));
            return result;
        }
        const double parsed = e.shell->ParseParameterValueName(parameter, text);
        // A text the plug-in cannot read changes nothing.
        if (!std::isnan(parsed)) ZRelaxedStore(*self.binding_.target, std::clamp(parsed, 0.0, 1.0));
        // The typed text is handed back as it was, even when it could not be parsed or was
        // clamped. A parsed 1.2, for example, stores 1.0 while the result still holds the typed
        // text.
        result = text;
        (void)self.maximal_;
        return result;
    }

    ZMultiParameterEditor* editor_;
    bool maximal_;
};

// Marks a handler that runs a loop of its own; the outermost one hands a deletion asked for
// meanwhile to whenIdle as it ends.
class ZMultiParameterEditor::BusyScope {
public:
    // Scopes may nest, for example when a handler is entered while another one still runs its
    // loop. Only the scope that brings the count back to zero acts on whenIdle.
    explicit BusyScope(ZMultiParameterEditor& editor) : editor_(editor) { ++editor_.busy_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    ~BusyScope() {
        if (--editor_.busy_ > 0 || !editor_.whenIdle) return;
        // The pointer is copied and cleared before the call, so the callback runs once. The call
        // may delete the editor, therefore it is the last statement and nothing after it may touch
        // editor_.
        void (*idle)(ZMultiParameterEditor&) = editor_.whenIdle;
        editor_.whenIdle = nullptr;
        idle(editor_);
    }

private:
    ZMultiParameterEditor& editor_;
};

class ZMultiParameterEditor::TargetPercents : public ZValuePercents {
public:
    explicit TargetPercents(double* unbound) : ZValuePercents(ZBoundValue<double>(unbound), 0, 1) {
        default_ = 1;
    }
};

namespace {

// Stores the number in slot 0 of the control's system data, where BankOf looks it up when the
// control is clicked. This lets one handler serve the same button in every column.
void TagBank(ZControl* control, int32_t bank) {
    control->GetSystemData().Set(0, 1, bank);
}

const char* const ModeHelp =
    "<name>Mode</name> controls the behaviour of the multiparameter. <value>Normal</value> mode makes the "
    "multiparameter work like any other slider. <value>Switch</value> mode hides the slider and shows a "
    "button "
    "instead. The button has 2 states. By pushing the button the multiparameter, the multiparameter value "
    "goes "
    "from 0% to 100% over a specified time interval. By unpushing the button the value goes back to 0%. You "
    "could do the same thing having the multiparameter in normal mode and moving the slider from left to "
    "right "
    "and then back, but this performs that manually and maintains the time interval. <value>Trigger</value> "
    "mode is similar to switch mode, but the button has only a single state and when you push it, the value "
    "automatically goes from 0% to 100% and then back without any need to push the button again.";
const char* const ValueModeHelp =
    "<name>Value mode</name> controls units displayed on the multiparameter. <value>Percents</value> mode "
    "lets "
    "the plugin display percents from 0% to 100%. <value>By first parameter</value> mode uses the current "
    "value "
    "of the first parameter controlled by the multiparameter. For example, if you want to control a plugin "
    "gain, but also in addition to the changed gain control other parameters, you may still want to call the "
    "multiparameter gain and the units should be decibels as usual, not percents which do not make much "
    "sense "
    "for that parameter.";
const char* const BanksHelp =
    "<name>Bank control panel</name> contains tools to access the banks between which the multiparameter is "
    "interpolating. The multiparameter stores parameter values for each bank. Here you can load and save "
    "these "
    "values. By clicking the <reference><img icon=save> button</reference> button you overwrite a bank's "
    "settings. Typical approach to define the multiparameter's behaviour is to set the number of banks, then "
    "go "
    "to the plugin editor, set all associated parameters to the values you'd like to have in bank A and "
    "click "
    "the save button for bank A, then modify the parameters to whatever you want in bank B and click the "
    "save "
    "button for bank B, etc. If you want to change say bank C, you for click the <reference><img icon=load> "
    "button</reference> for bank C, which restores all parameter values for that bank, then change whatever "
    "you "
    "need and resave the settings.";
const char* const BankCountHelp =
    "<name>Number of banks</name> controls the number of settings the multiparameter stores for all "
    "parameters. By changing multiparameter value all associated parameters are then modified according to "
    "these settings. Note that when you change number of banks, multiparameter will behave differently, "
    "because "
    "the multiparameter's range from 0% to 100% will be distributed between a different number of presets, "
    "hence if you automated the multiparameter value in your host for example, this is usually not desired.";
const char* const AutoGainHelp =
    "<name>Auto-gain button</name> automatically sets up main plugin gain to ensure all banks provide "
    "similar "
    "output loudness. To use it, ensure the main gain parameter is attached to the multiparameter, enable "
    "playback of your sound material and press this button. It will take several seconds to complete "
    "depending "
    "on number of banks you use.";
const char* const InterpolateHelp =
    "<name>Interpolate values</name> controls if the parameter value will be interpolated between banks or "
    "if "
    "it will take the value from the nearest bank. For example, when bank A contains value 0% for the "
    "parameter "
    "and bank B contains 100% and you set the multiparameter to 30%, then when interpolation is enabled, 30% "
    "is "
    "selected for that parameter, when the interpolation is disabled, the nearest value, 0%, is selected.";

ZCheckBoxState StateOf(bool on) {
    return on ? ZCheckBoxState(1) : ZCheckBoxState(0);
}

} // namespace

// The multiparameter must not be null and must hold at least one row, because RefreshTargets binds
// a selected row before the constructor ends. The shell may be null; calls to it are guarded. The
// number counts from 0, while the name and the title show it from 1, so number 0 becomes
// "Multiparameter 1".
ZMultiParameterEditor::ZMultiParameterEditor(int32_t aNumber, ZMultiParameter* aMultiParameter,
                                             ZAudioEffectPluginToAudioPluginAdapter* aShell)
    : ZWindow(nullptr, ZString("MultiParameterEditor") + ZString::FromInt64(aNumber + 1),
              ZTranslate("Multiparameter ") + ZString::FromInt64(aNumber + 1)),
      number(aNumber), multiParameter(aMultiParameter), shell(aShell) {
    ZMultiParameter& mp = *multiParameter;
    minClientSizeX = 300;
    // Runs before any control is created, since the switchers and trackers below are bound to
    // these shadow fields and would otherwise start from values that do not come from the
    // multiparameter.
    LoadShadows();
    saveSubControlState = false;
    if (ZModuleInstance) SetHelp(ZModuleInstance->LoadDocumentation(ZString("FMultiParameter")));

    copyButton = new ZCaptionButton(ZString(), ZContentRef(ZContentIcon{36}, 0));
    copyButton->name = ZString("Copy");
    copyButton->onClick.AddHandler(this, &ZMultiParameterEditor::OnCopy);
    AddCaptionButton(copyButton);
    pasteButton = new ZCaptionButton(ZString(), ZContentRef(ZContentIcon{37}, 0));
    pasteButton->name = ZString("Paste");
    pasteButton->onClick.AddHandler(this, &ZMultiParameterEditor::OnPaste);
    AddCaptionButton(pasteButton);

    // The top panel.
    auto* global = new ZPanel(this, ZString("global"), false);
    (new ZLayoutTop(this))->AddControl(global);
    auto* grid = new ZLayoutGrid(global, 4, 0);
    nameEdit = new ZEdit(global, ZString("Name"), mp.name, false);
    nameEdit->SetHelp(ZTranslate(
        "<name>Name</name> specifies name of the parameter, which is shown on the multiparameter button. The "
        "name is also used for active presets - if the name is specified, then the multiparameter serves as "
        "a "
        "parameter for the active preset. However if the first character is *, then the parameter is hidden. "
        "This is useful if you need some internal multiparameters, which you don't want to show."));
    global->AddLabeledControl(ZTranslate("Name"), nameEdit);
    nameEdit->onChange.AddHandler(this, &ZMultiParameterEditor::OnNameOrGroupChanged);
    groupEdit = new ZEdit(global, ZString("Group"), mp.group, false);
    groupEdit->SetHelp(
        ZTranslate("<name>Group</name> can be used to put some multiparameters into the same group, which "
                   "results in placing them in the same panel on the active preset editor."));
    global->AddLabeledControl(ZTranslate("Group"), groupEdit);
    groupEdit->onChange.AddHandler(this, &ZMultiParameterEditor::OnNameOrGroupChanged);
    // The switcher edits modeShadow_ and not the multiparameter, because a control writes its
    // value without taking the locks. OnModeChanged then copies the shadow over while holding
    // them. The value mode and the switch time work the same way.
    modeSwitcher =
        new ZSwitcher(global, ZString("Mode"),
                      new ZValueEnum<ZMultiParameterMode>(ZBoundValue<int32_t>(&modeShadow_)), true);
    modeSwitcher->SetHelp(ZTranslate(ModeHelp));
    global->AddLabeledControl(ZTranslate("Mode"), modeSwitcher);
    modeSwitcher->onChange.AddHandler(this, &ZMultiParameterEditor::OnModeChanged);
    valueModeSwitcher = new ZSwitcher(
        global, ZString("ValueMode"),
        new ZValueEnum<ZMultiParameterValueMode>(ZBoundValue<int32_t>(&valueModeShadow_)), true);
    valueModeSwitcher->SetHelp(ZTranslate(ValueModeHelp));
    global->AddLabeledControl(ZTranslate("Value mode"), valueModeSwitcher);
    valueModeSwitcher->onChange.AddHandler(this, &ZMultiParameterEditor::OnValueModeChanged);
    switchTimeValue_ = new ZValueScaleSqr(new SwitchTime(&switchTimeShadow_), true);
    switchTimeTracker = new ZTracker(global, ZString("SwitchTime"), switchTimeValue_, true);
    switchTimeTracker->SetHelp(
        ZTranslate("<name>Switch time</name> defines time needed to switch from the minimum value to the "
                   "maximum one, or "
                   "conversely. It is used only in <value>switch</value> and <value>trigger</value> modes."));
    global->AddLabeledControl(ZTranslate("Switch time"), switchTimeTracker);
    switchTimeTracker->onChange.AddHandler(this, &ZMultiParameterEditor::OnSwitchTimeChanged);
    // The grid has 4 columns. The label takes one and the tracker the remaining 3; the two buttons
    // that follow span 2 each and so share a row.
    grid->SetSpan(switchTimeTracker, 3, true);
    auto* setDefault = new ZButton(global, ZString("SetDefault"),
                                   ZContentRef(ZTranslate("Set current value as defaut"), 24));
    setDefault->SetHelp(ZTranslate("<name>Set current value as defaut</name> stores current value as default "
                                   "one for the multiparameter."));
    grid->AddControl(setDefault);
    grid->SetSpan(setDefault, 2, true);
    setDefault->onClick.AddHandler(this, &ZMultiParameterEditor::OnSetDefault);
    auto* info = new ZButton(global, ZString("Info"),
                             ZContentRef(ZTranslate("Edit information about the multiparameter"), 24));
    grid->AddControl(info);
    grid->SetSpan(info, 2, true);
    info->onClick.AddHandler(this, &ZMultiParameterEditor::OnEditInfo);

    // The targets.
    auto* parameters = new ZPanel(this, ZString("MultiParamParameters"), true);
    parametersPanel = parameters;
    parameters->SetCaption(ZTranslate("Parameters"), 2);
    parameters->minClientSizeX = 150;
    parameters->SetHelp(ZTranslate(
        "<name>Parameters panel</name> configures how the multiparameter assignes values to the target "
        "parameters."));
    SetOverlayControl(parameters);
    auto* listSide = new ZPanel(parameters, ZString("ListSide"), false);
    (new ZLayoutLeft(parameters))->AddControl(listSide);
    auto* buttonsRow = new ZPanel(listSide, ZString("ListButtons"), false);
    (new ZLayoutTop(listSide))->AddControl(buttonsRow);
    auto* buttonsLayout = new ZLayoutClient(buttonsRow, 0);
    auto* add = new ZButton(buttonsRow, ZString("add"), ZContentRef(ZContentIcon{4}, 0));
    add->SetHelp(ZTranslate(
        "<name><img icon=add> button</name> adds a parameter to the list of controlled parameters. "
        "Alternativelly you can use the learn feature available by right clicking the multiparameter button "
        "for example."));
    add->onClick.AddHandler(this, &ZMultiParameterEditor::OnAddTarget);
    buttonsLayout->AddControl(add);
    auto* del = new ZButton(buttonsRow, ZString("delete"), ZContentRef(ZContentIcon{5}, 0));
    del->SetHelp(ZTranslate(
        "<name><img icon=delete> button</name> deletes the selected parameter from the list of controlled "
        "parameters."));
    del->onClick.AddHandler(this, &ZMultiParameterEditor::OnDeleteTarget);
    buttonsLayout->AddControl(del);
    targetList = new TargetList(listSide, ZString("List"));
    // RefreshTargets creates the items with new and does not keep them, so the list has to own
    // them. The item checks show whether a target is enabled and report to OnTargetCheck.
    targetList->options |= TargetList::OwnsItems | TargetList::ItemChecks;
    // As wide as a row naming a modulator's transformation ("LFO 4 - Shape - Transformations -
    // Halve") beside its check box.
    targetList->minClientSizeX = 300;
    targetList->minSizeX = 300;
    targetList->minSizeY = 100;
    targetList->CreateItemList();
    (new ZLayoutClient(listSide, 1))->AddControl(targetList);
    targetList->onLeftDoubleClick.AddHandler(this, &ZMultiParameterEditor::OnChooseParameter);
    targetList->onSelectionChanged.AddHandler(this, &ZMultiParameterEditor::OnSelectTarget);
    targetList->onItemCheckChanged.AddHandler(this, &ZMultiParameterEditor::OnTargetCheck);

    auto* settings = new ZPanel(parameters, ZString("TargetSettings"), false);
    (new ZLayoutClient(parameters, 1))->AddControl(settings);
    auto* top = new ZPanel(settings, ZString("TargetParameter"), false);
    (new ZLayoutTop(settings))->AddControl(top);
    new ZLayoutGrid(top, 2, 0);
    parameterButton = new ZButton(top, ZString("Parameter"), ZContentRef(ZString(), 24));
    parameterButton->SetHelp(ZTranslate(
        "<name>Parameter</name> defines target parameter being controlled. The set contains all automatable "
        "parameters."));
    top->AddLabeledControl(ZTranslate("Parameter"), parameterButton);
    parameterButton->onClick.AddHandler(this, &ZMultiParameterEditor::OnChooseParameter);

    auto* pages = new ZPanel(settings, ZString("Pages"), false);
    (new ZLayoutClient(settings, 1))->AddControl(pages);
    // Holds two pages of which UpdateMode selects one: the bank page in banks mode and the normal
    // page in the other modes.
    layoutSwitch = new ZLayoutSwitch(pages);
    normalPanel = new ZPanel(pages, ZString("Normal"), false);
    bankPanel = new ZPanel(pages, ZString("Bank"), false);
    layoutSwitch->AddControl(normalPanel);
    layoutSwitch->AddControl(bankPanel);

    // "Normal".
    auto* rangeTop = new ZPanel(normalPanel, ZString("Range"), false);
    (new ZLayoutTop(normalPanel))->AddControl(rangeTop);
    new ZLayoutGrid(rangeTop, 2, 0);
    rangeMode_ = new ZValueEnum<ZRangeMode>(ZBoundValue<int32_t>(&rangeModeShadow_));
    rangeModeSwitcher = new ZSwitcher(rangeTop, ZString("RangeMode"), rangeMode_, true);
    rangeModeSwitcher->SetHelp(ZTranslate(ZRangeModeHelp));
    rangeTop->AddLabeledControl(ZTranslate("Range mode"), rangeModeSwitcher);
    rangeModeSwitcher->onChange.AddHandler(this, &ZMultiParameterEditor::OnRangeChanged);
    // With an editor mode other than 0, the three range trackers share one row.
    if (shell && shell->GetEditorMode() != 0) new ZLayoutGrid(rangeTop, 6, 0);
    // The slot numbers are a fixed agreement: 0 is the value, 1 the maximal value and 2 the depth.
    // LoadShadows fills the slots and OnTargetValueChanged writes them back by the same numbers,
    // so a change here must be made in all three places.
    value_ = new TargetValue(this, &unbound_[0], false);
    maxValue_ = new TargetValue(this, &unbound_[1], true);
    depth_ = new TargetPercents(&unbound_[2]);
    // The cast gives null if the panel supplies some other kind of control, which is why the three
    // tracker pointers are tested wherever they are used.
    valueTracker = dynamic_cast<ZTracker*>(
        rangeTop->AddValueControl(0, ZContentRef(ZTranslate("Value"), 24), ZString("Value"), value_, true));
    maxValueTracker = dynamic_cast<ZTracker*>(rangeTop->AddValueControl(
        0, ZContentRef(ZTranslate("Maximal value"), 24), ZString("MaxValue"), maxValue_, true));
    depthTracker = dynamic_cast<ZTracker*>(
        rangeTop->AddValueControl(0, ZContentRef(ZTranslate("Depth"), 24), ZString("Depth"), depth_, true));
    if (valueTracker)
        valueTracker->SetHelp(ZTranslate("<name>Value</name> defines center value of the modulation."));
    if (maxValueTracker)
        maxValueTracker->SetHelp(ZTranslate("<name>Maximal value</name> defines limit when "
                                            "<reference>interval mode</reference> is being used."));
    for (ZTracker* t : {valueTracker, maxValueTracker, depthTracker})
        if (t) t->onChange.AddHandler(this, &ZMultiParameterEditor::OnTargetValueChanged);
    if (depthTracker)
        depthTracker->SetHelp(ZTranslate("<name>Depth</name> defines modulation range, size of the interval "
                                         "from which the values are used. "
                                         "Higher depth causes higher modulation and more audible effect."));
    invertBox = new ZCheckBox(normalPanel, ZString("Invert"), ZContentRef(ZTranslate("Invert"), 24));
    invertBox->SetHelp(ZTranslate(
        "<name>Invert</name> checkbox inverts the modulator shape, so minimum becomes maximum etc."));
    invertBox->onChange.AddHandler(this, &ZMultiParameterEditor::OnInvertChanged);
    (new ZLayoutTop(normalPanel))->AddControl(invertBox);
    useFirstRangeBox = new ZCheckBox(normalPanel, ZString("UseFirstRange"),
                                     ZContentRef(ZTranslate("Use first parameter's range"), 24));
    useFirstRangeBox->SetHelp(
        ZTranslate("<name>Use first parameter's range</name> makes the parameter use the "
                   "same range as the first parameter in the list."));
    (new ZLayoutTop(normalPanel))->AddControl(useFirstRangeBox);
    useFirstRangeBox->onChange.AddHandler(this, &ZMultiParameterEditor::OnRangeChanged);
    // Starts without an envelope. BindSelected hands it the curve of the selected row, and does so
    // again on every refresh.
    shapeControl = new ZEnvelopeEditorControl(normalPanel, ZString("Shape"), nullptr);
    shapeControl->SetCaption(ZTranslate("Shape"), 1);
    shapeControl->controlType = 3;
    shapeControl->SetHelp(ZTranslate(
        "<name>Shape graph</name> lets you tweak the shape of the curve used to control selected parameter. "
        "By "
        "default the shape is disabled and you have to enable it using the <img icon=enable> button in the "
        "caption."));
    (new ZLayoutVertical(normalPanel))->AddControl(shapeControl);
    shapeControl->onChange.AddHandler(this, &ZMultiParameterEditor::OnShapeChanged);
    // A click flips shapeEnabledShadow_, and OnShapeEnabledClick copies that flag into the row.
    // BindSelected loads it back when another target is selected.
    shapeEnabledButton =
        new ZCaptionButton(ZString(), ZContentRef(ZContentIcon{31}, 0), true, &shapeEnabledShadow_);
    shapeEnabledButton->name = ZString("ShapeEnabled");
    shapeEnabledButton->onClick.AddHandler(this, &ZMultiParameterEditor::OnShapeEnabledClick);
    shapeControl->AddCaptionButton(shapeEnabledButton);

    // "Bank".
    interpolateBox =
        new ZCheckBox(bankPanel, ZString("Interpolate"), ZContentRef(ZTranslate("Interpolate values"), 24));
    interpolateBox->SetHelp(ZTranslate(InterpolateHelp));
    (new ZLayoutTop(bankPanel))->AddControl(interpolateBox);
    interpolateBox->onChange.AddHandler(this, &ZMultiParameterEditor::OnInterpolateChanged);
    BuildBankControl(bankPanel);

    // Buttons, boxes, check boxes and sliders need at least their content.
    std::vector<ZControl*> pending(GetChildren().begin(), GetChildren().end());
    // Walks the whole control tree with a stack of its own: each control taken off puts its
    // children on, so controls at any depth are reached. It has to follow the building of both
    // pages, because controls added later would be missed.
    while (!pending.empty()) {
        ZControl* c = pending.back();
        pending.pop_back();
        if (dynamic_cast<ZButton*>(c) || dynamic_cast<ZColorBox*>(c) || dynamic_cast<ZCheckBox*>(c) ||
            dynamic_cast<ZTracker*>(c) || dynamic_cast<ZPanel*>(c))
            c->autoDetectMinimalSize = true;
        pending.insert(pending.end(), c->GetChildren().begin(), c->GetChildren().end());
    }

    // The window too: its least size is what its rows need.
    autoDetectMinimalSize = true;
    // The order matters. RefreshTargets puts the texts of the selected row into the controls,
    // UpdateMode picks the page and the visible bank columns, and only then are the least sizes
    // measured. Both calls use controls from all parts of the window, so neither can run earlier
    // in the constructor.
    RefreshTargets();
    UpdateMode();
    DetectMinimalSizes();
}

// Creates all BankColumns columns at once. UpdateMode later shows the first few and hides the
// others, so changing the number of banks creates and deletes no controls, and the column arrays
// stay filled.
void ZMultiParameterEditor::BuildBankControl(ZControl* bank) {
    auto* banks = new ZPanel(bank, ZString("Banks"), true);
    banks->SetCaption(ZTranslate("Bank control"), 1);
    banks->SetHelp(ZTranslate(BanksHelp));
    (new ZLayoutClient(bank, 1))->AddControl(banks);

    auto* countRow = new ZPanel(banks, ZString("BankCount"), false);
    (new ZLayoutTop(banks))->AddControl(countRow);
    new ZLayoutGrid(countRow, 2, 0);
    // Loaded before the tracker below is bound to it. The value is already limited to at least 2,
    // which is the tracker's own lower end.
    bankCountShadow_ = GetBankCount();
    bankCountTracker =
        new ZTracker(countRow, ZString("Banks"),
                     new ZValueNumber<int, int, 1, 0>(ZBoundValue<int>(&bankCountShadow_), 2, 20), true);
    bankCountTracker->SetHelp(ZTranslate(BankCountHelp));
    countRow->AddLabeledControl(ZTranslate("Number of banks"), bankCountTracker);
    bankCountTracker->onChange.AddHandler(this, &ZMultiParameterEditor::OnBankCountChanged);

    auto* tools = new ZPanel(banks, ZString("BankTools"), false);
    (new ZLayoutTop(banks))->AddControl(tools);
    auto* toolsLayout = new ZLayoutClient(tools, 0);
    auto* sortUp =
        new ZButton(tools, ZString("SortUp"), ZContentRef(ZTranslate("Sort banks"), ZContentIcon{2}, 1));
    // The sort buttons use the same data slot as the bank buttons, but for a direction: 0 sorts
    // upwards and 1 downwards. OnSortBanks reads it through BankOf.
    sortUp->GetSystemData().Set(0, 1, 0);
    sortUp->SetHelp(
        ZTranslate("<name><img icon=up> Sort banks button</name> reorders the banks so that values of "
                   "selected parameters are increasing."));
    sortUp->onClick.AddHandler(this, &ZMultiParameterEditor::OnSortBanks);
    toolsLayout->AddControl(sortUp);
    auto* sortDown =
        new ZButton(tools, ZString("SortDown"), ZContentRef(ZTranslate("Sort banks"), ZContentIcon{3}, 1));
    sortDown->GetSystemData().Set(0, 1, 1);
    sortDown->SetHelp(
        ZTranslate("<name><img icon=down> Sort banks button</name> reorders the banks so that values "
                   "of selected parameters are decreasing."));
    sortDown->onClick.AddHandler(this, &ZMultiParameterEditor::OnSortBanks);
    toolsLayout->AddControl(sortDown);
    auto* reverse = new ZButton(tools, ZString("Reverse"), ZContentRef(ZTranslate("Reverse"), 24));
    reverse->SetHelp(
        ZTranslate("<name>Reverse button</name> reverses the order of banks, so that the first bank "
                   "contains values of the previously last one and vice versa."));
    reverse->onClick.AddHandler(this, &ZMultiParameterEditor::OnReverseBanks);
    toolsLayout->AddControl(reverse);
    // The factor 1 changes nothing: it only tells whether there is a main gain.
    if (shell && shell->ApplyGainCorrection(1.0)) {
        // Made only when there is a shell and it reported a main gain. RunAutoGain needs both,
        // since it corrects that gain for each bank.
        autoGainButton = new ZButton(tools, ZString("Auto-gain"), ZContentRef(ZTranslate("Auto-gain"), 24));
        autoGainButton->SetHelp(ZTranslate(AutoGainHelp));
        autoGainButton->onClick.AddHandler(this, &ZMultiParameterEditor::OnAutoGain);
        toolsLayout->AddControl(autoGainButton);
    }

    auto* columns = new ZPanel(banks, ZString("BankColumns"), false);
    (new ZLayoutTop(banks))->AddControl(columns);
    auto* row = new ZLayoutClient(columns, 0);
    for (int32_t i = 0; i < BankColumns; ++i) {
        const ZString n = ZString::FromInt64(i + 1);
        auto* column = new ZPanel(columns, n, false);
        row->AddControl(column);
        auto* stack = new ZLayoutClient(column, 1);
        // The number in white over the black box, centred, in the bold font.
        ZContentRef number(n, 25);
        number.Detach().colorIndex = -1;
        number.Detach().ownColor = ZColor(255, 255, 255, 255);
        number.Detach().font = 1;
        auto* box = new ZColorBox(column, n, number, true);
        box->ownColor = ZColor(0, 0, 0, 255);
        // Starts unlit. The number was given index -1 above, and as opacity 0 lies below 128 the
        // call turns it to 0, the colour for a faded box. UpdateBankIndicators compares against
        // this opacity, so it redraws only the boxes that are to light up.
        box->opacity = 0;
        ShowBankNumberOver(box);
        stack->AddControl(box);
        auto* load = new ZButton(column, ZString("Load"), ZContentRef(ZContentIcon{22}, 0));
        load->SetHelp(
            ZTranslate("<name><img icon=load> button</name> loads the bank settings by settings all "
                       "associated parameters to the values in particular bank."));
        load->onClick.AddHandler(this, &ZMultiParameterEditor::OnLoadBank);
        auto* save = new ZButton(column, ZString("Save"), ZContentRef(ZContentIcon{23}, 0));
        save->SetHelp(
            ZTranslate("<name><img icon=save> button</name> saves the bank settings by storing current "
                       "values of all associated parameters into the particular bank."));
        save->onClick.AddHandler(this, &ZMultiParameterEditor::OnSaveBank);
        auto* random = new ZButton(column, ZString("Random"), ZContentRef(ZString("R"), 24));
        random->SetHelp(ZTranslate("<name>R button</name> loads random settings to the bank."));
        random->onClick.AddHandler(this, &ZMultiParameterEditor::OnRandomBank);
        auto* process = new ZButton(column, ZString("Process"), ZContentRef(ZContentIcon{38}, 0));
        process->SetHelp(ZTranslate(
            "<name><img icon=Process> button</name> provides some additional options related to the bank."));
        process->onClick.AddHandler(this, &ZMultiParameterEditor::OnBankProcess);
        for (ZControl* c : {static_cast<ZControl*>(load), static_cast<ZControl*>(save),
                            static_cast<ZControl*>(random), static_cast<ZControl*>(process)}) {
            // The tag counts from 0 as the multiparameter's banks do, while the box above shows
            // the number plus one: the buttons under "3" carry 2.
            TagBank(c, i);
            stack->AddControl(c);
        }
        // Both arrays are indexed by bank, so entry i of each belongs to the same column.
        // UpdateMode uses the first for visibility and UpdateBankIndicators the second for the
        // level.
        bankColumns[i] = column;
        bankBoxes[i] = box;
    }
}

ZMultiParameterEditor::~ZMultiParameterEditor() {
    // The dialog and the menu were created with this window as an argument, so they are removed
    // while it is still whole, before its children and layouts go. The owned flags tell whether
    // there is something to delete.
    if (infoDialogOwned) delete infoDialog;
    infoDialog = nullptr;
    if (processMenuOwned) delete processMenu;
    processMenu = nullptr;
    DeleteChildren(0);
    ClearLayouts();
}

// The number of columns to show, which can differ from the multiparameter's own count: a stored 1
// gives 2 here. Code that computes positions or plays banks has to ask the multiparameter instead.
int32_t ZMultiParameterEditor::GetBankCount() const {
    return std::clamp(multiParameter->bankCount, 2, BankColumns);
}

void ZMultiParameterEditor::Actualise() {
    // The order carries the values through: the multiparameter updates its target values,
    // LoadShadows copies them into the window, and the trackers then read the copies. Redrawing
    // earlier would show the previous values.
    multiParameter->UpdateTargetValues();
    LoadShadows();
    for (ZControl* c : {static_cast<ZControl*>(valueTracker), static_cast<ZControl*>(maxValueTracker),
                        static_cast<ZControl*>(depthTracker), static_cast<ZControl*>(switchTimeTracker)})
        if (c) c->Actualise();
}

// Targets.

void ZMultiParameterEditor::RefreshTargets() {
    // Brings the list, the selected row's controls and the bank boxes into line with the rows.
    // Handlers that add, remove, select or change a target end here. It takes the target lock
    // itself, so the handlers in this editor let go of theirs first.
    ZMultiParameter& mp = *multiParameter;
    // What the list shows is copied under the lock and the list filled after it, so the audio
    // thread never waits for the list to be built.
    struct Entry {
        ZString name;
        bool enabled;
    };
    std::vector<Entry> entries;
    {
        ZSynchronizerGuard guard(ZMultiParameter::TargetLock());
        entries.reserve(size_t(mp.rows.GetCount()));
        shownRows_.clear();
        for (Row* row : mp.rows) {
            // A row without a name gets the parameter's ID, and the name is written into the row,
            // so the next refresh finds it there. Without a shell it stays empty and the list
            // shows an empty text.
            if (row->parameterName.IsEmpty() && shell)
                row->parameterName = shell->GetParameterID(row->parameterIndex);
            entries.push_back({row->parameterName, row->parameterEnabled});
            // Remembers which rows the list was built from, in order. TargetsReplaced passes them
            // on to find out whether the multiparameter now holds different ones.
            shownRows_.push_back(row);
        }
        // Keeps the selection inside the rows after a deletion or a paste: index 5 with 3 rows
        // becomes 2, and -1 becomes 0. The inner max gives the clamp a valid range for an empty
        // list as well.
        selectedTarget = std::clamp(selectedTarget, 0, std::max(0, mp.rows.GetCount() - 1));
    }
    targetList->RemoveAllItems();
    for (const Entry& e : entries) {
        auto* item = new ZStringListBoxItem(e.name);
        // The check state lies in the low bits, with 1 for checked. OnTargetCheck masks the same
        // bits when it reads the state back.
        item->flags = uint8_t(ZItemEnabled | ZItemHasCheckBox | (e.enabled ? 1 : 0));
        targetList->AddItem(item);
    }
    targetList->SetSelected(selectedTarget, false);
    // Has to follow the clamp above, because it indexes the rows with selectedTarget without a
    // test of its own.
    BindSelected();
    parametersPanel->Refresh();
    UpdateBankIndicators();
}

// True once the rows are no longer those the last RefreshTargets put into the list, for instance
// after they were exchanged from outside the window. ShowAgain then brings the window up to date.
bool ZMultiParameterEditor::TargetsReplaced() const {
    return multiParameter->RowsOtherThan(shownRows_);
}

// Reloads what the user sees after the multiparameter has changed underneath the window. The two
// edits need setting by hand, because they hold their own text and are not bound to a shadow.
void ZMultiParameterEditor::ShowAgain() {
    RefreshTargets();
    nameEdit->SetText(multiParameter->name);
    groupEdit->SetText(multiParameter->group);
    UpdateMode();
}

void ZMultiParameterEditor::LoadShadows() {
    ZMultiParameter& mp = *multiParameter;
    ZSynchronizerGuard guard(ZMultiParameter::TargetLock());
    modeShadow_ = mp.mode;
    valueModeShadow_ = mp.valueMode;
    switchTimeShadow_ = ZRelaxedLoad(mp.switchTime.v.real.value);
    // With no row at the selected index the three target values keep what they had, while the mode
    // and the switch time above are loaded in any case.
    if (selectedTarget < 0 || selectedTarget >= mp.rows.GetCount()) return;
    // The audio thread rewrites these from the edit values while it glides.
    const Row& row = *mp.rows[selectedTarget];
    unbound_[0] = ZRelaxedLoad(row.value.v.real.value);
    unbound_[1] = ZRelaxedLoad(row.maxValue.v.real.value);
    unbound_[2] = ZRelaxedLoad(row.range.v.real.value);
}

// Needs a valid selectedTarget and at least one row. RefreshTargets clamps the index just before,
// and OnDeleteTarget refuses to remove the last row.
void ZMultiParameterEditor::BindSelected() {
    ZMultiParameter& mp = *multiParameter;
    Row& row = *mp.rows[selectedTarget];
    LoadShadows();
    rangeModeShadow_ = row.rangeMode;
    shapeEnabledShadow_ = row.shapeEnabled;
    invertBox->SetCheckState(StateOf(row.invert));
    useFirstRangeBox->SetCheckState(StateOf(row.useFirstRange));
    interpolateBox->SetCheckState(StateOf(row.interpolate));
    parameterButton->SetContent(ZContentRef(row.parameterName, 24));
    // The graph edits the row's own curve in place, through this pointer. It must therefore be set
    // again whenever the selection or the rows change, or the graph would go on working on the
    // previous row's curve.
    shapeControl->SetEnvelope(&row.shape);
    // The shape's graph is enabled only while the shape is.
    shapeControl->SetEnabled(row.shapeEnabled);

    const bool first = selectedTarget == 0;
    // The first target is the source of the shared range, so it keeps its own controls even if its
    // flag is set. For target 2 with the flag set, own is false and the range mode, value, maximal
    // value and depth are all disabled. With own true, interval mode opens the maximal value and
    // closes the depth, and the other modes do the reverse.
    const bool own = first || !row.useFirstRange;
    const bool interval = row.rangeMode == ZRangeModeInterval;
    useFirstRangeBox->SetEnabled(!first);
    rangeModeSwitcher->SetEnabled(own);
    if (valueTracker) valueTracker->SetEnabled(own);
    if (maxValueTracker) maxValueTracker->SetEnabled(own && interval);
    if (depthTracker) depthTracker->SetEnabled(own && !interval);
    // The trackers and switchers are bound to shadows that were just rewritten without their
    // knowledge, so each one has to read its value again.
    for (ZControl* c : {static_cast<ZControl*>(valueTracker), static_cast<ZControl*>(maxValueTracker),
                        static_cast<ZControl*>(depthTracker), static_cast<ZControl*>(rangeModeSwitcher),
                        static_cast<ZControl*>(modeSwitcher), static_cast<ZControl*>(valueModeSwitcher),
                        static_cast<ZControl*>(switchTimeTracker)})
        if (c) c->Actualise();
}

void ZMultiParameterEditor::OnTargetValueChanged(ZOnNotifyParams* params) {
    ZControl* sender = params ? dynamic_cast<ZControl*>(params->sender) : nullptr;
    BothLocks locks(shell);
    if (selectedTarget < 0 || selectedTarget >= multiParameter->rows.GetCount()) return;
    Row& row = *multiParameter->rows[selectedTarget];
    // Only the slot of the tracker that moved is written. The other two slots are copies from the
    // last load, and the audio thread may have changed their values since; writing them too would
    // put old numbers back. A call without a usable sender writes all three.
    if (!sender || sender == valueTracker) ZRelaxedStore(row.value.v.real.value, unbound_[0]);
    if (!sender || sender == maxValueTracker) ZRelaxedStore(row.maxValue.v.real.value, unbound_[1]);
    if (!sender || sender == depthTracker) ZRelaxedStore(row.range.v.real.value, unbound_[2]);
}

void ZMultiParameterEditor::OnSelectTarget(ZOnNotifyParams*) {
    // The list's index is taken as it comes, and RefreshTargets clamps it before a row is looked
    // up.
    selectedTarget = targetList->currentItem;
    RefreshTargets();
}

void ZMultiParameterEditor::OnShapeEnabledClick(ZOnItemParams<ZCaptionButton*>*) {
    {
        // The block ends the lock before the refresh, which takes the same lock again. The upper
        // bound is tested because the row count may have changed since the last refresh; the lower
        // one holds since RefreshTargets keeps the index at 0 or more.
        ZSynchronizerGuard guard(ZMultiParameter::TargetLock());
        if (selectedTarget < multiParameter->rows.GetCount())
            multiParameter->rows[selectedTarget]->shapeEnabled = shapeEnabledShadow_;
    }
    // A full refresh is needed because the shape's graph is enabled or disabled along with this
    // flag.
    OnSelectTarget();
}

void ZMultiParameterEditor::OnTargetCheck(ZOnItemParams<ZStringListBoxItem*>* params) {
    if (!params) return;
    int32_t index = -1;
    // The event names the item and not its position, and a check box can be clicked on a row that
    // is not selected. The position found here is also the row's index, because RefreshTargets
    // adds the items in the order of the rows.
    for (int32_t i = 0; i < targetList->GetItemCount(); ++i)
        if (targetList->GetItem(i) == params->item) index = i;
    if (index < 0) return;
    // The audio thread reads the enabled state while it applies: the same two locks.
    BothLocks locks(shell);
    // The rows may have become fewer since the list was filled, so the index is tested again under
    // the locks.
    if (index < multiParameter->rows.GetCount())
        multiParameter->rows[index]->parameterEnabled = (params->item->flags & ZItemCheckMask) == 1;
}

void ZMultiParameterEditor::OnChooseParameter(ZOnClickParams*) {
    BusyScope busy(*this);
    // False means that no parameter was chosen, and the window stays as it is. After a choice the
    // trackers are updated even though their numbers may be equal, since their text depends on the
    // new parameter's units.
    if (!multiParameter->SelectRowParameter(selectedTarget)) return;
    if (valueTracker) valueTracker->Actualise();
    if (maxValueTracker) maxValueTracker->Actualise();
    RefreshTargets();
}

void ZMultiParameterEditor::OnAddTarget(ZOnClickParams*) {
    BusyScope busy(*this);
    // The result is the index of the new row, which becomes the selected one. A negative result
    // means that nothing was added.
    const int32_t at = multiParameter->AddParameterAfter(selectedTarget);
    if (at < 0) return;
    selectedTarget = at;
    RefreshTargets();
}

void ZMultiParameterEditor::OnDeleteTarget(ZOnClickParams*) {
    BusyScope busy(*this);
    // The last row has to stay, because BindSelected relies on there being one.
    if (multiParameter->rows.GetCount() <= 1) {
        // The text names modulators: one text for both kinds of target list.
        ZInformationBox(
            ZContentRef(ZTranslate("There must be at least one parameter for each modulator."), 24), this);
        return;
    }
    // When the last row in the list is removed, the index points one past the end until the
    // refresh clamps it: with index 2 of 3 rows, 2 rows remain and the selection becomes 1.
    multiParameter->RemoveRow(selectedTarget);
    RefreshTargets();
}

// Serves both the range mode switcher and the check box for the first parameter's range, so it
// writes both fields whichever one changed. The refresh then enables the trackers that fit the new
// combination.
void ZMultiParameterEditor::OnRangeChanged(ZOnNotifyParams*) {
    {
        ZSynchronizerGuard guard(ZMultiParameter::TargetLock());
        if (selectedTarget < multiParameter->rows.GetCount()) {
            Row& row = *multiParameter->rows[selectedTarget];
            row.rangeMode = rangeModeShadow_;
            row.useFirstRange = useFirstRangeBox->GetCheckState() == 1;
        }
    }
    RefreshTargets();
}

// No refresh is needed here, since no other control depends on the invert flag.
void ZMultiParameterEditor::OnInvertChanged(ZOnNotifyParams*) {
    ZSynchronizerGuard guard(ZMultiParameter::TargetLock());
    if (selectedTarget < multiParameter->rows.GetCount())
        multiParameter->rows[selectedTarget]->invert = invertBox->GetCheckState() == 1;
}

void ZMultiParameterEditor::OnInterpolateChanged(ZOnNotifyParams*) {
    {
        ZSynchronizerGuard guard(ZMultiParameter::TargetLock());
        if (selectedTarget < multiParameter->rows.GetCount())
            multiParameter->rows[selectedTarget]->interpolate = interpolateBox->GetCheckState() == 1;
    }
    RefreshTargets();
}

void ZMultiParameterEditor::OnShapeChanged(ZOnNotifyParams*) {
    ZSynchronizerGuard guard(ZMultiParameter::TargetLock());
    // The curve itself has already been changed in place by the graph, so the row only has to
    // bring its shape up to date with it.
    if (selectedTarget < multiParameter->rows.GetCount()) multiParameter->rows[selectedTarget]->UpdateShape();
}

// The top panel.

void ZMultiParameterEditor::OnNameOrGroupChanged(ZOnNotifyParams*) {
    {
        // Either edit writes both texts, which lets one handler serve the two. The lock is
        // released before the shell updates its buttons.
        ZSynchronizerGuard guard(ZMultiParameter::TargetLock());
        multiParameter->name = nameEdit->GetText();
        multiParameter->group = groupEdit->GetText();
    }
    if (shell) shell->UpdateMultiParameterButtons();
}

void ZMultiParameterEditor::OnModeChanged(ZOnNotifyParams*) {
    {
        // The audio thread reads the mode in every block.
        BothLocks locks(shell);
        multiParameter->mode = modeShadow_;
    }
    // Called after the locks are released, because its update of the bank boxes takes the target
    // lock again.
    UpdateMode();
    if (shell) shell->UpdateMultiParameterButtons();
}

void ZMultiParameterEditor::OnValueModeChanged(ZOnNotifyParams*) {
    {
        BothLocks locks(shell);
        multiParameter->valueMode = valueModeShadow_;
    }
    // The value mode decides in which units the multiparameter is shown, so the shell's buttons
    // have to be brought up to date too.
    if (shell) shell->UpdateMultiParameterButtons();
}

void ZMultiParameterEditor::OnSwitchTimeChanged(ZOnNotifyParams*) {
    BothLocks locks(shell);
    ZRelaxedStore(multiParameter->switchTime.v.real.value, switchTimeShadow_);
}

void ZMultiParameterEditor::OnBankCountChanged(ZOnNotifyParams*) {
    {
        // Only the user's tracker changes the stored count; the audio thread reads it while it
        // interpolates between the banks.
        BothLocks locks(shell);
        // The tracker can only raise a stored count of one, not keep it: the smallest number
        // written here is 2.
        multiParameter->bankCount = std::clamp(bankCountShadow_, 2, BankColumns);
    }
    UpdateMode();
}

// Brings the window in line with the stored mode, not with the switcher, so it also serves after a
// paste. The switch time is enabled for the two modes that move the value by themselves.
void ZMultiParameterEditor::UpdateMode() {
    const int32_t mode = multiParameter->mode;
    switchTimeTracker->SetEnabled(mode == ZMultiParameterModeSwitch || mode == ZMultiParameterModeTrigger);
    if (mode == ZMultiParameterModeBanks) {
        layoutSwitch->Select(bankPanel, false);
        // The count may have changed without the tracker, for example by a paste, so the shadow is
        // loaded again before the tracker reads it.
        bankCountShadow_ = GetBankCount();
        if (bankCountTracker) bankCountTracker->Actualise();
        const int32_t n = GetBankCount();
        // With 4 banks the columns 0 to 3 are shown and the others hidden. The loop runs over all
        // columns, so that a lower count hides those shown before.
        for (int32_t i = 0; i < BankColumns; ++i)
            bankColumns[i]->SetVisible(i < n);
    } else {
        layoutSwitch->Select(normalPanel, false);
    }
    UpdateBankIndicators();
    Refresh();
}

void ZMultiParameterEditor::OnSetDefault(ZOnClickParams*) {
    {
        BothLocks locks(shell);
        // Takes the value as it stands at the moment of the click. Both locks are held, as the
        // audio thread can be moving that value while it glides.
        multiParameter->value.v.real.defaultValue =
            ZShellTargetTypes::ZParameterLink::Read(multiParameter->value);
    }
    if (shell) shell->UpdateMultiParameterButtons();
}

void ZMultiParameterEditor::OnEditInfo(ZOnClickParams*) {
    // A dialog from an earlier click is removed first, so this window has at most one. The pointer
    // and the flag are reset before the new dialog is made.
    if (infoDialogOwned) delete infoDialog;
    infoDialog = nullptr;
    infoDialogOwned = false;
    // The text is edited as plain text in the prompt's editor.
    ZEvent<ZOnStringParams>::Record record;
    // The prompt does not block, so the text arrives later through this record: the editor to
    // call, the method to run and the function that joins the two.
    record.target = this;
    record.method = ZMethodPointer::From(&ZMultiParameterEditor::OnInfoConfirmed);
    record.invoker = &ZInvokeBoundMethod<ZEventTarget, ZMultiParameterEditor, ZOnStringParams*>;
    infoDialog =
        ZEditMultiLineTextBoxNonBlocking(ZContentRef(ZTranslate("Specify multiparameter information"), 24),
                                         multiParameter->info, record, true, this, ZString(), nullptr, false);
    // The flag follows the returned pointer, so a prompt that could not be made leaves nothing for
    // the destructor to delete.
    infoDialogOwned = infoDialog != nullptr;
}

void ZMultiParameterEditor::OnInfoConfirmed(ZOnStringParams* params) {
    if (!params) return;
    ZSynchronizerGuard guard(ZMultiParameter::TargetLock());
    multiParameter->info = params->text;
}

// Copy and paste.

void ZMultiParameterEditor::OnCopy(ZOnItemParams<ZCaptionButton*>*) {
    multiParameter->CopyToClipboard();
}

void ZMultiParameterEditor::OnPaste(ZOnItemParams<ZCaptionButton*>*) {
    // A clipboard that holds no readable multiparameter changes nothing.
    if (!multiParameter->PasteFromClipboard()) return;
    // A paste can exchange the rows, the texts, the mode and the banks together, so each part of
    // the window is loaded again. The rows come first, because the selected index has to fit the
    // new ones.
    RefreshTargets();
    nameEdit->SetText(multiParameter->name);
    groupEdit->SetText(multiParameter->group);
    UpdateMode();
    Refresh();
}

// Banks.

int32_t ZMultiParameterEditor::BankOf(ZObject* sender) const {
    // The cast gives null for a null sender as well as for an object that is no control, and both
    // lead to -1. For the sort buttons the number returned is their direction.
    auto* control = dynamic_cast<ZControl*>(sender);
    if (!control) return -1;
    return int32_t(control->GetSystemData().Lookup(0));
}

void ZMultiParameterEditor::UpdateBankIndicators() {
    // In the other modes the bank page is not shown. UpdateMode calls here after switching to
    // banks mode, so the boxes catch up then.
    if (multiParameter->mode != ZMultiParameterModeBanks) return;
    const int32_t n = GetBankCount();
    double v = 0;
    {
        // Only the multiparameter lock, which comes last: a caller may hold the processing lock.
        ZSynchronizerGuard guard(ZMultiParameter::TargetLock());
        v = std::clamp(ZShellTargetTypes::ZParameterLink::Read(multiParameter->value), 0.0, 1.0);
    }
    // The position counts the multiparameter's own banks: a stored count of one shows two
    // columns but plays only the first, whatever the value.
    const int32_t banks = std::min(multiParameter->GetBankCount(), n);
    // Spreads the value over the gaps between the banks and shares the light between the two
    // neighbours. With 4 banks and v = 0.5, a is 1.5, k is 1 and d is floor(0.5 * 255 + 0.5) =
    // 128, so bank 1 gets 127 and bank 2 gets 128. With v = 1, a is 3, k is 3 and d is 0, which
    // lights the last bank fully.
    const double a = (banks - 1) * v;
    const int32_t k = std::min(int32_t(a), banks - 1);
    const int32_t d = std::clamp(int32_t(std::floor((a - k) * 255 + 0.5)), 0, 255);
    for (int32_t i = 0; i < n; ++i) {
        int32_t level = 0;
        if (i == k) level = 255 - d;
        if (i == k + 1 && k < banks - 1) level = d;
        ZColorBox* box = bankBoxes[i];
        // Boxes whose level has not changed are not redrawn. While the value glides, typically
        // only the two boxes at the current position need it.
        if (box->opacity == uint8_t(level)) continue;
        box->opacity = uint8_t(level);
        ShowBankNumberOver(box);
        box->Invalidate();
    }
}

void ZMultiParameterEditor::GoToBank(int32_t bank) {
    // A stored count of one (or less) has only the position 0.
    multiParameter->SelectBank(bank);
    if (shell) shell->UpdateMultiParameterButtons();
    UpdateBankIndicators();
}

void ZMultiParameterEditor::LoadBank(int32_t bank) {
    // Loading needs no copying of values here: the multiparameter moves to the bank's position,
    // and its targets follow from there.
    GoToBank(bank);
}

// The multiparameter's position does not move when a bank is stored, so neither the buttons nor
// the bank boxes need an update.
void ZMultiParameterEditor::SaveBank(int32_t bank) {
    // Under the processing lock and the multiparameter lock, as the audio thread reads banks.
    multiParameter->StoreBankColumn(bank);
}

void ZMultiParameterEditor::RandomBank(int32_t bank) {
    multiParameter->RandomizeBank(bank);
    if (shell) shell->UpdateMultiParameterButtons();
    UpdateBankIndicators();
}

void ZMultiParameterEditor::OpenBankProcess(int32_t bank) {
    // Remembers the source bank until an entry is chosen. The entries themselves carry only the
    // destination, and MoveToBank reads the source from here.
    processBank = bank;
    // The menu of the previous click is deleted only now, and the last one by the destructor.
    if (processMenuOwned) delete processMenu;
    processMenu = new ZMenu(this, ZString("PresetProcessMenu"));
    processMenuOwned = true;
    const int32_t n = GetBankCount();
    for (int32_t j = 0; j < n; ++j) {
        // The entry's text counts from 1 and its value from 0. With 4 banks, opened from bank 1,
        // the entries read 1 to 4 and carry 0 to 3, and the entry for bank 2 is disabled, since
        // the bank is already there.
        ZMenuItem* item = ZCreateMenuItem(ZTranslate("Move to bank ") + ZString::FromInt64(j + 1), 38, j);
        if (j == bank) item->flags &= uint8_t(~ZItemEnabled);
        item->onChosen.AddHandler(this, &ZMultiParameterEditor::OnMoveToBank);
        processMenu->AddItem(item);
    }
    processMenu->Show(this);
}

void ZMultiParameterEditor::MoveToBank(int32_t to) {
    multiParameter->MoveBank(processBank, to);
    if (shell) shell->UpdateMultiParameterButtons();
    UpdateBankIndicators();
}

void ZMultiParameterEditor::SortBanks(bool descending) {
    // The banks are ordered by the values they hold for the selected target. The multiparameter
    // expects an ascending flag, so the direction is turned round here.
    multiParameter->SortBanks(selectedTarget, !descending);
    if (shell) shell->UpdateMultiParameterButtons();
    UpdateBankIndicators();
}

void ZMultiParameterEditor::OnLoadBank(ZOnClickParams* params) {
    LoadBank(BankOf(params ? params->sender : nullptr));
}
void ZMultiParameterEditor::OnSaveBank(ZOnClickParams* params) {
    SaveBank(BankOf(params ? params->sender : nullptr));
}
void ZMultiParameterEditor::OnRandomBank(ZOnClickParams* params) {
    RandomBank(BankOf(params ? params->sender : nullptr));
}
void ZMultiParameterEditor::OnBankProcess(ZOnClickParams* params) {
    OpenBankProcess(BankOf(params ? params->sender : nullptr));
}
void ZMultiParameterEditor::OnMoveToBank(ZOnMenuParams* params) {
    // value2 is the destination number that OpenBankProcess gave the entry.
    if (params) MoveToBank(int32_t(params->value2));
}
void ZMultiParameterEditor::OnSortBanks(ZOnClickParams* params) {
    // Tag 1 belongs to the downward button. Any other result, including the -1 for an unusable
    // sender, sorts upwards.
    SortBanks(BankOf(params ? params->sender : nullptr) == 1);
}
void ZMultiParameterEditor::OnReverseBanks(ZOnClickParams*) {
    multiParameter->ReverseBanks();
    if (shell) shell->UpdateMultiParameterButtons();
    UpdateBankIndicators();
}
void ZMultiParameterEditor::OnAutoGain(ZOnClickParams*) {
    RunAutoGain();
}

void ZMultiParameterEditor::RunAutoGain() {
    // A second start while a run is going on is ignored. It would otherwise remember the
    // switched-on gain compensation as the state to return to.
    if (!shell || autoGainRunning) return;
    // Declared first, so that it ends after the clean-up below.
    BusyScope busy(*this);
    ZAudioEffectPluginToAudioPluginAdapter& s = *shell;
    autoGainRunning = true;
    autoGainSteps = 0;
    autoGainBanks = 0;
    // The user's setting is kept for the clean-up. The compensation is switched on only so that
    // its gain can be measured, and InitProcessing has to follow the change so that processing is
    // prepared with it.
    const bool agc = s.gainCompensationRequested;
    s.gainCompensationRequested = true;
    s.InitProcessing();
    ZWindows* root = ZWindows::GetLiveRoot();
    if (root) root->SetCursorOverride(1);
    // The multiparameter's own banks: with a stored count of one that is the one bank at the
    // position 0, never a second column the audio side does not play.
    const int32_t n = multiParameter->GetBankCount();
    // However the run ends: the switch as before, processing prepared again, the pointer back.
    struct CleanUp {
        ZMultiParameterEditor& editor;
        bool agc;
        ZWindows* root;
        ~CleanUp() {
            // The setting goes back before processing is prepared, so that it is prepared for the
            // user's choice. The pointer is restored only if the same root window is still alive,
            // and the running flag is cleared last.
            editor.shell->gainCompensationRequested = agc;
            editor.shell->InitProcessing();
            editor.shell->UpdateMultiParameterButtons();
            if (root && ZWindows::GetLiveRoot() == root) root->RestoreCursor();
            editor.autoGainRunning = false;
        }
    } cleanUp{*this, agc, root};
    // A sleep function set on the editor comes first, then one set on the shell, and the thread's
    // own sleep if neither is set. A replacement can thus run the loop without real waiting.
    auto sleep =
        autoGainSleep ? autoGainSleep : (s.gainCorrectionSleep ? s.gainCorrectionSleep : &ZThread::Sleep);
    // The bar counts waits and not banks: 3 banks give 3 * 40 = 120 steps.
    ZProgressWindow progress(ZContentRef(ZTranslate("Computing optimal output gain using AGC"), 24), this, 0,
                             double(AutoGainWaits * n), 0, 1, 1, ZString());
    progress.Show(this);
    struct Hide {
        ZProgressWindow& window;
        // Being declared after the window, this object is destroyed before it. On every way out
        // the window is hidden first, then destroyed, and the clean-up above runs after both.
        ~Hide() { window.HideWindow(); }
    } hide{progress};
    // CheckCancelled leaves the loops by throwing, so a cancelled run needs no flag of its own.
    // The objects declared above undo their work on that way as well.
    try {
        for (int32_t i = 0; i < n; ++i) {
            {
                // The audio thread reads the value under these locks while it glides and applies.
                BothLocks locks(shell);
                ZShellTargetTypes::ZParameterLink::Write(multiParameter->value,
                                                         multiParameter->BankPosition(i));
            }
            // Sends the values of this bank to the target parameters, so that the waits below
            // measure the sound of this bank. The locks are released before the call.
            multiParameter->Apply(true);
            for (int32_t w = 0; w < AutoGainWaits; ++w) {
                // Checked before every wait, so a cancel takes effect after about 100 ms and not
                // after the whole bank.
                progress.CheckCancelled();
                sleep(AutoGainWaitMS);
                progress.SetProgress(progress.GetProgress() + 1);
                ++autoGainSteps;
            }
            // Catches a cancel made during the last wait, before the gain is changed and the bank
            // is stored.
            progress.CheckCancelled();
            {
                // The gain is read and applied under one hold of the processing lock, so the audio
                // thread cannot process a block between the two. The block ends before the bank is
                // stored, since storing takes the lock itself.
                ZSynchronizerGuard processing(s.GetProcessingLock(), -1);
                const double gain = s.gainCompensation.GetGain();
                s.ApplyGainCorrection(gain);
            }
            // Must follow the correction: the bank stores the current values of its parameters,
            // and stored earlier it would keep the old gain. The corrected gain is part of the
            // bank only if the main gain is among the targets.
            multiParameter->StoreBankColumn(i);
            // Counts finished banks only. A run cancelled during the second bank leaves it at 1.
            ++autoGainBanks;
        }
    } catch (const ZException&) {
        // Cancelled: the banks finished so far keep their new values.
    }
}
