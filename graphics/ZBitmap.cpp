/*
 * Manages an image's storage: it allocates, frees, copies, scales and flips pixels and exchanges
 * them with system bitmaps and icons. The pixels may be plain memory, the bits of directSys_ or an
 * indexed block, and directSys_ may also be a mere copy beside them, so Release and
 * CreateSysBitmap compare pointers to tell who owns what. Loading and sizing release the old
 * storage first, then set the new storage and size, and reset the clip last because it is derived
 * from the size. CopyFrom and ShareFrom free nothing, so their target must already be released.
 */
#include "graphics/ZBitmap.h"

#include <cstring>

#include "core/ZException.h"
#include "core/ZMemory.h"
#include "core/ZTranslate.h"
#include "graphics/ZSysBitmap.h"
#include "platform/win32/WinGdi.h"

ZBitmap::ZBitmap() = default;

ZBitmap::ZBitmap(const ZBitmap& other) : ZBaseBitmap() {
    CopyFrom(other);
}

ZBitmap::ZBitmap(int32_t width, int32_t height, bool system) {
    SetSize(width, height, system);
}

ZBitmap::~ZBitmap() {
    Release();
}

// The section pointer is cleared before the clip is reset, so a section that now belongs to
// another bitmap keeps its own clip.
void ZBitmap::Init() {
    width_ = 0;
    height_ = 0;
    pixels_ = nullptr;
    indexed_ = false;
    directSys_ = nullptr;
    alphaSys_ = nullptr;
    ResetClipRect();
}

void ZBitmap::Release() {
    ReleaseAlphaSysBitmap();
    // The pixel memory belongs to directSys only when it is the section's bits; a section made
    // by CreateSysBitmap is a copy beside plain memory.
    const bool inSection = directSys_ && !indexed_ && directSys_->GetBits() == pixels_;
    // The test above reads the section's bits, so it has to come before this delete. An indexed
    // bitmap's block is a separate allocation and is freed below, while index bytes in a section
    // go with the section.
    delete directSys_;
    if (pixels_ && !inSection) ZFree(pixels_);
    Init();
}

void ZBitmap::ReleaseAlphaSysBitmap() {
    delete alphaSys_;
    alphaSys_ = nullptr;
}

ZSysBitmap* ZBitmap::CreateSysBitmap() {
    // Pixels that already are a section's bits stay there: deleting that section would free them.
    if (directSys_ && directSys_->GetBits() == (indexed_ ? static_cast<void*>(GetIndices()) : pixels_))
        return directSys_;
    // An earlier copy may no longer match the pixels, so it is made again. The result stays owned
    // by this bitmap, and the next call may delete it.
    delete directSys_;
    directSys_ = nullptr;
    if (!pixels_) return nullptr;
    directSys_ = indexed_ ? ZCreateDIB8Copy(width_, height_, GetPalette(), GetIndices())
                          : ZCreateDIB32Copy(width_, height_, GetPixels());
    if (directSys_) directSys_->SetClipRect(clip_);
    return directSys_;
}

ZSysBitmap* ZBitmap::CreateAlphaSysBitmap() {
    // Dropping the old copy first means that a failure leaves none behind rather than a stale one.
    ReleaseAlphaSysBitmap();
    ZSysBitmap* sys = CanDraw() ? ZCreateDIB32(width_, height_) : nullptr;
    if (!sys) ZThrow(ZTranslate("Could not create system bitmap with alpha."));
    const ZColor* from = GetPixels();
    auto* to = static_cast<ZColor*>(sys->GetBits());
    const int64_t count = int64_t(width_) * height_;
    for (int64_t i = 0; i < count; ++i) {
        const uint32_t p = from[i].GetValue();
        const uint32_t a = p >> 24;
        // Blue 200 at alpha 128 becomes 100. The shift divides by 256 and not 255, so 255 at alpha
        // 255 comes out as 254.
        const uint32_t b = ((p & 0xFF) * a) >> 8;
        const uint32_t g = (((p >> 8) & 0xFF) * a) >> 8;
        const uint32_t r = (((p >> 16) & 0xFF) * a) >> 8;
        to[i] = ZColor(a << 24 | r << 16 | g << 8 | b);
    }
    alphaSys_ = sys;
    return sys;
}

// The argument must not be this bitmap's own system bitmap, since Release deletes that before it
// is read.
bool ZBitmap::LoadFromSysBitmap(ZSysBitmap& b) {
    Release();
    ZBitmapBits bits = ZGetBitmapBits(b.GetHandle(), 4);
    if (!bits.bits) return false;
    // Rows of 4 x width bytes are already exactly the bitmap's pitch.
    pixels_ = bits.bits;
    width_ = bits.width;
    height_ = bits.height;
    ResetClipRect();
    const ZColor* p = GetPixels();
    const int64_t count = int64_t(width_) * height_;
    // One pixel with a non-zero alpha byte is enough to keep the alpha of the whole image as it
    // is.
    bool anyAlpha = false;
    for (int64_t i = 0; i < count && !anyAlpha; ++i)
        anyAlpha = (p[i].GetValue() >> 24) != 0;
    if (!anyAlpha) SetAlpha(255);
    return true;
}

bool ZBitmap::LoadFromIcon(void* icon) {
    Release();
    ICONINFO info;
    if (!GetIconInfo(icon, &info)) return false;
    // Both bitmaps of the icon information are ours to delete, whatever happens below.
    struct Bitmaps {
        ICONINFO& info;
        ~Bitmaps() {
            if (info.hbmColor) DeleteObject(info.hbmColor);
            if (info.hbmMask) DeleteObject(info.hbmMask);
        }
    } bitmaps{info};
    // A black and white icon has no colour bitmap and is refused here.
    if (!info.hbmColor) return false;
    {
        ZSysBitmap color(info.hbmColor, false);
        if (!LoadFromSysBitmap(color)) return false;
    }
    ZBitmapBits mask = ZGetBitmapBits(info.hbmMask, 1);
    // When the colour bitmap had no alpha, loading it has just made the image opaque, and the mask
    // brings the transparency back. If the mask cannot be read, the colours are kept and the load
    // still succeeds.
    if (mask.bits) {
        // The two bitmaps may differ in size, so only their common part is masked.
        const int32_t w = mask.width < width_ ? mask.width : width_;
        const int32_t h = mask.height < height_ ? mask.height : height_;
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* m = mask.bits + int64_t(y) * mask.stride;
            ZColor* row = GetRow(y);
            for (int32_t x = 0; x < w; ++x)
                if (m[x]) row[x] = ZColor(row[x].GetValue() & 0x00FFFFFFu);
        }
        ZFree(mask.bits);
    }
    return true;
}

void ZBitmap::SetSize(int32_t width, int32_t height, bool system) {
    // This path also keeps the pixels and the clip rectangle as they were.
    if (width == width_ && height == height_ && !indexed_ && pixels_) return;
    Release();
    if (width <= 0 || height <= 0) return;
    const int64_t count = int64_t(width) * height;
    if (system) {
        ZSysBitmap* sys = ZCreateDIB32(width, height);
        if (!sys) ZThrow(ZTranslate("Could not create system bitmap with direct access."));
        directSys_ = sys;
        pixels_ = sys->GetBits();
    } else {
        // The byte count must fit 32 bits: 2^30 pixels of 4 bytes would wrap to 0.
        if (count >= (int64_t(1) << 30)) ZThrow(ZTranslate("Out of memory."));
        pixels_ = ZAlloc(uint32_t(count * 4));
    }
    width_ = width;
    height_ = height;
    ResetClipRect();
}

void ZBitmap::SetSizeIndexed(int32_t width, int32_t height, const ZColor* palette) {
    if (width == width_ && height == height_ && indexed_ && pixels_) return;
    Release();
    if (width <= 0 || height <= 0) return;
    // The block exists before the section does, so it must be freed by hand if the section fails.
    // The members are set only once both are there.
    auto* block = static_cast<ZBitmapIndexedBlock*>(ZAlloc(sizeof(ZBitmapIndexedBlock)));
    ZSysBitmap* sys = ZCreateDIB8(width, height, palette);
    if (!sys) {
        ZFree(block);
        ZThrow(ZTranslate("Could not create system bitmap with direct access."));
    }
    width_ = width;
    height_ = height;
    indexed_ = true;
    pixels_ = block;
    directSys_ = sys;
    block->indices = static_cast<uint8_t*>(sys->GetBits());
    if (palette)
        std::memcpy(block->palette, palette, sizeof(block->palette));
    else
        for (ZColor& c : block->palette)
            c = ZColor();
    ResetClipRect();
}

// The pens are not taken over. Until the other bitmap is Init-ed, both would free the same
// storage.
void ZBitmap::ShareFrom(ZBitmap& other) {
    width_ = other.width_;
    height_ = other.height_;
    indexed_ = other.indexed_;
    pixels_ = other.pixels_;
    directSys_ = other.directSys_;
    alphaSys_ = other.alphaSys_;
    ResetClipRect();
}

void ZBitmap::ResetClipRect() {
    clip_ = ZRect{0, 0, width_ - 1, height_ - 1};
    if (directSys_) directSys_->ResetClipRect();
}

// A rectangle wholly outside gives a reversed, empty clip: left 50 and right 60 on a bitmap 40
// wide become 50 and 39.
void ZBitmap::SetClipRect(const ZRect& r) {
    clip_.left = r.left > 0 ? r.left : 0;
    clip_.top = r.top > 0 ? r.top : 0;
    clip_.right = r.right < width_ - 1 ? r.right : width_ - 1;
    clip_.bottom = r.bottom < height_ - 1 ? r.bottom : height_ - 1;
    if (directSys_) directSys_->SetClipRect(r);
}

// The old pointers are overwritten, so the source must be another bitmap. Its system copies are
// not taken along.
void ZBitmap::CopyFrom(const ZBitmap& source) {
    width_ = source.width_;
    height_ = source.height_;
    indexed_ = source.indexed_;
    directSys_ = nullptr;
    alphaSys_ = nullptr;
    pixels_ = nullptr;
    if (source.pixels_ && width_ > 0 && height_ > 0) {
        const size_t count = size_t(width_) * size_t(height_);
        if (indexed_) {
            // Palette and indices share one allocation, so the single ZFree in Release frees both.
            auto* block =
                static_cast<ZBitmapIndexedBlock*>(ZAlloc(uint32_t(sizeof(ZBitmapIndexedBlock) + count)));
            block->indices = reinterpret_cast<uint8_t*>(block) + sizeof(ZBitmapIndexedBlock);
            std::memcpy(block->palette, source.GetPalette(), sizeof(block->palette));
            std::memcpy(block->indices, source.GetIndices(), count);
            pixels_ = block;
        } else {
            pixels_ = ZAlloc(uint32_t(count * 4));
            std::memcpy(pixels_, source.pixels_, count * 4);
        }
    } else {
        // A source without pixels may still have a size or the indexed flag, so these are cleared
        // to give a consistent empty bitmap.
        width_ = 0;
        height_ = 0;
        indexed_ = false;
    }
    ResetClipRect();
}

void ZBitmap::ResampleFrom(const ZBitmap& source, int32_t width, int32_t height) {
    if (width == width_ && height == height_) {
        // The source must be a different bitmap, because its pixels would be gone before the copy.
        Release();
        CopyFrom(source);
        return;
    }
    SetSize(width, height, true);
    if (IsEmpty()) return;
    if (!source.CanDraw()) {
        // Nothing to scale from: a transparent picture rather than whatever the storage held.
        Fill(ZColor(0, 0, 0, 0));
        return;
    }
    // The corners map to the centres of the source's corner pixels: scaling 10 pixels to 19 steps
    // by 9 / 18 = 0.5.
    StretchBlt<ZColorOp::Copy>(ZRect{0, 0, width - 1, height - 1}, source, 0.0f, 0.0f,
                               float(source.GetWidth() - 1), float(source.GetHeight() - 1),
                               ZPixelOp<ZColorOp::Copy>(ZColor(0, 0, 0, 255)));
}

void ZBitmap::Resize(int32_t width, int32_t height) {
    if (width == width_ && height == height_) return;
    // The scaled image is finished before the old one is released, so an exception while scaling
    // leaves this bitmap as it was.
    ZBitmap scaled;
    scaled.ResampleFrom(*this, width, height);
    Release();
    ShareFrom(scaled);
    // Without this, the temporary's destructor would free the storage just handed over.
    scaled.Init();
}

void ZBitmap::FlipVertical() {
    if (!pixels_ || width_ <= 0 || height_ <= 1) return;
    const size_t rowBytes = size_t(width_) * (indexed_ ? 1 : 4);
    uint8_t* base = indexed_ ? GetIndices() : static_cast<uint8_t*>(pixels_);
    uint8_t row[4096];
    // With an odd height the middle row stays: 5 rows swap 0 with 4 and 1 with 3.
    for (int32_t i = 0; i < height_ / 2; ++i) {
        uint8_t* a = base + size_t(i) * rowBytes;
        uint8_t* b = base + size_t(height_ - 1 - i) * rowBytes;
        // Long rows go through the stack buffer in pieces: 1500 pixels of 4 bytes are 6000 bytes,
        // moved as 4096 and 1904.
        for (size_t done = 0; done < rowBytes; done += sizeof(row)) {
            const size_t piece = rowBytes - done < sizeof(row) ? rowBytes - done : sizeof(row);
            std::memcpy(row, a + done, piece);
            std::memcpy(a + done, b + done, piece);
            std::memcpy(b + done, row, piece);
        }
    }
}
