// The row of a style colours preset: its four colours side by side, copied as they are.

#include <gtest/gtest.h>

#include <filesystem>

#include "graphics/ZBitmap.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "styles/ZStyleConfiguration.h"
#include "styles/ZTexturedStyle.h"
#include "tests/styles/StyleFilesKit.h"
#include "tests/support/TempPattern.h"

namespace fs = std::filesystem;

namespace {

// A style file is copied into a temporary folder and selected, and a configuration window built on
// it turns preset XML into a row bitmap. The bitmap's size and the corner pixels of its four
// squares are then compared with the colours in the XML.
TEST(StylePresetPreview, FourColoursSideBySideAMissingOneBlack) {
    std::string namePattern = TempPattern("style_preview_XXXXXX");
    // mkdtemp replaces the X's in place, so it needs a writable buffer.
    char* name = namePattern.data();
    const fs::path folder = mkdtemp(name);
    setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
    fs::create_directories(folder / "styles");
    fs::copy_file(std::string(VANDREL_STYLE_FILES_DIR) + "/Default.zrf", folder / "styles" / "a.zrf");
    {
        ZTexturedStyle style;
        style.SetStyleFolder(ZString::Copy8Bit((folder / "styles").c_str()));
        ZXmlItem settings;
        // The style goes by its file name without the extension, here a.zrf.
        settings.SetAttribute(ZString("Style"), ZString("a"));
        style.SelectStyle(settings);
        // Declared after the style it points to, so it is destroyed first; the block ends both
        // before the folder is removed.
        ZBaseStyleConfiguration window(nullptr, &style, true);
        struct Case {
            const char* xml;
            ZColor colors[4];
        };
        const ZColor black(0, 0, 0, 255), half(0, 0, 255, 128);
        const Case cases[] = {
            {"<preset value2=\"0000FF80\"/>", {black, black, half, black}},
            {"<preset value0=\"FF0000\" value1=\"00FF00\" value2=\"0000FF\" value3=\"FFFFFF00\"/>",
             {ZColor(255, 0, 0, 255), ZColor(0, 255, 0, 255), ZColor(0, 0, 255, 255),
              ZColor(255, 255, 255, 0)}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.xml);
            ZXmlItem preset;
            ZMemoryStream stream;
            stream.Write(c.xml, int32_t(strlen(c.xml)));
            // Writing leaves the position at the end, so the load would find nothing to read
            // without this.
            stream.Seek(0, ZStream::FromStart);
            preset.LoadFromStream(stream);
            ZContentRef content;
            ASSERT_TRUE(window.GetPresets().FillPresetContent(preset, content, &window));
            auto* bitmap = dynamic_cast<ZBitmap*>(content.Get()->userObject);
            ASSERT_NE(bitmap, nullptr);
            // One square's width is scaled and then multiplied by four. Scaling 96 at once could
            // differ: at a factor of 1.49, 4 x 35 = 140 against 143.
            const int32_t w = window.StyleScaleX(24);
            ASSERT_EQ(bitmap->GetWidth(), 4 * w);
            ASSERT_EQ(bitmap->GetHeight(), window.StyleScaleY(24));
            // Checks the first and last column of each square in the top and bottom rows, so a
            // border one pixel off is caught. The last colour keeps its white at alpha 0, so
            // nothing is blended.
            for (int32_t i = 0; i < 4; ++i)
                for (int32_t x : {i * w, i * w + w - 1})
                    for (int32_t y : {0, bitmap->GetHeight() - 1})
                        EXPECT_EQ(bitmap->GetRow(y)[x], c.colors[i]) << i << " " << x << "," << y;
        }
    }
    fs::remove_all(folder);
}

} // namespace
