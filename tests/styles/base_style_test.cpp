// The base style: the keys of a definition, the errors for missing ones, the scale factors, the
// user overlay, and replacing the resources from a stream.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

#include "core/ZException.h"
#include "core/module/ZStyleResources.h"
#include "io/ZMemoryStream.h"
#include "io/ZStdFileStream.h"
#include "io/ZXmlItem.h"
#include "styles/ZBaseStyle.h"
#include "tests/styles/StyleKit.h"
#include "tests/support/TempPattern.h"

namespace {

using namespace stylekit;

// Gives the whole container as bytes, so a test can load it as it is or cut it short to imitate
// damage.
std::string Container(const stylekit::Definition& d) {
    return StyleFile(d);
}

// Members not set here, such as fonts and iconColor, keep the defaults of Definition; a test that
// wants them gone clears them itself.
stylekit::Definition Def(const std::string& attributes, const std::string& children,
                         const std::string& sizes = stylekit::Sizes,
                         const std::string& colors = stylekit::Colors) {
    stylekit::Definition d;
    d.attributes = attributes;
    d.children = children;
    d.sizes = sizes;
    d.colors = colors;
    return d;
}

// Loads the resources only. LoadStyle stays a separate call so that a test can tell which of the
// two steps throws.
void Load(ZBaseStyle& style, const std::string& bytes) {
    stylekit::LoadResources(style, bytes);
}

// One row of the key test: the parts of a definition that vary, and a check that runs on the style
// after it has been loaded. Colours, fonts and icon colour stay at the kit's defaults.
struct KeyCase {
    const char* name;
    std::string attributes;
    std::string children;
    std::string sizes;
    std::function<void(ZBaseStyle&)> check;
};

TEST(BaseStyle, DefinitionKeys) {
    // Both size groups are present but empty, because leaving one out is an error; sizes then fall
    // back to 12.
    const std::string plainSizes = "<defaultcontrolsizes/><minimalcontrolsizes/>";
    const KeyCase cases[] = {
        {"required keys only", "", "", plainSizes,
         [](ZBaseStyle& s) {
             for (int32_t t = ZControlTypePanel; t < ZControlTypeCount; ++t) {
                 EXPECT_EQ(s.GetDefaultTypeSize(t).x, 12) << Text(ZControlTypeName(t));
                 EXPECT_EQ(s.GetDefaultTypeSize(t).y, 12);
                 EXPECT_EQ(s.GetMinimalTypeSize(t).x, 12);
                 EXPECT_EQ(s.GetMinimalTypeSize(t).y, 12);
                 // -1 stands for "not given" and differs from an explicit 0 or 1, which the
                 // content rendering case below relies on.
                 EXPECT_EQ(s.GetContentRendering(t).invert, -1);
                 EXPECT_EQ(s.GetContentRendering(t).textShadowAlpha, 100);
             }
             // Control types before Panel get no fallback of 12. The sum looks at the default and
             // the minimal table in one go.
             for (int32_t t = 0; t < ZControlTypePanel; ++t)
                 EXPECT_EQ(s.GetDefaultTypeSize(t).x + s.GetMinimalTypeSize(t).y, 0);
             for (int32_t m = 0; m < ZStyleMetricCount; ++m)
                 EXPECT_EQ(s.GetMetric(m), 0) << Text(ZEnumNameTable<ZStyleMetric>::GetName(m));
             EXPECT_EQ(s.GetResizeX(), 1);
             EXPECT_EQ(s.GetResizeY(), 1);
             for (int32_t i = 0; i < 4; ++i) {
                 EXPECT_EQ(s.GetMainColor(i), ZColor(255, 255, 255, 255));
                 EXPECT_EQ(s.GetStateAlpha(i), 1.0f);
             }
             EXPECT_EQ(s.GetIconColor(), ZColor(0x10, 0x20, 0x30, 255));
             EXPECT_EQ(s.GetStdColor(ZStdColorBlue), ZColor(0, 0, 255, 255));
         }},
        {"crossed group defaults", "", "", "<defaultcontrolsizes x=\"10\"/><minimalcontrolsizes x=\"20\"/>",
         [](ZBaseStyle& s) {
             // The group-wide x works crosswise: the 10 from defaultcontrolsizes becomes the
             // fallback of the minimal sizes, and the 20 from minimalcontrolsizes that of the
             // default sizes.
             EXPECT_EQ(s.GetMinimalTypeSize(ZControlTypeButton).x, 10);
             EXPECT_EQ(s.GetDefaultTypeSize(ZControlTypeButton).x, 20);
             EXPECT_EQ(s.GetDefaultTypeSize(ZControlTypeMenubar).x, 20);
         }},
        {"ResizeX 1.5",
         "ResizeX=\"1.5\" vsplittersize=\"6\" windowbordersizey=\"7\" windowbordersizex=\"7\" "
         "defaultlistboxitemheight=\"5\" yspaceinzcontent=\"3\"",
         "", "<defaultcontrolsizes buttonx=\"15\" buttony=\"15\"/><minimalcontrolsizes buttonx=\"15\"/>",
         [](ZBaseStyle& s) {
             // Horizontal metrics are multiplied by ResizeX and lose the half: 6 * 1.5 = 9, and 7
             // * 1.5 = 10.5 gives 10. The vertical border follows ResizeY, which is 1 here, and
             // stays 7.
             EXPECT_EQ(s.GetMetric(ZStyleMetricVsplittersize), 9);
             EXPECT_EQ(s.GetMetric(ZStyleMetricWindowbordersizex), 10);
             EXPECT_EQ(s.GetMetric(ZStyleMetricWindowbordersizey), 7);
             EXPECT_EQ(s.GetMetric(ZStyleMetricDefaultlistboxitemheight), 5);
             EXPECT_EQ(s.GetMetric(ZStyleMetricYspaceinzcontent), 3);
             // 15 * 1.5 = 22.5 gives 22. The minimal width checked below stays 15, so the factor
             // is applied to default sizes but not to minimal ones.
             EXPECT_EQ(s.GetDefaultTypeSize(ZControlTypeButton).x, 22);
             EXPECT_EQ(s.GetDefaultTypeSize(ZControlTypeButton).y, 15);
             EXPECT_EQ(s.GetMinimalTypeSize(ZControlTypeButton).x, 15);
         }},
        {"factors beyond their range are kept to 0.1 .. 10",
         "ResizeX=\"1e300\" ResizeY=\"-1e300\" vsplittersize=\"6\"", "", plainSizes,
         [](ZBaseStyle& s) {
             // ResizeX is cut to 10 and ResizeY raised to 0.1, so 6 becomes 60, the fallback width
             // 12 becomes 120, and the height 12 * 0.1 = 1.2 becomes 1.
             EXPECT_EQ(s.GetMetric(ZStyleMetricVsplittersize), 60);
             EXPECT_EQ(s.GetDefaultTypeSize(ZControlTypeEdit).x, 120);
             EXPECT_EQ(s.GetDefaultTypeSize(ZControlTypeEdit).y, 1);
         }},
        {"numbers past the int range are kept to the screens' order, metrics to at least 0, control sizes to "
         "0 .. 4096",
         "vsplittersize=\"99999999999\" windowbordersizex=\"-4294967296\"", "",
         "<defaultcontrolsizes editx=\"2147483648\" edity=\"-5\"/><minimalcontrolsizes/>",
         [](ZBaseStyle& s) {
             EXPECT_EQ(s.GetMetric(ZStyleMetricVsplittersize), 16384);
             EXPECT_EQ(s.GetMetric(ZStyleMetricWindowbordersizex), 0);
             // 2147483648 is one more than a 32-bit int can hold. Wrapped round it would be
             // negative and end at 0, so 4096 shows that the limit is applied to the full number.
             EXPECT_EQ(s.GetDefaultTypeSize(ZControlTypeEdit).x, 4096);
             EXPECT_EQ(s.GetDefaultTypeSize(ZControlTypeEdit).y, 0);
         }},
        {"check box follows its icon", "checkboxiconsize=\"16\"", "",
         "<defaultcontrolsizes checkboxy=\"-4\"/><minimalcontrolsizes/>",
         [](ZBaseStyle& s) {
             EXPECT_EQ(s.GetDefaultTypeSize(ZControlTypeCheckbox).x, 16);
             EXPECT_EQ(s.GetMinimalTypeSize(ZControlTypeCheckbox).x, 16);
             // The explicit -4 is neither replaced by the icon's 16 nor by the fallback 12; it is
             // raised to the lower limit 0.
             EXPECT_EQ(s.GetDefaultTypeSize(ZControlTypeCheckbox).y, 0);
             EXPECT_EQ(s.GetDefaultTypeSize(ZControlTypeButton).x, 12);
         }},
        {"content rendering in 8 bits", "",
         "<ContentRendering><button textshadowalpha=\"300\" invert=\"1\"/><edit "
         "invert=\"0\"/></ContentRendering>",
         plainSizes,
         [](ZBaseStyle& s) {
             // The alpha keeps its low 8 bits only: 300 - 256 = 44. It is not limited to 255.
             EXPECT_EQ(s.GetContentRendering(ZControlTypeButton).textShadowAlpha, 44);
             EXPECT_EQ(s.GetContentRendering(ZControlTypeButton).invert, 1);
             EXPECT_EQ(s.GetContentRendering(ZControlTypeEdit).invert, 0);
             EXPECT_EQ(s.GetContentRendering(ZControlTypeMenu).invert, -1);
         }},
        {"malformed numbers are not errors", "deflayoutspace=\"12px\" hsplittersize=\"abc\" ResizeY=\"x\"",
         "", plainSizes,
         [](ZBaseStyle& s) {
             // Reading stops at the first character that is no digit, so "12px" gives 12, and
             // "abc", which has no digit in front, gives 0.
             EXPECT_EQ(s.GetMetric(ZStyleMetricDeflayoutspace), 12);
             EXPECT_EQ(s.GetMetric(ZStyleMetricHsplittersize), 0);
             EXPECT_EQ(s.GetResizeY(), 0.1); // read as 0, kept to the factors' range
         }},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new style, so no value from an earlier definition can satisfy a later
        // check.
        ZBaseStyle style;
        Load(style, Container(Def(c.attributes, c.children, c.sizes)));
        style.LoadStyle(nullptr);
        c.check(style);
    }
}

TEST(BaseStyle, MissingRequiredKeys) {
    // Each of the four definitions lacks exactly one required thing, so the message compared below
    // can only come from that one.
    stylekit::Definition noColors = Def("", "", Sizes, ""), noMinimal = Def("", "", "<defaultcontrolsizes/>"),
                         noIconColor, noFonts;
    noIconColor.iconColor = "";
    noFonts.fonts = "";
    struct {
        stylekit::Definition definition;
        const char* message;
    } cases[] = {
        {noColors, "Could not find required attribute (text)."},
        {noMinimal, "Could not find required subitem (minimalcontrolsizes)."},
        {noIconColor, "Could not find required attribute (iconcolor)."},
        {noFonts, "Could not find required subitem (fonts)."},
    };
    for (const auto& c : cases) {
        ZBaseStyle style;
        // This call stands outside Message because loading the resources does not check the
        // definition; the error is expected from LoadStyle alone.
        Load(style, Container(c.definition));
        EXPECT_EQ(Message([&] { style.LoadStyle(nullptr); }), c.message);
    }
    ZBaseStyle empty;
    // Without resources, a root or a "zstyle.zrf" in the current folder there is no definition.
    EXPECT_EQ(Message([&] { empty.LoadStyle(nullptr); }), "No style definition has been found.");
    ZXmlItem settings;
    // The failed LoadStyle above has left the style without resources, so selecting and saving
    // must both refuse, with a message of their own.
    EXPECT_EQ(Message([&] { empty.SelectStyle(settings); }), "Style resources have not been loaded.");
    ZMemoryStream out;
    EXPECT_EQ(Message([&] { empty.SaveResources(out); }), "Style resources have not been loaded.");
}

TEST(BaseStyle, MissingItemsAreAddedAndSaved) {
    ZBaseStyle style;
    Load(style, Container(Def("", "")));
    style.LoadStyle(nullptr);
    ZMemoryStream saved;
    style.SaveResources(saved);
    // Writing left the position at the end of the stream; without going back, the second style
    // would read nothing.
    saved.Seek(0, ZStream::FromStart);
    // LoadStyle is not called on this second style, so the items found in its index come from the
    // saved stream and not from a definition load of its own.
    ZBaseStyle again;
    again.LoadResources(saved);
    ZXmlItem* rendering = again.GetResources().GetIndex().FindSubItem("contentrendering");
    ASSERT_NE(rendering, nullptr);
    EXPECT_NE(rendering->FindSubItem("menubar"), nullptr);
}

// The settings win over the definition, but what they leave out is treated in two ways: a colour
// keeps the definition's value, while a scale factor goes back to 1. Hence maincolor0 stays
// 11111111, but ResizeX is 1 and not the definition's 2.
TEST(BaseStyle, SelectStyleOverlaysMainColoursAndFactors) {
    ZBaseStyle style;
    Load(style,
         Container(Def("maincolor0=\"11111111\" maincolor2=\"22222222\" ResizeX=\"2\" ResizeY=\"3\"", "")));
    ZXmlItem settings;
    settings.SetAttribute("maincolor2", "33333333");
    settings.SetAttribute("ResizeY", "1.25");
    // SelectStyle must come before LoadStyle, which then reads the colours and factors with the
    // user's values laid over them.
    style.SelectStyle(settings);
    style.LoadStyle(nullptr);
    EXPECT_EQ(Text(style.GetMainColor(0).ToHexText()), "11111111");
    EXPECT_EQ(Text(style.GetMainColor(1).ToHexText()), "FFFFFFFF");
    EXPECT_EQ(Text(style.GetMainColor(2).ToHexText()), "33333333");
    EXPECT_EQ(style.GetResizeX(), 1);
    EXPECT_EQ(style.GetResizeY(), 1.25);
    // The fallback height 12 times the selected 1.25 gives 15; the definition's factor 3 would
    // have given 36.
    EXPECT_EQ(style.GetDefaultTypeSize(ZControlTypeEdit).y, 15);
}

// A damaged block never replaces the loaded resources, and a length the stream cannot hold is a
// short read before anything is allocated for it.
TEST(BaseStyle, LoadResourcesKeepsOldOnDamage) {
    // The 7 is the mark by which the end of the test recognises that these resources are still the
    // loaded ones.
    const std::string good = Container(Def("deflayoutspace=\"7\"", ""));
    // The first two cases cut a good container short, and the others announce lengths far beyond
    // the bytes that follow. In the last one the second word, 8, matches the eight characters of
    // "<style/>", so it is the third word that cannot be satisfied.
    const std::string cases[] = {
        good.substr(0, 20),
        good.substr(0, 11),
        Word(0) + Word(0xFFFFFFFFu) + Word(0),
        Word(0) + Word(0xFFFFFFF0u) + Word(0) + "<style/>",
        Word(0) + Word(8) + Word(0xFFFFFFFFu) + "<style/>",
    };
    std::string pathPattern = TempPattern("vandrel_style_XXXXXX");
    // mkstemp writes the final name into this buffer, so it must be writable, and pathPattern must
    // outlive path.
    char* path = pathPattern.data();
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Only the unique name is needed; the file is opened again by name for each case.
    close(fd);
    for (const std::string& bytes : cases) {
        ZBaseStyle style;
        Load(style, good);
        // Each stored resource is listed once.
        EXPECT_EQ(style.GetResources().GetResourceCount(), int32_t(RequiredResources().size()));
        EXPECT_EQ(Message([&] { Load(style, bytes); }), "Could not read required data from stream.");
        {
            // The same bytes are tried again from a file, since a file stream may find its end in
            // another way than a memory stream. The file is closed before reading so that the
            // buffered bytes reach it.
            FILE* f = std::fopen(path, "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
            ZStdFileStream file(ZString(path), ZStdFileStream::OpenRead);
            EXPECT_EQ(Message([&] { style.LoadResources(file); }),
                      "Could not read required data from stream.");
        }
        // After two failed loads the definition is read anew, and the 7 can only come from the
        // good container.
        style.LoadStyle(nullptr);
        EXPECT_EQ(style.GetMetric(ZStyleMetricDeflayoutspace), 7);
    }
    std::remove(path);
}

} // namespace
