/*
 * Builds two sets of controls over the same multiparameters: the fixed buttons with their menu,
 * tracker and switch, and a panel of knobs or buttons for the named ones. Each control carries its
 * multiparameter's index as a tag, so a few shared handlers can serve them all. Trackers and knobs
 * write straight into the bound value and their handler only applies it, while switch clicks write
 * the value first. The control pointers are kept in multiParameterControls, through which the two
 * hooks update captions, states and knobs later.
 */
#include "shellui/multiparameters/ZMultiParameterPanel.h"

#include <cmath>
#include <vector>

#include "controls/ZButton.h"
#include "controls/ZButtonBars.h"
#include "controls/ZColorBox.h"
#include "controls/ZRotator.h"
#include "controls/ZStatic.h"
#include "controls/ZTracker.h"
#include "core/ZException.h"
#include "core/ZRelaxedAtomic.h"
#include "core/ZTranslate.h"
#include "gui/control/ZPanel.h"
#include "gui/layout/ZLayout.h"
#include "plugin/ZAudioPluginEditor.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "shell/effect/ZMultiParameterUIHooks.h"
#include "values/ZValueUnits.h"

namespace {

// Key under which Tag stores the index and TagOf looks it up; both must use the same one.
constexpr uint32_t IndexTag = 0;
// One line, left, vertically centred.
constexpr uint8_t CaptionFlags = 24;

const char* const ButtonHelp =
    "<name>Multiparameter button</name> displays settings of the multiparameter. Right mouse button or the "
    "<img icon=Pencil> button opens a menu with learning: <value>Learn</value> starts the learning mode, "
    "<value>Clear & learn</value> first removes all associated parameters. Every parameter you touch is "
    "then associated with the multiparameter, including the range you moved it through. Click the button "
    "to end learning.";

const char* const MenuHelp =
    "<name><img icon=Pencil> button</name> shows <reference>smart learn</reference> menu. While smart "
    "learning runs, the multiparameter stops working and records the parameters you move, each with the "
    "range you moved it through. For example, move a frequency slider from 1 Hz to 10 Hz and the "
    "multiparameter will drive that frequency from 1 Hz at its minimum to 10 Hz at its maximum. Click the "
    "multiparameter button to end learning. The menu can also reorder the multiparameters; reordering "
    "does not preserve associations between multiparameters.";

// Shown in place of the knobs when BuildMultiParametersPanel finds no named multiparameter.
const char* const NoEditorText =
    "<l1>No editor available</l1><p>There are no named multiparameters, therefore "
    "there are no controls here.<p>Switch to the edit mode to define some.";

// Needed on each control whose event goes to a shared handler, since the handler learns the
// multiparameter from the sender alone.
void Tag(ZControl* control, int32_t k) {
    control->GetSystemData().Set(IndexTag, 0, k);
}

// Gives -1 for null parameters, for a sender that is not a control, and for an index outside the
// array. The handlers stop on a negative result, so the index is checked before it reaches
// multiParameters.
int32_t TagOf(ZEventParams* params) {
    auto* control = dynamic_cast<ZControl*>(params ? params->sender : nullptr);
    if (!control) return -1;
    const intptr_t k = control->GetSystemData().Lookup(IndexTag);
    return k >= 0 && k < ZAudioEffectPluginToAudioPluginAdapter::MultiParameterCount ? int32_t(k) : -1;
}

// A caption text; font -1 draws in the control's own font.
ZContentRef Text(const ZString& text, int32_t font = -1, uint8_t alpha = 255) {
    ZContentRef content(text, CaptionFlags);
    ZContentData& data = content.Detach();
    data.font = font;
    data.textAlpha = alpha;
    return content;
}

// The alpha tells the states of one icon apart: the row's switch uses 127 when off and 255 when
// on.
ZContentRef Icon(int32_t icon, uint8_t alpha) {
    ZContentRef content(ZContentIcon{icon}, 0);
    content.Detach().imageAlpha = alpha;
    return content;
}

// Searches the layouts of the control's parent and returns the first switch layout. This works
// because tracker and switch are direct children of "Editors", which also has a layout for the
// menu button that must be passed over. Null when the control, its parent or such a layout is
// absent.
ZLayoutSwitch* EditorsSwitch(ZControl* control) {
    ZControl* editors = control ? control->GetParent() : nullptr;
    if (!editors) return nullptr;
    for (ZLayout* layout : editors->GetLayouts())
        if (auto* pages = dynamic_cast<ZLayoutSwitch*>(layout)) return pages;
    return nullptr;
}

// Called by the shell through the hook. The caption is updated even if the tracker or switch is
// absent, and a font other than 1 falls back to the control's own.
void ShowButton(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t k, const ZString& caption,
                int32_t font, bool knobShown, bool switchOn) {
    if (k < 0 || k >= ZAudioEffectPluginToAudioPluginAdapter::MultiParameterCount) return;
    auto& controls = shell.multiParameterControls;
    if (auto* button = dynamic_cast<ZButton*>(controls.buttons[k]))
        button->SetContent(Text(caption, font == 1 ? 1 : -1));
    auto* tracker = controls.trackers[k];
    auto* toggle = dynamic_cast<ZButton*>(controls.switches[k]);
    if (!tracker || !toggle) return;
    // Tracker and switch share one place, so selecting one page replaces the other. The switch
    // state and the tracker are still updated below whichever is shown, so neither is stale when
    // the page changes.
    if (ZLayoutSwitch* pages = EditorsSwitch(tracker)) pages->Select(knobShown ? tracker : toggle, true);
    toggle->SetSwitched(switchOn);
    tracker->Actualise();
}

// The percent value of a panel knob: its reset (a double click) goes to the multiparameter's
// default value, not to the value the knob found when it was made.
class MultiParameterPercents : public ZValuePercents {
public:
    using ZValuePercents::ZValuePercents;
    void SetDefault(double value) { default_ = value; }
};

// Brings the existing controls in line with the multiparameter without rebuilding them. Slots may
// be null, for instance when the panel has not been built; the casts and checks then skip them.
void RefreshControls(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t k) {
    if (k < 0 || k >= ZAudioEffectPluginToAudioPluginAdapter::MultiParameterCount) return;
    const ZMultiParameter& mp = shell.multiParameters[k];
    auto& controls = shell.multiParameterControls;
    if (mp.mode == ZMultiParameterModeSwitch || mp.mode == ZMultiParameterModeTrigger) {
        // A switch shows where it points (moving up, or at rest in its upper half); a trigger off.
        const bool on = mp.mode == ZMultiParameterModeSwitch && mp.IsSwitchOn();
        // The row's switch and the panel's button show the same multiparameter, so both get the
        // same state.
        for (ZControl* control : {controls.switches[k], controls.panelButtons[k]})
            if (auto* button = dynamic_cast<ZButton*>(control)) {
                button->SetSwitched(on);
                button->Invalidate();
            }
        return;
    }
    if (auto* knob = dynamic_cast<ZControlValue*>(controls.knobs[k])) {
        // Only the panel knobs are made with this value type, so the cast also serves as a check.
        // The default is written again at each refresh because the knob holds its own copy, which
        // would otherwise keep the value from when the panel was built.
        if (auto* value = dynamic_cast<MultiParameterPercents*>(knob->GetValue()))
            value->SetDefault(mp.value.v.real.defaultValue);
        knob->Actualise();
    }
    if (controls.trackers[k]) controls.trackers[k]->Actualise();
}

} // namespace

// "Drive" counts as named, "*Drive" and an empty name do not. The empty test comes first, so the
// first character is read only when there is one.
bool ZMultiParameterPanel::IsNamed(const ZString& name) {
    return !name.IsEmpty() && name.GetChar(0) != u'*';
}

// Keeps the grid roughly square: 4 gives 2, 5 gives 3 (the root is about 2.24) and 10 gives 4.
// Values of 1 and below give 1, which also keeps negative numbers away from the root.
int32_t ZMultiParameterPanel::ColumnCount(int32_t n) {
    return n <= 1 ? 1 : int32_t(std::ceil(std::sqrt(double(n))));
}

void ZMultiParameterPanel::InstallHooks() {
    ZGetMultiParameterUIHooks().multiParameterButton = &ShowButton;
    ZGetMultiParameterUIHooks().refreshMultiParameterControls = &RefreshControls;
}

// Makes one button per multiparameter, named or not, and stores its parts by index. The trackers
// are bound to the address of each value, so the multiParameters array must not move while these
// controls exist.
void ZAudioEffectPluginToAudioPluginAdapter::BuildMultiParameterButtons(ZControl* container) {
    ZMultiParameterPanel::InstallHooks();
    MultiParameterControls& controls = multiParameterControls;
    ZLayoutTop* row = nullptr;
    for (int32_t i = 0; i < MultiParameterCount; ++i) {
        ZMultiParameter& mp = multiParameters[i];
        // A new row starts at 0, 8, 16 and so on. Index 0 meets the condition too, so row is set
        // before its first use.
        if (i % 8 == 0) row = new ZLayoutTop(container);
        auto* button = new ZButton(container, ZString("multiparam") + ZString::FromInt64(i), Text(ZString()));
        button->SetHelp(ZTranslate(ZString(ButtonHelp)));
        Tag(button, i);
        // A right click here, and either click on the pencil button below, lead to the same
        // handler, so both controls need the tag.
        button->onRightClick.AddHandler(this, &ZAudioEffectPluginToAudioPluginAdapter::OnMultiParameterMenu);
        row->AddControl(button);
        controls.buttons[i] = button;

        auto* editors = new ZPanel(button, ZString("Editors"), false);
        (new ZLayoutBottom(button))->AddControl(editors);

        // The menu button stands beside the value, as wide as its icon, so that the caption above
        // both has the button's whole width: a quarter of the editor's row holds "Multiparameter 1".
        auto* menu = new ZButton(editors, ZString("Menu"), Icon(32, 255));
        menu->sizeToMinimum = true;
        (new ZLayoutRight(editors))->AddControl(menu);
        menu->SetHelp(ZTranslate(ZString(MenuHelp)));
        Tag(menu, i);
        menu->onClick.AddHandler(this, &ZAudioEffectPluginToAudioPluginAdapter::OnMultiParameterMenu);
        menu->onRightClick.AddHandler(this, &ZAudioEffectPluginToAudioPluginAdapter::OnMultiParameterMenu);

        // The tracker edits the multiparameter's own value in the range 0 to 1, so
        // OnMultiParameterValueControl has nothing to copy.
        auto* value = new ZValuePercents(ZBoundValue<double>(&mp.value.v.real.value), 0, 1);
        auto* tracker = new ZTracker(editors, ZString("value"), value, true);
        tracker->layoutRatioY = 100;
        Tag(tracker, i);
        tracker->onChange.AddHandler(this,
                                     &ZAudioEffectPluginToAudioPluginAdapter::OnMultiParameterValueControl);
        controls.trackers[i] = tracker;

        auto* toggle = new ZButton(editors, ZString("switch"), Icon(31, 127));
        toggle->SetSwitchedContent(Icon(31, 255));
        toggle->options |= ZButton::Switchable;
        Tag(toggle, i);
        toggle->onClick.AddHandler(this, &ZAudioEffectPluginToAudioPluginAdapter::OnMultiParameterSwitch);
        controls.switches[i] = toggle;

        // ShowButton finds this layout through the tracker's parent and picks the page, so both
        // controls have to be in it.
        auto* pages = new ZLayoutSwitch(editors);
        pages->AddControl(tracker);
        pages->AddControl(toggle);
    }
    // The buttons were made with empty captions; the update waits until the pointers for all of
    // them are stored.
    UpdateMultiParameterButtons();
}

// Rebuilds the panel from scratch, so it can be called again after names, groups or modes have
// changed. The picture is handled even without a container, and the result is 0 on each path.
int32_t ZAudioEffectPluginToAudioPluginAdapter::BuildMultiParametersPanel() {
    MultiParameterControls& controls = multiParameterControls;
    // The pointers are cleared before the old controls are deleted further down, so
    // RefreshControls cannot reach a deleted knob or button. Only slots of named multiparameters
    // are filled again.
    for (int32_t k = 0; k < MultiParameterCount; ++k)
        controls.knobs[k] = controls.panelButtons[k] = nullptr;
    ZControl* container = controls.panelContainer;
    ZControl* picture = controls.picture;
    if (picture) {
        // The picture needs both a bitmap and the flag; if either is missing the label is hidden.
        if (controls.pictureBitmap && controls.showPicture) {
            picture->visible = true;
            if (auto* label = dynamic_cast<ZControlContent*>(picture))
                label->SetContent(ZContentRef(controls.pictureBitmap, uint8_t(0)));
            // The picture's background is the colour box it lies in: opaque black.
            if (auto* box = dynamic_cast<ZColorBox*>(picture->GetParent()))
                box->ownColor = ZColor(0, 0, 0, 255);
        } else {
            picture->visible = false;
        }
    }
    if (!container) return 0;

    std::vector<int32_t> named;
    for (int32_t k = 0; k < MultiParameterCount; ++k)
        if (ZMultiParameterPanel::IsNamed(multiParameters[k].name)) named.push_back(k);
    const int32_t n = int32_t(named.size());
    container->DeleteChildren(0);

    if (n == 0) {
        ZContentRef text;
        ZContentData& data = text.Detach();
        data.SetSTML(ZTranslate(ZString(NoEditorText)));
        data.alignment = 0;
        auto* none = new ZStatic(container, ZString("NoEditor"), text);
        container->SetOverlayControl(none);
    } else {
        auto* outer = new ZLayoutVertical(container);
        // Takes the multiparameters that come before any group. It is made in advance and removed
        // again if the first named one already has a group.
        ZControl* firstRow = new ZPanel(container, ZString(), false);
        outer->AddControl(firstRow);
        ZLayout* firstRowLayout = new ZLayoutHorizontal(firstRow);
        ZControl* group = container;
        ZLayout* groupLayout = outer;
        ZControl* row = firstRow;
        ZLayout* rowLayout = firstRowLayout;
        int32_t inRow = 0;
        // Counted from all named multiparameters, not per group. With five named there are three
        // columns, so a group of four takes a row of three and a row of one.
        const int32_t columns = ZMultiParameterPanel::ColumnCount(n);
        ZString lastGroup;
        bool first = true;
        // Example with four named, so two columns: A and B without a group fill the first row. C
        // in group X then adds a spacer, a captioned panel and a new row, and D in X joins C
        // there.
        for (int32_t k : named) {
            ZMultiParameter& mp = multiParameters[k];
            bool newRow = false;
            // Compares only with the previous group, ignoring case, so members must be neighbours
            // to share a panel: the sequence X, Y, X gives three panels. As lastGroup starts
            // empty, leading entries without a group stay in the first row.
            if (ZString::CompareNoCase(mp.group, lastGroup) != 0) {
                if (first) {
                    // After this, rowLayout still refers to the layout made for the deleted row.
                    // Setting newRow below makes sure it is replaced before anything is added.
                    delete firstRow; // the unnamed first row gives way to the group
                    row = nullptr;
                } else {
                    outer->AddControl(new ZSpacer(container, ZString("spacer"), ZPoint{8, 8}));
                }
                auto* panel = new ZPanel(container, mp.group, true);
                panel->SetCaption(mp.group, 1);
                outer->AddControl(panel);
                group = panel;
                groupLayout = new ZLayoutVertical(panel);
                lastGroup = mp.group;
                newRow = true;
            }
            first = false;
            // inRow starts again at 0 with each row, so a group never continues a row begun
            // outside it.
            if (newRow || !row || inRow >= columns) {
                row = new ZPanel(group, ZString(), false);
                groupLayout->AddControl(row);
                rowLayout = new ZLayoutHorizontal(row);
                inRow = 0;
            }
            ++inRow;
            auto* cell = new ZPanel(row, mp.name, false);
            rowLayout->AddControl(cell);
            if (mp.mode == ZMultiParameterModeSwitch || mp.mode == ZMultiParameterModeTrigger) {
                auto* button = new ZButton(cell, mp.name, Text(mp.name));
                // Here the text dims when switched on, the opposite of the row's switch, whose
                // icon dims when off.
                button->SetSwitchedContent(Text(mp.name, -1, 127));
                button->layoutRatioX = button->layoutRatioY = 0;
                button->minClientSizeX = 120;
                button->minClientSizeY = 80;
                button->placement = 0;
                button->options |= ZButton::Switchable;
                bool on = false;
                // While a transition runs, the direction decides; at rest, the value does, with
                // 0.5 already counting as on. A trigger is always shown off.
                if (mp.mode == ZMultiParameterModeSwitch)
                    on = mp.inTransition ? mp.direction > 0 : ZRelaxedLoad(mp.value.v.real.value) >= 0.5;
                button->SetSwitched(on);
                Tag(button, k);
                button->onClick.AddHandler(this,
                                           &ZAudioEffectPluginToAudioPluginAdapter::OnMultiParameterSwitch);
                button->SetHelp(mp.info);
                cell->SetOverlayControl(button);
                controls.panelButtons[k] = button;
            } else {
                // RefreshControls recognises the knob's value by this type; a plain ZValuePercents
                // would be skipped there and its default never updated.
                auto* value = new MultiParameterPercents(ZBoundValue<double>(&mp.value.v.real.value), 0, 1);
                value->SetDefault(mp.value.v.real.defaultValue);
                auto* inner = new ZPanel(cell, mp.name, false);
                inner->layoutRatioX = inner->layoutRatioY = 0;
                inner->placement = 0;
                cell->SetOverlayControl(inner);
                auto* column = new ZLayoutVertical(inner);
                ZContentRef label = Text(mp.name);
                label.Detach().alignment = 8;
                auto* caption = new ZStatic(inner, ZString("Label"), label);
                caption->layoutRatioY = 0;
                column->AddControl(caption);
                auto* knob = new ZRotator(inner, mp.name, value, true);
                knob->placement = 4;
                Tag(knob, k);
                knob->onChange.AddHandler(
                    this, &ZAudioEffectPluginToAudioPluginAdapter::OnMultiParameterValueControl);
                knob->SetHelp(mp.info);
                column->AddControl(knob);
                controls.knobs[k] = knob;
            }
        }
    }
    // Runs for the "no editor" text as well as for the grid. The minimal sizes are worked out anew
    // after the children have changed, and then the editor is refreshed.
    if (ZControl* window = container->GetWindow()) window->DetectMinimalSizes();
    if (ZControl* editor = GetEditor()) editor->Refresh();
    return 0;
}

// The sender is either the button or its pencil button, and the menu is given that control. The
// captions are updated afterwards because the menu can reorder or clear multiparameters.
void ZAudioEffectPluginToAudioPluginAdapter::OnMultiParameterMenu(ZOnClickParams* params) {
    ZGuarded("ZAudioEffectPluginToAudioPluginAdapter::OnMultiParameterMenu", [&] {
        const int32_t k = TagOf(params);
        if (k < 0) return;
        multiParameters[k].ShowLearnMenu(dynamic_cast<ZControl*>(params->sender));
        UpdateMultiParameterButtons();
    });
}

// Serves the row's trackers and the panel's knobs alike. The bound control has already stored the
// new value, so only applying it remains.
void ZAudioEffectPluginToAudioPluginAdapter::OnMultiParameterValueControl(ZOnNotifyParams* params) {
    ZGuarded("ZAudioEffectPluginToAudioPluginAdapter::OnMultiParameterValueControl", [&] {
        const int32_t k = TagOf(params);
        if (k >= 0) multiParameters[k].Apply(true);
    });
}

// Serves the row's switches and the panel's buttons. If the sender is not a button, a switch
// counts as off while a trigger still fires.
void ZAudioEffectPluginToAudioPluginAdapter::OnMultiParameterSwitch(ZOnClickParams* params) {
    ZGuarded("ZAudioEffectPluginToAudioPluginAdapter::OnMultiParameterSwitch", [&] {
        const int32_t k = TagOf(params);
        if (k < 0) return;
        ZMultiParameter& mp = multiParameters[k];
        auto* button = dynamic_cast<ZButton*>(params->sender);
        // A switch follows the button; a trigger fires on every click.
        const bool on = mp.mode == ZMultiParameterModeTrigger || (button && button->GetSwitched());
        // The order matters: the value is written first, then the switch state is synchronised
        // with it, and only then is the multiparameter applied.
        ZShellTargetTypes::ZParameterLink::Write(mp.value, on ? 1.0 : 0.0);
        mp.SyncSwitch();
        mp.Apply(true);
        // The button is switchable, so the click left it switched on; a trigger has no lasting
        // state and is set back.
        if (mp.mode == ZMultiParameterModeTrigger && button) button->SetSwitched(false);
    });
}
