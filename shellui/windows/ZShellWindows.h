#pragma once
// The product object's share of the editor's windows: its channel-mode menu (which also holds the
// header's channel-mode label and up-sampling control) and its Settings window, both owned by
// the product and deleted with it, and the maker hook that refreshes the header after the
// up-sampling setting was applied.

class ZChannelModeMenu;
class ZOrvanelAudioEffectPlugin;
class ZSettingsWindow;

// The product's channel-mode menu, made on first use; the product owns it.
ZChannelModeMenu& ZGetChannelModeMenu(ZOrvanelAudioEffectPlugin& plugin);
// The product's Settings window, null before the first opening.
ZSettingsWindow* ZFindSettingsWindow(const ZOrvanelAudioEffectPlugin& plugin);
// Installs the hook run at the end of UpdateUpsamplingFactor while the editor is open: the
// header's up-sampling control re-reads its value (when it exists), then the channel-mode label
// is brought up to date. Idempotent.
void ZInstallShellWindowHooks();
