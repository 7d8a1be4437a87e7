// The main of every test program. Before any test runs it gives the program a home of its own:
// a fresh temporary folder that HOME, the XDG folders and TMPDIR all point into, inherited by
// every child the tests start (tests/support/TestHome.h), once it removed the homes that ended
// programs left. After the tests it fails the program when something was written
// into the real home's folders the product uses, and it removes the temporary folder. A
// watchdog ends a test that does not finish within its deadline and names it, so that a stuck
// test never holds up the suite.
//
//   --watchdog=SECONDS  the deadline of each test (0: no watchdog); the default is 600.

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestHome.h"

namespace {

namespace fs = std::filesystem;

// Set in the environment once a program made its home, so that a death test's child (the same
// program, started again) stays in its parent's home.
constexpr const char* RootVariable = "VANDREL_TEST_ROOT";

std::string RealHome() {
    struct passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? std::string(entry->pw_dir) : std::string();
}

// Where the product and its installer write in a home: the company's data and configuration
// folders, the plug-in folders, the desktop and the documents.
std::vector<fs::path> WatchedFolders(const std::string& home) {
    if (home.empty()) return {};
    const fs::path h(home);
    return {h / ".local/share/Orvanel",
            h / ".config/Orvanel",
            h / ".cache/Orvanel",
            h / ".vst",
            h / ".vst3",
            h / "Desktop",
            h / "Documents"};
}

// Every path below the folders (a folder that does not exist is a path too, so that its creation
// shows), with its modification time for the entries the program's own name marks.
std::set<std::string> Survey(const std::vector<fs::path>& folders, const std::string& program) {
    std::set<std::string> paths;
    for (const fs::path& folder : folders) {
        std::error_code error;
        if (!fs::exists(folder, error)) {
            paths.insert(folder.string() + " (absent)");
            continue;
        }
        paths.insert(folder.string());
        int budget = 20000; // a crowded real home must not make every test slow
        for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied,
                                                        error);
             !error && it != fs::recursive_directory_iterator() && budget-- > 0; it.increment(error)) {
            std::string entry = it->path().string();
            if (entry.find(program) != std::string::npos) {
                std::error_code timeError;
                auto time = fs::last_write_time(it->path(), timeError);
                entry += " @" + std::to_string(time.time_since_epoch().count());
            }
            paths.insert(entry);
        }
    }
    return paths;
}

// Ends the program when one test runs past its deadline, naming the test. It is a timer signal,
// not a thread: a test that forks gets a child without a running watchdog (a pending alarm is not
// inherited), and a program with a thread of ours could not fork under the thread sanitizer.
class Watchdog {
public:
    explicit Watchdog(int seconds) : seconds_(seconds) {
        struct sigaction action {};
        action.sa_handler = &Watchdog::Fire;
        sigemptyset(&action.sa_mask);
        sigaction(SIGALRM, &action, nullptr);
    }

    void Start(const std::string& name) {
        alarm(0);
        std::snprintf(message_, sizeof message_,
                      "\nwatchdog: %s did not finish within %d s; the program is ended\n", name.c_str(),
                      seconds_);
        alarm(unsigned(seconds_));
    }
    void End() { alarm(0); }
    void Stop() { alarm(0); }

private:
    // Only what a signal handler may do: write the prepared text, end the program.
    static void Fire(int) {
        const ssize_t written = write(2, message_, std::strlen(message_));
        (void)written;
        _exit(3);
    }

    const int seconds_;
    static inline char message_[1024] = {};
};

// What GoogleTest owns (and deletes at exit, in a forked child too): only the forwarding.
class WatchdogListener : public ::testing::EmptyTestEventListener {
public:
    explicit WatchdogListener(Watchdog& dog) : dog_(dog) {}
    void OnTestStart(const ::testing::TestInfo& info) override {
        dog_.Start(std::string(info.test_suite_name()) + "." + info.name());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { dog_.End(); }

private:
    Watchdog& dog_;
};

} // namespace

int main(int argc, char** argv) {
    int watchdog = 600;
    bool child = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strncmp(argv[i], "--watchdog=", 11) == 0)
            watchdog = std::atoi(argv[i] + 11);
        else
            args.push_back(argv[i]);
        child = child || std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0;
    }
    args.push_back(nullptr);
    int count = int(args.size()) - 1;
    ::testing::InitGoogleTest(&count, args.data());

    // A death test's child runs in its parent's home; its parent checks and cleans up.
    if (child && getenv(RootVariable)) return RUN_ALL_TESTS();

    const std::string program = fs::path(argv[0]).filename().string();
    const std::string realHome = RealHome();
    std::vector<fs::path> watched = WatchedFolders(realHome);
    // Where HOME pointed before the program made its own, if that was not the real home.
    if (const char* inherited = getenv("HOME"); inherited && *inherited && realHome != inherited)
        for (const fs::path& folder : WatchedFolders(inherited))
            watched.push_back(folder);
    const std::set<std::string> before = Survey(watched, program);

    // Homes that programs ended by a watchdog or by hand left behind go first.
    const char* base = getenv("TMPDIR");
    const fs::path folder = base && *base ? base : "/tmp";
    for (const fs::path& stale : testhome::RemoveStaleHomes(folder))
        std::fprintf(stderr, "test main: removed %s, the home of a program that no longer runs\n",
                     stale.c_str());
    fs::path root;
    if (!testhome::MakeHome(folder, root)) return 1;
    setenv(RootVariable, root.c_str(), 1);
    const pid_t self = getpid();

    Watchdog* dog = watchdog > 0 ? new Watchdog(watchdog) : nullptr;
    if (dog) ::testing::UnitTest::GetInstance()->listeners().Append(new WatchdogListener(*dog));
    int result = RUN_ALL_TESTS();
    // A child a test forked that came back this far leaves the home to its parent.
    if (getpid() != self) return result;
    if (dog) {
        dog->Stop();
        delete dog;
    }

    const std::set<std::string> after = Survey(watched, program);
    std::vector<std::string> escaped;
    for (const std::string& path : after)
        if (!before.count(path)) escaped.push_back(path);
    if (!escaped.empty()) {
        std::fprintf(stderr, "\ntest main: the tests wrote outside their temporary home (%s):\n",
                     root.c_str());
        for (const std::string& path : escaped)
            std::fprintf(stderr, "  %s\n", path.c_str());
        result = 1;
    }
    testhome::RemoveHome(root);
    return result;
}
