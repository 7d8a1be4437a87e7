#include "values/names/ZEnumNameTable.h"

#include <cstring>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "core/ZMemory.h"

namespace {

// Guards every table's build. Built on first use, so a lookup from a static initialiser works.
ZLock& ZEnumNameTableLock() {
    static ZLock lock;
    return lock;
}

// Slot storage comes from the process's memory functions and is kept until the program ends.
int32_t* ZEnumNameTableAlloc(int32_t count) {
    void* block = ZMemoryFunctions.Alloc(static_cast<uint32_t>(count) * sizeof(int32_t));
    if (!block) ZThrow("Out of memory.");
    return static_cast<int32_t*>(block);
}

} // namespace

int32_t ZEnumNameTableBase::HashWithLength(const ZString& text, int32_t length) {
    int32_t n = text.GetLength() < length ? text.GetLength() : length;
    if (n <= 0) return 1;
    uint32_t h = 1;
    for (int32_t i = 0; i < n; ++i) {
        // Folding first keeps the promise that names differing only in accents are equal: an
        // accented letter among the hashed characters must land in its base letter's chain. The
        // names themselves are plain ASCII, which the fold leaves alone.
        char16_t c = ZString::FoldChar(text.GetChar(i));
        if (c >= 'A' && c <= 'Z') c = char16_t(c + 32);
        const int32_t b = static_cast<int8_t>(static_cast<uint8_t>(c & 0xFF));
        h ^= static_cast<uint32_t>(b * (i + 5));
    }
    return static_cast<int32_t>(h);
}

ZString ZEnumNameTableBase::GetName(int32_t value) const {
    if (value < 0 || value >= count_) return ZString();
    return ZString(names_[value]);
}

int32_t ZEnumNameTableBase::Find(const ZString& text) {
    if (text.IsEmpty() || count_ <= 0) return fallback_;
    if (!IsBuilt()) Build();
    const uint32_t n = static_cast<uint32_t>(count_);
    int32_t s = static_cast<int32_t>(static_cast<uint32_t>(Hash(text)) % n);
    while (s != count_) {
        const int32_t value = slots_[s];
        if (ZString::CompareNoCase(text, ZString(names_[value])) == 0) return value;
        s = next_[s];
    }
    return fallback_;
}

void ZEnumNameTableBase::Build() {
    if (IsBuilt() || count_ <= 0) return;
    ZSynchronizerGuard guard(ZEnumNameTableLock());
    if (!IsBuilt()) BuildLocked();
}

void ZEnumNameTableBase::BuildLocked() {
    const int32_t n = count_;
    const uint32_t un = static_cast<uint32_t>(n);
    // Storage survives a failed build and is reused by the retry.
    if (!slots_) slots_ = ZEnumNameTableAlloc(n);
    if (!next_) next_ = ZEnumNameTableAlloc(n);

    int32_t longest = 0;
    for (int32_t v = 0; v < n; ++v) {
        const int32_t length = names_[v] ? static_cast<int32_t>(std::strlen(names_[v])) : 0;
        if (length > longest) longest = length;
    }

    // The shortest prefix length that leaves no slot with more than two names, or the one with
    // the lowest crowding cost. next_ serves as the per-slot counter while choosing.
    int32_t best = 2147483647;
    int32_t chosen = 1;
    for (int32_t length = 1; length <= longest; ++length) {
        std::memset(next_, 0, sizeof(int32_t) * un);
        for (int32_t v = 0; v < n; ++v)
            ++next_[static_cast<uint32_t>(HashWithLength(ZString(names_[v]), length)) % un];
        int32_t most = 0;
        int32_t excess = 0;
        for (int32_t s = 0; s < n; ++s) {
            if (next_[s] > most) most = next_[s];
            if (next_[s] > 1) excess += next_[s] - 1;
        }
        const int32_t cost = most * excess;
        if (length + cost < best) {
            chosen = length;
            best = cost + length / 4;
            if (most <= 2) break;
        }
    }

    // Home slots first, in value order; the names that found theirs taken go, in value order,
    // into the lowest free slots, each linked in right behind its home slot. slots_ holds -1 for
    // a free slot while filling.
    for (int32_t s = 0; s < n; ++s) {
        slots_[s] = -1;
        next_[s] = n;
    }
    auto home = [&](int32_t v) {
        return static_cast<int32_t>(static_cast<uint32_t>(HashWithLength(ZString(names_[v]), chosen)) % un);
    };
    for (int32_t v = 0; v < n; ++v) {
        const int32_t h = home(v);
        if (slots_[h] < 0) slots_[h] = v;
    }
    int32_t free = 0;
    for (int32_t v = 0; v < n; ++v) {
        const int32_t h = home(v);
        if (slots_[h] == v) continue;
        while (slots_[free] >= 0)
            ++free;
        slots_[free] = v;
        next_[free] = next_[h];
        next_[h] = free;
    }
    hashLength_ = chosen;
    built_.store(1, std::memory_order_release);
}
