// The model side of the multiparameter editor's commands: adding and re-binding target rows,
// selecting, storing, randomising, sorting, reversing and moving banks.

#include <algorithm>
#include <numeric>
#include <vector>

#include "core/ZRandomState.h"
#include "io/ZXmlItem.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "shell/effect/ZMultiParameterUIHooks.h"

namespace {

// While the rows change, "Enabled" is off; it comes back afterwards.
class EnabledOff {
public:
    explicit EnabledOff(ZPluginParameterInfo& enabled) : enabled_(enabled), was_(enabled.v.boolean.value) {
        enabled_.v.boolean.value = 0;
    }
    ~EnabledOff() { enabled_.v.boolean.value = was_; }

private:
    ZPluginParameterInfo& enabled_;
    uint8_t was_;
};

int32_t Select(ZMultiParameter& mp, int32_t start) {
    auto select = ZGetMultiParameterUIHooks().selectParameter;
    return select && mp.shell ? select(*mp.shell, start) : -1;
}

} // namespace

double ZMultiParameter::BankPosition(int32_t bank) const {
    const int32_t n = GetBankCount();
    // With one bank there is only the position 0.
    return n > 1 ? std::clamp(double(bank) / (n - 1), 0.0, 1.0) : 0.0;
}

int32_t ZMultiParameter::AddParameterAfter(int32_t selected) {
    const int32_t chosen = Select(*this, 0);
    if (chosen < 0 || !owner) return -1;
    // Binding reads the parameter under the processing lock, which comes before the target lock.
    ZSynchronizerGuard processing(owner->GetProcessingLock());
    ZSynchronizerGuard guard(TargetLock());
    EnabledOff off(enabled);
    auto* row = new Row();
    row->Bind(chosen, *owner);
    const int32_t at = std::clamp(selected + 1, 1, rows.GetCount());
    rows.Insert(at, row);
    BindTargetCallbacks();
    return at;
}

bool ZMultiParameter::SelectRowParameter(int32_t row) {
    if (row < 0 || row >= rows.GetCount() || !owner) return false;
    const int32_t chosen = Select(*this, rows[row]->parameterIndex);
    if (chosen < 0) return false;
    ZSynchronizerGuard processing(owner->GetProcessingLock());
    ZSynchronizerGuard guard(TargetLock());
    // The selector runs a loop of its own, in which a load may leave fewer rows.
    if (row >= rows.GetCount()) return false;
    EnabledOff off(enabled);
    rows[row]->Bind(chosen, *owner);
    return true;
}

bool ZMultiParameter::RemoveRow(int32_t row) {
    ZSynchronizerGuard processing(owner ? &owner->GetProcessingLock() : nullptr, -1);
    ZSynchronizerGuard guard(TargetLock());
    if (rows.GetCount() <= 1 || row < 0 || row >= rows.GetCount()) return false;
    EnabledOff off(enabled);
    RemoveRowKeepingFirst(row);
    BindTargetCallbacks();
    return true;
}

void ZMultiParameter::SelectBank(int32_t bank) {
    {
        // The audio thread reads the value under both locks, the processing lock first.
        ZSynchronizerGuard processing(owner ? &owner->GetProcessingLock() : nullptr, -1);
        ZSynchronizerGuard guard(TargetLock());
        ZShellTargetTypes::ZParameterLink::Write(value, BankPosition(bank));
    }
    Apply(true);
}

void ZMultiParameter::RandomizeBank(int32_t bank) {
    if (!shell || bank < 0 || bank >= Row::BankValueCount) return;
    ZXmlItem state;
    ZXmlItem before;
    // The stored form holds only the banks up to the count: the others are kept aside, so that
    // a lowered count still finds them when it is raised again.
    std::vector<std::vector<float>> hidden;
    for (const Row* r : rows)
        hidden.emplace_back(r->bankValues, r->bankValues + Row::BankValueCount);
    // The multiparameter's own settings are read and written under both locks: the audio thread
    // reads its mode and value in every block.
    auto store = [this](uint8_t direction, ZXmlItem& item) {
        ZSynchronizerGuard processing(owner ? &owner->GetProcessingLock() : nullptr, -1);
        ZSynchronizerGuard guard(TargetLock());
        Store(ZStoreArchive(direction, &item));
    };
    shell->StoreSettings(state, true);
    store(ZStoreArchive::Save, before);
    // The blended settings, and with a chance of 1 in their count (always without any) the full
    // random settings on top.
    const int32_t n = shell->GenerateRandomSettingsSmart();
    if (n <= 0 || (ZRandomState::Step() >> 16) % uint32_t(n) == 0) shell->GenerateRandomSettings(1.0);
    // The randomised parameters become the bank of the multiparameter as it was.
    store(ZStoreArchive::Load, before);
    StoreBankColumn(bank);
    ZXmlItem withBank;
    store(ZStoreArchive::Save, withBank);
    shell->StoreSettings(state, false);
    store(ZStoreArchive::Load, withBank);
    {
        ZSynchronizerGuard processing(owner ? &owner->GetProcessingLock() : nullptr, -1);
        ZSynchronizerGuard guard(TargetLock());
        const int32_t n = GetBankCount();
        for (int32_t i = 0; i < rows.GetCount() && i < int32_t(hidden.size()); ++i)
            for (int32_t k = n; k < Row::BankValueCount; ++k)
                if (k != bank) rows[i]->bankValues[k] = hidden[size_t(i)][size_t(k)];
    }
    SelectBank(bank);
}

void ZMultiParameter::SortBanks(int32_t row, bool ascending) {
    {
        // The audio thread reads the banks under both locks, the processing lock first.
        ZSynchronizerGuard processing(owner ? &owner->GetProcessingLock() : nullptr, -1);
        ZSynchronizerGuard guard(TargetLock());
        if (row < 0 || row >= rows.GetCount()) return;
        const int32_t n = GetBankCount();
        int32_t order[Row::BankValueCount];
        std::iota(order, order + n, 0);
        const float* key = rows[row]->bankValues;
        // Keys closer than 1e-20 count as equal and keep their order.
        std::stable_sort(order, order + n, [&](int32_t a, int32_t b) {
            const double ka = ascending ? key[a] : -double(key[a]);
            const double kb = ascending ? key[b] : -double(key[b]);
            return ka < kb - 1e-20;
        });
        for (Row* r : rows) {
            float sorted[Row::BankValueCount];
            for (int32_t k = 0; k < n; ++k)
                sorted[k] = r->bankValues[order[k]];
            std::copy(sorted, sorted + n, r->bankValues);
        }
    }
    Apply(true);
}

void ZMultiParameter::ReverseBanks() {
    {
        ZSynchronizerGuard processing(owner ? &owner->GetProcessingLock() : nullptr, -1);
        ZSynchronizerGuard guard(TargetLock());
        const int32_t n = GetBankCount();
        for (Row* r : rows)
            std::reverse(r->bankValues, r->bankValues + n);
    }
    Apply(true);
}

void ZMultiParameter::MoveBank(int32_t from, int32_t to) {
    from = std::clamp(from, 0, Row::BankValueCount - 1);
    to = std::clamp(to, 0, Row::BankValueCount - 1);
    {
        ZSynchronizerGuard processing(owner ? &owner->GetProcessingLock() : nullptr, -1);
        ZSynchronizerGuard guard(TargetLock());
        for (Row* r : rows) {
            float* b = r->bankValues;
            if (to < from)
                std::rotate(b + to, b + from, b + from + 1);
            else if (to > from)
                std::rotate(b + from, b + from + 1, b + to + 1);
        }
    }
    SelectBank(to);
}
