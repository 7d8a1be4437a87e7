// Bitmap storage: sizing, sharing, copying, clipping and the vertical flip.

#include <gtest/gtest.h>

#include "bitmap_test_support.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZSysBitmap.h"

using namespace bitmaptest;

namespace {

// Edges are inclusive, so a rectangle with right = left - 1 covers nothing: 0..-1 has width -1 - 0
// + 1 = 0.
const ZRect kEmptyClip{0, 0, -1, -1};

// Packs the position into the colour so that a moved pixel shows where it came from: (4, 2) gives
// 0xFF020004. Unique for x below 65536 and y below 256; a larger y would run into the top byte,
// which is always 0xFF.
ZColor Numbered(int x, int y) {
    return ZColor(uint32_t(0xFF000000u | (uint32_t(y) << 16) | uint32_t(x)));
}

// Writes through GetRow as 32-bit colours, so the tests call it on non-indexed bitmaps; indexed
// ones get their bytes through GetIndices.
void FillNumbered(ZBitmap& b) {
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
            b.GetRow(y)[x] = Numbered(x, y);
}

TEST(ZBitmap, NewBitmapIsEmpty) {
    ZBitmap b;
    EXPECT_EQ(b.GetWidth(), 0);
    EXPECT_EQ(b.GetHeight(), 0);
    EXPECT_EQ(b.GetClipRect(), kEmptyClip);
    EXPECT_EQ(b.GetStorage(), nullptr);
    EXPECT_EQ(b.GetDirectSys(), nullptr);
    EXPECT_FALSE(b.IsIndexed());
}

TEST(ZBitmap, SetSizeToTheCurrentSizeKeepsPixelsAndStorage) {
    for (bool system : {false, true}) {
        ZBitmap b(5, 3, system);
        EXPECT_EQ(b.GetDirectSys() != nullptr, system);
        if (system) {
            // The system bitmap's bits are the storage itself, not a second buffer that would need
            // synchronising.
            EXPECT_EQ(b.GetDirectSys()->GetBits(), b.GetStorage());
        }
        // Filled before the second SetSize: equal pointers alone would not reveal storage that was
        // kept but cleared.
        FillNumbered(b);
        void* storage = b.GetStorage();
        ZSysBitmap* sys = b.GetDirectSys();
        b.SetSize(5, 3, !system); // the other kind asked for: nothing changes
        EXPECT_EQ(b.GetStorage(), storage);
        EXPECT_EQ(b.GetDirectSys(), sys);
        // The last pixel of the 5 x 3 bitmap, so the whole block has to survive.
        EXPECT_TRUE(SameColor(b.GetRow(2)[4], Numbered(4, 2)));
        EXPECT_EQ(b.GetClipRect(), (ZRect{0, 0, 4, 2}));
    }
}

TEST(ZBitmap, NonPositiveSizesEmptyTheBitmap) {
    // One bad dimension is enough, and both reported sizes must then drop to 0: {0, 5} may not
    // leave a height of 5.
    for (auto size : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-1, 3}, std::pair{4, -7}}) {
        for (bool system : {false, true}) {
            // Starts with system storage in place, so that emptying has something to let go of.
            ZBitmap b(4, 4, true);
            b.SetSize(size.first, size.second, system);
            EXPECT_EQ(b.GetWidth(), 0);
            EXPECT_EQ(b.GetHeight(), 0);
            EXPECT_EQ(b.GetStorage(), nullptr);
            EXPECT_EQ(b.GetDirectSys(), nullptr);
            EXPECT_EQ(b.GetClipRect(), kEmptyClip);
        }
    }
}

TEST(ZBitmap, TooLargeFailsCleanly) {
    ZBitmap b(2, 2);
    // 32768 x 32768 pixels of 4 bytes are 2^32 bytes, which wraps to 0 in 32-bit arithmetic. The
    // failed call must also leave the bitmap empty rather than at its former 2 x 2.
    EXPECT_EQ(ErrorOf([&] { b.SetSize(32768, 32768, true); }),
              "Could not create system bitmap with direct access.");
    EXPECT_EQ(b.GetStorage(), nullptr);
    EXPECT_EQ(b.GetWidth(), 0);
    // Starts from the empty state the first failure left and takes the plain memory path, which
    // reports its own message.
    EXPECT_EQ(ErrorOf([&] { b.SetSize(32768, 32768, false); }), "Out of memory.");
    EXPECT_EQ(b.GetWidth(), 0);
    // Indexed: the palette block is freed again (the leak check reports it otherwise).
    ZBitmap indexed;
    // A successful indexed size comes first, so the failure below has an indexed state to undo,
    // palette and mode flag included.
    indexed.SetSizeIndexed(4, 4, nullptr);
    EXPECT_EQ(ErrorOf([&] { indexed.SetSizeIndexed(32768, 32768, nullptr); }),
              "Could not create system bitmap with direct access.");
    EXPECT_EQ(indexed.GetStorage(), nullptr);
    EXPECT_EQ(indexed.GetWidth(), 0);
    EXPECT_FALSE(indexed.IsIndexed());
    EXPECT_EQ(indexed.GetClipRect(), kEmptyClip);
}

TEST(ZBitmap, ClipRectangles) {
    ZBitmap b(10, 8, true);
    // Left -5 is raised to 0 and right 20 lowered to 9, the last column of 10; rows 2 and 6
    // already lie inside 0..7 and stay.
    b.SetClipRect(ZRect{-5, 2, 20, 6});
    EXPECT_EQ(b.GetClipRect(), (ZRect{0, 2, 9, 6}));
    EXPECT_EQ(b.GetDirectSys()->GetClipRect(), (ZRect{-5, 2, 20, 6})); // unclamped
    b.ResetClipRect();
    EXPECT_EQ(b.GetClipRect(), (ZRect{0, 0, 9, 7}));
    EXPECT_EQ(b.GetDirectSys()->GetClipRect(), (ZRect{0, 0, 9, 7}));
}

TEST(ZBitmap, ShareFromAndInitMoveStorage) {
    ZBitmap a(3, 2, true);
    FillNumbered(a);
    ZBitmap b(7, 7);
    // b gives up its own 7 x 7 storage first, so the pointers it takes over next replace nothing
    // it still owns.
    b.Release();
    b.ShareFrom(a);
    EXPECT_EQ(b.GetStorage(), a.GetStorage());
    EXPECT_EQ(b.GetDirectSys(), a.GetDirectSys());
    EXPECT_EQ(b.GetClipRect(), (ZRect{0, 0, 2, 1}));
    a.Init(); // a forgets; only b frees (ASan reports a double free otherwise)
    EXPECT_EQ(a.GetStorage(), nullptr);
    EXPECT_EQ(a.GetClipRect(), kEmptyClip);
    EXPECT_TRUE(SameColor(b.GetRow(1)[2], Numbered(2, 1)));
}

TEST(ZBitmap, IndexedStorageAndCopy) {
    ZColor palette[256];
    // Red equals the index, so all 256 entries differ and a shifted or truncated palette copy
    // cannot pass.
    for (int i = 0; i < 256; ++i)
        palette[i] = ZColor(uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), uint8_t(i ^ 0x55));
    ZBitmap indexed;
    indexed.SetSizeIndexed(5, 3, palette);
    // ASSERT, because the lines below dereference the system bitmap and the palette and could not
    // run without them.
    ASSERT_TRUE(indexed.IsIndexed());
    ASSERT_NE(indexed.GetDirectSys(), nullptr);
    EXPECT_EQ(indexed.GetDirectSys()->GetBitsPerPixel(), 8);
    EXPECT_EQ(indexed.GetIndices(), indexed.GetDirectSys()->GetBits()); // indices in the system bitmap
    EXPECT_TRUE(SameColor(indexed.GetDirectSys()->GetColorTable()[7], palette[7]));
    // Fifteen distinct values that still fit a byte: the last is 14 * 17 = 238.
    for (int i = 0; i < 15; ++i)
        indexed.GetIndices()[i] = uint8_t(i * 17);

    // The same size again does not apply a new palette.
    ZColor other[256] = {};
    indexed.SetSizeIndexed(5, 3, other);
    // The refused palette is all zero, so entry 9 would read 0 here had it been applied.
    EXPECT_TRUE(SameColor(indexed.GetPalette()[9], palette[9]));

    // A copy is plain memory with the same palette and indices, the indices after the block.
    ZBitmap copy(indexed);
    EXPECT_TRUE(copy.IsIndexed());
    EXPECT_EQ(copy.GetDirectSys(), nullptr);
    EXPECT_EQ(copy.GetIndices(), static_cast<uint8_t*>(copy.GetStorage()) + sizeof(ZBitmapIndexedBlock));
    EXPECT_EQ(copy.GetClipRect(), (ZRect{0, 0, 4, 2}));
    for (int i = 0; i < 256; ++i)
        EXPECT_TRUE(SameColor(copy.GetPalette()[i], palette[i]));
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(copy.GetIndices()[i], uint8_t(i * 17));

    // A 32-bit copy byte for byte; SetSize turns an indexed bitmap into a 32-bit one.
    ZBitmap plain(4, 2, true);
    FillNumbered(plain);
    ZBitmap copy32(plain);
    EXPECT_EQ(copy32.GetDirectSys(), nullptr);
    EXPECT_TRUE(SameColor(copy32.GetRow(1)[3], Numbered(3, 1)));
    // The size is already 5 x 3, yet this call must not be skipped as unchanged: the same-size
    // shortcut holds only while the bitmap stays in the same mode.
    copy.SetSize(5, 3);
    EXPECT_FALSE(copy.IsIndexed());
}

TEST(ZBitmap, FlipVerticalBothModes) {
    // A single row, an even count and an odd count, whose middle row has no partner and must stay
    // put.
    for (int height : {1, 4, 5}) {
        ZBitmap b(3, height);
        FillNumbered(b);
        b.FlipVertical();
        for (int y = 0; y < height; ++y)
            EXPECT_TRUE(SameColor(b.GetRow(y)[1], Numbered(1, height - 1 - y)));

        ZColor palette[256] = {};
        ZBitmap indexed;
        indexed.SetSizeIndexed(3, height, palette);
        // Index i sits at row i / 3, column i % 3, as rows of 3 bytes follow each other without
        // padding.
        for (int i = 0; i < 3 * height; ++i)
            indexed.GetIndices()[i] = uint8_t(i);
        indexed.FlipVertical();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(indexed.GetIndices()[y * 3 + x], uint8_t((height - 1 - y) * 3 + x));
    }
    // Rows wider than the flip's piece.
    ZBitmap wide(3000, 3);
    FillNumbered(wide);
    wide.FlipVertical();
    // A row is 3000 * 4 = 12000 bytes. Checking its last column catches a flip that swaps only the
    // first piece, which would leave Numbered(2999, 0) here.
    EXPECT_TRUE(SameColor(wide.GetRow(0)[2999], Numbered(2999, 2)));
}

} // namespace
