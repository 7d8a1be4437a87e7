// The help window through its real window: its caption, its button row with and without the
// "View in web browser" button, and which way of closing it asks for the HTML page.

#include <gtest/gtest.h>

#include "dialogs/ZDialogScript.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "dialogs/windows/help/ZViewerWindow.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"
#include "tests/controls/ControlWindowKit.h"

namespace {

std::string Str(const ZString& text) {
    ZBuffer utf8 = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(utf8.GetData()), size_t(utf8.GetSize()));
}

class HelpWindowTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        ZDialogScript::Reset();
        ZInstallDialogWindows();
        ZTakeHelpWindowsShown();
    }
    void TearDown() override {
        ZDialogScript::Reset();
        ControlWindowTest::TearDown();
    }
};

TEST_F(HelpWindowTest, EmptyCaptionReadsInformationAndNoStateIsKept) {
    ZAnswerHelpWindow(1);
    ZShowHelpWindow(ZContentRef(ZString("Some help."), 24), window, ZString());
    auto shown = ZTakeHelpWindowsShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Str(shown[0].caption), "Information");
    EXPECT_FALSE(shown[0].autoSaveState);
    EXPECT_EQ(shown[0].minClientSizeX, 400);
    ASSERT_EQ(shown[0].buttons.size(), 1u);

    ZAnswerHelpWindow(1);
    ZShowHelpWindow(ZContentRef(ZString("Some help."), 24), window, ZString("Mine"));
    shown = ZTakeHelpWindowsShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Str(shown[0].caption), "Mine");
}

TEST_F(HelpWindowTest, OnlyTheViewButtonAsksForThePage) {
    const struct {
        int32_t answer;
        bool result;
    } cases[] = {
        {3, true}, {1, false}, {2, false} /* closed as by its caption */, {3, true} /* a second window */};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        ZAnswerHelpWindow(c.answer);
        EXPECT_EQ(ZShowHelpWindowWithExport(ZContentRef(ZString("Help."), 24), window, ZString()), c.result);
        const auto shown = ZTakeHelpWindowsShown();
        ASSERT_EQ(shown.size(), 1u);
        ASSERT_EQ(shown[0].buttons.size(), 2u);
        EXPECT_EQ(Str(shown[0].buttons[0]), "View in web browser");
        EXPECT_EQ(Str(shown[0].buttons[1]), "Ok"); // the OK bar's own text
        EXPECT_EQ(
            Str(shown[0].exportHelp),
            "<name>View in web browser button</name> generates the documentation as HTML and opens it in "
            "your "
            "web browser. This has a few advantages. First you can control the layout, font sizes etc., the "
            "same way you are used to in your browser. Second, you can browse it offline, thus without "
            "having "
            "the software open, on your mobile for instance.");
        EXPECT_EQ(ws->GetForegroundControl(), window) << "the help window is gone";
    }
}

// Unanswered, with an idle script pressing Escape: the window waits for its user, Escape closes it
// and the page is not asked for; the pointer override lifted meanwhile comes back.
TEST_F(HelpWindowTest, EscapeClosesTheWindowWithoutAskingForThePage) {
    root->SetCursorOverride(1);
    int32_t during = 0;
    Win32AddIdleStep([&] { during = root->GetCursorOverride(); });
    Win32AddIdleStep([] {
        Win32InputKey(VK_ESCAPE, true);
        Win32InputKey(VK_ESCAPE, false);
    });
    EXPECT_FALSE(ZShowHelpWindowWithExport(ZContentRef(ZString("Help."), 24), window, ZString()));
    EXPECT_EQ(Win32GetIdleStepCount(), 0) << "the window waited for the key";
    EXPECT_EQ(Win32GetIdleFailures(), 0);
    EXPECT_EQ(during, -1);
    EXPECT_EQ(root->GetCursorOverride(), 1);
    EXPECT_EQ(ws->GetForegroundControl(), window) << "the help window is gone";
    root->SetCursorOverride(-1);
}

} // namespace
