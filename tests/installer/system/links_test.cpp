// Menu entries and desktop links as desktop entries, made and removed in the sandbox.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>

#include "core/ZException.h"
#include "installer/system/ZSetupLinks.h"
#include "installer/system/ZSetupPathMacros.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "platform/win32/DesktopEntry.h"
#include "tests/installer/InstallerSandbox.h"

// Turns shortcut definitions written as XML into .desktop files below a sandboxed applications
// folder, then checks their names, text and removal. The fixture holds the definition, the
// programs folder and a host that supplies the main folder, the rights and the path macros. Load
// fills the definition and has to come before Create and Remove, which hand the same three objects
// to the setup functions. Other tests call the functions for a single link directly, with a link
// path that lacks its extension. Some entries also go through desktop-file-validate, which has to
// be found on the search path.
extern char** environ;

namespace {

using sandbox::Text;
using sandbox::Z;
namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing link shows up as a failed
// comparison.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a program without a shell, its output in a file; the exit status.
int RunProgram(const std::vector<std::string>& args, const std::string& output) {
    // The pointers refer to the strings in args, which stay alive until the child has been started
    // and waited for.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 is opened on the file before it is copied to 2; in the other order the error
    // text would go to the old output.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid;
    // The p variant looks argv[0] up in PATH, and environ hands the child this process's
    // environment.
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // posix_spawnp returns its error number directly. No child exists in that case, so there is
    // nothing to wait for.
    if (rc != 0 || waitpid(pid, &status, 0) < 0) return -1;
    // A child ended by a signal has no exit status and gives -1, which cannot be mistaken for a
    // real status of 0 to 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Like the shipped definition: the maker's and the product's folder with four links.
const char* const Shipped = R"(<install name="Vandrel 1.0">
  <shortcutdirectory name="Orvanel">
    <shortcutdirectory name="Vandrel">
      <shortcut name="Vandrel on the web" destination="http://www.orvanel.invalid/vandrel">The product's web page</shortcut>
      <shortcut name="Update Vandrel" preset="update">Looks for updates</shortcut>
      <shortcut name="Documentation" destination="{main}/Documentation"/>
      <shortcut name="Uninstall Vandrel" preset="uninstall"/>
    </shortcutdirectory>
  </shortcutdirectory>
</install>)";

// Answers the link functions from public fields, so a test can change the rights between two
// Create calls.
class Host : public ZSetupLinkHost {
public:
    bool HasAdminRights() const override { return admin; }
    ZString GetMainFolder() const override { return main; }
    ZString ExpandPath(const ZString& path) const override { return macros.Expand(path); }

    bool admin = false;
    ZString main;
    ZSetupPathMacros macros;
};

class Links : public sandbox::InstallerSandbox {
protected:
    void SetUp() override {
        InstallerSandbox::SetUp();
        main = Root() / "inst/Vandrel";
        fs::create_directories(main / "Documentation");
        // Destinations that do not exist get no link, so this file and the Documentation folder
        // have to be there before Create runs.
        std::ofstream(main / "setup") << "#!/bin/sh\n";
        fs::permissions(main / "setup", fs::perms(0755));
        programs = Home() / ".local/share/applications";
        fs::create_directories(programs);
        host.main = Z(main.string());
        // Resolve rebuilds the table and drops macros added earlier, so main has to be added after
        // it.
        host.macros.Resolve();
        host.macros.Add("main", Z(main.string()));
    }
    void Load(const std::string& text) {
        // Clears what an earlier Load left, because some tests load several definitions in turn.
        definition.ClearContent();
        ZMemoryStream document;
        document.Write(text.data(), int32_t(text.size()));
        // Writing leaves the position behind the text; loading has to begin at its start.
        document.Seek(0, 0);
        ASSERT_TRUE(definition.LoadFromStream(document));
    }
    void Create() { ZCreateSetupLinks(host, Z(programs.string()), definition); }
    void Remove() { ZRemoveSetupLinks(host, Z(programs.string()), definition); }
    // The folder that the two nested shortcutdirectory elements of Shipped lead to.
    fs::path Product() const { return programs / "Orvanel/Vandrel"; }

    fs::path main;
    fs::path programs;
    Host host;
    ZXmlItem definition;
};

TEST_F(Links, TheShippedTreeGivesValidEntriesOfEachKind) {
    Load(Shipped);
    Create();
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(Product()))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Documentation.desktop", "Uninstall Vandrel.desktop",
                                               "Update Vandrel.desktop", "Vandrel on the web.desktop"}));
    for (const std::string& name : names) {
        std::string report = (Root() / "validate.txt").string();
        // RunProgram truncates the report each time, so a failure prints the validator's words
        // about this one entry.
        EXPECT_EQ(RunProgram({"desktop-file-validate", (Product() / name).string()}, report), 0)
            << name << ": " << ReadFile(report);
    }
    std::string m = main.string();
    EXPECT_EQ(ReadFile(Product() / "Vandrel on the web.desktop"),
              "[Desktop Entry]\nType=Link\nName=Vandrel on the web\n"
              "Comment=The product's web page\nURL=http://www.orvanel.invalid/vandrel\n");
    // The preset becomes the setup program in the main folder with the preset word as its
    // argument, and Path is that same folder.
    EXPECT_EQ(ReadFile(Product() / "Update Vandrel.desktop"),
              "[Desktop Entry]\nType=Application\nName=Update Vandrel\nComment=Looks for updates\n"
              "Exec=" +
                  m + "/setup update\nPath=" + m + "\n");
    // No description: the target describes the link.
    EXPECT_EQ(ReadFile(Product() / "Documentation.desktop"),
              "[Desktop Entry]\nType=Link\nName=Documentation\nComment=" + m + "/Documentation\nURL=file://" +
                  m + "/Documentation\n");
}

TEST_F(Links, ExecAndURLValuesAreQuotedAndEncoded) {
    // A blank, a percent sign and double quotes in one folder name: Exec and URL each need a
    // different escape for them.
    fs::path odd = Root() / "my apps/100% \"sure\"";
    fs::create_directories(odd);
    std::ofstream(odd / "run me") << "#!/bin/sh\n";
    fs::permissions(odd / "run me", fs::perms(0755));
    std::ofstream(odd / "read me.txt") << "x";
    ZCreateFileLink(Z((odd / "run me").string()), Z((programs / "Odd").string()), "--mode $HOME a\\b 50%",
                    "");
    ZCreateFileLink(Z((odd / "read me.txt").string()), Z((programs / "Text").string()), "",
                    "Line one\nName=Evil");
    std::string o = odd.string();
    std::string app = ReadFile(programs / "Odd.desktop");
    // Two layers of escaping add up. Quoting an argument puts a backslash before a double quote, a
    // dollar sign or a backslash, and the entry's own string rule then doubles every backslash.
    // The single backslash in the a and b argument thus becomes two and then four. A percent sign
    // is doubled, since a single one would start a field code, and does not force quotes: 50%
    // becomes 50%%.
    EXPECT_NE(app.find("\nExec=\"" + Root().string() +
                       "/my apps/100%% \\\\\"sure\\\\\"/run me\" --mode \"\\\\$HOME\" "
                       "\"a\\\\\\\\b\" 50%%\n"),
              std::string::npos)
        << app;
    std::string text = ReadFile(programs / "Text.desktop");
    // The line break is written as a backslash and an n, so the second line stays part of Comment
    // and does not become a Name key.
    EXPECT_NE(text.find("\nComment=Line one\\nName=Evil\n"), std::string::npos) << text;
    // The URL uses percent-encoding: the blank becomes %20, the percent sign %25 and the double
    // quote %22, while the slashes stay.
    EXPECT_NE(text.find("\nURL=file://" + Root().string() + "/my%20apps/100%25%20%22sure%22/read%20me.txt\n"),
              std::string::npos)
        << text;
    for (const char* name : {"Odd.desktop", "Text.desktop"}) {
        std::string report = (Root() / "validate.txt").string();
        EXPECT_EQ(RunProgram({"desktop-file-validate", (programs / name).string()}, report), 0)
            << name << ": " << ReadFile(report);
    }
}

TEST_F(Links, PresetWordsTargetsAndTheDesktop) {
    Load(R"(<install name="V">
  <shortcut name="Up" preset="UPDATE"/>
  <shortcut name="Odd" preset="repair"/>
  <shortcut name="Empty" preset=""/>
  <shortcut name="Later" destination="{main}/NotYet"/>
  <shortcut name="Web" destination="HTTP://www.orvanel.invalid/x"/>
  <shortcut name="Desk" destination="{main}/setup" arguments="-a  -b" desktop="1">On the desktop</shortcut>
</install>)");
    Create();
    // The preset word is recognised without regard to case, yet passed to the program as written.
    EXPECT_NE(ReadFile(programs / "Up.desktop").find("\nExec=" + main.string() + "/setup UPDATE\n"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(programs / "Odd.desktop")); // unknown word: no target, no link
    EXPECT_FALSE(fs::exists(programs / "Empty.desktop"));
    EXPECT_FALSE(fs::exists(programs / "Later.desktop")); // a target not there yet
    EXPECT_TRUE(fs::exists(programs / "Web.desktop"));    // addresses are linked without a test
    EXPECT_FALSE(fs::exists(programs / "Desk.desktop"));
    std::string desk = ReadFile(Home() / "Desktop/Desk.desktop");
    // The arguments are handled as separate words, so the two blanks between -a and -b come out as
    // one.
    EXPECT_NE(desk.find("\nExec=" + main.string() + "/setup -a -b\n"), std::string::npos) << desk;

    // With admin rights the desktop is the shared one, which this system lacks: skipped silently.
    fs::remove(Home() / "Desktop/Desk.desktop");
    host.admin = true;
    Create();
    EXPECT_FALSE(fs::exists(Home() / "Desktop/Desk.desktop"));
    host.admin = false;
    // Puts the desktop link back, so that Remove has one to delete there. The entries still in the
    // programs folder are simply replaced.
    Create();
    Remove();
    EXPECT_FALSE(fs::exists(Home() / "Desktop/Desk.desktop"));
    // Remove also met Odd, Empty and Later, which never got a link, and passed over them.
    EXPECT_TRUE(fs::is_empty(programs));
}

TEST_F(Links, RemovalKeepsTheTopFolderAndFoldersWithTheUsersFiles) {
    Load(Shipped);
    Create();
    // The definition does not name this file, so Remove has to leave it and the folder around it.
    std::ofstream(Product() / "notes.txt") << "mine";
    Remove();
    EXPECT_TRUE(fs::exists(Product() / "notes.txt"));
    // One entry is left, the notes: the four links went although their folder had to stay.
    EXPECT_EQ(std::distance(fs::directory_iterator(Product()), fs::directory_iterator()), 1);
    // Removing again: everything already gone is skipped without a message.
    Remove();
    fs::remove(Product() / "notes.txt");
    // With the notes gone the product folder is empty, so it is removed, and then its parent,
    // which held nothing else.
    Remove();
    EXPECT_FALSE(fs::exists(programs / "Orvanel"));
    EXPECT_TRUE(fs::is_directory(programs)); // the folder of the top call stays
}

TEST_F(Links, AFolderAtTheLinkPathSkipsThatShortcutOnly) {
    Load(Shipped);
    fs::create_directories(Product() / "Documentation.desktop");
    Create();
    EXPECT_TRUE(fs::is_directory(Product() / "Documentation.desktop"));
    EXPECT_TRUE(fs::exists(Product() / "Uninstall Vandrel.desktop"));
    EXPECT_TRUE(fs::exists(Product() / "Vandrel on the web.desktop"));
    // A link that could not be put in place must not leave a temporary file beside the others.
    for (auto& entry : fs::directory_iterator(Product()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos);
    // Uninstalling leaves the folder, which is no link of ours.
    Remove();
    EXPECT_TRUE(fs::is_directory(Product() / "Documentation.desktop"));
}

TEST_F(Links, NamesThatAreNotOneFileNameStopBeforeAnythingIsWritten) {
    for (const char* name : {"../../escape", "a/b", "..", "", "two\nlines"}) {
        for (const char* element : {"shortcut", "shortcutdirectory"}) {
            std::string text = std::string("<install name=\"V\"><") + element +
                               " name=\"\" destination=\"http://x.invalid\"/></install>";
            Load(text);
            // The name is set on the item and not in the text, because XML turns a line break
            // inside an attribute value into a blank.
            definition.GetSubItemAt(0)->SetAttribute("name", Z(name));
            try {
                Create();
                ADD_FAILURE() << element << " " << name;
            } catch (const ZException& e) {
                EXPECT_EQ(Text(e.GetMessage()),
                          "Invalid file name in the installation definition: " + std::string(name) + ".");
            }
            // Still empty, so the name was checked before the folder or link was made.
            EXPECT_TRUE(fs::is_empty(programs)) << element << " " << name;
            // Removal passes over a name that creation refuses, so uninstalling does not stop at
            // it.
            EXPECT_NO_THROW(Remove());
        }
    }
    EXPECT_FALSE(fs::exists(Root() / "escape.desktop"));
}

TEST_F(Links, TheLinkFunctions) {
    try {
        // A target that is not an address has to be an absolute path.
        ZCreateFileLink("relative/setup", Z((programs / "X").string()), "", "");
        ADD_FAILURE();
    } catch (const ZException& e) {
        EXPECT_EQ(Text(e.GetMessage()), "Could not resolve path relative/setup.");
    }
    // ZCreateFileLink does not make missing parent folders, whereas ZCreateSetupLinks makes those
    // of its definition.
    std::string missingFolder = (Root() / "no/such/X").string();
    try {
        ZCreateFileLink("http://www.orvanel.invalid", Z(missingFolder), "", "");
        ADD_FAILURE();
    } catch (const ZException& e) {
        // The message, a blank and the system's text.
        std::string expected = "Could not create file link at \"" + missingFolder +
                               ".desktop\" to \"http://www.orvanel.invalid\". ";
        EXPECT_EQ(Text(e.GetMessage()).substr(0, expected.size()), expected);
        // The system's wording varies, so the test just requires that some text follows the blank.
        EXPECT_GT(Text(e.GetMessage()).size(), expected.size());
    }
    ZCreateFileLink("http://www.orvanel.invalid", Z((programs / "X").string()), "", "first");
    ZCreateFileLink("http://www.orvanel.invalid", Z((programs / "X").string()), "", "second"); // replaced
    EXPECT_NE(ReadFile(programs / "X.desktop").find("Comment=second\n"), std::string::npos);
    // Takes the link path without .desktop, as ZCreateFileLink does. Deleting a missing link
    // throws here, while ZRemoveSetupLinks skips it.
    ZDeleteFileLink(Z((programs / "X").string()));
    EXPECT_FALSE(fs::exists(programs / "X.desktop"));
    EXPECT_THROW(ZDeleteFileLink(Z((programs / "X").string())), ZException);
}

} // namespace
