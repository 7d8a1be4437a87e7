/*
 * Raises a shared count for the scope and notes the calling thread, or just tests both, holding
 * the window system's count lock around each access.
 */
#include "gui/win32/ZMessageLoopCounter.h"

#include "core/ZException.h"
#include "core/ZLock.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "platform/win32/WinUser.h"

ZMessageLoopCounter::ZMessageLoopCounter(ZWindowSystemMSWindows* windowSystem, bool checking)
    : windowSystem_(windowSystem), counting_(!checking) {
    if (!windowSystem_) {
        // Keeps the destructor from using the null pointer.
        counting_ = false;
        return;
    }
    ZSynchronizerGuard guard(windowSystem_->countLock_, -1);
    const uint32_t thread = GetCurrentThreadId();
    if (checking) {
        // The thread number stays set after the last scope ends, so it matters only while the
        // count is above 0.
        if (windowSystem_->messageLoopThread_ != thread && windowSystem_->messageLoopCount_ > 0)
            ZThrow(ZString("MessageLoopCounter not available."), 0);
        return;
    }
    ++windowSystem_->messageLoopCount_;
    windowSystem_->messageLoopThread_ = thread;
}

ZMessageLoopCounter::~ZMessageLoopCounter() {
    if (!counting_) return;
    // An exception must not leave a destructor, so a failed lock is swallowed.
    try {
        ZSynchronizerGuard guard(windowSystem_->countLock_, -1);
        --windowSystem_->messageLoopCount_;
    } catch (...) {
    }
}
