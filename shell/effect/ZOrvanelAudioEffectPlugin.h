#pragma once
// The product's plug-in object: the effect shell plus the maker's features: the up-sampling and
// automatic gain correction settings in the state, the eight preset slots that program changes
// switch, the editor's style from "Style.cfg", and the editor window and contents. The
// window-bound pieces go through the user interface's hooks (ZMakerUIHooks.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "core/ZRect.h"
#include "io/ZXmlItem.h"
#include "plugin/ZPlugin.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "shell/effect/ZShellPresetSlots.h"
#include "values/ZValueNumber.h"

class ZCaptionButton;
class ZControl;
class ZOrvanelAudioEffectPlugin;

// The editor's up-sampling control as the plug-in sees it: a repaint request, which the user
// interface's hook performs.
class ZUpsamplingControl {
public:
    explicit ZUpsamplingControl(ZOrvanelAudioEffectPlugin* plugin) : plugin_(plugin) {}
    // Schedules a repaint of the control.
    void Invalidate();
    int32_t invalidateCalls = 0;

private:
    ZOrvanelAudioEffectPlugin* plugin_;
};

// Receives the events of the editor controls that the product object handles itself.
class ZSpecialEventTarget : public ZEventTarget {
public:
    explicit ZSpecialEventTarget(ZOrvanelAudioEffectPlugin* plugin) : plugin_(plugin) {}
    // Applies the stored up-sampling setting and repaints the control while the editor is open.
    void OnUpsamplingChange(ZOnNotifyParams* params = nullptr);
    // The "AGC" button has toggled the gain-compensation flag: processing is prepared again under
    // the state, editor and processing locks.
    void OnAGCChange(ZOnClickParams* params = nullptr);

    // Main menu
    // The main menu's "Style": the style's configuration window, then "Style.cfg" and the host
    // window's size (shellui/menu).
    void OnEditStyle(ZOnClickParams* params = nullptr);

private:
    ZOrvanelAudioEffectPlugin* plugin_;
};

class ZOrvanelAudioEffectPlugin : public ZAudioEffectPluginToAudioPluginAdapter {
public:
    static constexpr int32_t LargestUpsamplingFactor = 16;

    // Default editor mode "Knobs"; the automation compatibility mode from "GlobalConfiguration.xml"
    // ("AutomationCompatibilityMode", default 1).
    ZOrvanelAudioEffectPlugin();
    // Ends the deferred state work first: a slot switch reaches the slots. Then the Settings
    // window and the channel-mode menu it owns go.
    ~ZOrvanelAudioEffectPlugin() override;

    // The shell's Initialize, then the preset slots: slot 0 holds the live state, slots 1-7 copies
    // of it. Throws "Error creating plugin." (code 0) when the effect cannot be created.
    void Initialize(const ZString& product, const ZString& maker, ZEffectInterfaceFunction function,
                    int32_t editorWidth, int32_t editorHeight);

    // Applies the stored up-sampling factor (limited to 1..16) and the high-quality switch to the
    // base (prepared again when either changed, under the state, editor and processing locks),
    // then refreshes the up-sampling control and the channel-mode label while the editor is open.
    // A ZException ends it quietly; anything else is reported.
    virtual void UpdateUpsamplingFactor();

    // The whole state: "upsampling", "hqupsampling", "AGC", "PresetIndex", the other slots as
    // "Preset" followed by their number, then the shell's keys and settings.
    void Store(ZStoreArchive& archive) override;
    void StoreLeadingKeys(ZStoreArchive& archive) override;
    // The base's program change, then a switch to slot program modulo 8 (limited to the slots the
    // editor offers), performed after the block by the deferred work. From the audio thread;
    // allocates nothing.
    void ProgramChange(int32_t deltaFrames, double position, int32_t channel, int32_t program) override;
    // Switches to the requested slot when it differs from the current one: the live state saved
    // into the current slot, the requested slot loaded, then the indexes moved, every parameter
    // reported to the host and the editor's selector told. A slot that cannot be loaded leaves
    // the indexes and the live settings as they were, the selection back on the current slot, and
    // is reported (presetSlots.failedLoads). Takes the state and the editor lock; never inside a
    // block.
    void OnChangePreset();
    void PerformDeferredWork(uint32_t kinds) override;

    // The window-system root for the editor: reads "Style.cfg" (styleConfiguration), then the user
    // interface creates the style and the root with it. False without a window system, or when
    // the resources cannot be loaded (a message box tells the user).
    bool InitializeZWindows() override;
    // The editor window: the user interface's, at the default editor size, when it offers one,
    // else the base's editor window.
    ZControl* CreateEditorWindow(ZControl* parent, const ZString& name) override;
    // Calls the editor-contents builder once.
    void CreateEditorContents() override;

    // Morphing
    // The ABCD pad (shellui/morph): a modal window blending every parameter between slots A to D.
    class ABCDEditor;
    // The header's "Morph" command (shellui/morph): the live state into the current slot, the pad,
    // then on OK the blend kept (with slots A to D the question whether to move to slot E), on
    // Cancel the state from before restored and reported to the host. Slot switches wait
    // meanwhile. GUI thread.
    void OnPresetMorph();

    ZUpsamplingControl upsamplingControl{this};
    ZSpecialEventTarget specialEvents;
    int32_t upsamplingUpdates = 0; // applications of the stored setting
    int32_t upsamplingFactor = 1;  // 1..16
    // The editor's value of the factor: 1 to 16, shown "{0}x".
    ZValueNumber<int32_t, int32_t, 1, 0> upsamplingValue;
    ZPresetSlots presetSlots;
    // The style configuration InitializeZWindows read last.
    ZXmlItem styleConfiguration;
    // The editor's Settings window and its channel-mode menu (made by the user interface), each
    // with its ownership flag; the object deletes the ones it owns when it goes.
    ZEventTarget* settingsWindow = nullptr;
    bool ownsSettingsWindow = false;
    ZEventTarget* channelModeMenu = nullptr;
    bool ownsChannelModeMenu = false;

    // Header commands (ZOrvanelHeaderCommands.cpp), GUI thread.
    // The slot selector's change: the slot it selected (presetSlots.selected, limited to the
    // slots offered) is requested and switched to.
    void OnPresetSelectorChange(ZOnNotifyParams* params = nullptr);
    // "A/B": selects the previous slot (slot 1 "B" before any switch) as the selector would and
    // switches to it.
    void OnABButton(ZOnClickParams* params = nullptr);
    // The "random" caption button. Shift: the settings from before the last random change back
    // (once, in the slot of that change). Otherwise the settings are kept for that undo, then: with active
    // presets outside their edit view only the multiparameters move; Ctrl a light change (0.1), Alt a full
    // one, neither a blend of the randomizer presets (a full change when it used none, or by a draw of the
    // shared random state when it did). The modifier keys come from modifierKeys.
    void OnRandomButton(ZOnItemParams<ZCaptionButton*>* params = nullptr);
    // The modifier keys the random button reads, as the window system's mouse-key state (16 Ctrl,
    // 32 Alt, 64 Shift). When set, this gives them (tests set it); unset, they are the window
    // system's state while an editor exists (ZControl::GetMouseKeysState), and none without.
    std::function<uint8_t()> modifierKeys;
    uint8_t ReadModifierKeys() const;
    // The settings from before the last random change, kept for one undo in the slot it was made
    // in (randomBackupSlot); Shift in another slot leaves the settings and the backup.
    ZXmlItem randomBackup;
    // Every host parameter's value beside it: the stored settings leave out the modulators and
    // multiparameters without targets and the controllers that are off, which the undo must
    // bring back as well.
    std::vector<double> randomBackupValues;
    bool hasRandomBackup = false;
    int32_t randomBackupSlot = 0;
    // "copy": the settings of the live slot (without the other slots and the up-sampling
    // settings) as an indented UTF-8 "ZAudioPluginSettings" document on the clipboard, under the
    // format of that name.
    void CopySettingsToClipboard(ZOnClickParams* params = nullptr);
    // "paste": the clipboard's "ZAudioPluginSettings" document loaded into the live slot. Only a
    // whole document within the state reader's limit and with that root is loaded; anything
    // else changes nothing.
    void PasteSettingsFromClipboard(ZOnClickParams* params = nullptr);
    // The editor build's "OnlinePresetExchange" step: the key of "ZPluginConfiguration.xml" written
    // 0 when missing (never over a file that cannot be read); when it is not 0 the preset
    // manager's exchange address is "/zonlinepresetexchange.php" on the configured exchange host,
    // as the Settings window sets it (ZPresetManagerBase::GetConfiguredExchangeAddress), otherwise
    // it is empty.
    void ApplyOnlinePresetExchangeSetting();

    // Main menu
    // The header's settings caption button: builds the main menu ("MixerModeMenu"), replacing
    // the one shown before, and shows it over the editor (shellui/menu).
    void ShowMainMenu(ZOnItemParams<ZCaptionButton*>* params = nullptr);
    // The menu's close handler: performs the chosen command (none when closed without one).
    void OnMainMenuCommand(ZOnNotifyParams* params = nullptr);
    // The note window posted to the maker's form script, and a new mail to the support address;
    // source owns their dialogs.
    void ShowContactForm(ZControl* source);
    void OpenMailClient(ZControl* source);
    // The main menu shown last (a ZMenu), owned; the editor mode the menu switches is the shell's
    // editorMode.
    std::unique_ptr<ZEventTarget> mainMenu;

private:
    void InitializePresetSlots();
    // Loads slot into the settings; false when it is no loadable settings document or its load
    // failed, the live slot then loaded back.
    bool LoadPresetSlot(int32_t slot);
    // "AutomationCompatibilityMode" of the global configuration, decimal, 1 when missing.
    void ReadAutomationCompatibilityMode();
    bool appliedHighQuality_ = true; // the switch the base was last prepared with
};
