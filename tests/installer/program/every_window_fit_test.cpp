// The uninstaller's windows over a real installation made by the wizard in the installer sandbox,
// drawn in the generated "Default" and "Silver" styles: the question with its reasons and the
// comment, then the progress while the removal runs; each text a control draws fits the room the
// control gives it (tests/gui/support/TextFit.h).

#include <unistd.h>

#include "controls/ZProgressBar.h"
#include "gui/ZWindow.h"
#include "installer/run/ZUninstallWindow.h"
#include "io/ZStdFileStream.h"
#include "styles/ZTexturedStyle.h"
#include "tests/gui/HeadlessWindowPicture.h"
#include "tests/gui/support/TextFit.h"
#include "tests/installer/wizard/WizardFixture.h"
#include "tests/io/net_test_server.h"

namespace {

class UninstallWindowFit : public WizardTest, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        savedFolder_ = buffer;
    }
    void TearDown() override {
        ZUninstallWindow::SetNoteHost(ZString());
        (void)!chdir(savedFolder_.c_str());
        WizardTest::TearDown();
    }
    // Installs a file with the wizard in the test style, then makes the main folder the current
    // one, as the installed "setup" runs there, and takes the look.
    void Install() {
        const fs::path main = Root() / "inst/main";
        DefinePacked("<install name='Tool' installationname='tool'><configuration id='all' name='All' "
                     "setup='0'>All.</configuration><directory id='main' name='Main' windows='0' path='" +
                         main.string() +
                         "'/><files enabled='1' required='1' destination='{main}/app'><file name='a.txt' "
                         "op='create' source='a.txt'/></files></install>",
                     {{"a.txt", "alpha"}}, installed_);
        ZSetupWindow wizard(installed_);
        ASSERT_EQ(Run(wizard, {"Exit"}), 2);
        ASSERT_EQ(chdir(main.c_str()), 0);
        ZDialogScript::TakeShown();
        ZGlobalWindows = nullptr;
        delete root_;
        ZStdFileStream in(
            ZString::Copy8Bit((std::string(VANDREL_STYLE_FILES_DIR) + "/" + GetParam()).c_str()),
            ZStdFileStream::OpenRead);
        look_.LoadResources(in);
        root_ = new ZWindows(nullptr, &look_, nullptr);
        ZGlobalWindows = root_;
    }
    void Check(ZUninstallWindow& window, const std::string& what) {
        const ZRect r = window.GetWindowRect();
        ZBitmap shown;
        ASSERT_TRUE(PaintAndReadWindow(root_->GetWindowSystem(), window, r.right - r.left + 1,
                                       r.bottom - r.top + 1, shown));
        EXPECT_GT(textfit::Seen(), 0) << what << ": nothing was drawn";
        textfit::ExpectFits(what + " in " + GetParam());
    }

    ZTexturedStyle look_;
    ZLargeResourceLibrary installed_;
    std::string savedFolder_;
};

TEST_P(UninstallWindowFit, TheQuestionAndTheProgress) {
    Install();
    ZUninstallWindow::SetNoteHost(sandbox::Z("127.0.0.1:" + std::to_string(nettest::UnusedPort())));
    ZDialogScript::AnswerBox(1);
    ZUninstallWindow window(nullptr);
    bool progress = false;
    Win32AddIdleStep([&] {
        Check(window, "the uninstall question");
        ZClickAnswer(*Find(&window, "Uninstall"));
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        ZGlobalEventProcessor.ExecuteEvents();
        // The removal has started: the window shows its progress.
        progress = window.GetProgress() && window.GetProgress()->visible;
        Check(window, "the uninstall progress");
    });
    window.ShowModal(nullptr);
    Win32ClearIdleSteps();
    EXPECT_TRUE(progress) << "the removal did not run";
}

INSTANTIATE_TEST_SUITE_P(Looks, UninstallWindowFit, testing::Values("Default.zrf", "Silver.zrf"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             const std::string file = info.param;
                             return file.substr(0, file.find('.'));
                         });

} // namespace
