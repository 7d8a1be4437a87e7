#pragma once
// The native window interface through which all control code reaches the operating system.
// Window arguments are top-level controls; control arguments may be any control, whose window is
// then used. Sizes are given as points {width, height}; rectangles are inclusive unless said.

#include <cstdint>

#include "core/ZObject.h"
#include "core/ZRect.h"
#include "core/ZString.h"
#include "gui/ZControl.h"

class ZAlphaMask;
class ZBitmap;
class ZCursor;
class ZWindows;

struct ZWindowSystemDescription {
    int32_t version = 0;
    ZString name;
    ZString author;
};

class ZWindowSystem {
public:
    virtual ~ZWindowSystem() = default;
    virtual void GetCapabilities(int32_t& capabilities) = 0;
    virtual void GetName(ZWindowSystemDescription& description) = 0;
    virtual uint16_t Initialize(ZWindows* root) = 0;
    virtual void GetWorkArea(ZRect& area, const ZPoint* point) = 0;
    virtual void SetOptions(bool mouseInput, bool keyboardInput) = 0;
    virtual intptr_t CreateWindow(ZControl* window, const ZString& title, bool taskBar, ZPoint position,
                                  ZPoint size) = 0;
    virtual void DestroyWindow(ZControl* window) = 0;
    virtual void Reserved8(intptr_t argument) = 0;
    virtual void SetOwner(ZControl* window, ZControl* owner, bool apply) = 0;
    virtual void EmbedInParent(ZControl* window, void* host) = 0;
    virtual void* GetNativeHandle(ZControl* window) = 0;
    virtual intptr_t Reserved12(intptr_t argument) = 0;
    virtual bool IsWindowVisible(ZControl* window) = 0;
    virtual void SetTitle(ZControl* window) = 0;
    virtual void SetPosition(ZControl* window, ZPoint position) = 0;
    virtual int32_t SetSize(ZControl* window, ZPoint size) = 0;
    virtual int32_t SetRect(ZControl* window, const ZRect& rect) = 0;
    // The window takes the shape of the mask: pixels below 100 are cut out.
    virtual void SetRegion(ZControl* window, const ZAlphaMask& mask) = 0;
    virtual void GetWindowRect(ZRect& rect, ZControl* window) = 0;
    virtual void Maximize(ZControl* window) = 0;
    virtual void Restore(ZControl* window) = 0;
    virtual void Minimize(ZControl* window) = 0;
    virtual bool IsMaximized(ZControl* window) = 0;
    virtual bool IsMinimized(ZControl* window) = 0;
    virtual void ShowWindow(ZControl* window) = 0;
    virtual void HideWindow(ZControl* window) = 0;
    virtual void ActivateWindow(ZControl* window) = 0;
    virtual ZControl* GetForegroundControl() = 0;
    virtual int32_t ProcessMessages(ZControl* window) = 0;
    virtual int32_t RunModal(ZControl* window) = 0;
    virtual void EndModal(ZControl* window, int32_t result) = 0;
    virtual int32_t RunMessageLoop() = 0;
    virtual void Quit() = 0;
    virtual void WakeGuiThread() = 0;
    // Screen coordinates; drawing the same frame again removes it.
    virtual void DrawDragFrame(ZControl* window, int32_t x, int32_t y, int32_t width, int32_t height,
                               bool show) = 0;
    // The rectangle is in the window's client coordinates, right and bottom exclusive.
    virtual void InvalidateRect(ZControl* control, const ZRect& rect, bool direct) = 0;
    virtual void UpdateWindow(ZControl* control) = 0;
    // The window's back buffer with its clip reset (the drawer that paints into it is the
    // window's record's).
    virtual ZBitmap* GetWindowDrawer(ZControl* window) = 0;
    virtual bool CaptureWindowImage(ZControl* window, ZBitmap& target) = 0;
    virtual int32_t SetCapture(ZControl* window, bool capture) = 0;
    virtual void SetCursor(ZControl* window, ZCursor* cursor) = 0;
    virtual void GetCursorScreenPos(ZPoint& point) = 0;
    virtual void GetCursorPos(ZControl* window, ZPoint& point) = 0;
    virtual bool SetCursorPos(ZControl* window, ZPoint point) = 0;
    virtual void TrackMouseLeave(ZControl* window, bool track) = 0;
    virtual void GetMouseKeysState(uint8_t& state) = 0;
    virtual intptr_t SetTimer(ZControl* control, int32_t interval) = 0;
};
