/*
 * Builds, loads and converts a sparse coverage mask. SetSize lays out the tile grid that SetValue
 * and LoadFromStream then fill, and Release frees what they allocated. The span list, the coloured
 * bitmap and the region are worked out pixel by pixel through GetValue, which hides whether a tile
 * has a block. The span list is a snapshot that later writes do not update, so it has to be built
 * after the last SetValue.
 */
#include "graphics/ZAlphaMask.h"

#include <cstring>

#include "core/ZException.h"
#include "core/ZStream.h"
#include "core/ZTranslate.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZGdiObjects.h"
#include "io/ZMemoryStream.h"
#include "platform/win32/WinGdi.h"

namespace {

// Four bytes, lowest first: 10 01 00 00 in hex gives 272. The shifts are done unsigned so that a
// high top byte does not run into the sign bit.
int32_t ReadInt32(ZStream& stream) {
    uint8_t b[4];
    ZReadRequired(stream, b, 4);
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

} // namespace

ZAlphaMask::ZAlphaMask() = default;

ZAlphaMask::~ZAlphaMask() {
    Release();
}

void ZAlphaMask::Release() {
    if (tiles_) {
        // The grid size is needed to find the blocks, so it is reset only after they are freed.
        const size_t count = size_t(tilesAcross_) * size_t(tilesDown_);
        for (size_t i = 0; i < count; ++i)
            delete[] tiles_[i].block;
        delete[] tiles_;
    }
    tiles_ = nullptr;
    tilesAcross_ = 0;
    tilesDown_ = 0;
    spans_.clear();
    spans_.shrink_to_fit();
    hasSpanList_ = false;
    width_ = 0;
    height_ = 0;
    clip_ = ZRect{0, 0, -1, -1};
}

void ZAlphaMask::SetSize(int32_t width, int32_t height) {
    Release();
    if (width <= 0 || height <= 0) return;
    // Rounds up to whole tiles: a width of 16 gives 1 and 17 gives 2. The sum is taken in 64 bits
    // because a width near the 32-bit maximum would overflow.
    const int32_t across = int32_t((int64_t(width) + 15) >> 4);
    const int32_t down = int32_t((int64_t(height) + 15) >> 4);
    const int64_t count = int64_t(across) * down;
    // Nothing has been stored yet, so a refused size leaves the mask empty.
    if (count > (int64_t(1) << 28)) ZThrow(ZTranslate("Out of memory."));
    tiles_ = new ZAlphaMaskTile[size_t(count)];
    tilesAcross_ = across;
    tilesDown_ = down;
    width_ = width;
    height_ = height;
    clip_ = ZRect{0, 0, width - 1, height - 1};
}

// The position is not checked and must lie inside the mask. Pixel (18, 5) is in tile column 1, row
// 0, at block index 5 x 16 + 2 = 82.
void ZAlphaMask::SetValue(int32_t x, int32_t y, uint8_t value) {
    ZAlphaMaskTile& t = GetTile(x >> 4, y >> 4);
    if (!t.block) {
        if (value == t.value) return;
        t.block = new uint8_t[256];
        // The other 255 pixels must go on reading as the uniform value.
        std::memset(t.block, t.value, 256);
    }
    t.block[((y & 15) << 4) | (x & 15)] = value;
}

// A row of 0 0 5 9 0 7 gives the spans 2 to 3 and 5 to 5.
void ZAlphaMask::BuildSpanList() {
    spans_.clear();
    hasSpanList_ = true;
    for (int32_t y = 0; y < height_; ++y) {
        int32_t x = 0;
        while (x < width_) {
            if (GetValue(x, y) == 0) {
                ++x;
                continue;
            }
            const int32_t x0 = x;
            while (x + 1 < width_ && GetValue(x + 1, y) != 0)
                ++x;
            spans_.push_back(ZAlphaMaskSpan{y, x0, x});
            ++x;
        }
    }
}

void ZAlphaMask::ToColoredBitmap(ZBitmap& bitmap, ZColor color) const {
    // A bitmap of the size in plain memory would keep its storage: it is made anew.
    if (!bitmap.GetDirectSys()) bitmap.Release();
    bitmap.SetSize(width_, height_, true);
    if (bitmap.IsEmpty() || bitmap.IsIndexed()) return;
    // Adding 1 lets an opaque colour keep the mask value exactly: 200 x 256 >> 8 is 200. With
    // alpha 127 it becomes 100.
    const uint32_t scale = uint32_t(color.a) + 1;
    for (int32_t y = 0; y < height_; ++y) {
        ZColor* row = bitmap.GetRow(y);
        for (int32_t x = 0; x < width_; ++x) {
            ZColor c = color;
            c.a = uint8_t((GetValue(x, y) * scale) >> 8);
            row[x] = c;
        }
    }
}

void ZAlphaMask::LoadFromStream(ZStream& stream) {
    const int32_t width = ReadInt32(stream);
    const int32_t height = ReadInt32(stream);
    uint8_t ignored[12];
    ZReadRequired(stream, ignored, 12);
    if (width < 0 || height < 0) ZThrowInvalidFileContents("Invalid alpha mask size.");
    // Every tile record takes at least 8 bytes and "MASK" follows: a grid that the rest of a
    // stream of known size cannot hold is refused before anything is sized.
    const int64_t across = (int64_t(width) + 15) >> 4;
    const int64_t down = (int64_t(height) + 15) >> 4;
    const int64_t left = ZStreamBytesLeft(stream);
    // A 33 x 16 mask has 3 tiles and so needs at least 28 bytes. Each side is at most 2^27 tiles,
    // so the product fits 64 bits. A negative count of bytes left skips the test.
    if (left >= 0 && across * down * 8 + 4 > left) ZThrowStreamReadError();

    SetSize(width, height);
    const int64_t count = int64_t(tilesAcross_) * tilesDown_;
    for (int64_t i = 0; i < count; ++i) {
        ZAlphaMaskTile& tile = tiles_[i];
        const int32_t state = ReadInt32(stream);
        if (state == 0) {
            // The value takes four bytes in the stream, of which only the lowest is kept.
            tile.value = uint8_t(ReadInt32(stream));
        } else if (state == 1) {
            if (!tile.block) {
                tile.block = new uint8_t[256];
                std::memset(tile.block, tile.value, 256);
            }
            ZReadRequired(stream, tile.block, 256);
        } else {
            ZThrowInvalidFileContents("Invalid sector state.");
        }
    }
    uint8_t terminator[4];
    ZReadRequired(stream, terminator, 4);
    if (std::memcmp(terminator, "MASK", 4) != 0) ZThrowInvalidFileContents("No alpha mask terminator found.");
}

void ZAlphaMask::LoadFromData(const void* data, int32_t size) {
    ZMemoryStream stream;
    // The stream works on the caller's block and never frees it.
    stream.Attach(const_cast<void*>(data), size);
    LoadFromStream(stream);
}

void ZAlphaMask::CreateRegion(ZWin32Region& out, uint8_t threshold) const {
    out = ZWin32Region(0, 0, GetWidth() - 1, GetHeight() - 1, true);
    for (int32_t y = 0; y < GetHeight(); ++y)
        for (int32_t x = 0; x < GetWidth(); ++x) {
            // Pixels at or above the threshold stay in the region. The others are cut out by XOR,
            // which works as subtraction because each pixel is visited once and starts inside the
            // rectangle.
            if (GetValue(x, y) >= threshold) continue;
            HRGN pixel = CreateRectRgn(x, y, x + 1, y + 1);
            if (!pixel) ZThrow(ZTranslate("Could not create rectangular region."));
            CombineRgn(static_cast<HRGN>(out.GetHandle()), static_cast<HRGN>(out.GetHandle()), pixel,
                       RGN_XOR);
            // CombineRgn puts its result in the destination region, so the one-pixel region still
            // has to be deleted, or each cut pixel would leak a GDI object.
            DeleteObject(pixel);
        }
}
