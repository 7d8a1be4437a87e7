#pragma once
#include <cstdint>

// One built-in 8-bit code page: its names (canonical first, then the aliases;
// unused entries null) and the UTF-16 values of the bytes 0x80 to 0xFF, U+FFFD
// where the code page defines nothing. Bytes below 0x80 are ASCII in every page.
struct ZCodePage {
    const char* names[7];
    uint16_t upper[128];
};

constexpr int ZBuiltinCodePageCount = 28;

// Constant data written by tools/gen_code_pages.py.
extern const ZCodePage ZBuiltinCodePages[ZBuiltinCodePageCount];
