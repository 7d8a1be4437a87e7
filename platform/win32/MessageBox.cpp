/*
 * Replaces a dialog with a line on standard error and an entry in an in-memory list. MessageBoxW
 * builds both from its arguments, and the two Win32 functions copy or empty the list. One mutex
 * guards the list and the output.
 */
#include "platform/win32/MessageBox.h"
#include "platform/win32/Utf8Append.h"

#include <cstdio>
#include <mutex>

namespace {

// Function-local so that a box shown during static initialisation finds them built.
std::mutex& RecordLock() {
    static std::mutex lock;
    return lock;
}
std::vector<Win32MessageBoxRecord>& Records() {
    static std::vector<Win32MessageBoxRecord> records;
    return records;
}

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUTF8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // Each half of a pair gives 10 bits: D83D DE00 becomes 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The extra step of i skips the second half.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        Win32AppendUtf8(out, c);
    }
    return out;
}

} // namespace

int MessageBoxW(HWND owner, const char16_t* text, const char16_t* caption, uint32_t type) {
    Win32MessageBoxRecord record;
    record.Owner = owner;
    if (text) record.Text = text;
    if (caption) {
        record.Caption = caption;
        record.HasCaption = true;
    }
    record.Type = type;

    std::string line;
    if (record.HasCaption) line = ToUTF8(record.Caption) + ": ";
    line += ToUTF8(record.Text);
    line += '\n';
    {
        // Writing and recording under one lock keeps lines from mixing and the records in the
        // order of the output.
        std::lock_guard<std::mutex> guard(RecordLock());
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
        Records().push_back(std::move(record));
    }
    return IDOK;
}

std::vector<Win32MessageBoxRecord> Win32GetMessageBoxRecords() {
    std::lock_guard<std::mutex> guard(RecordLock());
    // Returns a copy made under the lock, so the caller can walk it while other threads add
    // records.
    return Records();
}

void Win32ClearMessageBoxRecords() {
    std::lock_guard<std::mutex> guard(RecordLock());
    Records().clear();
}
