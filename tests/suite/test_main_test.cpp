// What the test main gives every test program, seen from a test: a home of its own, a failure
// when something is written outside it, and a watchdog that names a stuck test. The last two run
// this program again with one of the probes below, which are disabled in a normal run.

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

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
