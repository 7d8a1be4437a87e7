// The boxes through the X11 back end under an Xvfb of the test's own, the way a host shows them:
// what another program of that server sees of the information box equals the box's headless
// picture, and a scripted question is answered by a click the server delivers.

// The framework's headers before the X11 fixture: Xlib's macros would rename their words.
#include "dialogs/ZDialogScript.h"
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

} // namespace
