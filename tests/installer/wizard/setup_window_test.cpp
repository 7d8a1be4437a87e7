// The wizard's window: the page chain walked by the three buttons, skipped pages, the end
// pages, the exit question and the system's close request.

#include "tests/installer/wizard/WizardFixture.h"

#include "installer/wizard/ZInfoSetupPage.h"
#include "installer/wizard/ZStaticHeader.h"

namespace {

// Drives ZSetupWindow through its modal loop with scripted clicks and compares the pages passed
// and the result. Definitions and the answers to questions are set before the loop starts, since
// it returns only when the wizard ends. The transcript holds the page and its buttons before each
// click: a capital letter is an enabled button, a small one a disabled button, and a missing one a
// hidden button. States that clicks do not reach are forced by calling the pages directly, often
// from an idle step inside the loop.
TEST_F(WizardTest, PageChainWithItsButtonsAndResults) {
    const struct {
        const char* name;
        const char* body; // children of "install"
        std::vector<std::string> clicks;
        std::vector<std::string> pages; // "page:buttons" before each click
        // Exit on an end page gives 2, after success and after an abort alike; walking back past
        // the first page gives 1.
        int32_t result;
    } cases[] = {
        {"no optional page: processing, then success", "", {"Exit"}, {"onsuccess:E"}, 2},
        {"welcome, next, success",
         "<onstart><info title='Hi'>Welcome</info></onstart>",
         {"Next", "Exit"},
         {"onstart:pNE", "onsuccess:E"},
         2},
        {"two screens on the welcome page",
         "<onstart><info title='One'/><info title='Two'/></onstart>",
         {"Next", "Next", "Exit"},
         {"onstart:pNE", "onstart:pNE", "onsuccess:E"},
         2},
        {"exit answered yes leads to the abort page",
         "<onstart><info title='Hi'/></onstart>",
         {"Exit", "Exit"},
         {"onstart:pNE", "onabort:E"},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The transcript belongs to the fixture and outlives the window, so the entries of the
        // case before would otherwise be compared too.
        transcript.clear();
        Define(std::string("<install name='Tool'>") + c.body + "</install>");
        // Only the last case asks the exit question. In the others this answer stays unused, and
        // the Reset below drops it before the next case.
        ZDialogScript::AnswerQuestion(true);
        ZSetupWindow window(library_);
        EXPECT_EQ(Run(window, c.clicks), c.result);
        EXPECT_EQ(transcript, c.pages);
        ZDialogScript::Reset();
    }
}

TEST_F(WizardTest, ProcessingPageCannotBeLeftAndEndsOnSuccess) {
    Define("<install name='Tool'/>");
    // Without optional elements the constructor goes straight to the processing page. It stays
    // there because the modal loop, which does the installing, is not run here.
    ZSetupWindow window(library_);
    EXPECT_EQ(PageName(window), "processing");
    EXPECT_EQ(Buttons(window), "pn") << "no Exit, Next and Previous disabled";
    EXPECT_FALSE(window.OnCloseRequest()) << "a close request does nothing where Exit is hidden";
    EXPECT_EQ(PageName(window), "processing");
    EXPECT_GE(window.minClientSizeX, 750);
    EXPECT_GE(window.minClientSizeY, 400);
    for (ZSetupPage* page : window.GetPages())
        EXPECT_EQ(page->minClientSizeX, 400);
    EXPECT_FALSE(window.closeOnEscape);
}

// The empty welcome page is skipped on opening, so the wizard starts on the components. Previous
// is still enabled there, because a page does stand before it; going back skips that page again,
// finds nothing further and ends the wizard with 1.
TEST_F(WizardTest, PreviousOntoAnEmptyWelcomeSkipsItBackToTheEnd) {
    Define("<install name='Tool'><onstart/><files name='A'/></install>");
    ZSetupWindow window(library_);
    EXPECT_EQ(Run(window, {"Prev"}), 1);
    EXPECT_EQ(transcript, (std::vector<std::string>{"components:PNE"}));
}

TEST_F(WizardTest, EscapeDoesNothingAndTheSuccessPageEndsWithoutAQuestion) {
    Define("<install name='Tool'><onstart><info title='Hi'/></onstart></install>");
    ZSetupWindow window(library_);
    ZDialogScript::AnswerQuestion(true);
    // 0x1B is the virtual key code of Escape. The press and release are sent from inside the loop,
    // where the window handles input.
    Win32AddIdleStep([&] {
        Win32InputKey(0x1B, true);
        Win32InputKey(0x1B, false);
    });
    EXPECT_EQ(Run(window, {"Next", "Exit"}), 2);
    EXPECT_EQ(transcript, (std::vector<std::string>{"onstart:pNE", "onsuccess:E"}))
        << "Escape left the page alone";
    // The answer queued above was never needed: neither Escape nor Exit on the success page asked
    // anything.
    EXPECT_TRUE(ZDialogScript::TakeShown().empty()) << "no question on the end page";
}

TEST_F(WizardTest, AnErrorPageThatCannotBeEnteredShowsItsBoxAndEndsTheWizard) {
    Define(
        "<install name='Tool'><onstart><info title='Hi'/></onstart><onerror><execute/></onerror></install>");
    ZSetupWindow window(library_);
    ZDialogScript::AnswerBox(ZControl::ModalOk);
    // The failing element is the error page's own, so there is no further page to fall back on.
    // The current page is hidden first, as Activate is called here without the click that would
    // normally leave it.
    Win32AddIdleStep([&] {
        window.GetCurrentPage()->SetVisible(false);
        window.GetErrorPage()->Activate(0);
    });
    EXPECT_EQ(window.ShowModal(nullptr), 2);
    auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ZDialogScript::ErrorBox);
    EXPECT_NE(sandbox::Text(shown[0].message).find("destination"), std::string::npos);
}

// Previous is disabled on the processing page, so no click can enter the welcome page backward.
// Activate is called directly instead, with 1 for backward where other tests pass 0 for forward.
TEST_F(WizardTest, EmptyWelcomeIsSkippedBothWays) {
    Define("<install name='Tool'><onstart/></install>");
    ZSetupWindow window(library_);
    EXPECT_EQ(PageName(window), "processing") << "skipped forward";
    // Entered backward, it finds no page before it: the wizard ends with 1.
    Win32AddIdleStep([&] { window.GetPages()[0]->Activate(1); });
    EXPECT_EQ(window.ShowModal(nullptr), 1);
}

TEST_F(WizardTest, ExitQuestionTextAndTheSystemsCloseRequest) {
    for (bool own : {false, true}) {
        SCOPED_TRACE(own);
        transcript.clear();
        Define(std::string("<install name='Tool'") + (own ? " exitconfirm='Really leave?'" : "") +
               "><onstart><info title='Hi'/></onstart></install>");
        ZSetupWindow window(library_);
        // The answers are used up in this order, so the first question gets "No" and the second
        // "Yes".
        ZDialogScript::AnswerQuestion(false);
        ZDialogScript::AnswerQuestion(true);
        // "No" keeps the page; the close request asks the same question, and "Yes" aborts.
        Win32AddIdleStep([&] { ZCloseAnswer(window); });
        EXPECT_EQ(Run(window, {"Exit", "Exit"}), 2);
        EXPECT_EQ(transcript, (std::vector<std::string>{"onstart:pNE", "onabort:E"}));
        auto shown = ZDialogScript::TakeShown();
        // One question comes from the Exit click on the welcome page and one from the close
        // request. Exit on the abort page asks nothing, or there would be three.
        ASSERT_EQ(shown.size(), 2u);
        for (const auto& box : shown)
            EXPECT_EQ(sandbox::Text(box.message),
                      own ? "Really leave?" : "Are you sure you want to exit the installation.");
        ZDialogScript::Reset();
    }
}

TEST_F(WizardTest, MissingEndElementsShowTheirBuiltInScreens) {
    Define("<install name='Tool'/>");
    ZSetupWindow window(library_);
    window.GetCurrentPage()->SetVisible(false);
    window.GetAbortPage()->Activate(0);
    EXPECT_EQ(PageName(window), "onabort");
    auto* abort = dynamic_cast<ZInfoSetupPage*>(window.GetAbortPage());
    ASSERT_NE(abort->GetHeader()->GetContent().Get(), nullptr);
    // A heading built from markup has stml set, so this tells the built-in heading from an empty
    // one.
    EXPECT_NE(abort->GetHeader()->GetContent().Get()->stml, nullptr) << "the built-in abort heading";
}

// The exception comes out of the constructor, so no window is left to clean up.
TEST_F(WizardTest, MissingNameFails) {
    Define("<install/>");
    EXPECT_THROW(ZSetupWindow window(library_), ZException);
}

} // namespace

namespace {

TEST_F(WizardTest, WithoutTopImageTheGradientShowsTheTitle) {
    Define("<install name='Tool'/>");
    ZSetupWindow window(library_);
    ZControl* gradient = nullptr;
    // The gradient has no accessor in use here, so it is found by its control name among the
    // window's direct children.
    for (ZControl* child : window.GetChildren())
        if (sandbox::Text(child->name) == "gradient") gradient = child;
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(sandbox::Text(dynamic_cast<ZControlContent*>(gradient)->GetContent().GetText()),
              "Tool installer");
    EXPECT_EQ(sandbox::Text(window.GetNextButton()->GetContent().GetText()), "Next >");
    EXPECT_EQ(sandbox::Text(window.GetPreviousButton()->GetContent().GetText()), "< Previous");
}

} // namespace
