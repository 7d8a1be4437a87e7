#pragma once
// A multiparameter: one value (0..1, automatable by the host) that drives a list of target rows.
//
// Four modes: "Normal" sweeps every row through its range by the value; "Switch" treats the value
// as an on/off switch and glides the rows between their two ends over the switch time; "Trigger"
// starts a glide up and back down whenever the value rises to 0.5 or more (the value then falls
// back to 0); "Banks" keeps one parameter value per bank in every row and picks or blends banks by
// the value.
//
// Every pass over the rows takes the process-wide multiparameter lock (TargetLock), which comes
// after the plug-in's processing lock. The first row object lives as long as the multiparameter:
// its descriptions carry host parameters, so loads and clean-ups copy into it instead of
// replacing it.

#include <cstdint>

#include "core/ZList.h"
#include "core/ZLock.h"
#include "core/ZString.h"
#include "io/ZStoreArchive.h"
#include "shell/effect/ZLearnMenu.h"
#include "shell/targets/ZShellTargetTypes.h"
#include "values/ZEnumNames.h"
#include "values/ZPluginParameterInfo.h"

class ParameterBaseCustom;
class ZControl;
class ZAudioEffectPluginToAudioPluginAdapter;

class ZMultiParameter
    : public ZShellTargetTypes::ZParameterToEditContainer<ZShellTargetTypes::ZMultiParameterParameter> {
public:
    using Row = ZShellTargetTypes::ZMultiParameterParameter;
    using Container = ZShellTargetTypes::ZParameterToEditContainer<Row>;
    using Mode = ZMultiParameterMode;
    using ValueMode = ZMultiParameterValueMode;

    static constexpr int32_t MaxBankCount = Row::MaxBankCount;
    // The menu commands of the multiparameter's button menu.
    static constexpr int32_t CommandAssignController = 10;
    static constexpr int32_t CommandMoveToPosition = 20; // + the new position 0..3

    // Reset, then one first row with its parameter disabled.
    ZMultiParameter();
    ~ZMultiParameter() override;
    ZMultiParameter(const ZMultiParameter&) = delete;
    // Takes every setting and a copy of every row of the other multiparameter (the host
    // parameter bindings of this one stay).
    ZMultiParameter& operator=(const ZMultiParameter& other);

    // The process-wide lock of every multiparameter's rows.
    static ZLock& TargetLock();

    // The defaults: one row (the first, its parameter disabled), value 0.5, switch time 1 s,
    // "Normal", "Percents", 4 banks, the default name, empty group and information, not
    // learning, not switching.
    void Reset();
    // "MultiParameter " and the number 1..4: the name of a new or reset multiparameter. A stored
    // multiparameter keeps the name it stores; one stored without a name (an empty one) loads
    // empty.
    ZString DefaultName() const;

    // Saves or loads the multiparameter on the archive's item, its rows as "Parameter" sub-items.
    // Loading keeps the first row object, limits "Value" to 0..1 and "BankCount" to 1..20, and
    // leaves the glide idle at the end that matches the value.
    void Store(const ZStoreArchive& archive);

    // Writes every enabled row from the value (Normal, Banks) or the glide position (Switch,
    // Trigger); then, when asked, sends the value to the host. Nothing while learning or while
    // the rows are being written already.
    void Apply(bool sendToHost);
    // Starts, reverses or restarts a glide.
    void Toggle();
    // Switch and Trigger: toggles when the value and the switch disagree; whether a glide runs.
    bool SyncSwitch();
    // Moves the glide by count samples and applies (only while switching).
    void Process(int32_t count);
    // The per-block step of the processing road: SyncSwitch, then Process unless learning.
    void AdvanceTransition(int32_t count);

    // The value text of x, the text of the current value, and a typed text (clamped, applied and
    // sent to the host).
    ZString GetValueText(double x);
    ZString GetCurrentValueText();
    void SetValueFromText(const ZString& text);
    // The value a text stands for; current when the text gives none.
    double ValueFromText(const ZString& text, double current);
    // The first row's target value at position x (x itself in Banks mode).
    double GetFirstRowValue(double x);
    // The value of a row at x in Banks mode: its bank by the nearest rule, or the blend of the
    // two banks around x with the row's interpolation.
    double GetBankValue(const Row& row, double x) const;

    // Bank k of every row := the row target's current value.
    void StoreBankColumn(int32_t bank);
    // The value that selects bank k: k / (bank count - 1), 0 with one bank.
    double BankPosition(int32_t bank) const;

    // The editor's commands (ZMultiParameterCommands.cpp). Rows change with "Enabled" off.
    // A row for a parameter chosen in the selector, after row selected; its index, -1 when the
    // selector was cancelled.
    int32_t AddParameterAfter(int32_t selected);
    // Row row re-bound to a parameter chosen in the selector (starting at its own); false when
    // cancelled.
    bool SelectRowParameter(int32_t row);
    // Row row removed under both locks with "Enabled" off; the first row object stays and takes
    // the second's settings when the first is removed. False (nothing changed) for the only row.
    bool RemoveRow(int32_t row);
    // The value moved to bank k, applied and sent.
    void SelectBank(int32_t bank);
    // Bank k from random settings of the plug-in; everything else keeps its state. Then bank k
    // is selected.
    void RandomizeBank(int32_t bank);
    // The bank columns ordered by row row's bank values; applied.
    void SortBanks(int32_t row, bool ascending);
    // The bank columns in reverse order; applied.
    void ReverseBanks();
    // Bank from moves to position to in every row, the banks between shifting; bank to selected.
    void MoveBank(int32_t from, int32_t to);

    // Looks every row's target up again by identifier and drops the rows whose target is gone.
    void ResolveTargets();
    // Rows whose target cannot be found go; the first row object stays (disabled when alone).
    void RemoveInvalidParameters();
    // Starts a learn pass (with clearFirst, cut to one placeholder row first); ends it, keeping
    // the rows the pass used.
    // Starting refreshes the shell's multiparameter and modulator buttons ("REC" while learning).
    void StartLearn(bool clearFirst) override;
    // Opens the learn menu over the control (ZLearnMenu.cpp), which starts a pass when it closes
    // with a choice; while a pass runs, ends it instead and opens nothing.
    void ShowLearnMenu(ZControl* owner);
    void EndLearn();
    // The learn menu opened last, held until the next opening or the multiparameter's end.
    ZLearnMenu learnMenu;
    // This multiparameter's rows become copies of the other's (the row objects here are kept and
    // filled, missing ones made, extra ones dropped) with their text conversions on this one; the
    // shell and the learn state come along.
    void AssignTargets(const ZMultiParameter& other);
    // Whether the multiparameter drives anything: two rows or more, or one bound to a parameter.
    bool HasTargets() const;

    // The button: "REC" while learning, else the name or "Multiparameter " and the number.
    ZString GetButtonCaption() const;
    // The value knob in Normal and Banks, the switch button in Switch and Trigger.
    bool ShowsKnob() const { return mode == ZMultiParameterModeNormal || mode == ZMultiParameterModeBanks; }
    // Whether the switch button shows on.
    bool IsSwitchOn() const;

    // The items the multiparameter adds to its learn menu: "Attach MIDI controller" and
    // "Reorder -> Multiparameter " 1 to 4 (its own position disabled).
    void AddMenuItems(ZMenu* menu) override;
    // The button menu: CommandAssignController and CommandMoveToPosition + k.
    void OnMenuCommand(int32_t command) override;

    // Clipboard format "OrvanelMultiParameter", document root "MultiParameter". The document is
    // made or read under the locks, the clipboard touched outside them. The clipboard is outside
    // input: at most MaxClipboardBytes are read, and a paste whose document cannot be read
    // changes nothing (false).
    static constexpr int64_t MaxClipboardBytes = 1 << 20;
    void CopyToClipboard();
    bool PasteFromClipboard();

    // The value mode, mode and bank count limited to what the computations index.
    int32_t GetBankCount() const;

    ZString name;
    ZString group;
    ZString info;
    ZPluginParameterInfo enabled;                  // "Enabled": shown and stored only
    ZPluginParameterInfo value;                    // "Value" 0..1, default 0.5
    ParameterBaseCustom* valueParameter = nullptr; // the host parameter of the value
    int32_t valueMode = ZMultiParameterValuePercents;
    bool inTransition = false;       // a glide is in progress
    double position = 0;             // glide position 0..1
    double direction = 1;            // +1 or -1 while gliding
    double sampleRate = 0;           // the plug-in's, set when processing is prepared
    ZPluginParameterInfo switchTime; // "Switch time" 0..60 s, square scale
    int32_t index = 0;               // 0..3
    bool textGuard = false;
    bool applyGuard = false;
    int32_t mode = ZMultiParameterModeNormal;
    int32_t bankCount = 4;

    ZAudioEffectPluginToAudioPluginAdapter* shell = nullptr; // the owner as the shell
    int32_t resolveCalls = 0;                                // how often the targets were resolved again
    int64_t transitionSamples = 0; // samples processed while a transition was running

private:
    bool ResolveRow(Row& row);
    // Removes row i as the clean-ups do; false when it is the only row (then kept).
    bool RemoveRowKeepingFirst(int32_t i);
    double ReadValue() const;
    static void ValueText(ZString& result, void* self, ZPluginParameterInfo& d, const ZString& text);

    int32_t valueTextBinding_ = 0;
};

// The stored target list of a multiparameter: saving appends one item of that name per row (the
// rows as the multiparameter's mode and bank count store them); loading (after emptying the list
// when asked) appends one new row per item, in document order.
void ZStoreMultiParameterParameters(const ZStoreArchive& archive, ZList<ZMultiParameter::Row>& rows,
                                    const ZString& name, bool clearFirst, ZMultiParameter& multiParameter);
