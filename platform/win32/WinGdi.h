#pragma once
// Drawing: device contexts on bitmaps, window screens and the desktop; DIB sections (32-bit
// BGRA, 8-bit with a colour table) whose one bits pointer the caller and the drawing calls share;
// pens, brushes and regions (span lists); block transfers (BitBlt, StretchBlt by nearest pixel,
// AlphaBlend by an integer formula); the GDI shapes, not anti-aliased, with right and bottom
// exclusive; focus rectangles by XOR; icons and pointers. Every object is a handle in one table;
// an unknown handle makes a call fail.

#include "platform/win32/WinDef.h"

constexpr int BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};

struct BITMAPINFOHEADER {
    DWORD biSize = 40;
    LONG biWidth = 0;
    LONG biHeight = 0; // negative: rows from the top
    WORD biPlanes = 1;
    WORD biBitCount = 32;
    DWORD biCompression = BI_RGB;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 0;
    void* bmBits = nullptr;
};

struct BLENDFUNCTION {
    BYTE BlendOp = 0;
    BYTE BlendFlags = 0;
    BYTE SourceConstantAlpha = 255;
    BYTE AlphaFormat = 0;
};
constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;

struct ICONINFO {
    BOOL fIcon = TRUE;
    DWORD xHotspot = 0;
    DWORD yHotspot = 0;
    HBITMAP hbmMask = nullptr;
    HBITMAP hbmColor = nullptr;
};

// Raster operations.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
constexpr DWORD DSTINVERT = 0x00550009;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;

constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;

// Region results and combinations.
constexpr int ERROR_REGION = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// Standard pointers (resource numbers).
#define IDC_ARROW reinterpret_cast<const WCHAR*>(uintptr_t(32512))
#define IDC_IBEAM reinterpret_cast<const WCHAR*>(uintptr_t(32513))
#define IDC_WAIT reinterpret_cast<const WCHAR*>(uintptr_t(32514))
#define IDC_CROSS reinterpret_cast<const WCHAR*>(uintptr_t(32515))
#define IDC_SIZENWSE reinterpret_cast<const WCHAR*>(uintptr_t(32642))
#define IDC_SIZENESW reinterpret_cast<const WCHAR*>(uintptr_t(32643))
#define IDC_SIZEWE reinterpret_cast<const WCHAR*>(uintptr_t(32644))
#define IDC_SIZENS reinterpret_cast<const WCHAR*>(uintptr_t(32645))
#define IDC_SIZEALL reinterpret_cast<const WCHAR*>(uintptr_t(32646))
#define IDC_NO reinterpret_cast<const WCHAR*>(uintptr_t(32648))
#define IDC_HAND reinterpret_cast<const WCHAR*>(uintptr_t(32649))

// Device contexts.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HDC GetDC(HWND hwnd); // null: the desktop
int ReleaseDC(HWND hwnd, HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
int GetObjectW(HGDIOBJ object, int size, void* out);

// Bitmaps.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Copies scan lines of a bitmap into the caller's memory as a 32-bit or 8-bit image (rows
// padded to 4 bytes; top-down when the header's height is negative), the header's width and
// height being the bitmap's. An 8-bit copy of an 8-bit bitmap gives its indices and colour
// table, of a 32-bit one the nearest of 256 greys. Null bits: only the count. The number of
// lines copied; 0 on failure (no DC, an unknown bitmap, another size or format).
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);

// Pens and brushes.
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);

// Block transfers. Both rectangles are clipped to their bitmaps and to the target's clip region.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
                DWORD rop);
// With AC_SRC_ALPHA the source is premultiplied: c' = (c t + 127) / 255 for constant alpha t,
// a' likewise, d = c' + (d (255 - a') + 127) / 255; without it every channel becomes
// (c t + d (255 - t) + 127) / 255. A source rectangle outside its bitmap fails.
BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend);

// Copies a rectangle of a 32-bit image in the caller's memory (all its rows: start 0, lines =
// the image's height) to the DC, clipped like BitBlt; the number of rows copied.
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int sx, int sy, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);

// Shapes: the pen outlines, the brush fills the inside.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL Polygon(HDC dc, const POINT* points, int count);
int SetPolyFillMode(HDC dc, int mode);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL DrawFocusRect(HDC dc, const RECT* rect);

// Regions.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreatePolygonRgn(const POINT* points, int count, int mode);
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL PtInRegion(HRGN region, int x, int y);
int GetRgnBox(HRGN region, RECT* box);
// The DC keeps a copy; null removes the clip region.
int SelectClipRgn(HDC dc, HRGN region);

// Icons and pointers.
HICON CreateIconIndirect(const ICONINFO* info);
// Copies of the icon's bitmaps, which the caller deletes.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);
HCURSOR LoadCursorW(HINSTANCE instance, const WCHAR* name);
HICON LoadIconW(HINSTANCE instance, const WCHAR* name);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
