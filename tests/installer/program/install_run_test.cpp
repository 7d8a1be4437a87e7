// The processing page and its install run through the wizard, in the installer sandbox: the
// folders, the files, "setup", the uninstall entry, the links and the installation log.

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "controls/ZProgressBar.h"
#include "controls/ZStatic.h"
#include "core/ZFile.h"
#include "installer/system/ZUninstallEntry.h"
#include "installer/wizard/ZProcessingSetupPage.h"
#include "tests/installer/wizard/WizardFixture.h"

namespace {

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
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        transcript.clear();
        ZSetupWindow window(library);
        ZProcessingSetupPage* page = Processing(window);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(PageName(window), "processing");
        // The folders are there before the thread starts, which it does from the modal loop.
        EXPECT_TRUE(fs::is_directory(main));
        EXPECT_TRUE(fs::is_directory(Root() / "inst/data"));
        EXPECT_FALSE(page->GetInstallThread().HasSystemThread());
        EXPECT_EQ(Run(window, {"Exit"}), 2);
        EXPECT_EQ(transcript, (std::vector<std::string>{"onsuccess:E"}));

        EXPECT_EQ(Text(page->GetInfo()->GetContent().GetText()), "Creating shortcuts...");
        EXPECT_NE(Text(page->GetFileInfo()->GetContent().GetText()).find("creating file"), std::string::npos);
        EXPECT_GT(page->GetTotalProgress()->GetValue(), 0);
        EXPECT_EQ(page->GetTotalProgress()->GetValue(), page->GetTotalProgress()->GetMaximum());

        EXPECT_EQ(ReadFile(main / "a.txt"), "alpha");
        EXPECT_EQ(ReadFile(Root() / "inst/data/b.txt"), "beta") << "the copy under a disabled entry";
        EXPECT_FALSE(fs::exists(main / "off"));

        // "setup" is this program without payload, executable.
        EXPECT_EQ(ReadFile(main / "setup"), ReadFile("/proc/self/exe"));
        EXPECT_EQ(fs::status(main / "setup").permissions() & fs::perms::all, fs::perms(0755));
        EXPECT_EQ(Text(window.installedSetupPath), (main / "setup").string());
        EXPECT_EQ(Text(ZReadUninstallString(ZString("tool"))), (main / "setup").string());

        int links = 0;
        for (auto& entry : fs::recursive_directory_iterator(Root()))
            if (entry.path().extension() == ".desktop") ++links;
        EXPECT_EQ(links, 1);

        const std::string log = ReadFile(main / "setup.state");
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
        EXPECT_FALSE(second->HasAttribute(ZString("currentpath"))) << "the disabled entry";
        ZXmlItem* copy = second->FindSubItem(ZString("copy"));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(Text(copy->GetAttribute(ZString("currentpath"), ZString())),
                  (Root() / "inst/data").string());
        ZXmlItemIterator directories(&state, ZString("directory"));
        EXPECT_EQ(Text(directories.Next()->GetAttribute(ZString("path"), ZString())), main.string());
        // No temporary is left beside the program.
        int inMain = 0;
        for (auto& entry : fs::directory_iterator(main))
            (void)entry, ++inMain;
        EXPECT_EQ(inMain, 3) << "a.txt, setup, setup.state";
    }
}

TEST_F(InstallRunTest, FolderAtAFileShowsTheErrorThenTheErrorPage) {
    ZLargeResourceLibrary library;
    DefinePacked(Definition(), {{"a.txt", "alpha"}, {"b.txt", "beta"}}, library);
    fs::create_directories(Root() / "inst/main/a.txt/inside");
    // "No" to the rewrite question ends the run.
    ZDialogScript::AnswerQuestion(false);
    ZDialogScript::AnswerBox(1);
    ZSetupWindow window(library);
    EXPECT_EQ(Run(window, {"Exit"}), 2);
    EXPECT_EQ(transcript, (std::vector<std::string>{"onerror:E"}));
    std::vector<ZDialogScript::Shown> shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, ZDialogScript::QuestionBox);
    EXPECT_EQ(shown[1].kind, ZDialogScript::ErrorBox);
    EXPECT_NE(Text(shown[1].message).find("a.txt"), std::string::npos) << Text(shown[1].message);
    EXPECT_TRUE(window.installedSetupPath.IsEmpty()) << "the run stopped before \"setup\"";
}

TEST_F(InstallRunTest, AWizardDestroyedDuringItsRunWaitsForItWithoutDeadlock) {
    // Enough files that the run is still filling its displays, which takes the window's lock,
    // while the wizard is destroyed.
    const std::string main = (Root() / "inst/many").string();
    std::string xml = "<install name='Many'><configuration id='all' name='All' setup='0'>All.</configuration>"
                      "<directory id='main' name='Main' windows='0' path='" +
                      main + "'/><files enabled='1' required='1' destination='{main}'>";
    std::vector<std::pair<std::string, std::string>> files;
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
        page->GetInstallThread().Start();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (page->GetFileInfo()->GetContent().GetText().IsEmpty() &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(page->GetFileInfo()->GetContent().GetText().IsEmpty()) << "the run started";
    }
    // The run was waited for to its end: the log is complete.
    EXPECT_TRUE(fs::exists(fs::path(main) / "setup.state"));
    EXPECT_TRUE(fs::exists(fs::path(main) / "f399.bin"));
}

TEST_F(InstallRunTest, WithoutDirectoriesTheMainPathIsTheSharedDataFolder) {
    Define("<install name='Tool'/>");
    ZSetupWindow window(library_);
    EXPECT_EQ(Run(window, {"Exit"}), 2);
    const std::string folder = Text(ZFile::GetSystemFolder(0));
    EXPECT_TRUE(UnderRoot(folder));
    EXPECT_TRUE(fs::exists(fs::path(folder) / "setup"));
    EXPECT_TRUE(fs::exists(fs::path(folder) / "setup.state"));
    EXPECT_EQ(Text(ZReadUninstallString(ZString("Tool"))), folder + "/setup") << "the name as key";
}

} // namespace
