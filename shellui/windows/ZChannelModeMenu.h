#pragma once
// The channel-mode menu of the editor header's channel-mode control ("ChannelModeMenu"): one
// item per channel mode with its rich-text help and the mode as its id, "Surround" disabled while
// the plug-in configuration has surround off. Choosing a mode sets it, prepares processing again
// and brings the channel-mode label up to date; closing without a choice changes nothing.
//
// The channel-mode label: the short label of the current mode, set only when it differs from the
// label's text (case and accents aside).

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZEventTarget.h"

class ZCaptionButton;
class ZControl;
class ZControlContent;
class ZMenu;
class ZOrvanelAudioEffectPlugin;

class ZChannelModeMenu : public ZEventTarget {
public:
    explicit ZChannelModeMenu(ZOrvanelAudioEffectPlugin& plugin) : plugin(plugin) {}
    // Deletes the menu it owns.
    ~ZChannelModeMenu() override;
    ZChannelModeMenu(const ZChannelModeMenu&) = delete;
    ZChannelModeMenu& operator=(const ZChannelModeMenu&) = delete;

    // Builds a new menu (the previous one is deleted first) and shows it with the owner.
    void Show(ZControl* owner);
    // The menu's close handler: a chosen mode 0..7 is applied; "Surround" only while the
    // configuration has surround on.
    void OnClosed(ZOnNotifyParams* params = nullptr);
    // The label brought up to date (the Settings window's close and its channel-mode boxes).
    void OnLabelUpdate(ZOnNotifyParams* params = nullptr);

    ZOrvanelAudioEffectPlugin& plugin;
    ZMenu* menu = nullptr;
    bool ownsMenu = false;
    // The header's channel-mode label; null until the header exists (the update does nothing).
    ZControlContent* label = nullptr;
    ZControl* editor = nullptr; // repainted when the label changes
    // The header's up-sampling control, which reads its value again after the setting was
    // applied; null until the header exists.
    ZControl* upsampling = nullptr;
    // The header's channel-mode caption button, which shows the label too; null until the
    // header exists.
    ZCaptionButton* button = nullptr;
};

// Gives the label the short label of the plugin's current channel mode when its text differs,
// and repaints the editor then. A null label does nothing.
void ZUpdateChannelModeLabel(ZOrvanelAudioEffectPlugin& plugin, ZControlContent* label, ZControl* editor);
// The same for the header's caption button: its content becomes the label when the text differs,
// and the editor is laid out again (the caption's buttons take their contents then).
void ZUpdateChannelModeButton(ZOrvanelAudioEffectPlugin& plugin, ZCaptionButton* button, ZControl* editor);
