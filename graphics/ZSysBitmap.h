#pragma once
// A system bitmap: a DIB section whose bits the platform's drawing calls and the framework's own
// loops share. 32-bit sections are top-down with rows of exactly 4 x width bytes; 8-bit ones
// have rows of exactly width bytes and a 256-entry colour table.

#include <cstdint>

#include "core/ZRect.h"
#include "graphics/ZColor.h"
#include "graphics/ZGdiObjects.h"

class ZSysBitmap : public ZGDIObject {
public:
    // Wraps a bitmap handle; width, height, bits and depth come from the handle. An owned handle
    // is deleted with the object.
    ZSysBitmap(void* handle, bool owned);
    ~ZSysBitmap() override;
    ZSysBitmap(const ZSysBitmap&) = delete;
    ZSysBitmap& operator=(const ZSysBitmap&) = delete;

    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    int32_t GetBitsPerPixel() const { return bitsPerPixel_; }
    void* GetBits() const { return bits_; }
    // The colour table an 8-bit section was made with (null for 32 bits).
    ZColor* GetColorTable() { return bitsPerPixel_ == 8 ? colors_ : nullptr; }

    const ZRect& GetClipRect() const { return clip_; }
    void SetClipRect(const ZRect& clip) { clip_ = clip; }
    // {0, 0, width - 1, height - 1}.
    void ResetClipRect();

    // dc becomes a memory DC with this bitmap selected (the caller ends with dc.Deselect(*this))
    // and, when the clip is not the whole bitmap, the clip as its clip region.
    void CreateDC(ZWin32DC& dc);

private:
    friend ZSysBitmap* ZCreateDIB8(int32_t width, int32_t height, const ZColor* palette);

    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t bitsPerPixel_ = 32;
    void* bits_ = nullptr;
    ZColor colors_[256] = {};
    ZRect clip_{0, 0, -1, -1};
};

// A 32-bit top-down DIB section; null when the platform refuses it (a non-positive size, 2^30
// pixels or more, no memory).
ZSysBitmap* ZCreateDIB32(int32_t width, int32_t height);
// The same holding a copy of height x width pixels.
ZSysBitmap* ZCreateDIB32Copy(int32_t width, int32_t height, const ZColor* pixels);
// An 8-bit one whose colour table receives the 256 palette entries (null: all zero); null
// likewise.
ZSysBitmap* ZCreateDIB8(int32_t width, int32_t height, const ZColor* palette);
// The same holding a copy of the index rows (width bytes each).
ZSysBitmap* ZCreateDIB8Copy(int32_t width, int32_t height, const ZColor* palette, const uint8_t* indices);

// A bitmap handle's pixels read as a top-down image of 1 or 4 bytes per pixel, in a block of
// height x stride bytes (stride = (bytes x width + 3) / 4 x 4) that the caller frees with ZFree;
// null when the bitmap cannot be read.
struct ZBitmapBits {
    uint8_t* bits = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
};
ZBitmapBits ZGetBitmapBits(void* bitmapHandle, int32_t bytesPerPixel);
