// The progress window's levels, bars, statistics, cancellation and repaint throttle on a virtual
// clock.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/ZClock.h"
#include "core/ZException.h"
#include "dialogs/ZDialogScript.h"
#include "dialogs/ZProgressWindow.h"

namespace {

// Drives ZProgressWindow on a clock that moves only when a test changes clock_.ms, so elapsed
// times and repaint counts come out exact. The fixture installs that clock before each test and
// puts the former source back afterwards, together with a zero time offset. Questions are answered
// through ZDialogScript, where the answer is set before the click that asks, and the boxes shown
// are collected from it later.
std::string Str(const ZString& text) {
    ZBuffer utf8 = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(utf8.GetData()), size_t(utf8.GetSize()));
}

// Milliseconds and the wall clock derived from them (one day, starting at midnight).
class VirtualClock : public ZClockSource {
public:
    uint64_t ms = 0;
    uint64_t MonotonicMilliseconds() override { return ms; }
    // With ms at 3630000, s is 3630, which gives hour 1, minute 60 % 60 = 0 and second 30. The
    // hour is not wrapped, so ms has to stay below 86400000 for a valid time of day.
    void LocalTime(ZClockTime& out) override {
        const uint64_t s = ms / 1000;
        out = ZClockTime{};
        out.year = 2026;
        out.hour = int32_t(s / 3600);
        out.minute = int32_t(s / 60 % 60);
        out.second = int32_t(s % 60);
        out.millisecond = int32_t(ms % 1000);
    }
    void UTCTime(ZClockTime& out) override { LocalTime(out); }
};

class ProgressWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ZDialogScript::Reset();
        previous_ = ZClock::SetSource(&clock_);
        ZClock::SetTimeOffsetMS(0);
    }
    void TearDown() override {
        // The clock is a member of the fixture, so it must be taken out of ZClock before the
        // fixture is destroyed.
        ZClock::SetSource(previous_);
        ZClock::SetTimeOffsetMS(0);
        ZDialogScript::Reset();
    }
    static ZContentRef Info(const char* text) { return ZContentRef(ZString(text), 24); }
    // Returns the message of the ZException thrown by the call, or an empty text if nothing was
    // thrown. Other exception types are not caught and fail the test.
    static std::string ThrownBy(const std::function<void()>& call) {
        try {
            call();
        } catch (const ZException& e) {
            return Str(e.GetMessage());
        }
        return "";
    }
    VirtualClock clock_;
    ZClockSource* previous_ = nullptr;
};

TEST_F(ProgressWindow, LevelsCaptionAndRange) {
    // The level count is held between 1 and 4: 0 and -3 become 1, and 5 becomes 4.
    const struct { int32_t levels, expected; } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {3, 3}, {4, 4}, {5, 4}};
    for (const auto& c : cases) {
        ZProgressWindow window(Info("x"), nullptr, 0, 10, 0, 1, c.levels);
        EXPECT_EQ(window.GetLevels(), c.expected) << c.levels;
        // Valid indexes run from 0 to the level count less one, so the count itself is the first
        // one refused.
        EXPECT_EQ(ThrownBy([&] { window.SetProgress(1, c.expected); }), "Index out of range.");
        EXPECT_EQ(ThrownBy([&] { window.SetInfo(Info("y"), -1); }), "Index out of range.");
        EXPECT_EQ(ThrownBy([&] { window.AddProgress(1, c.expected); }), "Index out of range.");
    }
    ZProgressWindow untitled(Info("x"), nullptr, 0, 10);
    EXPECT_EQ(Str(untitled.GetCaption()), "Wait please...");
    ZProgressWindow titled(Info("x"), nullptr, 0, 10, 0, 1, 1, ZString("Exchange"));
    EXPECT_EQ(Str(titled.GetCaption()), "Exchange");

    ZProgressWindow empty(Info("x"), nullptr, 7, 7);
    EXPECT_EQ(empty.GetFraction(0), 1.0) << "an empty range shows a full bar";
}

TEST_F(ProgressWindow, ValuesClampNestAndResetDeeperLevels) {
    ZProgressWindow window(Info("x"), nullptr, 0, 10, 0, 1, 3);
    window.SetProgress(3, 0);
    window.SetProgress(5, 1);
    EXPECT_DOUBLE_EQ(window.GetBarValue(0), 3.5) << "level 1 at half adds half a step";
    // Each level adds its filled fraction to the one above: 2.5 of 10 makes level 1 read 5.25, and
    // 5.25 of 10 makes level 0 read 3.525.
    window.SetProgress(2.5, 2);
    EXPECT_DOUBLE_EQ(window.GetBarValue(1), 5.25);
    EXPECT_DOUBLE_EQ(window.GetBarValue(0), 3.525);

    // Setting an outer level starts its inner levels afresh, so the bar reads 4 with no fraction
    // left over from the previous step.
    window.SetProgress(4, 0);
    EXPECT_EQ(window.GetProgress(1), 0.0);
    EXPECT_EQ(window.GetProgress(2), 0.0);
    EXPECT_DOUBLE_EQ(window.GetBarValue(0), 4);

    window.SetProgress(99, 0);
    EXPECT_EQ(window.GetProgress(0), 10.0);
    // 10 - 50 is -40, which is clamped to the minimum 0.
    window.AddProgress(-50, 0);
    EXPECT_EQ(window.GetProgress(0), 0.0);
    window.SetProgress(6, 0);
    window.SetProgress(std::nan(""), 0);
    window.AddProgress(std::numeric_limits<double>::infinity(), 0);
    EXPECT_EQ(window.GetProgress(0), 6.0) << "non-finite values change nothing";

    ZProgressWindow inverted(Info("x"), nullptr, 10, 0);
    // Limiting 5 to the maximum gives 0, and the minimum then raises it to 10; applied the other
    // way round, the limits would give 0.
    inverted.SetProgress(5);
    EXPECT_EQ(inverted.GetProgress(), 10.0) << "the minimum wins over an inverted range";
}

TEST_F(ProgressWindow, TinyChangesRefreshNothing) {
    int32_t refreshed = 0;
    ZDialogScript::SetProgressObserver([&](ZProgressWindow&) { ++refreshed; });
    ZProgressWindow window(Info("x"), nullptr, 0, 1);
    window.SetProgress(0.5);
    EXPECT_EQ(refreshed, 1);
    // Near 0.5 a double cannot hold a difference of 1e-60, so the sum is exactly 0.5 again.
    window.SetProgress(0.5 + 1e-60);
    window.AddProgress(0);
    EXPECT_EQ(refreshed, 1);
}

TEST_F(ProgressWindow, StatisticsFollowTheClock) {
    // Starting at one hour shows that the elapsed time is a difference from the window's start and
    // not the clock's reading.
    clock_.ms = 3600'000;
    ZProgressWindow window(Info("x"), nullptr, 0, 100);
    window.UpdateStatistics();
    EXPECT_EQ(Str(window.GetStatisticsText()), "Elapsed: 0 min, 0 sec\nEstimated: \nRemaining: ");
    clock_.ms += 30'000;
    window.UpdateStatistics();
    EXPECT_EQ(Str(window.GetStatisticsText()), "Elapsed: 0 min, 30 sec\nEstimated: \nRemaining: ")
        << "no progress: only the elapsed time";
    // 30 seconds for a quarter of the range give 30 / 0.25 = 120 seconds in all, of which 90
    // remain.
    window.SetProgress(25);
    EXPECT_EQ(Str(window.GetStatisticsText()),
              "Elapsed: 0 min, 30 sec\nEstimated: 2 min, 0 sec\nRemaining: 1 min, 30 sec");
    // The value stays at 25 while time goes on, so the estimate grows to 40 / 0.25 = 160 seconds,
    // with 120 remaining.
    clock_.ms += 10'000;
    window.OnTimer();
    EXPECT_EQ(Str(window.GetStatisticsText()),
              "Elapsed: 0 min, 40 sec\nEstimated: 2 min, 40 sec\nRemaining: 2 min, 0 sec")
        << "the timer renews the statistics without progress";

    window.SetProgress(0);
    EXPECT_EQ(Str(window.GetStatisticsText()), "Elapsed: 0 min, 0 sec\nEstimated: \nRemaining: ")
        << "back at the minimum the clock restarts";
}

TEST_F(ProgressWindow, RepaintsAtMostEvery100ms) {
    // With the second offset the 32-bit sum reaches its largest value at ms 5060 and is 0 at 5061,
    // so the interval has to be measured correctly across the wrap.
    for (uint32_t offset : {0u, 0xFFFFFFFFu - 5060u}) { // the second wraps between 50 and 99 ms
        ZClock::SetTimeOffsetMS(offset);
        clock_.ms = 5000;
        ZProgressWindow window(Info("x"), nullptr, 0, 1000);
        const struct {
            uint64_t at;
            // The interval counts from the last repaint: 99 is too early after 0, 100 repaints,
            // 199 is again only 99 later, and 200 repaints.
            int32_t repaints;
        } steps[] = {{0, 1}, {50, 1}, {99, 1}, {100, 2}, {150, 2}, {199, 2}, {200, 3}};
        double value = 0;
        for (const auto& step : steps) {
            clock_.ms = 5000 + step.at;
            // The value must change at every step, since an unchanged one refreshes nothing and
            // would hide what the throttle does.
            window.SetProgress(++value);
            EXPECT_EQ(window.GetRepaintCount(), step.repaints) << "offset " << offset << " at " << step.at;
        }
        // The clock still stands at the last repaint, so this one is made in spite of the
        // throttle.
        window.SetInfo(Info("now"), 0);
        EXPECT_EQ(window.GetRepaintCount(), 4) << "a new info line is painted at once";
    }
}

TEST_F(ProgressWindow, CancelAsksAndTheNextCallThrows) {
    ZProgressWindow window(Info("x"), nullptr, 0, 10);
    // A refused question leaves the window uncancelled, so the two calls after the click run
    // without throwing.
    ZDialogScript::AnswerQuestion(false);
    window.OnCancelClick();
    window.SetProgress(2);
    window.CheckCancelled();
    auto asked = ZDialogScript::TakeShown();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, ZDialogScript::QuestionBox);
    EXPECT_EQ(Str(asked[0].message), "Are you sure you want to cancel the operation?");
    EXPECT_EQ(Str(asked[0].caption), "Question");

    ZDialogScript::AnswerQuestion(true);
    // The click itself does not throw; it sets a flag that the working code meets at its next call
    // into the window.
    window.OnCancelClick();
    // The flag outlasts each throw, so all five calls fail in turn, not just the first.
    for (const auto& call :
         std::vector<std::function<void()>>{[&] { window.SetProgress(3); }, [&] { window.AddProgress(1); },
                                            [&] { window.SetInfo(Info("y"), 0); }, [&] { window.Refresh(); },
                                            [&] { window.CheckCancelled(); }})
        EXPECT_EQ(ThrownBy(call), "Processing has been cancelled.");
    // The cancellation is thrown before the value is changed, so the progress is still the 2 set
    // earlier.
    EXPECT_EQ(window.GetProgress(), 2.0);

    window.cancellable = false;
    window.SetProgress(4);
    EXPECT_EQ(window.GetProgress(), 4.0) << "a window that is not cancellable only keeps the flag";
    EXPECT_TRUE(window.IsCancelled());
}

TEST_F(ProgressWindow, CloseRequestRefusedWhileShown) {
    ZProgressWindow window(Info("x"), nullptr, 0, 10);
    window.Show();
    // A close request is refused while the window is shown and granted once it has been hidden.
    EXPECT_FALSE(window.OnCloseRequest());
    window.HideWindow();
    EXPECT_TRUE(window.OnCloseRequest());
}

} // namespace
