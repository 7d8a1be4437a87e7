// The headless dialogs: the scripted text prompt, the recorded boxes and the progress window.

#include <gtest/gtest.h>

#include "core/ZException.h"
#include "dialogs/ZDialogScript.h"
#include "dialogs/ZEditTextBox.h"
#include "dialogs/ZMessageBoxes.h"
#include "dialogs/ZProgressWindow.h"

namespace {

// The length comes from the buffer's size, so the conversion does not depend on a terminating
// zero.
std::string Str(const ZString& text) {
    ZBuffer utf8 = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(utf8.GetData()), size_t(utf8.GetSize()));
}

// The script's queues and records are reached through static calls and so are shared by the tests
// of a process. Resetting on both sides keeps a leftover answer from being taken by another test's
// prompt.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override { ZDialogScript::Reset(); }
    void TearDown() override { ZDialogScript::Reset(); }
};

} // namespace

// Three prompts in a row: one answered, one cancelled from the queue, one with nothing queued. The
// answer is written back into text, so the second prompt opens with "typed"; the cancelled ones
// leave it alone.
TEST_F(Dialogs, TextPromptTakesQueuedAnswersAndCancelsWithoutOne) {
    ZString text("proposed");
    ZDialogScript::AnswerTextPrompt("typed");
    EXPECT_TRUE(ZEditTextBox(ZContentRef(ZString("Name?"), 24), text));
    EXPECT_EQ(Str(text), "typed");
    ZDialogScript::CancelTextPrompt();
    EXPECT_FALSE(ZEditTextBox(ZContentRef(ZString("Name?"), 24), text));
    EXPECT_FALSE(ZEditTextBox(ZContentRef(ZString("Name?"), 24), text)); // nothing queued
    EXPECT_EQ(Str(text), "typed");
    auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 3u);
    // The record holds the text as it stood when the prompt opened, not the answer given to it.
    EXPECT_EQ(Str(shown[0].text), "proposed");
    EXPECT_EQ(Str(shown[1].text), "typed");
}

TEST_F(Dialogs, BoxesTakeTheirDefaultCaptions) {
    ZErrorBox(ZContentRef(ZString("Broken."), 24));
    ZInformationBox(ZContentRef(ZString("Done."), 24), nullptr, ZString("Presets"));
    ZInformationBox(ZContentRef(ZString("Again."), 24));
    auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].kind, ZDialogScript::ErrorBox);
    EXPECT_EQ(Str(shown[0].caption), "Error");
    EXPECT_EQ(Str(shown[1].caption), "Presets");
    EXPECT_EQ(Str(shown[2].caption), "Information");
    // 300 boxes overrun the record's limit of 256, so 44 are missing from it. The count alone is
    // checked here.
    for (int i = 0; i < 300; ++i)
        ZErrorBox(ZContentRef(ZString("x"), 24));
    EXPECT_EQ(ZDialogScript::TakeShown().size(), 256u); // only the latest are kept
}

TEST_F(Dialogs, ProgressClampsRepaintsAndEndsAfterCancel) {
    std::vector<double> painted;
    // Set before the window exists, so that its first painting is recorded too.
    ZDialogScript::SetProgressObserver([&](ZProgressWindow& w) { painted.push_back(w.GetProgress(1)); });
    ZProgressWindow window(ZContentRef(ZString("Working"), 24), nullptr, 0, 10, 0, 1, 2);
    EXPECT_EQ(ZDialogScript::GetActiveProgressWindow(), nullptr);
    window.ShowNonBlockingNow();
    EXPECT_EQ(ZDialogScript::GetActiveProgressWindow(), &window);
    window.SetProgress(4, 1);
    window.AddProgress(100, 1);
    window.SetProgress(-5, 1);
    // The leading 0 is painted before any progress is set. Then 4 is stored as given, 4 + 100 is
    // cut to the upper bound 10, and -5 is raised to 0.
    EXPECT_EQ(painted, (std::vector<double>{0, 4, 10, 0}));
    EXPECT_THROW(window.SetProgress(1, 2), ZException); // no such level
    window.SetInfo(ZContentRef(ZString("Step"), 24), 1);
    EXPECT_EQ(Str(window.GetInfo(1)), "Step");

    window.Cancel();
    EXPECT_TRUE(window.IsCancelled());
    // The unary plus turns each lambda into a plain function pointer; without it the three would
    // have different types and could not share one list.
    for (auto step :
         {+[](ZProgressWindow& w) { w.SetProgress(1); }, +[](ZProgressWindow& w) { w.AddProgress(1); },
          +[](ZProgressWindow& w) { w.SetInfo(ZContentRef(ZString("x"), 24), 0); }}) {
        // Caught by hand, because the message is checked as well as the type.
        try {
            step(window);
            ADD_FAILURE() << "no cancellation";
        } catch (const ZException& e) {
            EXPECT_EQ(Str(e.GetMessage()), "Processing has been cancelled.");
        }
    }
    window.HideWindow();
    EXPECT_EQ(ZDialogScript::GetActiveProgressWindow(), nullptr);
}
