/*
 * Creates GDI bitmaps whose pixels the program can address directly, and copies the pixels of
 * existing ones into plain memory. The creating functions get a handle from MakeSection and give
 * it to a ZSysBitmap, whose constructor reads size, depth and bits pointer back from the handle
 * before setting the clip to the whole bitmap. CreateDC applies the clip as it stands at the call,
 * so a later SetClipRect does not reach a DC already made.
 */
#include "graphics/ZSysBitmap.h"

#include <cstdlib>
#include <cstring>

#include "core/ZMemory.h"
#include "platform/win32/WinGdi.h"

namespace {

// A BITMAPINFO with room for a full colour table.
struct DibInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

HBITMAP MakeSection(int32_t width, int32_t height, int32_t bitsPerPixel, const ZColor* palette, void** bits) {
    *bits = nullptr;
    // A negative height would otherwise be negated below into a request for bottom-up rows.
    if (width <= 0 || height <= 0) return nullptr;
    DibInfo info{};
    info.header.biSize = 40;
    info.header.biWidth = width;
    // GDI takes a negative height as top-down, so the bits begin with the top row.
    info.header.biHeight = -height;
    info.header.biPlanes = 1;
    info.header.biBitCount = WORD(bitsPerPixel);
    info.header.biCompression = BI_RGB;
    if (bitsPerPixel == 8) {
        info.header.biClrUsed = 256;
        // The byte copy relies on ZColor having RGBQUAD's layout, 256 entries of 4 bytes. Without
        // a palette the table keeps the zeros from info{}.
        if (palette) std::memcpy(static_cast<void*>(info.colors), palette, sizeof(info.colors));
    }
    HBITMAP handle =
        CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, bits, nullptr, 0);
    if (handle && !*bits) {
        DeleteObject(handle);
        return nullptr;
    }
    if (!handle) *bits = nullptr;
    return handle;
}

} // namespace

ZSysBitmap::ZSysBitmap(void* handle, bool owned) : ZGDIObject(handle, owned) {
    BITMAP info;
    // GetObjectW returns the number of bytes stored. On failure the fields keep their defaults: 0
    // x 0, 32 bits, no pixels.
    if (handle && GetObjectW(handle, sizeof(info), &info) == int(sizeof(info))) {
        width_ = info.bmWidth;
        height_ = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
        bitsPerPixel_ = info.bmBitsPixel;
        bits_ = info.bmBits;
    }
    ResetClipRect();
}

ZSysBitmap::~ZSysBitmap() = default;

void ZSysBitmap::ResetClipRect() {
    clip_ = ZRect{0, 0, width_ - 1, height_ - 1};
}

void ZSysBitmap::CreateDC(ZWin32DC& dc) {
    dc.CreateCompatibleWithDesktop();
    dc.Select(*this);
    if (clip_.left != 0 || clip_.top != 0 || clip_.right != width_ - 1 || clip_.bottom != height_ - 1) {
        // A reversed clip is empty: the system would turn its corners the right way round, so
        // it gets an empty region instead.
        const bool empty = clip_.right < clip_.left || clip_.bottom < clip_.top;
        ZWin32Region clip = empty ? ZWin32Region(0, 0, -1, -1, true)
                                  : ZWin32Region(clip_.left, clip_.top, clip_.right, clip_.bottom, true);
        dc.SelectClipRegion(clip);
    }
}

ZSysBitmap* ZCreateDIB32(int32_t width, int32_t height) {
    void* bits = nullptr;
    HBITMAP handle = MakeSection(width, height, 32, nullptr, &bits);
    if (!handle) return nullptr;
    return new ZSysBitmap(handle, true);
}

ZSysBitmap* ZCreateDIB32Copy(int32_t width, int32_t height, const ZColor* pixels) {
    ZSysBitmap* sys = ZCreateDIB32(width, height);
    // 32-bit rows carry no padding, so one copy covers them all; widening to size_t first keeps
    // the product out of int32_t.
    if (sys && pixels) std::memcpy(sys->GetBits(), pixels, size_t(width) * size_t(height) * 4);
    return sys;
}

ZSysBitmap* ZCreateDIB8(int32_t width, int32_t height, const ZColor* palette) {
    void* bits = nullptr;
    HBITMAP handle = MakeSection(width, height, 8, palette, &bits);
    if (!handle) return nullptr;
    ZSysBitmap* sys = new ZSysBitmap(handle, true);
    if (palette) std::memcpy(sys->colors_, palette, sizeof(sys->colors_));
    return sys;
}

ZSysBitmap* ZCreateDIB8Copy(int32_t width, int32_t height, const ZColor* palette, const uint8_t* indices) {
    ZSysBitmap* sys = ZCreateDIB8(width, height, palette);
    if (sys && indices) std::memcpy(sys->GetBits(), indices, size_t(width) * size_t(height));
    return sys;
}

ZBitmapBits ZGetBitmapBits(void* bitmapHandle, int32_t bytesPerPixel) {
    ZBitmapBits result;
    BITMAP bm;
    if ((bytesPerPixel != 1 && bytesPerPixel != 4) || !bitmapHandle ||
        GetObjectW(bitmapHandle, sizeof(bm), &bm) != int(sizeof(bm)))
        return result;
    const int32_t width = bm.bmWidth;
    const int32_t height = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    if (width <= 0 || height <= 0) return result;
    // Rows are padded to 4 bytes, as GetDIBits writes them: 5 pixels of 1 byte take (5 + 3) / 4 *
    // 4 = 8.
    const int64_t stride = (int64_t(bytesPerPixel) * width + 3) / 4 * 4;
    // The size goes to ZAlloc as uint32_t, so 2^32 or more would wrap to a block too small for the
    // pixels.
    if (stride * height >= (int64_t(1) << 32)) return result;
    // At 8 bits GetDIBits also writes a colour table behind the header, so it needs the room
    // DibInfo has for one.
    DibInfo info{};
    info.header.biSize = 40;
    info.header.biWidth = width;
    info.header.biHeight = -height;
    info.header.biPlanes = 1;
    info.header.biBitCount = WORD(bytesPerPixel * 8);
    info.header.biCompression = BI_RGB;
    auto* bits = static_cast<uint8_t*>(ZAlloc(uint32_t(stride * height)));
    HDC screen = GetDC(nullptr);
    const int lines = GetDIBits(screen, bitmapHandle, 0, UINT(height), bits,
                                reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (lines == 0) {
        ZFree(bits);
        return result;
    }
    result.bits = bits;
    result.width = width;
    result.height = height;
    result.stride = int32_t(stride);
    return result;
}
