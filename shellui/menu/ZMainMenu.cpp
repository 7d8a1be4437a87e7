// The product's main menu: building it and carrying out the chosen command.

#include "shellui/menu/ZMainMenu.h"

#include <memory>

#include "controls/menu/ZMenu.h"
#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "dialogs/ZMessageBoxes.h"
#include "plugin/ZAudioPluginEditor.h"
#include "shell/effect/ZMakerStyle.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "shellui/controllers/ZControllerEditors.h"
#include "shellui/menu/ZMakerAddresses.h"
#include "shellui/menu/ZUpdateCheck.h"
#include "shellui/windows/ZSettingsWindow.h"

namespace {

ZMainMenuEntry Entry(int32_t command, int32_t icon, const char* title, const ZString& description,
                     bool translateTitle = true) {
    ZMainMenuEntry entry;
    entry.command = command;
    entry.icon = icon;
    entry.title = translateTitle ? ZTranslate(ZString(title)) : ZString(title);
    entry.description = description;
    return entry;
}

ZMainMenuEntry Separator() {
    ZMainMenuEntry entry;
    entry.separator = true;
    return entry;
}

ZString Translated(const char* text) {
    return ZTranslate(ZString(text));
}

void Inform(const char* text, ZControl* owner) {
    ZInformationBox(ZContentRef(Translated(text), 24), owner);
}

// A configuration that exists but cannot be read is never taken as empty: the command stops
// with the reader's message before it changes anything.
void RequireReadableGlobalConfiguration(ZOrvanelAudioEffectPlugin& plugin) {
    ZXmlItem root;
    if (!plugin.LoadGlobalConfiguration(root))
        ZThrow(ZFormat(ZTranslate(
                           ZString("The configuration file {0} could not be read; it was left unchanged.")))
                   .Arg(ZFile::ResolveRelativePath(plugin.GetGlobalConfigurationFolder(),
                                                   ZString("GlobalConfiguration.xml")))
                   .ToString());
}

void ResetSizeAndStyle(ZOrvanelAudioEffectPlugin& plugin, ZControl* editor) {
    if (!ZQuestionBox(
            ZContentRef(Translated("Are you sure you want to reset the default editor size and style?"), 24),
            editor, false))
        return;
    // The host may have closed the editor while the question was up.
    editor = plugin.GetEditor();
    plugin.ResetDefaultEditorSize();
    try {
        ZFile::Delete(ZFile::ResolveRelativePath(plugin.GetGlobalConfigurationFolder(),
                                                 ZString(ZMakerStyle::FileName)));
    } catch (const ZException&) {
        // No style file (or one that cannot go): the original style is what remains.
    }
    Inform("Default editor size and style has successfuly been reverted to original settings. Please restart "
           "your host for the changes to take effect.",
           editor);
}

void SwitchEditorMode(ZOrvanelAudioEffectPlugin& plugin, int32_t mode) {
    plugin.SetEditorMode(mode);
    plugin.editorMode = mode;
    // The panels are built again in the new mode, also when it is the current one; asked from a
    // handler of the editor's own controls, the rebuild follows that dispatch.
    plugin.RecreateEditor();
}

} // namespace

std::vector<ZMainMenuEntry> ZMainMenuEntries(int32_t editorMode, bool sizeItem) {
    std::vector<ZMainMenuEntry> entries;
    entries.push_back(
        Entry(ZMainMenuSettings, 38, "Settings",
              Translated("Displays plugin processing settings defining mostly audio quality and "
                         "performance.")));
    entries.push_back(Entry(ZMainMenuMidiSettings, 38, "MIDI settings",
                            Translated("Displays a setup for external MIDI controllers.")));
    entries.push_back(
        Entry(ZMainMenuStyle, 11, "Style",
              Translated("Shows a style configuration, which defines appearance and size of the "
                         "plugin.")));
    entries.push_back(Separator());
    if (sizeItem)
        entries.push_back(
            Entry(ZMainMenuSetDefaultSize, 38, "Set default editor size",
                  Translated("Sets current size of the GUI as default for all new instances of this "
                             "plugin.")));
    entries.push_back(Entry(ZMainMenuResetSizeAndStyle, 38, "Reset default editor size and style",
                            Translated("Reverts to original style and default size of the GUI.")));
    entries.push_back(
        Entry(ZMainMenuSetDefaultSettings, 38, "Set default settings",
              Translated("Sets current settings as defaults which will be used everytime the plugin "
                         "is open.")));
    entries.push_back(Separator());
    const char* const modes[3] = {"Sliders", "Knobs", "Buttons"};
    const ZString modeDescription = Translated(
        "Changes the editor mode for all instances of the plugin, the change may need restart of your host.");
    for (int32_t mode = 0; mode < 3; ++mode)
        entries.push_back(Entry(ZMainMenuSliders + mode, mode == editorMode ? 48 : 47, modes[mode],
                                modeDescription, false));
    entries.push_back(Separator());
    entries.push_back(Entry(ZMainMenuCheckForUpdates, 38, "Check for updates",
                            Translated("Checks Orvanel server for potential updates.")));
    entries.push_back(Entry(ZMainMenuHome, 50, "Home", Translated("Opens ") + ZString(ZMakerWebAddress)));
    entries.push_back(Entry(ZMainMenuAudioTutorials, 50, "Audio tutorials",
                            Translated("Opens Orvanel audio processing tutorials page.")));
    entries.push_back(Entry(ZMainMenuContactSupport, 32, "Contact support",
                            Translated("Lets you write a message to Orvanel.")));
    entries.push_back(
        Entry(ZMainMenuMailSupport, 51, "Mail support",
              Translated("Opens ") + ZString(ZMakerSupportAddress) + Translated(" in your mail client.")));
    return entries;
}

ZMenu* ZFindMainMenu(const ZOrvanelAudioEffectPlugin& plugin) {
    return dynamic_cast<ZMenu*>(plugin.mainMenu.get());
}

void ZRunMainMenuCommand(ZOrvanelAudioEffectPlugin& plugin, int32_t command, ZControl* source) {
    ZControl* editor = plugin.GetEditor();
    try {
        switch (command) {
        case ZMainMenuMidiSettings:
            ZShowControllerEditor(plugin, -1, false);
            break;
        case ZMainMenuStyle:
            plugin.specialEvents.OnEditStyle();
            break;
        case ZMainMenuHome:
            ZFile::ExecuteWWW(ZString(ZMakerWebAddress) + "/pelmark/vandrel.php");
            break;
        case ZMainMenuContactSupport:
            plugin.ShowContactForm(source);
            break;
        case ZMainMenuMailSupport:
            plugin.OpenMailClient(source);
            break;
        case ZMainMenuAudioTutorials:
            ZFile::ExecuteWWW(ZString(ZMakerWebAddress) + "/audiotutorials/");
            break;
        case ZMainMenuCheckForUpdates:
            ZRunUpdateCheck(plugin.productName, editor);
            break;
        case ZMainMenuSettings:
            ZSettingsWindow::Open(plugin, editor);
            break;
        case ZMainMenuSetDefaultSize:
            plugin.SaveEditorSizeAsDefault();
            Inform("Default editor size has successfuly been set.", editor);
            break;
        case ZMainMenuSetDefaultSettings:
            RequireReadableGlobalConfiguration(plugin);
            plugin.SetDefaultSettingsToCurrent();
            Inform("Default settings have successfuly been set.", editor);
            break;
        case ZMainMenuResetSizeAndStyle:
            ResetSizeAndStyle(plugin, editor);
            break;
        case ZMainMenuSliders:
        case ZMainMenuKnobs:
        case ZMainMenuButtons:
            SwitchEditorMode(plugin, command - ZMainMenuSliders);
            break;
        default:
            break;
        }
    } catch (const ZException& e) {
        // Asked again: a command that showed a box may have outlived the editor.
        ZErrorBox(ZContentRef(e.GetMessage(), 24), plugin.GetEditor());
    }
}

void ZOrvanelAudioEffectPlugin::ShowMainMenu(ZOnItemParams<ZCaptionButton*>*) {
    ZControl* editor = GetEditor();
    try {
        auto menu = std::make_unique<ZMenu>(nullptr, ZString("MixerModeMenu"));
        const bool sizeItem = editor && (editor->resizableX || editor->resizableY);
        for (const ZMainMenuEntry& entry : ZMainMenuEntries(editorMode, sizeItem)) {
            if (entry.separator)
                menu->AddSeparator();
            else
                menu->AddItem(ZCreateMenuItem(entry.title, entry.description, entry.icon, entry.command));
        }
        menu->onClose.AddHandler(this, &ZOrvanelAudioEffectPlugin::OnMainMenuCommand);
        ZMenu* shown = menu.get();
        // The menu of an earlier opening goes; closing it on its way out chooses nothing.
        if (ZMenu* earlier = ZFindMainMenu(*this)) earlier->onClose.RemoveTarget(this);
        mainMenu = std::move(menu);
        shown->Show(editor);
    } catch (const ZException& e) {
        ZErrorBox(ZContentRef(e.GetMessage(), 24), editor);
    } catch (...) {
        ZReportSystemException(ZString("ZOrvanelAudioEffectPlugin::ShowMainMenu"));
    }
}

void ZOrvanelAudioEffectPlugin::OnMainMenuCommand(ZOnNotifyParams* params) {
    try {
        ZMenu* menu = params ? dynamic_cast<ZMenu*>(params->sender) : nullptr;
        if (!menu) menu = ZFindMainMenu(*this);
        if (!menu) return;
        const int32_t command = menu->GetChosenValue();
        if (command < 0) return; // closed without a choice
        ZControl* editor = GetEditor();
        ZRunMainMenuCommand(*this, command, editor ? editor : static_cast<ZControl*>(menu));
    } catch (...) {
        ZReportSystemException(ZString("ZOrvanelAudioEffectPlugin::OnMainMenuCommand"));
    }
}
