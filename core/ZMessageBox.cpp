/*
 * Converts the text to UTF-16 and keeps that buffer alive until the box call returns.
 */
#include "core/ZMessageBox.h"

#include "platform/win32/MessageBox.h"

void ZMessageBox(const ZString& text) {
    ZBuffer units = text.ToUTF16(true);
    MessageBoxW(nullptr, reinterpret_cast<const char16_t*>(units.GetData()), nullptr, MB_ICONWARNING);
}

void ZShowFatalExceptionMessage() {
    ZMessageBox(ZString("Fatal exception occured. Please contact the developer."));
}
