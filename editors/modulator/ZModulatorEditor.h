#pragma once
// The window that edits one of the effect shell's four modulators: the mode part (a tab per mode
// with the mode's settings) beside the parameters part (the target list and the settings of the
// selected target). Every edit goes straight into the modulator; the window keeps only the
// randomization backup and the proxies of the selected target.
//
// Lock order everywhere: the processing lock, then the modulator lock. The clipboard and the
// list box are touched only outside both.

#include <atomic>
#include <cstdint>
#include <vector>

#include "controls/list/ZListBoxItem.h"
#include "core/ZEvent.h"
#include "core/ZList.h"
#include "gui/ZWindow.h"
#include "io/ZXmlItem.h"

class ZADSREditor;
class ZAudioEffectPluginToAudioPluginAdapter;
class ZButton;
class ZCaptionButton;
class ZDynamicsProcessorAdvancedSettings;
class ZEnvelopeEditorControl;
class ZLFO;
class ZMIDIResetProcessorEditor;
class ZSignalGeneratorEditor;
class ZTabSet;
class ZValue;
class ZPluginParameterInfo;
template <class L>
class ZListBoxT;
template <class T>
class ZFlagCheckBoxT;

class ZModulatorEditor : public ZWindow {
public:
    using TargetList = ZListBoxT<ZList<ZStringListBoxItem, 2>>;

    // The window of modulator index (0-based) of the shell.
    ZModulatorEditor(int32_t index, ZLFO* modulator, ZAudioEffectPluginToAudioPluginAdapter* shell);
    ~ZModulatorEditor() override;

    // Every value control shows its setting again, then the mode pages' enabling rules.
    void Actualise() override;
    // The target list (rebuilt from the targets with rebuild), the selection and the selected
    // target's controls; what the list shows is copied under the modulator lock and the controls
    // are filled after it.
    void RefreshParameterList(bool rebuild);

    // The commands (public so that the shell's side and the tests reach them as a click would).
    void OnParameterSelected(ZOnNotifyParams* params = nullptr);
    void OnParameterChecked(ZOnItemParams<ZStringListBoxItem*>* params);
    void OnChooseParameter(ZOnClickParams* params = nullptr);
    void OnAddParameter(ZOnClickParams* params = nullptr);
    void OnDeleteParameter(ZOnClickParams* params = nullptr);
    void OnRangeChanged(ZOnNotifyParams* params = nullptr);
    void OnShapeChanged(ZOnNotifyParams* params = nullptr);
    void OnShapeEnabled(ZOnItemParams<ZCaptionButton*>* params = nullptr);
    void OnCopy(ZOnItemParams<ZCaptionButton*>* params = nullptr);
    void OnPaste(ZOnItemParams<ZCaptionButton*>* params = nullptr);
    void OnRandom(ZOnItemParams<ZCaptionButton*>* params = nullptr);
    // The refresh after a load (paste, undo of a randomization, a preset).
    void OnModulatorChanged(ZOnNotifyParams* params = nullptr);
    // The same asked for from any thread (the host's automation of the modulator's settings): one
    // refresh is posted to the GUI thread until it has run; a window deleted meanwhile takes its
    // posted refresh with it.
    void RequestRefresh();
    // Whether the modulator's target rows are other objects than the list shows (a load made
    // them anew): the window must then be shown again before it edits a row.
    bool TargetsReplaced() const;
    void OnModeChanged(ZOnNotifyParams* params = nullptr);
    // The follower's times copied into its detector, under the editor lock and then the
    // processing lock.
    void OnFollowerTimeChanged(ZOnNotifyParams* params = nullptr);
    void OnProjectionToggled(ZOnItemParams<ZCaptionButton*>* params = nullptr);
    void OnAdvancedDetectorSettings(ZOnClickParams* params = nullptr);

    int32_t index = 0;
    ZLFO* modulator = nullptr;
    ZAudioEffectPluginToAudioPluginAdapter* shell = nullptr;
    int32_t editorMode = 0;

    ZControl* syncPanel = nullptr;
    ZMIDIResetProcessorEditor* midiResetEditor = nullptr;
    ZSignalGeneratorEditor* generatorEditor = nullptr;
    ZADSREditor* adsrEditor = nullptr;
    ZControl* followerProjection = nullptr;
    ZControl* envelopeProjection = nullptr;
    ZControl* randomProjection = nullptr;
    ZControl* autoTunePanel = nullptr;
    ZTabSet* modeTabs = nullptr;
    ZControl* rangeModeSwitcher = nullptr;
    ZControl* valueControl = nullptr;
    ZControl* maxValueControl = nullptr;
    ZControl* depthControl = nullptr;
    ZControl* frequencyControl = nullptr;
    ZControl* syncGroupSelector = nullptr;
    TargetList* list = nullptr;
    ZFlagCheckBoxT<bool>* invertBox = nullptr;
    ZControl* highSpeedBox = nullptr;
    ZFlagCheckBoxT<bool>* useFirstRangeBox = nullptr;
    ZEnvelopeEditorControl* shapeEditor = nullptr;
    ZCaptionButton* shapeEnabledButton = nullptr;
    ZControl* parametersPanel = nullptr;
    ZButton* parameterButton = nullptr;
    ZControl* thresholdOn = nullptr;
    ZControl* thresholdOff = nullptr;
    ZControl* envelopeRMSLength = nullptr;
    ZCaptionButton* automationRead = nullptr;
    ZCaptionButton* automationWrite = nullptr;
    int32_t selectedTarget = 0;
    std::vector<ZControl*> valueControls;

    ZDynamicsProcessorAdvancedSettings* detectorWindow = nullptr;
    bool detectorWindowOwned = true;
    ZXmlItem randomBackup;
    bool undoAvailable = false;
    std::atomic<bool> refreshPending{false};
    ZEvent<ZOnNotifyParams> refreshRequest;

private:
    class TargetValue;
    class TargetDepth;

    void BuildParametersPart();
    void BuildModePart(ZControl* right);
    void BuildNormalPage(ZControl* page);
    void BuildFollowerPage(ZControl* page);
    void BuildEnvelopePage(ZControl* page);
    void BuildRandomPage(ZControl* page);
    void BuildPitchPage(ZControl* page);
    // A value control made by the editor mode in the panel's last grid, kept for Actualise and,
    // for a host parameter, linked to its automation.
    ZControl* AddValue(ZControl* panel, const char* name, const char* caption, ZValue* value,
                       const char* help, ZPluginParameterInfo* linked);
    // A framed panel stacked on the page after a 12-pixel gap.
    ZControl* StackPanel(ZControl* page, const char* name, const ZString& caption, int32_t captionType,
                         const char* help);
    // The projection panel of a page over its flag and its phase and interval settings.
    ZControl* ProjectionPanel(ZControl* page, uint8_t* flag, ZPluginParameterInfo& phase,
                              ZPluginParameterInfo& interval, const char* help);
    void AddSideChainCheckBox(ZControl* page);
    void SelectModeTab();
    void OnSyncChanged(ZOnNotifyParams* params);
    void OnPresetLoaded(ZOnNotifyParams* params);
    void OnRangeModeChanged(ZOnNotifyParams* params);
    void OnRefreshRequest(ZOnNotifyParams* params);

    TargetValue* value_ = nullptr;
    TargetValue* maxValue_ = nullptr;
    TargetDepth* depth_ = nullptr;
    ZValue* rangeMode_ = nullptr;
    int32_t rangeModeShadow_ = 0;
    bool shapeEnabledShadow_ = false;
    double unbound_[3] = {0.5, 0.5, 1};
    bool unboundFlags_[2] = {false, false};
    std::vector<ZControl*> flagControls_;
    std::vector<ZCaptionButton*> toggles_;
    std::vector<const void*> shownRows_; // the row objects the list was filled from
};
