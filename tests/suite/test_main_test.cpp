// What the test main gives every test program, seen from a test: a home of its own, a failure
// when something is written outside it, and a watchdog that names a stuck test. The last two run
// this program again with one of the probes below, which are disabled in a normal run.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "tests/support/TestHome.h"

namespace fs = std::filesystem;

namespace {

std::string Variable(const char* name) {
    const char* value = getenv(name);
    return value ? value : "";
}

bool Inside(const fs::path& path, const fs::path& folder) {
    const std::string p = fs::weakly_canonical(path).string(), f = fs::weakly_canonical(folder).string();
    return p.compare(0, f.size() + 1, f + "/") == 0;
}

struct ProbeRun {
    int status = -1;
    std::string output;
};

// This program again, with one probe, its environment changed by the assignments given.
ProbeRun RunProbe(const std::string& probe, const std::string& assignments, const std::string& extra = "") {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string command = "env " + assignments + " '" + self +
                                "' --gtest_also_run_disabled_tests --gtest_filter=" + probe + " " + extra +
                                " 2>&1";
    ProbeRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace

TEST(TestMain, EveryProgramRunsInATemporaryHomeOfItsOwn) {
    const fs::path root = Variable("VANDREL_TEST_ROOT");
    ASSERT_FALSE(root.empty());
    ASSERT_TRUE(fs::is_directory(root));
    struct passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(Inside(entry->pw_dir, root));
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_DATA_DIRS",
                             "XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR", "TMPDIR"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Inside(Variable(name), root));
        EXPECT_TRUE(fs::is_directory(Variable(name)));
    }
    EXPECT_TRUE(Inside(fs::temp_directory_path(), root));
    EXPECT_NE(fs::weakly_canonical(Variable("HOME")), fs::weakly_canonical(entry->pw_dir));

    // A second program (this one again) gets another home, which is gone when it ended.
    const ProbeRun again = RunProbe("DISABLED_Probe.PrintsItsHome", "");
    ASSERT_EQ(again.status, 0) << again.output;
    const size_t at = again.output.find("home=");
    ASSERT_NE(at, std::string::npos) << again.output;
    const std::string other = again.output.substr(at + 5, again.output.find('\n', at) - at - 5);
    EXPECT_NE(fs::path(other), fs::path(Variable("HOME")));
    EXPECT_FALSE(fs::exists(other));
}

// A program whose tests write where HOME pointed before it made its own fails, naming the path;
// what it writes in its own home is its own business.
TEST(TestMain, AWriteOutsideTheTemporaryHomeFailsTheProgram) {
    const fs::path decoy = fs::temp_directory_path() / "decoy-home";
    fs::create_directories(decoy / ".local/share/Orvanel");
    const std::string target = (decoy / ".local/share/Orvanel/escaped.txt").string();
    const ProbeRun escaped =
        RunProbe("DISABLED_Probe.WritesTheFileNamed", "HOME=" + decoy.string() + " PROBE_FILE=" + target);
    EXPECT_NE(escaped.status, 0) << escaped.output;
    EXPECT_NE(escaped.output.find("wrote outside their temporary home"), std::string::npos) << escaped.output;
    EXPECT_NE(escaped.output.find(target), std::string::npos) << escaped.output;

    // A folder the product creates in the real home counts as much as a file in it.
    const std::string folder = (decoy / ".config/Orvanel").string();
    const ProbeRun made =
        RunProbe("DISABLED_Probe.MakesTheFolderNamed", "HOME=" + decoy.string() + " PROBE_FILE=" + folder);
    EXPECT_NE(made.status, 0) << made.output;
    EXPECT_NE(made.output.find(folder), std::string::npos) << made.output;

    const ProbeRun inside = RunProbe("DISABLED_Probe.WritesIntoItsOwnHome", "HOME=" + decoy.string());
    EXPECT_EQ(inside.status, 0) << inside.output;
    fs::remove_all(decoy);
}

TEST(TestMain, TheWatchdogEndsAndNamesAStuckTest) {
    // The probe waits for an event that never comes; a one-second deadline ends it.
    const ProbeRun stuck = RunProbe("DISABLED_Probe.NeverFinishes", "", "--watchdog=1");
    EXPECT_EQ(stuck.status, 3) << stuck.output;
    EXPECT_NE(stuck.output.find("watchdog: DISABLED_Probe.NeverFinishes did not finish within 1 s"),
              std::string::npos)
        << stuck.output;
}

namespace {

// The homes in a folder, with the pid each name gives.
std::vector<std::pair<fs::path, pid_t>> Homes(const fs::path& folder) {
    std::vector<std::pair<fs::path, pid_t>> homes;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (const pid_t pid = testhome::OwnerOfName(entry.path().filename().string()); pid > 0)
            if (fs::exists(entry.path() / testhome::LockName)) homes.emplace_back(entry.path(), pid);
    return homes;
}

// A program that runs on: this one with the probe that never finishes, its temporary folder the
// one given. Returns once its tests began (its home is made then), or -1 when it never came so far
// within a minute (a generous deadline for a loaded machine).
pid_t StartStayingProgram(const fs::path& temporary) {
    int out[2];
    if (pipe(out) != 0) return -1;
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        setenv("TMPDIR", temporary.c_str(), 1);
        execl(self.c_str(), self.c_str(), "--gtest_also_run_disabled_tests",
              "--gtest_filter=DISABLED_Probe.NeverFinishes", "--watchdog=600", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string said;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (said.find("[ RUN      ] DISABLED_Probe.NeverFinishes") == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{out[0], POLLIN, 0};
        char buffer[512];
        ssize_t n = 0;
        if (left.count() <= 0 || poll(&wait, 1, int(left.count())) <= 0 ||
            (n = read(out[0], buffer, sizeof buffer)) <= 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            close(out[0]);
            return -1;
        }
        said.append(buffer, size_t(n));
    }
    close(out[0]);
    return pid;
}

} // namespace

// A program ended by its watchdog or by hand leaves its home behind; the next program that starts
// removes it, and keeps the home of a program still running and whatever the kit did not make.
TEST(TestMain, AStartingProgramRemovesTheHomesOfProgramsThatAreGoneAndNothingElse) {
    const fs::path base = fs::temp_directory_path() / "homes";
    fs::create_directories(base);
    const std::string temporary = "TMPDIR=" + base.string();

    const pid_t staying = StartStayingProgram(base);
    ASSERT_GT(staying, 0) << "the staying program did not start its tests";
    // Ended also when a step below fails.
    struct Ending {
        pid_t pid;
        ~Ending() {
            if (pid <= 0) return;
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    } ending{staying};
    ASSERT_EQ(Homes(base).size(), 1u);
    const fs::path live = Homes(base)[0].first;
    EXPECT_EQ(Homes(base)[0].second, staying);

    const ProbeRun ended = RunProbe("DISABLED_Probe.NeverFinishes", temporary, "--watchdog=1");
    ASSERT_EQ(ended.status, 3) << ended.output;
    fs::path dead;
    pid_t deadPid = -1;
    for (const auto& [home, pid] : Homes(base))
        if (home != live) {
            dead = home;
            deadPid = pid;
        }
    ASSERT_FALSE(dead.empty()) << "the ended program left no home";
    ASSERT_NE(kill(deadPid, 0), 0) << "the ended program's pid is in use again";

    // A home whose lock someone holds though its pid is gone, and one of a running pid whose
    // lock is free: either is still in use.
    const std::string dead_ = "vandrel-test-" + std::to_string(deadPid) + "-";
    const fs::path held = base / (dead_ + "heLd00"),
                   running = base / ("vandrel-test-" + std::to_string(getpid()) + "-free00");
    for (const fs::path& home : {held, running}) {
        fs::create_directories(home / "home");
        std::ofstream(home / testhome::LockName);
    }
    const int holder = open((held / testhome::LockName).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    // What the kit did not make, though its name looks like a home's: a dead pid's folder without
    // a lock file, a link to the dead home, a plain file, a folder of the old name.
    const fs::path unlocked = base / (dead_ + "nolock"), link = base / (dead_ + "linked"),
                   file = base / (dead_ + "a1file"), old = base / "vandrel-test-Ab3dEf";
    fs::create_directories(unlocked / "home");
    fs::create_directory_symlink(dead, link);
    std::ofstream(file) << "not a home";
    fs::create_directories(old / "home");

    const ProbeRun next = RunProbe("DISABLED_Probe.PrintsItsHome", temporary);
    EXPECT_EQ(next.status, 0) << next.output;
    EXPECT_FALSE(fs::exists(dead)) << next.output;
    EXPECT_NE(next.output.find(dead.string() + ", the home of a program that no longer runs"),
              std::string::npos)
        << next.output;
    EXPECT_TRUE(fs::exists(live / testhome::LockName)) << "the home of a running program was removed";
    EXPECT_TRUE(fs::is_directory(held / "home"));
    EXPECT_TRUE(fs::is_directory(running / "home"));
    close(holder);
    EXPECT_TRUE(fs::is_directory(unlocked / "home"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_TRUE(fs::is_directory(old / "home"));

    // Ended by hand, the staying program's home goes with the next start too.
    kill(staying, SIGKILL);
    waitpid(staying, nullptr, 0);
    ending.pid = -1;
    ASSERT_TRUE(fs::exists(live));
    const ProbeRun after = RunProbe("DISABLED_Probe.PrintsItsHome", temporary);
    EXPECT_EQ(after.status, 0) << after.output;
    EXPECT_FALSE(fs::exists(live)) << after.output;
    EXPECT_FALSE(fs::exists(held)) << after.output;
    EXPECT_TRUE(fs::is_directory(running / "home"));
}

TEST(DISABLED_Probe, PrintsItsHome) {
    std::printf("home=%s\n", Variable("HOME").c_str());
}

TEST(DISABLED_Probe, WritesTheFileNamed) {
    std::ofstream(Variable("PROBE_FILE")) << "escaped";
}

TEST(DISABLED_Probe, MakesTheFolderNamed) {
    fs::create_directories(Variable("PROBE_FILE"));
}

TEST(DISABLED_Probe, WritesIntoItsOwnHome) {
    fs::create_directories(Variable("XDG_DATA_HOME") + "/Orvanel/probe");
    std::ofstream(Variable("XDG_DATA_HOME") + "/Orvanel/probe/file.txt") << "mine";
}

TEST(DISABLED_Probe, NeverFinishes) {
    std::promise<void> never;
    never.get_future().wait();
}
