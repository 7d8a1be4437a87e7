// The message boxes through their real window: picture, buttons, default and focus, Escape,
// size, the box's own copy of the message, the lifted busy pointer and the results.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "controls/ZButton.h"
#include "controls/ZStatic.h"
#include "core/ZClock.h"
#include "core/ZException.h"
#include "dialogs/ZDialogScript.h"
#include "dialogs/ZEditTextBox.h"
#include "dialogs/ZMessageBoxes.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "dialogs/windows/ZMessageDialogWindow.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"
#include "tests/controls/ControlWindowKit.h"

namespace {

std::string Str(const ZString& text) {
    ZBuffer utf8 = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(utf8.GetData()), size_t(utf8.GetSize()));
}

class MessageBoxTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        ZDialogScript::Reset();
        ZInstallDialogWindows();
    }
    void TearDown() override {
        ZDialogScript::Reset();
        ControlWindowTest::TearDown();
    }
    static ZContentRef Message(const char* text) { return ZContentRef(ZString(text), 24); }
};

// A button's content as "text/icon".
std::string Describe(ZButton* button) {
    const ZContentRef content = button->GetContent();
    const ZContentData* data = content.Get();
    std::string icon = data && data->imageKind == ZContentData::StdIcon ? std::to_string(data->image) : "-";
    return Str(content.GetText()) + "/" + icon;
}

TEST_F(MessageBoxTest, EachBoxHasItsPictureButtonsDefaultAndEscape) {
    const struct {
        int32_t kind;
        bool defaultYes;
        intptr_t picture;
        std::vector<std::string> buttons;
        std::vector<int32_t> modal;
        int32_t defaultIndex;
        bool escape;
    } cases[] = {
        {ZDialogScript::InformationBox, false, 2, {"/29"}, {1}, 0, true},
        {ZDialogScript::ErrorBox, false, 4, {"Close/16"}, {1}, 0, true},
        {ZDialogScript::QuestionBox, true, 3, {"Yes/29", "No/16"}, {3, 4}, 0, false},
        {ZDialogScript::QuestionBox, false, 3, {"Yes/29", "No/16"}, {3, 4}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.defaultYes);
        auto box =
            ZBuildMessageBox(c.kind, Message("Something happened."), window, ZString("Cap"), c.defaultYes);
        EXPECT_EQ(box->image->GetContent().Get()->image, c.picture);
        EXPECT_EQ(box->image->GetContent().Get()->imageKind, ZContentData::StdBitmap);
        ASSERT_EQ(box->GetButtonCount(), int32_t(c.buttons.size()));
        for (int32_t i = 0; i < box->GetButtonCount(); ++i) {
            ZButton* button = box->GetButton(i);
            EXPECT_EQ(Str(button->GetName()), "Button" + std::to_string(i));
            EXPECT_EQ(Describe(button), c.buttons[size_t(i)]);
            EXPECT_EQ(button->modalValue, c.modal[size_t(i)]);
            EXPECT_EQ(button->defaultButton, i == c.defaultIndex);
        }
        EXPECT_EQ(box->GetFocus(), box->GetButton(c.defaultIndex));
        EXPECT_EQ(box->closeOnEscape, c.escape);
        EXPECT_FALSE(box->resizableX);
        EXPECT_FALSE(box->resizableY);
        EXPECT_FALSE(box->closeOnDeactivation) << "stays open when another window is activated";
        EXPECT_EQ(box->captionButtons, 0);
        EXPECT_EQ(Str(box->GetCaption()), "Cap");
    }
}

TEST_F(MessageBoxTest, BoxIsAQuarterOfTheWorkAreaWide) {
    auto shortBox = ZBuildMessageBox(ZDialogScript::ErrorBox, Message("Short."), window, ZString(), false);
    std::string longText;
    for (int i = 0; i < 60; ++i)
        longText += "A long message that wraps. ";
    auto longBox =
        ZBuildMessageBox(ZDialogScript::ErrorBox, Message(longText.c_str()), window, ZString(), false);
    EXPECT_EQ(shortBox->sizeX, 480);
    EXPECT_EQ(longBox->sizeX, 480);
    EXPECT_GT(shortBox->sizeY, 1);
}

TEST_F(MessageBoxTest, TheBoxWrapsAndCentresItsOwnCopyOfTheMessage) {
    ZContentRef plain = Message("One line.");
    ZContentRef kept(ZString("Kept flags."), 1);
    const int32_t uses = plain.GetUseCount();
    auto a = ZBuildMessageBox(ZDialogScript::InformationBox, plain, window, ZString(), false);
    auto b = ZBuildMessageBox(ZDialogScript::InformationBox, kept, window, ZString(), false);
    EXPECT_EQ(a->info->GetContent().GetTextFlags(), 8);
    EXPECT_EQ(a->info->GetContent().Get()->alignment, 0);
    EXPECT_EQ(b->info->GetContent().GetTextFlags(), 1);
    EXPECT_EQ(b->info->GetContent().Get()->alignment, 0);
    EXPECT_EQ(plain.GetTextFlags(), 24);
    EXPECT_EQ(plain.Get()->alignment, ZContentData::LeftTop);
    EXPECT_EQ(plain.GetUseCount(), uses);
    EXPECT_EQ(kept.GetTextFlags(), 1);
    // Outside texts are plain text: brackets stay as they are.
    auto c = ZBuildMessageBox(ZDialogScript::ErrorBox, Message("<b>x"), window, ZString(), false);
    EXPECT_EQ(Str(c->info->GetContent().GetText()), "<b>x");
    EXPECT_EQ(c->info->GetContent().Get()->stml, nullptr);
}

TEST_F(MessageBoxTest, CaptionsResultsAndTheLiftedBusyPointer) {
    root->SetCursorOverride(1);
    std::vector<int32_t> seen;
    ZDialogScript::AnswerQuestion(true, [&] { seen.push_back(root->GetCursorOverride()); });
    EXPECT_TRUE(ZQuestionBox(Message("Go?"), window, false));
    ZDialogScript::AnswerQuestion(false, [&] { seen.push_back(root->GetCursorOverride()); });
    EXPECT_FALSE(ZQuestionBox(Message("Go?"), window, true, ZString("Really")));
    EXPECT_FALSE(ZQuestionBox(Message("Nobody answers."), window)) << "unanswered: No";
    ZDialogScript::AnswerQuestion(true, [&] { ZThrow(ZString("Broken.")); });
    EXPECT_THROW(ZQuestionBox(Message("Go?"), window), ZException);
    ZErrorBox(Message("Bad."), window);
    ZInformationBox(Message("Done."), window, ZString("Presets"));
    EXPECT_EQ(seen, (std::vector<int32_t>{-1, -1}));
    EXPECT_EQ(root->GetCursorOverride(), 1) << "back in force, also after the exception";

    const auto shown = ZDialogScript::TakeShown();
    const char* captions[] = {"Question", "Really", "Question", "Question", "Error", "Presets"};
    ASSERT_EQ(shown.size(), 6u);
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(Str(shown[i].caption), captions[i]) << i;
    root->SetCursorOverride(-1);
}

// A queued answer is given through the real box: shown, laid out and painted (its picture kept
// in the record), the button of the answer clicked by injected input.
TEST_F(MessageBoxTest, ScriptedAnswersClickTheShownBoxsButton) {
    const struct {
        int32_t kind;
        int32_t answer; // modal value (questions: 3 yes, 4 no)
        bool defaultYes;
        bool result;
    } cases[] = {
        {ZDialogScript::QuestionBox, 3, false, true},     {ZDialogScript::QuestionBox, 4, true, false},
        {ZDialogScript::ErrorBox, 1, false, false},       {ZDialogScript::InformationBox, 1, false, false},
        {ZDialogScript::InformationBox, 2, false, false}, // no such button: closed as by its caption
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.answer);
        bool onScreen = false;
        auto look = [&] {
            onScreen = dynamic_cast<ZMessageDialogWindow*>(ws->GetForegroundControl()) != nullptr;
        };
        if (c.kind == ZDialogScript::QuestionBox)
            ZDialogScript::AnswerQuestion(c.answer == 3, look);
        else
            ZDialogScript::AnswerBox(c.answer, look);
        bool result = false;
        if (c.kind == ZDialogScript::QuestionBox)
            result = ZQuestionBox(Message("Go on?"), window, c.defaultYes);
        else if (c.kind == ZDialogScript::ErrorBox)
            ZErrorBox(Message("Broken."), window);
        else
            ZInformationBox(Message("Done."), window);
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(onScreen) << "the box was on the screen";
        const auto shown = ZDialogScript::TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        ASSERT_NE(shown[0].picture, nullptr);
        EXPECT_EQ(shown[0].picture->GetWidth(), 480);
        EXPECT_GT(shown[0].picture->GetHeight(), 40);
        EXPECT_EQ(ws->GetForegroundControl(), window) << "the box is gone, its parent active again";
    }
}

// The box keeps its width of a quarter of the work area and grows in height with its message, as
// shown on the screen; a message too long for a pleasant shape at that width widens it as well
// (the plastic size of its message), never narrows it.
TEST_F(MessageBoxTest, TheShownBoxGrowsWithItsMessage) {
    std::vector<ZPoint> sizes;
    for (int32_t sentences : {1, 10, 40}) {
        std::string text;
        for (int32_t i = 0; i < sentences; ++i)
            text += "A message that wraps into lines. ";
        ZDialogScript::AnswerBox(1);
        ZErrorBox(Message(text.c_str()), window);
        const auto shown = ZDialogScript::TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        ASSERT_NE(shown[0].picture, nullptr);
        sizes.push_back({shown[0].picture->GetWidth(), shown[0].picture->GetHeight()});
    }
    EXPECT_EQ(sizes[0].x, 480);
    EXPECT_EQ(sizes[1].x, 480);
    EXPECT_GT(sizes[1].y, sizes[0].y);
    EXPECT_GT(sizes[2].x, 480);
    EXPECT_GT(int64_t(sizes[2].x) * sizes[2].y, int64_t(sizes[1].x) * sizes[1].y);
}

// Without an answer, headless: the box ends at once as closing it would, and nothing is shown;
// with an idle script driving the wait it is shown and answers the injected keys.
TEST_F(MessageBoxTest, UnansweredBoxesEndAtOnceUnlessAnIdleScriptDrivesThem) {
    EXPECT_FALSE(ZQuestionBox(Message("Anyone?"), window, true));
    ZErrorBox(Message("Nobody reads this."), window);
    for (const auto& shown : ZDialogScript::TakeShown())
        EXPECT_EQ(shown.picture, nullptr);

    auto press = [](int key) {
        Win32AddIdleStep([key] {
            Win32InputKey(key, true);
            Win32InputKey(key, false);
        });
    };
    bool stillThere = false;
    press(VK_ESCAPE);
    Win32AddIdleStep(
        [&] { stillThere = dynamic_cast<ZMessageDialogWindow*>(ws->GetForegroundControl()) != nullptr; });
    press(VK_RETURN);
    EXPECT_FALSE(ZQuestionBox(Message("Escape?"), window, false)) << "Enter gives the default, No";
    EXPECT_TRUE(stillThere) << "Escape left the question open";

    press(VK_ESCAPE);
    ZInformationBox(Message("Escape closes this one."), window);
    EXPECT_EQ(Win32GetIdleStepCount(), 0);
    EXPECT_EQ(Win32GetIdleFailures(), 0);
}

// A box asked for on a worker thread (an installer's) runs on the GUI thread, through a posted
// call, while the worker waits for its answer; an exception comes back to the worker.
TEST_F(MessageBoxTest, ABoxFromAWorkerThreadRunsOnTheGuiThread) {
    const std::thread::id gui = std::this_thread::get_id();
    std::vector<std::thread::id> shownOn;
    ZDialogScript::AnswerQuestion(true, [&] { shownOn.push_back(std::this_thread::get_id()); });
    ZDialogScript::AnswerBox(1, [&] { shownOn.push_back(std::this_thread::get_id()); });
    ZDialogScript::AnswerQuestion(true, [] { ZThrow(ZString("Broken.")); });
    std::atomic<int32_t> stage{0};
    bool yes = false;
    std::string thrown;
    std::thread worker([&] {
        yes = ZQuestionBox(Message("Overwrite the file?"), nullptr, false);
        ZInformationBox(Message("Installed."), nullptr);
        try {
            ZQuestionBox(Message("Again?"), nullptr);
        } catch (const ZException& e) {
            thrown = Str(e.GetMessage());
        }
        stage = 1;
    });
    EXPECT_TRUE(PumpUntil([&] { return stage.load() == 1; }));
    worker.join();
    EXPECT_TRUE(yes);
    EXPECT_EQ(thrown, "Broken.");
    EXPECT_EQ(shownOn, (std::vector<std::thread::id>{gui, gui}));
    const auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[0].picture, nullptr) << "shown on the GUI thread's screen";
}

// The GUI thread shutting its root down before it showed a worker's box: the worker is not left
// waiting for ever, its box ends as closing it would, and the dropped call never runs later.
TEST_F(MessageBoxTest, AWorkersBoxEndsWhenTheGuiRootGoesAwayFirst) {
    ZDialogScript::AnswerQuestion(true);
    ZGlobalEventProcessor.ExecuteEvents();
    std::atomic<int32_t> stage{0};
    std::atomic<bool> yes{true};
    std::thread worker([&] {
        yes = ZQuestionBox(Message("Overwrite the file?"), nullptr, false);
        stage = 2;
    });
    // Once the worker's call is posted to the GUI thread, that thread ends its root.
    while (ZGlobalEventProcessor.GetQueueCount() == 0)
        std::this_thread::yield();
    delete window;
    window = nullptr;
    ZGlobalWindows = nullptr;
    delete root;
    root = nullptr;
    // Nothing runs deferred calls now, as after a host's loop has ended.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (stage.load() != 2 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(stage.load(), 2) << "the worker still waits for the gone root";
    ZGlobalEventProcessor.ExecuteEvents();
    worker.join();
    EXPECT_FALSE(yes.load());
    EXPECT_TRUE(ZDialogScript::TakeShown().empty()) << "the dropped box never ran";
}

// A clock that stands still unless the test moves it (the injected clock of the work's tests).
class StillClock : public ZClockSource {
public:
    uint64_t MonotonicMilliseconds() override { return 5000; }
    void LocalTime(ZClockTime& out) override { out = ZClockTime{}; }
    void UTCTime(ZClockTime& out) override { out = ZClockTime{}; }
};

// Two boxes in one script while the injected clock stands still: the second box's click follows
// the first box's closing at once, yet it is a scripted answer, not a stray click, and lands.
TEST_F(MessageBoxTest, ASecondBoxIsAnsweredWhileTheClockStandsStill) {
    StillClock clock;
    ZClockSource* previous = ZClock::SetSource(&clock);
    ZDialogScript::AnswerQuestion(true);
    ZDialogScript::AnswerQuestion(true);
    ZDialogScript::AnswerBox(1);
    const bool first = ZQuestionBox(Message("Overwrite?"), window);
    const bool second = ZQuestionBox(Message("Really overwrite?"), window);
    ZInformationBox(Message("Done."), window);
    // A prompt after them: its text is typed before its OK is clicked.
    ZDialogScript::AnswerTextPrompt(ZString("typed"));
    ZString text("old");
    const bool accepted = ZEditTextBox(Message("Name?"), text, true, window);
    ZClock::SetSource(previous);
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(Str(text), "typed");
    EXPECT_EQ(Win32GetIdleFailures(), 0);
    EXPECT_EQ(ZDialogScript::TakeShown().size(), 4u);
}

// A box that is closed while it is shown, before its scripted button is clicked (a window
// manager's close): the click is not given to whatever stands beneath it, and the box ends as
// closing it does instead of being shown again with nobody to answer it.
TEST_F(MessageBoxTest, ABoxClosedBeforeItsClickEndsAsClosed) {
    auto* beneath = new Recording<ZControl>(window, ZString("beneath"));
    Put(*beneath, 0, 0, 300, 200);
    Lay();
    auto closeTheBox = [&] {
        if (auto* box = dynamic_cast<ZMessageDialogWindow*>(ws->GetForegroundControl())) box->CloseAll();
    };
    ZDialogScript::AnswerQuestion(true, closeTheBox);
    const bool yes = ZQuestionBox(Message("Overwrite?"), window);
    ZDialogScript::AnswerBox(1, closeTheBox);
    ZInformationBox(Message("Done."), window);
    PumpUntil([] { return false; }, 200);
    EXPECT_FALSE(yes);
    EXPECT_EQ(beneath->Count(ZSystemEvent::LeftButtonDown), 0) << "the click fell through to the owner";
    EXPECT_EQ(beneath->Count(ZSystemEvent::LeftButtonUp), 0);
    EXPECT_EQ(Win32GetIdleFailures(), 0) << "a closed box waited for an answer";
    EXPECT_EQ(ws->GetForegroundControl(), window);
}

} // namespace
