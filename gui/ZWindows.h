#pragma once
// The process's GUI root: the window system back end, the default style, the list of top-level
// windows, the pointer override, the mouse-ignore deadline after a window was hidden, and the
// force-execute-events thread that wakes the GUI thread when other threads posted work for it.
// The root also starts the process-wide repaint-scheduler thread and stops both threads first
// when it goes.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/ZThread.h"
#include "gui/ZGlobalWindows.h"

class ZControl;
class ZWindowSystemMSWindows;
class ZWindowsModule;
class ZStyle;

// The default style's maker, installed by the styles (gui/ cannot link them); with none installed
// a root made without a style has none. Null uninstalls it.
using ZStyleFactory = ZStyle* (*)();
void ZSetStyleFactory(ZStyleFactory factory);
// The help window, installed by the dialogs: the help context and the control. Null uninstalls it.
using ZShowHelpHook = void (*)(int32_t context, ZControl* control);
void ZSetShowHelpHook(ZShowHelpHook hook);

class ZWindows {
public:
    // Wakes the GUI thread within 10 ms of a request.
    class ZForceExecuteEventsThread : public ZThread {
    public:
        ZWindows* root = nullptr;
        std::atomic<uint8_t> wakeRequest{0};

    protected:
        int32_t Thread() override;
    };

    // Takes the given back end or creates one (keeping and deleting it either way) and
    // initialises it with this root; takes the given style or has the installed style factory
    // make the default style, which then loads itself for this root; starts the repaint-scheduler
    // thread ("Idle") and the force-execute thread ("Low").
    ZWindows(ZWindowsModule* module, ZStyle* style, ZWindowSystemMSWindows* windowSystem);
    // Stops both threads (without waiting while the library is being unloaded), deletes the back
    // end and the default style it made.
    ~ZWindows();
    ZWindows(const ZWindows&) = delete;
    ZWindows& operator=(const ZWindows&) = delete;

    // The root whose constructor ran last and whose destructor has not begun, or null.
    static ZWindows* GetLiveRoot();
    // RequestEventExecution of ZGlobalWindows when it is a live root (anything else is left alone).
    static void RequestEventExecutionOfGlobal();

    // Any thread: the force-execute thread wakes the GUI thread on its next cycle.
    void RequestEventExecution() { forceThread_.wakeRequest.store(1, std::memory_order_release); }
    bool IsEventExecutionRequested() const {
        return forceThread_.wakeRequest.load(std::memory_order_acquire) != 0;
    }

    ZWindowSystemMSWindows* GetWindowSystem() const { return windowSystem_; }
    // Deletes the current back end, installs the given one (a new one for null) and initialises
    // it with this root.
    void SetWindowSystem(ZWindowSystemMSWindows* windowSystem);
    // Shows the help of a control through the installed help hook (nothing without one).
    void ShowHelp(int32_t context, ZControl* control);
    ZStyle* GetDefaultStyle() const { return defaultStyle_; }
    ZWindowsModule* GetModule() const { return module_; }

    // The list of top-level windows (guarded: the force-execute thread reads its first entry).
    void AddWindow(ZControl* window);
    void RemoveWindow(ZControl* window);
    ZControl* GetFirstWindow();
    bool HasWindow(ZControl* window);
    int32_t GetWindowCount();
    // A copy of the list, in the order the windows were added.
    std::vector<ZControl*> GetWindows();

    // Mouse input other than moves is ignored for 100 ms after a window was hidden.
    void ArmMouseIgnore();
    // True when no deadline is set; false before it; on reaching it clears it and answers true.
    // The deadline lies on the 32-bit millisecond clock and is compared modulo 2^32.
    bool IsMouseIgnoreOver();

    // The pointer override: a standard pointer every control shows, -1 for none.
    int32_t GetCursorOverride() const { return cursorOverride_; }
    void SetCursorOverride(int32_t cursor);
    void RestoreCursor() { SetCursorOverride(-1); }
    // The foreground control, when there is one, chooses its pointer again.
    void RefreshCursor();

    ZForceExecuteEventsThread& GetForceExecuteThread() { return forceThread_; }

    // Every registered window whose style (its own, else this root's default style) is the style
    // given (the default style for null) forgets its detected minimal sizes, is laid out again
    // and repainted. Nothing happens for null without a default style. GUI thread.
    void RestyleWindows(ZStyle* style = nullptr);

private:
    ZWindowsModule* module_;
    ZStyle* defaultStyle_;
    bool ownsStyle_ = false;
    ZWindowSystemMSWindows* windowSystem_;
    std::mutex windowsLock_;
    std::vector<ZControl*> windows_;
    int32_t cursorOverride_ = -1;
    std::atomic<uint32_t> mouseIgnoreDeadline_{0};
    std::atomic<bool> mouseIgnoreSet_{false};
    ZForceExecuteEventsThread forceThread_;
};
