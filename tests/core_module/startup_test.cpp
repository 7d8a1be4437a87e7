// The library's start-up and shutdown, seen from processes that load it and then exit.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
    std::string log;
};

// Runs body in a child process that loaded the plug-in test library, then exits through exit(),
// so that the library's exit functions run. The child is killed after ten seconds.
template <class Body>
ChildResult RunChild(Body body) {
    char temporary[] = "/tmp/vandrel-startup-XXXXXX";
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
        });
        EXPECT_EQ(child.status, 0) << c.what;
        // The thread was stopped by the detach, with the unloading flag set, within the bound.
        size_t at = child.log.find("windows-deleted:1:");
        ASSERT_NE(at, std::string::npos) << c.what << ": " << child.log;
        int joinMs = std::atoi(child.log.c_str() + at + 18);
        EXPECT_LT(joinMs, 1000) << c.what;
        EXPECT_LT(child.milliseconds, 3000) << c.what;
        // The module's destruction deletes the root before the exit-time destructors run.
        EXPECT_LT(child.log.find("windows-deleted"), child.log.find("~19")) << child.log;
    }
}

} // namespace
