// The plug-in's style: the maker class sets up its window-system root through the hook the plug-in
// installs, with the style "Style.cfg" names, "Silver" on a fresh installation.

#include <gtest/gtest.h>

#include <string>

#include "apps/plugin/entries/ZPluginStyle.h"
#include "core/module/ZWindowsModule.h"
#include "gui/ZWindows.h"
#include "platform/win32/MessageBox.h"
#include "shell/effect/ZMakerUIHooks.h"
#include "styles/ZTexturedStyle.h"
#include "tests/shell/maker/MakerFixture.h"
#include "tests/styles/StyleKit.h"

namespace {

using namespace makertest;

// Builds the bytes of a small style file whose index carries the given marker. The tests read it
// back to see which file was really loaded, independently of the name the style reports.
std::string Marked(const std::string& marker) {
    return stylekit::StyleFile(stylekit::Textured(stylekit::TexturedItems(), "marker=\"" + marker + "\""));
}

// The module the root is made for, and the root taken down again.
struct PluginWindows {
    // Remembers the current module before putting its own in place, so the destructor can restore
    // it. The hook goes in last, when the module it may need is already set.
    PluginWindows() {
        previous = ZModuleInstance;
        module.SetProductName("Vandrel");
        ZModuleInstance = &module;
        ZInstallPluginStyleHook();
    }
    ~PluginWindows() {
        // The root goes first, while its module is still the current one. exchange clears the
        // global before the delete, so it never points to a dead root, and deleting null is
        // harmless when no root was made.
        delete ZGlobalWindows.exchange(nullptr);
        ZModuleInstance = previous;
        // Removes the hook again, so tests that run later do not get the plug-in's style.
        ZGetMakerUIHooks().createWindows = nullptr;
    }
    ZWindowsModule module;
    ZModule* previous;
};

TEST(PluginStyle, TheMakerClassMakesTheRootWithTheChosenStyle) {
    const struct {
        const char* name;
        const char* config; // "Style.cfg"; null: none
        bool files;
        const char* style; // the root's style name; null: no root
    } cases[] = {
        {"a fresh installation opens Silver", nullptr, true, "Silver"},
        {"the stored choice", "<StyleConfiguration Style=\"Default\" maincolor2=\"01020304\"/>", true,
         "Default"},
        {"an unreadable configuration: Silver", "<StyleConfiguration", true, "Silver"},
        {"no style files: no root", nullptr, false, nullptr},
    };
    // Each case gets its own windows and its own maker. `windows` is declared first and therefore
    // outlives `m`.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PluginWindows windows;
        Maker m([&] {
            // Points the system-wide data folders at an empty one inside the test's own home, so
            // style files installed on the machine cannot influence the result.
            setenv("XDG_DATA_DIRS", (DataHome() / "common").c_str(), 1);
            fs::create_directories(DataHome() / "common");
            const fs::path folder = MakerFolder() / "ZTexturedStyles";
            fs::create_directories(folder);
            if (c.files) {
                WriteFile(folder / "Silver.zrf", Marked("Silver"));
                WriteFile(folder / "Default.zrf", Marked("Default"));
            }
            if (c.config) WriteFile(ProductFolder() / "Style.cfg", c.config);
        });
        // Forgets earlier message boxes, so the counts below cover only this set-up.
        Win32ClearMessageBoxRecords();
        EXPECT_EQ(m.plugin->InitializeZWindows(), c.style != nullptr);
        ZWindows* root = ZGlobalWindows.load();
        if (!c.style) {
            EXPECT_EQ(root, nullptr);
            const auto boxes = Win32GetMessageBoxRecords();
            ASSERT_EQ(boxes.size(), 1u);
            // rfind with start 0 succeeds only at the very beginning, so this tests the prefix and
            // leaves the rest of the message open.
            EXPECT_EQ(boxes[0].Text.rfind(u"Could not load required resources.", 0), 0u);
            continue;
        }
        ASSERT_NE(root, nullptr);
        auto* style = dynamic_cast<ZTexturedStyle*>(root->GetDefaultStyle());
        ASSERT_NE(style, nullptr);
        // The name shows which style was chosen, the marker that its file's contents were loaded.
        EXPECT_EQ(stylekit::Text(style->GetStyleName()), c.style);
        EXPECT_EQ(stylekit::Text(style->GetResources().GetIndex().GetAttribute("marker", "")), c.style);
        EXPECT_EQ(style->GetRoot(), root);
        // The user's colours lie over the file's.
        if (c.config && std::string(c.style) == "Default")
            EXPECT_EQ(style->GetMainColor(2), ZColor(1, 2, 3, 4));
        // A second set-up keeps the root there is.
        EXPECT_TRUE(m.plugin->InitializeZWindows());
        // The same pointer as before, and no message box in either call.
        EXPECT_EQ(ZGlobalWindows.load(), root);
        EXPECT_TRUE(Win32GetMessageBoxRecords().empty());
    }
}

// What a style's settings store in "Style.cfg" is what the next set-up selects.
TEST(PluginStyle, StoredSettingsComeBack) {
    PluginWindows windows;
    Maker m([&] {
        setenv("XDG_DATA_DIRS", (DataHome() / "common").c_str(), 1);
        fs::create_directories(DataHome() / "common");
        WriteFile(MakerFolder() / "ZTexturedStyles" / "Silver.zrf", Marked("Silver"));
        WriteFile(MakerFolder() / "ZTexturedStyles" / "Blue.zrf", Marked("Blue"));
        // A style on its own, without a window, plays the part of the settings: it selects, loads
        // and then writes what it holds. Taking the file from SaveSettings and not from `settings`
        // is what makes this a full round trip.
        ZTexturedStyle chosen;
        ZXmlItem settings;
        settings.SetName("StyleConfiguration");
        // Lower case on purpose: the file is "Blue.zrf" and the name expected at the end is
        // "Blue", so the choice must be found whatever its case.
        settings.SetAttribute("Style", "blue");
        settings.SetAttribute("maincolor1", "0A0B0C0D");
        settings.SetAttribute("ResizeX", "1.5");
        settings.SetAttribute("ResizeY", "1.25");
        chosen.SelectStyle(settings);
        chosen.LoadStyle(nullptr);
        ZXmlItem stored;
        stored.SetName("StyleConfiguration");
        chosen.SaveSettings(stored);
        fs::create_directories(ProductFolder());
        stored.SaveToFile(Path(ProductFolder() / "Style.cfg"), false);
    });
    ASSERT_TRUE(m.plugin->InitializeZWindows());
    auto* style = dynamic_cast<ZTexturedStyle*>(ZGlobalWindows.load()->GetDefaultStyle());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(stylekit::Text(style->GetStyleName()), "Blue");
    // The stored "0A0B0C0D" is read as four hexadecimal pairs, one for each part of the colour in
    // the order of the constructor.
    EXPECT_EQ(style->GetMainColor(1), ZColor(0x0A, 0x0B, 0x0C, 0x0D));
    EXPECT_EQ(style->GetMainColor(0), ZColor(255, 255, 255, 255)); // the file has none
    // Exact comparison works because 1.5 and 1.25 have exact binary forms and so survive being
    // written as text and read back.
    EXPECT_EQ(style->GetResizeX(), 1.5);
    EXPECT_EQ(style->GetResizeY(), 1.25);
}

} // namespace
