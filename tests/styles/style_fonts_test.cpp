// Style fonts and cursors: installed faces tried in order, the embedded font by id, the sizes and
// their factors, the bounded retry for a size the face cannot take, and the cursors' index keys.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/ZStringList.h"
#include "styles/ZBaseStyle.h"
#include "tests/styles/StyleKit.h"
#include "tests/support/TempPattern.h"

namespace {

using namespace stylekit;

// A bitmap-only font with one 2-pixel strike: it takes no size a style asks for.
const std::string TinyBdf = "STARTFONT 2.1\nFONT -tiny-tiny-medium-r-normal--2-20-75-75-c-20-iso10646-1\n"
                            "SIZE 2 75 75\nFONTBOUNDINGBOX 2 2 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 2\n"
                            "FONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\n"
                            "SWIDTH 1000 0\nDWIDTH 2 0\nBBX 2 2 0 0\nBITMAP\nC0\nC0\nENDCHAR\nENDFONT\n";

class StyleFonts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static ZStringList folders;
        folders.Add("/usr/share/fonts/truetype/dejavu");
        ZFont::SetSystemFontFoldersForTesting(&folders);
        ZFont::ResetSystemFontListForTesting();
    }
    static void TearDownTestSuite() {
        ZFont::SetSystemFontFoldersForTesting(nullptr);
        ZFont::ResetSystemFontListForTesting();
    }
};

TEST_F(StyleFonts, FacesInOrderThenTheEmbeddedFont) {
    Definition d;
    d.attributes = "ResizeY=\"1.25\"";
    d.fonts =
        "<fonts><normal id=\"font\"><face name=\"No Such Face\" height=\"30\"/><face name=\"\"/>"
        "<face name=\"DejaVu Sans\" height=\"20\"/></normal><bold id=\"font\" height=\"10\" bold=\"1\"/>"
        "<italic height=\"9\"><face name=\"DejaVu Sans\" italic=\"1\"/></italic><small id=\"font\"/>"
        "<large1 id=\"font\"/><large2 id=\"font\"/><large3 id=\"font\" spacebetweenchars=\"2\"/></fonts>";
    ZBaseStyle style;
    LoadStyle(style, d);
    ZFont* normal = style.GetFont(0, nullptr, 0);
    EXPECT_TRUE(normal->IsOpen());
    EXPECT_DOUBLE_EQ(normal->GetRequestedHeight(), 25);
    EXPECT_DOUBLE_EQ(style.GetFont(1, nullptr, 0)->GetRequestedHeight(), 12.5);
    // A face without its own height takes the item's, scaled a second time.
    EXPECT_DOUBLE_EQ(style.GetFont(2, nullptr, 0)->GetRequestedHeight(), 9 * 1.25 * 1.25);
    EXPECT_DOUBLE_EQ(style.GetFont(3, nullptr, 0)->GetRequestedHeight(), 15);
    // Without its own item the last large font is the one before it at three times the factor.
    EXPECT_DOUBLE_EQ(style.GetFont(7, nullptr, 0)->GetRequestedHeight(), 108 * 1.25);
    EXPECT_EQ(style.GetFont(7, nullptr, 0)->GetCharSpacing(), 2);
    EXPECT_EQ(style.GetFont(6, nullptr, 0)->GetCharSpacing(), 2);
}

TEST_F(StyleFonts, Errors) {
    Definition noId, noItem, badFont;
    noId.fonts = "<fonts><normal><face name=\"No Such Face\"/></normal></fonts>";
    noItem.fonts = "<fonts><normal id=\"font\"/></fonts>";
    badFont.resources[0].bytes = "not a font";
    struct {
        Definition& definition;
        const char* message;
    } cases[] = {
        {noId, "Could not find required attribute (id)."},
        {noItem, "Could not find required subitem (bold)."},
    };
    for (const auto& c : cases) {
        ZBaseStyle style;
        LoadResources(style, StyleFile(c.definition));
        EXPECT_EQ(Message([&] { style.LoadStyle(nullptr); }), c.message);
    }
    // A font FreeType cannot open ends the reading and leaves the font loaded before it.
    ZBaseStyle style;
    LoadStyle(style, Definition{});
    const int32_t lineHeight = style.GetFont(0, nullptr, 0)->GetLineHeight();
    LoadResources(style, StyleFile(badFont));
    EXPECT_EQ(Message([&] { style.LoadStyle(nullptr); }), "Invalid file contents. Invalid font file format.");
    EXPECT_TRUE(style.GetFont(0, nullptr, 0)->IsOpen());
    EXPECT_EQ(style.GetFont(0, nullptr, 0)->GetLineHeight(), lineHeight);
    // So does a font with no installed face and no embedded one: the old face stays.
    LoadResources(style, StyleFile(noId));
    EXPECT_EQ(Message([&] { style.LoadStyle(nullptr); }), "Could not find required attribute (id).");
    EXPECT_TRUE(style.GetFont(0, nullptr, 0)->IsOpen());
    EXPECT_EQ(style.GetFont(0, nullptr, 0)->GetLineHeight(), lineHeight);
}

// Embedded fonts never scan the installed fonts; the first face lookup scans them once.
TEST_F(StyleFonts, TheScanRunsOnceAndNeverForEmbeddedFonts) {
    std::string namePattern = TempPattern("style_fonts_XXXXXX");
    char* name = namePattern.data();
    const std::string folder = mkdtemp(name);
    // The bold file: the regular one is listed as "DejaVu Sans Book".
    const std::string bytes = FileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    std::ofstream(folder + "/DejaVuSans.ttf", std::ios::binary) << bytes;
    ZStringList folders;
    folders.Add(folder.c_str());
    ZFont::SetSystemFontFoldersForTesting(&folders);
    ZFont::ResetSystemFontListForTesting();

    ZBaseStyle style;
    LoadStyle(style, Definition{});
    EXPECT_EQ(ZFont::GetSystemFontCount(), 0);
    Definition faces;
    faces.fonts =
        "<fonts><normal><face name=\"DejaVu Sans\"/></normal><bold id=\"font\"/><italic id=\"font\"/>"
        "<small id=\"font\"/><large1 id=\"font\"/><large2 id=\"font\"/><large3 id=\"font\"/></fonts>";
    ASSERT_EQ(Message([&] { LoadStyle(style, faces); }), "");
    EXPECT_EQ(ZFont::GetSystemFontCount(), 1);
    // A font installed later is not seen: the list is the first scan's.
    std::ofstream(folder + "/Copy.ttf", std::ios::binary) << bytes;
    LoadStyle(style, faces);
    EXPECT_EQ(ZFont::GetSystemFontCount(), 1);

    std::remove((folder + "/DejaVuSans.ttf").c_str());
    std::remove((folder + "/Copy.ttf").c_str());
    rmdir(folder.c_str());
    SetUpTestSuite();
}

// Every size fails on a face with one small strike: the retries shrink both sides and end.
TEST_F(StyleFonts, SizeRetryEnds) {
    Definition d;
    d.resources.push_back({"tiny", TinyBdf});
    d.fonts =
        "<fonts><normal id=\"tiny\" height=\"12\" width=\"40\"/><bold id=\"font\"/><italic id=\"font\"/>"
        "<small id=\"font\"/><large1 id=\"font\"/><large2 id=\"font\"/><large3 id=\"font\"/></fonts>";
    ZBaseStyle style;
    LoadStyle(style, d);
    EXPECT_TRUE(style.GetFont(0, nullptr, 0)->IsOpen());
    EXPECT_NE(style.GetFont(0, nullptr, 0)->GetRequestedHeight(), 12) << "the face took the size";
    EXPECT_TRUE(style.GetFont(1, nullptr, 0)->IsOpen());
}

TEST_F(StyleFonts, Cursors) {
    Definition d;
    d.resources = RequiredResources("cursorwait");
    d.resources.push_back({"cursorwait", Tga(3, 4, 9, 9, 9, 255), "hotx=\"2\" hoty=\"1\" minalpha=\"7\""});
    ZBaseStyle style;
    LoadStyle(style, d);
    ZCursor* wait = style.GetCursor(1, nullptr, 0);
    ASSERT_NE(wait->GetBitmap(), nullptr);
    EXPECT_EQ(wait->GetBitmap()->GetHeight(), 4);
    EXPECT_EQ(wait->GetHotX(), 2);
    EXPECT_EQ(wait->GetHotY(), 1);
    EXPECT_EQ(wait->GetAlphaThreshold(), 7);
    EXPECT_EQ(style.GetCursor(0, nullptr, 0)->GetAlphaThreshold(), 50);

    Definition missing;
    missing.resources = RequiredResources("cursorhollow");
    ZBaseStyle other;
    LoadResources(other, StyleFile(missing));
    EXPECT_EQ(Message([&] { other.LoadStyle(nullptr); }), "Cannot find requested resource (cursorhollow).");
}

} // namespace
