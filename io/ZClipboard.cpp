/*
 * Copies text and raw bytes to and from the system clipboard through global memory blocks. The
 * setters end in PutBytes and the getters in GetData, and each of these opens the clipboard for
 * one transfer and closes it again through OpenedClipboard. SetText empties the clipboard first
 * while SetData and SetStream add to it, so text must be set before other formats that are to
 * stand beside it. Failures of a transfer are thrown as exceptions with the system's error text.
 */
#include "io/ZClipboard.h"

#include <cerrno>
#include <cstring>

#include "core/ZException.h"
#include "core/ZSystem.h"
#include "core/ZTranslate.h"
#include "io/ZMemoryStream.h"
#include "platform/win32/Clipboard.h"

namespace {

[[noreturn]] void ThrowClipboardError(const char* prefix) {
    ZString message = ZTranslate(prefix);
    message += ZSystem::GetLastErrorText();
    ZThrow(message);
}

// Closes the clipboard on every way out of the scope that opened it.
struct OpenedClipboard {
    ~OpenedClipboard() { CloseClipboard(); }
};

// Hands a copy of bytes to the clipboard under format, optionally emptying it first.
void PutBytes(UINT format, const void* bytes, int32_t count, bool empty) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, SIZE_T(count));
    if (!block) ThrowClipboardError("System memory error occured. ");
    void* target = GlobalLock(block);
    if (!target) {
        // GlobalFree may change errno, so it is saved to let the message describe the first
        // failure; the later branches do the same.
        int error = errno;
        GlobalFree(block);
        errno = error;
        ThrowClipboardError("System memory error occured. ");
    }
    std::memcpy(target, bytes, size_t(count));
    GlobalUnlock(block);
    if (!OpenClipboard(nullptr)) {
        int error = errno;
        GlobalFree(block);
        errno = error;
        ThrowClipboardError("Error opening system clipboard. ");
    }
    // Declared only once opening has succeeded, so a failed open is not followed by a close.
    OpenedClipboard opened;
    if (empty) EmptyClipboard();
    // On success the system owns the block and it must not be freed here; on failure it is still
    // ours.
    if (!SetClipboardData(format, block)) {
        int error = errno;
        GlobalFree(block);
        errno = error;
        ThrowClipboardError("Error accessing clipboard. ");
    }
}

} // namespace

// The same name gives the same id in each process. A failure comes back as 0 and does not throw.
int32_t ZClipboard::RegisterFormat(const ZString& name) {
    ZBuffer units = name.ToUTF16(true);
    return int32_t(RegisterClipboardFormatW(reinterpret_cast<const char16_t*>(units.GetData())));
}

void ZClipboard::SetData(int32_t format, const ZBuffer& data) {
    // Empty data leaves the clipboard as it was.
    if (data.GetSize() <= 0 || !data.GetData()) return;
    PutBytes(UINT(format), data.GetData(), data.GetSize(), false);
}

void ZClipboard::SetStream(int32_t format, ZMemoryStream& stream) {
    stream.Compact();
    SetData(format, stream.ShareBuffer());
}

void ZClipboard::SetText(const ZString& text) {
    ZBuffer units = text.ToUTF16(true);
    PutBytes(CF_UNICODETEXT, units.GetData(), units.GetSize(), true);
}

void ZClipboard::GetData(int32_t format, ZBuffer& data) {
    if (!OpenClipboard(nullptr)) ThrowClipboardError("Error accessing clipboard. ");
    OpenedClipboard opened;
    // The block stays the clipboard's property: it is copied while the clipboard is open, then
    // unlocked but not freed.
    HANDLE block = GetClipboardData(UINT(format));
    if (!block) ThrowClipboardError("No data present in clipboard. ");
    const void* source = GlobalLock(block);
    if (!source) ThrowClipboardError("System memory error occured. ");
    // GlobalSize may exceed the size first asked for, so data can end in extra bytes. Sizes beyond
    // the int32_t range are cut to its maximum.
    SIZE_T size = GlobalSize(block);
    if (size > SIZE_T(INT32_MAX)) size = SIZE_T(INT32_MAX);
    data.Allocate(int32_t(size));
    if (size > 0) std::memcpy(data.GetData(), source, size);
    GlobalUnlock(block);
}

void ZClipboard::GetStream(int32_t format, ZMemoryStream& stream) {
    ZBuffer data;
    // A failure throws here, before the stream is touched.
    GetData(format, data);
    stream.SetBuffer(data);
}

ZString ZClipboard::GetText() {
    ZBuffer data;
    try {
        GetData(CF_UNICODETEXT, data);
    } catch (const ZException&) {
        // Any failure of the Unicode attempt leads here, and its guard has already closed the
        // clipboard, so it can be opened again. A second failure reaches the caller.
        GetData(CF_TEXT, data);
        ZString text;
        text.AssignBytes(data);
        return text;
    }
    ZString text;
    text.AssignUTF16(data);
    return text;
}
