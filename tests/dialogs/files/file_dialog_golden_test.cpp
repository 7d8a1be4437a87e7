// The file dialog as the generated "Default" and "Silver" styles show it, over a fixed folder
// tree: the save dialog with the filter "HTM files (htm)" and the open dialog without its tree,
// each compared with the reviewed picture.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "controls/ZControlMarkupTags.h"
#include "controls/edit/ZEdit.h"
#include "controls/files/ZFileSelector.h"
#include "core/ZFileFilter.h"
#include "dialogs/windows/ZFileDialogWindow.h"
#include "io/ZStdFileStream.h"
#include "styles/ZTexturedStyle.h"
#include "tests/gui/WindowKit.h"
#include "tests/gui/support/TextFit.h"

namespace fs = std::filesystem;

namespace {

// The window clock stands still while the dialogs are shot: the file name's caret blinks on a
// timer, and a machine slow enough to let the timer come due would shoot it hidden. Every root
// puts the window system on the framework's clock as it is made, so the still clock is put in
// after the root.
uint32_t StillClock() {
    return 100000;
}

class FileDialogGolden : public GuiTest {
protected:
    void SetUp() override {
        Win32ResetInput();
        Win32ResetMonitors();
        Win32SetIdleLimitMS(2000);
        std::string pattern = (fs::temp_directory_path() / "vandrel-dialogpicture-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base = pattern;
        for (const char* folder : {"site/docs/api", "site/images", "site/styles"})
            fs::create_directories(base + "/" + folder);
        for (const char* file : {"site/index.htm", "site/about.htm", "site/notes.txt", "site/docs/guide.htm"})
            std::ofstream(base + "/" + file) << "x";
        htm.Add(new ZFileFilter(ZString("HTM files"), ZString("htm")));
    }
    void TearDown() override {
        GuiTest::TearDown();
        Win32SetClockHook(nullptr);
        fs::remove_all(base);
    }
    void Look(const char* file) {
        ZInstallControlMarkupTags();
        ZGlobalWindows = nullptr;
        delete root;
        ZStdFileStream in(ZString::Copy8Bit((std::string(VANDREL_STYLE_FILES_DIR) + "/" + file).c_str()),
                          ZStdFileStream::OpenRead);
        style.LoadResources(in);
        root = new ZWindows(nullptr, &style, nullptr);
        Win32SetClockHook(&StillClock);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
    }
    ZBitmap Shoot(ZControl& window) {
        ws->SetRect(&window, {20, 20, 20 + window.sizeX - 1, 20 + window.sizeY - 1});
        window.ShowWindow();
        window.PlaceTree();
        window.Invalidate();
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        ZBitmap shown;
        EXPECT_TRUE(ReadScreen(static_cast<HWND>(ws->GetNativeHandle(&window)), shown));
        return shown;
    }
    static void ExpectGolden(ZBitmap& shown, const std::string& name) {
        textfit::ExpectFits(name);
        const std::string path = std::string(VANDREL_SOURCE_DIR) + "/tests/dialogs/files/golden/" + name;
        if (const char* update = std::getenv("VANDREL_UPDATE_GOLDEN"); update && *update == '1') {
            shown.SavePNGFile(ZString::Copy8Bit(path.c_str()));
            GTEST_SKIP() << "written " << path;
        }
        ZBitmap golden;
        golden.LoadPNGFile(ZString::Copy8Bit(path.c_str()));
        ASSERT_EQ(golden.GetWidth(), shown.GetWidth()) << name;
        ASSERT_EQ(golden.GetHeight(), shown.GetHeight()) << name;
        int32_t differ = 0;
        for (int32_t y = 0; y < shown.GetHeight(); ++y)
            for (int32_t x = 0; x < shown.GetWidth(); ++x)
                differ += !(golden.GetRow(y)[x] == shown.GetRow(y)[x]);
        EXPECT_EQ(differ, 0) << name;
    }
    void Save(const char* file, const char* golden) {
        Look(file);
        ZFileDialogWindow window(ZString("PictureSave"), true, ZString("Save page"), &htm,
                                 ZString::Copy8Bit((base + "/site").c_str()), 0x76);
        window.autoSaveState = false;
        window.SetPath(ZString("docs"), true);
        window.SetPath(ZString(), true);
        window.SetFileName(ZString("about.htm"), true);
        ZBitmap shown = Shoot(window);
        ExpectGolden(shown, golden);
    }
    void Open(const char* file, const char* golden) {
        Look(file);
        ZFileDialogWindow window(ZString("PictureOpen"), false, ZString("Open page"), &htm,
                                 ZString::Copy8Bit((base + "/site").c_str()), 0x80);
        window.autoSaveState = false;
        window.SetFileName(ZString("index.htm"), true);
        ZBitmap shown = Shoot(window);
        ExpectGolden(shown, golden);
    }
    std::string base;
    ZFileFilterList htm;
    ZTexturedStyle style;
};

TEST_F(FileDialogGolden, TheSaveDialogInTheDefaultLook) {
    Save("Default.zrf", "save_default.png");
}
TEST_F(FileDialogGolden, TheSaveDialogInTheSilverLook) {
    Save("Silver.zrf", "save_silver.png");
}
TEST_F(FileDialogGolden, TheOpenDialogWithoutItsTreeInTheDefaultLook) {
    Open("Default.zrf", "open_list_default.png");
}
TEST_F(FileDialogGolden, TheOpenDialogWithoutItsTreeInTheSilverLook) {
    Open("Silver.zrf", "open_list_silver.png");
}

} // namespace
