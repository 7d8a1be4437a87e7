// The shell's editor body: the caption buttons (presets, the active-preset list's Edit, "Bypass",
// "!"), the container of the product's own controls, the parameter panel and the rows of
// multiparameter and modulator buttons.

#include "shellui/editor/ZEditorBody.h"

#include "controls/ZControlContent.h"
#include "controls/ZSelector.h"
#include "core/ZException.h"
#include "core/ZTranslate.h"
#include "core/module/ZModule.h"
#include "editors/modulator/ZModulatorButtons.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/control/ZPanel.h"
#include "gui/layout/ZLayout.h"
#include "plugin/ZAudioPluginEditor.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "shellui/editor/ZEditorRecord.h"
#include "shellui/morph/ZActivePresetsPanel.h"
#include "shellui/windows/ZChannelModeMenu.h"
#include "shellui/windows/ZShellWindows.h"

namespace {

const char* const ResetHelp =
    "<name>! button</name> resets the plugin state. Use it when the plugin has to report its latency "
    "to the host again, for example after you changed a look-ahead setting and the host did not "
    "notice. It also helps when extremely high input values from another plugin made a filter run "
    "away and playback stopped.";

// Without a module instance the help is an empty string, so controls can still be built.
ZString Documentation(const char* name) {
    return ZModuleInstance ? ZModuleInstance->LoadDocumentation(ZString(name)) : ZString();
}

// An unframed container: a panel without the frame.
ZContainer* MakeContainer(ZControl* parent, const char* name) {
    return new ZContainer(parent, ZString(name), false);
}

} // namespace

// The record of one build.

ZEditorRecord::ZEditorRecord(ZAudioEffectPluginToAudioPluginAdapter& s, ZControl* e)
    : shell(s), product(dynamic_cast<ZOrvanelAudioEffectPlugin*>(&s)), editor(e), base(&s) {}

// Takes back the pointers that the shell, the preset slots and the channel mode menu hold to the
// controls of this build, so that none of them is used after the editor is gone.
ZEditorRecord::~ZEditorRecord() {
    // During the plug-in's destruction the record ends with the editor: the shell, and the
    // product around it, hear of it only while they still are what they were built as.
    auto* liveShell = dynamic_cast<ZAudioEffectPluginToAudioPluginAdapter*>(base);
    if (!liveShell) return;
    // Assigning a fresh EditorBody drops the whole set of control pointers at once, including
    // members added to the struct later.
    liveShell->editorBody = ZAudioEffectPluginToAudioPluginAdapter::EditorBody();
    auto* liveProduct = dynamic_cast<ZOrvanelAudioEffectPlugin*>(base);
    if (!liveProduct) return;
    // Here and in the menu below, a pointer is cleared only while it still equals the one this
    // record noted. One that already names another control or editor is left alone.
    if (liveProduct->presetSlots.selector == slotSelector) liveProduct->presetSlots.selector = nullptr;
    if (auto* menu = dynamic_cast<ZChannelModeMenu*>(liveProduct->channelModeMenu)) {
        if (menu->upsampling == upsampling) menu->upsampling = nullptr;
        if (menu->button == channelModeButton) menu->button = nullptr;
        if (menu->editor == editor) menu->editor = nullptr;
    }
}

ZEditorRecord& ZEditorRecord::Replace(ZAudioEffectPluginToAudioPluginAdapter& shell, ZControl* editor) {
    ZTagTable<16>& data = editor->GetSystemData();
    // The old record has to go before the new build stores anything: its destructor empties the
    // shell's editorBody and would otherwise wipe the pointers of the new controls.
    data.Release(ZEditorRecordTag);
    auto* record = new ZEditorRecord(shell, editor);
    // The record is stored as a ZObject pointer because Find reads it back as one. The address of
    // a base can differ from that of the whole object, so both sides must use the same type.
    data.Set(ZEditorRecordTag, ZTagTable<16>::Owned,
             reinterpret_cast<intptr_t>(static_cast<ZObject*>(record)));
    return *record;
}

// Gives null when the plug-in has no editor, and also when the object under the tag is not a
// ZEditorRecord, so callers have to check the result.
ZEditorRecord* ZEditorRecord::Find(ZAudioPlugin& plugin) {
    ZControl* editor = plugin.GetEditor();
    if (!editor) return nullptr;
    auto* object = reinterpret_cast<ZObject*>(editor->GetSystemData().Lookup(ZEditorRecordTag));
    return dynamic_cast<ZEditorRecord*>(object);
}

void ZEditorRecord::OnBypassClick(ZOnItemParams<ZCaptionButton*>*) {
    shell.OnBypassButton();
}

void ZEditorRecord::OnResetClick(ZOnItemParams<ZCaptionButton*>*) {
    shell.OnResetButton();
}

void ZEditorRecord::OnChannelModeClick(ZOnItemParams<ZCaptionButton*>* params) {
    ZGuarded("ZOrvanelAudioEffectPlugin::ShowChannelModeMenu", [&] {
        if (!product) return;
        // The menu is shown at the control that sent the click. Without parameters, or with a
        // sender that is not a control, it is shown at the editor instead.
        auto* owner = params ? dynamic_cast<ZControl*>(params->sender) : nullptr;
        ZGetChannelModeMenu(*product).Show(owner ? owner : editor);
    });
}

void ZEditorRecord::OnSlotSelected(ZOnNotifyParams* params) {
    ZGuarded("ZOrvanelAudioEffectPlugin::OnPresetSelectorChange", [&] {
        // A change that arrives before BuildControlRow has noted the selector in the record is
        // dropped, as is any change in a shell that is not the product type.
        if (!product || !slotSelector) return;
        product->OnPresetSelectorChange(params);
    });
}

void ZEditorRecord::OnSetAGCClick(ZOnClickParams*) {
    shell.OnSetAGC(nullptr);
}

void ZEditorRecord::OnMorphClick(ZOnClickParams*) {
    if (product) product->OnPresetMorph();
}

// The main parameter panel.

ZAudioEffectPluginToAudioPluginAdapter::PluginParametersExt::PluginParametersExt(
    ZControl* parent, ZAudioEffectPluginToAudioPluginAdapter& s)
    : ZPluginParameters(parent, ZString("MainPluginParameters"), false, false), shell(&s),
      multiParameters(s.multiParameters) {}

void ZAudioEffectPluginToAudioPluginAdapter::PluginParametersExt::OnParameterEdited(int32_t index) {
    if (!shell) return;
    // An index the table does not hold yields null, and then nothing is sent.
    if (AutomationAdapter* a = shell->table.Find(index)) a->SendAllAutomation();
}

// The body.

ZControl* ZAudioEffectPluginToAudioPluginAdapter::CreateCaptionButtons() {
    ZControl* editor = GetEditor();
    // The exception is caught in CreateEditorBody, which then leaves the rest of the body unbuilt.
    if (!editor) ZThrow(ZString("The editor window does not exist."));
    // Every build starts from an empty caption: nothing of an earlier build is reused.
    editor->ClearCaptionButtons();
    ZEditorRecord& record = ZEditorRecord::Replace(*this, editor);
    // Must follow Replace and precede the first assignment below. It also gives an empty start
    // when there was no earlier record whose destructor could do so.
    editorBody = EditorBody();

    editor->SetCaption(productName, 2);

    ZCaptionButton* presets = presetManager.AddPresetsButtons(editor, false, false);
    presets->SetHelp(Documentation("FPresets"));
    editorBody.presetsButton = presets;

    // The parent for the rest of the body: the editor itself, or the panel inside the
    // active-presets panel when that was built and has one. CreateEditorBody receives it as the
    // return value and hangs its containers there.
    ZControl* top = editor;
    if (BuildActivePresetsPanel())
        if (ZControl* full = activePresetList.controls[ZActivePresetsPanel::EditorPanel]) top = full;
    editorBody.top = top;

    auto* bypassButton =
        new ZCaptionButton(ZString(), ZContentRef(ZTranslate(ZString("Bypass")), 24), true, &bypass);
    // The name is set apart from the translated text, so it stays the same in every language.
    bypassButton->name = ZString("Bypass");
    bypassButton->onClick.AddHandler(&record, &ZEditorRecord::OnBypassClick);
    editor->AddCaptionButton(bypassButton);
    editorBody.bypassButton = bypassButton;

    ZContentRef mark(ZString("!"), 24);
    mark.Detach().font = 1;
    auto* resetButton = new ZCaptionButton(ZTranslate(ZString(ResetHelp)), mark, false, nullptr);
    resetButton->name = ZString("Panic");
    resetButton->onClick.AddHandler(&record, &ZEditorRecord::OnResetClick);
    editor->AddCaptionButton(resetButton);
    editorBody.resetButton = resetButton;
    return top;
}

void ZAudioEffectPluginToAudioPluginAdapter::CreateEditorBody() {
    // Both handlers below end the build without passing the exception on: a ZException silently,
    // anything else with a report. ZBuildEditor therefore goes on with whatever was built,
    // provided that the editor and its record exist.
    try {
        ZControl* top = CreateCaptionButtons();

        ZControl* user = MakeContainer(top, "UserControls");
        (new ZLayoutTop(top))->AddControl(user);
        editorBody.userControls = user;

        // Holds the main panel as its overlay control and the two button rows in bottom layouts,
        // so panel and rows share one area below the user controls.
        ZControl* area = MakeContainer(top, "PluginParametersContainer");
        top->SetOverlayControl(area);
        editorBody.parametersContainer = area;

        auto* main = new PluginParametersExt(area, *this);
        area->SetOverlayControl(main);
        editorBody.mainParameters = main;
        panel = main;
        // The panel builds its controls in the shell's editor mode.
        if (ZPluginDescription* description = GetEffectDescription()) description->editorMode = &editorMode;
        // Has to come after the editor mode is set on the description, because the panel builds
        // its controls in that mode. Without an effect host the panel gets no plug-in.
        if (effectHost) main->SetPlugin(effectHost);
        // Assigned after SetPlugin, so it is still null while the effect is being attached, and it
        // stays null for an effect without a description.
        main->description = GetEffectDescription();

        // ZBuildEditor looks up this row and the "LFOs" row by name to fit their widths; a renamed
        // row would be missed there without any error.
        ZControl* multi = MakeContainer(area, "MultiParameters");
        (new ZLayoutBottom(area))->AddControl(multi);
        BuildMultiParameterButtons(multi);

        ZControl* lfos = MakeContainer(area, "LFOs");
        (new ZLayoutBottom(area))->AddControl(lfos);
        ZBuildModulatorButtons(*this, lfos);

        // Adapters are attached last, when the panel and both button rows exist. An exception in
        // an earlier step skips this loop.
        for (int32_t i = 0; i < GetAdapterCount(); ++i)
            GetAdapter(i)->AttachEditor();
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZAudioEffectPluginToAudioPluginAdapter::CreateEditor"));
    }
}
