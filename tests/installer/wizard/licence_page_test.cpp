// The licence page: the agreement gates "Next >", its label, and the text shown byte for byte in
// a read-only view.

#include "controls/ZCheckBox.h"
#include "controls/edit/ZEdit.h"
#include "installer/wizard/ZLicenceSetupPage.h"
#include "tests/installer/wizard/WizardFixture.h"

namespace {

TEST_F(WizardTest, LicenceAgreementGatesNextAndTheTextIsShownByteForByte) {
    for (bool own : {false, true}) {
        SCOPED_TRACE(own);
        ZLargeResourceLibrary library;
        DefinePacked(std::string("<install name='Tool'><licence source='lic.txt'") +
                         (own ? " agreetext='Yes, I do'" : "") + "/></install>",
                     {{"lic.txt", std::string("Caf\xC3\xA9\0next", 10)}}, library);
        ZSetupWindow window(library);
        auto* page = dynamic_cast<ZLicenceSetupPage*>(window.GetCurrentPage());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Buttons(window), "pnE") << "Next disabled until agreed";
        EXPECT_EQ(sandbox::Text(page->GetAgreement()->GetContent().GetText()),
                  own ? "Yes, I do" : "I agree to the licence terms.");
        const ZString text = page->GetText()->GetText();
        ASSERT_EQ(text.GetLength(), 10);
        // The two bytes of the UTF-8 character stay two characters (the stream's 8-bit reading).
        EXPECT_EQ(int(text[3]) & 0xFF, 0xC3) << "the bytes are not decoded";
        EXPECT_EQ(int(text[4]) & 0xFF, 0xA9);
        EXPECT_EQ(int(text[5]), '\n') << "a NUL is a line break";
        EXPECT_TRUE(page->GetText()->HasOption(ZEdit::ReadOnly));
        page->GetAgreement()->Toggle(0, 0);
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_EQ(Buttons(window), "pNE");
        page->GetAgreement()->Toggle(0, 0);
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_EQ(Buttons(window), "pnE");
        // Exit answered Yes: the abort page, whose Exit ends with 2.
        ZDialogScript::AnswerQuestion(true);
        EXPECT_EQ(Run(window, {"Exit", "Exit"}), 2);
        EXPECT_EQ(transcript.back(), "onabort:E");
        transcript.clear();
        ZDialogScript::Reset();
        fs::remove_all(Root() / "src");
    }
}

} // namespace
