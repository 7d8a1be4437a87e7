// The root destroyed while the library is being unloaded: it does not wait for its threads.
// Its own program, since the unloading mark never goes back.

#include <chrono>

#include "gui/ZWindows.h"
#include "gui/events/ZControlInvalidator.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "tests/gui/GuiTestKit.h"

namespace {

TEST(UnloadTest, DestroyingTheRootWhileUnloadingReturnsWithinTheBound) {
    auto* root = new ZWindows(nullptr, nullptr, nullptr);
    EXPECT_TRUE(ZControlInvalidatorThread::Get().HasSystemThread());
    ZLibraryUnloading.store(1);
    const auto start = std::chrono::steady_clock::now();
    delete root;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2 * ZThread::UnloadJoinMS));
}

} // namespace
