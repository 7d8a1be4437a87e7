#pragma once
// The control base.
//
// Unfinished: the least the preset engine, the dialogs and the window system need until the
// control core lands (placement, painting, input routing, windows and their locks). It keeps what
// every control has already: the refresh request, the mouse-button and modifier state of the
// window system, the system data table, the position and sizes, the window it belongs to and the
// modal result, and the virtual operations through which the window system reaches a control
// (each with the least base behaviour, for the control core to replace).

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/ZEventTarget.h"
#include "core/ZRect.h"
#include "core/ZString.h"
#include "core/ZTagTable.h"
#include "gui/ZSystemEvent.h"

class ZBitmap;

class ZControl : public ZEventTarget {
public:
    // The bits of GetMouseKeysState.
    enum : uint8_t { LeftButton = 1, MiddleButton = 2, RightButton = 4, Ctrl = 16, Alt = 32, Shift = 64 };

    // Registers the control as live (window messages may name it from now on).
    ZControl();
    // Unregisters it first (queued messages that name it are dropped), leaves the root's window
    // list, has the window system destroy its system window, then releases the system data table
    // (the window record ends there).
    ~ZControl() override;
    ZControl(const ZControl&) = delete;
    ZControl& operator=(const ZControl&) = delete;

    // After a change of content or geometry: re-places and repaints the control when its window is
    // shown. Without a window system nothing is shown; the request is only counted.
    void Refresh();
    int32_t GetRefreshCount() const { return refreshCount_.load(std::memory_order_relaxed); }

    // The current mouse-button and modifier state of the window system: bit 0 left, bit 1 middle,
    // bit 2 right button, bit 4 Ctrl, bit 5 Alt, bit 6 Shift.
    static uint8_t GetMouseKeysState();

    // Per-window-system objects of the control (the window record under "W3WD").
    ZTagTable<16>& GetSystemData() { return systemData_; }

    // The top-level control this control belongs to; a control without one is its own.
    ZControl* GetWindow() { return window_ ? window_ : this; }
    void SetWindow(ZControl* window) { window_ = window; }
    ZControl* GetOwnerWindow() const { return ownerWindow_; }
    void SetOwnerWindow(ZControl* owner) { ownerWindow_ = owner; }

    // Position in the parent (a window: on the screen) and sizes.
    int32_t posX = 0;
    int32_t posY = 0;
    int32_t sizeX = 0;
    int32_t sizeY = 0;
    int32_t collapsedSizeX = 0;
    int32_t collapsedSizeY = 0;
    int32_t minSizeX = 0;
    int32_t minSizeY = 0;
    bool collapsed = false;
    bool hasSystemWindow = false;
    bool live = false;
    bool ignoresMouse = false;
    // Takes mouse input while its window is not the active one (the menu bar's mark).
    bool takesInactiveInput = false;
    ZString caption;

    // The modal result (a ZModalValue): 0 while the modal run goes on. Written by any thread.
    int32_t GetModalResult() const { return modalResult_.load(std::memory_order_acquire); }
    void SetModalResult(int32_t value) { modalResult_.store(value, std::memory_order_release); }
    // Sets the result when none is set yet; false when one was.
    bool SetModalResultOnce(int32_t value) {
        int32_t none = 0;
        return modalResult_.compare_exchange_strong(none, value, std::memory_order_acq_rel);
    }

    // The system resized the window: unless collapsed, the size becomes the given one raised to
    // the minimal size; a live window is refreshed.
    virtual void OnSystemResize(int32_t width, int32_t height);
    // Repaints the whole control: counted, and on the GUI thread its rectangle becomes due on the
    // system window of its window.
    virtual void Invalidate();
    int32_t GetInvalidateCount() const { return invalidateCount_.load(std::memory_order_relaxed); }
    // Repaints a part of the control, inclusive corners: recorded, and made due like Invalidate.
    virtual void InvalidateRect(const ZRect& rect);
    int32_t GetInvalidateRectCount() const { return invalidateRectCount_.load(std::memory_order_relaxed); }
    ZRect GetLastInvalidatedRect() const { return lastInvalidated_; }
    // The control's timer fired.
    virtual void OnTimer();
    // Lets the control under the pointer choose the pointer shape (counted here).
    virtual void UpdateCursor();
    int32_t GetUpdateCursorCount() const { return updateCursorCount_; }
    // Routes an input event into the control's subtree; non-zero when handled (0 here).
    virtual int32_t DispatchEvent(ZSystemEvent& event);
    // Brings the control's window to the front with the keyboard focus.
    virtual void ActivateWindow();
    // The deepest control at a point in window coordinates (the control itself here).
    virtual ZControl* FindDeepestChildAt(int32_t x, int32_t y);
    // The modal window that blocks input to this control's window, or null (none here).
    virtual ZControl* GetBlockingWindow();
    // Files dropped on the window (nothing here).
    virtual void DropFiles(const std::vector<ZString>& files);
    // The system asks the window to close (nothing here: the window stays until the control
    // core's close request agrees).
    virtual void OnSystemClose();
    // Paints the window's tree into its back buffer (nothing here).
    virtual void PaintTree(ZBitmap& target, const ZRect& area);
    // The work area of the monitor that holds the window's centre, inclusive corners.
    virtual void GetWorkArea(ZRect& area);

private:
    std::atomic<int32_t> refreshCount_{0};
    std::atomic<int32_t> invalidateCount_{0};
    std::atomic<int32_t> invalidateRectCount_{0};
    ZRect lastInvalidated_{0, 0, -1, -1};
    int32_t updateCursorCount_ = 0;
    std::atomic<int32_t> modalResult_{0};
    ZControl* window_ = nullptr;
    ZControl* ownerWindow_ = nullptr;
    ZTagTable<16> systemData_;
};

// Where GetMouseKeysState reads the state: the window system's back end installs its reader; with
// none installed the state is 0 (no button, no modifier). Null restores that.
using ZMouseKeysStateHook = uint8_t (*)();
void ZSetMouseKeysStateHook(ZMouseKeysStateHook hook);
