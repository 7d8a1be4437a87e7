// Shell calls, with recording xdg-open and xdg-email scripts first on PATH: no real
// browser, opener or mail program is ever started.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZStringList.h"
#include "tests/support/TempPattern.h"

namespace fs = std::filesystem;

namespace {

std::string Text(const ZString& s) {
    ZBuffer bytes = s.ToUTF8(false);
    // The size comes from the buffer, so the text is built without relying on a terminating zero.
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

ZString Z(const std::string& s) {
    return ZString::Copy8Bit(s.c_str());
}

ZStringList List(std::initializer_list<const char*> items) {
    ZStringList list;
    for (const char* item : items)
        list.Add(ZString(item));
    return list;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Children of this process that are still running or not yet reaped.
int CountChildren() {
    int count = 0;
    std::string self = std::to_string(getpid());
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        std::string pid = entry.path().filename().string();
        // Process folders have purely numeric names; others such as "self" or "meminfo" are
        // skipped.
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string stat;
        try {
            stat = ReadFile(entry.path() / "stat");
        } catch (const std::exception&) {
            continue; // the process ended while its entry was read
        }
        // The program name stands in parentheses and may itself contain spaces or a closing one,
        // so the fields are read after the last one. From "12 (a) b) S 7" this gives state S and
        // parent 7.
        size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(stat.substr(close + 1));
        std::string state, parent;
        fields >> state >> parent;
        // A child that has ended but was not waited for keeps its entry in /proc, so it is still
        // counted here. The reaping test depends on that.
        if (parent == self) ++count;
    }
    return count;
}

// Waits until every child has ended and been reaped, so that their records are complete.
bool WaitForChildren() {
    // Looks up to 2000 times with 10 ms in between, so it gives up after about 20 seconds rather
    // than blocking the test run for good.
    for (int i = 0; i < 2000; ++i) {
        if (CountChildren() == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class FileExecute : public ::testing::Test {
protected:
    void SetUp() override {
        std::string patternPattern = TempPattern("vandrel-execute-XXXXXX");
        // mkdtemp writes the final name over the X characters, so it needs a writable buffer, and
        // that buffer must live until the name is copied into root.
        char* pattern = patternPattern.data();
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root / "bin");
        fs::create_directories(root / "work");
        fs::create_directories(root / "empty");
        log = root / "log";
        for (const char* helper : {"xdg-open", "xdg-email"}) {
            // The script appends its name, its working folder and each argument in brackets to the
            // log, for example "xdg-open cwd=/w [a b]". The brackets show where one argument ends
            // and the next begins.
            fs::path script = root / "bin" / helper;
            // One write per call, so that children running at once never mix their lines.
            std::ofstream(script) << "#!/bin/sh\n"
                                  << "line=\"" << helper << " cwd=$PWD\"\n"
                                  << "for a in \"$@\"; do line=\"$line [$a]\"; done\n"
                                  << "printf '%s\\n' \"$line\" >> '" << log.string() << "'\n";
            chmod(script.c_str(), 0755);
        }
        const char* path = getenv("PATH");
        savedPath = path ? path : "/usr/bin:/bin";
        // The script folder goes in front of the old search path, not in its place, because the
        // tests still need the real sh and touch.
        setenv("PATH", ((root / "bin").string() + ":" + savedPath).c_str(), 1);
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        savedCwd = cwd;
    }
    void TearDown() override {
        // Children that are still running could write into the folder while it is being removed,
        // so they have to end first.
        WaitForChildren();
        setenv("PATH", savedPath.c_str(), 1);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // The recorded helper calls, sorted (children that nobody waits for end in any order).
    std::vector<std::string> Records() {
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(WaitForChildren());
        std::vector<std::string> lines;
        std::istringstream in(ReadFile(log));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    // Puts an empty folder in place of the whole search path, so neither the recording scripts nor
    // any installed opener can be found. TearDown restores it.
    void WithoutHelpers() { setenv("PATH", (root / "empty").c_str(), 1); }

    fs::path root, log;
    std::string savedPath, savedCwd;
};

TEST_F(FileExecute, WaitReturnsTheExitCode) {
    ZStringList args = List({"-c", "exit 3"});
    EXPECT_EQ(ZFile::Execute(ZString("sh"), &args, ZString(), true), 3);
    ZStringList killed = List({"-c", "kill -9 $$"});
    // The shell kills itself with signal 9. A child ended by a signal has no exit code, so the
    // result is 128 plus the signal number, here 137, as shells report it.
    EXPECT_EQ(ZFile::Execute(ZString("sh"), &killed, ZString(), true), 128 + 9);
}

TEST_F(FileExecute, WorkingFolderIsTheChildsOnly) {
    ZStringList args = List({"-c", "pwd > where"});
    EXPECT_EQ(ZFile::Execute(ZString("sh"), &args, Z((root / "work").string()), true), 0);
    EXPECT_EQ(ReadFile(root / "work/where"), (root / "work").string() + "\n");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The folder change must take place in the child alone; the working folder belongs to the
    // whole process and would otherwise move for all of its threads.
    EXPECT_EQ(cwd, savedCwd);
    EXPECT_EQ(Text(ZFile::GetCurrentDirectory()), savedCwd);

    std::string expected = "Could not execute file \"sh\". ";
    try {
        // The program exists but the folder does not, and this too is reported as a failure to
        // execute the file. Only the start of the message is compared.
        ZFile::Execute(ZString("sh"), &args, Z((root / "missing").string()), true);
        ADD_FAILURE() << "no exception";
    } catch (const ZException& e) {
        EXPECT_EQ(Text(e.GetMessage()).substr(0, expected.size()), expected);
    }
}

TEST_F(FileExecute, ArgumentsAreNeverShellText) {
    // One argument with a space and a semicolon. Handed over unchanged, it makes touch create a
    // single file of that name; read by a shell, it would also create a file called x.
    ZStringList args = List({"a b; touch x"});
    EXPECT_EQ(ZFile::Execute(ZString("touch"), &args, Z((root / "work").string()), true), 0);
    EXPECT_TRUE(fs::exists(root / "work/a b; touch x"));
    EXPECT_FALSE(fs::exists(root / "work/x"));
    EXPECT_FALSE(fs::exists(fs::path(savedCwd) / "x"));
}

TEST_F(FileExecute, DocumentsGoToTheOpenerAsOneArgument) {
    std::string name = "my notes; touch x.txt";
    std::ofstream(root / "work" / name) << "text";
    std::string full = (root / "work" / name).string();
    // The file is a plain document and not a program, so it goes to the opener. With an empty
    // working folder, the child stays in that of the test.
    EXPECT_EQ(ZFile::Execute(Z(full), nullptr, ZString(), true), 0);
    // A relative name opens in the working folder.
    EXPECT_EQ(ZFile::Execute(Z(name), nullptr, Z((root / "work").string()), true), 0);
    std::vector<std::string> expected{"xdg-open cwd=" + (root / "work").string() + " [" + name + "]",
                                      "xdg-open cwd=" + savedCwd + " [" + full + "]"};
    std::sort(expected.begin(), expected.end()); // Records() are sorted; paths decide the order
    EXPECT_EQ(Records(), expected);
    EXPECT_FALSE(fs::exists(root / "work/x"));
}

TEST_F(FileExecute, ChildrenNobodyWaitsForAreReaped) {
    struct sigaction before {
    }, after{};
    sigaction(SIGCHLD, nullptr, &before);
    ZStringList args = List({"-c", "exit 0"});
    // Without the wait flag the result is the process number of the child, not an exit code.
    int32_t pid = ZFile::Execute(ZString("sh"), &args);
    EXPECT_GT(pid, 0);
    EXPECT_TRUE(WaitForChildren());
    sigaction(SIGCHLD, nullptr, &after);
    // Signal handling is shared by the whole process, so reaping the child must leave the handler
    // and flags for SIGCHLD as they were.
    EXPECT_EQ(before.sa_handler, after.sa_handler);
    EXPECT_EQ(before.sa_flags, after.sa_flags);
}

TEST_F(FileExecute, NothingToRunThrows) {
    EXPECT_THROW(ZFile::Execute(ZString(), nullptr, ZString(), true), ZException);
    // The scripts are still on the path at this point, so an opener started by mistake would have
    // left a line. This check must come before WithoutHelpers.
    EXPECT_TRUE(Records().empty()); // not even the opener
    WithoutHelpers();
    std::string expected = "Could not execute file \"no-such-program\". ";
    try {
        ZFile::Execute(ZString("no-such-program"), nullptr, ZString(), true);
        ADD_FAILURE() << "no exception";
    } catch (const ZException& e) {
        EXPECT_EQ(e.GetCode(), 0);
        EXPECT_EQ(Text(e.GetMessage()).substr(0, expected.size()), expected);
    }
}

TEST_F(FileExecute, OnlyWebAddressesReachTheBrowser) {
    const char* ignored[] = {"",        "C:/x/tool.exe", "file:///bin/sh", "javascript:x",
                             "/bin/sh", "mailto:a@b",    "http://"};
    for (const char* address : ignored)
        ZFile::ExecuteWWW(ZString(address));
    ZFile::ExecuteWWW(ZString("www.example.org"));
    ZFile::ExecuteWWW(ZString("HTTPS://example.org/a?b=1&c=2"));
    ZFile::ExecuteWWW(ZString("http://example.org/; touch x"));
    std::string cwd = " cwd=" + savedCwd;
    EXPECT_EQ(Records(), (std::vector<std::string>{"xdg-open" + cwd + " [HTTPS://example.org/a?b=1&c=2]",
                                                   "xdg-open" + cwd + " [http://example.org/; touch x]",
                                                   "xdg-open" + cwd + " [http://www.example.org]"}));
    EXPECT_FALSE(fs::exists(fs::path(savedCwd) / "x"));
}

TEST_F(FileExecute, MailIsOneEncodedAddress) {
    ZFile::ExecuteMail(ZString("someone@example.org"), ZString("Vandrel & more?"));
    // The question mark and equals sign are encoded as %3F and %3D, so the text stays part of the
    // address and cannot add a cc field. The empty subject leaves out the "?subject=" part.
    ZFile::ExecuteMail(ZString("a?cc=b@x.org"), ZString());
    ZFile::ExecuteMail(ZString("me@x.org"), ZString(u"Gr\u00f6\u00dfe; touch x"));
    std::string cwd = " cwd=" + savedCwd;
    EXPECT_EQ(Records(),
              (std::vector<std::string>{
                  "xdg-email" + cwd + " [mailto:a%3Fcc%3Db@x.org]",
                  "xdg-email" + cwd + " [mailto:me@x.org?subject=Gr%C3%B6%C3%9Fe%3B%20touch%20x]",
                  "xdg-email" + cwd + " [mailto:someone@example.org?subject=Vandrel%20%26%20more%3F]"}));
    EXPECT_FALSE(fs::exists(fs::path(savedCwd) / "x"));
}

TEST_F(FileExecute, WebAndMailNeverThrow) {
    // With nothing on the search path, neither helper can be started. Unlike Execute, which throws
    // in this case, these two calls return quietly.
    WithoutHelpers();
    EXPECT_NO_THROW(ZFile::ExecuteWWW(ZString("http://example.org")));
    EXPECT_NO_THROW(ZFile::ExecuteMail(ZString("a@b.org"), ZString("x")));
}

} // namespace
