#pragma once
// The window-system back end over the platform's window calls: one per ZWindows root, which
// creates it, initialises it with itself, keeps it and deletes it. It belongs to the GUI thread;
// ShowWindow, HideWindow and InvalidateRect in posted mode, WakeGuiThread and EndModal may be
// called from any thread (off the GUI thread they only post).

#include <atomic>
#include <cstdint>

#include "core/ZLock.h"
#include "core/ZObject.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/win32/ZWindowSystem.h"

class ZAlphaMask;
class ZWin32DC;

// The per-window record, kept in the window control's system data table under "W3WD": the back
// buffer (a DIB section, so that GDI copies from it), the drawer that paints into it and the
// memory DC that holds it while a paint is copied to the screen.
class ZMSWindowsWindowDescriptor : public ZObject {
public:
    static constexpr uint32_t Tag = 0x44573357; // "W3WD"
    // The back buffer's drawer draws opaque shapes and whole blits through GDI (useGDI on).
    ZMSWindowsWindowDescriptor() : drawer(&backBuffer, true) {}
    ZBitmap backBuffer;
    ZDrawerToZBitmap drawer;
    void* memoryDC = nullptr;
    void* paintDC = nullptr;
    void* systemWindow = nullptr;
    void* hostWindow = nullptr;
    ZRect restoreRect{0, 0, -1, -1};
    bool maximised = false;
};

class ZWindowSystemMSWindows : public ZWindowSystem, public ZObject {
public:
    // The most paints the end of a pass of the message loop dispatches.
    static constexpr int32_t PaintsPerPass = 64;
    // Private messages of the window procedure.
    enum : uint32_t {
        EndModalMessage = 0x0400,   // WM_USER, lParam = the window
        WakeMessage = 0x0401,       // WM_USER+1
        InvalidateMessage = 0x0402, // WM_USER+2, lParam = the control
        ShowMessage = 0x0403,       // WM_USER+3
        HideMessage = 0x0404,       // WM_USER+4, lParam = the window (HideWindow off the GUI thread)
    };
    static constexpr uint32_t PopupStyle = 0x840B0000;
    static constexpr uint32_t ChildStyle = 0x440B0000;
    static constexpr uint32_t CursorTag = 0x44433357; // "W3CD"

    ZWindowSystemMSWindows();
    // Unregisters the window class.
    ~ZWindowSystemMSWindows() override;

    void GetCapabilities(int32_t& capabilities) override;
    void GetName(ZWindowSystemDescription& description) override;
    // Registers the window class: returns its atom, 0 when registration failed.
    uint16_t Initialize(ZWindows* root) override;
    void GetWorkArea(ZRect& area, const ZPoint* point) override;
    void SetOptions(bool mouseInput, bool keyboardInput) override;
    intptr_t CreateWindow(ZControl* window, const ZString& title, bool taskBar, ZPoint position,
                          ZPoint size) override;
    void DestroyWindow(ZControl* window) override;
    void Reserved8(intptr_t) override {}
    void SetOwner(ZControl* window, ZControl* owner, bool apply) override;
    void EmbedInParent(ZControl* window, void* host) override;
    void* GetNativeHandle(ZControl* window) override;
    intptr_t Reserved12(intptr_t) override { return 0; }
    bool IsWindowVisible(ZControl* window) override;
    void SetTitle(ZControl* window) override;
    void SetPosition(ZControl* window, ZPoint position) override;
    int32_t SetSize(ZControl* window, ZPoint size) override;
    int32_t SetRect(ZControl* window, const ZRect& rect) override;
    void SetRegion(ZControl* window, const ZAlphaMask& mask) override;
    void GetWindowRect(ZRect& rect, ZControl* window) override;
    void Maximize(ZControl* window) override;
    void Restore(ZControl* window) override;
    void Minimize(ZControl* window) override;
    bool IsMaximized(ZControl* window) override;
    bool IsMinimized(ZControl* window) override;
    void ShowWindow(ZControl* window) override;
    void HideWindow(ZControl* window) override;
    void ActivateWindow(ZControl* window) override;
    ZControl* GetForegroundControl() override;
    int32_t ProcessMessages(ZControl* window) override;
    int32_t RunModal(ZControl* window) override;
    void EndModal(ZControl* window, int32_t result) override;
    int32_t RunMessageLoop() override;
    void Quit() override;
    void WakeGuiThread() override;
    void DrawDragFrame(ZControl* window, int32_t x, int32_t y, int32_t width, int32_t height,
                       bool show) override;
    void InvalidateRect(ZControl* control, const ZRect& rect, bool direct) override;
    void UpdateWindow(ZControl* control) override;
    ZBitmap* GetWindowDrawer(ZControl* window) override;
    bool CaptureWindowImage(ZControl* window, ZBitmap& target) override;
    int32_t SetCapture(ZControl* window, bool capture) override;
    void SetCursor(ZControl* window, ZCursor* cursor) override;
    void GetCursorScreenPos(ZPoint& point) override;
    void GetCursorPos(ZControl* window, ZPoint& point) override;
    bool SetCursorPos(ZControl* window, ZPoint point) override;
    void TrackMouseLeave(ZControl* window, bool track) override;
    void GetMouseKeysState(uint8_t& state) override;
    intptr_t SetTimer(ZControl* control, int32_t interval) override;

    // Runs for WM_PAINT under the paint lock, with the update rectangle (right and bottom
    // exclusive) and the paint DC: sizes the back buffer, has the window paint its tree into it
    // and copies the rectangle from it to the screen. Painting the tree never lets an exception
    // out; a failing copy throws "GDI operation error." (768).
    void PaintWindow(ZControl* window, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     ZWin32DC& dc);
    // The paint lock, held by the window procedure around PaintWindow.
    ZLock& GetPaintLock() { return paintLock_; }

    // The window's record, or null when the control has none.
    static ZMSWindowsWindowDescriptor* GetDescriptor(ZControl* control);

    ZWindows* GetRoot() const { return root_; }
    uint32_t GetGuiThread() const { return guiThread_; }
    uint8_t GetOptions() const { return options_; }
    const ZString& GetClassName() const { return className_; }
    int32_t GetMessageLoopCount();
    // The atom RegisterClassExW returned (0 when registration failed).
    uint16_t GetClassAtom() const { return classAtom_; }
    bool IsGuiThread() const;

private:
    friend class ZMessageLoopCounter;

    ZWindows* root_ = nullptr;
    uint32_t guiThread_ = 0;
    uint8_t options_ = 0;
    void* moduleInstance_ = nullptr;
    ZString className_;
    uint16_t classAtom_ = 0;
    int32_t messageLoopCount_ = 0;
    uint32_t messageLoopThread_ = 0;
    ZLock countLock_;
    ZLock paintLock_;
    // The system window a wake-up is posted to: the first window of the root that has one. Set
    // on the GUI thread as windows come and go and only read elsewhere, so that a wake-up never
    // looks at a window record the GUI thread may be freeing (a handle gone meanwhile only makes
    // the post fail, and the wake-up goes to the thread instead).
    std::atomic<void*> wakeWindow_{nullptr};
    void ChooseWakeWindow(ZControl* leaving);
};
