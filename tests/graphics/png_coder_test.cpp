// PNG files from ImageMagick and the coder's own round trips.

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

#include "bitmap_test_support.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZSysBitmap.h"

using namespace bitmaptest;

namespace {

// Tests ZBitmap's PNG reading and writing over in-memory streams and, at the end, through named
// files. Input comes from fixtures, from files built chunk by chunk with chosen faults, and from
// the bitmap's own output. Chunks and Find take a file apart, so a test can compare the decoded
// bitmap with the raw chunks or inspect what a save wrote; Load and Save put a stream round the
// bitmap's calls. The later tests cut, damage or starve the data and check which error comes out
// and what state the bitmap is left in.
struct Chunk {
    std::string type;
    Bytes data;
};

std::vector<Chunk> Chunks(const Bytes& png) {
    std::vector<Chunk> out;
    // The walk starts after the 8-byte signature. Twelve bytes is the smallest chunk (length, type
    // and CRC with no data), so the closing IEND is still taken in.
    for (size_t p = 8; p + 12 <= png.size();) {
        // Lengths are big-endian: the bytes 0, 0, 3, 0 give 768. The length counts the data alone,
        // which is why the step to the next chunk adds 12.
        const uint32_t n =
            uint32_t(png[p]) << 24 | uint32_t(png[p + 1]) << 16 | uint32_t(png[p + 2]) << 8 | png[p + 3];
        out.push_back({std::string(png.begin() + p + 4, png.begin() + p + 8),
                       Bytes(png.begin() + p + 8, png.begin() + p + 8 + n)});
        p += 12 + n;
    }
    return out;
}

// Returns the first chunk of that type, or null. The pointer refers into the caller's vector, so
// it is good only while that vector lives and is unchanged.
const Chunk* Find(const std::vector<Chunk>& chunks, const std::string& type) {
    for (const Chunk& c : chunks)
        if (c.type == type) return &c;
    return nullptr;
}

void Load(ZBitmap& b, const Bytes& file) {
    BytesStream stream(file);
    b.LoadPNG(stream);
}

Bytes Save(ZBitmap& b) {
    BytesStream stream({});
    b.SaveToPng(stream);
    return stream.Contents();
}

TEST(ZBitmapPNG, PaletteWithThreeTransparencies) {
    const Bytes file = Fixture("png_palette_trns.png");
    const auto chunks = Chunks(file);
    // These two assertions stop the test before the pointers are followed or three alphas are
    // read.
    ASSERT_NE(Find(chunks, "tRNS"), nullptr);
    ASSERT_EQ(Find(chunks, "tRNS")->data.size(), 3u);
    ZBitmap b;
    Load(b, file);
    ASSERT_TRUE(b.IsIndexed());
    ASSERT_EQ(b.GetWidth(), 5);
    EXPECT_NE(b.GetDirectSys(), nullptr);
    const Bytes& alphas = Find(chunks, "tRNS")->data;
    const Bytes& plte = Find(chunks, "PLTE")->data;
    // PLTE holds three bytes per entry. tRNS covers just the first three entries here, and the
    // entries after them must come out with alpha 255.
    for (int i = 0; i < int(plte.size() / 3); ++i) {
        const ZColor entry = b.GetPalette()[i];
        EXPECT_TRUE(
            SameColor(entry, ZColor(plte[3 * i], plte[3 * i + 1], plte[3 * i + 2], i < 3 ? alphas[i] : 255)));
    }
    // The source colours: (red, alpha 0), (green, 100), (blue, 200), then opaque ones.
    const ZColor source[6] = {ZColor(255, 0, 0, 0),     ZColor(0, 255, 0, 100),   ZColor(0, 0, 255, 200),
                              ZColor(255, 255, 0, 255), ZColor(0, 255, 255, 255), ZColor(40, 40, 40, 255)};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // The six colours run on from row to row: x = 0, y = 1 is pixel 5, the opaque grey,
            // and x = 1, y = 1 starts again at the transparent red.
            const ZColor want = source[(x + y * 5) % 6];
            const ZColor got = PixelAt(b, x, y);
            EXPECT_EQ(got.a, want.a) << x << "," << y;
            // A fully transparent pixel shows no colour, so for it the alpha alone is compared.
            if (want.a) {
                EXPECT_TRUE(SameColor(got, want)) << x << "," << y;
            }
        }
}

TEST(ZBitmapPNG, TrueColourFilesAndConvertedKinds) {
    struct Case {
        const char* name;
        bool alpha; // else opaque
        int tolerance;
    };
    const Case cases[] = {{"png_rgb.png", false, 0},
                          {"png_rgba.png", true, 0},
                          {"png_rgba16.png", true, 0},
                          {"png_interlaced.png", true, 0}};
    for (const Case& c : cases) {
        ZBitmap b;
        Load(b, Fixture(c.name));
        ASSERT_FALSE(b.IsIndexed()) << c.name;
        ASSERT_EQ(b.GetWidth(), 6);
        ASSERT_EQ(b.GetHeight(), 4);
        EXPECT_NE(b.GetDirectSys(), nullptr);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                ZColor want = SourcePixel(x, y);
                // The RGB file carries no alpha, so its pixels must load as opaque whatever alpha
                // the source pixel had.
                if (!c.alpha) want.a = 255;
                EXPECT_TRUE(SameColor(PixelAt(b, x, y), want)) << c.name << " " << x << "," << y;
            }
    }
    // Grey with alpha becomes 32 bits with grey colours and the alpha kept.
    ZBitmap ga;
    Load(ga, Fixture("png_grey_alpha.png"));
    ASSERT_FALSE(ga.IsIndexed());
    // One row is enough here. The grey level itself is not compared, just that the three channels
    // agree and that the alpha survived.
    for (int x = 0; x < 6; ++x) {
        const ZColor p = PixelAt(ga, x, 3);
        EXPECT_EQ(p.r, p.g);
        EXPECT_EQ(p.g, p.b);
        EXPECT_EQ(p.a, SourcePixel(x, 3).a);
    }
    // A 2-bit palette is unpacked into one index per pixel.
    ZBitmap two;
    Load(two, Fixture("png_palette2bit.png"));
    ASSERT_TRUE(two.IsIndexed());
    const ZColor four[4] = {ZColor(0, 0, 0, 255), ZColor(255, 0, 0, 255), ZColor(0, 255, 0, 255),
                            ZColor(255, 255, 255, 255)};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_TRUE(SameColor(PixelAt(two, x, y), four[(x + y) % 4])) << x << "," << y;
}

TEST(ZBitmapPNG, GreyLoadsWithTheGreyRamp) {
    ZBitmap grey;
    grey.SetSizeIndexed(3, 2, nullptr);
    for (int i = 0; i < 256; ++i)
        grey.GetPalette()[i] = ZColor(uint8_t(i), uint8_t(i), uint8_t(i), 255);
    // The indices are 0, 50, 100, 150, 200 and 250, which all fit in a byte.
    for (int i = 0; i < 6; ++i)
        grey.GetIndices()[i] = uint8_t(i * 50);
    const Bytes saved = Save(grey); // written as a palette image
    ZBitmap back;
    Load(back, saved);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(back.GetIndices()[i], uint8_t(i * 50));
    // A real grey PNG (colour type 0, 8 bits), made here with the same coder's library.
    // IHDR 3 x 2 grey; IDAT with filter 0 rows.
    Bytes raw = {0, 10, 20, 30, 0, 40, 50, 60};
    // compress takes the buffer's capacity in packedSize and replaces it with the length used, so
    // the buffer starts at the worst-case size and is trimmed afterwards.
    uLongf packedSize = compressBound(uLong(raw.size()));
    Bytes packed(packedSize);
    ASSERT_EQ(compress(packed.data(), &packedSize, raw.data(), uLong(raw.size())), Z_OK);
    packed.resize(packedSize);
    // Appends one chunk. The CRC is taken over the type and the data but not the length, so those
    // two are joined in body first.
    auto chunk = [](Bytes& out, const char* type, const Bytes& data) {
        const uint32_t n = uint32_t(data.size());
        out.insert(out.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
        Bytes body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        const uint32_t crc = uint32_t(crc32(0, body.data(), uInt(body.size())));
        out.insert(out.end(), {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)});
    };
    Bytes png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    // Width 3, height 2, 8 bits, colour type 0; the last three zeros are compression, filter and
    // no interlacing.
    chunk(png, "IHDR", {0, 0, 0, 3, 0, 0, 0, 2, 8, 0, 0, 0, 0});
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    ZBitmap g;
    Load(g, png);
    ASSERT_TRUE(g.IsIndexed());
    // Rows follow each other without padding: with a width of 3, index 4 is x = 1, y = 1, the 50
    // in the second row.
    EXPECT_EQ(g.GetIndices()[4], 50);
    // The file has no PLTE chunk, so the loader itself must supply the ramp in which entry i is
    // the grey i.
    EXPECT_TRUE(SameColor(g.GetPalette()[77], ZColor(77, 77, 77, 255)));
    EXPECT_TRUE(SameColor(PixelAt(g, 2, 1), ZColor(60, 60, 60, 255)));

    // 2^30 pixels or more are refused.
    Bytes huge = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    // Both sides are 0x8000 = 32768, a length that is accepted on its own, so it is the area of
    // 2^30 pixels that gets this file refused.
    chunk(huge, "IHDR", {0, 0, 0x80, 0, 0, 0, 0x80, 0, 8, 6, 0, 0, 0});
    chunk(huge, "IDAT", packed);
    chunk(huge, "IEND", {});
    EXPECT_EQ(ErrorOf([&] { Load(g, huge); }), "Invalid file contents.");
    // g held the 3 x 2 picture until now; a refused load drops it instead of keeping it.
    EXPECT_EQ(g.GetStorage(), nullptr);
}

// A PNG made of the given chunks, with their lengths and CRCs.
struct PngBuilder {
    Bytes bytes;
    PngBuilder() {
        static const uint8_t signature[] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
        bytes.assign(signature, signature + 8);
    }
    // Appends one chunk and returns the builder, so calls can be chained in file order.
    PngBuilder& Chunk(const char* type, const Bytes& data, bool goodCrc = true) {
        const uint32_t n = uint32_t(data.size());
        bytes.insert(bytes.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
        Bytes body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        bytes.insert(bytes.end(), body.begin(), body.end());
        uint32_t crc = uint32_t(crc32(0, body.data(), uInt(body.size())));
        // Flipping one bit leaves the length and data intact, so the checksum is the chunk's one
        // fault.
        if (!goodCrc) crc ^= 1;
        bytes.insert(bytes.end(), {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)});
        return *this;
    }
    // Defaults to 8-bit RGBA. Nothing is checked, so that tests can ask for zero sides or depths
    // that do not exist.
    PngBuilder& Header(uint32_t width, uint32_t height, uint8_t depth = 8, uint8_t type = 6) {
        return Chunk("IHDR", {uint8_t(width >> 24), uint8_t(width >> 16), uint8_t(width >> 8), uint8_t(width),
                              uint8_t(height >> 24), uint8_t(height >> 16), uint8_t(height >> 8),
                              uint8_t(height), depth, type, 0, 0, 0});
    }
    // Rows of zero bytes, each with filter 0.
    PngBuilder& Rows(size_t rowBytes, size_t rows) {
        // rowBytes leaves out the filter byte, which is added here: a 2 x 2 RGBA image is Rows(8,
        // 2), 18 bytes before packing. The rows need not match the header.
        Bytes raw((rowBytes + 1) * rows, 0);
        uLongf packedSize = compressBound(uLong(raw.size()));
        Bytes packed(packedSize);
        compress(packed.data(), &packedSize, raw.data(), uLong(raw.size()));
        packed.resize(packedSize);
        return Chunk("IDAT", packed);
    }
    // Closes the file with IEND, so it is called once, after the other chunks.
    Bytes End() {
        Chunk("IEND", {});
        return bytes;
    }
};

// Headers that ask for more than a decode may size are refused before any pixel is stored;
// damaged ones are the library's error. Sides up to 32768 and 256 MiB of pixels are allowed.
TEST(ZBitmapPNG, OversizedAndDamagedHeaders) {
    struct Case {
        uint32_t width, height;
        uint8_t depth, type;
        const char* error;
    };
    // The two messages tell the size limit from the library's own refusal. 8192 x 8192 x 4 bytes
    // is exactly 256 MiB, and the 8193rd column adds 32768 bytes. 16384 x 16384 is 2^28 pixels,
    // refused although grey loads as one byte per pixel.
    const Case cases[] = {
        {32769, 1, 8, 6, "Invalid file contents."},
        {1, 32769, 8, 0, "Invalid file contents."},
        {8193, 8192, 8, 6, "Invalid file contents."},   // just over 256 MiB
        {16384, 16384, 8, 0, "Invalid file contents."}, // indexed too
        {0x7FFFFFFF, 0x7FFFFFFF, 8, 6, "Invalid file contents."},
        {0, 5, 8, 6, "Error loading a PNG file."},
        {5, 0, 8, 6, "Error loading a PNG file."},
        {0x80000000u, 1, 8, 6, "Error loading a PNG file."}, // above the format's own limit
        {4, 4, 7, 6, "Error loading a PNG file."},           // no such depth
        {4, 4, 8, 5, "Error loading a PNG file."},           // no such colour type
    };
    for (const Case& c : cases) {
        ZBitmap b;
        // The same 4 x 4 RGBA rows serve each case, since the header alone must decide the
        // outcome.
        const Bytes file = PngBuilder().Header(c.width, c.height, c.depth, c.type).Rows(16, 4).End();
        EXPECT_EQ(ErrorOf([&] { Load(b, file); }), c.error) << c.width << " x " << c.height;
        EXPECT_EQ(b.GetStorage(), nullptr) << c.width << " x " << c.height;
    }
    // At the side limit: loads.
    ZBitmap wide;
    Load(wide, PngBuilder().Header(32768, 1).Rows(32768 * 4, 1).End());
    EXPECT_EQ(wide.GetWidth(), 32768);
    ZBitmap tall;
    Load(tall, PngBuilder().Header(1, 32768, 8, 0).Rows(1, 32768).End());
    EXPECT_EQ(tall.GetHeight(), 32768);
}

// libpng reports its errors and warnings to standard error unless told otherwise; a plug-in
// must not write into its host's terminal.
TEST(ZBitmapPNG, LibraryMessagesStayOffStandardError) {
    const Bytes good = PngBuilder().Header(2, 2).Rows(8, 2).End();
    // A damaged critical chunk (an error) and a damaged ancillary chunk (a warning).
    const Bytes badHeader = PngBuilder().Chunk("IHDR", {0, 0, 0, 2, 0, 0, 0, 2, 8, 6, 0, 0, 0}, false).End();
    PngBuilder warned;
    warned.Header(2, 2).Chunk("tEXt", {'a', 0, 'b'}, false).Rows(8, 2);
    const Bytes badText = warned.End();
    Bytes cut = good;
    // IEND takes the last 12 bytes, so the other 8 come off IDAT: its CRC and the final four bytes
    // of the zlib stream.
    cut.resize(cut.size() - 20);

    // The capture spans all three loads, and the results are checked after it ends, so the text
    // holds nothing but what the loads print.
    testing::internal::CaptureStderr();
    ZBitmap b;
    const std::string header = ErrorOf([&] { Load(b, badHeader); });
    const std::string truncated = ErrorOf([&] { Load(b, cut); });
    // A damaged text chunk must not stop the load. The same bitmap is used after two failures, and
    // its width of 2 shows that it recovered.
    Load(b, badText);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(header, "Error loading a PNG file.");
    EXPECT_EQ(truncated, "Error loading a PNG file.");
    EXPECT_EQ(b.GetWidth(), 2);
    EXPECT_EQ(written, "");
}

TEST(ZBitmapPNG, SavingPalettesWritesTransparencyOnlyWhenNeeded) {
    ZColor palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = ZColor(uint8_t(i), 0, uint8_t(255 - i), 255);
    ZBitmap b;
    b.SetSizeIndexed(4, 4, palette);
    for (int i = 0; i < 16; ++i)
        b.GetIndices()[i] = uint8_t(i * 16);
    auto chunks = Chunks(Save(b));
    EXPECT_EQ(Find(chunks, "tRNS"), nullptr);
    ASSERT_NE(Find(chunks, "PLTE"), nullptr);
    // All 256 entries are written, three bytes each, although the pixels use just 16 of them.
    EXPECT_EQ(Find(chunks, "PLTE")->data.size(), 768u);
    EXPECT_EQ(Find(chunks, "IHDR")->data[9], 3); // palette colour type, 8 bits
    EXPECT_EQ(Find(chunks, "IHDR")->data[8], 8);

    // One entry that is not quite opaque is enough to bring in tRNS. The pixels use multiples of
    // 16, so none has index 200: the palette decides, not its use.
    b.GetPalette()[200].a = 254;
    const Bytes saved = Save(b);
    chunks = Chunks(saved);
    ASSERT_NE(Find(chunks, "tRNS"), nullptr);
    EXPECT_EQ(Find(chunks, "tRNS")->data.size(), 256u);
    ZBitmap back;
    Load(back, saved);
    EXPECT_EQ(back.GetPalette()[200].a, 254);
    EXPECT_EQ(back.GetPalette()[199].a, 255);
    EXPECT_EQ(std::memcmp(back.GetIndices(), b.GetIndices(), 16), 0);
}

TEST(ZBitmapPNG, ThirtyTwoBitRoundTripIsExact) {
    ZBitmap b(7, 5, false);
    // A fixed seed gives the same pixels on each run. Alpha varies too, so the byte comparison
    // would catch colours altered by their alpha on the way out or in.
    uint32_t state = 99;
    for (int i = 0; i < 35; ++i) {
        state = state * 1664525u + 1013904223u;
        b.GetPixels()[i] = ZColor(state);
    }
    const Bytes saved = Save(b);
    EXPECT_EQ(Find(Chunks(saved), "IHDR")->data[9], 6); // RGBA
    ZBitmap back;
    Load(back, saved);
    ASSERT_EQ(back.GetWidth(), 7);
    EXPECT_EQ(std::memcmp(back.GetPixels(), b.GetPixels(), 35 * 4), 0);
}

TEST(ZBitmapPNG, EmptyBitmapWritesNothing) {
    ZBitmap b;
    // One zero side makes the bitmap empty, even with a height of 5.
    b.SetSize(0, 5);
    BytesStream stream({});
    EXPECT_EQ(ErrorOf([&] { b.SaveToPng(stream); }), "Empty image cannot be saved to PNG.");
    // The refusal must come before the signature is written, or a partial file would be left in
    // the stream.
    EXPECT_EQ(stream.GetSize(), 0);
}

TEST(ZBitmapPNG, TruncatedStreams) {
    const Bytes file = Fixture("png_rgba.png");
    // Inside the header: an empty bitmap.
    ZBitmap b;
    // Twenty bytes hold the signature, the IHDR length and type, and the width; the height is
    // missing, so the bitmap cannot be sized.
    EXPECT_EQ(ErrorOf([&] { Load(b, Bytes(file.begin(), file.begin() + 20)); }), "Error loading a PNG file.");
    EXPECT_EQ(b.GetWidth(), 0);
    EXPECT_EQ(b.GetStorage(), nullptr);
    // Inside the image data: the bitmap stays sized.
    const size_t idat = size_t(std::search(file.begin(), file.end(), "IDAT", "IDAT" + 4) - file.begin());
    // Keeps the type and six bytes of packed data. The header is complete, so the bitmap has its
    // size and storage before the error comes.
    EXPECT_EQ(ErrorOf([&] { Load(b, Bytes(file.begin(), file.begin() + idat + 10)); }),
              "Error loading a PNG file.");
    EXPECT_EQ(b.GetWidth(), 6);
    EXPECT_NE(b.GetStorage(), nullptr);
    // Every truncation of every fixture fails.
    for (const char* name : {"png_rgb.png", "png_rgba.png", "png_palette_trns.png", "png_rgba16.png",
                             "png_grey_alpha.png", "png_palette2bit.png", "png_interlaced.png"}) {
        const Bytes whole = Fixture(name);
        // The longest cut lacks a single byte, the last of IEND's CRC, so a load must read to the
        // very end of the file to notice it.
        for (size_t n = 0; n < whole.size(); ++n) {
            ZBitmap t;
            EXPECT_NE(ErrorOf([&] { Load(t, Bytes(whole.begin(), whole.begin() + n)); }), "")
                << name << " cut at " << n;
        }
    }
}

TEST(ZBitmapPNG, CorruptFilesFailOrLoad) {
    uint32_t state = 5;
    for (const char* name : {"png_rgba.png", "png_palette_trns.png", "png_interlaced.png"}) {
        const Bytes file = Fixture(name);
        for (int round = 0; round < 1500; ++round) {
            Bytes bad = file;
            for (int k = 0; k < 2; ++k) {
                state = state * 1664525u + 1013904223u;
                // The offset of 8 spares the signature, so the damage lands in the chunks. The
                // position comes from the state's upper 24 bits and the new value from its top 8.
                bad[8 + (state >> 8) % (bad.size() - 8)] = uint8_t(state >> 24);
            }
            ZBitmap b;
            try {
                Load(b, bad);
            } catch (const ZException&) {
                continue;
            }
            // The sources are 5 or 6 pixels wide, so a larger width would mean that a damaged
            // header was believed.
            EXPECT_LE(b.GetWidth(), 64);
        }
    }
}

// A memory stream whose reads and writes throw once a byte budget is spent, as a failing
// disk or connection does.
class FailingStream : public BytesStream {
public:
    FailingStream(const Bytes& bytes, int64_t budget) : BytesStream(bytes), budget_(budget) {}
    void Write(const void* data, int32_t count) override {
        // Charging first means that a call over the budget moves no bytes at all. The charge is
        // the count asked for, even if a read returns less.
        Spend(count);
        BytesStream::Write(data, count);
    }
    int32_t Read(void* buffer, int32_t count) override {
        Spend(count);
        return BytesStream::Read(buffer, count);
    }

private:
    void Spend(int32_t count) {
        // Spending the budget exactly is allowed. With 20 bytes, two calls of 8 leave 4 and a
        // third throws; the budget then stays negative, so later calls throw too.
        budget_ -= count;
        if (budget_ < 0) ZThrow("Device failed.");
    }
    int64_t budget_;
};

TEST(ZBitmapPNG, StreamErrorsBecomeCoderErrors) {
    ZBitmap b(40, 30, true);
    for (int i = 0; i < 40 * 30; ++i)
        b.GetPixels()[i] = ZColor(uint32_t(i * 2654435761u));
    const Bytes whole = Save(b);
    // The budgets fail the first transfer, an early one, one about halfway, and finally one that
    // lacks just the last byte.
    for (int64_t budget : {int64_t(0), int64_t(20), int64_t(whole.size() / 2), int64_t(whole.size() - 1)}) {
        FailingStream out({}, budget);
        // Saving reports the same text as loading, and the stream's own message does not reach the
        // caller.
        EXPECT_EQ(ErrorOf([&] { b.SaveToPng(out); }), "Error loading a PNG file.") << budget;
        FailingStream in(whole, budget);
        ZBitmap back;
        EXPECT_EQ(ErrorOf([&] { back.LoadPNG(in); }), "Error loading a PNG file.") << budget;
    }
}

TEST(ZBitmapPNG, FileWrappers) {
    const std::string path = (streamtest::TestFolder() / "picture.png").string();
    ZBitmap b(3, 2, true);
    for (int i = 0; i < 6; ++i)
        b.GetPixels()[i] = ZColor(uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), uint8_t(255 - i));
    b.SavePNGFile(streamtest::Text(path));
    ZBitmap back;
    back.LoadPNGFile(streamtest::Text(path));
    // Six pixels of four bytes each.
    EXPECT_EQ(std::memcmp(back.GetPixels(), b.GetPixels(), 24), 0);
    // A failed save leaves the old file as it was.
    ZBitmap empty;
    // The save goes to the path that already holds the 3 x 2 picture, and the load after it shows
    // that this picture is still there.
    EXPECT_NE(ErrorOf([&] { empty.SavePNGFile(streamtest::Text(path)); }), "");
    ZBitmap again;
    again.LoadPNGFile(streamtest::Text(path));
    EXPECT_EQ(again.GetWidth(), 3);
    EXPECT_NE(ErrorOf([&] { again.LoadPNGFile(streamtest::Text(path + ".missing")); }), "");
}

} // namespace
