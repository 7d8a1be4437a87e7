/*
 * Builds and tears down the window-system root and keeps its list of windows. The constructor
 * publishes the root in LiveRoot, loads the default style, then installs the process-wide hooks
 * and starts two helper threads; the destructor withdraws the root first and frees what it owns
 * last. The hook functions find the root through LiveRoot, since they are plain function pointers
 * with no object. The window list has its own lock, which is not held while a window is restyled.
 */
#include "gui/ZWindows.h"

#include <algorithm>
#include <mutex>

#include "core/ZClock.h"
#include "core/ZException.h"
#include "gui/ZControl.h"
#include "gui/ZWindowSystemHooks.h"
#include "gui/control/ZStyle.h"
#include "gui/events/ZControlInvalidator.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"

namespace {

// Set by the latest constructor; a root clears it only if it still points at that root.
std::atomic<ZWindows*> LiveRoot{nullptr};
// Held while another thread asks the live root to wake the GUI thread, and while a root stops
// being the live one: a root's destructor cannot finish under such a request.
std::mutex LiveRootUse;
std::atomic<ZStyleFactory> StyleFactory{nullptr};
std::atomic<ZShowHelpHook> ShowHelpHook{nullptr};

uint8_t ReadMouseKeys() {
    ZWindows* root = LiveRoot.load(std::memory_order_acquire);
    uint8_t state = 0;
    if (root && root->GetWindowSystem()) root->GetWindowSystem()->GetMouseKeysState(state);
    return state;
}

// On false, area is left untouched.
bool ReadWorkArea(ZRect& area) {
    ZWindows* root = LiveRoot.load(std::memory_order_acquire);
    if (!root || !root->GetWindowSystem()) return false;
    root->GetWindowSystem()->GetWorkArea(area, nullptr);
    return true;
}

uint32_t ReadClock() {
    return ZClock::GetTimeMS();
}

ZWindows* CreateRoot(ZWindowsModule* module, ZStyle* style, ZWindowSystemMSWindows* windowSystem) {
    return new ZWindows(module, style, windowSystem);
}

void DestroyRoot(ZWindows* root) {
    delete root;
}

// The module creates and deletes the root through these hooks; this file is linked wherever
// controls are.
struct HookInstaller {
    // Runs during static initialisation, so the module gets its hooks without anyone calling into
    // this code.
    HookInstaller() {
        ZWindowsHooks hooks;
        hooks.create = &CreateRoot;
        hooks.destroy = &DestroyRoot;
        ZSetWindowsHooks(hooks);
    }
} InstallHooks;

// Called from the destructor, where an escaping exception would end the process. A ZException is
// dropped silently, anything else is reported under the given name.
void StopThread(ZThread& thread, const char* where) {
    try {
        thread.Stop();
        // Waits without limit; while the library is being unloaded it does not wait.
        thread.WaitForEnd(-1);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString(where));
    }
}

} // namespace

int32_t ZWindows::ZForceExecuteEventsThread::Thread() {
    for (;;) {
        if (IsStopRequested()) return 0;
        // Taking the request first: one set while the wake-up is posted is seen next cycle.
        if (wakeRequest.exchange(0, std::memory_order_acq_rel)) {
            if (root && root->GetWindowSystem()) root->GetWindowSystem()->WakeGuiThread();
        }
        WaitForWakeUp(10);
    }
}

void ZSetStyleFactory(ZStyleFactory factory) {
    StyleFactory.store(factory, std::memory_order_release);
}

void ZSetShowHelpHook(ZShowHelpHook hook) {
    ShowHelpHook.store(hook, std::memory_order_release);
}

ZWindows::ZWindows(ZWindowsModule* module, ZStyle* style, ZWindowSystemMSWindows* windowSystem)
    : module_(module), defaultStyle_(nullptr), windowSystem_(nullptr) {
    // This hook reads no root, so it can stay installed after the root is gone.
    Win32SetClockHook(&ReadClock);
    // Comes before the root is published, so whoever finds it in LiveRoot also finds a window
    // system.
    SetWindowSystem(windowSystem);
    LiveRoot.store(this, std::memory_order_release);
    defaultStyle_ = style;
    if (!defaultStyle_) {
        if (ZStyleFactory factory = StyleFactory.load(std::memory_order_acquire)) {
            defaultStyle_ = factory();
            // Only a style made by the factory is owned; one passed in stays with the caller. The
            // window system is owned either way.
            ownsStyle_ = defaultStyle_ != nullptr;
        }
    }
    if (defaultStyle_) {
        try {
            defaultStyle_->LoadStyle(this);
        } catch (...) {
            // No root is made: nothing may point at it or be left without its owner.
            ZWindows* self = this;
            // The destructor does not run for a constructor that throws, so the cleanup is done by
            // hand. The threads and the two root-reading hooks come later and need no undoing
            // here.
            LiveRoot.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
            if (ownsStyle_) delete defaultStyle_;
            defaultStyle_ = nullptr;
            delete windowSystem_;
            windowSystem_ = nullptr;
            throw;
        }
    }
    ZSetMouseKeysStateHook(&ReadMouseKeys);
    ZSetWorkAreaHook(&ReadWorkArea);
    ZControlInvalidatorThread& invalidator = ZControlInvalidatorThread::Get();
    invalidator.Start();
    invalidator.SetPriority(ZThread::Idle);
    // Set before Start, because the thread reads it without a lock.
    forceThread_.root = this;
    forceThread_.SetPriority(ZThread::Low);
    forceThread_.Start();
}

ZWindows::~ZWindows() {
    bool wasLive = false;
    {
        std::lock_guard<std::mutex> guard(LiveRootUse);
        ZWindows* self = this;
        // Fails when a newer root has taken over; wasLive then stays false and the newer root
        // keeps its hooks.
        wasLive = LiveRoot.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    }
    StopThread(ZControlInvalidatorThread::Get(), "Destroying invalidator thread");
    // The force thread uses the window system, so it must have ended before that is deleted below.
    StopThread(forceThread_, "Destroying force execute thread");
    if (wasLive) {
        ZSetMouseKeysStateHook(nullptr);
        ZSetWorkAreaHook(nullptr);
    }
    if (ownsStyle_) delete defaultStyle_;
    defaultStyle_ = nullptr;
    delete windowSystem_;
    windowSystem_ = nullptr;
    forceThread_.root = nullptr;
}

// Takes ownership of the argument; null replaces the current one with a new default.
void ZWindows::SetWindowSystem(ZWindowSystemMSWindows* windowSystem) {
    // The one in use given again stays as it is: deleting it would leave it dangling.
    if (windowSystem && windowSystem == windowSystem_) return;
    delete windowSystem_;
    windowSystem_ = nullptr;
    windowSystem_ = windowSystem ? windowSystem : new ZWindowSystemMSWindows;
    windowSystem_->Initialize(this);
}

void ZWindows::ShowHelp(int32_t context, ZControl* control) {
    if (ZShowHelpHook hook = ShowHelpHook.load(std::memory_order_acquire)) hook(context, control);
}

ZWindows* ZWindows::GetLiveRoot() {
    return LiveRoot.load(std::memory_order_acquire);
}

void ZWindows::RequestEventExecutionOfGlobal() {
    std::lock_guard<std::mutex> guard(LiveRootUse);
    ZWindows* global = ZGlobalWindows;
    // The global pointer is compared before it is used, so a root that has stopped being live is
    // never called.
    if (global && global == LiveRoot.load(std::memory_order_acquire)) global->RequestEventExecution();
}

void ZWindows::AddWindow(ZControl* window) {
    std::lock_guard<std::mutex> guard(windowsLock_);
    windows_.push_back(window);
}

std::vector<ZControl*> ZWindows::GetWindows() {
    std::lock_guard<std::mutex> guard(windowsLock_);
    return windows_;
}

// Removes every entry equal to window, as AddWindow does not check for duplicates; an absent one
// changes nothing.
void ZWindows::RemoveWindow(ZControl* window) {
    std::lock_guard<std::mutex> guard(windowsLock_);
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
}

ZControl* ZWindows::GetFirstWindow() {
    std::lock_guard<std::mutex> guard(windowsLock_);
    return windows_.empty() ? nullptr : windows_.front();
}

// Compares addresses without dereferencing, so it may be asked about a window already deleted.
bool ZWindows::HasWindow(ZControl* window) {
    std::lock_guard<std::mutex> guard(windowsLock_);
    return std::find(windows_.begin(), windows_.end(), window) != windows_.end();
}

int32_t ZWindows::GetWindowCount() {
    std::lock_guard<std::mutex> guard(windowsLock_);
    return int32_t(windows_.size());
}

void ZWindows::RestyleWindows(ZStyle* style) {
    if (!style) style = defaultStyle_;
    if (!style) return;
    std::vector<ZControl*> windows;
    {
        std::lock_guard<std::mutex> guard(windowsLock_);
        // Works on a copy: HasWindow takes the same non-recursive mutex, so holding it through the
        // loop would deadlock.
        windows = windows_;
    }
    for (ZControl* window : windows) {
        // A window that went away while an earlier one was restyled is skipped.
        if (!HasWindow(window)) continue;
        ZStyle* own = window->GetOwnStyle();
        // A window without its own style counts as using the default, so it is refreshed only when
        // style is the default.
        if ((own ? own : defaultStyle_) == style) window->RestyleAndRefresh();
    }
}

void ZWindows::ArmMouseIgnore() {
    // The deadline is stored before the flag, so a reader that sees the flag also sees its
    // deadline.
    mouseIgnoreDeadline_.store(timeGetTime() + 100u, std::memory_order_release);
    mouseIgnoreSet_.store(true, std::memory_order_release);
}

bool ZWindows::IsMouseIgnoreOver() {
    if (!mouseIgnoreSet_.load(std::memory_order_acquire)) return true;
    const uint32_t now = timeGetTime();
    // The signed difference survives the wrap of the 32-bit clock. Armed at 0xFFFFFFF0, the
    // deadline wraps to 84; at 0xFFFFFFFA the difference is -90, still ignoring, and at 84 it is
    // 0, so the wait is over.
    if (int32_t(now - mouseIgnoreDeadline_.load(std::memory_order_acquire)) < 0) return false;
    mouseIgnoreSet_.store(false, std::memory_order_release);
    return true;
}

void ZWindows::SetCursorOverride(int32_t cursor) {
    // Stored first, so code run by the refresh already sees the new value.
    cursorOverride_ = cursor;
    RefreshCursor();
}

void ZWindows::RefreshCursor() {
    if (!windowSystem_) return;
    // With no foreground control there is nothing to update.
    if (ZControl* control = windowSystem_->GetForegroundControl()) control->UpdateCursor();
}
