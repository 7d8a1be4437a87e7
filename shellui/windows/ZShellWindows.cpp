/*
 * Creates the header's channel-mode menu on first use, looks up the Settings window the plug-in
 * holds, and installs the callback that refreshes the header's up-sampling control and then its
 * label.
 */
#include "shellui/windows/ZShellWindows.h"

#include "gui/ZControl.h"
#include "shell/effect/ZMakerUIHooks.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "shellui/windows/ZChannelModeMenu.h"
#include "shellui/windows/ZSettingsWindow.h"

namespace {

void RefreshUpsampling(ZOrvanelAudioEffectPlugin& plugin) {
    ZChannelModeMenu& header = ZGetChannelModeMenu(plugin);
    if (header.upsampling) header.upsampling->Actualise();
    header.OnLabelUpdate();
}

} // namespace

ZChannelModeMenu& ZGetChannelModeMenu(ZOrvanelAudioEffectPlugin& plugin) {
    // An object of another type held there does not count: a new menu replaces it, and it is
    // deleted only if the plug-in owns it.
    if (auto* menu = dynamic_cast<ZChannelModeMenu*>(plugin.channelModeMenu)) return *menu;
    auto* menu = new ZChannelModeMenu(plugin);
    if (plugin.ownsChannelModeMenu) delete plugin.channelModeMenu;
    plugin.channelModeMenu = menu;
    plugin.ownsChannelModeMenu = true;
    return *menu;
}

ZSettingsWindow* ZFindSettingsWindow(const ZOrvanelAudioEffectPlugin& plugin) {
    return dynamic_cast<ZSettingsWindow*>(plugin.settingsWindow);
}

void ZInstallShellWindowHooks() {
    ZGetMakerUIHooks().refreshUpsampling = &RefreshUpsampling;
}
