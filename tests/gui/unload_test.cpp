// The root destroyed while the library is being unloaded: it does not wait for its threads.
// Its own program, since the unloading mark never goes back.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "gui/ZWindows.h"
#include "gui/events/ZControlInvalidator.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "tests/gui/GuiTestKit.h"

namespace {

// Where the root's force-execute thread is held: in the window system's wake-up, until the test
// lets it go. Only these statics are touched once it is let go, since by then the window system
// it was called on is gone.
struct Hold {
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, released = false, left = false;
} hold;

class HoldingWindowSystem : public ZWindowSystemMSWindows {
public:
    void WakeGuiThread() override {
        std::unique_lock<std::mutex> l(hold.m);
        hold.entered = true;
        hold.cv.notify_all();
        // Let go after a minute at the latest, so that a root waiting for this thread shows as a
        // failure below instead of a hang.
        hold.cv.wait_for(l, std::chrono::minutes(1), [] { return hold.released; });
        hold.left = true;
        hold.cv.notify_all();
    }
};

TEST(UnloadTest, DestroyingTheRootWhileUnloadingReturnsWithinTheBound) {
    auto* root = new ZWindows(nullptr, nullptr, new HoldingWindowSystem);
    EXPECT_TRUE(ZControlInvalidatorThread::Get().HasSystemThread());
    root->RequestEventExecution();
    {
        std::unique_lock<std::mutex> l(hold.m);
        ASSERT_TRUE(hold.cv.wait_for(l, std::chrono::minutes(1), [] { return hold.entered; }))
            << "the force-execute thread never woke the GUI thread";
    }
    ZLibraryUnloading.store(1);
    delete root;
    bool stillHeld = false;
    {
        std::unique_lock<std::mutex> l(hold.m);
        stillHeld = !hold.left;
        hold.released = true;
        hold.cv.notify_all();
        // The let-go thread leaves the wake-up before the process ends.
        hold.cv.wait_for(l, std::chrono::minutes(1), [] { return hold.left; });
    }
    EXPECT_TRUE(stillHeld) << "destroying the root waited for a thread that does not end";
}

} // namespace
