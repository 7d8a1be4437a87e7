// Repaint scheduling with the real threads: marks from other threads become one repaint of the
// whole control on the pumping thread.

#include "graphics/ZDrawerToZBitmap.h"
#include <thread>

#include "gui/events/ZControlInvalidator.h"
#include "tests/gui/GuiTestKit.h"

namespace {

class InvalidatorTest : public GuiTest {};

TEST_F(InvalidatorTest, AMarkBecomesTheWholeControlByTheCollapsedRule) {
    struct Case {
        bool collapsed;
        int32_t cx, cy;
        ZRect expected;
    } cases[] = {
        {false, 300, 20, {0, 0, 299, 79}},
        {true, 300, 20, {0, 0, 299, 19}},
        {true, 0, 0, {0, 0, 299, 79}},
    };
    for (const Case& c : cases) {
        RecordingControl control;
        control.sizeX = 300;
        control.sizeY = 80;
        control.collapsed = c.collapsed;
        control.collapsedSizeX = c.cx;
        control.collapsedSizeY = c.cy;
        ZControlInvalidator invalidator(&control);
        EXPECT_TRUE(invalidator.IsActive());
        std::thread([&] { invalidator.InvalidateAll(); }).join();
        ASSERT_TRUE(PumpUntil([&] { return !control.invalidated.empty(); }));
        EXPECT_EQ(control.invalidated[0], c.expected);
    }
}

TEST_F(InvalidatorTest, HundredMarksGiveOneRepaintOnThePumpingThread) {
    RecordingControl control;
    control.sizeX = 40;
    control.sizeY = 10;
    ZControlInvalidator invalidator(&control);
    std::thread producer([&] {
        for (int i = 0; i < 100; ++i)
            invalidator.InvalidateAll();
    });
    producer.join();
    ASSERT_TRUE(PumpUntil([&] { return !control.invalidated.empty(); }));
    // Later cycles find nothing to take.
    PumpUntil([] { return false; }, 150);
    EXPECT_EQ(control.invalidated.size(), 1u);
    EXPECT_FALSE(invalidator.IsMarked());
}

TEST_F(InvalidatorTest, NoControlOrNoRootMarksNothing) {
    ZControlInvalidator detached(nullptr);
    detached.InvalidateAll();
    EXPECT_FALSE(detached.IsMarked());
    EXPECT_FALSE(detached.IsActive());
    RecordingControl control;
    ZControlInvalidator invalidator(&control);
    ZGlobalWindows = nullptr;
    invalidator.InvalidateAll();
    EXPECT_FALSE(invalidator.IsMarked());
    EXPECT_FALSE(invalidator.IsActive());
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    ZGlobalLocker lock; // the pending lists are guarded by the global lock
    EXPECT_EQ(invalidator.notifyEvent.GetPendingCount(), 0);
    EXPECT_EQ(detached.notifyEvent.GetPendingCount(), 0);
    ZGlobalWindows = root;
}

TEST_F(InvalidatorTest, ADestroyedInvalidatorsQueuedCallNeverRuns) {
    RecordingControl control;
    control.sizeX = 10;
    control.sizeY = 10;
    auto* invalidator = new ZControlInvalidator(&control);
    invalidator->InvalidateAll();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60); // generous: see PumpUntil
    auto pending = [&] {
        ZGlobalLocker lock; // the pending lists are guarded by the global lock
        return invalidator->notifyEvent.GetPendingCount();
    };
    while (pending() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GT(pending(), 0);
    const int32_t before = ZControlInvalidatorThread::Get().GetCount();
    delete invalidator;
    EXPECT_EQ(ZControlInvalidatorThread::Get().GetCount(), before - 1);
    PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(control.invalidated.empty());
}

// Unregistering takes the invalidator out of the thread's visits without deleting it: its marks
// wait until it is registered again. One that was never registered throws and changes nothing.
TEST_F(InvalidatorTest, AnUnregisteredInvalidatorStaysAliveAndIsNotVisited) {
    RecordingControl control;
    control.sizeX = 10;
    control.sizeY = 10;
    ZControlInvalidatorThread& thread = ZControlInvalidatorThread::Get();
    ZControlInvalidator invalidator(&control);
    const int32_t registered = thread.GetCount();
    thread.Unregister(&invalidator);
    EXPECT_EQ(thread.GetCount(), registered - 1);
    invalidator.InvalidateAll();
    EXPECT_FALSE(PumpUntil([&] { return !control.invalidated.empty(); }, 200)) << "four visits passed";
    EXPECT_TRUE(invalidator.IsMarked());
    EXPECT_THROW(thread.Unregister(&invalidator), ZException);
    EXPECT_EQ(thread.GetCount(), registered - 1);
    thread.Register(&invalidator);
    ASSERT_TRUE(PumpUntil([&] { return !control.invalidated.empty(); }));
    EXPECT_EQ(control.invalidated[0], (ZRect{0, 0, 9, 9}));
}

TEST_F(InvalidatorTest, DetachingUnderTheLockWhileMarksArrive) {
    RecordingControl control;
    control.sizeX = 10;
    control.sizeY = 10;
    ZControlInvalidator invalidator(&control);
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        while (!stop)
            invalidator.InvalidateAll();
    });
    PumpUntil([&] { return !control.invalidated.empty(); });
    invalidator.SetControl(nullptr);
    const size_t seen = control.invalidated.size();
    PumpUntil([] { return false; }, 120);
    stop = true;
    producer.join();
    EXPECT_EQ(control.invalidated.size(), seen);
}

TEST_F(InvalidatorTest, StoppingTheRootEndsTheWaitsAtOnceAndANewRootStartsAgain) {
    // The quickest of the stops: far less than the 50 ms pause, since the stop wakes the thread.
    // A busy machine may hold up any one stop, so the rounds go on (at most 50) until one has
    // come in quick; a stop that waited out the pause would never do so.
    auto quickest = std::chrono::steady_clock::duration::max();
    for (int round = 0; round < 50 && (round < 5 || quickest >= std::chrono::milliseconds(40)); ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // both threads asleep
        ZGlobalWindows = nullptr;
        const auto start = std::chrono::steady_clock::now();
        delete root;
        quickest = std::min(quickest, std::chrono::steady_clock::now() - start);
        EXPECT_FALSE(ZControlInvalidatorThread::Get().HasSystemThread());
        root = new ZWindows(nullptr, nullptr, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
        EXPECT_TRUE(ZControlInvalidatorThread::Get().HasSystemThread());
        EXPECT_EQ(ZControlInvalidatorThread::Get().GetPriority(), ZThread::Idle);
        EXPECT_EQ(root->GetForceExecuteThread().GetPriority(), ZThread::Low);
    }
    EXPECT_LT(quickest, std::chrono::milliseconds(40));
    RecordingControl control;
    control.sizeX = 2;
    control.sizeY = 2;
    ZControlInvalidator invalidator(&control);
    invalidator.InvalidateAll();
    EXPECT_TRUE(PumpUntil([&] { return !control.invalidated.empty(); }));
}

TEST_F(InvalidatorTest, AMarkFromTheAudioThreadEndsInAPaintOfTheWindow) {
    class Painted : public TestWindow {
    public:
        using TestWindow::TestWindow;
        void PaintTree(ZDrawerToZBitmap&) override { painted.push_back(GetRepaintArea()); }
        std::vector<ZRect> painted;
    } w(*root, 0, 0, 300, 80);
    ws->ShowWindow(&w);
    ASSERT_TRUE(PumpUntil([&] { return !w.painted.empty(); })); // the first paint
    w.painted.clear();
    w.live = true; // laid out: repaint requests are no longer dropped
    ZControlInvalidator invalidator(&w);
    std::thread([&] { invalidator.InvalidateAll(); }).join();
    ASSERT_TRUE(PumpUntil([&] { return !w.painted.empty(); }));
    EXPECT_EQ(w.painted[0], (ZRect{0, 0, 299, 79}));
}

TEST_F(InvalidatorTest, TheWakeUpReachesTheGuiThreadWithoutAWindow) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    root->RequestEventExecution();
    Win32SetIdleLimitMS(2000);
    ASSERT_EQ(GetMessageW(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_USER + 1);
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_FALSE(root->IsEventExecutionRequested());
}

} // namespace
