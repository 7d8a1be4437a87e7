/*
 * Turns a pattern with numbered placeholders into text. The constructor compiles the pattern once:
 * literal characters go into the result, and each placeholder becomes a slot with its position and
 * format. Each Arg call then formats its value for the current slot, inserts it into the result
 * and shifts the slots behind it. Arguments fill the slots by index, wherever the placeholders
 * stand in the pattern. Copies share one counted record, so an argument added through one copy
 * shows in all of them.
 */
#include "core/ZFormat.h"

#include "core/ZException.h"

struct ZFormat::Record {
    // Starts at 1 for the ZFormat that creates the record.
    std::atomic<int32_t> refs{1};
    Slot slots[MaxSlots];
    ZString result;
    // The highest index used plus one: "{2}" alone gives 3.
    int32_t slotCount = 0;
    // The slot the next argument goes to; it advances up to MaxSlots and never goes back.
    int32_t current = 0;
};

namespace {

[[noreturn]] void ThrowUnterminated() {
    ZThrow("Formatting string ends in an argument specification.");
}

// Up to max decimal digits at p; p moves behind them.
int32_t ReadDigits(const ZString& pattern, int32_t& p, int32_t max) {
    int32_t value = 0;
    // Callers pass a max of 2, so the value is at most 99 and fits the uint8_t fields of a slot.
    // Without digits the value is 0.
    for (int32_t n = 0; n < max && p < pattern.GetLength(); ++n, ++p) {
        const char16_t c = pattern.GetChar(p);
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Used for arguments beyond the last slot, so they can be formatted without reading past the
// array; Insert then ignores them.
const ZFormat::Slot InitialSlot{};

} // namespace

// Expects p on the "{" and leaves it behind the closing "}". "{1.6}" gives index 1 and precision
// 6.
void ZFormatReadPlaceholder(const ZString& pattern, int32_t& p, int32_t& index, ZFormat::Slot& slot) {
    const int32_t length = pattern.GetLength();
    ++p; // the "{"
    // The index: an optional "-" and decimal digits, at most three characters in all.
    {
        // "{-12}" reads as -12. In "{1234}" the index is 123, and the 4 is skipped as an unknown
        // character. "{}" gives index 0.
        const int32_t end = p + 3 < length ? p + 3 : length;
        bool negative = false;
        int32_t value = 0;
        if (p < end && pattern.GetChar(p) == '-') {
            negative = true;
            ++p;
        }
        while (p < end && pattern.GetChar(p) >= '0' && pattern.GetChar(p) <= '9')
            value = value * 10 + (pattern.GetChar(p++) - '0');
        index = negative ? -value : value;
    }
    for (;;) {
        if (p >= length) ThrowUnterminated();
        const char16_t c = pattern.GetChar(p++);
        switch (c) {
        case '}':
            return;
        case ' ':
            slot.pad = ' ';
            slot.width = uint8_t(ReadDigits(pattern, p, 2));
            break;
        // A zero directly behind the index would be read as part of it, so a separator is needed:
        // "{0;05}" is index 0, pad "0" and width 5.
        case '0':
            slot.pad = '0';
            slot.width = uint8_t(ReadDigits(pattern, p, 2));
            break;
        case '.':
            slot.precision = uint8_t(ReadDigits(pattern, p, 2));
            break;
        case '+':
            slot.flags |= ZFormat::FlagPlus;
            break;
        case 'x':
            slot.flags |= ZFormat::FlagHex;
            break;
        default:
            break; // ";", ":" and anything else
        }
    }
}

ZFormat::ZFormat(const ZString& pattern) : record_(new Record) {
    // The destructor does not run when a constructor throws, so a faulty pattern would otherwise
    // leak the record.
    try {
        Compile(pattern);
    } catch (...) {
        delete record_;
        throw;
    }
}

ZFormat::ZFormat(const ZFormat& other) noexcept : record_(other.record_) {
    // Relaxed order is enough, as other already holds a reference that keeps the record alive.
    record_->refs.fetch_add(1, std::memory_order_relaxed);
}

ZFormat& ZFormat::operator=(const ZFormat& other) noexcept {
    // The new reference is taken before the old one is dropped; otherwise assigning an object to
    // itself could delete the record still in use.
    other.record_->refs.fetch_add(1, std::memory_order_relaxed);
    Record* old = record_;
    record_ = other.record_;
    if (old->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete old;
    return *this;
}

ZFormat::~ZFormat() {
    // The last owner deletes the record. The acquire and release order makes what other threads
    // did with it visible before that.
    if (record_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete record_;
}

void ZFormat::Compile(const ZString& pattern) {
    // Literals are gathered on the stack and appended in blocks, not one character at a time.
    constexpr int32_t ChunkSize = 255;
    char16_t pending[ChunkSize];
    int32_t fill = 0;
    ZString& result = record_->result;
    auto flush = [&] {
        result.AppendWide(pending, fill);
        fill = 0;
    };
    auto literal = [&](char16_t c) {
        if (fill == ChunkSize) flush();
        pending[fill++] = c;
    };

    const int32_t length = pattern.GetLength();
    int32_t p = 0;
    while (p < length) {
        const char16_t c = pattern.GetChar(p);
        if (c != '{') {
            if (c == '}') {
                // The character behind a "}" is taken literally; a final lone "}" is dropped.
                if (p + 1 < length) literal(pattern.GetChar(p + 1));
                p += 2;
            } else {
                literal(c);
                ++p;
            }
            continue;
        }
        if (p + 1 < length && pattern.GetChar(p + 1) == '{') {
            literal('{');
            p += 2;
            continue;
        }
        Slot slot;
        int32_t index = 0;
        ZFormatReadPlaceholder(pattern, p, index, slot);
        // The placeholder has been read by now, so p is already behind its "}".
        if (index < 0 || index >= MaxSlots) continue; // no slot for it: the placeholder is dropped
        // Characters still in pending are not yet part of result, so both lengths count.
        slot.position = result.GetLength() + fill;
        slot.order = 0;
        // Placeholders with no text between them share a position, and order records which came
        // first. In "{1}{0}" slot 1 gets order 0 and slot 0 gets order 1.
        for (int32_t k = 0; k < MaxSlots; ++k)
            if (k != index && record_->slots[k].position == slot.position) ++slot.order;
        // A slot holds one position, so when an index is repeated the last placeholder gets the
        // text.
        record_->slots[index] = slot;
        if (index + 1 > record_->slotCount) record_->slotCount = index + 1;
    }
    flush();
}

// Moves the unfilled slots that lie behind the inserted text, then goes to the next slot. In
// "{1}{0}", filling slot 0 leaves slot 1 where it is, because its order is lower; its text then
// goes in front, as the pattern asks. Earlier indexes are already filled and need no shift.
void ZFormat::Advance(int32_t length) {
    const int32_t current = record_->current;
    if (current >= MaxSlots) return;
    const Slot& slot = record_->slots[current];
    if (slot.position >= 0 && length > 0) {
        for (int32_t k = current + 1; k < MaxSlots; ++k) {
            Slot& later = record_->slots[k];
            if (later.position > slot.position ||
                (later.position == slot.position && later.order > slot.order))
                later.position += length;
        }
    }
    // Advances even when nothing was inserted, so an argument without a placeholder still uses up
    // its index.
    record_->current = current + 1;
}

void ZFormat::Insert(const ZString& text) {
    const int32_t current = record_->current;
    if (current >= MaxSlots) return; // more arguments than the record has slots: ignored
    const Slot& slot = record_->slots[current];
    int32_t inserted = 0;
    if (slot.position >= 0) {
        const int32_t at =
            slot.position <= record_->result.GetLength() ? slot.position : record_->result.GetLength();
        record_->result.Insert(at, text);
        inserted = text.GetLength();
    }
    Advance(inserted);
}

ZFormat& ZFormat::Arg(const ZString& text) {
    Insert(text);
    return *this;
}

ZFormat& ZFormat::Arg(const char* text) {
    Insert(ZString(text));
    return *this;
}

ZFormat& ZFormat::Arg(int64_t value) {
    // The format must be read before Insert, which moves on to the next slot.
    const Slot& slot = record_->current < MaxSlots ? record_->slots[record_->current] : InitialSlot;
    ZString text = ZString::FromInt64(value, (slot.flags & FlagHex) ? 16 : 10, slot.width, slot.pad);
    // The sign goes in front of the text already padded, so it adds to the width. Zero gets none.
    if ((slot.flags & FlagPlus) && value > 0) text.Insert(0, "+");
    Insert(text);
    return *this;
}

ZFormat& ZFormat::Arg(uint64_t value) {
    const Slot& slot = record_->current < MaxSlots ? record_->slots[record_->current] : InitialSlot;
    ZString text = ZString::FromUInt64(value, (slot.flags & FlagHex) ? 16 : 10, slot.width, slot.pad);
    if ((slot.flags & FlagPlus) && value != 0) text.Insert(0, "+");
    Insert(text);
    return *this;
}

ZFormat& ZFormat::Arg(double value) {
    const Slot& slot = record_->current < MaxSlots ? record_->slots[record_->current] : InitialSlot;
    ZString text = ZString::FromDouble(value, slot.precision);
    // Values up to 1e-20 count as zero and get no plus. Width and pad are not used for doubles.
    if ((slot.flags & FlagPlus) && value - 1e-20 > 0) text.Insert(0, "+");
    Insert(text);
    return *this;
}

// May be called before all arguments are given; placeholders not yet filled leave no trace in the
// text.
ZString ZFormat::ToString() const {
    return record_->result;
}

const ZFormat::Slot& ZFormat::GetSlot(int32_t index) const {
    return index >= 0 && index < MaxSlots ? record_->slots[index] : InitialSlot;
}

int32_t ZFormat::GetSlotCount() const {
    return record_->slotCount;
}

int32_t ZFormat::GetCurrent() const {
    return record_->current;
}

ZString ZIntPairToText(const ZIntPair& pair) {
    // Slot 0 starts at position 0 and slot 1 at 1, behind the comma. A first number of two
    // characters moves slot 1 to 3.
    return ZFormat("{0.6},{1.6}").Arg(pair.first).Arg(pair.second).ToString();
}
