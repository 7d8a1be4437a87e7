// The boxes through the X11 back end under an Xvfb of the test's own, the way a host shows them:
// what another program of that server sees of the information box equals the box's headless
// picture, a scripted question is answered by a click the server delivers, and a scripted file
// answer goes through the file dialog's window.

// The framework's headers before the X11 fixture: Xlib's macros would rename their words.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/ZFile.h"
#include "core/ZFileFilter.h"
#include "dialogs/ZDialogScript.h"
#include "dialogs/ZFileDialog.h"
#include "dialogs/ZMessageBoxes.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "dialogs/windows/ZMessageDialogWindow.h"

#include "tests/gui/StyledX11Fixture.h"
#include "tests/gui/X11PixelsDiffering.h"

namespace {

class DialogsX11Test : public StyledX11Fixture<DialogsX11Test> {
protected:
    void SetUp() override {
        StyledX11Fixture::SetUp();
        if (IsSkipped()) return;
        ZDialogScript::Reset();
        ZInstallDialogWindows();
    }
    void TearDown() override {
        ZDialogScript::Reset();
        StyledX11Fixture::TearDown();
    }
};

TEST_F(DialogsX11Test, TheServerShowsTheHeadlessBoxAndDeliversTheScriptedClick) {
    auto build = [] {
        return ZBuildMessageBox(ZDialogScript::InformationBox,
                                ZContentRef(ZString("The presets were saved."), 24), nullptr,
                                ZString("Information"), false);
    };
    // The headless picture, on a monitor of the server's size (the box is a quarter as wide).
    Win32CloseX11();
    Win32SetMonitors({{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}}});
    ZBitmap headless;
    {
        auto box = build();
        box->ShowWindow();
        box->UpdateWindow();
        Drain();
        ASSERT_TRUE(ReadScreen(Handle(*box), headless));
        box->HideWindow();
    }
    Win32ResetMonitors();
    ASSERT_TRUE(Win32SelectX11(server.Display()));

    auto box = build();
    box->ShowWindow();
    Pump(300);
    const ::Window xw = ::Window(Win32GetX11Window(Handle(*box)));
    ASSERT_NE(xw, 0u);
    const int width = headless.GetWidth(), height = headless.GetHeight();
    ASSERT_EQ(box->sizeX, width);
    ASSERT_EQ(box->sizeY, height);
    const int32_t differ = X11PixelsDiffering(peer, xw, headless, width, height);
    EXPECT_EQ(differ, 0);
    box->HideWindow();
    box.reset();

    // On a display an unanswered box waits for its user; a scripted answer is clicked.
    ZDialogScript::AnswerQuestion(true);
    EXPECT_TRUE(ZQuestionBox(ZContentRef(ZString("Overwrite?"), 24), nullptr, false));
    const auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_NE(shown[0].picture, nullptr);
    EXPECT_EQ(shown[0].picture->GetWidth(), 320);
}

std::string Utf8(const ZString& text) {
    const ZBuffer b = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(b.GetData()), size_t(b.GetSize()));
}

// With a display the file dialog's window is shown and the script's answer is given in it: the
// folder chosen, the name typed (the filter's extension then added by the window) or the file
// selected, and OK; or Cancel. The dialog's path is what the window selected.
TEST_F(DialogsX11Test, AScriptedFileAnswerGoesThroughTheWindow) {
    namespace fs = std::filesystem;
    const fs::path base =
        fs::temp_directory_path() / ("vandrel-file-dialog-x11-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "site" / "sub");
    std::ofstream(base / "site" / "sub" / "old.htm") << "page";
    // The window's state file goes into a data folder of the test's own.
    ZFile::SetSystemFolderOverride(1, ZString::Copy8Bit((base / "data").string().c_str()));
    auto z = [](const fs::path& p) { return ZString::Copy8Bit(p.string().c_str()); };
    ZFileFilterList filters;
    filters.Add(new ZFileFilter(ZString("HTM files"), ZString("htm")));
    const struct {
        bool save;
        const char* answer; // below the site; null: cancelled
        int32_t result;
        const char* chosen;
    } cases[] = {
        {true, "sub/new", ZControl::ModalOk, "sub/new.htm"},
        {false, "sub/old.htm", ZControl::ModalOk, "sub/old.htm"},
        {true, nullptr, ZControl::ModalCancel, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "cancelled");
        ZFileDialog dialog(ZString("SiteDialog"), c.save, ZString("Page"), &filters, z(base / "site"));
        if (c.answer)
            ZDialogScript::AnswerFileDialog(z(base / "site" / c.answer));
        else
            ZDialogScript::CancelFileDialog();
        EXPECT_EQ(dialog.ShowModal(nullptr), c.result);
        EXPECT_EQ(Utf8(dialog.GetSelectedPath()), c.chosen ? (base / "site" / c.chosen).string() : "");
        const auto shown = ZDialogScript::TakeFileDialogs();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].save, c.save);
    }
    ZFile::SetSystemFolderOverride(1, ZString());
    fs::remove_all(base);
}

} // namespace
