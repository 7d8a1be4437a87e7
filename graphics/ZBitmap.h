#pragma once
// The framework's image: 32-bit blue, green, red, alpha pixels, or 8-bit indices into a
// 256-colour palette, in plain memory or in a system bitmap that the platform's drawing
// calls share.
//
// Storage: a 32-bit bitmap's pixels are width x height ZColor values, rows from the top,
// pitch = width. An indexed bitmap's pixel pointer designates a ZBitmapIndexedBlock: the
// palette and a pointer to the index bytes (pitch = width), which follow the block directly
// in copies or lie in the system bitmap.
//
// Unfinished: only the storage, the whole-image flip and the file coders are here. Left to the
// bitmaps owner: ToAlphaMask, CreateSysBitmap, CreateAlphaSysBitmap (the premultiplied copy),
// Fill, SetAlpha, InvertColors, Colorize, ColorizeWithSaturation, AdjustSaturation, Soften,
// LoadFromSysBitmap, LoadFromIcon, ResampleFrom, Resize, ClipBlit, SampleBilinear, CopyRect
// and FillSolid.

#include <cstdint>

#include "graphics/ZBitmapBase.h"
#include "graphics/ZColor.h"

class ZResource;
class ZStream;
class ZString;
class ZSysBitmap;

// The palette block of an indexed bitmap. The index pointer is pointer-sized, so copies put
// the index bytes at sizeof(ZBitmapIndexedBlock).
struct ZBitmapIndexedBlock {
    ZColor palette[256];
    uint8_t* indices;
};

class ZBitmap : public ZBaseBitmap {
public:
    // Empty: size 0, clip {0, 0, -1, -1}, no storage.
    ZBitmap();
    // Empty, then CopyFrom.
    ZBitmap(const ZBitmap& other);
    // Empty, then SetSize.
    ZBitmap(int32_t width, int32_t height, bool system = false);
    ~ZBitmap() override;
    ZBitmap& operator=(const ZBitmap&) = delete;

    // Forgets the storage without freeing it (after ShareFrom moved it elsewhere).
    void Init();
    // Frees the storage; the bitmap becomes empty.
    void Release();
    // A 32-bit bitmap of the size, in a system bitmap when system is set, else in plain
    // memory. The same size on a 32-bit bitmap changes nothing (not even the storage kind); a
    // non-positive size leaves it empty. New pixels are not cleared. Throws "Could not create
    // system bitmap with direct access." (the bitmap empty) and "Out of memory." (2^30 pixels
    // or more in plain memory).
    void SetSize(int32_t width, int32_t height, bool system = false);
    // An indexed bitmap whose index bytes lie in an 8-bit system bitmap; the same size on an
    // indexed bitmap changes nothing (the palette is not applied).
    void SetSizeIndexed(int32_t width, int32_t height, const ZColor* palette);
    // Takes the other bitmap's storage as it is (no copy) and resets the clip; the other
    // bitmap still designates it until it is Init-ed.
    void ShareFrom(ZBitmap& other);
    // Clip = the whole bitmap; the system bitmap's likewise for its own size.
    void ResetClipRect();
    // Clip = r limited to the bitmap; the system bitmap gets r as it is.
    void SetClipRect(const ZRect& r);

    // A plain-memory copy of the source's pixels (or palette and indices); callers release
    // the bitmap first.
    virtual void CopyFrom(const ZBitmap& source);
    // Drops the premultiplied copy made for alpha blending.
    virtual void ReleaseAlphaSysBitmap();

    // Swaps row i with row height - 1 - i (index bytes for an indexed bitmap).
    void FlipVertical();

    // TGA images (true colour, grey, colour-mapped; raw or run-length).
    void LoadTGA(ZStream& stream, bool system);
    // A built-in resource, decompressed on the way when it is stored compressed.
    void LoadTGAResource(ZResource& resource, bool system);
    // PNG through libpng: palette and grey images become indexed, others 32-bit.
    void LoadPNG(ZStream& stream);
    void SaveToPng(ZStream& stream);
    void LoadPNGFile(const ZString& path);
    void SavePNGFile(const ZString& path);

    bool IsIndexed() const { return indexed_; }
    bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
    // The 32-bit pixels (null when indexed or empty).
    ZColor* GetPixels() const { return indexed_ ? nullptr : static_cast<ZColor*>(pixels_); }
    ZColor* GetRow(int32_t y) const { return GetPixels() + int64_t(y) * width_; }
    // The palette and index bytes of an indexed bitmap (null otherwise).
    ZColor* GetPalette() const {
        return indexed_ && pixels_ ? static_cast<ZBitmapIndexedBlock*>(pixels_)->palette : nullptr;
    }
    uint8_t* GetIndices() const {
        return indexed_ && pixels_ ? static_cast<ZBitmapIndexedBlock*>(pixels_)->indices : nullptr;
    }
    void* GetStorage() const { return pixels_; }
    ZSysBitmap* GetDirectSys() const { return directSys_; }
    ZSysBitmap* GetAlphaSys() const { return alphaSys_; }

private:
    bool indexed_ = false;
    void* pixels_ = nullptr;
    ZSysBitmap* directSys_ = nullptr;
    ZSysBitmap* alphaSys_ = nullptr;
    // The drawer's current positions (integer and real pens); set by the line operations.
    int32_t penX_ = 0;
    int32_t penY_ = 0;
    double penXF_ = 0;
    double penYF_ = 0;
};
