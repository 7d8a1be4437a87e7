// Style icons and standard bitmaps: loading from TGA resources, the 1 x 1 stand-in for a missing
// one, scaling by the style's factors and inverting.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/ZMemoryStream.h"
#include "styles/ZBaseStyle.h"
#include "tests/styles/StyleKit.h"

namespace {

using namespace stylekit;

// Each test packs TGA pictures under resource ids into a style definition, loads it, and reads the
// resulting icons and bitmaps back by index. The local LoadStyle carries the pictures into the
// kit's loader. Sizes and single pixels then show whether a picture was found, scaled or inverted.
struct Picture {
    std::string id;
    std::string tga;
};

void LoadStyle(ZBaseStyle& style, const std::string& attributes, const std::vector<Picture>& pictures) {
    Definition d;
    d.attributes = attributes;
    for (const Picture& p : pictures)
        d.resources.push_back({p.id, p.tga});
    // Qualified, because the local LoadStyle hides the kit's function of the same name from
    // ordinary lookup.
    stylekit::LoadStyle(style, d);
}

TEST(StyleImages, MissingIconIsTransparentStandIn) {
    ZBaseStyle style;
    LoadStyle(style, "", {{"iconleft", Tga(3, 2, 1, 2, 3, 255)}, {"bitmapno", Tga(5, 4, 0, 0, 0, 255)}});
    ZBitmap* left = style.GetIcon(0, nullptr, 0);
    EXPECT_EQ(left->GetWidth(), 3);
    EXPECT_EQ(left->GetHeight(), 2);
    // The last pixel of the last row, so the whole 3 x 2 picture has to be filled.
    EXPECT_EQ(left->GetRow(1)[2], ZColor(1, 2, 3, 255));
    ZBitmap* help = style.GetIcon(ZStdIconHelp, nullptr, 0);
    ASSERT_EQ(help->GetWidth(), 1);
    ASSERT_EQ(help->GetHeight(), 1);
    EXPECT_EQ(help->GetRow(0)[0], ZColor(0, 0, 0, 0));
    EXPECT_EQ(style.GetStdBitmap(1, nullptr, 0)->GetWidth(), 5);
    EXPECT_EQ(style.GetStdBitmap(4, nullptr, 0)->GetWidth(), 1);
}

TEST(StyleImages, IconsFollowTheScaleFactors) {
    // Each axis follows its own factor and fractions are cut: 14 x 0.9 = 12.6 gives 12, and 14 x
    // 0.1 = 1.4 gives 1. The 1.25 row expects an unchanged 14, not 17, while 1.5 does enlarge to
    // 21.
    struct {
        const char* factors;
        int32_t width, height;
    } cases[] = {
        {"ResizeX=\"1.25\" ResizeY=\"1.25\"", 14, 14}, {"ResizeX=\"1\" ResizeY=\"1.5\"", 14, 21},
        {"ResizeX=\"0.9\" ResizeY=\"1\"", 12, 14},     {"ResizeX=\"1\" ResizeY=\"1\"", 14, 14},
        {"ResizeX=\"400\" ResizeY=\"1\"", 140, 14}, // the factor kept to 10
        {"ResizeX=\"-1\" ResizeY=\"1\"", 1, 14},    // and to 0.1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factors);
        ZBaseStyle style;
        LoadStyle(style, c.factors, {{"iconsave", Tga(14, 14, 9, 9, 9, 255)}});
        ZBitmap* save = style.GetIcon(23, nullptr, 0);
        EXPECT_EQ(save->GetWidth(), c.width);
        EXPECT_EQ(save->GetHeight(), c.height);
    }
}

TEST(StyleImages, InvertKeepsAlphaAndReloadRefills) {
    ZBaseStyle style;
    LoadStyle(style, "inverticons=\"1\"",
              {{"ICONPHONE", Tga(2, 2, 255, 255, 255, 128)}, {"bitmapyes", Tga(1, 1, 255, 255, 255, 128)}});
    EXPECT_EQ(style.GetIcon(52, nullptr, 0)->GetRow(0)[1], ZColor(0, 0, 0, 128));
    // The icons' switch must leave the standard bitmaps alone, so this one stays white.
    EXPECT_EQ(style.GetStdBitmap(0, nullptr, 0)->GetRow(0)[0], ZColor(255, 255, 255, 128));
    // A second load with another file refills the same bitmaps.
    LoadStyle(style, "invertbitmaps=\"1\"", {{"bitmapyes", Tga(1, 1, 255, 255, 255, 128)}});
    // The second file has no phone icon: a width of 2 here would be the first load's picture left
    // behind.
    EXPECT_EQ(style.GetIcon(52, nullptr, 0)->GetWidth(), 1);
    EXPECT_EQ(style.GetStdBitmap(0, nullptr, 0)->GetRow(0)[0], ZColor(0, 0, 0, 128));
}

} // namespace
