// The installer program's road, run as a child process in the installer sandbox: one table of
// starts (folder, words, script) with the transcript the program writes and its exit code.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/installer/InstallerSandbox.h"
#include "tests/installer/program/ProgramKit.h"

namespace {

namespace fs = std::filesystem;
using namespace programkit;

class RoadTest : public sandbox::InstallerSandbox {
protected:
    // Runs program in its folder with the words; the script's lines (if any) drive it. Returns
    // the exit code; the transcript's lines land in transcript.
    int Start(const fs::path& program, const std::string& words, const std::string& script = "") {
        const fs::path scriptFile = Root() / "run.script";
        const fs::path transcriptFile = Root() / "transcript.txt";
        WriteFile(scriptFile, script);
        std::string command =
            "cd " + Quote(program.parent_path().string()) + " && env -u DISPLAY " +
            "VANDREL_INSTALLER_TRANSCRIPT=" + Quote(transcriptFile.string()) +
            (script.empty() ? "" : " VANDREL_INSTALLER_SCRIPT=" + Quote(scriptFile.string())) + " " +
            Quote(program.string()) + (words.empty() ? "" : " " + words) + " >" +
            Quote((Root() / "stdout.txt").string()) + " 2>&1";
        const int status = std::system(command.c_str());
        transcript.clear();
        std::istringstream lines(ReadFile(transcriptFile));
        for (std::string line; std::getline(lines, line);)
            transcript.push_back(line);
        return ExitCode(status);
    }

    // The bare program copied into a folder of the sandbox under a name.
    fs::path Program(const std::string& folder, const std::string& name = "installer") {
        const fs::path path = Root() / folder / name;
        fs::create_directories(path.parent_path());
        fs::copy_file(VANDREL_INSTALLER, path, fs::copy_options::overwrite_existing);
        fs::permissions(path, fs::perms(0755));
        return path;
    }

    // "setup.dat" and its checksum file from a definition (single quotes stand for double).
    void SetupData(const fs::path& folder, std::string xml) {
        for (char& c : xml)
            if (c == '\'') c = '"';
        WriteFile(Root() / "template.xml", xml);
        fs::create_directories(Root() / "src");
        const std::string command = std::string(VANDREL_PACK) + " setupdat 7 " +
                                    Quote((Root() / "template.xml").string()) + " " +
                                    Quote((Root() / "src").string()) + " " + Quote(folder.string());
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    bool Shown(const std::string& line) const {
        for (const std::string& l : transcript)
            if (l == line) return true;
        return false;
    }
    bool ShownStarting(const std::string& prefix) const {
        for (const std::string& l : transcript)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }

    std::vector<std::string> transcript;
};

const char* const Wizard = "<install name='Tool'/>";
const char* const EndWizard = "expect onsuccess\nclick Exit\n";

TEST_F(RoadTest, ChecksumWordWritesTheFileAndShowsTheDigest) {
    const fs::path program = Program("md5");
    WriteFile(Root() / "md5/x.bin", "hello\n");
    EXPECT_EQ(Start(program, "md5 x.bin"), 0);
    EXPECT_EQ(ReadFile(Root() / "md5/x.bin.md5"), "B1946AC92492D2347C6235B4D2611184\n");
    EXPECT_TRUE(Shown("prompt Resulting MD5 hash is"));
    EXPECT_NE(ReadFile(Root() / "stdout.txt").find("Resulting hash: B1946AC92492D2347C6235B4D2611184"),
              std::string::npos);
    // Without a file name, "setup.dat" in the current folder.
    WriteFile(Root() / "md5/setup.dat", "hello\n");
    EXPECT_EQ(Start(program, "MD5"), 0);
    EXPECT_EQ(ReadFile(Root() / "md5/setup.dat.md5"), "B1946AC92492D2347C6235B4D2611184\n");
    // A missing file: its error, still 0.
    EXPECT_EQ(Start(program, "md5 missing.bin"), 0);
    EXPECT_TRUE(ShownStarting("error "));
}

TEST_F(RoadTest, SetupDataChecks) {
    const struct {
        const char* name;
        std::string checksum; // "" keeps the packer's, "-" removes the file, else a transform
        const char* script;
        bool asks;
        int exit;
    } cases[] = {
        {"upper case", "", EndWizard, false, 0},
        {"lower case", "lower", EndWizard, false, 0},
        {"CR LF", "crlf", EndWizard, false, 0},
        {"no checksum file", "-", EndWizard, false, 0},
        {"an extra character, No", "extra", "answer no\n", true, 255},
        {"an extra character, Yes", "extra", "answer yes\nexpect onsuccess\nclick Exit\n", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path program = Program(std::string("dat-") + c.name);
        SetupData(program.parent_path(), Wizard);
        const fs::path md5 = program.parent_path() / "setup.dat.md5";
        std::string digest = ReadFile(md5).substr(0, 32);
        if (c.checksum == "-")
            fs::remove(md5);
        else if (c.checksum == "lower") {
            for (char& ch : digest)
                ch = char(std::tolower(ch));
            WriteFile(md5, digest + "\n");
        } else if (c.checksum == "crlf")
            WriteFile(md5, digest + "\r\n");
        else if (c.checksum == "extra")
            WriteFile(md5, digest + "0\n");
        EXPECT_EQ(Start(program, "", c.script), c.exit);
        EXPECT_EQ(ShownStarting("question We are very sorry, but the installer is corrupt."), c.asks);
        EXPECT_EQ(Shown("window ZSetupWindow onsuccess"), c.exit == 0);
    }
}

TEST_F(RoadTest, StartsInAndOutOfAnInstallation) {
    // A bare program without "setup.dat": the corrupt-installer message, and a failed run.
    EXPECT_EQ(Start(Program("bare"), ""), 255);
    EXPECT_EQ(transcript, (std::vector<std::string>{
                              "error The installer is corrupt, please download it again.", "exit 255"}));

    // An installation folder: no words open the uninstaller; "Update" opens the update manager,
    // which finds no server for this software.
    const fs::path setup = Program("inst", "setup");
    WriteFile(Root() / "inst/setup.state",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<install name=\"Tool\" mainpath=\"" +
                  (Root() / "inst").string() + "\" adminrights=\"0\"/>\n");
    EXPECT_EQ(Start(setup, "", "expect uninstaller\nclick Cancel\n"), 0);
    EXPECT_TRUE(Shown("window uninstaller"));
    EXPECT_TRUE(fs::exists(Root() / "inst/setup.state"));
    EXPECT_EQ(Start(setup, "Update"), 0);
    EXPECT_TRUE(Shown("error Sorry. This software does not support automatic updates."));

    // "updatesetup" on itself is refused; a copy of that name replaces "setup" whatever the words.
    EXPECT_EQ(Start(setup, "updatesetup"), 0);
    EXPECT_TRUE(ShownStarting("error Could not replace"));
    WriteFile(Root() / "inst/setup", "old program");
    const fs::path replacer = Program("inst", "updatesetup");
    EXPECT_EQ(Start(replacer, "anything"), 0);
    EXPECT_EQ(ReadFile(Root() / "inst/setup"), ReadFile(VANDREL_INSTALLER));
    EXPECT_EQ(fs::status(Root() / "inst/setup").permissions() & fs::perms::all, fs::perms(0755));

    // A program with a payload beside "setup.state" installs.
    SetupData(Root() / "lib", Wizard);
    const std::string pack = std::string(VANDREL_PACK) + " payload " + Quote(VANDREL_INSTALLER) + " " +
                             Quote((Root() / "lib/setup.dat").string()) + " " +
                             Quote((Root() / "inst/withpayload").string());
    ASSERT_EQ(std::system(pack.c_str()), 0);
    fs::permissions(Root() / "inst/withpayload", fs::perms(0755));
    EXPECT_EQ(Start(Root() / "inst/withpayload", "", EndWizard), 0);
    EXPECT_TRUE(Shown("window ZSetupWindow onsuccess"));
    EXPECT_FALSE(Shown("window uninstaller"));
}

// An unattended run whose install fails: the error box that no step answers ends the run within
// the script's limit, with the box's text in the transcript and a failed exit.
TEST_F(RoadTest, AnUnattendedRunEndsAtAnErrorBox) {
    const fs::path inst = Root() / "target";
    fs::create_directories(inst / "a.txt/inside");
    WriteFile(Root() / "src/a.txt", "alpha");
    SetupData(Root() / "app",
              "<install name='Tool'><configuration id='all' name='All' setup='0'>All.</configuration>"
              "<directory id='main' name='Main' windows='0' path='" +
                  inst.string() +
                  "'/><files enabled='1' required='1' destination='{main}'><file name='a.txt' "
                  "op='create' source='a.txt'/></files></install>");
    const fs::path program = Program("app");
    // "No" to the rewrite question ends the install; its error box then waits for a user.
    EXPECT_EQ(Start(program, "", "answer no\nexpect onsuccess\nclick Exit\n"), 3);
    ASSERT_GE(transcript.size(), 2u);
    EXPECT_TRUE(ShownStarting("question Could not rewrite file " + (inst / "a.txt").string()));
    EXPECT_TRUE(ShownStarting("error File \"" + (inst / "a.txt").string()))
        << ReadFile(Root() / "stdout.txt");
    EXPECT_EQ(transcript.back(), "exit 3");
    EXPECT_NE(ReadFile(Root() / "stdout.txt").find("script line 2: no step could run within 30 s"),
              std::string::npos)
        << ReadFile(Root() / "stdout.txt");
}

TEST_F(RoadTest, PackageWithoutInstallationSaysSo) {
    const fs::path program = Program("package");
    SetupData(program.parent_path(),
              "<install name='Tool'><updateinformation installationname='nothere'/></install>");
    EXPECT_EQ(Start(program, ""), 0);
    EXPECT_EQ(
        transcript,
        (std::vector<std::string>{
            "error No installation has been found on this computer. You either didn't install the software "
            "or "
            "a buggy antivirus/registry cleaner removed important components. Please reinstall the software.",
            "exit 0"}));
}

} // namespace
