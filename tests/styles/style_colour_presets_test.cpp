// The presets of the style's four main colours: one manager name and file for the base and the
// textured configuration, presets that carry only the four colours, and loading that applies
// them to the style.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dialogs/ZDialogScript.h"
#include "gui/ZWindow.h"
#include "io/ZMemoryStream.h"
#include "styles/ZStyleConfiguration.h"
#include "styles/ZTexturedStyle.h"
#include "tests/gui/GuiTestKit.h"
#include "tests/gui/WindowKit.h"
#include "tests/styles/StyleKit.h"
#include "tests/support/TempPattern.h"

namespace fs = std::filesystem;
using namespace stylekit;

namespace {

std::string Hex(ZColor c) {
    return Text(c.ToHexText());
}

void Parse(ZXmlItem& item, const std::string& xml) {
    ZMemoryStream stream;
    stream.Write(xml.data(), int32_t(xml.size()));
    // Back to the first byte, so that the item reads the text that was just written.
    stream.Seek(0, ZStream::FromStart);
    item.LoadFromStream(stream);
}

class StyleColourPresets : public GuiTest {
protected:
    // The data home is pointed into the temporary folder before a window exists, so the presets
    // are written there, where PresetsFile reads them. The style file is copied under the name
    // "a", and the settings select it by that name.
    void SetUp() override {
        std::string namePattern = TempPattern("style_colour_presets_XXXXXX");
        // mkdtemp replaces the X's in place, so it needs a writable buffer.
        char* name = namePattern.data();
        folder = mkdtemp(name);
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        fs::create_directories(folder / "styles");
        fs::copy_file(std::string(VANDREL_STYLE_FILES_DIR) + "/Default.zrf", folder / "styles" / "a.zrf");
        style.SetStyleFolder(ZString::Copy8Bit((folder / "styles").c_str()));
        ZXmlItem settings;
        settings.SetAttribute(ZString("Style"), ZString("a"));
        style.SelectStyle(settings);
        Win32ResetInput();
        Win32ResetMonitors();
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
        ZDialogScript::Reset();
    }
    void TearDown() override {
        // The order matters: the windows' teardown runs while the style's folder still exists, and
        // the folder is removed last.
        ZDialogScript::Reset();
        GuiTest::TearDown();
        fs::remove_all(folder);
    }
    // The raw text of the presets file; a file that can't be opened gives an empty string, and the
    // item count checked by the caller then fails.
    std::string PresetsFile() {
        std::ifstream in(folder / "home" / "Orvanel" / "zbasestyleconfigurationpresets.xml",
                         std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Reads the attribute in the style's resources, not the colour the style has loaded; the tests
    // check the two separately.
    std::string Definition(const char* key) {
        return Text(style.GetResources().GetIndex().GetAttribute(ZString(key), ZString()));
    }

    fs::path folder;
    ZTexturedStyle style;
};

TEST_F(StyleColourPresets, BothConfigurationsKeepTheFourColoursInOneFileAskedNothing) {
    ZBaseStyleConfiguration base(nullptr, &style, false);
    ZTexturedStyleConfiguration textured(nullptr, &style);
    for (ZBaseStyleConfiguration* w : {&base, static_cast<ZBaseStyleConfiguration*>(&textured)}) {
        EXPECT_EQ(Text(w->GetPresets().name), "zbasestyleconfiguration");
        EXPECT_TRUE(w->GetPresets().exchangeAddress.IsEmpty()) << "these presets are never exchanged";
    }
    EXPECT_EQ(Text(base.GetPresets().GetPresetsFileName()), Text(textured.GetPresets().GetPresetsFileName()));

    // Both windows exist before either adds a preset, one through each manager. The count of 2
    // below thus also shows that the second manager keeps the first one's entry instead of writing
    // over it.
    ASSERT_TRUE(base.GetPresets().AddNewPreset());
    *style.GetMainColorTarget(1) = ZColor(1, 2, 3, 4);
    ASSERT_TRUE(textured.GetPresets().AddNewPreset());
    EXPECT_TRUE(ZDialogScript::TakeShown().empty()) << "no name is asked";
    ZXmlItem file;
    Parse(file, PresetsFile());
    ASSERT_EQ(file.GetSubItemCount(), 2);
    for (int32_t p = 0; p < 2; ++p) {
        ZXmlItem* preset = file.GetSubItemAt(p);
        ASSERT_EQ(preset->GetAttributeCount(), 4) << "only the colours, plain";
        // Eight characters are two hexadecimal digits for each of red, green, blue and alpha.
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(Text(preset->GetAttribute(ZString("value") + ZString::FromInt64(i), ZString())).size(),
                      8u);
        EXPECT_EQ(preset->GetSubItemCount(), 0);
    }
    // The second preset was stored after colour 1 became (1, 2, 3, 4), so its "value1" reads 01 02
    // 03 04, with alpha last.
    EXPECT_EQ(Text(file.GetSubItemAt(1)->GetAttribute(ZString("value1"), ZString())), "01020304");
}

TEST_F(StyleColourPresets, LoadingAppliesTheColoursAMissingOneStaysAndABadOneIsBlack) {
    ZBaseStyleConfiguration window(nullptr, &style, true);
    ZWindow open(nullptr, ZString("open"), ZString("open"));
    ws->SetRect(&open, {0, 0, 199, 99});
    open.ShowWindow();
    const int32_t refreshes = open.GetRefreshCount();
    // Set directly in the style, as the value that the first case, which has no "value2", must
    // leave in place: 12345678.
    const ZColor third(0x12, 0x34, 0x56, 0x78);
    *style.GetMainColorTarget(2) = third;
    struct Case {
        const char* xml;
        const char* colors[4];
    };
    // Six digits get an opaque alpha, so FF0000 becomes FF0000FF, while eight are taken as they
    // stand. A value that can't be read gives opaque black, 000000FF, and doesn't keep the colour
    // of the case before.
    const Case cases[] = {
        {"<preset value0=\"FF0000\" value1=\"00FF0080\" value3=\"0000FFFF\"/>",
         {"FF0000FF", "00FF0080", "12345678", "0000FFFF"}}, // no "value2": the third stays
        {"<preset value0=\"\" value1=\"123456789\" value2=\"GG0000\" value3=\"ABCDEF\"/>",
         {"000000FF", "000000FF", "000000FF", "ABCDEFFF"}}, // empty, too long, not hexadecimal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        ZXmlItem preset;
        Parse(preset, c.xml);
        // True for the second case too: unreadable values don't make the load fail.
        EXPECT_TRUE(window.LoadPreset(preset, &window));
        // Checked in two places, as loading must change both the colour the style draws with and
        // the "maincolor" attribute in its definition.
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(Hex(style.GetMainColor(i)), c.colors[i]) << i;
            EXPECT_EQ(Definition(("maincolor" + std::to_string(i)).c_str()), c.colors[i]) << i;
        }
        EXPECT_TRUE(window.IsChanged());
    }
    EXPECT_GT(open.GetRefreshCount(), refreshes) << "the style's windows are restyled";
}

} // namespace
