// The plug-in's module, its built-in block and the library entry, with stand-ins for the rows of
// the start-up table that other subsystems own. Every row records itself in the file named by
// VANDREL_STARTUP_LOG when it is built and, for the rows with an exit entry, when it is destroyed.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "apps/plugin/Module.h"
#include "core/ZGlobalLock.h"
#include "core/ZMemory.h"
#include "core/ZRandomState.h"
#include "core/ZStartup.h"
#include "core/ZStaticInit.h"
#include "core/ZThread.h"
#include "core/module/ZModule.h"
#include "core/module/ZStyleResources.h"
#include "core/module/ZWindowsModule.h"

ZLIBRARY_ENTRY()

namespace {

void Log(const std::string& text) {
    const char* path = getenv("VANDREL_STARTUP_LOG");
    if (!path) return;
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd < 0) return;
    std::string line = text + " ";
    ssize_t written = write(fd, line.data(), line.size());
    (void)written;
    close(fd);
}

// The plug-in's module, telling when the detach destroys it.
class LoggingModule : public Module {
public:
    ~LoggingModule() override { Log("detach:" + std::to_string(int(ZLibraryUnloading.load()))); }
};

template <int Row, bool Exit>
struct RowStandIn {
    RowStandIn() {
        Log(std::to_string(Row));
        // What the library's own rows have done by now.
        if (Row == 5 && ZGlobalResourceBlock.data) Log("block-too-early");
        if (Row == 7) {
            if (ZGlobalResourceBlock.data) Log("block");
            ZSetModuleFactory([]() -> ZModule* { return new LoggingModule; });
        }
        if (Row == 13 && ZRandomSeeds.first) Log("seeds-too-early");
        if (Row == 16 && ZRandomSeeds.first) Log("seeds");
    }
    ~RowStandIn() {
        if (Exit) Log("~" + std::to_string(Row));
    }
};

#define ROW(n, exit) RowStandIn<n, exit> row##n ZSTARTUP_ROW(static_cast<ZStartupRow>(n))
ROW(1, false);
ROW(2, true);
ROW(3, true);
ROW(4, false);
ROW(5, true);
ROW(6, false);
ROW(7, true);
ROW(8, true);
ROW(9, false);
ROW(10, true);
ROW(11, true);
ROW(12, false);
ROW(13, true);
ROW(14, false);
ROW(15, false);
ROW(16, true);
ROW(17, true);
ROW(18, true);
ROW(19, true);

// Runs just after the attach.
struct AfterAttach {
    AfterAttach() { Log(ZGetLibraryInstanceHandle() ? "attach" : "no-attach"); }
} afterAttach __attribute__((init_priority(ZSTARTUP_ATTACH_PRIORITY + 1)));

// The editor's stand-in: a window-system root that runs one thread in 100 ms cycles.
std::atomic<bool> IgnoreStop{false};

class EditorThread : public ZThread {
public:
    // The body is this class's: its thread ends before this class goes, not only in the base's
    // destructor (bounded while the library is unloading).
    ~EditorThread() override {
        Stop();
        WaitForEnd();
    }

protected:
    int32_t Thread() override {
        while (!IsStopRequested())
            WaitForWakeUp(100);
        return 0;
    }
};

// A root whose thread ignores its stop flag: the unload lets it go and the object is destroyed
// under the running body, which touches nothing of it after it said it runs. The root is made
// only once the body runs, so that the thread's one look at the object (the call of its body)
// comes before the destruction, as the long-running editor thread's does.
class StubbornEditorThread : public ZThread {
public:
    void StartAndWaitForTheBody() {
        Start();
        running_.wait(false, std::memory_order_acquire);
    }

protected:
    int32_t Thread() override {
        std::atomic<bool>& running = running_;
        running.store(true, std::memory_order_release);
        running.notify_all();
        for (;;)
            ZThread::Sleep(100);
    }

private:
    std::atomic<bool> running_{false};
};

struct FakeWindows {
    FakeWindows() {
        if (IgnoreStop.load()) {
            auto stubborn = std::make_unique<StubbornEditorThread>();
            stubborn->StartAndWaitForTheBody();
            thread = std::move(stubborn);
        } else {
            thread = std::make_unique<EditorThread>();
            thread->Start();
        }
    }
    std::unique_ptr<ZThread> thread;
};

ZWindows* CreateWindows(ZWindowsModule*, ZStyle*, ZWindowSystemMSWindows*) {
    return reinterpret_cast<ZWindows*>(new FakeWindows);
}

void DestroyWindows(ZWindows* windows) {
    auto start = std::chrono::steady_clock::now();
    delete reinterpret_cast<FakeWindows*>(windows);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    Log("windows-deleted:" + std::to_string(int(ZLibraryUnloading.load())) + ":" +
        std::to_string(ms.count()));
}

} // namespace

struct TestLibraryFacts {
    void* alloc;
    void* free;
    void* realloc;
    void* globalLock;
    void* windows;
    void* module;
};

extern "C" __attribute__((visibility("default"))) void TestGetFacts(TestLibraryFacts* facts) {
    facts->alloc = reinterpret_cast<void*>(ZMemoryFunctions.Alloc);
    facts->free = reinterpret_cast<void*>(ZMemoryFunctions.Free);
    facts->realloc = reinterpret_cast<void*>(ZMemoryFunctions.Realloc);
    facts->globalLock = ZGlobalLock::Get();
    facts->windows = ZGlobalWindows;
    facts->module = ZModuleInstance;
}

// Tries the library's global lock once: 0 when it was free (it is released again), 1 when
// another thread holds it.
extern "C" __attribute__((visibility("default"))) int TestTryGlobalLock() {
    ZSynchronizer* lock = ZGlobalLock::Get();
    int result = lock->Lock(0);
    if (result == 0) lock->Unlock();
    return result;
}

// What a plug-in instantiation does first; 1 when the module holds the built-in resources.
extern "C" __attribute__((visibility("default"))) int TestEnsureModule() {
    ZEnsureModuleInstance();
    return ZModuleInstance && ZModuleInstance->GetResources().Contains("logo") ? 1 : 0;
}

// What opening the editor does: the module makes the window-system root, which runs a thread.
extern "C" __attribute__((visibility("default"))) void TestOpenEditor(int ignoreStop) {
    IgnoreStop = ignoreStop != 0;
    ZWindowsHooks hooks;
    hooks.create = CreateWindows;
    hooks.destroy = DestroyWindows;
    ZSetWindowsHooks(hooks);
    ZEnsureModuleInstance();
    static_cast<ZWindowsModule*>(ZModuleInstance)->EnsureWindows(nullptr, nullptr);
}
