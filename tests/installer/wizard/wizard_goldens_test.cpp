// Every page of the wizard as the default look shows it, with the project's own top and left
// pictures, each compared with its reviewed golden PNG.

#include "controls/ZCheckBox.h"
#include "installer/wizard/ZLicenceSetupPage.h"
#include "io/ZStdFileStream.h"
#include "styles/ZTexturedStyle.h"
#include "tests/gui/HeadlessWindowPicture.h"
#include "tests/gui/support/GoldenPicture.h"
#include "tests/installer/wizard/WizardFixture.h"

namespace {

class WizardGoldens : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        // The screen of the X11 run, whose picture must equal these: the pages adapt to the work
        // area's aspect.
        Win32SetMonitors({{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}}});
        ZGlobalWindows = nullptr;
        delete root_;
        ZStdFileStream in(ZString::Copy8Bit((std::string(VANDREL_STYLE_FILES_DIR) + "/Default.zrf").c_str()),
                          ZStdFileStream::OpenRead);
        look_.LoadResources(in);
        root_ = new ZWindows(nullptr, &look_, nullptr);
        ZGlobalWindows = root_;
    }
    void TearDown() override {
        WizardTest::TearDown();
        Win32ResetMonitors();
    }
    void Pack(const std::string& body) { wizardpictures::PackWithPictures(body, Root(), packed_); }
    void Expect(ZSetupWindow& window, const std::string& page) {
        SCOPED_TRACE(page);
        ASSERT_EQ(PageName(window), page);
        const ZRect r = window.GetWindowRect();
        ZBitmap shown;
        ASSERT_TRUE(PaintAndReadWindow(root_->GetWindowSystem(), window, r.right - r.left + 1,
                                       r.bottom - r.top + 1, shown));
        ExpectGoldenPicture(
            shown, std::string(VANDREL_SOURCE_DIR) + "/tests/installer/wizard/golden/" + page + ".png",
            "wizard_" + page + ".png");
    }

    ZTexturedStyle look_;
    ZLargeResourceLibrary packed_;
};

TEST_F(WizardGoldens, EveryPageInTheDefaultLook) {
    Pack(wizardpictures::EveryPage());
    ZSetupWindow window(packed_);
    Expect(window, "onstart");
    window.GetCurrentPage()->OnNextClick();
    auto* licence = dynamic_cast<ZLicenceSetupPage*>(window.GetCurrentPage());
    ASSERT_NE(licence, nullptr);
    licence->GetAgreement()->SetCheckState(ZCheckBoxOn);
    licence->UpdateButtons();
    Expect(window, "licence");
    window.GetCurrentPage()->OnNextClick();
    Expect(window, "configuration");
    window.GetCurrentPage()->OnNextClick();
    Expect(window, "components");
    window.GetCurrentPage()->OnNextClick();
    Expect(window, "directories");
    window.GetCurrentPage()->OnNextClick();
    ZGlobalEventProcessor.ExecuteEvents();
    Expect(window, "onsuccess");
    for (ZSetupPage* end : {window.GetAbortPage(), window.GetErrorPage()}) {
        window.GetCurrentPage()->SetVisible(false);
        end->Activate(0);
        Expect(window, sandbox::Text(end->name));
    }
}

TEST_F(WizardGoldens, NineComponentsInTheList) {
    std::string body;
    for (int i = 1; i <= 9; ++i)
        body += "<files name='Component " + std::to_string(i) + "'>What part " + std::to_string(i) +
                " of the product brings.</files>";
    Pack(body);
    ZSetupWindow window(packed_);
    const std::string page = "components";
    ASSERT_EQ(PageName(window), page);
    const ZRect r = window.GetWindowRect();
    ZBitmap shown;
    ASSERT_TRUE(PaintAndReadWindow(root_->GetWindowSystem(), window, r.right - r.left + 1,
                                   r.bottom - r.top + 1, shown));
    ExpectGoldenPicture(
        shown, std::string(VANDREL_SOURCE_DIR) + "/tests/installer/wizard/golden/components_list.png",
        "wizard_components_list.png");
}

} // namespace
