// Alpha-mask storage, the tile rule and the mask file format.

#include <gtest/gtest.h>

#include "bitmap_test_support.h"
#include "graphics/ZAlphaMask.h"

using namespace bitmaptest;

namespace {

// Builds alpha-mask files byte by byte, loads them and reads the values back, next to direct tests
// of sizing and writing. A file is put together in a fixed order: MaskHeader, then one Uniform or
// Full record for each 16 x 16 tile, then End. The error cases break one part of that sequence and
// leave the rest valid, so each message has a single cause. The last two tests cut or corrupt a
// stored fixture instead.
Bytes MaskHeader(int32_t width, int32_t height) {
    Bytes b;
    AppendLE32(b, uint32_t(width));
    AppendLE32(b, uint32_t(height));
    // Twelve filler bytes complete a header of 20. They are nonzero, and the loads below must
    // succeed regardless of them.
    b.insert(b.end(), 12, 0x77);
    return b;
}
// A uniform tile takes 8 bytes: state 0, then its value as 32 bits. This is the smallest tile
// record, which the bound in the last test relies on.
void Uniform(Bytes& b, int32_t value) {
    AppendLE32(b, 0);
    AppendLE32(b, uint32_t(value));
}
// A full tile is state 1 followed by 256 bytes, row by row. The values count up from first and
// wrap past 255, so neighbouring pixels differ and a wrong row or column is noticed.
void Full(Bytes& b, uint8_t first) {
    AppendLE32(b, 1);
    for (int i = 0; i < 256; ++i)
        b.push_back(uint8_t(first + i));
}
void End(Bytes& b) {
    b.insert(b.end(), {'M', 'A', 'S', 'K'});
}

TEST(ZAlphaMask, SizeAndTileGrid) {
    ZAlphaMask m;
    EXPECT_EQ(m.GetClipRect(), (ZRect{0, 0, -1, -1}));
    // 17 columns need a second tile for a single column, while 16 rows fit exactly in one.
    m.SetSize(17, 16);
    EXPECT_EQ(m.GetTilesAcross(), 2);
    EXPECT_EQ(m.GetTilesDown(), 1);
    EXPECT_EQ(m.GetClipRect(), (ZRect{0, 0, 16, 15}));
    EXPECT_EQ(m.GetValue(16, 15), 0);
    // One zero dimension empties the whole mask: the width reads 0 and the tiles are gone.
    m.SetSize(0, 5);
    EXPECT_EQ(m.GetTiles(), nullptr);
    EXPECT_EQ(m.GetWidth(), 0);
    EXPECT_EQ(m.GetClipRect(), (ZRect{0, 0, -1, -1}));
    m.SetSize(33, 1);
    EXPECT_EQ(m.GetTilesAcross(), 3);
    m.Release();
    EXPECT_EQ(m.GetTiles(), nullptr);
    EXPECT_EQ(m.GetClipRect(), (ZRect{0, 0, -1, -1}));
}

TEST(ZAlphaMask, WritingMakesABlockOnlyForADifferentValue) {
    ZAlphaMask m;
    m.SetSize(32, 16);
    m.SetValue(3, 4, 0); // the tile's own value: still uniform
    EXPECT_EQ(m.GetTile(0, 0).block, nullptr);
    // Setting the tile's value directly makes the later block fill visible: a block filled with 0
    // would fail the check for 9. Column 20 is in tile 20 / 16 = 1.
    m.GetTile(1, 0).value = 9;
    m.SetValue(20, 5, 200);
    ASSERT_NE(m.GetTile(1, 0).block, nullptr);
    EXPECT_EQ(m.GetValue(20, 5), 200);
    EXPECT_EQ(m.GetValue(21, 5), 9); // the block starts as the tile's value
    EXPECT_EQ(m.GetValue(31, 15), 9);
    m.SetValue(21, 5, 9); // a block is written even with the old value
    EXPECT_EQ(m.GetValue(21, 5), 9);
    EXPECT_EQ(m.GetTile(0, 0).block, nullptr);
}

TEST(ZAlphaMask, LoadsUniformAndFullTiles) {
    Bytes file = MaskHeader(17, 16);
    Uniform(file, 0x1FF); // the low byte counts
    Full(file, 10);
    End(file);
    ZAlphaMask m;
    m.LoadFromData(file.data(), int32_t(file.size()));
    ASSERT_EQ(m.GetTilesAcross(), 2);
    EXPECT_EQ(m.GetTile(0, 0).block, nullptr);
    EXPECT_EQ(m.GetValue(5, 5), 255);
    EXPECT_EQ(m.GetValue(16, 0), 10);
    // One row down is 16 bytes further into the tile: 10 + 16 = 26.
    EXPECT_EQ(m.GetValue(16, 1), uint8_t(10 + 16));
    // The caller's block is neither freed nor changed (ASan reports a free of it).
    EXPECT_EQ(file[0], 17);

    // The fixture: a 20 x 18 diagonal.
    const Bytes fixture = Fixture("mask_diagonal.mask");
    ZAlphaMask d;
    d.LoadFromData(fixture.data(), int32_t(fixture.size()));
    EXPECT_EQ(d.GetWidth(), 20);
    EXPECT_EQ(d.GetHeight(), 18);
    EXPECT_EQ(d.GetValue(0, 0), 255);
    EXPECT_EQ(d.GetValue(19, 0), 255);
    EXPECT_EQ(d.GetValue(19, 1), 0);
    EXPECT_EQ(d.GetValue(2, 17), 255);
    EXPECT_EQ(d.GetValue(3, 17), 0);
    EXPECT_EQ(d.GetTile(1, 1).block, nullptr);
}

TEST(ZAlphaMask, Errors) {
    const std::string invalid = "Invalid file contents. ";
    const std::string shortRead = "Could not read required data from stream.";
    struct Case {
        const char* what;
        Bytes file;
        std::string message;
    };
    std::vector<Case> cases;
    {
        Bytes b = MaskHeader(16, 16);
        AppendLE32(b, 2);
        // Enough bytes follow for a whole tile, so the error must come from the state and not from
        // a short read.
        b.insert(b.end(), 260, 0);
        cases.push_back({"state 2", b, invalid + "Invalid sector state."});
    }
    {
        Bytes b = MaskHeader(16, 16);
        Uniform(b, 1);
        b.insert(b.end(), {'K', 'S', 'A', 'M'});
        cases.push_back({"wrong terminator", b, invalid + "No alpha mask terminator found."});
        Bytes c = MaskHeader(16, 16);
        Uniform(c, 1);
        // Half a terminator counts as missing data, not as a wrong terminator.
        c.insert(c.end(), {'M', 'A'});
        cases.push_back({"short terminator", c, shortRead});
    }
    for (auto size : {std::pair{-1, 16}, std::pair{16, -5}}) {
        Bytes b = MaskHeader(size.first, size.second);
        Uniform(b, 1);
        End(b);
        cases.push_back({"negative size", b, invalid + "Invalid alpha mask size."});
    }
    {
        Bytes b = MaskHeader(32, 16);
        Uniform(b, 1);
        AppendLE32(b, 1);
        b.insert(b.end(), 100, 1); // a full tile of 100 bytes
        End(b);
        cases.push_back({"short full tile", b, shortRead});
    }
    {
        // A grid far beyond the stream is refused before it is sized.
        Bytes b = MaskHeader(0x7FFFFFFF, 0x7FFFFFFF);
        // The grid would be 2^27 tiles each way, 2^54 in all, so its size has to be worked out in
        // 64 bits.
        Uniform(b, 1);
        End(b);
        cases.push_back({"huge grid", b, shortRead});
    }
    cases.push_back({"short header", Bytes(10, 0), shortRead});
    for (const Case& c : cases) {
        ZAlphaMask m;
        EXPECT_EQ(ErrorOf([&] { m.LoadFromData(c.file.data(), int32_t(c.file.size())); }), c.message)
            << c.what;
    }
}

TEST(ZAlphaMask, EveryTruncationFails) {
    const Bytes file = Fixture("mask_diagonal.mask");
    // Stops one byte short of the full file, so even a cut inside the terminator must raise an
    // error.
    for (size_t n = 0; n < file.size(); ++n) {
        ZAlphaMask m;
        EXPECT_NE(ErrorOf([&] { m.LoadFromData(file.data(), int32_t(n)); }), "") << "cut at " << n;
    }
}

TEST(ZAlphaMask, CorruptHeadersFailOrStayInBounds) {
    const Bytes file = Fixture("mask_diagonal.mask");
    uint32_t state = 23;
    for (int round = 0; round < 3000; ++round) {
        Bytes bad = file;
        for (int k = 0; k < 2; ++k) {
            // A fixed seed makes each failure repeatable, and unsigned arithmetic wraps by
            // definition. The low bits of such a generator repeat quickly, so the position and the
            // byte are taken from higher ones.
            state = state * 1664525u + 1013904223u;
            // The first 24 bytes are the 20-byte header and the state of the first tile.
            bad[(state >> 8) % 24] = uint8_t(state >> 24);
        }
        ZAlphaMask m;
        try {
            m.LoadFromData(bad.data(), int32_t(bad.size()));
        } catch (const ZException&) {
            // Refusing the file is a valid outcome, but only through ZException; another exception
            // type fails the test.
            continue;
        }
        // Each tile record takes at least 8 bytes, so a grid that loaded cannot have more tiles
        // than the file has room for.
        EXPECT_LE(int64_t(m.GetTilesAcross()) * m.GetTilesDown() * 8, int64_t(bad.size()));
    }
}

} // namespace
