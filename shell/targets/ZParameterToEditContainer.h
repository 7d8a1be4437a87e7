#pragma once
// The row container that modulators and multiparameters derive from: the target rows, the three
// edit rows through which the host reaches rows 2 to 4, the row text conversion and the operations
// every source shares.
//
// The container takes its source class's process-wide target lock (given at construction) around
// every pass over the rows; the row text conversion takes no lock.

#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/ZEventTarget.h"
#include "core/ZFormat.h"
#include "core/ZList.h"
#include "core/ZLock.h"
#include "core/ZObject.h"
#include "core/ZString.h"
#include "plugin/ZAudioPlugin.h"
#include "shell/targets/ZParameterLink.h"
#include "shell/targets/ZRowTextBindings.h"
#include "values/ZParameterText.h"
#include "values/ZPluginParameterInfo.h"

class ZMenu;

template <class T>
class ZShellTargetTypes::ZParameterToEditContainer : public ZEventTarget {
public:
    static constexpr int32_t EditRowCount = 3;
    enum EditField : int32_t { EditValue = 0, EditMaxValue = 1, EditRange = 2 };

    explicit ZParameterToEditContainer(ZLock& lock) : targetLock(lock) {
        static const char* const fieldNames[EditRowCount] = {"Value", "MaxValue", "Range"};
        static const double defaults[EditRowCount] = {0.5, 0.5, 1.0};
        for (int32_t r = 0; r < EditRowCount; ++r) {
            const ZString prefix = ZFormat("Parameter {0} ").Arg(int64_t(r + 2)).ToString();
            for (int32_t f = 0; f < EditRowCount; ++f) {
                const ZString name = prefix + ZString(fieldNames[f]);
                editRows[r][f].SetFloat(name, name, ZString(), 0, 1, defaults[f], ZString(),
                                        &ZParameterTextPercent);
                pushedEditValues[r * EditRowCount + f] = defaults[f];
            }
        }
        textBinding = ZRowTextBindings::Add({this, &RowText});
    }
    ZParameterToEditContainer(const ZParameterToEditContainer&) = delete;
    ZParameterToEditContainer& operator=(const ZParameterToEditContainer&) = delete;
    ~ZParameterToEditContainer() override {
        ZRowTextBindings::Remove(textBinding);
        if (attachedObject && attachedOwned) delete attachedObject;
        attachedObject = nullptr;
    }

    // The learn menu of the source and its commands; nothing here.
    virtual void AddMenuItems(ZMenu* menu) {}
    virtual void OnMenuCommand(int32_t command) {}

    // The learn menu's items: "Learn" and "Clear & Learn"; other item values are the source's own
    // menu commands.
    static constexpr int32_t LearnItem = 0;
    static constexpr int32_t ClearAndLearnItem = 1;
    // Starts a learn pass: every parameter the user moves is recorded as a row with the range it
    // was moved through.
    virtual void StartLearn(bool clearFirst) {}
    // The click of the learn menu last opened (the sources' ShowLearnMenu sets the choice): its
    // chosen item value starts learning (0 "Learn", 1 "Clear & Learn") or goes to the source's
    // own menu command.
    void OnLearnMenuClick() {
        const int32_t v = learnMenuChoice;
        if (v == LearnItem || v == ClearAndLearnItem)
            StartLearn(v == ClearAndLearnItem);
        else
            OnMenuCommand(v);
    }

    // Appends the row (the list owns it) with its value and max value on the row text conversion.
    T* Add(T* row) {
        ZSynchronizerGuard guard(targetLock);
        BindRow(*row);
        rows.Add(row);
        return row;
    }

    // Every row's value and max value on the row text conversion (after every load).
    void BindTargetCallbacks() {
        ZSynchronizerGuard guard(targetLock);
        for (T* row : rows)
            BindRow(*row);
    }

    // Copies each edit description that changed since it was last pushed into the same field of
    // its row (list index 1 to 3). For a row that does not exist the change is taken as pushed
    // and nothing is written, so a row added later keeps its own values until the host moves
    // the description again.
    void UpdateTargetValues() {
        ZSynchronizerGuard guard(targetLock);
        for (int32_t r = 0; r < EditRowCount; ++r) {
            T* row = rows.GetCount() > r + 1 ? rows[r + 1] : nullptr;
            for (int32_t f = 0; f < EditRowCount; ++f) {
                const double x = ZParameterLink::Read(editRows[r][f]);
                double& pushed = pushedEditValues[r * EditRowCount + f];
                if (std::fabs(x - pushed) < 1e-50) continue;
                pushed = x;
                if (row) Field(*row, f).v.real.value = x;
            }
        }
    }

    // Every row's value backup becomes its target's current value. The parameters are read and
    // written under the owner's processing lock, which comes before the target lock.
    void BackupTargets() {
        if (!owner) return;
        ZSynchronizerGuard processing(owner->GetProcessingLock());
        ZSynchronizerGuard guard(targetLock);
        for (T* row : rows)
            row->valueBackup = owner->GetParameter(row->parameterIndex);
    }

    // Every enabled row with a value backup writes it back to its target.
    void RestoreTargets() {
        if (!owner) return;
        ZSynchronizerGuard processing(owner->GetProcessingLock());
        ZSynchronizerGuard guard(targetLock);
        for (T* row : rows)
            if (row->parameterEnabled && row->valueBackup >= 0)
                owner->SetParameter(row->parameterIndex, row->valueBackup, false);
    }

    // Restores the targets when the source is enabled, then clears its "Enabled" description and
    // its enable switch (the two belong to the source).
    void DisableAndRestore(ZPluginParameterInfo& enabled, uint8_t& enableSwitch) {
        ZSynchronizerGuard processing(owner ? &owner->GetProcessingLock() : nullptr);
        ZSynchronizerGuard guard(targetLock);
        if (enabled.v.boolean.value) RestoreTargets();
        enableSwitch = 0;
        enabled.v.boolean.value = 0;
    }

    // The source's enable switch applied, under the owner's processing lock and the target lock:
    // switched on, every row's value backup becomes its target's current value and "Enabled"
    // comes on; switched off, "Enabled" goes off and every enabled row's backup (when there is
    // one) is written back to its target. A disabled row never wrote its target (a new source's
    // placeholder row names parameter 0), so it has nothing to give back.
    void ApplyEnableSwitch(bool on, ZPluginParameterInfo& enabled) {
        if (!owner) return;
        ZSynchronizerGuard processing(owner->GetProcessingLock());
        ZSynchronizerGuard guard(targetLock);
        enabled.v.boolean.value = on ? 1 : 0;
        for (T* row : rows) {
            if (on)
                row->valueBackup = owner->GetParameter(row->parameterIndex);
            else if (row->parameterEnabled && row->valueBackup >= 0)
                owner->SetParameter(row->parameterIndex, row->valueBackup, false);
        }
    }

    // The row text conversion on a description: the first row's target parameter's text of the
    // value, or the value of a text. Entered again while it runs (the parameter asks back) it
    // converts percent.
    void ConvertRowText(ZString& result, ZPluginParameterInfo& d, const ZString& text) {
        const bool parsing = !text.IsEmpty();
        int32_t& depth = parsing ? parseDepth : formatDepth;
        if (depth > 0 || !owner || rows.GetCount() == 0) {
            ZParameterTextPercent(result, d, text);
            return;
        }
        const int32_t index = rows[0]->parameterIndex;
        ++depth;
        try {
            if (parsing) {
                d.v.real.value = owner->ParseParameterValueName(index, text);
                result = ZString();
            } else {
                result = owner->GetParameterValueNameFrom01(index, d.v.real.value);
            }
        } catch (...) {
            --depth;
            throw;
        }
        --depth;
    }

    // Sets the attached object; owned objects are deleted with the container.
    void SetAttachedObject(ZObject* object, bool owned) {
        attachedObject = object;
        attachedOwned = owned;
    }
    int32_t GetTextBinding() const { return textBinding; }
    ZLock& GetTargetLock() { return targetLock; }
    // Whether the rows are other objects than shown, in its order (a load or a learn pass made
    // them anew): an editor that lists them keeps the objects it was filled from.
    bool RowsOtherThan(const std::vector<const void*>& shown) const {
        ZSynchronizerGuard guard(targetLock);
        if (size_t(rows.GetCount()) != shown.size()) return true;
        for (int32_t i = 0; i < rows.GetCount(); ++i)
            if (rows[i] != shown[size_t(i)]) return true;
        return false;
    }

    ZList<T> rows;
    // Edit row r (rows[r + 1]): value, max value and range, named "Parameter {r + 2} Value" ...
    ZPluginParameterInfo editRows[EditRowCount][EditRowCount];
    double pushedEditValues[EditRowCount * EditRowCount];
    ZAudioPlugin* owner = nullptr;     // the shell, set after construction
    std::atomic<bool> learning{false}; // read by the audio thread at every block
    bool clearFirst = false;           // the learn mode chosen last: "Clear & Learn"
    int32_t learnMenuChoice = -1;      // the chosen item value of the learn menu last opened
    int32_t formatDepth = 0;
    int32_t parseDepth = 0;
    ZObject* attachedObject = nullptr;
    bool attachedOwned = true;

protected:
    // The learn pass's start on the rows, under the target lock: learning on; with clearFirst the
    // rows cut to the first, which is the one row left to record into (with no row at all,
    // learning starts and nothing is recorded into); every row's recorded range and record
    // mark cleared.
    void StartLearnRows(bool first) {
        ZSynchronizerGuard guard(targetLock);
        learning = true;
        clearFirst = first;
        if (first && rows.GetCount() > 1) rows.Truncate(1);
        for (T* row : rows) {
            row->learnMinimum = -1;
            row->learnMaximum = -1;
            row->learnPlaceholder = false;
        }
        if (first && rows.GetCount() > 0) rows[0]->learnPlaceholder = true;
    }

    // The learn pass's end on the rows, under the target lock: learning off; a row the pass used
    // is enabled, a row it left unused goes, and a row it never touched stays as it was. The
    // placeholder left by "Clear & Learn" counts as used only once it recorded a range. The first
    // row object is never deleted: when it goes unused the second row's settings move into it
    // and it is looked at again; alone it stays, disabled.
    void EndLearnRows() {
        ZSynchronizerGuard guard(targetLock);
        learning = false;
        for (int32_t i = 0; i < rows.GetCount();) {
            T& row = *rows[i];
            const bool widened = row.learnMinimum < row.learnMaximum - 1e-20;
            const bool used = row.learnPlaceholder
                                  ? widened
                                  : row.learnMinimum < -0.5 || widened ||
                                        std::fabs(row.GetValue() - row.GetMaxValue()) >= 1e-50;
            if (used) {
                row.parameterEnabled = true;
                ++i;
            } else if (i > 0) {
                rows.RemoveAt(i);
            } else if (rows.GetCount() == 1) {
                row.parameterEnabled = false;
                ++i;
            } else {
                *rows[0] = *rows[1];
                rows.RemoveAt(1);
            }
        }
        for (T* row : rows)
            BindRow(*row);
    }

private:
    static ZPluginParameterInfo& Field(T& row, int32_t f) {
        return f == EditValue ? row.value : f == EditMaxValue ? row.maxValue : row.range;
    }
    void BindRow(T& row) {
        ZRowTextBindings::Bind(row.value, textBinding);
        ZRowTextBindings::Bind(row.maxValue, textBinding);
    }
    static void RowText(ZString& result, void* self, ZPluginParameterInfo& d, const ZString& text) {
        static_cast<ZParameterToEditContainer*>(self)->ConvertRowText(result, d, text);
    }

    ZLock& targetLock;
    int32_t textBinding = 0;
};
