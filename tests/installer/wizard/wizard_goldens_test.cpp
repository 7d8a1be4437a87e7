// Every page of the wizard as the default look shows it, with the project's own top and left
// pictures, each compared with its reviewed golden PNG.

#include <fstream>
#include <sstream>

#include "controls/ZCheckBox.h"
#include "installer/wizard/ZLicenceSetupPage.h"
#include "io/ZStdFileStream.h"
#include "styles/ZTexturedStyle.h"
#include "tests/gui/HeadlessWindowPicture.h"
#include "tests/gui/support/GoldenPicture.h"
#include "tests/installer/wizard/WizardFixture.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class WizardGoldens : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        ZGlobalWindows = nullptr;
        delete root_;
        ZStdFileStream in(ZString::Copy8Bit((std::string(VANDREL_STYLE_FILES_DIR) + "/Default.zrf").c_str()),
                          ZStdFileStream::OpenRead);
        look_.LoadResources(in);
        root_ = new ZWindows(nullptr, &look_, nullptr);
        ZGlobalWindows = root_;
    }
    // The definition packed with the two pictures and a licence.
    void Pack(const std::string& body) {
        const std::string images = VANDREL_INSTALLER_IMAGES_DIR;
        DefinePacked("<install name='Vandrel' updateaddress='http://127.0.0.1/'><topimage source='top.tga'/>"
                     "<leftimage source='left.tga'/>" +
                         body + "</install>",
                     {{"top.tga", ReadFile(images + "/top.tga")},
                      {"left.tga", ReadFile(images + "/left.tga")},
                      {"licence.txt", "Licence agreement\n\n1. You may use this software on any number of "
                                      "computers you own.\n2. You may not sell it on.\n"}},
                     packed_);
    }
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
    // Folders that are not there, so the page proposes the defaults as they stand.
    const std::string directory = "/opt/Orvanel/Vandrel";
    Pack("<onstart><info type='introduction'/><execute destination='/nowhere'>Show the &lt;b&gt;release "
         "notes&lt;/b&gt;</execute>"
         "</onstart><licence source='licence.txt'/>"
         "<configuration id='full' name='Complete'>Every component, with the presets and the "
         "manual.</configuration>"
         "<configuration id='lean' name='Plug-in only'>Only the plug-in files.</configuration>"
         "<files name='Plug-in' destination='{app}/vst'>The effect for hosts that load VST 2.4 "
         "plug-ins.</files>"
         "<files name='Presets' configurations='full' destination='{data}/presets'>Ready-made "
         "settings.</files>"
         "<files name='Manual' configurations='full' destination='{data}/manual'>The manual in HTML.</files>"
         "<directory id='app' name='Plug-in folder' default='" +
         directory +
         "/vst'>Where hosts look for plug-ins.</directory><directory id='data' name='Data folder' default='" +
         directory +
         "/data'>Presets, styles and the manual.</directory>"
         "<onsuccess><info type='success'/></onsuccess><onabort><info type='abort'/></onabort>"
         "<onerror><info type='error'/></onerror>");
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
