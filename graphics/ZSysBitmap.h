#pragma once
// A system bitmap: the pixel block that the platform's drawing calls and the framework's own
// loops share. Here it owns a plain top-down block: 32-bit rows of exactly 4 x width bytes,
// or 8-bit rows of exactly width bytes with a 256-entry colour table.
//
// Unfinished: stand-in for the GDI wrapper's system bitmap (handle, selection into device
// contexts, regions); only what bitmap storage needs is here, for the bitmaps owner to extend.

#include <cstdint>

#include "core/ZObject.h"
#include "core/ZRect.h"
#include "graphics/ZColor.h"

class ZSysBitmap : public ZObject {
public:
    ~ZSysBitmap() override;
    ZSysBitmap(const ZSysBitmap&) = delete;
    ZSysBitmap& operator=(const ZSysBitmap&) = delete;

    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    int32_t GetBitsPerPixel() const { return bitsPerPixel_; }
    void* GetBits() const { return bits_; }
    // The colour table of an 8-bit bitmap (null for 32 bits).
    ZColor* GetColorTable() { return bitsPerPixel_ == 8 ? colors_ : nullptr; }

    const ZRect& GetClipRect() const { return clip_; }
    void SetClipRect(const ZRect& clip) { clip_ = clip; }
    // {0, 0, width - 1, height - 1}.
    void ResetClipRect();

private:
    friend ZSysBitmap* ZCreateDIB32(int32_t width, int32_t height);
    friend ZSysBitmap* ZCreateDIB8(int32_t width, int32_t height, const ZColor* palette);
    ZSysBitmap() = default;

    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t bitsPerPixel_ = 32;
    void* bits_ = nullptr;
    ZColor colors_[256] = {};
    ZRect clip_{0, 0, -1, -1};
};

// A 32-bit top-down system bitmap; null when it cannot be made (a non-positive size, 2^30
// pixels or more, or no memory).
ZSysBitmap* ZCreateDIB32(int32_t width, int32_t height);
// An 8-bit one whose colour table receives the 256 palette entries; null likewise.
ZSysBitmap* ZCreateDIB8(int32_t width, int32_t height, const ZColor* palette);
