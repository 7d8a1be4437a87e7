#pragma once
// The X11 presentation back end (Xlib alone). A top-level window becomes an X window, one
// embedded into a host's X window gets an X window made directly inside the host's (with
// _XEMBED_INFO, mapped by the host or by us) that goes when it leaves, painting copies the window's screen
// with XPutImage, and X input becomes the same input-layer calls the headless back end makes. Only the thread
// that opened the display calls Xlib; other threads wake it through an eventfd. Regions clip painting and hit
// tests in the window manager; the X windows stay rectangular.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/WinDef.h"

namespace win32 {
struct Window;
struct State;

namespace x11 {

// Whether the back end is active, and whether the calling thread is the one that opened it.
bool Active();
bool IsXThread();
// Under the window manager's lock, from the X thread; each does nothing otherwise.
void OnCreate(State& s, Window* w);
void OnDestroy(State& s, Window* w);
void OnShow(State& s, Window* w);
void OnGeometry(State& s, Window* w);
void OnTitle(State& s, Window* w);
void OnReparent(State& s, Window* w);
// A top-level window's owner changed: a window manager keeps it over its owner's top-level X window.
void OnOwner(State& s, Window* w);
// Under the lock: a window's surface placed where the server shows it now (the host may have
// moved or reparented its window since); nothing without an X window of this thread.
void RefreshScreenOrigin(State& s, Window* w);
// Copies a rectangle (client coordinates of the window) of its screen to X.
void Present(State& s, Window* w, const RECT& rect);
// Without the lock: reads every pending X event into the input layer.
void Pump();
// Without the lock: waits up to ms (-1: no limit) for X input or a wake-up.
void Wait(int64_t ms);
// Any thread: wakes a waiting X thread.
void Wake();
// A foreign X window's rectangle on the screen; false when it does not exist.
bool ForeignGeometry(uintptr_t xid, RECT& rect);
// A foreign X window's parent (0 for the root or when it does not exist) and the class part of
// its WM_CLASS (empty when it has none).
uintptr_t ForeignParent(uintptr_t xid);
std::u16string ForeignClassName(uintptr_t xid);
// The local files of a text/uri-list ("file:///path" or "file://localhost/path", percent-encoded
// UTF-8); comments, other schemes, other hosts and malformed entries are left out.
std::vector<std::u16string> ParseUriList(const char* data, size_t size);
// The clipboard as the CLIPBOARD selection (X thread; nothing otherwise). Claim: this program
// owns it from now on and serves its content (TARGETS, UTF8_STRING for CF_UNICODETEXT, every
// registered format under its name; INCR beyond 64 KiB). Fetch: when another program owns it,
// its content replaces the clipboard's; data of the wrong type, or a transfer that stops, is
// left out, and nothing changes when nothing arrived.
void ClaimClipboard();
void FetchClipboard();
// Shows a pointer over every X window of ours: a standard one (its IDC_ number), or two colours
// (black where the picture is dark, white where it is light) from a 32-bit picture and its
// mask (white: transparent); null picture and no number: the default pointer.
void ShowCursor(int systemId, int width, int height, int hotX, int hotY, const uint32_t* color,
                const uint32_t* mask);
// Moves the pointer to a point of the root window (screen coordinates); false when this thread
// has no connection.
bool WarpPointer(int x, int y);
// Reads the monitors (one per screen, its work area from _NET_WORKAREA) into the state.
void RefreshMonitors();

} // namespace x11
} // namespace win32
