// "View in web browser": the page of the described control goes to the data folder's
// "Documentations", named after the control without the maker's name and made safe, and is handed
// to the system's opener once; a data folder that cannot be written shows the error instead.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "core/module/ZModule.h"
#include "dialogs/ZDialogScript.h"
#include "dialogs/ZHelpCommands.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "dialogs/windows/help/ZGenerateDocumentation.h"
#include "dialogs/windows/help/ZViewerWindow.h"
#include "gui/ZWindows.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"
#include "tests/controls/ControlWindowKit.h"

namespace fs = std::filesystem;

namespace {

std::string Str(const ZString& text) {
    ZBuffer utf8 = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(utf8.GetData()), size_t(utf8.GetSize()));
}

class ExportTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        ZDialogScript::Reset();
        ZInstallDialogWindows();
        ZTakeHelpWindowsShown();
        home = fs::temp_directory_path() / ("vandrel-export-" + std::to_string(::getpid()));
        fs::remove_all(home);
        fs::create_directories(home / "bin");
        fs::create_directories(home / "data");
        opened = home / "opened.txt";
        std::ofstream(home / "bin" / "xdg-open")
            << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << opened.string() << "'\n";
        fs::permissions(home / "bin" / "xdg-open", fs::perms::owner_all);
        savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        savedData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        setenv("PATH", ((home / "bin").string() + ":" + savedPath).c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").string().c_str(), 1);
        savedModule = ZModuleInstance;
        static ZModule* module = new ZModule; // one for the process: a module that goes ends the fonts
        module->SetProductName(ZString("Orvanel Vandrel"));
        ZModuleInstance = module;
    }
    void TearDown() override {
        ZModuleInstance = savedModule;
        setenv("PATH", savedPath.c_str(), 1);
        setenv("XDG_DATA_HOME", savedData.c_str(), 1);
        ZSetShowHelpHook(nullptr);
        ZDialogScript::Reset();
        // The opener runs on its own and may still be writing its line: try again until it is done.
        std::error_code error;
        for (int i = 0; i < 100; ++i) {
            fs::remove_all(home, error);
            if (!error) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_FALSE(error) << error.message();
        ControlWindowTest::TearDown();
    }
    std::string Opened() {
        // The opener runs on its own and nothing tells the test when it is done: wait until its
        // whole line is there (the file shows before its text does), with a generous minute for
        // a loaded machine that is slow to start a shell.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::string text;
        for (;;) {
            std::ifstream in(opened);
            std::stringstream read;
            read << in.rdbuf();
            text = read.str();
            if ((!text.empty() && text.back() == '\n') || std::chrono::steady_clock::now() >= until) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return text;
    }
    // A shown window of that name with a help text of its own.
    std::unique_ptr<ZWindow> Named(const char* name) {
        auto named = std::make_unique<ZWindow>(nullptr, ZString::Copy8Bit(name), ZString("w"));
        Place(*named, 100, 100, 300, 200);
        named->ShowWindow();
        named->SetHelp(ZString("The window's help."));
        return named;
    }
    fs::path Documentations() const {
        return fs::path(Str(ZModule::GetDataPath(ZString("Orvanel Vandrel")))) / "Documentations";
    }

    fs::path home, opened;
    std::string savedPath, savedData;
    ZModule* savedModule = nullptr;
};

TEST_F(ExportTest, ThePageGoesToTheDataFolderAndIsOpenedOnce) {
    for (const char* name : {"Orvanel Vandrel", "orvanel Vandrel"}) {
        SCOPED_TRACE(name);
        fs::remove(opened);
        auto named = Named(name);
        ZAnswerHelpWindow(3);
        named->ShowHelp(1, named.get());
        const fs::path page = Documentations() / "Vandrel" / "Vandrel_documentation.htm";
        EXPECT_TRUE(fs::exists(page));
        EXPECT_EQ(Opened(), page.string() + "\n");
    }
}

TEST_F(ExportTest, NamesFromMarkupStayInsideTheDocumentationsFolder) {
    const struct {
        const char* name;
        const char* folder;
    } cases[] = {{"../../x", "%2E%2E%2F%2E%2E%2Fx"}, {"a/b", "a%2Fb"}, {"Plain_name-1", "Plain_name-1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Str(ZDocumentationName(ZString::Copy8Bit(c.name))), c.folder);
        auto named = Named(c.name);
        ZAnswerHelpWindow(3);
        named->ShowHelp(1, named.get());
        EXPECT_TRUE(fs::exists(Documentations() / c.folder / (std::string(c.folder) + "_documentation.htm")));
    }
    EXPECT_FALSE(fs::exists(Documentations().parent_path().parent_path() / "x"));
}

TEST_F(ExportTest, AnUnwritableDataFolderShowsTheErrorAfterTheHelpWindow) {
    // A file where the folder must go: no folder can be made there, whoever runs the test.
    fs::create_directories(Documentations().parent_path());
    std::ofstream(Documentations()) << "in the way";
    auto named = Named("Orvanel Vandrel");
    ZAnswerHelpWindow(3);
    ZDialogScript::AnswerBox(1);
    named->ShowHelp(1, named.get());
    EXPECT_EQ(ZTakeHelpWindowsShown().size(), 1u);
    const auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ZDialogScript::ErrorBox);
    EXPECT_FALSE(fs::exists(opened)) << "a page never created is not opened";
}

} // namespace

namespace {

TEST_F(ExportTest, CtrlAltShiftWritesThePageToTheChosenFileWithoutOpeningIt) {
    ZSetDocumentationFolder(ZString::Copy8Bit(home.string().c_str()));
    const std::string chosen = (home / "chosen.htm").string();
    ZDialogScript::AnswerFileDialog(ZString::Copy8Bit(chosen.c_str()));
    for (int key : {VK_CONTROL, VK_MENU, VK_SHIFT})
        Win32InputKey(key, true);
    ZGenerateDocumentationCommand(window);
    for (int key : {VK_CONTROL, VK_MENU, VK_SHIFT})
        Win32InputKey(key, false);
    ZSetDocumentationFolder(ZString());
    const auto dialogs = ZDialogScript::TakeFileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(Str(dialogs[0].name), "generatedocumentation");
    EXPECT_EQ(Str(dialogs[0].caption), "Generate documentation");
    EXPECT_TRUE(dialogs[0].save);
    ASSERT_EQ(dialogs[0].filters.size(), 1u);
    EXPECT_EQ(Str(dialogs[0].filters[0].first), "HTM files");
    EXPECT_EQ(Str(dialogs[0].filters[0].second), "htm");
    EXPECT_TRUE(fs::exists(chosen));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(opened));
    EXPECT_TRUE(ZTakeHelpCommandCalls().empty());
}

} // namespace

namespace {

// The page's head, the hand-written parts in their order (missing ones writing nothing), a
// module name beyond 8 bits as numeric references, no closing html tag; a second page replaces
// the first.
TEST_F(ExportTest, ThePageHasItsHeadAndIncludesInOrder) {
    const fs::path includes = home / "includes";
    fs::create_directories(includes);
    std::ofstream(includes / "GENDOC_INTRO.txt") << "intro\n";
    std::ofstream(includes / "GENDOC_1.txt") << "one\n";
    std::ofstream(includes / "GENDOC_3.txt") << "three\n";
    std::ofstream(includes / "GENDOC_OUTRO.txt") << "outro\n";
    std::ofstream(includes / "insert.txt") << "insert\n";
    ZSetDocumentationIncludeFolder(ZString::Copy8Bit(includes.string().c_str()));
    const ZStringList saved = ZDocumentationInserts;
    ZDocumentationInserts.Add(ZString::Copy8Bit((includes / "insert.txt").string().c_str()));
    ZDocumentationInserts.Add(ZString::Copy8Bit((includes / "missing.txt").string().c_str()));
    const char16_t name[] = u"Gr\u00f6\u00dfe \u20ac";
    ZModuleInstance->SetProductName(ZString(name));
    const std::string page = (home / "page.htm").string();
    std::ofstream(page) << "an older, longer page that must not show through";
    EXPECT_TRUE(ZGenerateDocumentation(window, ZString::Copy8Bit(page.c_str())));
    ZModuleInstance->SetProductName(ZString("Orvanel Vandrel"));
    ZDocumentationInserts = saved;
    ZSetDocumentationIncludeFolder(ZString());

    std::ifstream in(page, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string expectedPath =
        std::string(VANDREL_SOURCE_DIR) + "/tests/dialogs/help/data/head_and_includes.htm";
    if (std::getenv("VANDREL_UPDATE_GOLDEN"))
        fs::copy_file(page, expectedPath, fs::copy_options::overwrite_existing);
    std::ifstream expected(expectedPath, std::ios::binary);
    std::stringstream expectedText;
    expectedText << expected.rdbuf();
    std::istringstream got(text.str()), want(expectedText.str());
    std::string a, b;
    for (int line = 1; std::getline(want, b); ++line) {
        ASSERT_TRUE(std::getline(got, a)) << "line " << line << " missing";
        EXPECT_EQ(a, b) << "line " << line;
    }
    EXPECT_FALSE(std::getline(got, a)) << "more lines than expected: " << a;
    EXPECT_TRUE(ZDialogScript::TakeShown().empty());
}

} // namespace

namespace {

// Only an images folder the generator made is emptied; a user's folder of that name keeps its files.
TEST_F(ExportTest, OnlyTheGeneratorsOwnImagesFolderIsEmptied) {
    const fs::path mine = home / "mine", user = home / "user";
    fs::create_directories(mine);
    ZGenerateDocumentation(window, ZString::Copy8Bit((mine / "page.htm").string().c_str()));
    ASSERT_TRUE(fs::exists(mine / "images" / ".vandrel-documentation"));
    std::ofstream(mine / "images" / "old.png") << "old";
    ZGenerateDocumentation(window, ZString::Copy8Bit((mine / "page.htm").string().c_str()));
    EXPECT_FALSE(fs::exists(mine / "images" / "old.png")) << "a second generation replaces the pictures";
    EXPECT_TRUE(fs::exists(mine / "images" / ".vandrel-documentation"));

    fs::create_directories(user / "images");
    std::ofstream(user / "images" / "photo.png") << "a photo";
    for (int run = 0; run < 2; ++run)
        ZGenerateDocumentation(window, ZString::Copy8Bit((user / "page.htm").string().c_str()));
    EXPECT_TRUE(fs::exists(user / "images" / "photo.png"));
    EXPECT_FALSE(fs::exists(user / "images" / ".vandrel-documentation"));
}

} // namespace
