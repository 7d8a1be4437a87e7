// Window pictures for the documentation: the numbering in the snapshot folder, the picture as the
// window shows it, the busy pointer around the capture, and a folder that cannot be written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/module/ZModule.h"
#include "dialogs/ZDialogScript.h"
#include "dialogs/ZHelpCommands.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "dialogs/windows/help/ZSaveWindowSnapshot.h"
#include "graphics/ZBitmap.h"
#include "gui/ZWindows.h"
#include "io/ZStdFileStream.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"
#include "tests/controls/ControlWindowKit.h"

namespace fs = std::filesystem;

namespace {

class SnapshotTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        ZDialogScript::Reset();
        ZInstallDialogWindows();
        folder = fs::temp_directory_path() / ("vandrel-snapshots-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        ZSetSnapshotFolder(ZString::Copy8Bit(folder.string().c_str()));
        savedModule = ZModuleInstance;
        // One module for the process: a module that goes ends the font engine under the style.
        static ZModule* module = new ZModule;
        module->SetProductName(ZString("orvanel Vandrel"));
        ZModuleInstance = module;
    }
    void TearDown() override {
        ZModuleInstance = savedModule;
        ZSetSnapshotFolder(ZString());
        ZSetHelpCommandHandlers(nullptr, nullptr);
        ZSetShowHelpHook(nullptr);
        ZDialogScript::Reset();
        fs::remove_all(folder);
        ControlWindowTest::TearDown();
    }
    std::string Path(int n) const {
        return (folder / ((n < 10 ? "Vandrel0" : "Vandrel") + std::to_string(n) + ".png")).string();
    }

    fs::path folder;
    ZModule* savedModule = nullptr;
};

TEST_F(SnapshotTest, PicturesAreNumberedAndAFreeNumberIsTakenAgain) {
    ZSaveWindowSnapshot(window);
    ZSaveWindowSnapshot(window);
    EXPECT_TRUE(fs::exists(Path(0)));
    EXPECT_TRUE(fs::exists(Path(1)));
    EXPECT_EQ(root->GetCursorOverride(), -1);

    ZBitmap picture;
    ZStdFileStream in(ZString::Copy8Bit(Path(0).c_str()), ZStdFileStream::OpenRead);
    picture.LoadPNG(in);
    EXPECT_EQ(picture.GetWidth(), window->sizeX);
    EXPECT_EQ(picture.GetHeight(), window->sizeY);

    fs::remove(Path(0));
    ZSaveWindowSnapshot(window);
    EXPECT_TRUE(fs::exists(Path(0))) << "the deleted number is taken again";
    EXPECT_FALSE(fs::exists(Path(2)));

    for (int n = 0; n < 100; ++n)
        std::ofstream(Path(n)) << "old";
    ZSaveWindowSnapshot(window);
    EXPECT_GT(fs::file_size(Path(99)), 3u) << "with all hundred present the last is written again";
    EXPECT_EQ(fs::file_size(Path(98)), 3u);
    EXPECT_TRUE(ZDialogScript::TakeShown().empty());
}

// A chosen folder that is missing is not made (only the default folder is ours to make), and a
// "folder" that is a file takes no picture, not even for the superuser: each shows the error,
// lifts the busy pointer and leaves nothing behind.
TEST_F(SnapshotTest, AFolderThatCannotTakeThePictureShowsTheErrorAndLiftsThePointer) {
    std::ofstream(folder / "plain") << "a file";
    const fs::path missing = folder / "missing" / "deeper", underFile = folder / "plain" / "pictures";
    for (const fs::path& chosen : {missing, underFile}) {
        SCOPED_TRACE(chosen.string());
        ZSetSnapshotFolder(ZString::Copy8Bit(chosen.string().c_str()));
        ZDialogScript::AnswerBox(1);
        ZSaveWindowSnapshot(window);
        const auto shown = ZDialogScript::TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, ZDialogScript::ErrorBox);
        EXPECT_EQ(root->GetCursorOverride(), -1);
    }
    EXPECT_FALSE(fs::exists(folder / "missing"));
    EXPECT_TRUE(fs::is_regular_file(folder / "plain"));
    EXPECT_EQ(fs::file_size(folder / "plain"), 6u);
}

TEST_F(SnapshotTest, TheRightClickSavesOnlyWithCtrlAltShift) {
    ZSaveWindowSnapshotCommand(window);
    EXPECT_FALSE(fs::exists(Path(0)));
    for (int key : {VK_CONTROL, VK_MENU, VK_SHIFT})
        Win32InputKey(key, true);
    ZSaveWindowSnapshotCommand(window);
    for (int key : {VK_CONTROL, VK_MENU, VK_SHIFT})
        Win32InputKey(key, false);
    EXPECT_TRUE(fs::exists(Path(0)));
    EXPECT_TRUE(ZTakeHelpCommandCalls().empty()) << "the installed picture runs, nothing is only recorded";
}

// A control that notes the pointer override whenever the window paints it.
class OverrideProbe : public ZControl {
public:
    OverrideProbe(ZControl* parent, ZWindows* root) : ZControl(parent, ZString("probe")), root_(root) {
        onPaintHooks.AddHandler(this, &OverrideProbe::Painted);
    }
    void Painted(ZOnNotifyParams*) { seen.push_back(root_->GetCursorOverride()); }
    std::vector<int32_t> seen;

private:
    ZWindows* root_;
};

// The window is painted for its picture under the busy pointer, which is lifted afterwards, also
// when the picture cannot be written.
TEST_F(SnapshotTest, ThePointerIsBusyOnlyWhileTheWindowIsCaptured) {
    auto* probe = new OverrideProbe(window, root);
    Put(*probe, 10, 10, 40, 20);
    Lay();
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable);
        if (!writable) {
            ZSetSnapshotFolder(ZString::Copy8Bit((folder / "missing" / "deeper").string().c_str()));
            ZDialogScript::AnswerBox(1);
        }
        probe->seen.clear();
        ZSaveWindowSnapshot(window);
        ASSERT_FALSE(probe->seen.empty()) << "the capture paints the window";
        for (int32_t cursor : probe->seen)
            EXPECT_EQ(cursor, 1);
        EXPECT_EQ(root->GetCursorOverride(), -1);
    }
    EXPECT_EQ(ZDialogScript::TakeShown().size(), 1u);
}

} // namespace
