#pragma once
// The plug-in's "Settings" window: the options that are not effect parameters (the online preset
// exchange, confirmations, high-quality up-sampling, the automation compatibility mode, tablet
// mode, surround), the channel mode and the modulator and automation protection. Every setting is
// read once while the window is built; each box writes its own setting at once. A configuration
// file that cannot be read is never written: the box shows the stored state again and the
// reader's error is shown over the window.
//
// The product object holds the open window (and its channel-mode menu, ZShellWindows.h) and
// deletes it with itself. The fields the audio thread reads at its next block (channel mode,
// surround flags, quality flag, longest block) are written as single indivisible writes.

#include <cstdint>
#include <vector>

#include "controls/ZCheckBox.h"
#include "gui/ZWindow.h"

class ZButton;
class ZLayoutTop;
class ZChannelModeMenu;
class ZOrvanelAudioEffectPlugin;

class ZSettingsWindow : public ZWindow {
public:
    // The whole control tree from the current settings; the caller shows it. The channel-mode
    // menu's label (when given) is brought up to date by the channel-mode boxes.
    ZSettingsWindow(ZOrvanelAudioEffectPlugin& plugin, ZChannelModeMenu* labels = nullptr);
    // The groups first, then the window and its controls.
    ~ZSettingsWindow() override;

    // Deletes the product's window held before, builds a new one with the product's channel-mode
    // menu as its labels, gives it to the product, binds its close to the channel-mode label's
    // update and shows it modeless with the editor as owner.
    static ZSettingsWindow* Open(ZOrvanelAudioEffectPlugin& plugin, ZControl* editor);

    // The handlers (public for the scripts that drive the window).
    void OnOnlineExchange(ZOnNotifyParams* = nullptr);
    void OnExchangeNow(ZOnClickParams* = nullptr);
    void OnConfirmations(ZOnNotifyParams* = nullptr);
    void OnHighQuality(ZOnNotifyParams* = nullptr);
    void OnAutomationCompatibility(ZOnNotifyParams* = nullptr);
    void OnTabletMode(ZOnNotifyParams* = nullptr);
    void OnSurround(ZOnNotifyParams* = nullptr);
    void OnChannelMode(ZOnNotifyParams* = nullptr);
    void OnProtection(ZOnNotifyParams* = nullptr);
    void OnSurroundSettings(ZOnClickParams* = nullptr);

    ZOrvanelAudioEffectPlugin& plugin;
    ZChannelModeMenu* labels;
    ZCheckBox* showConfirmations = nullptr;
    ZCheckBox* onlineExchange = nullptr;
    ZCheckBox* automationCompatibility = nullptr;
    ZCheckBox* highQuality = nullptr;
    ZCheckBox* surround = nullptr;
    ZCheckBox* tabletMode = nullptr;
    ZButton* exchangeNow = nullptr;
    ZButton* surroundSettings = nullptr; // null while the configuration has surround off
    ZRadioGroup channelModes;
    ZRadioGroup protections;
    std::vector<ZCheckBox*> modeBoxes;       // index: the channel mode
    std::vector<ZCheckBox*> protectionBoxes; // index: the protection row

private:
    ZCheckBox* AddBox(ZControl* panel, const ZString& name, const ZString& caption, bool checked);
    // Runs a configuration change; a failure shows the error over the window, puts the box back
    // to its state before the click and answers false.
    template <class F>
    bool Store(ZCheckBox* box, F change);
    ZCheckBoxState tabletState_ = ZCheckBoxOff;
    ZLayoutTop* lastRow_ = nullptr;
};

// The state of a box: on or off.
bool ZIsChecked(ZCheckBox* box);
