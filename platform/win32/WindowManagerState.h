#pragma once
// The window manager's state, shared by its parts (windows, queues, input, painting). One lock
// guards all of it; window procedures are never called while it is held.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"

namespace win32 {

struct Region;

struct WindowClass {
    std::u16string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    HCURSOR cursor = nullptr;
    HICON icon = nullptr;
    HBRUSH background = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    ATOM atom = 0;
};

struct Window {
    HWND handle = nullptr;
    std::u16string className;
    UINT classStyle = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr; // child windows
    HWND owner = nullptr;  // owned top-level windows
    RECT rect;             // screen coordinates for a top-level window, parent client ones for a child
    bool visible = false;
    bool iconic = false;
    std::u16string title;
    LONG_PTR userData = 0;
    WNDPROC proc = nullptr;
    Region* region = nullptr; // window coordinates, owned
    bool hasUpdate = false;
    bool eraseUpdate = false;
    RECT update; // client coordinates
    DWORD thread = 0;
    bool acceptFiles = false;
    bool destroying = false;
    // The screen of a top-level window (0xAARRGGBB).
    std::vector<uint32_t> screen;
    int screenWidth = 0;
    int screenHeight = 0;
    uint64_t order = 0;      // creation order
    uintptr_t xid = 0;       // the X window (X11 back end)
    bool foreign = false;    // stands for another program's X window
    bool hostMaps = false;   // embedded in a foreign window: the host maps the X window
    bool embeddedX = false;  // its X window was made inside a foreign one
    bool parentGone = false; // the foreign window it was embedded in was destroyed
    bool placed = false;     // shown on the X server once: placed inside the work area
    bool popup = false;      // a menu or drop-down (override-redirect, grabs while shown)
    bool xPopup = false;     // its X window is override-redirect now
};

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    uint32_t due = 0;
    TIMERPROC proc = nullptr;
    DWORD thread = 0;
};

struct Queue {
    std::deque<MSG> posted;
    std::deque<MSG> input;
    bool quit = false;
    int quitCode = 0;
    std::condition_variable wake;
    std::deque<std::function<void()>> idle;
};

struct State {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::unique_ptr<Window>> windows;
    uintptr_t nextHandle = 0x10010;
    uint64_t nextOrder = 1;
    std::vector<HWND> zorder; // top-level windows, front first
    std::unordered_map<DWORD, std::unique_ptr<Queue>> queues;
    std::vector<Timer> timers;
    std::vector<WindowClass> classes;
    ATOM nextAtom = 0xC001;
    HWND focus = nullptr;
    HWND foreground = nullptr;
    HWND capture = nullptr;
    HWND tracked = nullptr; // TME_LEAVE
    // The surface (top-level or embedded window) the X server last reported the pointer over:
    // the server knows which of our windows is in front, whatever our rectangles of host
    // windows say.
    HWND pointerSurface = nullptr;
    POINT cursor{0, 0};
    uint8_t keys[256] = {};
    std::vector<Win32Monitor> monitors;
    // The last press, for double clicks.
    HWND lastPressWindow = nullptr;
    int lastPressButton = -1;
    uint32_t lastPressTime = 0;
    POINT lastPressPoint;
    bool lastPressWasDouble = false;
    uint32_t idleLimit = 30000;
    int32_t idleFailures = 0;
};

State& GetState();
uint32_t Now();
void SetLastError(DWORD error);

// Under the lock: the window of a handle, null when it is no live window.
Window* Find(State& s, HWND hwnd);
// Under the lock: the queue of a thread, made when asked to.
Queue* GetQueue(State& s, DWORD thread, bool make);
// Under the lock: the top-level window of a window.
Window* Root(State& s, Window* w);
// Under the lock: the window whose screen a window draws on (itself when it is top-level or
// embedded in a foreign window).
Window* SurfaceWindow(State& s, Window* w);
// Without the lock: shows what was drawn on a window (X11), the whole window for a null rectangle.
void PresentWindow(HWND hwnd, const RECT* rect);
// Under the lock: the window's top-left corner in screen coordinates (client = window here).
POINT ScreenOrigin(State& s, Window* w);
// The descriptor written whenever a queue is woken.
int WakeDescriptor();
// Under the lock: wakes the thread that waits on the queue.
void Notify(Queue* q);
// Under the lock: posts to the window's thread; false for a dead window.
bool PostLocked(State& s, Window* w, UINT message, WPARAM wParam, LPARAM lParam, bool input);
// Under the lock: whether the window and all its ancestors are shown.
bool VisibleLocked(State& s, Window* w);
// Under the lock: the deepest visible window under a screen point, honouring z-order and regions;
// only inside the surface within when it is given.
Window* WindowAtLocked(State& s, POINT point, Window* within = nullptr);

// Without the lock: the pointer at a screen point over a surface, as the X server reports it.
void InputPointerOver(HWND surface, int x, int y);
// Without the lock: a press outside every window of ours (reported to a pop-up's grab): the focus
// and the activation leave the program's windows.
void InputPressOutside();

// Painting surfaces, from the drawing part.
HDC CreateWindowDC(HWND hwnd, const RECT* clip);
void ReleaseWindowDC(HDC dc);
// Region helpers for windows.
bool RegionContains(const Region* region, int x, int y);
void DeleteRegion(Region* region);
Region* TakeRegion(HRGN region); // the region leaves the object table; null for an unknown handle

} // namespace win32
