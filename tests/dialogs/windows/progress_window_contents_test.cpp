// The progress window's controls: header, levels shown, bars following the nested values, the
// statistics line, the hidden or working Cancel button, and the paint of ShowNonBlockingNow.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "controls/ZButton.h"
#include "controls/ZProgressBar.h"
#include "controls/ZStatic.h"
#include "core/ZClock.h"
#include "dialogs/ZDialogScript.h"
#include "dialogs/ZProgressWindow.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"
#include "tests/controls/ControlWindowKit.h"

namespace {

std::string Str(const ZString& text) {
    ZBuffer utf8 = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(utf8.GetData()), size_t(utf8.GetSize()));
}

class ProgressContentsTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        ZDialogScript::Reset();
        ZInstallDialogWindows();
    }
    void TearDown() override {
        ZSetProgressWindowBuilder(nullptr);
        ZDialogScript::Reset();
        ControlWindowTest::TearDown();
    }
    // The children of a name, in order.
    template <class T>
    static std::vector<T*> Named(ZControl& parent, const char* name) {
        std::vector<T*> found;
        for (ZControl* child : parent.GetChildren())
            if (Str(child->GetName()) == name) found.push_back(dynamic_cast<T*>(child));
        return found;
    }
};

TEST_F(ProgressContentsTest, LevelsBarsHeaderAndStatistics) {
    for (int32_t levels : {1, 3}) {
        SCOPED_TRACE(levels);
        ZProgressWindow progress(ZContentRef(ZString("Working"), 24), window, 0, 10, 0, 0, levels);
        auto infos = Named<ZStatic>(progress, "info");
        auto bars = Named<ZProgressBar>(progress, "progress");
        ASSERT_EQ(infos.size(), 4u);
        ASSERT_EQ(bars.size(), 4u);
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(infos[size_t(i)]->IsVisible(), i < levels);
            EXPECT_EQ(bars[size_t(i)]->IsVisible(), i < levels);
        }
        EXPECT_EQ(Str(infos[0]->GetContent().GetText()), "Working");
        auto header = Named<ZStatic>(progress, "gradient");
        ASSERT_EQ(header.size(), 1u);
        EXPECT_EQ(Str(header[0]->GetContent().GetText()), "Wait please...");
        EXPECT_EQ(header[0]->fontIndex, 6);
        auto cancel = Named<ZButton>(progress, "cancel");
        ASSERT_EQ(cancel.size(), 1u);
        EXPECT_FALSE(cancel[0]->IsVisible());
        EXPECT_EQ(progress.captionButtons, ZControl::MinimizeButton);
        EXPECT_FALSE(progress.closeOnEscape);

        progress.ShowNonBlockingNow();
        EXPECT_GE(progress.GetRepaintCount(), 1) << "painted before it returns";
        if (levels == 3) {
            progress.SetProgress(3, 0);
            progress.SetProgress(5, 1);
            EXPECT_DOUBLE_EQ(bars[0]->GetValue(), 3.5);
            EXPECT_DOUBLE_EQ(bars[1]->GetValue(), 5);
            progress.SetInfo(ZContentRef(ZString("Step two"), 24), 1);
            EXPECT_EQ(Str(infos[1]->GetContent().GetText()), "Step two");
        }
        auto container = Named<ZControl>(progress, "StatisticsContainer");
        ASSERT_EQ(container.size(), 1u);
        auto statistics = Named<ZStatic>(*container[0], "Statistics");
        ASSERT_EQ(statistics.size(), 1u);
        EXPECT_EQ(Str(statistics[0]->GetContent().GetText()).rfind("Elapsed: 0 min, ", 0), 0u);
        progress.HideWindow();
    }
}

TEST_F(ProgressContentsTest, CancelButtonAsksAndCloseIsRefusedWhileShown) {
    ZProgressWindow progress(ZContentRef(ZString("Working"), 24), window, 0, 10, 0, 1, 1);
    auto cancel = Named<ZButton>(progress, "cancel");
    ASSERT_EQ(cancel.size(), 1u);
    EXPECT_TRUE(cancel[0]->IsVisible());
    progress.Show();
    ZDialogScript::AnswerQuestion(false);
    ZOnClickParams click;
    cancel[0]->onLeftClick.Call(click);
    progress.SetProgress(1);
    ZDialogScript::AnswerQuestion(true);
    cancel[0]->onLeftClick.Call(click);
    EXPECT_THROW(progress.SetProgress(2), ZException);
    EXPECT_FALSE(progress.OnCloseRequest());
    progress.HideWindow();
}

// Milliseconds that pass only when the test says so (the wall clock stands at midnight).
class StillClock : public ZClockSource {
public:
    uint64_t ms = 1000;
    uint64_t MonotonicMilliseconds() override { return ms; }
    void LocalTime(ZClockTime& out) override { out = ZClockTime{}; }
    void UTCTime(ZClockTime& out) override { out = ZClockTime{}; }
};

class ProgressOnTheClock : public ProgressContentsTest {
protected:
    void SetUp() override {
        ProgressContentsTest::SetUp();
        previous_ = ZClock::SetSource(&clock);
    }
    void TearDown() override {
        ZClock::SetSource(previous_);
        ProgressContentsTest::TearDown();
    }
    StillClock clock;
    ZClockSource* previous_ = nullptr;
};

// The screen of a window, as the back end shows it.
std::vector<uint32_t> Screen(ZWindowSystemMSWindows* ws, ZControl& window) {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    EXPECT_TRUE(
        Win32ReadWindowScreen(static_cast<HWND>(ws->GetNativeHandle(&window)), pixels, width, height));
    return pixels;
}

// While the work runs only the progress calls let window messages through: a change of the owner
// window reaches the screen at the next throttled repaint (100 ms after the last), not before, and
// the bar moves on the screen with it.
TEST_F(ProgressOnTheClock, TheWorkLetsMessagesThroughOnlyAtTheThrottledRepaints) {
    auto* label = new ZStatic(window, ZString("label"), ZContentRef(ZString("before"), 24));
    Put(*label, 10, 30, 200, 20);
    Lay();
    window->Invalidate();
    Drain();
    ZProgressWindow progress(ZContentRef(ZString("Working"), 24), window, 0, 10, 0, 0, 1);
    progress.ShowNonBlockingNow();
    Drain();
    const auto ownerBefore = Screen(ws, *window);
    const auto barBefore = Screen(ws, progress);

    // The owner changes; the work goes on for 99 ms: nothing of it is painted.
    label->SetContent(ZContentRef(ZString("after, and longer"), 24));
    clock.ms += 50;
    progress.SetProgress(2);
    clock.ms += 49;
    progress.SetProgress(4);
    EXPECT_EQ(Screen(ws, *window), ownerBefore);
    EXPECT_EQ(Screen(ws, progress), barBefore);

    clock.ms += 1;
    progress.SetProgress(5);
    EXPECT_NE(Screen(ws, *window), ownerBefore) << "the owner's repaint was dispatched";
    const auto barAfter = Screen(ws, progress);
    ASSERT_EQ(barAfter.size(), barBefore.size());
    size_t changed = 0;
    for (size_t i = 0; i < barAfter.size(); ++i)
        changed += barAfter[i] != barBefore[i];
    EXPECT_GT(changed, 40u) << "the bar's fill moved on the screen";
    progress.HideWindow();
}

// Each repaint lets at most 1024 waiting messages through.
TEST_F(ProgressOnTheClock, ARepaintDispatchesAtMost1024Messages) {
    ZProgressWindow progress(ZContentRef(ZString("Working"), 24), window, 0, 10, 0, 0, 1);
    progress.ShowNonBlockingNow();
    Drain();
    const HWND owner = static_cast<HWND>(ws->GetNativeHandle(window));
    constexpr UINT Note = 0x0400 + 100; // a private message the window ignores
    for (int32_t i = 0; i < 2000; ++i)
        ASSERT_TRUE(PostMessageW(owner, Note, 0, 0));
    EXPECT_EQ(Win32GetQueuedMessageCount(), 2000);
    clock.ms += 100;
    progress.SetProgress(1);
    EXPECT_EQ(Win32GetQueuedMessageCount(), 2000 - 1024);
    clock.ms += 100;
    progress.SetProgress(2);
    EXPECT_EQ(Win32GetQueuedMessageCount(), 0);
    progress.HideWindow();
}

// A message let through by a repaint that calls the progress window again (a new info line, the
// window shown once more) repaints it but lets no further messages through from inside: the
// repaint still hands over at most 1024 messages and the calls never nest.
std::function<void()> onNote;
LRESULT NoteProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_USER + 100 && onNote) onNote();
    return DefWindowProcW(hwnd, message, w, l);
}

TEST_F(ProgressOnTheClock, AMessageThatCallsTheWindowAgainLetsNoMoreThrough) {
    static const bool registered = [] {
        WNDCLASSEXW wc;
        wc.lpfnWndProc = &NoteProc;
        wc.lpszClassName = u"ProgressNotes";
        return RegisterClassExW(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    const HWND notes =
        CreateWindowExW(0, u"ProgressNotes", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(notes, nullptr);
    ZProgressWindow progress(ZContentRef(ZString("Working"), 24), window, 0, 10, 0, 0, 1);
    progress.ShowNonBlockingNow();
    Drain();
    int32_t depth = 0, deepest = 0, handled = 0;
    onNote = [&] {
        ++handled;
        deepest = std::max(deepest, ++depth);
        if (handled % 2)
            progress.SetInfo(ZContentRef(ZString("Next step"), 24), 0);
        else
            progress.Show(ZControl::KeepOwner);
        --depth;
    };
    for (int32_t i = 0; i < 2000; ++i)
        ASSERT_TRUE(PostMessageW(notes, WM_USER + 100, 0, 0));
    clock.ms += 100;
    progress.SetProgress(1);
    EXPECT_EQ(deepest, 1) << "a repaint from a message dispatched further messages";
    EXPECT_EQ(handled, 1024);
    EXPECT_EQ(Win32GetQueuedMessageCount(), 2000 - 1024);
    clock.ms += 100;
    progress.SetProgress(2);
    EXPECT_EQ(handled, 2000);
    EXPECT_EQ(Str(progress.GetInfo(0)), "Next step");
    onNote = nullptr;
    progress.HideWindow();
    DestroyWindow(notes);
}

} // namespace
