#pragma once
// Name lookup of enumerations that are shown or stored as text.
//
// Every such enumeration E has a fixed list of N names, index = value, and a fallback value for
// an empty or unknown name. Lookups go through a small chained hash table of N slots, built once
// on the first lookup: the hash reads only the first L characters of a text, and the builder
// chooses L so that the enumeration's names spread over the slots with at most two names in a
// slot where it can.
//
// The list of an enumeration is declared with ZENUM_NAMES (values/ZEnumNames.h) and defined with
// ZENUM_NAMES_DEFINE in a source file; ZEnumNameTable<E> is then its interface.

#include <atomic>
#include <cstdint>

#include "core/ZString.h"

// The table of one enumeration. Its storage is constant data until the first lookup, so it is
// usable whatever the order of static construction; the build happens once, under a lock shared
// by every table, and a build that throws leaves the table unbuilt for the next lookup to retry.
class ZEnumNameTableBase {
public:
    constexpr ZEnumNameTableBase(const char* const* names, int32_t count, int32_t fallback) noexcept
        : names_(names), count_(count), fallback_(fallback) {}
    ZEnumNameTableBase(const ZEnumNameTableBase&) = delete;
    ZEnumNameTableBase& operator=(const ZEnumNameTableBase&) = delete;

    // The value whose name equals the text (case and accents folded), or the fallback for an
    // empty or unknown text. Builds the table first when needed.
    int32_t Find(const ZString& text);

    // The name of a value; empty for a null entry and for a value outside 0..N-1.
    ZString GetName(int32_t value) const;

    // Hash of the first L characters of the text with the table's chosen L (1 before the
    // build): each character folded (accents to the base letter, ASCII to lower case), its low
    // 8 bits taken as a signed byte b, h = h XOR b * (i + 5) from h = 1.
    int32_t Hash(const ZString& text) const { return HashWithLength(text, hashLength_); }
    static int32_t HashWithLength(const ZString& text, int32_t length);

    // Builds the table unless it is built already (Find does this on its own).
    void Build();

    int32_t GetCount() const { return count_; }
    int32_t GetFallback() const { return fallback_; }
    bool IsBuilt() const { return built_.load(std::memory_order_acquire) != 0; }
    // The chosen hash length, the name index in slot s and the slot after s in its chain (N ends
    // a chain); meaningful once built.
    int32_t GetHashLength() const { return hashLength_; }
    int32_t GetSlot(int32_t s) const { return slots_[s]; }
    int32_t GetNext(int32_t s) const { return next_[s]; }

private:
    void BuildLocked();

    const char* const* names_;
    int32_t count_;
    int32_t fallback_;
    int32_t* slots_ = nullptr;
    int32_t* next_ = nullptr;
    int32_t hashLength_ = 1;
    std::atomic<uint8_t> built_ = 0;
};

// The names of enumeration E: specialised by ZENUM_NAMES for every enumeration with a list.
template <class E>
struct ZEnumNames;

template <class E>
class ZEnumNameTable {
public:
    static constexpr int32_t Count = ZEnumNames<E>::Count;
    static constexpr E Fallback = static_cast<E>(ZEnumNames<E>::Fallback);

    static E Find(const ZString& text) { return static_cast<E>(ZEnumNames<E>::table.Find(text)); }
    static ZString GetName(int32_t value) { return ZEnumNames<E>::table.GetName(value); }
    static int32_t Hash(const ZString& text) { return ZEnumNames<E>::table.Hash(text); }
    static void Build() { ZEnumNames<E>::table.Build(); }
    static ZEnumNameTableBase& GetTable() { return ZEnumNames<E>::table; }
};

// Declares the name list of E: N names, the fallback value of its lookup.
#define ZENUM_NAMES(E, N, FALLBACK)                                                                          \
    template <>                                                                                              \
    struct ZEnumNames<E> {                                                                                   \
        static constexpr int32_t Count = (N);                                                                \
        static constexpr int32_t Fallback = (FALLBACK);                                                      \
        static ZEnumNameTableBase table;                                                                     \
    }

// Defines the table of E over an array of exactly N names (in a source file).
#define ZENUM_NAMES_DEFINE(E, NAMES)                                                                         \
    static_assert(sizeof(NAMES) / sizeof((NAMES)[0]) == ZEnumNames<E>::Count, "name count of " #E);          \
    constinit ZEnumNameTableBase ZEnumNames<E>::table(NAMES, ZEnumNames<E>::Count, ZEnumNames<E>::Fallback)
