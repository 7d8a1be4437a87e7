/*
 * Builds the parameter side of a modulator's window and carries its commands into the modulator.
 * The target rows belong to the modulator, and one set of controls serves whichever row
 * selectedTarget names: RefreshParameterList points the value proxies and flag boxes at that row
 * and copies the rest into shadow members, which the handlers write back under ZLFO::TargetLock.
 * Commands that change the set of rows rebuild the list afterwards. Paste, randomization, preset
 * loads and refreshes posted from other threads all end in OnModulatorChanged. The proxies have to
 * exist before the controls are built, and they outlive them in the destructor.
 */
#include "editors/modulator/ZModulatorEditor.h"
#include "shell/targets/ZShellTargetTypesFwd.h"

#include <algorithm>
#include <cmath>

#include "controls/ZButton.h"
#include "controls/ZListBoxT.h"
#include "controls/ZTabSet.h"
#include "controls/value/ZSwitcher.h"
#include "core/ZException.h"
#include "core/ZRelaxedAtomic.h"
#include "core/ZTranslate.h"
#include "core/module/ZModule.h"
#include "dialogs/ZMessageBoxes.h"
#include "editors/ZObjectEditors.h"
#include "editors/envelope/ZEnvelopeEditor.h"
#include "editors/modulator/ZDynamicsProcessorAdvancedSettings.h"
#include "editors/modulator/ZModulatorEditorKit.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/control/ZPanel.h"
#include "gui/layout/ZLayout.h"
#include "gui/layout/ZLayoutGrid.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "values/ZValueEnum.h"
#include "values/ZValueUnits.h"

using Row = ZLFO::Row;

namespace {

// Both locks, in the one order the audio thread takes them.
class BothLocks {
public:
    explicit BothLocks(ZAudioEffectPluginToAudioPluginAdapter* shell)
        : processing_(shell ? &shell->GetProcessingLock() : nullptr, -1), targets_(ZLFO::TargetLock) {}

private:
    ZSynchronizerGuard processing_;
    ZSynchronizerGuard targets_;
};

// A user command: a ZException is shown to the user, anything else reported.
template <class F>
void Command(const char* where, F&& body) {
    // Exceptions end here instead of passing into the control that raised the event. What the body
    // did before throwing is not rolled back, so a command that fails halfway may leave its
    // refresh undone.
    try {
        body();
    } catch (const ZException& e) {
        ZErrorBox(ZContentRef(e.GetMessage(), 24));
    } catch (...) {
        ZReportSystemException(ZString(where));
    }
}

const char* const RandomHelp =
    "<name>Random button</name> generates random settings. Note that unlike copy & paste, presets & "
    "randomization does NOT affect the set of parameters being modified, hence it serves to optimize "
    "adjustment of modulator behaviour assuming you already specified set of parameters to control.<p>If you "
    "hold <control>Shift</control>, the plugin will undo previous randomization.";

} // namespace

// The selected target's value or maximal value, shown and read as its parameter's own text.
class ZModulatorEditor::TargetValue : public ZRepointedValueT<ZValueNumber<double, double, 0, 0>> {
public:
    // The unbound pointer gives the value somewhere to read and write until RefreshParameterList
    // points it at a row. The range is the normalized 0..1 of a parameter, not its own unit.
    TargetValue(ZModulatorEditor* editor, double* unbound, bool maximal)
        : ZRepointedValueT(ZBoundValue<double>(unbound), 0, 1), editor_(editor), maximal_(maximal) {
        SetDefault(0.5);
        SetTextCallback(&Text);
    }

private:
    // Serves both directions. Empty text asks for the display form of the current value; any other
    // text is typed input to be parsed and stored. The callback is static, so the value it is
    // called for is cast back to reach the editor and the selected row.
    static ZString& Text(ZString& result, ZValue& value, const ZString& text) {
        auto& self = static_cast<TargetValue&>(value);
        ZModulatorEditor& e = *self.editor_;
        result = ZString();
        if (!e.shell || !e.modulator) return result;
        int32_t parameter = -1;
        {
            // The index is copied out and the guard ends before the shell is called. The
            // processing lock has to be taken before the modulator lock, so shell calls that may
            // need the former are kept out of this block. A selection outside the rows leaves -1,
            // which yields an empty text.
            ZSynchronizerGuard guard(ZLFO::TargetLock);
            if (e.selectedTarget >= 0 && e.selectedTarget < e.modulator->rows.GetCount())
                parameter = e.modulator->rows[e.selectedTarget]->parameterIndex;
        }
        if (parameter < 0) return result;
        if (text.IsEmpty())
            return result =
                       e.shell->GetParameterValueNameFrom01(parameter, ZRelaxedLoad(*self.binding_.target));
        // A typed text is the parameter's own; what it reads outside 0..1 is clamped, what it
        // cannot read changes nothing.
        const double parsed = e.shell->ParseParameterValueName(parameter, text);
        // The NaN test must come before the clamp, because std::clamp hands a NaN back unchanged.
        // For example, a parsed 1.2 is stored as 1.0 and a parsed -0.1 as 0.0.
        if (!std::isnan(parsed)) ZRelaxedStore(*self.binding_.target, std::clamp(parsed, 0.0, 1.0));
        (void)self.maximal_;
        // The typed text is returned as it was entered, even when the stored value was clamped or
        // left alone.
        return result = text;
    }

    ZModulatorEditor* editor_;
    bool maximal_;
};

// Depth is a fraction of the range shown as a percentage, 0 to 1 with full depth as the default.
// It needs no parameter text, so unlike TargetValue it has no callback into the shell.
class ZModulatorEditor::TargetDepth : public ZRepointedValueT<ZValuePercents> {
public:
    explicit TargetDepth(double* unbound) : ZRepointedValueT(ZBoundValue<double>(unbound), 0, 1) {
        SetDefault(1);
    }
};

// The index is zero-based while the name and caption count from one: index 0 becomes
// "ModulatorEditor1" and "Modulator 1". The modulator must not be null, since it is dereferenced
// at once; a null shell is tolerated and gives editor mode 0.
ZModulatorEditor::ZModulatorEditor(int32_t aIndex, ZLFO* aModulator,
                                   ZAudioEffectPluginToAudioPluginAdapter* aShell)
    : ZWindow(nullptr, ZString("ModulatorEditor") + ZString::FromInt64(aIndex + 1),
              ZTranslate("Modulator ") + ZString::FromInt64(aIndex + 1), 1),
      index(aIndex), modulator(aModulator), shell(aShell) {
    ZLFO& m = *modulator;
    // The three proxies start on the window's own placeholder numbers, because no row is selected
    // yet. They must be created before BuildParametersPart, which hands them to the controls.
    value_ = new TargetValue(this, &unbound_[0], false);
    maxValue_ = new TargetValue(this, &unbound_[1], true);
    depth_ = new TargetDepth(&unbound_[2]);
    // Unlike the three proxies above, this value stays bound to the shadow for the window's whole
    // life. OnRangeModeChanged carries the shadow into the selected row.
    rangeMode_ = new ZValueEnum<ZRangeMode>(ZBoundValue<int32_t>(&rangeModeShadow_));
    refreshRequest.AddHandler(this, &ZModulatorEditor::OnRefreshRequest);

    if (ZModuleInstance) SetHelp(ZModuleInstance->LoadDocumentation(ZString("FModulator")));
    saveSubControlState = false;
    minClientSizeX = 300;
    // Set before the parts are built, since AddValue and the grid choice in BuildParametersPart
    // depend on it.
    editorMode = shell ? shell->GetEditorMode() : 0;

    auto* right = new ZPanel(this, ZString("CRight"), false);

    auto* random = new ZCaptionButton(ZTranslate(RandomHelp), ZContentRef(ZTranslate("Random"), 24));
    random->name = ZString("random");
    random->flags |= ZCaptionButton::GapBefore;
    random->onClick.AddHandler(this, &ZModulatorEditor::OnRandom);
    AddCaptionButton(random);
    auto* copy = new ZCaptionButton(ZString(), ZContentRef(ZContentIcon{36}, 0));
    copy->name = ZString("ModulatorCopy");
    copy->onClick.AddHandler(this, &ZModulatorEditor::OnCopy);
    AddCaptionButton(copy);
    auto* paste = new ZCaptionButton(ZString(), ZContentRef(ZContentIcon{37}, 0));
    paste->name = ZString("ModulatorPaste");
    paste->flags |= ZCaptionButton::GapBefore;
    paste->onClick.AddHandler(this, &ZModulatorEditor::OnPaste);
    AddCaptionButton(paste);
    m.presets.AddPresetsButtons(this, true, false);
    m.presets.changeEvent.AddHandler(this, &ZModulatorEditor::OnPresetLoaded);
    automationRead = new ZFlagCaptionButton(
        ZString("AutomationR"),
        ZTranslate("<name>R button</name> enables automation read. When enabled, the modulator reads its "
                   "automated value from the host instead of generating it."),
        ZContentRef(ZString(" R "), 24), &m.automationR);
    AddCaptionButton(automationRead);
    automationWrite = new ZFlagCaptionButton(
        ZString("AutomationW"),
        ZTranslate("<name>W button</name> enables automation write. When enabled, the modulator sends its "
                   "value to the host as the automated value, so you can record it."),
        ZContentRef(ZString(" W "), 24), &m.automationW);
    AddCaptionButton(automationWrite);
    toggles_.push_back(automationRead);
    toggles_.push_back(automationWrite);

    BuildParametersPart();
    BuildModePart(right);

    auto* columns = new ZLayoutHorizontal(this);
    columns->AddControl(right);
    columns->AddControl(parametersPanel);
    parametersPanel->layoutRatioY = 100;

    SelectModeTab();
    // The first fill has to be a rebuild: the list is still empty and shownRows_ has nothing for
    // TargetsReplaced to compare with. It also moves the controls from the placeholders to a real
    // row before Actualise reads them.
    RefreshParameterList(true);
    Actualise();
    ZDetectContentSizes(this);
}

ZModulatorEditor::~ZModulatorEditor() {
    // The settings window reports changes to this object, so it goes while this object is still
    // whole. One that is not owned is merely forgotten.
    if (detectorWindowOwned) delete detectorWindow;
    detectorWindow = nullptr;
    // The generator editor goes on its own first, while the pages it reads are still there.
    delete generatorEditor;
    generatorEditor = nullptr;
    // The controls show the proxies: they go first.
    DeleteChildren(0);
    ClearLayouts();
    // The controls received these four without ownership, so they are deleted here, after the
    // controls that pointed at them.
    delete value_;
    delete maxValue_;
    delete depth_;
    delete rangeMode_;
}

// Builds the target list, the settings of the selected target and the shape graph, stacked in that
// order. The controls for a single row are created without one and show placeholders until
// RefreshParameterList binds them.
void ZModulatorEditor::BuildParametersPart() {
    auto* panel = new ZPanel(this, ZString("LFOParameters"), true);
    parametersPanel = panel;
    panel->SetCaption(ZTranslate("Parameters"), 2);
    panel->SetHelp(ZTranslate("<name>Parameters panel</name> configures how the modulator assignes values to "
                              "the target parameters."));
    // This flag belongs to the modulator as a whole, not to a row, so it is bound once and is not
    // touched when the selection changes.
    auto* restore = new ZFlagCaptionButton(
        ZString("RestoreWhenDisabled"),
        ZTranslate("<name>Restore when disabled button</name> makes the LFO restore the original parameter "
                   "values when disabled by automation or modulation. Otherwise the parameters keep the "
                   "values the modulator gave them last."),
        ZContentRef(ZString("Restore when disabled"), 24), &modulator->restoreWhenDisabled);
    panel->AddCaptionButton(restore);
    toggles_.push_back(restore);

    list = new TargetList(panel, ZString("List"));
    // The list owns its items, which is why RefreshParameterList can create them with new and keep
    // no pointers for deletion.
    list->options |= TargetList::OwnsItems | TargetList::ItemChecks;
    list->minClientSizeX = 250;
    list->layoutRatioY = 0;
    list->minVisibleRows = 8;
    list->CreateItemList();
    list->onSelectionChanged.AddHandler(this, &ZModulatorEditor::OnParameterSelected);
    list->onItemCheckChanged.AddHandler(this, &ZModulatorEditor::OnParameterChecked);
    list->onLeftDoubleClick.AddHandler(this, &ZModulatorEditor::OnChooseParameter);
    auto* listButtons = new ZLayoutTop(list);
    auto* add = new ZButton(list, ZString("add"), ZContentRef(ZContentIcon{4}, 0));
    add->SetHelp(ZTranslate(
        "<name><img icon=add> button</name> adds a parameter to the list of controlled parameters. "
        "Alternativelly "
        "you can use the learn feature available by right clicking the modulator button for example."));
    add->onClick.AddHandler(this, &ZModulatorEditor::OnAddParameter);
    listButtons->AddControl(add);
    auto* del = new ZButton(list, ZString("delete"), ZContentRef(ZContentIcon{5}, 0));
    del->SetHelp(ZTranslate(
        "<name><img icon=delete> button</name> deletes the selected parameter from the list of controlled "
        "parameters."));
    del->onClick.AddHandler(this, &ZModulatorEditor::OnDeleteParameter);
    listButtons->AddControl(del);

    auto* settings = new ZPanel(panel, ZString("ParameterSettings"), false);
    settings->layoutRatioY = 0;
    new ZLayoutGrid(settings, 2, 0);
    parameterButton = new ZButton(settings, ZString("Parameter"), ZContentRef(ZString(), 24));
    parameterButton->SetHelp(
        ZTranslate("<name>Parameter</name> defines target parameter being modulated. The "
                   "set contains all automatable parameters."));
    settings->AddLabeledControl(ZTranslate("Parameter"), parameterButton);
    parameterButton->onClick.AddHandler(this, &ZModulatorEditor::OnChooseParameter);
    auto* rangeMode = new ZSwitcher(settings, ZString("RangeMode"), rangeMode_, false);
    rangeMode->SetHelp(ZTranslate(ZRangeModeHelp));
    settings->AddLabeledControl(ZTranslate("Range mode"), rangeMode);
    rangeMode->onChange.AddHandler(this, &ZModulatorEditor::OnRangeModeChanged);
    rangeModeSwitcher = rangeMode;
    // AddValue places its controls in the panel's last grid. With a nonzero editor mode they go
    // into this new grid; with mode 0 they continue in the grid of the labelled controls above.
    if (editorMode != 0) new ZLayoutGrid(settings, 6, 0);
    // The automation link is null for these three because the host parameter depends on the
    // selected row. RefreshParameterList makes the link each time it binds a row.
    valueControl = AddValue(settings, "Value", "Value", value_,
                            "<name>Value</name> defines center value of the modulation.", nullptr);
    maxValueControl =
        AddValue(settings, "MaxValue", "Maximal value", maxValue_,
                 "<name>Maximal value</name> defines limit when <reference>interval mode</reference> "
                 "is being used.",
                 nullptr);
    depthControl =
        AddValue(settings, "Depth", "Depth", depth_,
                 "<name>Depth</name> defines modulation range, size of the interval from which the values "
                 "are used. Higher depth causes higher modulation and more audible effect.",
                 nullptr);
    // The window keeps the proxies; the controls only show them.
    auto* boxes = new ZLayoutTop(settings);
    // Once bound, this box writes straight into the row's invert flag. It needs no change handler
    // because no other control is enabled or disabled by it.
    invertBox = new ZFlagCheckBoxT<bool>(settings, ZString("Invert"), ZContentRef(ZTranslate("Invert"), 24),
                                         &unboundFlags_[0]);
    invertBox->SetHelp(ZTranslate(
        "<name>Invert</name> checkbox inverts the modulator shape, so minimum becomes maximum etc."));
    boxes->AddControl(invertBox);
    useFirstRangeBox = new ZFlagCheckBoxT<bool>(settings, ZString("UseFirstRange"),
                                                ZContentRef(ZTranslate("Use first parameter's range"), 24),
                                                &unboundFlags_[1]);
    useFirstRangeBox->SetHelp(
        ZTranslate("<name>Use first parameter's range</name> makes the parameter use the same range as the "
                   "first parameter "
                   "in the list. Then the range settings of the parameter itself are not used."));
    // The handler is needed because this flag decides whether the row's own range controls are
    // enabled.
    useFirstRangeBox->onChange.AddHandler(this, &ZModulatorEditor::OnRangeChanged);
    boxes->AddControl(useFirstRangeBox);

    // Starts without an envelope; RefreshParameterList gives it the selected row's shape, which it
    // then edits in place.
    shapeEditor = new ZEnvelopeEditorControl(panel, ZString("Shape"), nullptr);
    shapeEditor->SetCaption(ZTranslate("Shape"), 1);
    shapeEditor->controlType = 3;
    shapeEditor->SetHelp(
        ZTranslate("<name>Shape graph</name> lets you tweak the shape of the curve used to control selected "
                   "parameter. X "
                   "axis shows the original values, Y axis defines the results. Note that this takes some "
                   "CPU, therefore "
                   "you have to enable it using the <img icon=enable> button in the caption."));
    shapeEditor->onChange.AddHandler(this, &ZModulatorEditor::OnShapeChanged);
    // The button toggles a copy. OnShapeEnabled writes it to the row under the modulator lock and
    // then updates the enabling of the graph.
    shapeEnabledButton =
        new ZCaptionButton(ZString(), ZContentRef(ZContentIcon{31}, 0), true, &shapeEnabledShadow_);
    shapeEnabledButton->name = ZString("ShapeEnabled");
    shapeEnabledButton->onClick.AddHandler(this, &ZModulatorEditor::OnShapeEnabled);
    shapeEditor->AddCaptionButton(shapeEnabledButton);

    auto* stack = new ZLayoutVertical(panel);
    stack->AddControl(list);
    stack->AddControl(settings);
    stack->AddControl(shapeEditor);
}

ZControl* ZModulatorEditor::AddValue(ZControl* panel, const char* name, const char* caption, ZValue* value,
                                     const char* help, ZPluginParameterInfo* linked) {
    // The proxies belong to the window; every other value to its control.
    const bool proxy = value == value_ || value == maxValue_ || value == depth_;
    ZControl* c = panel->AddValueControl(editorMode, ZContentRef(ZTranslate(caption), 24), ZString(name),
                                         value, !proxy);
    // May return null, so whoever keeps the result has to test it before use, as
    // RefreshParameterList does.
    if (!c) return nullptr;
    c->SetHelp(ZTranslate(help));
    valueControls.push_back(c);
    if (linked) ZLinkControlToAutomation(shell, c, *linked);
    return c;
}

// Targets.

void ZModulatorEditor::RefreshParameterList(bool rebuild) {
    // With rebuild, the rows are first copied under the lock, missing names are looked up outside
    // it, and the list items are made anew. In both cases the selection is then brought into range
    // and the single set of controls is bound to the selected row. Without rebuild the items and
    // shownRows_ stay as they were, which suits a mere change of selection.
    ZLFO& m = *modulator;
    struct Entry {
        ZString name;
        bool enabled;
        int32_t parameter;
    };
    std::vector<Entry> entries;
    Row* row = nullptr;
    bool first = true;
    bool unnamed = false;
    if (rebuild) {
        {
            ZSynchronizerGuard guard(ZLFO::TargetLock);
            entries.reserve(size_t(m.rows.GetCount()));
            // Recorded under the same lock as the entries, so the row objects that TargetsReplaced
            // compares are exactly those the list was filled from.
            shownRows_.clear();
            for (Row* r : m.rows) {
                entries.push_back({r->parameterName, r->parameterEnabled, r->parameterIndex});
                unnamed = unnamed || r->parameterName.IsEmpty();
                shownRows_.push_back(r);
            }
        }
        // A row without its identifier gets it from the plug-in, which reads it under the
        // processing lock: looked up outside the modulator lock, written back under it to the
        // rows that still lack it.
        if (unnamed && shell) {
            // The name goes into the copied entry first, so the list shows it in this same pass.
            // If the shell returns an empty name the row stays unnamed and is tried again at the
            // next rebuild.
            for (Entry& e : entries)
                if (e.name.IsEmpty()) e.name = shell->GetParameterID(e.parameter);
            ZSynchronizerGuard guard(ZLFO::TargetLock);
            // Rows are matched by parameter index rather than by position, because the set may
            // have changed while the lock was released. Two rows that control the same parameter
            // both receive the name.
            for (Row* r : m.rows)
                if (r->parameterName.IsEmpty())
                    for (const Entry& e : entries)
                        if (e.parameter == r->parameterIndex && !e.name.IsEmpty()) {
                            r->parameterName = e.name;
                            break;
                        }
        }
    }
    {
        ZSynchronizerGuard guard(ZLFO::TargetLock);
        // Keeps the selection valid after rows have gone. With three rows and index 2 selected,
        // deleting the last leaves two rows and the index becomes 1; an index of -1 becomes 0.
        // With no rows the result is 0, row stays null and the method returns before binding
        // anything.
        selectedTarget = std::clamp(selectedTarget, 0, std::max(0, m.rows.GetCount() - 1));
        if (selectedTarget < m.rows.GetCount()) row = m.rows[selectedTarget];
        first = selectedTarget == 0;
    }
    // The list is filled outside the lock the audio thread takes for every block.
    if (rebuild) {
        list->RemoveAllItems();
        for (const Entry& e : entries) {
            auto* item = new ZStringListBoxItem(e.name);
            // The check state lies in the low bits, with 1 for checked. OnParameterChecked masks
            // the flags and compares with the same 1.
            item->flags = uint8_t(ZItemEnabled | ZItemHasCheckBox | (e.enabled ? 1 : 0));
            list->AddItem(item);
        }
    }
    list->SetSelected(selectedTarget, false);
    if (!row) return;

    // The controls stay and their values move to another row. This must happen before the
    // Actualise calls below, which read through these pointers; after a load has made new rows,
    // the old addresses remain in the proxies until this point.
    value_->Point(&row->value.v.real.value);
    maxValue_->Point(&row->maxValue.v.real.value);
    depth_->Point(&row->range.v.real.value);
    // The knobs report to the host the parameter of the row they now edit (none for a row the
    // host does not see).
    auto link = [&](ZControl* c, ZPluginParameterInfo& d) {
        // The cast gives null when the custom parameter is no automation adapter. That null is
        // passed on instead of skipped, as the knob would otherwise keep the link of the row
        // selected before.
        if (c && shell)
            shell->LinkSendAutomation(c, dynamic_cast<ZAudioPlugin::AutomationAdapter*>(d.customParameter));
    };
    link(valueControl, row->value);
    link(maxValueControl, row->maxValue);
    link(depthControl, row->range);
    // Copied, not pointed at: a change made in the switcher reaches the row through its handler.
    // The two flag boxes below do point into the row.
    rangeModeShadow_ = row->rangeMode;
    invertBox->flag = &row->invert;
    useFirstRangeBox->flag = &row->useFirstRange;
    shapeEnabledShadow_ = row->shapeEnabled;
    parameterButton->SetContent(ZContentRef(row->parameterName, 24));
    shapeEditor->SetEnvelope(&row->shape);
    ZSetContentsEnabled(shapeEditor, row->shapeEnabled);

    // The first row has its own range even if its flag is set, as there is no earlier row to
    // borrow from. For example, the third row with useFirstRange set has range mode, value,
    // maximum and depth all disabled. With the flag clear and interval mode chosen, value and
    // maximum are enabled and depth is not; in any other mode depth replaces the maximum.
    const bool own = first || !row->useFirstRange;
    const bool interval = row->rangeMode == ZRangeModeInterval;
    useFirstRangeBox->SetEnabled(!first);
    rangeModeSwitcher->SetEnabled(own);
    if (valueControl) valueControl->SetEnabled(own);
    if (maxValueControl) maxValueControl->SetEnabled(own && interval);
    if (depthControl) depthControl->SetEnabled(own && !interval);
    // All six are shown again, since both their data and their enabling may have changed. Null
    // entries are skipped because AddValue may have made no control.
    for (ZControl* c : {static_cast<ZControl*>(invertBox), static_cast<ZControl*>(useFirstRangeBox),
                        rangeModeSwitcher, valueControl, maxValueControl, depthControl})
        if (c) c->Actualise();
    parametersPanel->Refresh();
}

void ZModulatorEditor::OnParameterSelected(ZOnNotifyParams*) {
    // The list's index is taken unchecked; RefreshParameterList clamps it. No rebuild is needed,
    // as the rows themselves are the same.
    selectedTarget = list->currentItem;
    RefreshParameterList(false);
}

void ZModulatorEditor::OnParameterChecked(ZOnItemParams<ZStringListBoxItem*>* params) {
    if (!params) return;
    int32_t at = -1;
    // The event brings the item, not its index. Items are added in row order, so the item's
    // position in the list is the row's index.
    for (int32_t i = 0; i < list->GetItemCount(); ++i)
        if (list->GetItem(i) == params->item) at = i;
    if (at < 0) return;
    ZSynchronizerGuard guard(ZLFO::TargetLock);
    // Tested again under the lock because the list is a copy and the modulator may hold fewer rows
    // by now.
    if (at < modulator->rows.GetCount())
        modulator->rows[at]->parameterEnabled = (params->item->flags & ZItemCheckMask) == 1;
}

void ZModulatorEditor::OnChooseParameter(ZOnClickParams*) {
    Command("LFOEditor::OnChooseParameter", [&] {
        modulator->ChooseTargetParameter(selectedTarget);
        // The list first: a load while the selector was open may have made the rows anew, and the
        // value controls must not read the old ones.
        RefreshParameterList(true);
        if (valueControl) valueControl->Actualise();
        if (maxValueControl) maxValueControl->Actualise();
    });
}

void ZModulatorEditor::OnAddParameter(ZOnClickParams*) {
    Command("LFOEditor::OnAddParameter", [&] {
        int32_t at = selectedTarget;
        const int32_t count = modulator->rows.GetCount();
        modulator->AddTarget(at);
        // An unchanged row count means nothing was added, and then neither the selection nor the
        // list is touched. The position is handled in a local variable for the same reason.
        if (modulator->rows.GetCount() == count) return;
        selectedTarget = at;
        RefreshParameterList(true);
    });
}

void ZModulatorEditor::OnDeleteParameter(ZOnClickParams*) {
    Command("LFOEditor::OnDeleteParameter", [&] {
        // A false result means the row was kept, and the user is told why. After a removal
        // selectedTarget is not adjusted here: with rows 0 to 2, deleting row 1 selects the former
        // row 2, while deleting row 2 relies on the clamp in RefreshParameterList to select row 1.
        if (!modulator->RemoveTarget(selectedTarget)) {
            ZInformationBox(
                ZContentRef(ZTranslate("There must be at least one parameter for each modulator."), 24),
                this);
            return;
        }
        RefreshParameterList(true);
    });
}

void ZModulatorEditor::OnRangeModeChanged(ZOnNotifyParams* params) {
    {
        // The inner block releases the lock before the refresh, which takes it again for its own
        // steps and must fill the list box outside it.
        ZSynchronizerGuard guard(ZLFO::TargetLock);
        if (selectedTarget < modulator->rows.GetCount())
            modulator->rows[selectedTarget]->rangeMode = rangeModeShadow_;
    }
    OnRangeChanged(params);
}

void ZModulatorEditor::OnRangeChanged(ZOnNotifyParams*) {
    RefreshParameterList(true);
}

void ZModulatorEditor::OnShapeChanged(ZOnNotifyParams*) {
    ZSynchronizerGuard guard(ZLFO::TargetLock);
    // The graph has already changed the row's envelope in place, so the row is told to bring what
    // it derives from the shape up to date.
    if (selectedTarget < modulator->rows.GetCount()) modulator->rows[selectedTarget]->UpdateShape();
}

void ZModulatorEditor::OnShapeEnabled(ZOnItemParams<ZCaptionButton*>*) {
    {
        ZSynchronizerGuard guard(ZLFO::TargetLock);
        if (selectedTarget < modulator->rows.GetCount())
            modulator->rows[selectedTarget]->shapeEnabled = shapeEnabledShadow_;
    }
    // Called after the lock is released. It reads the row back without rebuilding the list, which
    // enables or disables the contents of the shape graph.
    OnParameterSelected();
}

// Copy, paste and random.

void ZModulatorEditor::OnCopy(ZOnItemParams<ZCaptionButton*>*) {
    Command("LFOEditor::OnCopy", [&] { modulator->CopyToClipboard(); });
}

void ZModulatorEditor::OnPaste(ZOnItemParams<ZCaptionButton*>*) {
    // The modulator's refresh hook brings the window up to date after a load.
    Command("LFOEditor::OnPaste", [&] {
        if (modulator->PasteFromClipboard()) OnModulatorChanged();
    });
}

void ZModulatorEditor::OnRandom(ZOnItemParams<ZCaptionButton*>*) {
    Command("LFOEditor::OnRandom", [&] {
        const bool shift = (ZControl::GetMouseKeysState() & ZControl::Shift) != 0;
        // The backup and its flag live in this window, so the undo by Shift lasts as long as the
        // window does and is lost when it is deleted.
        if (modulator->RandomButton(shift, randomBackup, undoAvailable)) OnModulatorChanged();
    });
}

void ZModulatorEditor::OnPresetLoaded(ZOnNotifyParams*) {
    OnModulatorChanged();
}

void ZModulatorEditor::OnModulatorChanged(ZOnNotifyParams*) {
    // The rebuild comes first because a load may have replaced the rows. Actualise reads through
    // the proxies, which until then may still point into the old ones.
    RefreshParameterList(true);
    Actualise();
    SelectModeTab();
    Refresh();
}

bool ZModulatorEditor::TargetsReplaced() const {
    // The remembered pointers serve for comparing identity, which is why they are kept as const
    // void. Equal contents in new row objects still count as replaced, since the controls point
    // into the old objects.
    return modulator->RowsOtherThan(shownRows_);
}

void ZModulatorEditor::RequestRefresh() {
    // The exchange lets one caller through per pending refresh. If three requests arrive before
    // the GUI thread runs, the first finds false and posts, and the other two find true and
    // return.
    if (refreshPending.exchange(true)) return;
    ZOnNotifyParams params;
    params.sender = this;
    refreshRequest.Post(&ZGlobalEventProcessor, params);
}

void ZModulatorEditor::OnRefreshRequest(ZOnNotifyParams*) {
    // Cleared before the refresh, not after it. A request that arrives while the window is being
    // refreshed then posts another one; clearing afterwards would swallow it and leave the window
    // showing old settings.
    refreshPending = false;
    OnModulatorChanged();
}

void ZModulatorEditor::SelectModeTab() {
    // A copy of the mode: the tab set's handler is not called.
    if (modeTabs) modeTabs->SetSelected(ZBoundValue<int32_t>(modulator->mode), false);
}

void ZModulatorEditor::OnModeChanged(ZOnNotifyParams*) {
    // The tab index is stored as the mode, and SelectModeTab uses the mode as the tab index. The
    // order of the tabs therefore has to follow the mode numbers.
    modulator->mode = modeTabs->GetSelected();
}

void ZModulatorEditor::OnFollowerTimeChanged(ZOnNotifyParams*) {
    // Without a shell both guards get a null lock and the settings are still applied. The advanced
    // settings window calls this handler too, so its changes reach the detector by the same route
    // and under the same locks.
    ZSynchronizerGuard editor(shell ? &shell->GetEditorLock() : nullptr, -1);
    ZSynchronizerGuard processing(shell ? &shell->GetProcessingLock() : nullptr, -1);
    modulator->ApplyDetectorSettings();
}

void ZModulatorEditor::OnAdvancedDetectorSettings(ZOnClickParams*) {
    Command("LFOEditor::OnAdvancedDetectorSettings", [&] {
        if (detectorWindowOwned) delete detectorWindow;
        // Cleared before the new window is constructed. If the constructor throws, Command catches
        // the exception, and a pointer left over from the deleted window would be deleted a second
        // time by the next click or by the destructor.
        detectorWindow = nullptr;
        ZLFO::Follower& f = modulator->follower;
        // The window is given pointers to the follower's own processor, settings and side chain,
        // so it works on the modulator directly instead of returning a result.
        detectorWindow = new ZDynamicsProcessorAdvancedSettings(&f.processor, &f.settings, &f.sideChain,
                                                                ZTranslate("Advanced settings"),
                                                                ZString("AdvancedDetectorSettings"));
        detectorWindowOwned = true;
        detectorWindow->onChange.AddHandler(this, &ZModulatorEditor::OnFollowerTimeChanged);
        detectorWindow->Show(this);
    });
}
