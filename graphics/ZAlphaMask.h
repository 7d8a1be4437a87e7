#pragma once
// An 8-bit coverage image in 16 x 16 tiles. A tile stays uniform (one value, no block) until
// a pixel of it is written with a different value; then it gets a 256-byte block.

#include <cstdint>
#include <vector>

#include "graphics/ZBitmapBase.h"

class ZBitmap;
class ZWin32Region;
class ZStream;
struct ZColor;

struct ZAlphaMaskTile {
    uint8_t value = 0;
    uint8_t* block = nullptr; // 256 values row by row, or null for a uniform tile
};

// One non-zero run of a row, x1 inclusive.
struct ZAlphaMaskSpan {
    int32_t y;
    int32_t x0;
    int32_t x1;
};

class ZAlphaMask : public ZBaseBitmap {
public:
    // Empty: size 0, no tiles, clip {0, 0, -1, -1}.
    ZAlphaMask();
    ~ZAlphaMask() override;
    ZAlphaMask(const ZAlphaMask&) = delete;
    ZAlphaMask& operator=(const ZAlphaMask&) = delete;

    // Release, then a grid of (width + 15) >> 4 by (height + 15) >> 4 uniform tiles of value
    // 0 and clip = the whole mask. A non-positive size leaves the mask empty.
    void SetSize(int32_t width, int32_t height);
    // Frees the blocks, the tiles and the span list; size 0, clip {0, 0, -1, -1}.
    void Release();

    // The value at (x, y), which must lie inside the mask.
    uint8_t GetValue(int32_t x, int32_t y) const {
        const ZAlphaMaskTile& t = tiles_[size_t(y >> 4) * size_t(tilesAcross_) + size_t(x >> 4)];
        return t.block ? t.block[((y & 15) << 4) | (x & 15)] : t.value;
    }
    // Writes into the tile's block; a uniform tile gets a block (filled with its value) only
    // when the new value differs.
    void SetValue(int32_t x, int32_t y, uint8_t value);
    // out = the mask's rectangle without the pixels whose value is below the threshold (a
    // window shape).
    void CreateRegion(ZWin32Region& out, uint8_t threshold) const;

    // Reads the framework's mask format: width, height, 12 ignored bytes, one record per tile
    // (state 0 and a value, or state 1 and 256 bytes), then "MASK".
    void LoadFromStream(ZStream& stream);
    // The same from a block of bytes that stays the caller's.
    void LoadFromData(const void* data, int32_t size);

    // Sizes the bitmap to the mask as a system bitmap and fills it with the colour's blue, green
    // and red, each pixel's alpha being its mask value m x (colour alpha + 1) >> 8.
    void ToColoredBitmap(ZBitmap& bitmap, ZColor color) const;

    int32_t GetTilesAcross() const { return tilesAcross_; }
    int32_t GetTilesDown() const { return tilesDown_; }
    ZAlphaMaskTile* GetTiles() const { return tiles_; }
    ZAlphaMaskTile& GetTile(int32_t column, int32_t row) const {
        return tiles_[size_t(row) * size_t(tilesAcross_) + size_t(column)];
    }
    // Replaces the span list by one span per run of non-zero values, rows from the top, runs
    // from the left: together they cover exactly the non-zero pixels.
    void BuildSpanList();
    // Whether drawing may visit the spans only: a list was built (an all-zero mask has one
    // without spans) or spans were given.
    bool HasSpanList() const { return hasSpanList_ || !spans_.empty(); }
    std::vector<ZAlphaMaskSpan>& GetSpans() { return spans_; }
    const std::vector<ZAlphaMaskSpan>& GetSpans() const { return spans_; }

private:
    ZAlphaMaskTile* tiles_ = nullptr;
    // The grid is held in 32 bits: a mask wider or taller than 2^19 pixels would not fit 16.
    int32_t tilesAcross_ = 0;
    int32_t tilesDown_ = 0;
    std::vector<ZAlphaMaskSpan> spans_;
    bool hasSpanList_ = false;
};
