// The host load of realtime_bench.cpp (the built plug-in through its VST 2.4 entry, audio in
// 256-sample blocks at the pace of 44100 Hz, random parameters, state saves and loads, text
// queries) twice side by side: without an editor, and with the editor open in a host window on an
// Xvfb of the program's own while a user drives it through the server (XTest): knob and band
// drags, slot switches, a modulator's editor and a band window opened and closed, Random. The
// host's editor thread idles the editor every 10 ms. Run it under `chrt -f 10` to see the audio
// thread as a host's real-time thread.
//
// Counters: the blocks that took longer than the audio they hold, the worst block, and the worst
// wait of the audio thread for a lock: from its first failed try of a mutex until it holds it, or
// the time it sleeps in a blocking lock, whichever a block does (every mutex of the process: the
// plug-in's locks are standard mutexes, which this program's pthread_mutex_lock and
// pthread_mutex_trylock see before the C library does).
//   VANDREL_LOAD_SECONDS   seconds of each row (30 by default)
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "tests/gui/XvfbServer.h"
#include "tests/host/ConcurrentLoad.h"
#include "tests/host/EditorStyles.h"
#include "tests/host/HostLibrary.h"

// Xlib last: its macros would rename words of the headers above.
#include "tests/gui/X11UserKit.h"

namespace {

using WaitClock = std::chrono::steady_clock;

// The audio thread's lock waits. Set by the thread that runs the blocks.
thread_local bool audioThread = false;
thread_local pthread_mutex_t* tried = nullptr; // the mutex whose try failed, not yet held
thread_local WaitClock::time_point triedAt;
std::atomic<int64_t> worstWaitNs{0};

using LockCall = int (*)(pthread_mutex_t*);
LockCall realLock = nullptr;
LockCall realTryLock = nullptr;

// The C library's calls, looked up at the first lock (which may come before this file's
// initialisation).
void Resolve() {
    if (!realLock) realLock = reinterpret_cast<LockCall>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    if (!realTryLock) realTryLock = reinterpret_cast<LockCall>(dlsym(RTLD_NEXT, "pthread_mutex_trylock"));
}

void NoteWait(WaitClock::time_point since) {
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(WaitClock::now() - since).count();
    int64_t worst = worstWaitNs.load(std::memory_order_relaxed);
    while (ns > worst && !worstWaitNs.compare_exchange_weak(worst, ns, std::memory_order_relaxed)) {
    }
}

} // namespace

extern "C" int pthread_mutex_trylock(pthread_mutex_t* m) {
    if (!realTryLock) Resolve();
    const int r = realTryLock(m);
    if (!audioThread) return r;
    if (r == 0) {
        if (tried == m) NoteWait(triedAt);
        if (tried == m) tried = nullptr;
    } else if (tried != m) {
        tried = m;
        triedAt = WaitClock::now();
    }
    return r;
}

extern "C" int pthread_mutex_lock(pthread_mutex_t* m) {
    if (!realLock) Resolve();
    if (!audioThread) return realLock(m);
    const WaitClock::time_point since = tried == m ? triedAt : WaitClock::now();
    tried = nullptr;
    const int r = realLock(m);
    NoteWait(since);
    return r;
}

namespace {

// The user's queries name windows the editor may have closed a moment before (a modulator's or
// band's window replaced or closed): the server's BadWindow answers are counted. Xlib's own
// handler would end the process with exit() under the running audio, host and editor threads,
// whose objects the exit then destroys beneath them.
std::atomic<int64_t> xErrors{0};
int CountXError(Display*, XErrorEvent*) {
    xErrors.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

intptr_t Callback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

struct Library {
    void* handle = nullptr;
    AEffect* (*vst2)(audioMasterCallback) = nullptr;
};

Library& Plugin() {
    static Library library = [] {
        Library l;
        InstallEditorStyles(hostlib::DataFolder());
        l.handle = hostlib::Open(VANDREL_PLUGIN_PATH);
        if (!l.handle) return l;
        l.vst2 = hostlib::Find<AEffect* (*)(audioMasterCallback)>(l.handle, "VSTPluginMain");
        auto entry = hostlib::Find<bool (*)(void*)>(l.handle, "ModuleEntry");
        if (entry) entry(l.handle);
        return l;
    }();
    return library;
}

// Places on the editor at its default size (600 x 580).
constexpr int GainX = 22, GainY = 84, DryWetX = 22, DryWetY = 40;
constexpr int Band2X = 192, Band2Y = 302, Band4X = 338, Band4Y = 300;
constexpr int RandomX = 335, RandomY = 10, SlotAX = 272, SlotBX = 298, SlotY = 551;
constexpr int ModulatorX = 70, ModulatorY = 456;

// One pass of the user through the editor.
void Drive(x11user::User& user, Display* d, ::Window editor, int pass) {
    auto drag = [&](int x, int y, int dx, int dy) {
        user.MoveIn(editor, x, y);
        user.Press();
        for (int step = 0; step < 8; ++step) {
            XTestFakeRelativeMotionEvent(d, dx / 8, dy / 8, CurrentTime);
            XSync(d, False);
        }
        user.Release();
    };
    drag(GainX, GainY, 0, -12);
    drag(DryWetX, DryWetY, 0, 16);
    drag(Band4X, Band4Y, 24, -16);
    drag(Band4X + 24, Band4Y - 16, -24, 16);
    user.Click(editor, SlotBX, SlotY);
    user.Click(editor, SlotAX, SlotY);
    user.Click(editor, ModulatorX, ModulatorY);
    ::Window modulator = 0;
    if (user.Until([&] { return (modulator = user.Named("Modulator 1")) != 0 && user.Viewable(modulator); },
                   5)) {
        const x11user::Rect m = user.Geometry(modulator);
        user.Click(modulator, m.width - 10, 12);
        user.Until([&] { return !user.Viewable(modulator); }, 5);
    }
    user.Click(editor, Band2X, Band2Y, 3);
    ::Window band = 0;
    if (user.Until([&] { return (band = user.Named("Band 2 settings")) != 0 && user.Viewable(band); }, 5)) {
        const x11user::Rect r = user.Geometry(band);
        user.Click(band, r.width - 10, 12);
        user.Until([&] { return !user.Viewable(band); }, 5);
    }
    if (pass % 4 == 3) user.Click(editor, RandomX, RandomY);
}

void BM_HostLoadWithEditor(benchmark::State& state) {
    const bool editorInUse = state.range(0) != 0;
    static XvfbServer server;
    if (editorInUse && !server.Ready()) {
        state.SkipWithError("Xvfb could not be started");
        return;
    }
    if (editorInUse) setenv("DISPLAY", server.Display(), 1);
    Library& library = Plugin();
    AEffect* e = library.vst2 ? library.vst2(Callback) : nullptr;
    if (!e) {
        state.SkipWithError("the plug-in could not be loaded");
        return;
    }
    host2::Start(e, 44100, hostload::BlockFrames);
    const char* text = std::getenv("VANDREL_LOAD_SECONDS");
    const double seconds = text ? std::atof(text) : 30.0;

    Display* d = editorInUse ? XOpenDisplay(server.Display()) : nullptr;
    // Before the plug-in opens its own connection: its handler passes errors of other
    // connections on to this one.
    if (d) XSetErrorHandler(&CountXError);
    ::Window top = 0, container = 0, editor = 0;
    std::atomic<bool> editorOpen{false}, closeEditor{false};
    std::thread editorThread;
    if (d) {
        top = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 620, 600, 0, 0, 0x303030);
        container = XCreateSimpleWindow(d, top, 0, 0, 620, 600, 0, 0, 0x303030);
        XMapWindow(d, top);
        XMapWindow(d, container);
        XSync(d, False);
        // The host's editor thread: opens the editor, idles it every 10 ms, closes it.
        editorThread = std::thread([&] {
            host2::Call(e, effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(container)));
            editorOpen = true;
            while (!closeEditor) {
                host2::Call(e, effEditIdle);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            host2::Call(e, effEditClose);
        });
    }
    x11user::User* user = nullptr;
    std::unique_ptr<x11user::User> owned;
    if (d) {
        owned = std::make_unique<x11user::User>(d);
        user = owned.get();
        user->Until([&] { return editorOpen.load(); });
        user->Until([&] {
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned n = 0;
            if (XQueryTree(d, container, &root, &parent, &children, &n) && n > 0) editor = children[0];
            if (children) XFree(children);
            return editor != 0 && user->Viewable(editor) && user->Picture(editor).Colours() > 8;
        });
    }

    std::atomic<bool> done{false};
    int64_t passes = 0;
    hostload::Result r;
    for (auto _ : state) {
        worstWaitNs = 0;
        std::thread load([&] {
            audioThread = true;
            hostload::Options options;
            // A try that failed in one block (the state lock's, which gives a silent block) is
            // no wait of the next.
            options.beforeBlock = [] { tried = nullptr; };
            r = hostload::Run(e, seconds, 2027, options);
            audioThread = false;
            done = true;
        });
        while (user && editor && !done)
            Drive(*user, d, editor, int(passes++));
        load.join();
    }
    if (d) {
        closeEditor = true;
        editorThread.join();
        XDestroyWindow(d, top);
        XCloseDisplay(d);
    }
    host2::Stop(e);
    state.counters["blocks"] = double(r.blocks);
    state.counters["late_blocks"] = double(r.lateBlocks);
    state.counters["worst_block_ms"] = 1e3 * r.worstBlock;
    state.counters["worst_lock_wait_ms"] = 1e-6 * double(worstWaitNs.load());
    state.counters["non_finite"] = double(r.nonFinite);
    state.counters["user_passes"] = double(passes);
    state.counters["state_rounds"] = double(r.stateRounds);
    state.counters["x_errors"] = double(xErrors.load());
    state.SetLabel(editorInUse ? "editor in use" : "no editor");
}
BENCHMARK(BM_HostLoadWithEditor)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
