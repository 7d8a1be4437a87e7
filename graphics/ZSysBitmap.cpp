#include "graphics/ZSysBitmap.h"

#include <cstdlib>
#include <cstring>

namespace {

void* AllocatePixels(int32_t width, int32_t height, int32_t bytesPerPixel) {
    if (width <= 0 || height <= 0) return nullptr;
    const int64_t pixels = int64_t(width) * height;
    if (pixels >= (int64_t(1) << 30)) return nullptr;
    return std::malloc(size_t(pixels) * size_t(bytesPerPixel));
}

} // namespace

ZSysBitmap::~ZSysBitmap() {
    std::free(bits_);
}

void ZSysBitmap::ResetClipRect() {
    clip_ = ZRect{0, 0, width_ - 1, height_ - 1};
}

ZSysBitmap* ZCreateDIB32(int32_t width, int32_t height) {
    void* bits = AllocatePixels(width, height, 4);
    if (!bits) return nullptr;
    ZSysBitmap* bitmap = new ZSysBitmap;
    bitmap->width_ = width;
    bitmap->height_ = height;
    bitmap->bitsPerPixel_ = 32;
    bitmap->bits_ = bits;
    bitmap->ResetClipRect();
    return bitmap;
}

ZSysBitmap* ZCreateDIB8(int32_t width, int32_t height, const ZColor* palette) {
    void* bits = AllocatePixels(width, height, 1);
    if (!bits) return nullptr;
    ZSysBitmap* bitmap = new ZSysBitmap;
    bitmap->width_ = width;
    bitmap->height_ = height;
    bitmap->bitsPerPixel_ = 8;
    bitmap->bits_ = bits;
    if (palette) std::memcpy(bitmap->colors_, palette, sizeof(bitmap->colors_));
    bitmap->ResetClipRect();
    return bitmap;
}
