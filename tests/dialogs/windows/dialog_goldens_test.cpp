// The dialogs as the generated "Default" and "Silver" styles show them on the screen: the three
// boxes, the prompt, the password prompt (one black circle a character), the multi-line prompt,
// the note form, the submission form (its empty optional fields hinting "Not required", none on
// the e-mail field) and the progress window with one and three levels, each compared with the
// reviewed picture.

#include <gtest/gtest.h>

#include "gui/markup/ZXmlLoader.h"
#include "io/ZStdFileStream.h"
#include "styles/ZTexturedStyle.h"
#include "tests/controls/ControlWindowKit.h"
#include "tests/dialogs/windows/DialogSheet.h"
#include "tests/gui/support/GoldenPicture.h"

namespace {

class DialogGoldens : public GuiTest {
protected:
    // The root comes with the look (a root without a style would look for the module's file).
    void SetUp() override {
        Win32ResetInput();
        Win32ResetMonitors();
        Win32SetIdleLimitMS(2000);
        previous_ = ZClock::SetSource(&clock_);
        ZDialogScript::Reset();
        ZInstallDialogWindows();
    }
    void TearDown() override {
        delete owner_;
        ZClock::SetSource(previous_);
        GuiTest::TearDown();
    }
    void Look(const char* file) {
        ZGlobalWindows = nullptr;
        delete root;
        ZStdFileStream in(ZString::Copy8Bit((std::string(VANDREL_STYLE_FILES_DIR) + "/" + file).c_str()),
                          ZStdFileStream::OpenRead);
        style_.LoadResources(in);
        root = new ZWindows(nullptr, &style_, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
        owner_ = new FrameWindow(nullptr, ZString("Editor"), ZString("Editor"));
        ws->SetRect(owner_, {100, 100, 899, 699});
        owner_->ShowWindow();
    }
    void Sheet(const char* file, const char* golden) {
        Look(file);
        std::vector<ZBitmap> pictures;
        for (auto& dialog : dialogsheet::BuildDialogs(owner_)) {
            SCOPED_TRACE(dialog.name);
            dialog.window->ShowWindow();
            dialog.window->UpdateWindow();
            Drain();
            ZBitmap shown;
            EXPECT_TRUE(ReadScreen(static_cast<HWND>(ws->GetNativeHandle(dialog.window.get())), shown));
            pictures.emplace_back(shown);
            dialog.window->HideWindow();
        }
        ZBitmap sheet = dialogsheet::ComposeSheet(pictures);
        ExpectGoldenPicture(sheet, std::string(VANDREL_SOURCE_DIR) + "/tests/dialogs/golden/" + golden,
                            golden);
    }
    void Drain() {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }

    ZTexturedStyle style_;
    ZWindow* owner_ = nullptr;
    dialogsheet::StillClock clock_;
    ZClockSource* previous_ = nullptr;
};

TEST_F(DialogGoldens, TheDialogsInTheDefaultLook) {
    Sheet("Default.zrf", "dialogs_default.png");
}

TEST_F(DialogGoldens, TheDialogsInTheSilverLook) {
    Sheet("Silver.zrf", "dialogs_silver.png");
}

} // namespace
