#pragma once
// The emulation's own controls: the clock it reads, the monitors it reports, the back end that
// presents top-level windows, and the input layer that both back ends feed. Tests use the
// headless back end (the default) to inject input, script what a waiting loop sees, read the
// pixels of a window's screen and count live objects.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/WinDef.h"

// The millisecond clock behind timeGetTime, message times, timers and double clicks:
// CLOCK_MONOTONIC by default; null restores that.
using Win32ClockHook = uint32_t (*)();
void Win32SetClockHook(Win32ClockHook hook);

// Monitors, primary first. The default is one 1920 x 1080 monitor with a 40-pixel bar at the
// bottom (work area {0, 0, 1920, 1040}).
struct Win32Monitor {
    RECT monitor;
    RECT work;
};
void Win32SetMonitors(const std::vector<Win32Monitor>& monitors);
void Win32ResetMonitors();

// The input layer. Mouse positions are in screen coordinates; buttons 0 left, 1 right, 2 middle.
// Input goes to the capturing window, else to the window under the pointer; keys and characters
// go to the focus window, else to the active one.
void Win32InputMouseMove(int x, int y);
void Win32InputMouseButton(int button, bool down);
void Win32InputMouseWheel(int delta);
void Win32InputKey(int virtualKey, bool down);
void Win32InputChar(char16_t character);
// Files dropped at a screen point onto the window there (or its nearest ancestor) that accepts
// files; false when none does.
bool Win32InputDropFiles(POINT screen, const std::vector<std::u16string>& files);
// Forgets buttons, keys, capture, focus, tracking and the last click (between tests).
void Win32ResetInput();

// What a waiting GetMessageW or WaitMessage of the calling thread does when its queue is empty:
// it runs the next step of the idle script; with none left it waits for another thread or a timer
// for at most the idle limit (30 s by default) and then fails (-1) instead of blocking for ever.
void Win32AddIdleStep(std::function<void()> step);
void Win32ClearIdleSteps();
// Work on another thread that a window waits for (an installation in progress), counted: while
// any is under way the idle script holds its next step, as a user waits for a busy program; the
// wait still ends with the idle limit when nothing arrives.
void Win32BeginBackgroundWork();
void Win32EndBackgroundWork();
// True while any such work is under way.
bool Win32IsBackgroundWorkUnderWay();
// The work marks each step it makes (any thread); the count tells a slow run from a stuck one.
void Win32NoteBackgroundProgress();
uint64_t Win32GetBackgroundProgress();
// The idle steps still queued for the calling thread.
int32_t Win32GetIdleStepCount();
void Win32SetIdleLimitMS(uint32_t ms);
// How often a wait ran out of idle steps and time.
int32_t Win32GetIdleFailures();

// The screen of a top-level window: its pixels as 0xAARRGGBB, rows from the top, width x height.
// False for an unknown window or one without a screen (a child).
bool Win32ReadWindowScreen(HWND hwnd, std::vector<uint32_t>& pixels, int& width, int& height);

// The X11 back end: opens the display (null: $DISPLAY) on the calling thread, which becomes the
// only one that calls Xlib, and presents top-level windows made from then on as X windows. False
// when the display cannot be opened (the headless back end stays). Headless is the default; a
// program also gets X11 at its first window when VANDREL_WINDOW_SYSTEM=x11 and DISPLAY are set.
bool Win32SelectX11(const char* display);
// Closes the display; windows made later are headless again.
void Win32CloseX11();
bool Win32IsX11();
// The X window of a window (0 when it has none), and a window handle that stands for a foreign X
// window (a host's), so that SetParent can embed into it; null when there is no X11 back end.
uintptr_t Win32GetX11Window(HWND hwnd);
HWND Win32WrapForeignWindow(uintptr_t xid);

// Embedding into a host's X window: the window's next embedding creates its X window directly as a
// child of the host's, with _XEMBED_INFO {0, 0}; the host maps it (an XEmbed embedder) when
// hostMaps, else the back end maps it. Leaving the host's window destroys that X window.
void Win32SetEmbeddedMapping(HWND hwnd, bool hostMaps);
// A pop-up (a menu, a drop-down): on the X server its window is override-redirect, placed where it
// is put, and grabs the pointer and the keys while it is shown (released when it hides); a press
// outside every window of the program then takes the activation away from it, as a click into
// another program does. Takes effect at the window's next showing.
void Win32SetPopupWindow(HWND hwnd, bool popup);
// Whether the host's window that the window was embedded in has gone (destroyed by its owner
// while the window was still in it); the window's X window went with it.
bool Win32IsEmbeddingParentGone(HWND hwnd);
// The X errors of the back end's own connection since the display was opened. Errors of other
// connections in the process go to the handler that was installed before.
int32_t Win32GetX11ErrorCount();

// For hosts that run their own loop and pump the windows with PeekMessageW: a descriptor that
// becomes readable whenever a message is posted, a paint requested or a timer set for any thread
// (reading it, 8 bytes, resets it), the X connection's descriptor (-1 without the X11 back end),
// and the milliseconds until the calling thread's next timer is due (-1: none).
int Win32GetWakeDescriptor();
int Win32GetX11Descriptor();
// One descriptor for a host's loop to watch: readable when the wake descriptor or the X
// connection (once the X11 back end is open) is. The pass that follows resets the wake descriptor.
int Win32GetHostLoopDescriptor();
int64_t Win32GetNextTimerDueMS();

// Live objects, for tests that look for leaks.
int32_t Win32GetWindowCount();
int32_t Win32GetGdiObjectCount();
int32_t Win32GetDCCount();

// Messages queued for the calling thread (posted and input), for tests.
int32_t Win32GetQueuedMessageCount();

// Drops queued messages of any thread and window whose parameter equals a value: the message's
// wParam when byWParam is set, else its lParam; returns how many. The window system uses it to
// forget messages that name an object that is going away.
int32_t Win32RemoveQueuedMessages(UINT message, bool byWParam, uintptr_t value);
// Kills every timer of any window whose identifier is the value; returns how many.
int32_t Win32KillTimersWithId(UINT_PTR id);
