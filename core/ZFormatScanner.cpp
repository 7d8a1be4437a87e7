/*
 * Matches a text against a placeholder pattern in a single forward pass without backtracking, and
 * serves the captured pieces to typed readers. The constructor scans at once. The readers then
 * walk a cursor over the fields in order of placeholder number, not pattern order: "{1},{0}" on
 * "5,7" yields 7 first. Copies of a handle share one reference-counted record, so a read or a new
 * Scan through one copy moves the cursor for the others too.
 */
#include "core/ZFormatScanner.h"

struct ZFormatScanner::Record {
    std::atomic<int32_t> refs{1};
    // Indexed by placeholder number.
    Field fields[MaxFields];
    ZString text;
    int32_t matched = 0;
    int32_t fieldCount = 0;
    int32_t cursor = 0;
};

namespace {

// GetField returns references to this, so it must outlive the call.
const ZFormatScanner::Field EmptyField{};

} // namespace

ZFormatScanner::ZFormatScanner(const ZString& pattern, const ZString& text) : record_(new Record) {
    record_->text = text;
    try {
        Scan(pattern);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the record is
        // deleted here.
        delete record_;
        throw;
    }
}

ZFormatScanner::ZFormatScanner(const ZFormatScanner& other) noexcept : record_(other.record_) {
    record_->refs.fetch_add(1, std::memory_order_relaxed);
}

ZFormatScanner& ZFormatScanner::operator=(const ZFormatScanner& other) noexcept {
    // The new reference is taken before the old one is dropped; otherwise self-assignment could
    // delete the record it is about to keep.
    if (other.record_) other.record_->refs.fetch_add(1, std::memory_order_relaxed);
    Release();
    record_ = other.record_;
    return *this;
}

ZFormatScanner::~ZFormatScanner() {
    Release();
}

void ZFormatScanner::Release() {
    if (record_ && record_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete record_;
    // Null makes a second Release harmless, such as the destructor's after an explicit call.
    record_ = nullptr;
}

// Stops at the first mismatch or when pattern or text runs out; fields captured up to then stay
// valid. With "{0},{1}", the text "5," matches one field, because no text is left for the second,
// while ",5" matches two, the first empty.
void ZFormatScanner::Scan(const ZString& pattern) {
    Record& r = *record_;
    r.matched = 0;
    r.fieldCount = 0;
    r.cursor = 0;
    for (Field& field : r.fields)
        field = Field();
    const ZString& text = r.text;
    const int32_t patternLength = pattern.GetLength();
    const int32_t textLength = text.GetLength();
    int32_t j = 0, i = 0;
    while (j < patternLength && i < textLength) {
        char16_t pc = pattern.GetChar(j);
        if (pc == '{') {
            if (j + 1 < patternLength && pattern.GetChar(j + 1) == '{') {
                if (text.GetChar(i) != '{') return;
                j += 2;
                ++i;
                continue;
            }
            ZFormat::Slot slot;
            int32_t index = 0;
            ZFormatReadPlaceholder(pattern, j, index, slot);
            // The character right behind the placeholder ends its field. In "{0},{1}" on "600,580"
            // the comma ends field 0 as "600"; nothing follows "{1}", so field 1 runs to
            // whitespace or the end, "580".
            const char16_t stop = j < patternLength ? pattern.GetChar(j) : char16_t(0);
            const int32_t start = i;
            if (stop > 32) {
                while (i < textLength && text.GetChar(i) != stop)
                    ++i;
            } else {
                while (i < textLength && text.GetChar(i) > 32)
                    ++i;
            }
            // Placeholders without a field (numbers outside 0 to 31) consume their text but
            // are not counted, so the readers never reach past the 32 fields.
            if (index < 0 || index >= MaxFields || r.matched >= MaxFields) continue;
            Field& field = r.fields[index];
            field.text = text.Mid(start, i - start);
            field.flags = slot.flags & (ZFormat::FlagHex | ZFormat::FlagPlus);
            // Counts captures, not distinct numbers: "{0},{0}" can give matched 2 but a field
            // count of 1.
            ++r.matched;
            if (index + 1 > r.fieldCount) r.fieldCount = index + 1;
            continue;
        }
        if (pc == '}') {
            // The character behind a "}" is literal; a final lone "}" ends the pattern.
            if (++j >= patternLength) return;
            pc = pattern.GetChar(j);
        }
        if (pc > 32) {
            if (text.GetChar(i) != pc) return;
            ++j;
            ++i;
            continue;
        }
        // A run of characters up to code 32 in the pattern matches a run of any length in the
        // text, but at least one: "a b" fits "a   b", not "ab".
        if (text.GetChar(i) > 32) return;
        while (j < patternLength && pattern.GetChar(j) <= 32)
            ++j;
        while (i < textLength && text.GetChar(i) <= 32)
            ++i;
    }
}

ZFormatScanner& ZFormatScanner::ReadDouble(double& value) {
    Record& r = *record_;
    if (r.cursor < r.matched && r.cursor < MaxFields) {
        // Unlike the integer readers, this advances whatever the field holds and never lowers
        // matched.
        value = ZString::ToDouble(r.fields[r.cursor].text);
        ++r.cursor;
    }
    return *this;
}

ZFormatScanner& ZFormatScanner::ReadInt64(int64_t& value) {
    Record& r = *record_;
    if (r.cursor < r.matched && r.cursor < MaxFields) {
        const Field& field = r.fields[r.cursor];
        value = ZString::ToInt64(field.text, (field.flags & ZFormat::FlagHex) ? 16 : 10);
        ++r.cursor;
    }
    return *this;
}

// Returns false, with value unset, only when no field is left, so the callers keep their target. A
// field without digits still returns true, which makes them store the 0.
bool ZFormatScanner::ReadInteger(int64_t& value) {
    Record& r = *record_;
    if (r.cursor >= r.matched || r.cursor >= MaxFields) return false;
    const Field& field = r.fields[r.cursor];
    int32_t used = 0;
    value = ZString::ToInt64(field.text, (field.flags & ZFormat::FlagHex) ? 16 : 10, &used);
    if (used == 0) {
        value = 0;
        r.matched = r.cursor; // no further field is read, and the caller's test fails
    } else {
        ++r.cursor;
    }
    return true;
}

ZFormatScanner& ZFormatScanner::ReadInt(int32_t& value) {
    int64_t read;
    // Keeps the low 32 bits without a range check: 4294967295 becomes -1.
    if (ReadInteger(read)) value = int32_t(uint32_t(uint64_t(read)));
    return *this;
}

ZFormatScanner& ZFormatScanner::ReadShort(int16_t& value) {
    int64_t read;
    if (ReadInteger(read)) value = int16_t(uint16_t(uint64_t(read)));
    return *this;
}

ZFormatScanner& ZFormatScanner::ReadByte(uint8_t& value) {
    int64_t read;
    // Keeps the low 8 bits: 300 becomes 44.
    if (ReadInteger(read)) value = uint8_t(uint64_t(read));
    return *this;
}

int32_t ZFormatScanner::GetMatched() const {
    return record_->matched;
}
int32_t ZFormatScanner::GetFieldCount() const {
    return record_->fieldCount;
}
int32_t ZFormatScanner::GetCursor() const {
    return record_->cursor;
}
const ZString& ZFormatScanner::GetText() const {
    return record_->text;
}

const ZFormatScanner::Field& ZFormatScanner::GetField(int32_t index) const {
    return index >= 0 && index < MaxFields ? record_->fields[index] : EmptyField;
}

ZIntPair ZIntPairFromText(const ZString& text) {
    ZIntPair pair;
    {
        ZFormatScanner scanner("{0},{1}", text);
        scanner.ReadInt(pair.first).ReadInt(pair.second);
        // Tested after the reads, since a field without digits lowers matched. "600;580" has no
        // comma, so field 0 takes the whole text and matched is 1.
        if (scanner.GetMatched() >= 2) return pair;
    }
    // Drops what the first attempt may have stored.
    pair = ZIntPair();
    ZFormatScanner scanner("{0};{1}", text);
    scanner.ReadInt(pair.first).ReadInt(pair.second);
    return pair;
}

ZRealPair ZRealPairFromText(const ZString& text) {
    ZRealPair pair;
    {
        ZFormatScanner scanner("{0},{1}", text);
        // Testing before the reads leaves the pair at zero for the second pattern.
        if (scanner.GetMatched() >= 2) {
            scanner.ReadDouble(pair.first).ReadDouble(pair.second);
            return pair;
        }
    }
    ZFormatScanner scanner("{0};{1}", text);
    scanner.ReadDouble(pair.first).ReadDouble(pair.second);
    return pair;
}
