/*
 * Turns errno into readable text, decoding the system's bytes as UTF-8 into a ZString.
 */
#include "core/ZSystem.h"

#include <cerrno>
#include <cstring>

#include "core/ZEncoding.h"

ZString ZSystem::GetLastErrorText() {
    int code = errno;
    if (code == 0) return ZString("No error description available.");
    char buffer[256];
    // The GNU form returns either the buffer or a static text.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    ZString result;
    if (text && *text)
        result = ZEncoding::UTF8Codec::Instance.Decode(ZBuffer::Borrowed(text, int32_t(strlen(text))));
    // strerror_r and the decoding may change errno, so the caller gets the code back as it was.
    errno = code;
    if (result.IsEmpty()) return ZString("No error description available.");
    return result;
}
