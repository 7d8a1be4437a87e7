// Installed fonts, lookup, synthetic styles, loading, sizes and the glyph cache.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZStringList.h"
#include "core/module/ZFreeTypeHandle.h"
#include "core/module/ZModule.h"
#include "tests/graphics/font_test_support.h"
#include "tests/io/StreamTestSupport.h"

namespace fs = std::filesystem;
using fonttest::DejaVuPath;
using streamtest::Text;
using streamtest::Utf8;

namespace {

// An empty message and code -1 mean that nothing was thrown. Zero can't serve as that mark, since
// several of the exceptions checked here carry code 0.
struct Thrown {
    std::string message;
    int32_t code = -1;
};

// Runs the call and keeps what a ZException says. Other exception types pass through and fail the
// test, so they are not taken for an expected refusal.
template <class F>
Thrown Catch(F&& call) {
    Thrown t;
    try {
        call();
    } catch (const ZException& e) {
        t.message = Utf8(e.GetMessage());
        t.code = e.GetCode();
    }
    return t;
}

// A private fonts folder: copies of the DejaVu faces (one in a sub-folder, one under a name
// with an accent), a text file and an empty file.
class SystemFonts : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = streamtest::TestFolder() / "fonts";
        fs::create_directories(folder_ / "sub");
        fs::copy_file(DejaVuPath("DejaVuSans.ttf"), folder_ / "DejaVuSans.ttf");
        fs::copy_file(DejaVuPath("DejaVuSans-Bold.ttf"), folder_ / "sub" / "DejaVuSans-Bold.ttf");
        fs::copy_file(DejaVuPath("DejaVuSans-Oblique.ttf"), folder_ / "DejaVuSans-Oblique.ttf");
        fs::copy_file(DejaVuPath("DejaVuSans-BoldOblique.ttf"), folder_ / "DejaVuSans-BoldOblique.ttf");
        fs::copy_file(DejaVuPath("DejaVuSerif-Italic.ttf"), folder_ / "Sérif-Italique.ttf");
        fs::copy_file(DejaVuPath("DejaVuMathTeXGyre.ttf"), folder_ / "DejaVuMathTeXGyre.ttf");
        streamtest::WriteFile(folder_ / "readme.txt", streamtest::ToBytes("not a font\n"));
        streamtest::WriteFile(folder_ / "empty.ttf", {});
        UseFolder(folder_);
    }
    // The folder override and the font list are static and outlive the fixture, so both are
    // undone; otherwise later tests would see the faces of this private folder.
    void TearDown() override {
        ZFont::SetSystemFontFoldersForTesting(nullptr);
        ZFont::ResetSystemFontListForTesting();
    }
    // Sets the folder and drops the list together: a list that has been scanned once is not
    // scanned again by itself, so the faces of the former folder would stay in it.
    static void UseFolder(const fs::path& folder) {
        ZStringList folders;
        folders.Add(Text(folder.string()));
        ZFont::SetSystemFontFoldersForTesting(&folders);
        ZFont::ResetSystemFontListForTesting();
    }
    // Compares by file name because the folder in front of it belongs to the test run.
    static std::string FileOf(const ZFontDescriptor* d) {
        return fs::path(Utf8(d->GetFilePath())).filename().string();
    }

    fs::path folder_;
};

TEST_F(SystemFonts, ScanListsEveryFaceOnceWithItsNameAndStyles) {
    ZFont::ReScanSystemFonts();
    struct Row {
        const char* file;
        const char* name;
        bool bold;
        bool italic;
    };
    // In list order, which is by name: "Bold Oblique" sorts before "Book". The bold face is listed
    // as plain "DejaVu Sans", while the regular one carries "Book"; the lookups below depend on
    // that.
    const Row rows[] = {
        {"DejaVuMathTeXGyre.ttf", "DejaVu Math TeX Gyre", false, false},
        {"DejaVuSans-Bold.ttf", "DejaVu Sans", true, false},
        {"DejaVuSans-BoldOblique.ttf", "DejaVu Sans Bold Oblique", true, true},
        {"DejaVuSans.ttf", "DejaVu Sans Book", false, false},
        {"DejaVuSans-Oblique.ttf", "DejaVu Sans Oblique", false, true},
        {"Sérif-Italique.ttf", "DejaVu Serif", false, true},
    };
    // An ASSERT, because the loop reads six entries by index.
    ASSERT_EQ(ZFont::GetSystemFontCount(), 6); // the text and the empty file are left out
    for (int32_t i = 0; i < 6; ++i) {
        const ZFontDescriptor* d = ZFont::GetSystemFont(i);
        SCOPED_TRACE(rows[i].file);
        EXPECT_EQ(FileOf(d), rows[i].file);
        EXPECT_EQ(Utf8(d->GetName()), rows[i].name);
        EXPECT_EQ(d->IsBold(), rows[i].bold);
        EXPECT_EQ(d->IsItalic(), rows[i].italic);
        // Neighbours may compare equal, as faces of one name can differ in style alone.
        if (i > 0) EXPECT_LE(ZFont::GetSystemFont(i - 1)->CompareByName(*d), 0);
    }
    // The accented path reaches FreeType whole: the face opens from the listed path.
    ZFont font;
    font.LoadFromFile(*ZFont::GetSystemFont(5));
    EXPECT_EQ(Utf8(font.GetName()), "DejaVu Serif");
}

TEST_F(SystemFonts, LookupFoldsCaseAndAccentsAndFallsBackOnlyWhenAllowed) {
    struct Row {
        const char* name;
        bool bold, italic, any;
        const char* file; // null: throws the message
        const char* message;
    };
    // Only the bold face is named "DejaVu Sans". Asked for without bold it is refused with the
    // text about styles, or returned anyway if any is set. An unknown name gets the other text
    // even with any set, since the fallback relaxes the styles and not the name.
    const Row rows[] = {
        {"dejavu sans book", false, false, false, "DejaVuSans.ttf", nullptr},
        {"DéjàVu Sans Book", false, false, false, "DejaVuSans.ttf", nullptr},
        {"DejaVu Sans", true, false, false, "DejaVuSans-Bold.ttf", nullptr},
        {"DejaVu Sans", false, false, false, nullptr,
         "Font DejaVu Sans was not found in the system with correct styles."},
        {"DejaVu Sans", false, false, true, "DejaVuSans-Bold.ttf", nullptr},
        {"DejaVu Math TeX Gyre", false, false, false, "DejaVuMathTeXGyre.ttf", nullptr}, // first entry
        {"DejaVu Serif", false, true, false, "Sérif-Italique.ttf", nullptr},             // last entry
        {"Nowhere Sans", false, false, true, nullptr, "Font Nowhere Sans was not found in the system."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const ZFontDescriptor* found = nullptr;
        // found keeps its null if the lookup throws, so the assertion below stops there and prints
        // the message instead of following a null pointer.
        const Thrown t = Catch([&] { found = ZFont::FindSystemFont(Text(r.name), r.bold, r.italic, r.any); });
        if (r.file) {
            ASSERT_NE(found, nullptr) << t.message;
            EXPECT_EQ(FileOf(found), r.file);
        } else {
            EXPECT_EQ(t.message, r.message);
            EXPECT_EQ(t.code, 0);
        }
    }
}

TEST_F(SystemFonts, FailedLookupKeepsThePreviousFace) {
    ZFont font;
    font.LoadSystemFont(ZString("DejaVu Sans Book"), false, false, false);
    font.SetSize(-16, -16);
    // The lookup throws before the font gives up its face, so name, size and glyphs go on working.
    // A file that turns out not to be a font is different: that failure closes the font, as the
    // loading tests below show.
    const Thrown t = Catch([&] { font.LoadSystemFont(ZString("Nowhere Sans"), false, false, true); });
    EXPECT_EQ(t.message, "Font Nowhere Sans was not found in the system.");
    ASSERT_TRUE(font.IsOpen());
    EXPECT_EQ(Utf8(font.GetName()), "DejaVu Sans Book");
    EXPECT_GT(font.GetGlyph('M')->advanceX, 0);
}

TEST_F(SystemFonts, SyntheticStylesSetTheTransformOnlyForMissingStyles) {
    struct Row {
        const char* name;
        bool bold, italic;
        FT_Matrix want;
        uint8_t flags;
    };
    // FT_Matrix holds 16.16 fixed point in the order xx, xy, yx, yy: 0x10000 is 1, 0x14000 is 1.25
    // and 0x4000 is 0.25. Synthetic bold widens through xx; synthetic italic slants through xy,
    // moving a point 4 pixels up by 1 pixel to the right.
    const FT_Matrix identity{0x10000, 0, 0, 0x10000};
    // The transform makes up just what the face lacks: the bold "DejaVu Sans" is slanted but not
    // widened. The flags join the face's own styles with the added ones, so the oblique face asked
    // for bold alone still ends with both bits, 3.
    const Row rows[] = {
        {"DejaVu Sans Book", true, true, {0x14000, 0x4000, 0, 0x10000}, 3},
        {"DejaVu Sans", true, true, {0x10000, 0x4000, 0, 0x10000}, 3},
        {"DejaVu Sans Oblique", true, false, {0x14000, 0, 0, 0x10000}, 3},
        {"DejaVu Sans Bold Oblique", true, true, identity, 3},
        {"DejaVu Sans Book", false, false, identity, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ZFont font;
        // The last argument allows a face whose styles differ; without it the rows that need a
        // synthetic style would throw in the lookup.
        font.LoadSystemFont(Text(r.name), r.bold, r.italic, true);
        FT_Matrix m{};
        FT_Vector delta{};
        FT_Get_Transform(font.GetFace(), &m, &delta);
        EXPECT_EQ(m.xx, r.want.xx);
        EXPECT_EQ(m.xy, r.want.xy);
        EXPECT_EQ(m.yx, r.want.yx);
        EXPECT_EQ(m.yy, r.want.yy);
        EXPECT_EQ(font.GetStyleFlags(), r.flags);
    }
    // Widened by a quarter: the synthetic bold italic "M" advances about 1.25 times the regular.
    ZFont regular, synthetic;
    regular.LoadSystemFont(ZString("DejaVu Sans Book"), false, false, false);
    regular.SetSize(-40, -40);
    // Loaded as the plain face, so that the style can be added later, with a glyph already in the
    // cache.
    synthetic.LoadSystemFont(ZString("DejaVu Sans Book"), false, false, false);
    synthetic.SetSize(-40, -40);
    regular.GetGlyph('M');
    synthetic.GetGlyph('M');
    ASSERT_EQ(synthetic.GetGlyphCount(), 1);
    // Cached glyphs were rendered without the transform, so adding a style has to empty the cache;
    // a kept "M" would give a ratio of 1.
    synthetic.SynthesizeStyle(true, true);
    EXPECT_EQ(synthetic.GetGlyphCount(), 0);
    const double ratio = double(synthetic.GetGlyph('M')->advanceX) / regular.GetGlyph('M')->advanceX;
    EXPECT_NEAR(ratio, 1.25, 0.05);
}

TEST_F(SystemFonts, ScanRunsOnceEvenWhenItFoundNothing) {
    const fs::path empty = streamtest::TestFolder() / "none";
    fs::create_directories(empty);
    UseFolder(empty);
    // The first lookup scans the empty folder. The font copied in afterwards must stay unseen: an
    // empty list that has been scanned is not the same as one that has not, or each failed lookup
    // would read the folders again.
    const Thrown first =
        Catch([] { ZFont::FindSystemFont(ZString("DejaVu Sans Book"), false, false, true); });
    EXPECT_EQ(first.message, "Font DejaVu Sans Book was not found in the system.");
    fs::copy_file(DejaVuPath("DejaVuSans.ttf"), empty / "DejaVuSans.ttf");
    const Thrown second =
        Catch([] { ZFont::FindSystemFont(ZString("DejaVu Sans Book"), false, false, true); });
    EXPECT_EQ(second.message, first.message);
    // Asking for the count doesn't start a scan either.
    EXPECT_EQ(ZFont::GetSystemFontCount(), 0);
}

// Ending FreeType (the module's destructor) empties the list; a later lookup scans again.
TEST_F(SystemFonts, EndingFreeTypeEmptiesTheListForALaterScan) {
    // This lookup fills the list, which the fixture has just reset, so there is something to
    // empty.
    ASSERT_NE(ZFont::FindSystemFont(ZString("DejaVu Sans Book"), false, false, false), nullptr);
    ASSERT_EQ(ZFont::GetSystemFontCount(), 6);
    delete new ZModule; // its destructor ends FreeType
    EXPECT_EQ(ZFont::GetSystemFontCount(), 0);
    EXPECT_EQ(ZGetFreeTypeLibrary(), nullptr);
    // The library handle is null at this point, so the lookup has to start FreeType again as well
    // as scan.
    ASSERT_NE(ZFont::FindSystemFont(ZString("DejaVu Sans Book"), false, false, false), nullptr);
    EXPECT_EQ(ZFont::GetSystemFontCount(), 6);
}

TEST(FontLoading, NonFontsFailWithTheirTextAndCloseTheFont) {
    const fs::path folder = streamtest::TestFolder();
    streamtest::WriteFile(folder / "text.ttf", streamtest::ToBytes("This is plain text, not a font.\n"));
    ZFont font;
    fonttest::LoadDejaVu(font, 12);
    // The font is open when the load begins, so IsOpen() being false afterwards shows that the
    // failure closed it.
    const Thrown text = Catch([&] { fonttest::LoadFile(font, (folder / "text.ttf").string()); });
    EXPECT_EQ(text.message, "Invalid file contents. Unknown font file format.");
    EXPECT_EQ(text.code, 256);
    EXPECT_FALSE(font.IsOpen());

    const streamtest::Bytes sans = streamtest::ReadFile(DejaVuPath("DejaVuSans.ttf"));
    fonttest::LoadDejaVu(font, 12);
    // The file's start is recognised as a font, hence the other text. The header takes 12 bytes
    // and each table record 16, so 100 bytes end inside the sixth record, before the directory is
    // complete.
    const Thrown cut = Catch([&] { font.LoadFromMemory(sans.data(), 100); });
    EXPECT_EQ(cut.message, "Invalid file contents. Invalid font file format.");
    EXPECT_EQ(cut.code, 256);
    EXPECT_FALSE(font.IsOpen());
}

// Damaged files either fail with one of the two texts or give a face that renders; under the
// sanitizers nothing reads out of bounds.
TEST(FontLoading, DamagedFilesFailCleanlyOrRender) {
    const streamtest::Bytes sans = streamtest::ReadFile(DejaVuPath("DejaVuSans.ttf"));
    // In turn: no bytes at all, for which data() may be null, the first 1000 bytes, the first
    // half, and a file of full length whose directory is overwritten below.
    std::vector<streamtest::Bytes> damaged = {
        {},
        streamtest::Bytes(sans.begin(), sans.begin() + 1000),
        streamtest::Bytes(sans.begin(), sans.begin() + sans.size() / 2),
        sans,
    };
    // Overwrites bytes 12 to 139, the first eight 16-byte records, and leaves the 12-byte header
    // intact so that the file is still taken for a font. Byte 12 becomes 0xA5 ^ 0x0C = 0xA9.
    for (size_t i = 12; i < 12 + 16 * 8 && i < damaged[3].size(); ++i)
        damaged[3][i] = uint8_t(0xA5 ^ i); // the table directory
    // Loading from memory must not add to the system list, whether it succeeds or fails.
    const int32_t listed = ZFont::GetSystemFontCount();
    for (size_t k = 0; k < damaged.size(); ++k) {
        SCOPED_TRACE(k);
        ZFont font;
        const Thrown t = Catch([&] {
            font.LoadFromMemory(damaged[k].data(), int32_t(damaged[k].size()));
            font.SetSize(-16, -16);
            // Iterating over the literal includes its terminating zero, so code 0 is requested
            // too.
            for (char16_t c : u"Ag Mx 0")
                font.GetGlyph(c);
        });
        // No message means that the face opened, took the size and came through the glyph
        // requests, which is accepted as well.
        if (!t.message.empty())
            EXPECT_TRUE(t.message == "Invalid file contents. Unknown font file format." ||
                        t.message == "Invalid file contents. Invalid font file format." ||
                        t.message == "Unable to accept required font size.")
                << t.message;
    }
    EXPECT_EQ(ZFont::GetSystemFontCount(), listed);
}

TEST(FontLoading, MemoryFacesKeepThePathAndUnsizedFontsMeasureNothing) {
    const streamtest::Bytes sans = streamtest::ReadFile(DejaVuPath("DejaVuSans.ttf"));
    ZFont font;
    fonttest::LoadDejaVu(font, 16, "DejaVuSerif.ttf");
    const ZString path = font.GetFilePath();
    // Replaces the face but not the remembered path. The size is not carried over: until SetSize
    // is called again the metrics are 0, and even two lines of text measure no height.
    font.LoadFromMemory(sans.data(), int32_t(sans.size()));
    EXPECT_EQ(Utf8(font.GetFilePath()), Utf8(path));
    EXPECT_EQ(Utf8(font.GetName()), "DejaVu Sans Book");
    EXPECT_EQ(font.GetLineHeight(), 0);
    EXPECT_EQ(font.GetAscent(), 0);
    EXPECT_EQ(ZTextLayout::Measure(&font, ZString("ab\ncd")).height, 0);
}

TEST(FontSize, PixelsAndPointsGiveTheSameMetricsAndMasks) {
    ZFont pixels, points;
    fonttest::LoadDejaVu(pixels, 12);
    fonttest::LoadFile(points, DejaVuPath("DejaVuSans.ttf"));
    // A positive size is in points and a negative one in pixels. 12 points match 12 pixels here,
    // which means 72 points and 72 pixels to the inch; width 0 leaves the width to follow the
    // height.
    points.SetSize(12, 0);
    EXPECT_EQ(points.GetAscent(), pixels.GetAscent());
    EXPECT_EQ(points.GetDescent(), pixels.GetDescent());
    EXPECT_EQ(points.GetLineHeight(), pixels.GetLineHeight());
    EXPECT_EQ(points.GetRequestedHeight(), 12);
    EXPECT_EQ(points.GetRequestedWidth(), 0);
    // The literal's terminating zero is compared as a third character, so code 0 needs a mask too.
    for (char16_t c : u"Mg") {
        const ZGlyph* a = pixels.GetGlyph(c);
        const ZGlyph* b = points.GetGlyph(c);
        ASSERT_TRUE(a->mask && b->mask);
        ASSERT_EQ(a->mask->GetWidth(), b->mask->GetWidth());
        ASSERT_EQ(a->mask->GetHeight(), b->mask->GetHeight());
        for (int32_t y = 0; y < a->mask->GetHeight(); ++y)
            for (int32_t x = 0; x < a->mask->GetWidth(); ++x)
                ASSERT_EQ(a->mask->GetValue(x, y), b->mask->GetValue(x, y));
    }
    ZFont sixteen;
    fonttest::LoadDejaVu(sixteen, 16);
    EXPECT_EQ(sixteen.GetFace()->size->metrics.y_ppem, 16);
    for (ZFont* f : {&pixels, &sixteen})
        EXPECT_GE(f->GetLineHeight(), f->GetAscent() + f->GetDescent());
}

TEST(FontSize, RefusedSizesThrowAndKeepMetrics) {
    ZFont dejavu, fixture;
    fonttest::LoadDejaVu(dejavu, 16);
    fonttest::LoadFixture(fixture);
    struct Row {
        ZFont* font;
        double height, width;
    };
    // One size is too large for the outline font, one is not offered by the bitmap font, and 1e300
    // fits no integer type, so converting it unchecked would be undefined behaviour.
    const Row rows[] = {{&dejavu, 1000000, 1000000}, {&fixture, -7, -7}, {&dejavu, 1e300, 0}};
    for (const Row& r : rows) {
        const int32_t ascent = r.font->GetAscent(), descent = r.font->GetDescent(),
                      line = r.font->GetLineHeight();
        // Puts a glyph in the cache, so that the count of 0 below shows that a refused size still
        // empties it while the metrics stay.
        r.font->GetGlyph('a');
        const Thrown t = Catch([&] { r.font->SetSize(r.height, r.width); });
        EXPECT_EQ(t.message, "Unable to accept required font size.");
        EXPECT_EQ(t.code, 0);
        EXPECT_EQ(r.font->GetAscent(), ascent);
        EXPECT_EQ(r.font->GetDescent(), descent);
        EXPECT_EQ(r.font->GetLineHeight(), line);
        EXPECT_EQ(r.font->GetGlyphCount(), 0);
    }
    // A font without a face refuses a size with the same text instead of using the missing face.
    ZFont closed;
    EXPECT_EQ(Catch([&] { closed.SetSize(-12, -12); }).message, "Unable to accept required font size.");
}

TEST(GlyphCache, GlyphsAreCachedInAscendingBuckets) {
    ZFont font;
    fonttest::LoadDejaVu(font, 16);
    ZGlyph* a = font.GetGlyph('A');
    EXPECT_EQ(font.GetGlyph('A'), a);
    EXPECT_EQ(font.GetGlyphCount(), 1);
    font.GetGlyph(129);
    font.GetGlyph(1);
    EXPECT_EQ(font.GetGlyphCount(), 3);
    // The codes 65, 129 and 1 lie 64 apart and share this bucket. They were requested in that
    // order but must be stored ascending.
    const ZArray<ZFont::GlyphEntry>& bucket = font.GetBucket(1);
    ASSERT_EQ(bucket.GetCount(), 3);
    EXPECT_EQ(bucket[0].code, 1);
    EXPECT_EQ(bucket[1].code, 65);
    EXPECT_EQ(bucket[2].code, 129);
    // Code 1 was inserted in front of 'A', yet the glyph's address is unchanged: entries may move
    // within a bucket, the glyphs they point to may not, as callers hold these pointers.
    EXPECT_EQ(bucket[1].glyph, a);

    // A blank glyph has an advance but no mask, so code that draws text has to check the mask for
    // null.
    const ZGlyph* space = font.GetGlyph(' ');
    EXPECT_GT(space->advanceX, 0);
    EXPECT_EQ(space->mask, nullptr);

    // Glyphs are rendered for one size, so a new size drops them; pointers obtained earlier must
    // not be used after this.
    font.SetSize(-17, -17);
    EXPECT_EQ(font.GetGlyphCount(), 0);
    EXPECT_EQ(font.GetBucket(1).GetCount(), 0);
}

TEST(GlyphCache, AGlyphFreeTypeCannotRenderIsCachedEmpty) {
    ZFont font;
    // The size itself is accepted; it is the rendering of the glyph that fails.
    fonttest::LoadDejaVu(font, 60000);
    const ZGlyph* g = font.GetGlyph('A');
    EXPECT_EQ(g->advanceX, 0);
    EXPECT_EQ(g->mask, nullptr);
    // The empty glyph stays in the cache, so the failing rendering is not repeated for each
    // occurrence of the character.
    EXPECT_EQ(font.GetGlyph('A'), g);
    EXPECT_EQ(font.GetGlyphCount(), 1);
}

// DejaVu maps nothing to the tab: it takes the space's glyph instead of the missing-glyph box.
TEST(GlyphCache, AnUnmappedTabTakesTheSpaceGlyph) {
    ZFont font;
    fonttest::LoadDejaVu(font, 16);
    // Code 9 is the tab. With the space's glyph it has an advance and no mask.
    const ZGlyph* tab = font.GetGlyph(9);
    EXPECT_EQ(tab->mask, nullptr);
    EXPECT_EQ(tab->advanceX, font.GetGlyph(' ')->advanceX);
}

// The bitmap fixture renders 1-bit rows: each becomes exact 0/255 coverage.
TEST(FixtureFont, BitmapGlyphsBecomeExactMasks) {
    ZFont font;
    fonttest::LoadFixture(font);
    EXPECT_EQ(Utf8(font.GetName()), "Vandrel Fixture");
    EXPECT_EQ(font.GetAscent(), 6);
    EXPECT_EQ(font.GetDescent(), 2);
    EXPECT_EQ(font.GetLineHeight(), 8);
    struct Row {
        char16_t code;
        int32_t left, top;
        std::vector<std::string> rows;
    };
    // top counts rows down from the ascent line, 6 above the baseline: 'a' starts at 2 and its 4
    // rows end on the baseline, while the 6 rows of 'd' reach into the descent. This font does map
    // the tab, so the tab keeps its own picture and is not replaced by the space.
    const Row rows[] = {
        {'M', 0, 0, {"#....#", "##..##", "#.##.#", "#....#", "#....#", "#....#"}},
        {'a', 0, 2, {".####", "#...#", "#...#", ".####"}},
        {'b', 1, 0, {"#...", "#...", "###.", "#..#", "#..#", "###."}},
        {'d', 0, 2, {"....#", "....#", ".####", "#...#", ".####", "....#"}},
        {9, 1, 3, {"####"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.code));
        const ZGlyph* g = font.GetGlyph(r.code);
        EXPECT_EQ(g->advanceX, 6);
        EXPECT_EQ(g->left, r.left);
        EXPECT_EQ(g->top, r.top);
        ASSERT_NE(g->mask, nullptr);
        // Sizes are asserted before the loops, because the expected rows are indexed with the
        // mask's coordinates.
        ASSERT_EQ(g->mask->GetHeight(), int32_t(r.rows.size()));
        ASSERT_EQ(g->mask->GetWidth(), int32_t(r.rows[0].size()));
        size_t covered = 0;
        for (int32_t y = 0; y < g->mask->GetHeight(); ++y)
            for (int32_t x = 0; x < g->mask->GetWidth(); ++x) {
                const bool on = r.rows[size_t(y)][size_t(x)] == '#';
                covered += on;
                EXPECT_EQ(g->mask->GetValue(x, y), on ? 255 : 0) << x << "," << y;
            }
        // Spans include both ends, hence the + 1. "##..##" takes two spans of 2 pixels, and 'M' as
        // a whole has 16 covered pixels. Equal totals show that the span list and the mask agree
        // on how much is covered.
        size_t spanned = 0;
        for (const ZAlphaMaskSpan& s : g->mask->GetSpans())
            spanned += size_t(s.x1 - s.x0 + 1);
        EXPECT_EQ(spanned, covered);
    }
    const ZGlyph* space = font.GetGlyph(' ');
    EXPECT_EQ(space->advanceX, 6);
    EXPECT_EQ(space->mask, nullptr);
}

} // namespace
