// The processing page and its install run through the wizard, in the installer sandbox: the
// folders, the files, "setup", the uninstall entry, the links and the installation log.

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "controls/ZProgressBar.h"
#include "controls/ZStatic.h"
#include "core/ZFile.h"
#include "installer/system/ZUninstallEntry.h"
#include "installer/wizard/ZProcessingSetupPage.h"
#include "tests/installer/program/ProgramKit.h"
#include "tests/installer/wizard/WizardFixture.h"

namespace {

// A file that cannot be opened reads as an empty string, so a comparison with known text fails for
// a missing file as well.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class InstallRunTest : public WizardTest {
protected:
    // A definition with two folders, a file in each (the second through a copy enabled under a
    // disabled entry) and one link.
    std::string Definition() {
        const std::string main = (Root() / "inst/main").string();
        const std::string data = (Root() / "inst/data").string();
        // The braces stand for the path of the directory with that id. The file b.txt belongs to a
        // disabled entry for {main}/off, but the enabled copy inside that entry sends it to
        // {extra}, so it arrives as inst/data/b.txt and nowhere else.
        return "<install name='Tool' installationname='tool'><configuration id='all' name='All' "
               "setup='0'>All.</configuration>"
               "<directory id='main' name='Main' windows='0' path='" +
               main + "'/><directory id='extra' name='Extra' windows='0' path='" + data +
               "'/>"
               "<files enabled='1' required='1' destination='{main}'><file name='a.txt' op='create' "
               "source='a.txt'/></files>"
               "<files enabled='0' windows='0' destination='{main}/off'><file name='b.txt' op='create' "
               "source='b.txt'/>"
               "<copy enabled='1' required='1' destination='{extra}'/></files>"
               "<shortcutdirectory name='Orvanel'><shortcut name='Tool site' "
               "destination='http://www.orvanel.invalid/tool'/></shortcutdirectory>"
               "</install>";
    }
    // Finds the page by its type and gives null when the wizard has none, so callers check the
    // result before use.
    ZProcessingSetupPage* Processing(ZSetupWindow& window) {
        for (ZSetupPage* page : window.GetPages())
            if (auto* p = dynamic_cast<ZProcessingSetupPage*>(page)) return p;
        return nullptr;
    }
    static std::string Text(const ZString& s) { return sandbox::Text(s); }
};

TEST_F(InstallRunTest, InstallsFilesSetupEntryLinksAndLog) {
    ZLargeResourceLibrary library;
    DefinePacked(Definition(), {{"a.txt", "alpha"}, {"b.txt", "beta"}}, library);
    const fs::path main = Root() / "inst/main";
    // The second round installs over the first. Every check is the same in both, so replaced
    // files, a second link or a leftover in the main folder would show up as a changed text or
    // count.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The transcript gathers entries over the whole test, and the check below expects those of
        // this round alone.
        transcript.clear();
        ZSetupWindow window(library);
        ZProcessingSetupPage* page = Processing(window);
        ASSERT_NE(page, nullptr);
        // Nothing has been clicked yet: the newly made wizard already stands on this page.
        EXPECT_EQ(PageName(window), "processing");
        // The folders are there before the thread starts, which it does from the modal loop.
        EXPECT_TRUE(fs::is_directory(main));
        EXPECT_TRUE(fs::is_directory(Root() / "inst/data"));
        EXPECT_FALSE(page->GetInstallThread().HasSystemThread());
        EXPECT_EQ(Run(window, {"Exit"}), 2);
        EXPECT_EQ(transcript, (std::vector<std::string>{"onsuccess:E"}));

        EXPECT_EQ(Text(page->GetInfo()->GetContent().GetText()), "Creating shortcuts...");
        EXPECT_NE(Text(page->GetFileInfo()->GetContent().GetText()).find("creating file"), std::string::npos);
        // Without this check, a progress bar that was never set up would pass the next line as 0
        // equal to 0.
        EXPECT_GT(page->GetTotalProgress()->GetValue(), 0);
        EXPECT_EQ(page->GetTotalProgress()->GetValue(), page->GetTotalProgress()->GetMaximum());

        EXPECT_EQ(ReadFile(main / "a.txt"), "alpha");
        EXPECT_EQ(ReadFile(Root() / "inst/data/b.txt"), "beta") << "the copy under a disabled entry";
        EXPECT_FALSE(fs::exists(main / "off"));

        // "setup" is this program without payload, executable.
        EXPECT_EQ(ReadFile(main / "setup"), ReadFile("/proc/self/exe"));
        // The mask keeps the nine read, write and execute bits. 0755 lets everyone run the program
        // but only its owner change it.
        EXPECT_EQ(fs::status(main / "setup").permissions() & fs::perms::all, fs::perms(0755));
        EXPECT_EQ(Text(window.installedSetupPath), (main / "setup").string());
        // The entry is filed under the installationname "tool", not under the name "Tool". The
        // last test covers a definition that has only a name.
        EXPECT_EQ(Text(ZReadUninstallString(ZString("tool"))), (main / "setup").string());

        int links = 0;
        // The search covers the whole sandbox, so the test does not depend on the folder the link
        // goes to, and a second link anywhere would be counted.
        for (auto& entry : fs::recursive_directory_iterator(Root()))
            if (entry.path().extension() == ".desktop") ++links;
        EXPECT_EQ(links, 1);

        const std::string log = ReadFile(main / "setup.state");
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // "starts with" test.
        EXPECT_EQ(log.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
        EXPECT_NE(log.find("\n\t<"), std::string::npos) << log;
        ZXmlItem state;
        state.LoadFromFile(sandbox::Z((main / "setup.state").string()));
        EXPECT_EQ(Text(state.GetAttribute(ZString("mainpath"), ZString())), main.string());
        EXPECT_EQ(Text(state.GetAttribute(ZString("adminrights"), ZString())), "0");
        ZXmlItemIterator entries(&state, ZString("files"));
        ZXmlItem* first = entries.Next();
        ZXmlItem* second = entries.Next();
        ASSERT_TRUE(first && second);
        EXPECT_EQ(Text(first->GetAttribute(ZString("currentpath"), ZString())), main.string());
        EXPECT_EQ(Text(first->GetAttribute(ZString("enabled"), ZString())), "1");
        // The log gives a resolved path only to what was installed: the disabled entry has none,
        // while the enabled copy inside it does.
        EXPECT_FALSE(second->HasAttribute(ZString("currentpath"))) << "the disabled entry";
        ZXmlItem* copy = second->FindSubItem(ZString("copy"));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(Text(copy->GetAttribute(ZString("currentpath"), ZString())),
                  (Root() / "inst/data").string());
        ZXmlItemIterator directories(&state, ZString("directory"));
        EXPECT_EQ(Text(directories.Next()->GetAttribute(ZString("path"), ZString())), main.string());
        // No temporary is left beside the program.
        int inMain = 0;
        // This iterator does not descend and counts folders too, so an "off" folder or a temporary
        // file would raise the number above three.
        for (auto& entry : fs::directory_iterator(main))
            (void)entry, ++inMain;
        EXPECT_EQ(inMain, 3) << "a.txt, setup, setup.state";
    }
}

TEST_F(InstallRunTest, FolderAtAFileShowsTheErrorThenTheErrorPage) {
    ZLargeResourceLibrary library;
    DefinePacked(Definition(), {{"a.txt", "alpha"}, {"b.txt", "beta"}}, library);
    // The folder in the file's place is not empty, so it cannot be removed like an empty one to
    // make room for a.txt.
    fs::create_directories(Root() / "inst/main/a.txt/inside");
    // "No" to the rewrite question ends the run.
    ZDialogScript::AnswerQuestion(false);
    // Both answers are set before the run, because the question and the error box open while Run
    // is still busy.
    ZDialogScript::AnswerBox(1);
    ZSetupWindow window(library);
    EXPECT_EQ(Run(window, {"Exit"}), 2);
    EXPECT_EQ(transcript, (std::vector<std::string>{"onerror:E"}));
    std::vector<ZDialogScript::Shown> shown = ZDialogScript::TakeShown();
    // The checks below index both boxes, so the test has to stop here if one is missing.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, ZDialogScript::QuestionBox);
    EXPECT_EQ(shown[1].kind, ZDialogScript::ErrorBox);
    EXPECT_NE(Text(shown[1].message).find("a.txt"), std::string::npos) << Text(shown[1].message);
    EXPECT_TRUE(window.installedSetupPath.IsEmpty()) << "the run stopped before \"setup\"";
}

// Every entry below root as it stands: kind, permissions, inode and content (or link target),
// empty folders included.
std::map<std::string, std::string> Inventory(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        // lstat describes a link itself and not its target, so a link that was replaced or points
        // elsewhere is noticed.
        struct stat info;
        if (lstat(it->path().c_str(), &info) != 0) continue;
        // The mode holds both the kind and the permissions. The inode shows up a file that was
        // written anew with the same content, which a comparison of content alone would take for
        // untouched. Times are left out.
        std::string entry = std::to_string(info.st_mode) + " " + std::to_string(info.st_ino) + " ";
        if (S_ISLNK(info.st_mode))
            entry += "-> " + fs::read_symlink(it->path()).string();
        else if (S_ISREG(info.st_mode))
            entry += std::to_string(std::hash<std::string>()(ReadFile(it->path())));
        out[fs::relative(it->path(), root).string()] = entry;
    }
    return out;
}

// What changed between two inventories, one line per entry.
std::string Differences(const std::map<std::string, std::string>& before,
                        const std::map<std::string, std::string>& after) {
    // Stays empty when nothing changed. The first loop finds entries that are gone or different,
    // the second those that only the later inventory has. With a=1 before and a=2, b=1 after, the
    // result is "changed: a (1 -> 2)" and "new: b", each on its own line.
    std::string out;
    for (const auto& [path, entry] : before) {
        auto found = after.find(path);
        if (found == after.end())
            out += "gone: " + path + "\n";
        else if (found->second != entry)
            out += "changed: " + path + " (" + entry + " -> " + found->second + ")\n";
    }
    for (const auto& [path, entry] : after)
        if (!before.count(path)) out += "new: " + path + "\n";
    return out;
}

// A run that fails while writing puts everything back: the files it replaced (the same files,
// by inode), the folders it made, "setup", the log, the entry and the links.
TEST_F(InstallRunTest, AFailedRunLeavesTheComputerAsItWas) {
    struct Case {
        const char* name;
        // Handed to the pack tool: the cases with 7 hold compressed content, the one with 0 holds
        // it as it is. The expected error message depends on it too.
        int flags;
        bool diskFull;
    };
    for (const Case& c : {Case{"bit flip, compressed", 7, false}, Case{"bit flip, stored", 0, false},
                          Case{"disk full", 7, true}}) {
        SCOPED_TRACE(c.name);
        // Each case works in a folder of its own, so what an earlier case left cannot affect it.
        // The names contain spaces, which is why the command below quotes its paths.
        const fs::path work = Root() / c.name;
        const fs::path main = work / "main";
        const fs::path data = work / "data";
        // The entry for a.txt comes first and the one for b.bin, which fails, second. By then
        // a.txt has been replaced, so there is something to restore, and {extra}/deep/er gives
        // several nested folders to remove.
        std::string xml = "<install name='Tool' installationname='tool'><configuration id='all' name='All' "
                          "setup='0'>All.</configuration>"
                          "<directory id='main' name='Main' windows='0' path='" +
                          main.string() + "'/><directory id='extra' name='Extra' windows='0' path='" +
                          data.string() +
                          "'/>"
                          "<files enabled='1' required='1' destination='{main}'><file name='a.txt' "
                          "op='create' source='a.txt'/></files>"
                          "<files enabled='1' required='1' destination='{extra}/deep/er'><file name='b.bin' "
                          "op='create' source='b.bin'/></files>"
                          "<shortcutdirectory name='Orvanel'><shortcut name='Tool site' "
                          "destination='http://www.orvanel.invalid/tool'/></shortcutdirectory></install>";
        // The definition is written with single quotes to keep the C++ text readable, and each one
        // is turned into a double quote. No path or text in it may therefore contain an
        // apostrophe.
        for (char& ch : xml)
            if (ch == '\'') ch = '"';
        std::string big;
        // 3 << 19 is 1572864 bytes, three times the 512 KiB limit of the disk-full case. The bytes
        // follow a mixed pattern: i = 1 gives 7919 >> 5 = 247, and i = 2 gives 494, of which the
        // low byte 238 is kept. The product wraps around for large i, which is well defined for
        // unsigned numbers.
        for (int i = 0; i < (3 << 19); ++i)
            big += char((uint32_t(i) * 7919u) >> 5);
        programkit::WriteFile(work / "src/a.txt", "new alpha");
        programkit::WriteFile(work / "src/b.bin", big);
        programkit::WriteFile(work / "template.xml", xml);
        const fs::path lib = work / "lib.dat";
        const std::string command = std::string("'") + VANDREL_PACK + "' library " + std::to_string(c.flags) +
                                    " '" + (work / "template.xml").string() + "' '" +
                                    (work / "src").string() + "' '" + lib.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        if (!c.diskFull) {
            // One bit inside the second file's stored content.
            ZLargeResourceLibrary probe;
            probe.GetFileStream().Open(sandbox::Z(lib.string()), ZStdFileStream::OpenRead);
            probe.Open(&probe.GetFileStream());
            // Stays negative when no item is named b.bin, and the check after the loop then stops
            // the test before the value is used as an index.
            int64_t start = -1;
            ZXmlItemWalker walker;
            walker.Begin(&probe);
            for (ZXmlItem* item = walker.Next(); item; item = walker.Next())
                if (Text(item->GetAttribute(ZString("name"), ZString())) == "b.bin")
                    start = ZString::ToInt64(item->GetAttribute(ZString("filestart"), ZString()));
            ASSERT_GE(start, 0);
            std::string bytes = ReadFile(lib);
            // filestart counts from the start of the library file, so it can index the bytes
            // directly. The exclusive or flips one bit, for example 0x41 to 0x51, and leaves the
            // size alone, so only the content is wrong and the library still opens.
            bytes[size_t(start) + 1000] ^= 0x10;
            programkit::WriteFile(lib, bytes);
        }
        // Opened only now, after the bit was flipped, so that the run reads the damaged file.
        ZLargeResourceLibrary library;
        library.GetFileStream().Open(sandbox::Z(lib.string()), ZStdFileStream::OpenRead);
        library.Open(&library.GetFileStream());

        // An earlier file the run replaces, and one of the user's beside it.
        programkit::WriteFile(main / "a.txt", "old alpha");
        programkit::WriteFile(main / "notes.txt", "mine");
        // The moment matters: the library and its sources lie below Root() and have to exist
        // already, while the wizard must not, since making it already creates the installation
        // folders.
        const auto before = Inventory(Root());

        // Read in every case, because the limit is set back after the run whether or not it was
        // lowered.
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        if (c.diskFull) {
            // No file may grow past 512 KiB: the second file cannot be written.
            signal(SIGXFSZ, SIG_IGN);
            rlimit small = saved;
            small.rlim_cur = 1 << 19;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        ZDialogScript::AnswerBox(1);
        {
            // The inner block destroys the wizard before the second inventory, so anything it
            // changes while closing is compared as well.
            ZSetupWindow window(library);
            EXPECT_EQ(Run(window, {"Exit"}), 2);
            EXPECT_EQ(transcript, (std::vector<std::string>{"onerror:E"}));
        }
        // Put back at once, because the next case writes a library larger than the lowered limit
        // allows.
        setrlimit(RLIMIT_FSIZE, &saved);
        transcript.clear();
        std::vector<ZDialogScript::Shown> shown = ZDialogScript::TakeShown();
        // Exactly one box: replacing the old a.txt asks no question, and undoing the run reports
        // no second error.
        ASSERT_EQ(shown.size(), 1u);
        const std::string message = Text(shown[0].message);
        // The stored content is found out by its digest, the compressed one by its decompressor.
        EXPECT_NE(message.find(c.diskFull     ? "Probably disk full."
                               : c.flags == 0 ? "Resource library file is corrupt."
                                              : "Source compressed stream has invalid content."),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("The installation has been undone"), std::string::npos) << message;
        // The folders the directory page remembered for this run go back with it too.
        EXPECT_EQ(Differences(before, Inventory(Root())), "");
        EXPECT_FALSE(fs::exists(data));
        // The entry is read by its key and not looked for as a file. Reading one that does not
        // exist throws, which proves here that the failed run left none.
        EXPECT_THROW(ZReadUninstallString(ZString("tool")), ZException);
    }
}

TEST_F(InstallRunTest, AWizardDestroyedDuringItsRunWaitsForItWithoutDeadlock) {
    // Enough files that the run is still filling its displays, which takes the window's lock,
    // while the wizard is destroyed.
    const std::string main = (Root() / "inst/many").string();
    std::string xml = "<install name='Many'><configuration id='all' name='All' setup='0'>All.</configuration>"
                      "<directory id='main' name='Main' windows='0' path='" +
                      main + "'/><files enabled='1' required='1' destination='{main}'>";
    std::vector<std::pair<std::string, std::string>> files;
    // 400 files of 4096 bytes make about 1.6 MB. The fill letter repeats after 26 files, so f0 and
    // f26 both hold "a" and f27 holds "b".
    for (int i = 0; i < 400; ++i) {
        const std::string name = "f" + std::to_string(i) + ".bin";
        xml += "<file name='" + name + "' op='create' source='" + name + "'/>";
        files.emplace_back(name, std::string(4096, char('a' + i % 26)));
    }
    xml += "</files></install>";
    ZLargeResourceLibrary library;
    DefinePacked(xml, files, library);
    {
        ZSetupWindow window(library);
        ZProcessingSetupPage* page = Processing(window);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(PageName(window), "processing");
        // Started by hand and without Run, so the test keeps control and can destroy the wizard in
        // the middle of the run.
        page->GetInstallThread().Start();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The first file text is the sign that the run has begun to fill its displays. The time
        // limit keeps a run that never starts from hanging the test.
        while (page->GetFileInfo()->GetContent().GetText().IsEmpty() &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Without this check, the test could destroy a wizard whose run had not begun and pass
        // without having tried the wait.
        ASSERT_FALSE(page->GetFileInfo()->GetContent().GetText().IsEmpty()) << "the run started";
    }
    // The run was waited for to its end: the log is complete.
    EXPECT_TRUE(fs::exists(fs::path(main) / "setup.state"));
    // The last of the 400 files in the definition, so the run was not cut short when the wizard
    // went away.
    EXPECT_TRUE(fs::exists(fs::path(main) / "f399.bin"));
}

TEST_F(InstallRunTest, WithoutDirectoriesTheMainPathIsTheSharedDataFolder) {
    Define("<install name='Tool'/>");
    ZSetupWindow window(library_);
    EXPECT_EQ(Run(window, {"Exit"}), 2);
    const std::string folder = Text(ZFile::GetSystemFolder(0));
    // The folder comes from the system and not from the definition, so this makes sure that it was
    // redirected into the sandbox.
    EXPECT_TRUE(UnderRoot(folder));
    EXPECT_TRUE(fs::exists(fs::path(folder) / "setup"));
    EXPECT_TRUE(fs::exists(fs::path(folder) / "setup.state"));
    EXPECT_EQ(Text(ZReadUninstallString(ZString("Tool"))), folder + "/setup") << "the name as key";
}

} // namespace
