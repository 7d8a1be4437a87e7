/*
 * Puts the product's title, caption buttons and bottom control row around the body that the shell
 * builds, and registers this as the editor build hook. ZBuildEditor sets the order: the body
 * first, since it creates the record that receives clicks and notes this build's controls, then
 * the caption and the row, and last the sizing passes, which need the finished control tree. The
 * channel mode menu and the preset slots, which belong to the plug-in, also get pointers to the
 * new controls, and the record's destructor takes those back. A second hook lets a slot change
 * made elsewhere move the selector.
 */
#include "shellui/editor/ZEditorHeader.h"

#include "controls/ZButton.h"
#include "controls/ZSelector.h"
#include "controls/value/ZSwitcher.h"
#include "core/ZException.h"
#include "core/ZTranslate.h"
#include "core/module/ZModule.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/control/ZPanel.h"
#include "gui/layout/ZLayout.h"
#include "plugin/ZAudioPluginEditor.h"
#include "shell/effect/ZMakerUIHooks.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "shellui/editor/ZEditorBody.h"
#include "shellui/editor/ZEditorRecord.h"
#include "shellui/windows/ZChannelModeMenu.h"
#include "shellui/windows/ZShellWindows.h"
#include "values/ZValueList.h"

namespace {

// The slot selector reads ZPresetSlots::Count names from this array, so it needs at least that
// many entries, in slot order.
const char* const SlotNames[] = {"A", "B", "C", "D", "E", "F", "G", "H"};

const char* const SetHelp =
    "<name>Set button</name> uses AGC (automatic gain compensation) processor to calculate ideal output "
    "gain to make the output audio loudness equal to the input level. If AGC is turned on, you can turn "
    "it off afterwards. If AGC is turned off, clicking this button will temporarily enable it. To ensure "
    "correct results, you should feed the plugin some \"universal\" signal, white noise in most cases. "
    "Note however that the resulting output gain will probably not fix all cases, and in many cases "
    "(e.g. tremolo) this is even not desired.";
const char* const ABHelp =
    "<name>A/B button</name> switches between this and previous preset. You can do the same thing by "
    "clicking on particular preset, but this makes it easier letting you close your eyes and listen, "
    "hence avoiding prejudice.";
const char* const CopyHelp =
    "<name><img icon=clipboardcopy> button</name> copies current settings to clipboard. Other presets "
    "and upsampling settings are not copied.";
const char* const PasteHelp =
    "<name><img icon=clipboardpaste> button</name> pastes settings from clipboard into current preset.";

ZString Documentation(const ZString& name) {
    return ZModuleInstance ? ZModuleInstance->LoadDocumentation(name) : ZString();
}

// A row button with a content, keeping its natural width.
ZButton* RowButton(ZControl* parent, ZLayout* row, const char* name, const ZContentRef& content,
                   const ZString& help) {
    auto* button = new ZButton(parent, ZString(name), content);
    button->layoutRatioX = 0;
    button->SetHelp(help);
    row->AddControl(button);
    return button;
}

void BuildCaption(ZOrvanelAudioEffectPlugin& plugin, ZControl* editor, ZEditorRecord& record) {
    ZContentRef title;
    // Replaces the plain product name that CreateCaptionButtons set as the caption. The version
    // follows the name in brackets, and the markup keeps the title on a single line.
    title.Detach().SetSTML(ZString("<p singleline=1>") + plugin.productName + ZString(" <normal>(") +
                           ZString(ZEditorVersionText) + ZString(")"));
    editor->SetCaptionContent(title);
    editor->SetHelp(Documentation(plugin.productName));

    // Its text is a placeholder until the label of the channel mode replaces it.
    auto* channelMode =
        new ZCaptionButton(Documentation("FChannelMode"), ZContentRef(ZString("AAA"), 24), false, nullptr);
    channelMode->name = ZString("ChannelMode");
    channelMode->sizeValue = 36;
    channelMode->onClick.AddHandler(&record, &ZEditorRecord::OnChannelModeClick);
    editor->AddCaptionButton(channelMode);
    record.channelModeButton = channelMode;
    // The menu is kept by the plug-in and not by the window, so its pointers have to be renewed at
    // every build. The record notes the same button because its destructor compares the two before
    // clearing the menu's pointer.
    ZChannelModeMenu& menu = ZGetChannelModeMenu(plugin);
    menu.button = channelMode;
    menu.editor = editor;
    ZUpdateChannelModeButton(plugin, channelMode, nullptr);

    auto* settings = new ZCaptionButton(Documentation("FPluginSettings"),
                                        ZContentRef(ZTranslate(ZString("Settings")), 24), false, nullptr);
    settings->name = ZString("settings");
    settings->flags |= ZCaptionButton::GapBefore;
    settings->onClick.AddHandler(&plugin, &ZOrvanelAudioEffectPlugin::ShowMainMenu);
    editor->AddCaptionButton(settings);

    auto* random = new ZCaptionButton(Documentation("FPluginRandom"),
                                      ZContentRef(ZTranslate(ZString("Random")), 24), false, nullptr);
    random->name = ZString("random");
    random->flags |= ZCaptionButton::GapBefore;
    random->onClick.AddHandler(&plugin, &ZOrvanelAudioEffectPlugin::OnRandomButton);
    // Index 0 places this button ahead of those already in the caption, both the body's and the
    // ones added above.
    editor->InsertCaptionButton(0, random);
    // Stored as a callback, so the key state is read at the moment the plug-in asks for it and not
    // once at build time.
    plugin.modifierKeys = [] { return ZControl::GetMouseKeysState(); };
}

// The control row under the editor's body; returns its container.
ZControl* BuildControlRow(ZOrvanelAudioEffectPlugin& plugin, ZControl* editor, ZEditorRecord& record) {
    auto* container = new ZContainer(editor, ZString("container"), false);
    auto* bottom = new ZLayoutBottom(editor);
    bottom->AddControl(container);
    // Laid out before every other layout of the window: the row takes the bottom strip first.
    editor->MoveLayoutToFront(bottom);
    auto* row = new ZLayoutTop(container);

    auto* upsampling = new ZSwitcher(container, ZString("upsampling"), &plugin.upsamplingValue, false);
    container->AddLabeledControl(ZTranslate(ZString("Upsampling")), upsampling);
    upsampling->layoutRatioX = 0;
    upsampling->minClientSizeX = 60;
    upsampling->onChange.AddHandler(&plugin.specialEvents, &ZSpecialEventTarget::OnUpsamplingChange);
    upsampling->SetHelp(Documentation("FUpsampling"));
    // The switcher is noted in the record and in the menu. The record's destructor clears the
    // menu's pointer only if both are equal, so setting just the menu's would leave it behind when
    // the editor goes.
    record.upsampling = upsampling;
    ZGetChannelModeMenu(plugin).upsampling = upsampling;

    ZButton* agc = RowButton(container, row, "AGC", ZContentRef("AGC", 24), Documentation("FAGC"));
    agc->options |= ZButton::Switchable;
    // The button is bound to the plug-in's own flag instead of a copy, and the coloured content
    // prepared below is the one for its switched state.
    agc->BindSwitched(&plugin.gainCompensationRequested);
    ZContentRef lit("AGC", 24);
    lit.Detach().colorIndex = 6;
    agc->SetSwitchedContent(lit);
    agc->onClick.AddHandler(&plugin.specialEvents, &ZSpecialEventTarget::OnAGCChange);

    // The return value decides whether the row has a Set button at all: a plug-in that answers
    // false gets none. The call is made at every build.
    if (plugin.ApplyGainCorrection(1.0)) {
        ZButton* set = RowButton(container, row, "SetAGC", ZContentRef(ZTranslate(ZString("Set")), 24),
                                 ZTranslate(ZString(SetHelp)));
        set->onClick.AddHandler(&record, &ZEditorRecord::OnSetAGCClick);
    }

    // The selection is the slots' own binding: a switch puts the live slot back into it.
    plugin.presetSlots.selected = plugin.presetSlots.current;
    auto* names = new ZValueList<const char*, const char* const*, int>(
        ZBoundValue<int32_t>(&plugin.presetSlots.selected), SlotNames, ZPresetSlots::Count);
    auto* slots = new ZSelector(container, ZString("presets"), names, true);
    slots->SetSelected(ZBoundValue<int32_t>(&plugin.presetSlots.selected), false);
    slots->fontIndex = 1;
    // Attached after SetSelected, so the initial selection cannot reach OnSlotSelected and be
    // taken for a switch by the user.
    slots->onChange.AddHandler(&record, &ZEditorRecord::OnSlotSelected);
    slots->SetHelp(Documentation("FAHPresets"));
    row->AddControl(slots);
    record.slotSelector = slots;
    plugin.presetSlots.selector = slots;
    // Set only once the selector is complete and registered. The record's destructor clears the
    // selector pointer but leaves this count as it is.
    plugin.presetSlots.offered.store(ZPresetSlots::Count);

    ZButton* ab = RowButton(container, row, "AH", ZContentRef("A/B", 24), ZTranslate(ZString(ABHelp)));
    ab->onClick.AddHandler(&plugin, &ZOrvanelAudioEffectPlugin::OnABButton);
    ZButton* morph =
        RowButton(container, row, "Morph", ZContentRef(ZContentIcon{35}, 0), Documentation("FAHMorphing"));
    morph->onClick.AddHandler(&record, &ZEditorRecord::OnMorphClick);
    ZButton* copy =
        RowButton(container, row, "copy", ZContentRef(ZContentIcon{36}, 0), ZTranslate(ZString(CopyHelp)));
    copy->onClick.AddHandler(&plugin, &ZOrvanelAudioEffectPlugin::CopySettingsToClipboard);
    ZButton* paste =
        RowButton(container, row, "paste", ZContentRef(ZContentIcon{37}, 0), ZTranslate(ZString(PasteHelp)));
    paste->onClick.AddHandler(&plugin, &ZOrvanelAudioEffectPlugin::PasteSettingsFromClipboard);
    return container;
}

// Every control of the editor measures what it needs, so that no row is cut or left without its
// height; a laid-out control starts from the style's size for the type it ended up with (a
// switcher's arrows become flat buttons after their construction).
void DetectSizesOfAll(ZControl* control) {
    control->autoDetectMinimalSize = true;
    // Only controls placed by a layout and still on their default size are reset; one that was
    // given its own size keeps it.
    if (control->layoutMember && control->useDefaultSize) control->SetDefaultSize();
    for (ZControl* child : control->GetChildren())
        DetectSizesOfAll(child);
}

// The buttons of a row of the shell's (multiparameters, modulators) keep the height they need but
// share out the width the editor has: four of them side by side are wider than the editor's
// default width at their natural sizes.
void ShareRowWidth(ZControl* row) {
    for (ZControl* button : row->GetChildren()) {
        button->DetectMinimalSizes();
        // Cleared after the measurement, which would otherwise fill it in again, while the
        // measured height stays. A button measured at 90 by 24 ends with a minimum of 0 by 24, so
        // the layout may make it narrower but not lower.
        button->minSizeX = 0;
        button->keepMinimalSize = true;
    }
}

// The row's buttons keep their natural width: the width of their contents.
void FitButtons(ZControl* row) {
    for (ZControl* child : row->GetChildren()) {
        // Only direct children that are buttons are fitted; other controls in the row keep the
        // sizes they have.
        if (!dynamic_cast<ZButton*>(child)) continue;
        child->DetectMinimalSizes();
        // Switched off so that the style's default does not replace the measured size: a button
        // whose contents need 52 by 24 gets exactly that.
        child->useDefaultSize = false;
        child->sizeX = child->minSizeX;
        child->sizeY = child->minSizeY;
    }
}

// Searches depth first, testing a control before its children, and returns the first match. With a
// name used twice the earlier control in that order wins; without a match the result is null.
ZControl* FindChild(ZControl* control, const char* name) {
    if (ZString::Compare(control->GetName(), ZString(name)) == 0) return control;
    for (ZControl* child : control->GetChildren())
        if (ZControl* found = FindChild(child, name)) return found;
    return nullptr;
}

void ShowPresetSlot(ZOrvanelAudioEffectPlugin& plugin, int32_t slot) {
    ZEditorRecord* record = ZEditorRecord::Find(plugin);
    // Nothing happens while no editor is open or before the control row has been built. The slot
    // is an index from 0, so 3 selects "D".
    if (record && record->slotSelector) record->slotSelector->SetSelected(slot, false);
}

} // namespace

void ZBuildEditor(ZOrvanelAudioEffectPlugin& plugin) {
    try {
        plugin.CreateEditorBody();
        ZControl* editor = plugin.GetEditor();
        // Fetched only after CreateEditorBody, because that call replaces the record and a pointer
        // obtained earlier would refer to the deleted one.
        ZEditorRecord* record = ZEditorRecord::Find(plugin);
        // CreateEditorBody returns normally even when its build failed, so this check is what
        // stops the header from being built without a window or a record.
        if (!editor || !record) return;
        plugin.ApplyOnlinePresetExchangeSetting();
        BuildCaption(plugin, editor, *record);
        ZControl* controlRow = BuildControlRow(plugin, editor, *record);
        // The general pass covers the whole tree and comes before the row passes, which then
        // change the sizes it has set for their buttons.
        DetectSizesOfAll(editor);
        // The names have to match those given in CreateEditorBody. A row can be absent when the
        // body build stopped early, and is then skipped.
        for (const char* name : {"MultiParameters", "LFOs"})
            if (ZControl* row = FindChild(editor, name)) ShareRowWidth(row);
        // Applies to the bottom row alone: its buttons are held at the width of their contents,
        // unlike the shell's two rows, whose buttons may shrink.
        FitButtons(controlRow);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZOrvanelAudioEffectPlugin::BuildEditor"));
    }
}

// Has to run before an editor is opened for the hooks to take effect. Calling it again stores the
// same two functions and changes nothing.
void ZInstallEditorBuilder() {
    ZMakerUIHooks& hooks = ZGetMakerUIHooks();
    hooks.createEditorContents = &ZBuildEditor;
    hooks.showPresetSlot = &ShowPresetSlot;
}
