#pragma once
// The product's plug-in object: the effect shell plus the maker's features: the up-sampling and
// automatic gain correction settings in the state, the eight preset slots that program changes
// switch, the editor's style from "Style.cfg", and the editor window and contents. The
// window-bound pieces go through the user interface's hooks (ZMakerUIHooks.h).

#include <cstdint>
#include <memory>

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
    // into the current slot, the requested slot loaded, every parameter reported to the host, the
    // editor's selector told. Takes the state and the editor lock; never inside a block.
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
    // "AutomationCompatibilityMode" of the global configuration, decimal, 1 when missing.
    void ReadAutomationCompatibilityMode();
    bool appliedHighQuality_ = true; // the switch the base was last prepared with
};
