#pragma once
// The window that edits one multiparameter of the effect shell: its name, group, information,
// mode, value mode, switch time and default in the top panel; its target list and the selected
// target's range settings and shape below; in the mode "Banks" the bank control instead of the
// range settings. Every edit acts on the live multiparameter as soon as it is handled.
//
// Lock order everywhere: the processing lock, then the multiparameter lock. The clipboard is
// touched only outside both. The value controls edit window-owned copies of what the audio thread
// reads (the mode, the switch time, the selected target's range); their change handlers write
// them into the multiparameter under both locks.

#include <cstdint>
#include <vector>

#include "controls/list/ZListBoxItem.h"
#include "core/ZList.h"
#include "gui/ZWindow.h"
#include "values/ZValueNumber.h"

class ZAudioEffectPluginToAudioPluginAdapter;
class ZMultiParameter;
class ZButton;
class ZCaptionButton;
class ZCheckBox;
class ZColorBox;
class ZEdit;
class ZEditTextDialog;
class ZEnvelopeEditorControl;
class ZLayoutSwitch;
class ZMenu;
class ZSwitcher;
class ZTracker;
class ZValue;
struct ZOnMenuParams;
struct ZOnStringParams;
template <class L>
class ZListBoxT;
template <class T>
struct ZOnItemParams;

class ZMultiParameterEditor : public ZWindow {
public:
    static constexpr int32_t BankColumns = 20;
    using TargetList = ZListBoxT<ZList<ZStringListBoxItem, 2>>;

    // The window of multiparameter number (0-based) of the shell.
    ZMultiParameterEditor(int32_t number, ZMultiParameter* multiParameter,
                          ZAudioEffectPluginToAudioPluginAdapter* shell);
    ~ZMultiParameterEditor() override;

    void Actualise() override;

    // The bank count the window works with: the stored one within 2..20.
    int32_t GetBankCount() const;
    // The opacity of the bank number boxes from the current value (Banks mode only).
    void UpdateBankIndicators();
    // The switch time's enabling, the Normal or Bank panel and the visible bank columns.
    void UpdateMode();
    // The list rebuilt from the targets, the bindings pointed at the selected one, enabling.
    void RefreshTargets();
    // Whether the multiparameter's target records are others than the list was built from (a
    // load of the settings or a learn pass made them anew).
    bool TargetsReplaced() const;
    // Everything shown again from the multiparameter: the targets, the name and group, the mode.
    void ShowAgain();
    // The value goes to bank b and is applied; the buttons follow.
    void GoToBank(int32_t bank);

    // The handlers (public so that the shell's side and the tests reach them as a click would).
    void OnNameOrGroupChanged(ZOnNotifyParams* params = nullptr);
    void OnModeChanged(ZOnNotifyParams* params = nullptr);
    void OnValueModeChanged(ZOnNotifyParams* params = nullptr);
    void OnSwitchTimeChanged(ZOnNotifyParams* params = nullptr);
    // The Value, Maximal value or Depth tracker (the sender) changed.
    void OnTargetValueChanged(ZOnNotifyParams* params);
    void OnBankCountChanged(ZOnNotifyParams* params = nullptr);
    void OnSetDefault(ZOnClickParams* params = nullptr);
    void OnEditInfo(ZOnClickParams* params = nullptr);
    void OnSelectTarget(ZOnNotifyParams* params = nullptr);
    void OnTargetCheck(ZOnItemParams<ZStringListBoxItem*>* params);
    void OnChooseParameter(ZOnClickParams* params = nullptr);
    void OnAddTarget(ZOnClickParams* params = nullptr);
    void OnDeleteTarget(ZOnClickParams* params = nullptr);
    void OnRangeChanged(ZOnNotifyParams* params = nullptr);
    void OnShapeChanged(ZOnNotifyParams* params = nullptr);
    void OnCopy(ZOnItemParams<ZCaptionButton*>* params = nullptr);
    void OnPaste(ZOnItemParams<ZCaptionButton*>* params = nullptr);
    void OnLoadBank(ZOnClickParams* params);
    void OnSaveBank(ZOnClickParams* params);
    void OnRandomBank(ZOnClickParams* params);
    void OnBankProcess(ZOnClickParams* params);
    void OnMoveToBank(ZOnMenuParams* params);
    void OnSortBanks(ZOnClickParams* params);
    void OnReverseBanks(ZOnClickParams* params = nullptr);
    void OnAutoGain(ZOnClickParams* params = nullptr);

    // The same by bank number, as the bank buttons call them.
    void LoadBank(int32_t bank);
    void SaveBank(int32_t bank);
    void RandomBank(int32_t bank);
    void OpenBankProcess(int32_t bank);
    void MoveToBank(int32_t to);
    void SortBanks(bool descending);
    // The auto-gain run; a cancel stops it at the next wait, finished banks keep their values.
    void RunAutoGain();

    int32_t number = 0;
    ZMultiParameter* multiParameter = nullptr;
    ZAudioEffectPluginToAudioPluginAdapter* shell = nullptr;

    ZEdit* nameEdit = nullptr;
    ZEdit* groupEdit = nullptr;
    ZSwitcher* modeSwitcher = nullptr;
    ZSwitcher* valueModeSwitcher = nullptr;
    ZSwitcher* rangeModeSwitcher = nullptr;
    ZTracker* switchTimeTracker = nullptr;
    TargetList* targetList = nullptr;
    ZButton* parameterButton = nullptr;
    ZControl* parametersPanel = nullptr;
    int32_t selectedTarget = 0;
    ZControl* normalPanel = nullptr;
    ZControl* bankPanel = nullptr;
    ZLayoutSwitch* layoutSwitch = nullptr;
    ZTracker* valueTracker = nullptr;
    ZTracker* maxValueTracker = nullptr;
    ZTracker* depthTracker = nullptr;
    ZCheckBox* invertBox = nullptr;
    ZCheckBox* useFirstRangeBox = nullptr;
    ZEnvelopeEditorControl* shapeControl = nullptr;
    ZCaptionButton* shapeEnabledButton = nullptr;
    ZCheckBox* interpolateBox = nullptr;
    ZControl* bankColumns[BankColumns] = {};
    ZColorBox* bankBoxes[BankColumns] = {};
    ZTracker* bankCountTracker = nullptr;
    ZButton* autoGainButton = nullptr; // only with a main gain parameter
    ZCaptionButton* copyButton = nullptr;
    ZCaptionButton* pasteButton = nullptr;

    ZMenu* processMenu = nullptr;
    bool processMenuOwned = false;
    int32_t processBank = 0;
    ZEditTextDialog* infoDialog = nullptr;
    bool infoDialogOwned = false;

    // The waits of the auto-gain run (null: the shell's gain-correction sleep, else the
    // system's), 40 per bank.
    void (*autoGainSleep)(int32_t milliseconds) = nullptr;
    int32_t autoGainSteps = 0; // waits done in the last run
    int32_t autoGainBanks = 0; // banks finished in the last run
    bool autoGainRunning = false;

    // A handler that runs a loop of its own (the parameter selector, a message box, the auto-gain
    // run) lets messages through, and a close or a second opening of the window may come with
    // them: whoever deletes the window asks IsBusy first and, while it is, leaves the deletion to
    // whenIdle, which runs once the outermost such handler has returned.
    bool IsBusy() const { return busy_ > 0; }
    void (*whenIdle)(ZMultiParameterEditor& window) = nullptr;

private:
    class BusyScope;
    class TargetValue;
    class TargetPercents;

    void BindSelected();
    // The copies the value controls edit, taken from the multiparameter.
    void LoadShadows();
    void OnInfoConfirmed(ZOnStringParams* params);
    void OnInvertChanged(ZOnNotifyParams* params);
    void OnInterpolateChanged(ZOnNotifyParams* params);
    void OnShapeEnabledClick(ZOnItemParams<ZCaptionButton*>* params);
    int32_t BankOf(ZObject* sender) const;
    void BuildBankControl(ZControl* bank);

    ZValue* switchTimeValue_ = nullptr;
    TargetValue* value_ = nullptr;
    TargetValue* maxValue_ = nullptr;
    TargetPercents* depth_ = nullptr;
    ZValue* rangeMode_ = nullptr;
    int32_t rangeModeShadow_ = 0;
    int32_t bankCountShadow_ = 4;
    bool shapeEnabledShadow_ = false;
    int32_t modeShadow_ = 0;
    int32_t valueModeShadow_ = 0;
    double switchTimeShadow_ = 1;
    // The selected target's value, maximal value and depth.
    double unbound_[3] = {0.5, 0.5, 1};
    int32_t busy_ = 0;
    // The target records the list and the bindings were built from.
    std::vector<const void*> shownRows_;
};
