/*
 * Gives a test a device context to draw through and a direct pointer to the same pixels, so that
 * it can check what a GDI call changed.
 */
#pragma once
// A 32-bit top-down DIB section selected into its own memory DC, for tests and benchmarks.

#include <cstdint>

#include "platform/win32/WinGdi.h"

struct DibCanvas {
    DibCanvas(int w, int h, uint32_t fill = 0) : width(w), height(h) {
        BITMAPINFO info;
        info.bmiHeader.biWidth = w;
        // The negative height puts row 0 first in memory, which At relies on.
        info.bmiHeader.biHeight = -h;
        bitmap =
            CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
        for (int i = 0; i < w * h; ++i)
            bits[i] = fill;
    }
    ~DibCanvas() {
        // A bitmap cannot be deleted while it is selected, so the old one goes back first.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;
    uint32_t& At(int x, int y) { return bits[y * width + x]; }
    int width, height;
    HBITMAP bitmap;
    HDC dc;
    HGDIOBJ old;
    uint32_t* bits = nullptr;
};
