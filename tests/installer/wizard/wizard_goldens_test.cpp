// Every page of the wizard as the default look shows it, with the project's own top and left
// pictures, each compared with its reviewed golden PNG.

#include "controls/ZCheckBox.h"
#include "controls/ZStatic.h"
#include "gui/ZWindow.h"
#include "installer/wizard/ZLicenceSetupPage.h"
#include "installer/wizard/ZStaticHeader.h"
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
    // The window on the page, against the golden of that name (the page's own by default).
    void Expect(ZSetupWindow& window, const std::string& page, std::string golden = "") {
        if (golden.empty()) golden = page;
        SCOPED_TRACE(page);
        ASSERT_EQ(PageName(window), page);
        const ZRect r = window.GetWindowRect();
        ZBitmap shown;
        ASSERT_TRUE(PaintAndReadWindow(root_->GetWindowSystem(), window, r.right - r.left + 1,
                                       r.bottom - r.top + 1, shown));
        ExpectGoldenPicture(
            shown, std::string(VANDREL_SOURCE_DIR) + "/tests/installer/wizard/golden/" + golden + ".png",
            "wizard_" + golden + ".png");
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
    // The processing page installs only from the modal loop, which this test does not run: it
    // stays on the page, and the end pages are shown as the run would leave them.
    ASSERT_EQ(PageName(window), "processing");
    for (ZSetupPage* end :
         {window.GetCurrentPage()->nextPage, window.GetAbortPage(), window.GetErrorPage()}) {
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
    Expect(window, "components", "components_list");
}

} // namespace

namespace {

// The header against a plain multi-line label given the heading's markup by hand.
TEST_F(WizardGoldens, TheHeaderShowsItsTextAsARedLevelOneHeading) {
    auto picture = [&](ZControl& window, ZBitmap& shown) {
        ASSERT_TRUE(PaintAndReadWindow(root_->GetWindowSystem(), window, 400, 80, shown));
        window.HideWindow();
    };
    ZWindow headed(nullptr, ZString("Headed"), ZString("Heading"));
    auto* header = new ZStaticHeader(&headed, ZString("header"), ZString("Welcome"));
    headed.SetOverlayControl(header);
    EXPECT_TRUE(header->plasticAdaptSize);
    ZWindow plain(nullptr, ZString("Plain"), ZString("Heading"));
    ZContentRef markup;
    markup.Detach().SetSTML(ZString("<left><l1><cred>Welcome</left><p>"));
    auto* label = new ZStaticMultiLine(&plain, ZString("label"), markup);
    plain.SetOverlayControl(label);
    ZBitmap a, b;
    picture(headed, a);
    picture(plain, b);
    ASSERT_EQ(a.GetWidth(), b.GetWidth());
    int32_t differing = 0, red = 0;
    for (int32_t y = 0; y < a.GetHeight(); ++y)
        for (int32_t x = 0; x < a.GetWidth(); ++x) {
            const ZColor p = a.GetRow(y)[x];
            differing += !(p == b.GetRow(y)[x]);
            red += p.r > 100 && p.g < 80 && p.b < 80;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(red, 20) << "the heading is red";
    // An empty title shows nothing at all.
    header->SetTitle(ZString());
    label->SetContent(ZContentRef(ZString(), 8));
    picture(headed, a);
    picture(plain, b);
    differing = 0;
    for (int32_t y = 0; y < a.GetHeight(); ++y)
        for (int32_t x = 0; x < a.GetWidth(); ++x)
            differing += !(a.GetRow(y)[x] == b.GetRow(y)[x]);
    EXPECT_EQ(differing, 0);
    EXPECT_FALSE(header->GetContent().Get() && header->GetContent().Get()->stml);
}

} // namespace
