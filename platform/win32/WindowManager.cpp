// Windows, classes, message queues, painting requests and timers.

#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/win32/Region.h"
#include "platform/win32/WindowEmulation.h"
#include "platform/win32/WindowManagerState.h"
#include "platform/win32/x11/X11Backend.h"

namespace win32 {

namespace {

// The cast keeps the low 32 bits, so the reading falls back to 0 after about 49.7 days of uptime.
// Due times must therefore be compared by difference, as Reached does, not with a plain less-than.
uint32_t MonotonicMS() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

// Atomic because Now reads it without a lock on whichever thread asks for the time, while
// Win32SetClockHook may swap it. Null selects MonotonicMS.
std::atomic<Win32ClockHook> ClockHook{nullptr};
// One value per thread, so a failing call on one thread can't overwrite the error another thread
// is about to read.
thread_local DWORD LastError = 0;
// The time stamp of the message this thread last got from PeekMessageW or GetMessageW;
// GetMessageTime hands it out. WaitMessage looks at the queue too but leaves this alone.
thread_local DWORD LastMessageTime = 0;

// Folds ASCII letters only ('A', 65, becomes 'a', 97), which makes class names match whatever
// their case. Names are stored folded, so a lookup must fold its argument the same way. Null gives
// an empty name, and RegisterClassExW accepts no class with one.
std::u16string Lower(const WCHAR* text) {
    std::u16string out;
    if (!text) return out;
    for (; *text; ++text)
        out.push_back(*text >= u'A' && *text <= u'Z' ? char16_t(*text + 32) : *text);
    return out;
}

bool IsEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// The smallest rectangle around both. Neither may be empty, or its corners would stretch the
// result over ground nobody asked for; InvalidateRect drops empty rectangles before it gets here.
RECT Union(const RECT& a, const RECT& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Rectangles that don't meet would give right below left or bottom below top; the result is then
// set to all zeros, so that callers see one plain empty rectangle.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (IsEmpty(r)) r = {0, 0, 0, 0};
    return r;
}

// Whether a reading of the 32-bit clock has reached a due time (modular comparison).
bool Reached(uint32_t now, uint32_t due) {
    // The unsigned difference is read as signed, which survives the wrap: due 0xFFFFFFF0 and now
    // 0x10 differ by 0x20, so the time is reached, while now 5 and due 10 give -5. It holds while
    // the two lie less than 2^31 ms apart, and SetTimer's upper bound on the interval keeps within
    // that.
    return int32_t(now - due) >= 0;
}

void ResizeScreen(State& s, Window* w);

// Under the lock: a top-level window shown on the X server stands inside the work area of its
// monitor, shrunk to it when it is larger; true when its size changed. Where Windows' own window
// manager would have placed a window that never was (one still at the screen's corner), it comes
// centred over its owner, else over the window the pointer is in, else on the work area.
bool PlaceOnScreen(State& s, Window* w) {
    LONG width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    LONG x = w->rect.left, y = w->rect.top;
    // A pop-up stands where it was put (at the pointer, below its button).
    if (!w->placed && x == 0 && y == 0 && !w->popup) {
        // The owner is the first choice and the window under the pointer the second. Centring adds
        // half the difference of the sizes: over a window at x 100 that is 800 wide, one 300 wide
        // comes to 100 + 500 / 2 = 350.
        Window* over = Find(s, w->owner);
        if (!over) over = Find(s, s.pointerSurface);
        if (over && over != w) {
            x11::RefreshScreenOrigin(s, over);
            const POINT o = ScreenOrigin(s, over);
            x = o.x + ((over->rect.right - over->rect.left) - width) / 2;
            y = o.y + ((over->rect.bottom - over->rect.top) - height) / 2;
        } else if (!s.monitors.empty()) {
            const RECT& work = s.monitors[0].work;
            x = work.left + ((work.right - work.left) - width) / 2;
            y = work.top + ((work.bottom - work.top) - height) / 2;
        }
    }
    // Set at the first placing, so a window that is later moved to the corner 0, 0 on purpose
    // stays there when it is hidden and shown again.
    w->placed = true;
    // The monitor is picked by the window's centre, so a window that straddles two goes to the one
    // that holds its middle. When no monitor contains the centre, the first one in the list stays
    // chosen.
    const POINT centre{x + width / 2, y + height / 2};
    const Win32Monitor* monitor = s.monitors.empty() ? nullptr : &s.monitors[0];
    for (const Win32Monitor& m : s.monitors)
        if (centre.x >= m.monitor.left && centre.x < m.monitor.right && centre.y >= m.monitor.top &&
            centre.y < m.monitor.bottom)
            monitor = &m;
    bool sized = false;
    if (monitor) {
        const RECT& work = monitor->work;
        if (width > work.right - work.left || height > work.bottom - work.top) {
            width = std::min(width, work.right - work.left);
            height = std::min(height, work.bottom - work.top);
            sized = true;
        }
        // The size was cut to the work area first, so right minus width can't fall below left and
        // the clamp has room. In a work area from 0 to 1920, a window 400 wide at x 1800 is pulled
        // back to 1520.
        x = std::max(work.left, std::min(x, work.right - width));
        y = std::max(work.top, std::min(y, work.bottom - height));
    }
    // A mere move reports false: ShowWindow turns true into a WM_SIZE, which a window that kept
    // its size doesn't need. The pixel buffer is likewise rebuilt only for a new size, but the X
    // side is told of a move as well.
    if (!sized && x == w->rect.left && y == w->rect.top) return false;
    w->rect = {x, y, x + width, y + height};
    if (sized) ResizeScreen(s, w);
    x11::OnGeometry(s, w);
    return sized;
}

// Says whether a window holds pixels of its own: one with no parent does, and so does one put
// directly into a foreign (host's) window. A child of one of our windows draws into the buffer of
// the window SurfaceWindow finds. A parent handle that is no longer in the table counts as no
// screen.
bool HasOwnScreen(State& s, Window* w) {
    if (!w->parent) return true;
    Window* p = Find(s, w->parent);
    return p && p->foreign;
}

// Gives the pixel buffer the size of the window's rectangle. An unchanged size returns early and
// keeps the picture; a new size throws the old pixels away and fills the buffer with opaque black
// (0xFF000000), so the window has to be painted again afterwards. Negative extents count as 0 and
// give an empty buffer.
void ResizeScreen(State& s, Window* w) {
    if (!HasOwnScreen(s, w)) return;
    const int width = std::max<LONG>(0, w->rect.right - w->rect.left);
    const int height = std::max<LONG>(0, w->rect.bottom - w->rect.top);
    if (width == w->screenWidth && height == w->screenHeight) return;
    w->screen.assign(size_t(width) * size_t(height), 0xFF000000u);
    w->screenWidth = width;
    w->screenHeight = height;
}

void RemoveFromZOrder(State& s, HWND hwnd) {
    s.zorder.erase(std::remove(s.zorder.begin(), s.zorder.end(), hwnd), s.zorder.end());
}

// Front of its band: topmost windows stay above the others.
void PutOnTop(State& s, Window* w) {
    // Taking the handle out first keeps it in the list once, however often the window is raised.
    RemoveFromZOrder(s, w->handle);
    auto at = s.zorder.begin();
    if (!(w->exStyle & WS_EX_TOPMOST)) {
        // The front of the list is the top of the screen. With topmost T1 and T2, then A and B,
        // raising B gives T1, T2, B, A, while raising a topmost window puts it at the very front.
        while (at != s.zorder.end()) {
            Window* other = Find(s, *at);
            if (!other || !(other->exStyle & WS_EX_TOPMOST)) break;
            ++at;
        }
    }
    s.zorder.insert(at, w->handle);
}

// Clears what still names a window: its posted and input messages in the queues of all threads,
// and its timers. Paint requests need no clearing, since they are flags in the window's record and
// vanish with it.
void PurgeMessages(State& s, HWND hwnd) {
    for (auto& [thread, queue] : s.queues) {
        auto dead = [hwnd](const MSG& m) { return m.hwnd == hwnd; };
        queue->posted.erase(std::remove_if(queue->posted.begin(), queue->posted.end(), dead),
                            queue->posted.end());
        queue->input.erase(std::remove_if(queue->input.begin(), queue->input.end(), dead),
                           queue->input.end());
    }
    s.timers.erase(
        std::remove_if(s.timers.begin(), s.timers.end(), [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
        s.timers.end());
}

// Copies the procedure under the lock and lets the lock go before the caller runs it. The
// procedure calls back into functions that take the same mutex, which isn't recursive, so running
// it with the lock held would deadlock.
WNDPROC ProcOf(HWND hwnd) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = Find(s, hwnd);
    return w ? w->proc : nullptr;
}

// Takes the next message for the calling thread; false when there is none now.
bool TakeMessage(State& s, Queue& q, DWORD thread, MSG* msg, HWND filter, UINT first, UINT last,
                 bool remove) {
    // Tests one queued message against the window filter and the message range; 0, 0 means no
    // range. A message posted to the thread has no window, so Find gives null and a window filter
    // passes it over.
    auto matches = [&](const MSG& m) {
        if (filter && m.hwnd != filter) {
            // A window filter also takes the window's children.
            Window* w = Find(s, m.hwnd);
            while (w && w->parent && w->handle != filter)
                w = Find(s, w->parent);
            if (!w || w->handle != filter) return false;
        }
        if (first == 0 && last == 0) return true;
        return m.message >= first && m.message <= last;
    };
    // The first match in the older-first lists wins, and messages that don't match keep their
    // places. The return directly after the erase matters, because the erase has made the iterator
    // invalid.
    for (std::deque<MSG>* list : {&q.posted, &q.input}) {
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (!matches(*it)) continue;
            *msg = *it;
            if (remove) list->erase(it);
            return true;
        }
    }
    // The quit is a flag beside the lists, not an entry in them, so it shows up only once no
    // posted or input message matches. Under a window filter it is held back and stays set for a
    // later call without one; a peek that doesn't remove leaves it set too.
    if (q.quit && (!filter) && (first == 0 || (WM_QUIT >= first && WM_QUIT <= last))) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = WPARAM(q.quitCode);
        msg->time = Now();
        if (remove) q.quit = false;
        return true;
    }
    // WM_PAINT is made up on the spot from a window's update flag, so several requests between two
    // paints give one message.
    const bool wantPaint = first == 0 && last == 0 ? true : WM_PAINT >= first && WM_PAINT <= last;
    if (wantPaint) {
        Window* best = nullptr;
        for (auto& [id, w] : s.windows) {
            if (w->thread != thread || !w->hasUpdate || w->destroying) continue;
            if (filter && w->handle != filter) continue;
            if (!VisibleLocked(s, w.get())) continue;
            // Among the windows waiting for paint the one with the lowest creation number goes
            // first, which puts a parent before the children created in it.
            if (!best || w->order < best->order) best = w.get();
        }
        // The update flag stays set here, even for a removing call. BeginPaint or ValidateRect
        // must clear it; a procedure that handles WM_PAINT and does neither is given the message
        // again and again, and timers behind it starve.
        if (best) {
            *msg = MSG{};
            msg->hwnd = best->handle;
            msg->message = WM_PAINT;
            msg->time = Now();
            msg->pt = s.cursor;
            return true;
        }
    }
    const bool wantTimer = first == 0 && last == 0 ? true : WM_TIMER >= first && WM_TIMER <= last;
    if (wantTimer) {
        const uint32_t now = Now();
        Timer* best = nullptr;
        for (Timer& t : s.timers) {
            if (t.thread != thread || (filter && t.hwnd != filter)) continue;
            if (!Reached(now, t.due)) continue;
            // The longest overdue timer goes first, compared by signed difference so that the
            // order holds across the wrap of the clock.
            if (!best || int32_t(t.due - best->due) < 0) best = &t;
        }
        // The next due time counts from now, not from the missed one: a 100 ms timer due at 1000
        // but taken at 1350 is next due at 1450. The procedure travels in lParam, where
        // DispatchMessageW looks for it.
        if (best) {
            *msg = MSG{};
            msg->hwnd = best->hwnd;
            msg->message = WM_TIMER;
            msg->wParam = best->id;
            msg->lParam = reinterpret_cast<LPARAM>(best->proc);
            msg->time = now;
            msg->pt = s.cursor;
            // One message however far the timer fell behind.
            if (remove) best->due = now + best->interval;
            return true;
        }
    }
    return false;
}

// Milliseconds until the calling thread's next timer is due, -1 when it has none.
int64_t NextTimerWait(State& s, DWORD thread) {
    const uint32_t now = Now();
    int64_t best = -1;
    for (const Timer& t : s.timers) {
        if (t.thread != thread) continue;
        // The signed difference copes with the wrap (due 5 and now 0xFFFFFFFB give 10), and an
        // overdue timer counts as 0, so -1 keeps its one meaning of no timer.
        const int64_t wait = std::max<int32_t>(0, int32_t(t.due - now));
        if (best < 0 || wait < best) best = wait;
    }
    return best;
}

// Background work a window waits for (Win32BeginBackgroundWork): the idle script holds its steps.
std::atomic<int32_t> BackgroundWork{0};
// Works as a floor under the idle limit while background work is counted: a limit of 30000 is
// raised to 60000, a limit of 90000 stays.
constexpr int64_t BackgroundLimitMS = 60000;

// Waits until the calling thread's queue may have something; false when the idle script and the
// idle limit ran out.
bool WaitForInput(std::unique_lock<std::mutex>& guard, State& s, Queue& q, DWORD thread) {
    // The step is moved out and popped before it runs, and the lock is let go, because a step
    // calls ordinary window functions that lock and may add further steps to this very queue. True
    // only means look again: the step may have posted nothing, in which case the caller's loop
    // comes back for the next one.
    if (!q.idle.empty() && BackgroundWork.load(std::memory_order_acquire) == 0) {
        std::function<void()> step = std::move(q.idle.front());
        q.idle.pop_front();
        guard.unlock();
        step();
        guard.lock();
        return true;
    }
    const int64_t timer = NextTimerWait(s, thread);
    if (x11::IsXThread()) {
        // A user is there: no idle limit; X input and other threads wake the wait.
        guard.unlock();
        x11::Wait(timer);
        x11::Pump();
        guard.lock();
        return true;
    }
    // Background work is something to wait for: while it is counted the loop gives up only after
    // a minute, so that a slow run is not left by its window, yet a box nobody answers still ends.
    const bool background = BackgroundWork.load(std::memory_order_acquire) != 0;
    const auto start = std::chrono::steady_clock::now();
    const auto limit =
        start + std::chrono::milliseconds(background ? std::max<int64_t>(s.idleLimit, BackgroundLimitMS)
                                                     : int64_t(s.idleLimit));
    auto until = limit;
    // The wait ends at the timer or at the limit, whichever is nearer. A timer due in 200 ms under
    // a limit of 30000 ends it after 200 ms with true, and TakeMessage then finds the timer. The
    // limit starts afresh with each call, so it measures one quiet stretch and not the whole life
    // of the loop.
    if (timer >= 0) until = std::min(limit, start + std::chrono::milliseconds(timer));
    // Releases the lock while it sleeps, so other threads can post. A wake without cause does no
    // harm, because the callers loop around TakeMessage.
    q.wake.wait_until(guard, until);
    // Fails only when the limit has passed with the queue still bare. Steps left in the script
    // without counted work mean that the work ended between the two readings of the counter; true
    // then lets the next call run them.
    if (std::chrono::steady_clock::now() >= limit && q.posted.empty() && q.input.empty() && !q.quit &&
        (q.idle.empty() || background)) {
        ++s.idleFailures;
        std::fprintf(stderr, "headless window system: a message loop waited with nothing left to "
                             "wait for\n");
        return false;
    }
    return true;
}

} // namespace

// A window shows only if it and each parent above it are marked visible, so hiding a parent hides
// its children without touching their own flags. Null gives false. Owners and the minimised state
// play no part. The caller holds the lock.
bool VisibleLocked(State& s, Window* w) {
    bool visible = w != nullptr;
    for (; w; w = Find(s, w->parent))
        if (!w->visible) return false;
    return visible;
}

// One event counter for the whole process, made at the first call. Writes add up until somebody
// reads, so many notifications collapse into one readable state, and a single read of 8 bytes
// clears it.
int WakeDescriptor() {
    static const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return fd;
}

// Wakes the three kinds of waiting loop: a headless wait on the queue's condition variable, the
// thread that waits in the X layer, and a host's own loop that watches the descriptor. Change the
// queue before calling this, or the woken loop may find nothing.
void Notify(Queue* q) {
    q->wake.notify_all();
    x11::Wake();
    // The result of the write is dropped on purpose: the descriptor doesn't block, and a write
    // that fails because the counter is full leaves it readable, which is what the host waits for.
    const uint64_t one = 1;
    (void)!write(WakeDescriptor(), &one, sizeof(one));
}

// Climbs to the window whose pixel buffer a child draws into. It stops below a foreign parent,
// since an embedded window keeps its own buffer; Root, in contrast, climbs on through the host's
// window.
Window* SurfaceWindow(State& s, Window* w) {
    while (w && w->parent) {
        Window* p = Find(s, w->parent);
        if (!p || p->foreign) break;
        w = p;
    }
    return w;
}

// Shows part of a window on the X server; on other threads, and without X, it does nothing. The
// rectangle comes in the window's coordinates and is shifted by the difference of the two origins:
// for a child at 30, 40 in its surface, {0, 0, 10, 10} becomes {30, 40, 40, 50}. An unknown handle
// leaves the surface null, and the return there keeps ScreenOrigin from being given a null window.
void PresentWindow(HWND hwnd, const RECT* rect) {
    if (!x11::IsXThread()) return;
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = Find(s, hwnd);
    Window* surface = SurfaceWindow(s, w);
    if (!surface) return;
    const POINT o = ScreenOrigin(s, w), so = ScreenOrigin(s, surface);
    RECT r = rect ? *rect : RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    r = {r.left + o.x - so.x, r.top + o.y - so.y, r.right + o.x - so.x, r.bottom + o.y - so.y};
    x11::Present(s, surface, r);
}

// The state is made once, on first use, and isn't deleted, so code that runs during the exit of
// the process still finds it. It starts with one monitor, whose work area ends 40 pixels above the
// bottom.
State& GetState() {
    static State* state = [] {
        auto* s = new State;
        s->monitors.push_back({{0, 0, 1920, 1080}, {0, 0, 1920, 1040}});
        return s;
    }();
    return *state;
}

// Often called with the state lock held (TakeMessage, PostLocked, SetTimer), so a clock hook must
// not call window functions that lock, or the thread waits for itself.
uint32_t Now() {
    Win32ClockHook hook = ClockHook.load(std::memory_order_acquire);
    return hook ? hook() : MonotonicMS();
}

void SetLastError(DWORD error) {
    LastError = error;
}

// The handle is a key into the table, not an address, so a stale one simply isn't found. The
// pointer returned is good only while the lock is held: DestroyWindow frees the record, so after
// an unlock the window must be looked up again.
Window* Find(State& s, HWND hwnd) {
    if (!hwnd) return nullptr;
    auto it = s.windows.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == s.windows.end() ? nullptr : it->second.get();
}

// With make false a thread that has no queue gives null. The queues live on the heap, so the
// pointer outlasts growth of the table, and GetMessageW relies on that: it keeps the pointer while
// WaitForInput drops the lock.
Queue* GetQueue(State& s, DWORD thread, bool make) {
    auto it = s.queues.find(thread);
    if (it != s.queues.end()) return it->second.get();
    if (!make) return nullptr;
    return s.queues.emplace(thread, std::make_unique<Queue>()).first->second.get();
}

Window* Root(State& s, Window* w) {
    while (w && w->parent) {
        Window* p = Find(s, w->parent);
        if (!p) break;
        w = p;
    }
    return w;
}

// Adds up the corners along the parent chain: a child at 10, 20 in a window at 100, 50 starts at
// 110, 70 on the screen. A foreign parent's stored corner counts too, so the sum is as fresh as
// that record. The window must not be null, and the caller holds the lock.
POINT ScreenOrigin(State& s, Window* w) {
    POINT p{w->rect.left, w->rect.top};
    for (Window* parent = Find(s, w->parent); parent; parent = Find(s, parent->parent)) {
        p.x += parent->rect.left;
        p.y += parent->rect.top;
    }
    return p;
}

// Queues a message for the thread that owns the window, whichever thread calls; the caller holds
// the lock. A window under destruction is refused, so nothing new can arrive between PurgeMessages
// and the end of the record. The modifier keys are noted now because they may be up again by the
// time the message is read.
bool PostLocked(State& s, Window* w, UINT message, WPARAM wParam, LPARAM lParam, bool input) {
    if (!w || w->destroying) return false;
    Queue* q = GetQueue(s, w->thread, true);
    MSG m;
    m.hwnd = w->handle;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = Now();
    m.pt = s.cursor;
    m.keyState = ((s.keys[VK_SHIFT] & 0x80) ? 1u : 0u) | ((s.keys[VK_CONTROL] & 0x80) ? 2u : 0u) |
                 ((s.keys[VK_MENU] & 0x80) ? 4u : 0u);
    (input ? q->input : q->posted).push_back(m);
    Notify(q);
    return true;
}

} // namespace win32

using namespace win32;

// Running timers keep the due times worked out with the previous clock, so a change of clock while
// timers are set shifts the moment they fire.
void Win32SetClockHook(Win32ClockHook hook) {
    win32::ClockHook.store(hook, std::memory_order_release);
}

void Win32AddIdleStep(std::function<void()> step) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    GetQueue(s, GetCurrentThreadId(), true)->idle.push_back(std::move(step));
}

void Win32BeginBackgroundWork() {
    BackgroundWork.fetch_add(1, std::memory_order_acq_rel);
}

// Must pair with Win32BeginBackgroundWork: an extra call takes the count below zero, and since the
// tests ask for zero, that would count as work under way.
void Win32EndBackgroundWork() {
    BackgroundWork.fetch_sub(1, std::memory_order_acq_rel);
    // Waits that held their idle steps look again.
    State& s = GetState();
    // The lock closes a gap: a waiting thread holds it from reading the counter until its wait
    // begins, so the notification can't fall between the two and get lost.
    std::lock_guard<std::mutex> guard(s.lock);
    for (auto& entry : s.queues)
        if (entry.second) entry.second->wake.notify_all();
}

namespace {
std::atomic<uint64_t> BackgroundProgress{0};
}

// Relaxed order is enough, as the number stands alone and no other data is published through it.
void Win32NoteBackgroundProgress() {
    BackgroundProgress.fetch_add(1, std::memory_order_relaxed);
}

uint64_t Win32GetBackgroundProgress() {
    return BackgroundProgress.load(std::memory_order_relaxed);
}

bool Win32IsBackgroundWorkUnderWay() {
    return BackgroundWork.load(std::memory_order_acquire) != 0;
}

void Win32ClearIdleSteps() {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    GetQueue(s, GetCurrentThreadId(), true)->idle.clear();
}

int32_t Win32GetIdleStepCount() {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    return int32_t(GetQueue(s, GetCurrentThreadId(), true)->idle.size());
}

// Applies from the next wait on; a wait already under way has worked out its end.
void Win32SetIdleLimitMS(uint32_t ms) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    s.idleLimit = ms;
}

int32_t Win32GetIdleFailures() {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.idleFailures;
}

bool Win32ReadWindowScreen(HWND hwnd, std::vector<uint32_t>& pixels, int& width, int& height) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = Find(s, hwnd);
    if (!w || w->parent) return false;
    pixels = w->screen;
    width = w->screenWidth;
    height = w->screenHeight;
    return true;
}

int32_t Win32GetWindowCount() {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    return int32_t(s.windows.size());
}

// Asks for the queue without making one. A pending quit, paint requests and due timers aren't
// counted, since TakeMessage makes those messages up when asked.
int32_t Win32GetQueuedMessageCount() {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Queue* q = GetQueue(s, GetCurrentThreadId(), false);
    return q ? int32_t(q->posted.size() + q->input.size()) : 0;
}

// The address of a static serves as the module handle: it isn't null and is the same for whatever
// name is asked.
HMODULE GetModuleHandleW(const WCHAR*) {
    static int module = 0;
    return &module;
}

// The kernel's thread number, cached per thread to spare the system call. It is the key of the
// queue table and the mark of ownership that SendMessageW and DestroyWindow compare.
DWORD GetCurrentThreadId() {
    static thread_local DWORD id = DWORD(syscall(SYS_gettid));
    return id;
}

DWORD timeGetTime() {
    return Now();
}

DWORD GetMessageTime() {
    return LastMessageTime;
}

UINT GetDoubleClickTime() {
    return 500;
}

int GetSystemMetrics(int index) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    switch (index) {
    case SM_CXSCREEN:
        return s.monitors[0].monitor.right - s.monitors[0].monitor.left;
    case SM_CYSCREEN:
        return s.monitors[0].monitor.bottom - s.monitors[0].monitor.top;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CYDLGFRAME:
        return 3;
    default:
        return 0;
    }
}

DWORD GetLastError() {
    return LastError;
}

ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    // Registering a class already gives the thread its queue, so that PostThreadMessageW can reach
    // it before it has made a window or run a loop.
    GetQueue(s, GetCurrentThreadId(), true);
    const std::u16string name = Lower(wc->lpszClassName);
    for (const WindowClass& c : s.classes)
        if (c.name == name) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    // The record keeps its own folded copy of the name, so the caller's string may go away after
    // the call.
    WindowClass c;
    c.name = name;
    c.style = wc->style;
    c.proc = wc->lpfnWndProc;
    c.instance = wc->hInstance;
    c.cursor = wc->hCursor;
    c.icon = wc->hIcon;
    c.background = wc->hbrBackground;
    c.classExtra = wc->cbClsExtra;
    c.windowExtra = wc->cbWndExtra;
    c.atom = s.nextAtom++;
    s.classes.push_back(c);
    return c.atom;
}

BOOL GetClassInfoExW(HINSTANCE, const WCHAR* className, WNDCLASSEXW* out) {
    if (!className || !out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    const std::u16string name = Lower(className);
    for (const WindowClass& c : s.classes) {
        if (c.name != name) continue;
        out->cbSize = 48;
        out->style = c.style;
        out->lpfnWndProc = c.proc;
        out->cbClsExtra = c.classExtra;
        out->cbWndExtra = c.windowExtra;
        out->hInstance = c.instance;
        out->hIcon = c.icon;
        out->hCursor = c.cursor;
        out->hbrBackground = c.background;
        out->lpszMenuName = nullptr;
        // Points at the name the caller passed in, not at the folded one in the table, so it lasts
        // as long as the caller's string.
        out->lpszClassName = className;
        return c.atom;
    }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
}

BOOL UnregisterClassW(const WCHAR* className, HINSTANCE) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    const std::u16string name = Lower(className);
    for (auto it = s.classes.begin(); it != s.classes.end(); ++it) {
        if (it->name != name) continue;
        // The search takes in windows that are still being destroyed, as they stay in the table
        // until DestroyWindow has finished with them.
        for (auto& [id, w] : s.windows)
            if (w->className == name) {
                SetLastError(ERROR_ACCESS_DENIED); // windows of the class still exist
                return FALSE;
            }
        s.classes.erase(it);
        return TRUE;
    }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
}

// Works in two stages: the record is built and entered under the lock, then WM_CREATE is sent
// without it. By that time the handle is fully usable, so the procedure may create children, set
// timers or move the window. A procedure that answers -1 has the window destroyed again, and the
// caller gets null.
HWND CreateWindowExW(DWORD exStyle, const WCHAR* className, const WCHAR* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU, HINSTANCE, void*) {
    HWND handle = nullptr;
    {
        State& s = GetState();
        std::lock_guard<std::mutex> guard(s.lock);
        const std::u16string name = Lower(className);
        const WindowClass* cls = nullptr;
        for (const WindowClass& c : s.classes)
            if (c.name == name) cls = &c;
        if (!cls) {
            SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
            return nullptr;
        }
        Window* parentWindow = Find(s, parent);
        if (parent && !parentWindow) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        auto w = std::make_unique<Window>();
        handle = reinterpret_cast<HWND>(s.nextHandle);
        s.nextHandle += 0x10;
        w->handle = handle;
        w->className = name;
        w->classStyle = cls->style;
        w->proc = cls->proc;
        w->style = style;
        w->exStyle = exStyle;
        // The style decides what the parent argument means: a WS_CHILD window lives inside it,
        // with coordinates relative to it, while another window is merely owned by it, stands on
        // the screen by itself and is destroyed with it.
        if (style & WS_CHILD)
            w->parent = parent;
        else
            w->owner = parent;
        w->rect = {x, y, x + std::max(0, width), y + std::max(0, height)};
        if (title) w->title = title;
        w->thread = GetCurrentThreadId();
        w->acceptFiles = (exStyle & WS_EX_ACCEPTFILES) != 0;
        w->order = s.nextOrder++;
        w->visible = (style & WS_VISIBLE) != 0;
        GetQueue(s, w->thread, true);
        // The unique_ptr is moved into the table in the next step, so the plain pointer is what
        // the rest of this block works with.
        Window* raw = w.get();
        s.windows.emplace(reinterpret_cast<uintptr_t>(handle), std::move(w));
        // Only windows without a parent join the stacking order and get a pixel buffer and an X
        // counterpart here. A child is found through its parent and stacked by its creation
        // number.
        if (!raw->parent) {
            PutOnTop(s, raw);
            ResizeScreen(s, raw);
            x11::OnCreate(s, raw);
        }
    }
    if (SendMessageW(handle, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    if (IsWindowVisible(handle)) InvalidateRect(handle, nullptr, TRUE);
    return handle;
}

// Takes a window down in a fixed order: owned windows, loss of the capture, WM_DESTROY, children,
// WM_NCDESTROY, then the record. The children are thus still alive while the parent handles
// WM_DESTROY and gone by WM_NCDESTROY. The lock is held in separate stretches, because the
// procedures called in between take it themselves.
BOOL DestroyWindow(HWND hwnd) {
    std::vector<HWND> children;
    std::vector<HWND> owned;
    {
        State& s = GetState();
        std::lock_guard<std::mutex> guard(s.lock);
        Window* w = Find(s, hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (w->thread != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // A handler that calls DestroyWindow on its own window during the destruction ends here,
        // which keeps the messages from being sent twice and the recursion from running on.
        if (w->destroying) return TRUE;
        w->destroying = true;
        // Only the handles are gathered. Destroying the windows inside this loop would change the
        // table under its iterator, and would need the lock that is held here.
        for (auto& [id, other] : s.windows) {
            if (other->parent == hwnd) children.push_back(other->handle);
            if (other->owner == hwnd) owned.push_back(other->handle);
        }
    }
    for (HWND o : owned)
        DestroyWindow(o);
    HWND lostCapture = nullptr;
    {
        State& s = GetState();
        std::lock_guard<std::mutex> guard(s.lock);
        // The capture is cleared before the window hears of it, so a handler that asks GetCapture
        // no longer sees its own window there.
        if (s.capture == hwnd) {
            s.capture = nullptr;
            lostCapture = hwnd;
        }
    }
    if (lostCapture) {
        WNDPROC proc = ProcOf(hwnd);
        if (proc) proc(hwnd, WM_CAPTURECHANGED, 0, 0);
    }
    // The procedure is looked up afresh for each message, since a handler may have replaced it
    // with SetWindowLongPtrW in the meantime.
    if (WNDPROC proc = ProcOf(hwnd)) proc(hwnd, WM_DESTROY, 0, 0);
    for (HWND c : children)
        DestroyWindow(c);
    if (WNDPROC proc = ProcOf(hwnd)) proc(hwnd, WM_NCDESTROY, 0, 0);
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = Find(s, hwnd);
    if (!w) return TRUE;
    // The input state keeps bare handles, so each mention of this one is cleared before the record
    // goes.
    if (s.focus == hwnd) s.focus = nullptr;
    if (s.foreground == hwnd) s.foreground = nullptr;
    if (s.tracked == hwnd) s.tracked = nullptr;
    if (s.lastPressWindow == hwnd) s.lastPressWindow = nullptr;
    PurgeMessages(s, hwnd);
    RemoveFromZOrder(s, hwnd);
    // The X side and the region still need the record, so the erase, which frees it, has to come
    // last.
    x11::OnDestroy(s, w);
    DeleteRegion(w->region);
    s.windows.erase(reinterpret_cast<uintptr_t>(hwnd));
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    return Find(s, hwnd) != nullptr;
}

int GetClassNameW(HWND hwnd, WCHAR* name, int size) {
    if (!name || size <= 0) return 0;
    std::u16string text;
    uintptr_t foreignId = 0;
    {
        State& s = GetState();
        std::lock_guard<std::mutex> guard(s.lock);
        Window* w = Find(s, hwnd);
        if (!w) {
            name[0] = 0;
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // The class of a host's window must be asked from the X layer, so just its number is noted
        // here and the question follows once the lock is released.
        if (w->foreign)
            foreignId = w->xid;
        else
            text = w->className;
    }
    if (foreignId) text = x11::ForeignClassName(foreignId);
    // One place is kept for the closing zero: with size 5, the name button comes out as butt and
    // the result is 4. Names of our own classes come out in the folded lower case in which they
    // are stored.
    const int n = std::min<int>(int(text.size()), size - 1);
    for (int i = 0; i < n; ++i)
        name[i] = WCHAR(text[size_t(i)]);
    name[n] = 0;
    return n;
}

BOOL IsWindowVisible(HWND hwnd) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    return VisibleLocked(s, Find(s, hwnd));
}

BOOL IsIconic(HWND hwnd) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = Find(s, hwnd);
    return w && w->iconic;
}

// Changes the flags under the lock and sends the messages after it, using the values noted in the
// locals. The result is the visibility before the call, not success.
BOOL ShowWindow(HWND hwnd, int command) {
    bool was = false;
    bool now = false;
    bool sized = false;
    RECT size{};
    {
        State& s = GetState();
        std::lock_guard<std::mutex> guard(s.lock);
        Window* w = Find(s, hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        was = w->visible;
        switch (command) {
        case SW_HIDE:
            w->visible = false;
            break;
        case SW_MINIMIZE:
            w->visible = true;
            w->iconic = true;
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            w->visible = true;
            w->iconic = false;
            break;
        // Other commands, SW_SHOW among them, make the window visible but leave a minimised one
        // minimised; SW_RESTORE and SW_SHOWNORMAL bring it back.
        default:
            w->visible = true;
            break;
        }
        now = w->visible;
        // Raising and placing belong to the step from hidden to shown. Showing a window that is
        // already visible leaves its place and its stacking alone.
        if (!w->parent && now && !was) {
            PutOnTop(s, w);
            if (x11::Active() && !w->foreign) sized = PlaceOnScreen(s, w);
            if (sized) size = w->rect;
        }
        // Called whether or not the visibility changed, because a minimise or a restore changes
        // the iconic flag of a window that was visible all along.
        x11::OnShow(s, w);
    }
    // A window shrunk to the work area lays itself out at that size.
    if (sized) SendMessageW(hwnd, WM_SIZE, 0, MAKELPARAM(size.right - size.left, size.bottom - size.top));
    if (now != was) {
        SendMessageW(hwnd, WM_SHOWWINDOW, now ? 1 : 0, 0);
        if (now) InvalidateRect(hwnd, nullptr, TRUE);
    }
    return was ? TRUE : FALSE;
}

BOOL SetWindowTextW(HWND hwnd, const WCHAR* text) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = Find(s, hwnd);
    if (!w) return FALSE;
    w->title = text ? text : u"";
    x11::OnTitle(s, w);
    return TRUE;
}

int GetWindowTextW(HWND hwnd, WCHAR* buffer, int size) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = Find(s, hwnd);
    if (!w || !buffer || size <= 0) return 0;
    const int n = std::min<int>(size - 1, int(w->title.size()));
    std::copy(w->title.begin(), w->title.begin() + n, buffer);
    buffer[n] = 0;
    return n;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = Find(s, hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR old = 0;
    switch (index) {
    case GWLP_USERDATA:
        old = w->userData;
        w->userData = value;
        break;
    case GWL_STYLE:
        old = LONG_PTR(w->style);
        w->style = DWORD(value);
        break;
    case GWL_EXSTYLE:
        old = LONG_PTR(w->exStyle);
        w->exStyle = DWORD(value);
        // The accept flag is a copy of the style bit, so it has to follow each change of the
        // extended style.
        w->acceptFiles = (w->exStyle & WS_EX_ACCEPTFILES) != 0;
        break;
    case GWL_WNDPROC:
        // The old procedure goes back to the caller, who can pass messages on to it through
        // CallWindowProcW.
        old = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case -8: { // GWLP_HWNDPARENT
        // The owner of a top-level window: it stands over its owner and goes with it. A window
        // inside a host's window owns it itself, never the host's window.
        old = reinterpret_cast<LONG_PTR>(w->owner);
        Window* owner = Find(s, reinterpret_cast<HWND>(value));
        // A child given as owner is replaced by the window that carries its pixels. If that turns
        // out to be this very window, it gets no owner, as DestroyWindow and the stacking have no
        // use for a window that owns itself.
        if (owner) owner = SurfaceWindow(s, owner);
        if (owner == w) owner = nullptr;
        w->owner = owner ? owner->handle : nullptr;
        if (!w->parent && owner) PutOnTop(s, w);
        x11::OnOwner(s, w);
        break;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The old value may well be 0, the same as the failure result; a cleared error lets the caller
    // tell the two apart.
    SetLastError(0);
    return old;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = Find(s, hwnd);
    if (!w) return 0;
    switch (index) {
    case GWLP_USERDATA:
        return w->userData;
    case GWL_STYLE:
        return LONG_PTR(w->style);
    case GWL_EXSTYLE:
        return LONG_PTR(w->exStyle);
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    default:
        return 0;
    }
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
    // Style bits are widened without a sign: WS_POPUP is negative as a LONG, and going through
    // DWORD keeps it 0x80000000 instead of filling the upper half with ones. User data keeps its
    // sign, so -1 stays -1.
    return LONG(
        SetWindowLongPtrW(hwnd, index, index == GWLP_USERDATA ? LONG_PTR(value) : LONG_PTR(DWORD(value))));
}

LONG GetWindowLongW(HWND hwnd, int index) {
    return LONG(GetWindowLongPtrW(hwnd, index));
}

HWND SetParent(HWND hwnd, HWND parent) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = Find(s, hwnd);
    Window* p = Find(s, parent);
    if (!w || (parent && !p) || hwnd == parent) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Walks up from the new parent. If the window itself turned up there, the links would form a
    // ring, and the climbs in ScreenOrigin, Root and VisibleLocked would not end.
    for (Window* a = p; a; a = Find(s, a->parent))
        if (a == w) { // no cycles
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    HWND old = w->parent;
    // Keep the window where it is on the screen.
    const POINT screen = ScreenOrigin(s, w);
    const LONG width = w->rect.right - w->rect.left;
    const LONG height = w->rect.bottom - w->rect.top;
    // A window at 300, 200 on the screen that moves into a parent at 100, 50 gets the corner 200,
    // 150 and so stays in place. Without a new parent the screen position itself is the corner.
    POINT origin = screen;
    if (p && p->foreign) {
        origin = {0, 0}; // a host's window holds the embedded window at its corner
    } else if (p) {
        const POINT ps = ScreenOrigin(s, p);
        origin = {screen.x - ps.x, screen.y - ps.y};
    }
    w->parent = parent;
    w->rect = {origin.x, origin.y, origin.x + width, origin.y + height};
    // A window with a parent leaves the stacking order. Inside one of our windows it gives up its
    // pixels as well; inside a host's window it keeps them, since nobody else holds a buffer for
    // it.
    if (p) {
        RemoveFromZOrder(s, hwnd);
        if (!p->foreign) {
            w->screen.clear();
            w->screenWidth = w->screenHeight = 0;
        }
    } else {
        PutOnTop(s, w);
    }
    // Runs after the new parent link is set, because HasOwnScreen goes by it: a window just taken
    // out of a parent gets a buffer here, a plain child gets none.
    ResizeScreen(s, w);
    x11::OnReparent(s, w);
    // The old parent, or the desktop (a non-null handle the caller only compares).
    return old ? old : reinterpret_cast<HWND>(uintptr_t(0x10000));
}

HWND GetParent(HWND hwnd) {
    uintptr_t foreignId = 0;
    {
        State& s = GetState();
        std::lock_guard<std::mutex> guard(s.lock);
        Window* w = Find(s, hwnd);
        if (!w) return nullptr;
        // For our own windows the owner stands in when there is no parent, so a non-null answer
        // doesn't prove that the window is a child.
        if (!w->foreign) return w->parent ? w->parent : w->owner;
        // The number is carried out of the locked block because Win32WrapForeignWindow takes the
        // lock itself.
        foreignId = w->xid;
    }
    // A host's X window: its parent on the X server, below the root.
    const uintptr_t parent = x11::ForeignParent(foreignId);
    return parent ? Win32WrapForeignWindow(parent) : nullptr;
}

HWND GetAncestorRoot(HWND hwnd) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = Root(s, Find(s, hwnd));
    return w ? w->handle : nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* process) {
    if (process) *process = DWORD(getpid());
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = Find(s, hwnd);
    return w ? w->thread : 0;
}

namespace {

bool IsForeign(HWND hwnd) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = Find(s, hwnd);
    return w && w->foreign;
}

} // namespace

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    if (IsForeign(hwnd)) {
        // A host's X window is measured anew: the host may have moved or resized it.
        uintptr_t xid = Win32GetX11Window(hwnd);
        RECT r{};
        if (!rect || !xid || !x11::ForeignGeometry(xid, r)) return FALSE;
        *rect = r;
        return TRUE;
    }
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = Find(s, hwnd);
    if (!w || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    x11::RefreshScreenOrigin(s, w);
    const POINT o = ScreenOrigin(s, w);
    *rect = {o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = Find(s, hwnd);
    if (!w || !rect) return FALSE;
    *rect = {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    return TRUE;
}

// Changes position, size and stacking in one go, then tells the window. The second handle isn't
// used: without SWP_NOZORDER a window that has no parent comes to the front of its band. WM_MOVE
// and WM_SIZE go out only for a real change, so setting the same size again causes neither a
// message nor a repaint.
BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int width, int height, UINT flags) {
    bool moved = false;
    bool sized = false;
    RECT r;
    {
        State& s = GetState();
        std::lock_guard<std::mutex> guard(s.lock);
        Window* w = Find(s, hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        r = w->rect;
        if (!(flags & SWP_NOMOVE)) {
            // The old extents are carried over to the new corner, so a move alone doesn't resize;
            // the size step below then measures from the corner already moved.
            const LONG cw = r.right - r.left, ch = r.bottom - r.top;
            moved = x != r.left || y != r.top;
            r = {x, y, x + cw, y + ch};
        }
        if (!(flags & SWP_NOSIZE)) {
            width = std::max(0, width);
            height = std::max(0, height);
            sized = width != r.right - r.left || height != r.bottom - r.top;
            r.right = r.left + width;
            r.bottom = r.top + height;
        }
        w->rect = r;
        if (w->foreign) {
            // Another program's window: only its X window changes; it has nothing of ours to
            // repaint and no procedure to tell.
            x11::OnGeometry(s, w);
            return TRUE;
        }
        ResizeScreen(s, w);
        if (!(flags & SWP_NOZORDER) && !w->parent) PutOnTop(s, w);
        x11::OnGeometry(s, w);
    }
    // Sent with the lock released and from the local copy, position before size. MAKELPARAM keeps
    // 16 bits of each value, and GET_X_LPARAM restores the sign of a negative position.
    if (moved) SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
    if (sized) {
        SendMessageW(hwnd, WM_SIZE, 0, MAKELPARAM(r.right - r.left, r.bottom - r.top));
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    const BOOL ok = SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    if (ok && repaint) InvalidateRect(hwnd, nullptr, TRUE);
    return ok;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = Find(s, hwnd);
    if (!w || !point) return FALSE;
    x11::RefreshScreenOrigin(s, w);
    const POINT o = ScreenOrigin(s, w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = Find(s, hwnd);
    if (!w || !point) return FALSE;
    x11::RefreshScreenOrigin(s, w);
    const POINT o = ScreenOrigin(s, w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
    {
        if (!IsWindow(hwnd)) return 0;
        // The region object is taken before the window manager's lock (drawing takes them the
        // other way round).
        Region* taken = region ? TakeRegion(region) : nullptr;
        if (region && !taken) return 0;
        State& s = GetState();
        std::lock_guard<std::mutex> guard(s.lock);
        Window* w = Find(s, hwnd);
        // The window may have been destroyed between the first check and this lock. The region has
        // already been taken from the caller, so it must be deleted here or it would leak.
        if (!w) {
            DeleteRegion(taken);
            return 0;
        }
        DeleteRegion(w->region);
        w->region = taken;
    }
    if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
    return 1;
}

namespace win32 {

// Finds the front window at a screen point: first a top-level candidate that contains it, then
// step by step the front child that does. A child is tried only after its parent contained the
// point, so parts of it that stick out can't be hit. The second window, when given, limits the
// search to that window and what is in it. The caller holds the lock.
Window* WindowAtLocked(State& s, POINT point, Window* within) {
    auto inside = [&](Window* w) {
        if (!w->visible || w->iconic) return false;
        const POINT o = ScreenOrigin(s, w);
        // A region is kept in the window's own coordinates, so the point is converted before both
        // tests. A point in the rectangle but outside the region falls through to whatever lies
        // behind.
        const int x = point.x - o.x, y = point.y - o.y;
        if (x < 0 || y < 0 || x >= w->rect.right - w->rect.left || y >= w->rect.bottom - w->rect.top)
            return false;
        return !w->region || RegionContains(w->region, x, y);
    };
    // Embedded windows aren't in the stacking order, so they are collected separately and tried
    // ahead of the top-level ones, which follow from front to back.
    std::vector<HWND> tops;
    if (within) {
        tops.push_back(within->handle);
    } else {
        for (auto& [id, w] : s.windows)
            if (w->parent && HasOwnScreen(s, w.get()))
                tops.push_back(w->handle); // embedded in a foreign window
        tops.insert(tops.end(), s.zorder.begin(), s.zorder.end());
    }
    for (HWND top : tops) {
        Window* w = Find(s, top);
        if (!w || !inside(w)) continue;
        // Into the children: the latest created child is in front.
        for (;;) {
            Window* hit = nullptr;
            for (auto& [id, c] : s.windows)
                if (c->parent == w->handle && inside(c.get()) && (!hit || c->order > hit->order))
                    hit = c.get();
            if (!hit) break;
            w = hit;
        }
        return w;
    }
    return nullptr;
}

} // namespace win32

HWND WindowFromPoint(POINT point) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = WindowAtLocked(s, point);
    return w ? w->handle : nullptr;
}

BOOL BringWindowToTop(HWND hwnd) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    // A child can't be raised by itself here: the request goes to the window at the top of its
    // parent chain.
    Window* w = Root(s, Find(s, hwnd));
    if (!w) return FALSE;
    PutOnTop(s, w);
    return TRUE;
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    // Without a window the message goes to the calling thread's own queue. DispatchMessageW
    // ignores such a message, so the loop has to pick it out by itself.
    if (!hwnd) {
        Queue* q = GetQueue(s, GetCurrentThreadId(), true);
        MSG m;
        m.message = message;
        m.wParam = wParam;
        m.lParam = lParam;
        m.time = Now();
        q->posted.push_back(m);
        return TRUE;
    }
    if (!PostLocked(s, Find(s, hwnd), message, wParam, lParam, false)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL PostThreadMessageW(DWORD thread, UINT message, WPARAM wParam, LPARAM lParam) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    // A queue isn't made on another thread's behalf. The call fails until that thread has done
    // something that gives it one, such as registering a class, creating a window or looking for a
    // message.
    Queue* q = GetQueue(s, thread, false);
    if (!q) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MSG m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = Now();
    q->posted.push_back(m);
    Notify(q);
    return TRUE;
}

void PostQuitMessage(int code) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Queue* q = GetQueue(s, GetCurrentThreadId(), true);
    q->quit = true;
    q->quitCode = code;
    Notify(q);
}

// Reads the procedure under the lock and calls it after the release, so a handler can send, post
// or destroy in its turn. A window under destruction can still be sent messages, although
// PostLocked refuses to queue any for it.
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = nullptr;
    {
        State& s = GetState();
        std::lock_guard<std::mutex> guard(s.lock);
        Window* w = Find(s, hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (w->thread != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
        proc = w->proc;
    }
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    if (!msg) return FALSE;
    // Pumped before the lock is taken; GetMessageW likewise lets go of the lock around its pump.
    x11::Pump();
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    const DWORD thread = GetCurrentThreadId();
    Queue* q = GetQueue(s, thread, true);
    if (!TakeMessage(s, *q, thread, msg, hwnd, first, last, (remove & PM_REMOVE) != 0)) return FALSE;
    LastMessageTime = msg->time;
    return TRUE;
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT first, UINT last) {
    if (!msg) return -1;
    State& s = GetState();
    std::unique_lock<std::mutex> guard(s.lock);
    if (hwnd && !Find(s, hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    const DWORD thread = GetCurrentThreadId();
    Queue* q = GetQueue(s, thread, true);
    if (x11::IsXThread()) {
        guard.unlock();
        x11::Pump();
        guard.lock();
    }
    // A true answer from WaitForInput promises nothing, as an idle step may have done no posting
    // or another thread may have woken the wait, so the queue is examined again each time round.
    while (!TakeMessage(s, *q, thread, msg, hwnd, first, last, true))
        if (!WaitForInput(guard, s, *q, thread)) return -1;
    LastMessageTime = msg->time;
    return msg->message == WM_QUIT ? 0 : 1;
}

BOOL WaitMessage() {
    State& s = GetState();
    std::unique_lock<std::mutex> guard(s.lock);
    const DWORD thread = GetCurrentThreadId();
    Queue* q = GetQueue(s, thread, true);
    MSG m;
    // Looks without removing, so the message that ends the wait is still there for the GetMessageW
    // or PeekMessageW that follows.
    while (!TakeMessage(s, *q, thread, &m, nullptr, 0, 0, false))
        if (!WaitForInput(guard, s, *q, thread)) return FALSE;
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    const int vk = int(msg->wParam);
    char16_t ch = 0;
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    const bool shift = (msg->keyState & 1) != 0;
    // Letters follow the Shift key as it was when the key message was queued: 'A' (65) gives 'a'
    // (97) without it. A digit with Shift yields no character, and the call then returns FALSE.
    if (vk >= 'A' && vk <= 'Z')
        ch = shift ? char16_t(vk) : char16_t(vk + 32);
    else if (vk >= '0' && vk <= '9' && !shift)
        ch = char16_t(vk);
    else if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_BACK || vk == VK_TAB || vk == VK_ESCAPE)
        ch = char16_t(vk);
    // Keys without a character end here. The Control rule that follows turns C into 'C' - 'A' + 1
    // = 3, whether or not Shift is held.
    if (!ch) return FALSE;
    // Control with a letter gives its control character.
    if ((msg->keyState & 2) && vk >= 'A' && vk <= 'Z') ch = char16_t(vk - 'A' + 1);
    Window* w = Find(s, msg->hwnd);
    if (!w) return FALSE;
    Queue* q = GetQueue(s, w->thread, true);
    // The character message inherits window, time, pointer position and key state from the key
    // message, and a system key gives WM_SYSCHAR instead of WM_CHAR.
    MSG m = *msg;
    m.message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    m.wParam = ch;
    // The character comes next, before anything posted earlier.
    q->posted.push_front(m);
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only the procedure of a running timer of that window is called: a posted WM_TIMER can
        // carry any number, and a killed timer's procedure may be gone.
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        // The search runs under the lock, the call outside it, so the timer's procedure may itself
        // set or kill timers. A timer without a procedure doesn't come this way; its WM_TIMER goes
        // to the window's procedure below.
        bool running = false;
        {
            State& s = GetState();
            std::lock_guard<std::mutex> guard(s.lock);
            for (const Timer& t : s.timers)
                if (t.hwnd == msg->hwnd && t.id == msg->wParam && t.proc == proc) {
                    running = true;
                    break;
                }
        }
        if (running) proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    WNDPROC proc = ProcOf(msg->hwnd);
    return proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

// Closing runs through a chain of sent messages: Alt+F4 gives WM_SYSCOMMAND to the root window,
// that gives WM_CLOSE, and that destroys the window. A procedure can stop the chain at each link
// by not passing the message on to here.
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SYSKEYDOWN:
        // Bit 29 of lParam says that Alt was down with the key.
        if (int(wParam) == VK_F4 && (lParam & (LPARAM(1) << 29)))
            SendMessageW(GetAncestorRoot(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the command are left out of the comparison, so 0xF063 still counts
        // as SC_CLOSE.
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    // The empty pair clears the update flag. Without it a window that doesn't handle WM_PAINT
    // would be offered the message for ever.
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_NCHITTEST:
        return HTCLIENT;
    // A wheel turn nobody handled climbs to the parent, whose own default handling may send it
    // further; a window without a parent ends the climb with 0.
    case WM_MOUSEWHEEL: {
        HWND parent = nullptr;
        {
            State& s = GetState();
            std::lock_guard<std::mutex> guard(s.lock);
            Window* w = Find(s, hwnd);
            if (w) parent = w->parent;
        }
        return parent ? SendMessageW(parent, message, wParam, lParam) : 0;
    }
    default:
        return 0;
    }
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = Find(s, hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const RECT client{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    const RECT r = rect ? Intersect(*rect, client) : client;
    if (IsEmpty(r)) return TRUE;
    // Requests merge into one bounding rectangle, so it can cover more than was asked: {0, 0, 10,
    // 10} and {90, 90, 100, 100} make {0, 0, 100, 100}.
    w->update = w->hasUpdate ? Union(w->update, r) : r;
    w->hasUpdate = true;
    // One request with erase is enough; a later one without it doesn't take the wish back, and it
    // lasts until BeginPaint.
    w->eraseUpdate = w->eraseUpdate || erase;
    if (Queue* q = GetQueue(s, w->thread, false)) Notify(q);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = Find(s, hwnd);
    if (!w) return FALSE;
    if (!rect) {
        w->hasUpdate = false;
        return TRUE;
    }
    // A rectangle that covers the update rectangle on one axis shrinks it on the other; anything
    // else leaves it (it stays a bounding rectangle).
    RECT& u = w->update;
    if (rect->left <= u.left && rect->right >= u.right && rect->top <= u.top && rect->bottom >= u.bottom)
        w->hasUpdate = false;
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = Find(s, hwnd);
    if (!w) return FALSE;
    if (rect) *rect = w->hasUpdate ? w->update : RECT{0, 0, 0, 0};
    return w->hasUpdate ? TRUE : FALSE;
}

// Sends WM_PAINT directly and so overtakes whatever is queued. A hidden window isn't painted, but
// its request stays for when it is shown.
BOOL UpdateWindow(HWND hwnd) {
    bool paint = false;
    {
        State& s = GetState();
        std::lock_guard<std::mutex> guard(s.lock);
        Window* w = Find(s, hwnd);
        if (!w) return FALSE;
        paint = w->hasUpdate && VisibleLocked(s, w);
    }
    if (paint) SendMessageW(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    RECT r{0, 0, 0, 0};
    bool erase = false;
    {
        State& s = GetState();
        std::lock_guard<std::mutex> guard(s.lock);
        Window* w = Find(s, hwnd);
        if (!w || !paint) return nullptr;
        if (w->hasUpdate) r = w->update;
        erase = w->eraseUpdate;
        // Cleared before any painting is done, so an InvalidateRect that comes during the painting
        // counts as a new request and brings another WM_PAINT.
        w->hasUpdate = false;
        w->eraseUpdate = false;
    }
    // Made with the window manager's lock released, since drawing takes its own lock and this one
    // in the opposite order. Without a pending update the rectangle is empty.
    HDC dc = CreateWindowDC(hwnd, &r);
    paint->hdc = dc;
    paint->rcPaint = r;
    paint->fErase = erase;
    if (erase) SendMessageW(hwnd, WM_ERASEBKGND, WPARAM(dc), 0);
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    // The DC is given back first; then the painted rectangle goes to the X server, which makes
    // this the point where a finished picture becomes visible.
    if (paint && paint->hdc) ReleaseWindowDC(paint->hdc);
    if (paint) PresentWindow(hwnd, &paint->rcPaint);
    return TRUE;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = Find(s, hwnd);
    if (hwnd && !w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // An interval of 0 becomes 10 ms, and the upper bound is the largest span that Reached can
    // still compare correctly.
    elapse = std::clamp<UINT>(elapse, 10, 0x7FFFFFFF);
    // The timer belongs to the window's thread, even when another thread sets it, so its messages
    // turn up in the loop that serves the window.
    const DWORD thread = w ? w->thread : GetCurrentThreadId();
    if (!hwnd) {
        // A thread timer gets an identifier of its own.
        static UINT_PTR nextThreadTimer = 0x7FFF0000;
        id = ++nextThreadTimer;
    }
    for (Timer& t : s.timers)
        if (t.hwnd == hwnd && t.id == id) {
            t.interval = elapse;
            t.due = Now() + elapse;
            t.proc = proc;
            // A window's timer is known by the number the caller chose, so 1 just means success. A
            // thread timer returns its new number, which KillTimer needs later.
            return hwnd ? 1 : id;
        }
    Timer t;
    t.hwnd = hwnd;
    t.id = id;
    t.interval = elapse;
    t.due = Now() + elapse;
    t.proc = proc;
    t.thread = thread;
    s.timers.push_back(t);
    // A loop already asleep worked out its end without this timer, so it is woken to measure
    // again.
    if (Queue* q = GetQueue(s, thread, false)) Notify(q);
    return hwnd ? 1 : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    for (auto it = s.timers.begin(); it != s.timers.end(); ++it)
        if (it->hwnd == hwnd && it->id == id) {
            s.timers.erase(it);
            // Timer messages already taken for it are gone with it; posted ones stay.
            return TRUE;
        }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

int32_t Win32RemoveQueuedMessages(UINT message, bool byWParam, uintptr_t value) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    int32_t removed = 0;
    // Counts while it selects, which is right because remove_if tests each element exactly once.
    // The counter is captured by reference, so copies of the predicate add to the same total.
    auto named = [&](const MSG& m) {
        const bool hit =
            m.message == message && (byWParam ? m.wParam == value : uintptr_t(m.lParam) == value);
        removed += hit ? 1 : 0;
        return hit;
    };
    for (auto& [thread, q] : s.queues) {
        q->posted.erase(std::remove_if(q->posted.begin(), q->posted.end(), named), q->posted.end());
        q->input.erase(std::remove_if(q->input.begin(), q->input.end(), named), q->input.end());
    }
    return removed;
}

int32_t Win32KillTimersWithId(UINT_PTR id) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    const size_t before = s.timers.size();
    // Thread timers are left alone: their numbers are drawn from a counter, and a match with the
    // value would be chance.
    s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(),
                                  [id](const Timer& t) { return t.hwnd && t.id == id; }),
                   s.timers.end());
    return int32_t(before - s.timers.size());
}

HWND Win32WrapForeignWindow(uintptr_t xid) {
    RECT r;
    // The geometry is asked before the lock is taken and doubles as a test that the X window
    // exists.
    if (!x11::ForeignGeometry(xid, r)) return nullptr;
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    for (auto& [id, w] : s.windows)
        if (w->foreign && w->xid == xid) {
            // The same X window gets the same handle back, with its rectangle brought up to date,
            // so callers may compare handles.
            w->rect = r;
            return w->handle;
        }
    auto w = std::make_unique<Window>();
    HWND handle = reinterpret_cast<HWND>(s.nextHandle);
    s.nextHandle += 0x10;
    w->handle = handle;
    // The new record has neither a class nor a procedure, so SendMessageW to it gives 0, and it
    // doesn't enter the stacking order.
    w->foreign = true;
    w->xid = xid;
    w->rect = r;
    w->visible = true;
    w->thread = GetCurrentThreadId();
    w->order = s.nextOrder++;
    s.windows.emplace(reinterpret_cast<uintptr_t>(handle), std::move(w));
    return handle;
}

void Win32SetEmbeddedMapping(HWND hwnd, bool hostMaps) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    if (Window* w = Find(s, hwnd)) w->hostMaps = hostMaps;
}

void Win32SetPopupWindow(HWND hwnd, bool popup) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    if (Window* w = Find(s, hwnd)) w->popup = popup;
}

bool Win32IsEmbeddingParentGone(HWND hwnd) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = Find(s, hwnd);
    return w && w->parentGone;
}

int Win32GetWakeDescriptor() {
    return win32::WakeDescriptor();
}

// Looks at the calling thread's timers alone, so a host must ask from the thread that pumps the
// windows; 0 means that one is due already.
int64_t Win32GetNextTimerDueMS() {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    return NextTimerWait(s, GetCurrentThreadId());
}
