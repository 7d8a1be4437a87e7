#include "graphics/ZBitmap.h"

#include <cstring>

#include "core/ZException.h"
#include "core/ZMemory.h"
#include "core/ZTranslate.h"
#include "graphics/ZSysBitmap.h"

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
    if (directSys_) {
        delete directSys_;
        if (indexed_ && pixels_) ZFree(pixels_);
    } else if (pixels_) {
        ZFree(pixels_);
    }
    Init();
}

void ZBitmap::ReleaseAlphaSysBitmap() {
    delete alphaSys_;
    alphaSys_ = nullptr;
}

void ZBitmap::SetSize(int32_t width, int32_t height, bool system) {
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

void ZBitmap::SetClipRect(const ZRect& r) {
    clip_.left = r.left > 0 ? r.left : 0;
    clip_.top = r.top > 0 ? r.top : 0;
    clip_.right = r.right < width_ - 1 ? r.right : width_ - 1;
    clip_.bottom = r.bottom < height_ - 1 ? r.bottom : height_ - 1;
    if (directSys_) directSys_->SetClipRect(r);
}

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
        width_ = 0;
        height_ = 0;
        indexed_ = false;
    }
    ResetClipRect();
}

void ZBitmap::ResampleFrom(const ZBitmap& source, int32_t width, int32_t height) {
    if (width == width_ && height == height_) {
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
    StretchBlt<ZColorOp::Copy>(ZRect{0, 0, width - 1, height - 1}, source, 0.0f, 0.0f,
                               float(source.GetWidth() - 1), float(source.GetHeight() - 1),
                               ZPixelOp<ZColorOp::Copy>(ZColor(0, 0, 0, 255)));
}

void ZBitmap::Resize(int32_t width, int32_t height) {
    if (width == width_ && height == height_) return;
    ZBitmap scaled;
    scaled.ResampleFrom(*this, width, height);
    Release();
    ShareFrom(scaled);
    scaled.Init();
}

void ZBitmap::FlipVertical() {
    if (!pixels_ || width_ <= 0 || height_ <= 1) return;
    const size_t rowBytes = size_t(width_) * (indexed_ ? 1 : 4);
    uint8_t* base = indexed_ ? GetIndices() : static_cast<uint8_t*>(pixels_);
    uint8_t row[4096];
    for (int32_t i = 0; i < height_ / 2; ++i) {
        uint8_t* a = base + size_t(i) * rowBytes;
        uint8_t* b = base + size_t(height_ - 1 - i) * rowBytes;
        for (size_t done = 0; done < rowBytes; done += sizeof(row)) {
            const size_t piece = rowBytes - done < sizeof(row) ? rowBytes - done : sizeof(row);
            std::memcpy(row, a + done, piece);
            std::memcpy(a + done, b + done, piece);
            std::memcpy(b + done, row, piece);
        }
    }
}
