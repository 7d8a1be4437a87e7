/*
 * Supplies the window code with its scalar, handle, point and rectangle types, and with constexpr
 * helpers that pack two 16-bit halves or three colour bytes into one number and take them out
 * again. The handle types are plain void pointers, so the compiler accepts one kind where another
 * is meant.
 */
#pragma once
// The basic types of the window-system calls. Handles, message parameters, results, user data
// and timer identifiers are pointer-sized; UTF-16 units are char16_t.

#include <cstddef>
#include <cstdint>

typedef void* HANDLE;
typedef void* HWND;
typedef void* HINSTANCE;
typedef void* HMODULE;
typedef void* HDC;
typedef void* HGDIOBJ;
typedef void* HBITMAP;
typedef void* HBRUSH;
typedef void* HPEN;
typedef void* HRGN;
typedef void* HFONT;
typedef void* HICON;
typedef void* HCURSOR;
typedef void* HMONITOR;
typedef void* HDROP;
typedef void* HMENU;

typedef unsigned int UINT;
typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint16_t ATOM;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef int16_t SHORT;
typedef char16_t WCHAR;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t LONG_PTR;
typedef uintptr_t UINT_PTR;
typedef uint32_t COLORREF;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

// Right and bottom are exclusive.
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

constexpr WORD LOWORD(uintptr_t v) {
    return WORD(v & 0xFFFF);
}
constexpr WORD HIWORD(uintptr_t v) {
    return WORD((v >> 16) & 0xFFFF);
}
// Signed 16-bit coordinates packed as in mouse messages.
constexpr int GET_X_LPARAM(LPARAM v) {
    return int(SHORT(LOWORD(uintptr_t(v))));
}
constexpr int GET_Y_LPARAM(LPARAM v) {
    return int(SHORT(HIWORD(uintptr_t(v))));
}
// Both halves pass through uint16_t first, so a negative low value can't spill its sign bits into
// the high half: MAKELPARAM(-1, 2) is 0x2FFFF, from which GET_X_LPARAM reads -1 and GET_Y_LPARAM
// reads 2.
constexpr LPARAM MAKELPARAM(int low, int high) {
    return LPARAM(uint32_t(uint16_t(low)) | (uint32_t(uint16_t(high)) << 16));
}
// Red takes the lowest byte: RGB(255, 128, 0) is 0x80FF. Channels are masked, not clamped, so 256
// becomes 0.
constexpr COLORREF RGB(int r, int g, int b) {
    return COLORREF(r & 255) | COLORREF(g & 255) << 8 | COLORREF(b & 255) << 16;
}
constexpr BYTE GetRValue(COLORREF c) {
    return BYTE(c);
}
constexpr BYTE GetGValue(COLORREF c) {
    return BYTE(c >> 8);
}
constexpr BYTE GetBValue(COLORREF c) {
    return BYTE(c >> 16);
}
