/*
 * Builds the active-presets editor as two pages of one switch layout and moves between them.
 * BuildActivePresetsPanel clears the slot table, stores each control it makes there, and ends with
 * UpdateActivePresetView; ApplyEditMode and the selector hook later find the controls through that
 * same table. Both edit buttons are bound to the one flag activePresets.edit, so their click
 * handlers only pass the change on. The simple page also supplies the container and picture that
 * BuildMultiParametersPanel fills.
 */
#include "shellui/morph/ZActivePresetsPanel.h"

#include "analyzer/meters/ZPeakMeter.h"
#include "controls/ZButton.h"
#include "controls/ZButtonBars.h"
#include "controls/ZColorBox.h"
#include "controls/ZSelector.h"
#include "controls/ZStatic.h"
#include "core/ZException.h"
#include "core/ZTranslate.h"
#include "core/module/ZModule.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/control/ZPanel.h"
#include "gui/layout/ZLayout.h"
#include "plugin/ZAudioPluginEditor.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "shell/effect/ZMakerUIHooks.h"

namespace {

using Panel = ZActivePresetsPanel;

const char* const MetersHelp =
    "<name>Meters panel</name> contains a powerful metering system for up to 8 surround channels. The "
    "meter always shows actual channels being processed, thus in M/S mode, it shows mono and stereo "
    "channels. Each of the meters contains a box with maximum value. Click on the box to reset the value. "
    "<p><value>In</value> shows an input peak meter. <p><value>Out</value> shows an output peak meter. It "
    "is recommended to keep the output below 0dB.";

// The edit-mode update of a click on either toggle (they flip the edit flag themselves).
void EditClicked(ZAudioEffectPluginToAudioPluginAdapter& shell) {
    shell.OnActivePresetEdit(nullptr);
    if (ZControl* editor = shell.GetEditor()) editor->Refresh();
}

// Sits inside the simple view and so disappears with it in edit mode. It holds a reference to the
// shell, which must therefore outlive the control.
class EditToggle : public ZButton {
public:
    EditToggle(ZControl* parent, ZAudioEffectPluginToAudioPluginAdapter& shell)
        : ZButton(parent, ZString("Edit"),
                  ZContentRef(ZTranslate(ZString("Edit")), ZContentIcon{38}, ZContentData::ImageLeft)),
          shell_(shell) {
        // Switchable makes a click change the switched state, and the binding keeps that state in
        // activePresets.edit. OnClicked therefore finds the flag already changed and must not flip
        // it again.
        options |= Switchable;
        BindSwitched(&shell.activePresets.edit);
        onClick.AddHandler(this, &EditToggle::OnClicked);
    }
    void OnClicked(ZOnClickParams*) { EditClicked(shell_); }

private:
    ZAudioEffectPluginToAudioPluginAdapter& shell_;
};

class EditCaptionButton : public ZCaptionButton {
public:
    // The documentation is loaded only while a module instance exists; otherwise the help is an
    // empty string. The address of the edit flag goes to the base class, so this button and
    // EditToggle share one state.
    explicit EditCaptionButton(ZAudioEffectPluginToAudioPluginAdapter& shell)
        : ZCaptionButton(ZModuleInstance ? ZModuleInstance->LoadDocumentation(ZString("FActivePresets"))
                                         : ZString(),
                         ZContentRef(ZTranslate(ZString("Edit")), ZContentIcon{38}, ZContentData::ImageLeft),
                         true, &shell.activePresets.edit),
          shell_(shell) {
        name = ZString("EditButton");
        onClick.AddHandler(this, &EditCaptionButton::OnClicked);
    }
    void OnClicked(ZOnItemParams<ZCaptionButton*>*) { EditClicked(shell_); }

private:
    ZAudioEffectPluginToAudioPluginAdapter& shell_;
};

// The spacer is created in the parent but placed by the layout, so the layout has to be one that
// belongs to that parent.
void AddSpacer(ZControl* parent, ZLayout* layout) {
    layout->AddControl(new ZSpacer(parent, ZString("Spacer"), ZPoint{2, 2}));
}

} // namespace

// Exactly one page is visible afterwards: with edit true the full page shows and the simple one
// hides, with edit false the reverse. If either page slot is empty it returns false before
// anything has changed.
bool ZActivePresetsPanel::ApplyEditMode(ZAudioEffectPluginToAudioPluginAdapter& shell, bool edit) {
    ZControl** controls = shell.activePresetList.controls;
    ZControl* simple = controls[Panel];
    ZControl* full = controls[EditorPanel];
    if (!simple || !full) return false;
    full->visible = edit;
    simple->visible = !edit;
    // The toggle reads its state from the bound flag, so it only needs a repaint. The cast yields
    // null for an empty slot, which skips the step.
    if (auto* toggle = dynamic_cast<ZButton*>(controls[EditButton])) toggle->Invalidate();
    // The further object the editor may keep for the edit mode takes the flag in its bit 0.
    if (ZCaptionButton* target = shell.activePresetList.editModeFlagTarget)
        target->flags = uint16_t((target->flags & ~1u) | (edit ? 1u : 0u));
    // The simple view shows the multiparameters as they are now.
    if (!edit) shell.BuildMultiParametersPanel();
    // Refreshing comes last so that it covers the new visibility and, in the simple view, the
    // rebuilt multiparameter panel.
    if (ZControl* editor = shell.GetEditor()) editor->Refresh();
    return true;
}

void ZActivePresetsPanel::InstallHooks() {
    ZMakerUIHooks& hooks = ZGetMakerUIHooks();
    hooks.updateActivePresetView = &ZActivePresetsPanel::ApplyEditMode;
    // The selector is looked up at each call instead of being captured, so the hook still reaches
    // the right one after the panel has been rebuilt. An empty slot is ignored.
    hooks.actualiseActivePresetSelector = [](ZAudioEffectPluginToAudioPluginAdapter& shell) {
        if (auto* selector = dynamic_cast<ZSelector*>(shell.activePresetList.controls[Selector]))
            selector->Actualise();
    };
}

// Returns null, with the slots untouched, when there is no editor or no active preset. Otherwise
// it returns the layout holding both pages; the full page is left empty here.
ZLayoutSwitch* ZAudioEffectPluginToAudioPluginAdapter::BuildActivePresetsPanel() {
    ZControl* editor = GetEditor();
    if (!editor || activePresetList.GetCount() < 1) return nullptr;
    ZActivePresetsPanel::InstallHooks();
    ZControl** controls = activePresetList.controls;
    // Old pointers are dropped first, so a rebuild cannot leave a slot pointing at a control from
    // an earlier build.
    for (int32_t i = 0; i < ZActivePresetList::ControlCount; ++i)
        controls[i] = nullptr;

    auto* pages = new ZLayoutSwitch(editor);
    auto* simple = new ZPanel(editor, ZString("ActivePresets"), false);
    auto* full = new ZPanel(editor, ZString("ActivePresetsEditor"), false);
    pages->AddControl(simple);
    pages->AddControl(full);
    controls[Panel::Panel] = simple;
    controls[Panel::EditorPanel] = full;

    // This button belongs to the editor itself, not to the simple page, so it remains available
    // when ApplyEditMode hides that page together with its own toggle.
    editor->AddCaptionButton(new EditCaptionButton(*this));

    auto* top = new ZLayoutLeft(simple);
    auto* edit = new EditToggle(simple, *this);
    edit->layoutRatioY = 0;
    top->AddControl(edit);
    controls[Panel::EditButton] = edit;
    auto* selector = new ZSelector(simple, ZString("Selector"));
    selector->fontIndex = 1;
    selector->layoutRatioX = 0;
    selector->minClientSizeX = 100;
    // Items are added in list order, so an item's index equals the preset's index. The binding to
    // activePresets.current below depends on that.
    for (int32_t i = 0; i < activePresetList.GetCount(); ++i) {
        ZContentRef item;
        item.Detach().SetSTML(ZString("<center>") + activePresetList.Get(i).name);
        selector->AddItem(item);
    }
    // The selection is bound after the items exist and before the handler is attached, so this
    // initial setting cannot call OnActivePresetSelect.
    selector->SetSelected(ZBoundValue<int32_t>(&activePresets.current), false);
    selector->onChange.AddHandler(static_cast<ZAudioEffectPluginToAudioPluginAdapter*>(this),
                                  &ZAudioEffectPluginToAudioPluginAdapter::OnActivePresetSelect);
    top->AddControl(selector);
    controls[Panel::Selector] = selector;

    new ZLayoutOccupyBorder(simple, 10, 10, 10, 10);

    auto* meters = new ZControl(simple, ZString("Meters"));
    meters->controlType = 1;
    meters->layoutRatioX = 0;
    meters->SetHelp(ZTranslate(ZString(MetersHelp)));
    (new ZLayoutRight(simple))->AddControl(meters);
    new ZLayoutOccupyBorder(meters, 0, 0, 0, 4);
    auto* row = new ZLayoutHorizontal(meters);
    // Decides which side carries the extra scale. With channel values and a side chain the row
    // reads: axis, R, spacer, axis, In, spacer, Side, spacer, Out. With neither it reads: axis,
    // In, spacer, Out, axis.
    const bool gainReduction = reportsChannelValues;
    if (gainReduction) {
        row->AddControl(ZPeakMeters::AddAxisdBLogarithmic(meters, false, true, -20, 0, 0));
        row->AddControl(ZPeakMeters::AddGainReductionMeterLogarithmic(
            meterGroup, meters, ZMeterGroup::ChannelValues, ZString("R"), -20, 1));
        AddSpacer(meters, row);
    }
    row->AddControl(ZPeakMeters::AddAxisdB(meters, false, true));
    row->AddControl(ZPeakMeters::AddPeakMeter(meterGroup, meters, ZMeterGroup::Input, ZString("In")));
    AddSpacer(meters, row);
    // Twice the bus width in input names means a second input bus. With two channels per bus, four
    // names add the Side meter and two names do not.
    if (inputChannelNames.GetCount() == 2 * channelsPerBus) {
        row->AddControl(
            ZPeakMeters::AddPeakMeter(meterGroup, meters, ZMeterGroup::SideChain, ZString("Side")));
        AddSpacer(meters, row);
    }
    row->AddControl(ZPeakMeters::AddPeakMeter(meterGroup, meters, ZMeterGroup::Output, ZString("Out")));
    if (!gainReduction) row->AddControl(ZPeakMeters::AddAxisdB(meters, true, true));
    // The channel count and the owning control are set before the visibility pass, and by now the
    // row's meters have been added to the group.
    meterGroup.SetChannelCount(GetKnownChannelsPerBus());
    meterGroup.control = meters;
    meterGroup.invalidator.Attach(meters);
    meterGroup.ApplyChannelVisibility();
    controls[Panel::Meters] = meters;

    auto* background = new ZColorBox(simple, ZString("ImageBg"));
    (new ZLayoutLeft(simple))->AddControl(background);
    // The picture must stay a direct child of the colour box: BuildMultiParametersPanel reaches
    // the box through the picture's parent to colour it.
    auto* image = new ZStatic(background, ZString("Image"), ZContentRef(ZString(), 24));
    background->SetOverlayControl(image);
    controls[Panel::ImageBackground] = background;
    controls[Panel::Image] = image;

    // BuildMultiParametersPanel deletes this panel's children at each rebuild, so nothing that has
    // to last should be placed in it.
    auto* editors = new ZPanel(simple, ZString("Editors"), false);
    simple->SetOverlayControl(editors);
    controls[Panel::Editors] = editors;
    // The multiparameter panel lives in "Editors"; the label is its picture.
    multiParameterControls.panelContainer = editors;
    multiParameterControls.picture = image;

    // This has to follow the assignments above: ApplyEditMode needs both page slots, and its
    // simple branch builds into the container and picture just stored.
    UpdateActivePresetView();
    return pages;
}
