#pragma once
// The system clipboard: formats registered by name and one block of global memory
// per format. This store lives in the process (the headless back end); formats are
// never converted into one another, so what was put under a format is all there is.
// Only one thread holds the clipboard open at a time. Failures return 0 or null and
// leave the reason in errno.

#include "platform/win32/GlobalMemory.h"

typedef void* HWND;

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_UNICODETEXT = 13;
// Registered formats are numbered from here on.
constexpr UINT CF_FIRSTREGISTERED = 0xC000;

// The number of a format name (NUL-terminated UTF-16): the same number for the same
// name in any letter case. 0 with EINVAL for a null or empty name, ENOSPC when all
// numbers are taken.
UINT RegisterClipboardFormatW(const char16_t* name);
// Opens the clipboard for the calling thread (the owner window is not used); fails
// with EBUSY while another thread holds it open. Opening it again on the thread that
// holds it succeeds.
BOOL OpenClipboard(HWND owner);
// Closes the clipboard; fails with EPERM when the calling thread does not hold it.
BOOL CloseClipboard();
// Frees every block on the clipboard; the caller must hold it open (else EPERM).
BOOL EmptyClipboard();
// Puts a global block under a format, replacing (and freeing) the block that was
// there. On success the clipboard owns the block and the handle is returned. Null
// with EPERM when the caller does not hold the clipboard open, EINVAL for format 0
// or a handle that is no global block.
HANDLE SetClipboardData(UINT format, HANDLE mem);
// The block of a format, still owned by the clipboard. Null with EPERM when the
// caller does not hold the clipboard open, ENODATA when the format is absent.
HANDLE GetClipboardData(UINT format);
// Whether a format is on the clipboard; needs no open clipboard.
BOOL IsClipboardFormatAvailable(UINT format);
