// The root destroyed while the library is being unloaded: it does not wait for its threads.
// Its own program, since the unloading mark never goes back.
//
// The root's force-execute thread is held inside the window system's wake-up while the root is
// destroyed, so the destruction can only return by giving the thread up after the bounded join.
// The thread then runs on after the root's destructor and the window system's have run, as it
// would in a library being unloaded; here the memory of both stays the test's until the thread
// has left the wake-up. After that the thread reads only its own block (the stop flag and the
// wake-up semaphore, which it owns together with the object) and returns without touching the
// object, which the object marked as given up.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <new>

#include "gui/ZWindows.h"
#include "gui/events/ZControlInvalidator.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "tests/gui/GuiTestKit.h"

namespace {

// Where the force-execute thread is held. Never destroyed: it outlives every thread of the
// program, also one still leaving the wake-up while the program ends.
struct Hold {
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, released = false, left = false;
};
Hold& hold = *new Hold;

// A back end whose wake-up holds the calling thread until the test lets it go, and touches
// nothing but the hold meanwhile and after. The root deletes it with itself; its storage is the
// test's own, so the held call returns into memory that is still there.
class HoldingWindowSystem : public ZWindowSystemMSWindows {
public:
    static void* operator new(std::size_t size);
    static void operator delete(void*) {}

    void WakeGuiThread() override {
        std::unique_lock<std::mutex> l(hold.m);
        hold.entered = true;
        hold.cv.notify_all();
        // Let go after a minute at the latest, so that a root that waits for this thread shows as
        // a failure below instead of a hang.
        hold.cv.wait_for(l, std::chrono::minutes(1), [] { return hold.released; });
        hold.left = true;
        hold.cv.notify_all();
    }
};

alignas(HoldingWindowSystem) unsigned char systemStorage[sizeof(HoldingWindowSystem)];
alignas(ZWindows) unsigned char rootStorage[sizeof(ZWindows)];

void* HoldingWindowSystem::operator new(std::size_t size) {
    if (size > sizeof systemStorage) throw std::bad_alloc();
    return systemStorage;
}

TEST(UnloadTest, DestroyingTheRootWhileUnloadingReturnsWithinTheBound) {
    ZWindows* root = new (rootStorage) ZWindows(nullptr, nullptr, new HoldingWindowSystem);
    EXPECT_TRUE(ZControlInvalidatorThread::Get().HasSystemThread());
    root->RequestEventExecution();
    {
        std::unique_lock<std::mutex> l(hold.m);
        ASSERT_TRUE(hold.cv.wait_for(l, std::chrono::minutes(1), [] { return hold.entered; }))
            << "the force-execute thread never woke the GUI thread";
    }
    ZLibraryUnloading.store(1);
    root->~ZWindows();
    bool stillHeld = false, left = false;
    {
        std::unique_lock<std::mutex> l(hold.m);
        stillHeld = !hold.left;
        hold.released = true;
        hold.cv.notify_all();
        // The storage stays the test's for the program's life; the thread is waited for so that
        // it has left the wake-up before the test ends.
        left = hold.cv.wait_for(l, std::chrono::minutes(1), [] { return hold.left; });
    }
    EXPECT_TRUE(stillHeld) << "destroying the root waited for a thread that does not end";
    EXPECT_TRUE(left);
}

} // namespace
