// The lock of the GUI's work: re-entrant for the GUI thread, and let go whole while the GUI thread
// waits for its next message, so that a host's thread loading a state gets in meanwhile.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "gui/ZGuiLock.h"

namespace {

// Whether another thread takes the lock within the limit. Where it must get in, the limit is a
// generous minute (a loaded machine may hold a new thread up for seconds); where it must not, a
// second shows it without making the test slow.
bool OtherThreadGetsIn(std::chrono::seconds limit = std::chrono::seconds(1)) {
    std::promise<void> in;
    std::future<void> entered = in.get_future();
    std::thread other([&] {
        ZGuiLockGuard guard;
        in.set_value();
    });
    const bool got = entered.wait_for(limit) == std::future_status::ready;
    if (!got) {
        // Let it in, so that it ends.
        ZGuiLockRelease release;
        other.join();
    } else {
        other.join();
    }
    return got;
}

TEST(ZGuiLock, AWaitLetsEveryHoldGoAndTakesThemAgain) {
    ZGuiLockGuard outer;
    ZGuiLockGuard inner;
    EXPECT_EQ(ZGuiLock::HeldHere(), 2);
    EXPECT_FALSE(OtherThreadGetsIn());
    {
        ZGuiLockRelease waiting;
        EXPECT_EQ(ZGuiLock::HeldHere(), 0);
        std::atomic<bool> done{false};
        std::thread other([&] {
            ZGuiLockGuard guard;
            done = true;
        });
        other.join();
        EXPECT_TRUE(done);
    }
    EXPECT_EQ(ZGuiLock::HeldHere(), 2);
    EXPECT_FALSE(OtherThreadGetsIn());
}

TEST(ZGuiLock, ReleasingWithoutAHoldChangesNothing) {
    {
        ZGuiLockRelease nothing;
        EXPECT_EQ(ZGuiLock::HeldHere(), 0);
    }
    EXPECT_EQ(ZGuiLock::HeldHere(), 0);
    EXPECT_TRUE(OtherThreadGetsIn(std::chrono::seconds(60)));
}

} // namespace
