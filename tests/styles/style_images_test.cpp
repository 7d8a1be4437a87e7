// Style icons and standard bitmaps: loading from TGA resources, the 1 x 1 stand-in for a missing
// one, scaling by the style's factors and inverting.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/ZMemoryStream.h"
#include "styles/ZBaseStyle.h"

namespace {

std::string Word(uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// An uncompressed 32-bit TGA, top-left origin, every pixel the same (bytes B, G, R, A).
std::string Tga(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::string t(18, '\0');
    t[2] = 2;
    t[12] = char(width), t[13] = char(width >> 8), t[14] = char(height), t[15] = char(height >> 8);
    t[16] = 32, t[17] = 0x28;
    for (int32_t i = 0; i < width * height; ++i)
        t += std::string{char(b), char(g), char(r), char(a)};
    return t;
}

struct Picture {
    std::string id;
    std::string tga;
};

// A style file with the required keys, extra root attributes and the pictures as resources.
std::string StyleFile(const std::string& attributes, const std::vector<Picture>& pictures) {
    std::string entries, data;
    for (const Picture& p : pictures) {
        entries += "<resource id=\"" + p.id + "\" offset=\"" + std::to_string(data.size()) + "\" size=\"" +
                   std::to_string(p.tga.size()) + "\"/>";
        data += p.tga;
    }
    std::string index =
        "<style iconcolor=\"000000\" " + attributes +
        "><defaultcontrolsizes/><minimalcontrolsizes/><colors text=\"0\" shape=\"0\" "
        "highlight=\"0\" light=\"0\" dark=\"0\" red=\"0\" green=\"0\" blue=\"0\"/><resources>" +
        entries + "</resources></style>";
    return Word(0) + Word(uint32_t(index.size())) + Word(uint32_t(data.size())) + index + data;
}

void LoadStyle(ZBaseStyle& style, const std::string& bytes) {
    ZMemoryStream stream;
    stream.Write(bytes.data(), int32_t(bytes.size()));
    stream.Seek(0, ZStream::FromStart);
    style.LoadResources(stream);
    style.LoadStyle(nullptr);
}

TEST(StyleImages, MissingIconIsTransparentStandIn) {
    ZBaseStyle style;
    LoadStyle(style,
              StyleFile("", {{"iconleft", Tga(3, 2, 1, 2, 3, 255)}, {"bitmapno", Tga(5, 4, 0, 0, 0, 255)}}));
    ZBitmap* left = style.GetStdIcon(0);
    EXPECT_EQ(left->GetWidth(), 3);
    EXPECT_EQ(left->GetHeight(), 2);
    EXPECT_EQ(left->GetRow(1)[2], ZColor(1, 2, 3, 255));
    ZBitmap* help = style.GetStdIcon(ZStdIconHelp);
    ASSERT_EQ(help->GetWidth(), 1);
    ASSERT_EQ(help->GetHeight(), 1);
    EXPECT_EQ(help->GetRow(0)[0], ZColor(0, 0, 0, 0));
    EXPECT_EQ(style.GetStdBitmap(1)->GetWidth(), 5);
    EXPECT_EQ(style.GetStdBitmap(4)->GetWidth(), 1);
}

TEST(StyleImages, IconsFollowTheScaleFactors) {
    struct {
        const char* factors;
        int32_t width, height;
    } cases[] = {
        {"ResizeX=\"1.25\" ResizeY=\"1.25\"", 14, 14}, {"ResizeX=\"1\" ResizeY=\"1.5\"", 14, 21},
        {"ResizeX=\"0.9\" ResizeY=\"1\"", 12, 14},     {"ResizeX=\"1\" ResizeY=\"1\"", 14, 14},
        {"ResizeX=\"400\" ResizeY=\"1\"", 14, 14}, // 5600 pixels wide: kept
        {"ResizeX=\"-1\" ResizeY=\"1\"", 14, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factors);
        ZBaseStyle style;
        LoadStyle(style, StyleFile(c.factors, {{"iconsave", Tga(14, 14, 9, 9, 9, 255)}}));
        ZBitmap* save = style.GetStdIcon(23);
        EXPECT_EQ(save->GetWidth(), c.width);
        EXPECT_EQ(save->GetHeight(), c.height);
    }
}

TEST(StyleImages, InvertKeepsAlphaAndReloadRefills) {
    ZBaseStyle style;
    LoadStyle(style, StyleFile("inverticons=\"1\"", {{"ICONPHONE", Tga(2, 2, 255, 255, 255, 128)},
                                                     {"bitmapyes", Tga(1, 1, 255, 255, 255, 128)}}));
    EXPECT_EQ(style.GetStdIcon(52)->GetRow(0)[1], ZColor(0, 0, 0, 128));
    EXPECT_EQ(style.GetStdBitmap(0)->GetRow(0)[0], ZColor(255, 255, 255, 128));
    // A second load with another file refills the same bitmaps.
    LoadStyle(style, StyleFile("invertbitmaps=\"1\"", {{"bitmapyes", Tga(1, 1, 255, 255, 255, 128)}}));
    EXPECT_EQ(style.GetStdIcon(52)->GetWidth(), 1);
    EXPECT_EQ(style.GetStdBitmap(0)->GetRow(0)[0], ZColor(0, 0, 0, 128));
}

} // namespace
