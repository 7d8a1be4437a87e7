// Every page of the wizard with the project's own pictures, the processing page showing a long
// file of a deep folder as the install thread does, drawn in the generated "Default" and
// "Silver" styles: each text a control draws fits the room the control gives it
// (tests/gui/support/TextFit.h).

#include "controls/ZCheckBox.h"
#include "controls/ZDirectoryTreeControl.h"
#include "controls/ZProgressBar.h"
#include "controls/ZStatic.h"
#include "dialogs/windows/ZDialogPlayback.h"
#include "gui/ZWindow.h"
#include "installer/wizard/ZDirectoryDialog.h"
#include "installer/wizard/ZDirectorySetupPage.h"
#include "installer/wizard/ZLicenceSetupPage.h"
#include "installer/wizard/ZProcessingSetupPage.h"
#include "io/ZStdFileStream.h"
#include "styles/ZTexturedStyle.h"
#include "tests/gui/HeadlessWindowPicture.h"
#include "tests/gui/support/TextFit.h"
#include "tests/installer/wizard/WizardFixture.h"

namespace {

class EveryPageFit : public WizardTest, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        Win32SetMonitors({{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}}});
        ZGlobalWindows = nullptr;
        delete root_;
        ZStdFileStream in(
            ZString::Copy8Bit((std::string(VANDREL_STYLE_FILES_DIR) + "/" + GetParam()).c_str()),
            ZStdFileStream::OpenRead);
        look_.LoadResources(in);
        root_ = new ZWindows(nullptr, &look_, nullptr);
        ZGlobalWindows = root_;
    }
    void TearDown() override {
        WizardTest::TearDown();
        Win32ResetMonitors();
    }
    // The window on its page, drawn at its size: every text fits.
    void Check(ZSetupWindow& window, const std::string& page) {
        SCOPED_TRACE(page);
        ASSERT_EQ(PageName(window), page);
        const ZRect r = window.GetWindowRect();
        ZBitmap shown;
        ASSERT_TRUE(PaintAndReadWindow(root_->GetWindowSystem(), window, r.right - r.left + 1,
                                       r.bottom - r.top + 1, shown));
        EXPECT_GT(textfit::Seen(), 0) << page << ": nothing was drawn";
        textfit::ExpectFits(page + " in " + GetParam());
    }

    ZTexturedStyle look_;
    ZLargeResourceLibrary packed_;
};

TEST_P(EveryPageFit, EveryPageAndTheProcessingPageAtWork) {
    wizardpictures::PackWithPictures(wizardpictures::EveryPage(), Root(), packed_);
    ZSetupWindow window(packed_);
    Check(window, "onstart");
    window.GetCurrentPage()->OnNextClick();
    auto* licence = dynamic_cast<ZLicenceSetupPage*>(window.GetCurrentPage());
    ASSERT_NE(licence, nullptr);
    licence->GetAgreement()->SetCheckState(ZCheckBoxOn);
    licence->UpdateButtons();
    Check(window, "licence");
    for (const char* page : {"configuration", "components", "directories"}) {
        window.GetCurrentPage()->OnNextClick();
        Check(window, page);
    }
    // The folder chooser of the first directory's Browse button, over the whole file system with
    // its row of places, looked at from inside its loop.
    auto* directories = dynamic_cast<ZDirectorySetupPage*>(window.GetCurrentPage());
    ASSERT_NE(directories, nullptr);
    ASSERT_FALSE(directories->GetRows().empty());
    bool looked = false;
    Win32AddIdleStep([&] {
        ZDirectoryDialog* chooser = directories->GetShownDialog();
        ASSERT_NE(chooser, nullptr);
        looked = true;
        // A place button pushed past the tree's edge shows no text the fit check could find cut.
        ZControl* tree = chooser->GetTree();
        for (const char* place : {"0", "1", "2", "3", "Drives"}) {
            ZControl* button = Find(tree, place);
            ASSERT_NE(button, nullptr) << place;
            EXPECT_LE(button->posX + button->sizeX, tree->sizeX) << place << " stands past the tree";
        }
        const ZRect r = chooser->GetWindowRect();
        ZBitmap shown;
        ASSERT_TRUE(PaintAndReadWindow(root_->GetWindowSystem(), *chooser, r.right - r.left + 1,
                                       r.bottom - r.top + 1, shown));
        textfit::ExpectFits(std::string("the folder chooser in ") + GetParam());
        ZClickAnswer(*chooser->GetButtons().cancel);
    });
    ZOnClickParams browse;
    browse.sender = directories->GetRows()[0].browse;
    directories->OnBrowse(&browse);
    Win32ClearIdleSteps();
    EXPECT_TRUE(looked) << "the folder chooser did not open";
    window.GetCurrentPage()->OnNextClick();
    // The processing page installs only from the modal loop, which this test does not run: its
    // displays are set as the install thread sets them.
    auto* processing = dynamic_cast<ZProcessingSetupPage*>(window.GetCurrentPage());
    ASSERT_NE(processing, nullptr);
    processing->GetInfo()->SetContent(ZContentRef(ZString("Copying files..."), 24));
    processing->GetFileInfo()->SetContent(
        ZContentRef(ZString("creating file /opt/Orvanel/Vandrel/data/presets/Mastering/Wide stereo "
                            "with a gentle high shelf.vandrelpreset (117 of 342)"),
                    24));
    processing->GetTotalProgress()->SetValue(34);
    processing->GetFileProgress()->SetValue(100);
    Check(window, "processing");
    for (ZSetupPage* end : {processing->nextPage, window.GetAbortPage(), window.GetErrorPage()}) {
        window.GetCurrentPage()->SetVisible(false);
        end->Activate(0);
        Check(window, sandbox::Text(end->name));
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, EveryPageFit, testing::Values("Default.zrf", "Silver.zrf"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             const std::string file = info.param;
                             return file.substr(0, file.find('.'));
                         });

} // namespace
