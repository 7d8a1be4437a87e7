// TGA images from ImageMagick and synthetic ones, and the built-in resource block.

#include <gtest/gtest.h>

#include "apps/plugin/ZBuiltinResources.h"
#include "bitmap_test_support.h"
#include "core/module/ZStyleResources.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZSysBitmap.h"
#include "io/ZZLibStream.h"

using namespace bitmaptest;

namespace {

// Exercises the TGA reader of ZBitmap on fixture files, on images built in memory and on
// resources. The synthetic path starts from a header whose defaults describe a valid uncompressed
// image of one 32-bit pixel; a test changes the fields it cares about, turns header and body into
// bytes, and loads them into a bitmap. Results are then compared pixel by pixel, or the error text
// is compared with the expected message. Later tests cut or corrupt the fixtures, and the last two
// load TGA data through resources, plain and zlib-packed.
struct TgaHeader {
    uint8_t idLength = 0;
    uint8_t mapType = 0;
    uint8_t imageType = 2;
    int16_t mapLength = 0;
    uint8_t entrySize = 0;
    int16_t width = 1;
    int16_t height = 1;
    uint8_t depth = 32;
    uint8_t descriptor = 0x20;
};

// Writes the header in file order, 16-bit fields with the low byte first, which comes to 18 bytes.
// The body follows unchanged, so the caller lays out ID field, colour map and pixels in that order
// and of matching lengths. Nothing is checked here, which lets the error tests build inconsistent
// files.
Bytes Tga(const TgaHeader& h, const Bytes& body) {
    Bytes b = {h.idLength, h.mapType, h.imageType, 0, 0};
    AppendLE16(b, uint16_t(h.mapLength));
    b.push_back(h.entrySize);
    // Four zero bytes stand for the x and y origin; without them width and height would land at
    // the wrong offsets.
    b.insert(b.end(), 4, 0);
    AppendLE16(b, uint16_t(h.width));
    AppendLE16(b, uint16_t(h.height));
    b.push_back(h.depth);
    b.push_back(h.descriptor);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// Passes the flag on to LoadTGA. With true the tests expect GetDirectSys to be non-null, with
// false null, except for colour-mapped images.
void Load(ZBitmap& b, const Bytes& file, bool system = false) {
    BytesStream stream(file);
    b.LoadTGA(stream, system);
}

TEST(ZBitmapTGA, ImageMagickFiles) {
    // Descriptor 0: the first stored row is the bottom row, so the last one comes out on top.
    const Bytes rgbFile = Fixture("tga_rgb24.tga");
    // Byte 17 is the descriptor, the last header byte. The flipped row in the loop below holds
    // only while it is 0.
    ASSERT_EQ(rgbFile[17], 0);
    ZBitmap rgb;
    Load(rgb, rgbFile, true);
    ASSERT_EQ(rgb.GetWidth(), 6);
    ASSERT_EQ(rgb.GetHeight(), 4);
    EXPECT_NE(rgb.GetDirectSys(), nullptr);
    // Clip rectangles include their right and bottom edges, so 6 by 4 pixels give 5 and 3.
    EXPECT_EQ(rgb.GetClipRect(), (ZRect{0, 0, 5, 3}));
    for (int stored = 0; stored < 4; ++stored)
        for (int x = 0; x < 6; ++x) {
            // Pixels follow the 18 header bytes as blue, green, red. Stored row 1, x 2 starts at
            // 18 + (6 + 2) * 3 = 42 and must appear in row 2 of the bitmap.
            const uint8_t* p = &rgbFile[18 + (stored * 6 + x) * 3];
            EXPECT_TRUE(SameColor(PixelAt(rgb, x, 3 - stored), ZColor(p[2], p[1], p[0], 255)))
                << x << "," << stored;
        }

    ZBitmap rle;
    Load(rle, Fixture("tga_rgba32_rle.tga"));
    EXPECT_EQ(rle.GetDirectSys(), nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_TRUE(SameColor(PixelAt(rle, x, y), SourcePixel(x, y))) << x << "," << y;

    const Bytes greyFile = Fixture("tga_grey8.tga");
    ZBitmap grey;
    Load(grey, greyFile);
    ASSERT_FALSE(grey.IsIndexed());
    for (int i = 0; i < 24; ++i) {
        const uint8_t g = greyFile[18 + i]; // top-down (descriptor 0x20)
        EXPECT_TRUE(SameColor(PixelAt(grey, i % 6, i / 6), ZColor(g, g, g, 255))) << i;
    }

    ZBitmap mapped;
    Load(mapped, Fixture("tga_mapped.tga"), false);
    ASSERT_TRUE(mapped.IsIndexed());
    EXPECT_NE(mapped.GetDirectSys(), nullptr); // colour-mapped images are always system bitmaps
    const ZColor pal[6] = {ZColor(255, 0, 0, 255),   ZColor(0, 255, 0, 255),   ZColor(0, 0, 255, 255),
                           ZColor(255, 255, 0, 255), ZColor(0, 255, 255, 255), ZColor(40, 40, 40, 255)};
    // The palette sequence runs on from row to row: with 5 pixels a row, (0, 1) has index 5 and
    // (4, 2) has 14 % 6 = 2, blue.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_TRUE(SameColor(PixelAt(mapped, x, y), pal[(x + y * 5) % 6])) << x << "," << y;
}

TEST(ZBitmapTGA, RowOrderAndPixelDepths) {
    // 24 bits, two rows: descriptor 0 puts the last stored row on top, 0x20 keeps the order.
    const Bytes rows = {1, 2, 3, 4, 5, 6};
    // The same six bytes are loaded under both descriptors, so only the row order may differ
    // between the two results.
    for (uint8_t descriptor : {0x00, 0x20}) {
        TgaHeader h;
        h.depth = 24;
        h.height = 2;
        h.descriptor = descriptor;
        ZBitmap b;
        Load(b, Tga(h, rows));
        const ZColor first(3, 2, 1, 255), second(6, 5, 4, 255);
        EXPECT_TRUE(SameColor(PixelAt(b, 0, 0), descriptor ? first : second));
        EXPECT_TRUE(SameColor(PixelAt(b, 0, 1), descriptor ? second : first));
    }
    // 16 bits: 0xFFFF is 248 grey with alpha 128 (not 255); 0x7FFF has alpha 0.
    TgaHeader h16;
    h16.depth = 16;
    h16.width = 3;
    ZBitmap b16;
    // Each pair is a little-endian word with 5 bits per channel and the top bit for alpha. The
    // last one, 0x7C1F, has red 31, green 0 and blue 31; 31 * 8 = 248, so the low three bits stay
    // zero instead of being filled up to 255.
    Load(b16, Tga(h16, {0xFF, 0xFF, 0xFF, 0x7F, 0x1F, 0x7C}));
    EXPECT_TRUE(SameColor(PixelAt(b16, 0, 0), ZColor(248, 248, 248, 128)));
    EXPECT_TRUE(SameColor(PixelAt(b16, 1, 0), ZColor(248, 248, 248, 0)));
    EXPECT_TRUE(SameColor(PixelAt(b16, 2, 0), ZColor(248, 0, 248, 0)));
    // 8 bits of grey, raw and run-length.
    TgaHeader h8;
    h8.depth = 8;
    h8.imageType = 3;
    h8.width = 2;
    ZBitmap b8;
    Load(b8, Tga(h8, {10, 250}));
    EXPECT_TRUE(SameColor(PixelAt(b8, 1, 0), ZColor(250, 250, 250, 255)));
    h8.imageType = 11;
    // 0x81 is a run of (0x81 & 0x7F) + 1 = 2 pixels. The bitmap still holds the raw image, so this
    // also checks that a load replaces old contents.
    Load(b8, Tga(h8, {0x81, 77}));
    EXPECT_TRUE(SameColor(PixelAt(b8, 1, 0), ZColor(77, 77, 77, 255)));
}

TEST(ZBitmapTGA, RunLengthPackets) {
    TgaHeader h;
    h.imageType = 10;
    h.width = 8;
    // A run of 4 (0x83 and one pixel), then a raw packet of 4 (0x03 and four pixels).
    Bytes body = {0x83, 10, 20, 30, 40, 0x03};
    // The four channels of a pixel all differ, so swapped channels or a shift by one byte would
    // show.
    for (int i = 0; i < 4; ++i)
        body.insert(body.end(), {uint8_t(i), uint8_t(i + 1), uint8_t(i + 2), uint8_t(i + 3)});
    ZBitmap b;
    Load(b, Tga(h, body));
    for (int x = 0; x < 4; ++x)
        EXPECT_TRUE(SameColor(PixelAt(b, x, 0), ZColor(30, 20, 10, 40)));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(SameColor(PixelAt(b, 4 + i, 0),
                              ZColor(uint8_t(i + 2), uint8_t(i + 1), uint8_t(i), uint8_t(i + 3))));

    // A packet running past the image is cut at its end: nothing is written beyond.
    h.width = 2;
    ZBitmap cut;
    // 0xFF announces 128 equal pixels for an image of 2.
    Load(cut, Tga(h, {0xFF, 1, 2, 3, 4}));
    EXPECT_EQ(cut.GetWidth(), 2);
    EXPECT_TRUE(SameColor(PixelAt(cut, 1, 0), ZColor(3, 2, 1, 4)));
    // 0x7F announces 128 raw pixels but only two follow. The load must succeed, so the count has
    // to be cut to the image before the pixels are read.
    Load(cut, Tga(h, {0x7F, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(SameColor(PixelAt(cut, 1, 0), ZColor(7, 6, 5, 8)));
}

TEST(ZBitmapTGA, HeaderFields) {
    // An ID field of 200 bytes is skipped.
    TgaHeader h;
    // 200 does not fit a signed byte, where it would read as -56; the length must be taken as
    // unsigned.
    h.idLength = 200;
    Bytes body(200, 0xAB);
    body.insert(body.end(), {1, 2, 3, 4});
    ZBitmap b;
    Load(b, Tga(h, body));
    EXPECT_TRUE(SameColor(PixelAt(b, 0, 0), ZColor(3, 2, 1, 4)));

    // Width 0: an empty bitmap and no error.
    h = TgaHeader();
    // The bitmap still holds the pixel of the previous load, which the empty image must drop.
    h.width = 0;
    Load(b, Tga(h, {}));
    EXPECT_EQ(b.GetWidth(), 0);
    EXPECT_EQ(b.GetStorage(), nullptr);

    // Colour map entries the file does not supply are opaque black; 32-bit entries keep alpha.
    TgaHeader m;
    m.mapType = 1;
    m.imageType = 1;
    m.mapLength = 2;
    m.entrySize = 32;
    m.depth = 8;
    m.width = 3;
    ZBitmap mapped;
    // Two entries of four bytes, then the indices 0, 1 and 200; the last lies beyond the supplied
    // entries.
    Load(mapped, Tga(m, {1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 200}));
    EXPECT_TRUE(SameColor(PixelAt(mapped, 0, 0), ZColor(3, 2, 1, 4)));
    EXPECT_TRUE(SameColor(PixelAt(mapped, 1, 0), ZColor(7, 6, 5, 8)));
    EXPECT_TRUE(SameColor(PixelAt(mapped, 2, 0), ZColor(0, 0, 0, 255)));
    // Run-length indices.
    m.imageType = 9;
    // 0x82 repeats index 1 three times, filling the row.
    Load(mapped, Tga(m, {1, 2, 3, 4, 5, 6, 7, 8, 0x82, 1}));
    EXPECT_TRUE(SameColor(PixelAt(mapped, 2, 0), ZColor(7, 6, 5, 8)));
    // Entries of neither 24 nor 32 bits are read past and all come out opaque black.
    m.imageType = 1;
    m.entrySize = 48;
    Load(mapped, Tga(m, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 1, 5}));
    ASSERT_EQ(mapped.GetWidth(), 3);
    for (int x = 0; x < 3; ++x)
        EXPECT_TRUE(SameColor(PixelAt(mapped, x, 0), ZColor(0, 0, 0, 255))) << x;
    EXPECT_EQ(mapped.GetIndices()[2], 5); // the indices follow the 12 bytes of entries
}

// Collects broken files with the exact message each must give, then loads each into a fresh
// bitmap. The header m is changed step by step; Tga copies its fields at once, so later changes
// leave earlier cases alone.
TEST(ZBitmapTGA, Errors) {
    const std::string invalid = "Invalid file contents. ";
    const std::string shortRead = "Could not read required data from stream.";
    struct Case {
        const char* what;
        Bytes file;
        std::string message;
    };
    std::vector<Case> cases;
    // One byte short of the 18-byte header.
    cases.push_back({"short header", Bytes(17, 0), invalid + "No TGA header present."});
    TgaHeader m;
    m.mapType = 1;
    m.imageType = 1;
    m.depth = 8;
    // More entries than an 8-bit index can reach. The body exceeds the 300 * 3 = 900 bytes they
    // need, so the refusal cannot come from a short read.
    m.mapLength = 300;
    m.entrySize = 24;
    cases.push_back({"300 entries", Tga(m, Bytes(1000, 0)), invalid + "Invalid TGA header."});
    m.mapLength = 4;
    m.entrySize = 16;
    cases.push_back({"16-bit entries", Tga(m, Bytes(100, 0)), invalid + "Invalid TGA header."});
    m.entrySize = 0x80; // -128 as a signed byte
    cases.push_back({"negative entry size", Tga(m, Bytes(100, 0)), invalid + "Invalid TGA header."});
    // Back to a valid entry size, so that the index depth is the only fault left.
    m.entrySize = 24;
    m.depth = 16;
    cases.push_back({"16-bit indices", Tga(m, Bytes(100, 0)), invalid + "Invalid TGA header."});
    for (uint8_t depth : {0, 1, 15, 64}) {
        TgaHeader h;
        h.depth = depth;
        cases.push_back({"pixel depth", Tga(h, Bytes(64, 0)), invalid + "Invalid TGA header."});
    }
    {
        TgaHeader h;
        h.width = 3;
        // Three 32-bit pixels need 12 bytes.
        cases.push_back({"short pixels", Tga(h, Bytes(11, 0)), shortRead});
        h.imageType = 10;
        cases.push_back({"short packet", Tga(h, {0x82, 1, 2}), shortRead});
        // 0x80 is a run of one pixel; the stream ends while two more are due.
        cases.push_back({"missing packet", Tga(h, {0x80, 1, 2, 3, 4}), shortRead});
    }
    {
        TgaHeader mapped = m;
        // m still carries the refused 16-bit depth. With 8 bits the header passes, the single
        // entry takes three bytes, and two of the four indices are missing.
        mapped.depth = 8;
        mapped.mapLength = 1;
        mapped.width = 4;
        cases.push_back({"short indices", Tga(mapped, {1, 2, 3, 0, 0}), shortRead});
    }
    {
        // Far more pixels than the stream holds: refused before the bitmap is sized.
        TgaHeader h;
        h.width = 32767;
        h.height = 32767;
        cases.push_back({"huge raw", Tga(h, Bytes(100, 0)), shortRead});
        h.imageType = 10;
        // At five bytes per run packet, 100 bytes give at most 20 * 128 = 2560 pixels.
        cases.push_back({"huge run-length", Tga(h, Bytes(100, 0)), shortRead});
    }
    for (const Case& c : cases) {
        ZBitmap b;
        EXPECT_EQ(ErrorOf([&] { Load(b, c.file); }), c.message) << c.what;
        // Matches names that begin with "huge"; for these the bitmap must have no storage after
        // the error.
        if (std::string(c.what).rfind("huge", 0) == 0) {
            EXPECT_EQ(b.GetStorage(), nullptr) << c.what;
        }
    }
}

// Loads each proper prefix of the fixtures, from no bytes to all but the last. This requires
// fixtures that end with their last needed byte: with a footer, a cut inside it could load without
// error.
TEST(ZBitmapTGA, EveryTruncationFails) {
    for (const char* name : {"tga_rgb24.tga", "tga_rgba32_rle.tga", "tga_grey8.tga", "tga_mapped.tga"}) {
        const Bytes file = Fixture(name);
        for (size_t n = 0; n < file.size(); ++n) {
            ZBitmap b;
            EXPECT_NE(ErrorOf([&] { Load(b, Bytes(file.begin(), file.begin() + n)); }), "")
                << name << " cut at " << n;
        }
    }
}

TEST(ZBitmapTGA, CorruptHeadersFailOrStayInBounds) {
    // A fixed seed makes the damage the same on each run, so a failure can be repeated.
    uint32_t state = 17;
    for (const char* name : {"tga_rgb24.tga", "tga_rgba32_rle.tga", "tga_mapped.tga"}) {
        const Bytes file = Fixture(name);
        for (int round = 0; round < 4000; ++round) {
            Bytes bad = file;
            for (int k = 0; k < 3; ++k) {
                state = state * 1664525u + 1013904223u;
                // Value and position come from different bits of the state, and the position stays
                // within the 18 header bytes. The three writes may hit the same byte.
                bad[(state >> 8) % 18] = uint8_t(state >> 24);
            }
            ZBitmap b;
            try {
                Load(b, bad);
            } catch (const ZException&) {
                // Refusing the file is a valid outcome, but only through ZException; another
                // exception type fails the test.
                continue;
            }
            // Every pixel of the result came from the file (a run packet of 2 bytes or more
            // gives at most 128 pixels).
            EXPECT_LE(int64_t(b.GetWidth()) * b.GetHeight(), 64 * int64_t(bad.size()));
        }
    }
}

TEST(ZBitmapTGA, BuiltInResources) {
    ZMemoryStream block;
    block.Attach(const_cast<uint8_t*>(ZBuiltinResourceBlock), ZBuiltinResourceBlockSize);
    ZStyleResources resources;
    resources.LoadFromMemoryStream(block);
    ASSERT_EQ(resources.GetResourceCount(), 28);
    for (int32_t i = 0; i < resources.GetResourceCount(); ++i) {
        ZResource& r = *resources.GetResourceAt(i);
        const std::string id = streamtest::Utf8(r.GetId());
        ZBitmap b;
        b.LoadTGAResource(r, true);
        // 19 by 19 is kept for ids starting with "Eqeqpoint"; the last branch below is negated and
        // gives other ids 26 by 16.
        int w = 19, h = 19;
        if (id == "logo")
            w = h = 32;
        else if (id.rfind("MultiBand", 0) == 0)
            w = h = 11;
        else if (id.rfind("Eqeqpoint", 0) != 0)
            w = 26, h = 16;
        EXPECT_EQ(b.GetWidth(), w) << id;
        EXPECT_EQ(b.GetHeight(), h) << id;
        EXPECT_NE(b.GetDirectSys(), nullptr) << id;
        // Counts pixels with alpha above 128, so an image that decodes to the right size but
        // entirely transparent fails.
        int opaque = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                opaque += PixelAt(b, x, y).a > 128;
        EXPECT_GT(opaque, 0) << id;
    }
}

TEST(ZBitmapTGA, CompressedResource) {
    const Bytes tga = Fixture("tga_rgba32_rle.tga");
    ZMemoryStream packed;
    {
        ZZLibStream zlib(&packed, true, 100);
        zlib.Write(tga.data(), int32_t(tga.size()));
        // The compressed data must be complete before packed is copied below, so the stream is
        // finished and closed first.
        zlib.Finish();
        zlib.Close();
    }
    Bytes data(packed.GetData(), packed.GetData() + packed.GetSize());
    ZResource resource("packed", 1, nullptr, data.data(), int32_t(data.size()));
    for (int round = 0; round < 2; ++round) { // a second load starts from the beginning again
        ZBitmap b;
        b.LoadTGAResource(resource, false);
        ASSERT_EQ(b.GetWidth(), 6);
        // The bottom right pixel comes last in the run-length data, so it is right only if
        // unpacking reached the end.
        EXPECT_TRUE(SameColor(PixelAt(b, 5, 3), SourcePixel(5, 3)));
    }
}

} // namespace
