// The library's start-up and shutdown, seen from processes that load it and then exit.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TempPattern.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

struct ChildResult {
    int status = -1; // exit code, or -1 when the child did not exit by itself
    long long milliseconds = 0;
    long long endedAt = 0; // the steady clock's milliseconds when the child was reaped
    std::string log;
};

// The steady clock is the system's monotonic clock, the same in a child and its parent.
long long SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs body in a child process that loaded the plug-in test library, then exits through exit(),
// so that the library's exit functions run. The child is killed after ten seconds.
template <class Body>
ChildResult RunChild(Body body) {
    std::string temporaryPattern = TempPattern("vandrel-startup-XXXXXX");
    char* temporary = temporaryPattern.data();
    if (!mkdtemp(temporary)) return ChildResult();
    const std::string folder = temporary;
    const std::string log = folder + "/log";
    const char* path = log.c_str();
    std::fflush(nullptr); // nothing buffered is written twice
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        setenv("VANDREL_STARTUP_LOG", path, 1);
        // The module makes its data folders: in a folder of the test's own.
        setenv("HOME", folder.c_str(), 1);
        setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        void* library = dlopen(VANDREL_TEST_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        if (!library) _exit(90);
        body(library);
        exit(0);
    }
    ChildResult result;
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.endedAt = SteadyMilliseconds();
    result.milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    result.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    result.log = text.str();
    std::filesystem::remove_all(folder);
    return result;
}

template <class F>
F Export(void* library, const char* name) {
    return reinterpret_cast<F>(dlsym(library, name));
}

TEST(Startup, RowsInTableOrderThenAttachAndTheReverseAtExit) {
    ChildResult child = RunChild([](void* library) {
        // The first instantiation finds the built-in block registered at load.
        if (Export<int (*)()>(library, "TestEnsureModule")() != 1) _exit(91);
    });
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.log, "1 2 3 4 5 6 7 block 8 9 10 11 12 13 14 15 16 seeds 17 18 19 attach "
                         "detach:1 ~19 ~18 ~17 ~16 ~13 ~11 ~10 ~8 ~7 ~5 ~3 ~2 ");
}

// The plug-in library itself: every row with a dynamic initialiser runs it at its row's priority
// (the compiler names each initialiser after its priority and file), and the rows that are
// constant data are in the library's data, in place before the first row runs.
TEST(Startup, LibraryRowsTakeTheirPlaceInTheTable) {
    const std::string command = std::string("nm -C '") + VANDREL_PLUGIN_LIBRARY + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string symbols;
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        symbols.append(chunk, n);
    ASSERT_EQ(pclose(pipe), 0) << command;
    auto has = [&](const std::string& text) { return symbols.find(text) != std::string::npos; };
    struct Row {
        int row;
        const char* file;
    };
    const Row dynamicRows[] = {{6, "ZPluginStartup.cpp"}, {8, "ZEventTarget.cpp"},  {12, "ZFormatUnits.cpp"},
                               {13, "ZSocketStream.cpp"}, {14, "ZRandomState.cpp"}, {15, "ZRandomState.cpp"},
                               {18, "ZModule.cpp"}};
    for (const Row& r : dynamicRows) {
        char name[128];
        std::snprintf(name, sizeof name, "_GLOBAL__sub_I.%05d_%s", 1000 + r.row, r.file);
        EXPECT_TRUE(has(name)) << name;
        EXPECT_FALSE(has(std::string("_GLOBAL__sub_I_") + r.file))
            << r.file << " also initialises outside its row";
    }
    // Rows 2 and 3 (like row 7): locks that are constant data, with no initialiser of their own.
    for (const char* lock :
         {" d ZLFO::TargetLock", " d ZAudioEffectPluginToAudioPluginAdapter::MultiParameterTargetsLock"})
        EXPECT_TRUE(has(lock)) << lock;
    for (const char* file : {"ZLFO.cpp", "ZAudioEffectPluginToAudioPluginAdapter.cpp", "ZGlobalLock.cpp"})
        EXPECT_FALSE(has(std::string("_GLOBAL__sub_I_") + file)) << file;
}

TEST(Startup, LoadingAloneMakesNoModule) {
    ChildResult child = RunChild([](void*) {});
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.log.find("detach"), std::string::npos) << child.log;
    EXPECT_NE(child.log.find("attach ~19"), std::string::npos) << child.log;
}

TEST(Startup, ExitWithTheEditorThreadRunningIsPrompt) {
    struct Case {
        const char* what;
        int ignoreStop;
    } cases[] = {{"a thread that stops when asked", 0}, {"a thread that ignores its stop flag", 1}};
    for (const Case& c : cases) {
        int ignore = c.ignoreStop;
        ChildResult child = RunChild([ignore](void* library) {
            Export<void (*)(int)>(library, "TestOpenEditor")(ignore);
            std::this_thread::sleep_for(std::chrono::milliseconds(150)); // a cycle or two
            std::ofstream(getenv("VANDREL_STARTUP_LOG"), std::ios::app)
                << "exit-at:" << SteadyMilliseconds() << " ";
        });
        EXPECT_EQ(child.status, 0) << c.what;
        // The thread was stopped by the detach, with the unloading flag set, within the bound
        // (250 ms; four times that for a loaded machine).
        size_t at = child.log.find("windows-deleted:1:");
        ASSERT_NE(at, std::string::npos) << c.what << ": " << child.log;
        int joinMs = std::atoi(child.log.c_str() + at + 18);
        EXPECT_LT(joinMs, 1000) << c.what;
        // The whole exit, from the call of exit to the parent seeing the child gone, is bounded
        // too. Generously: the thread sanitizer pauses one second at the exit of a process whose
        // threads still run, and a loaded machine stretches that; a wait without limit is what
        // this catches, and the child's kill at ten seconds.
        at = child.log.find("exit-at:");
        ASSERT_NE(at, std::string::npos) << c.what << ": " << child.log;
        EXPECT_LT(child.endedAt - std::atoll(child.log.c_str() + at + 8), 5000) << c.what;
        // The module's destruction deletes the root before the exit-time destructors run.
        EXPECT_LT(child.log.find("windows-deleted"), child.log.find("~19")) << child.log;
    }
}

} // namespace
