// The uninstall window over a real installation made by the wizard in the installer sandbox: the
// note to a test server on 127.0.0.1, the removal, the final messages and the window's buttons.

#include <unistd.h>

#include <ctime>
#include <fstream>

#include "controls/ZCheckBox.h"
#include "controls/edit/ZEdit.h"
#include "core/ZFile.h"
#include "installer/run/ZUninstallWindow.h"
#include "installer/system/ZUninstallEntry.h"
#include "io/ZWebForm.h"
#include "shellui/ZWebFormToken.h"
#include "tests/installer/wizard/WizardFixture.h"
#include "tests/io/net_test_server.h"

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Undoes form encoding: "+" becomes a space and "%" with two hex digits becomes one byte, so
// "a%2Bb+c" gives "a+b c". A "%" with fewer than two characters after it is copied as it stands;
// otherwise both characters must be hex digits, since std::stoi throws when it finds none.
std::string Decode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+')
            out += ' ';
        else if (s[i] == '%' && i + 2 < s.size()) {
            out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            // Skips the two digits; the loop's own ++i then steps past the "%".
            i += 2;
        } else
            out += s[i];
    }
    return out;
}

// Splits a POST body into its pairs, keeping their order and any duplicates, so comparing the
// result also checks the order in which fields are sent. The headers must end in two bare line
// feeds; without them the list is empty. Values are decoded, names are not.
Fields BodyFields(const std::string& request) {
    Fields fields;
    size_t start = request.find("\n\n");
    if (start == std::string::npos) return fields;
    std::string body = request.substr(start + 2);
    size_t at = 0;
    while (at < body.size()) {
        size_t end = body.find('&', at);
        if (end == std::string::npos) end = body.size();
        std::string pair = body.substr(at, end - at);
        size_t eq = pair.find('=');
        // A pair without "=" becomes a name with an empty value, because substr(0, npos) takes the
        // whole pair.
        fields.emplace_back(pair.substr(0, eq), eq == std::string::npos ? "" : Decode(pair.substr(eq + 1)));
        // For "a=1&b" the ends are 3 and 5, so at becomes 4 and then 6, which is past the size and
        // stops the loop.
        at = end + 1;
    }
    return fields;
}

// Searches depth first, testing the control before its children, and returns the first match or
// null. The tests use the result unchecked, so the names they pass must exist in the window.
ZControl* FindNamed(ZControl* control, const char* name) {
    if (sandbox::Text(control->name) == name) return control;
    for (ZControl* child : control->GetChildren())
        if (ZControl* found = FindNamed(child, name)) return found;
    return nullptr;
}

// Each test that needs an installation calls Install first, then sets the note host and the box
// answers, and only then shows the window, because ShowModal blocks until the window ends. The
// note host, the token factor and the current folder belong to the whole process, so TearDown puts
// them back.
class UninstallTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        savedFolder_ = buffer;
    }
    void TearDown() override {
        ZUninstallWindow::SetNoteHost(ZString());
        ZSetWebFormTokenFactor(ZDefaultWebFormTokenFactor);
        (void)!chdir(savedFolder_.c_str());
        WizardTest::TearDown();
    }

    // Installs two files, one of them through a copy into a second folder, and a link; then
    // makes the main folder the current one, as the installed "setup" runs there.
    void Install() {
        main = Root() / "inst/main";
        extra = Root() / "inst/extra";
        // "a.txt" lands in main/app, one level below "setup.state", while "b.txt" lands directly
        // in extra. The installation name "tool" is the key that tests later pass to
        // ZReadUninstallString.
        DefinePacked(
            "<install name='Tool' installationname='tool'><configuration id='all' name='All' "
            "setup='0'>All.</configuration><directory id='main' name='Main' windows='0' path='" +
                main.string() + "'/><directory id='extra' name='Extra' windows='0' path='" + extra.string() +
                "'/><files enabled='1' required='1' destination='{main}/app'><file name='a.txt' op='create' "
                "source='a.txt'/></files><files enabled='1' required='1' destination='{extra}'><file "
                "name='b.txt' "
                "op='create' source='b.txt'/></files><shortcutdirectory name='Orvanel'><shortcut "
                "name='Tool site' destination='http://www.orvanel.invalid/tool'/></shortcutdirectory>"
                "</install>",
            {{"a.txt", "alpha"}, {"b.txt", "beta"}}, installed_);
        ZSetupWindow wizard(installed_);
        ASSERT_EQ(Run(wizard, {"Exit"}), 2);
        ASSERT_TRUE(fs::exists(main / "setup.state"));
        ASSERT_EQ(chdir(main.c_str()), 0);
        // Drops the boxes recorded while the wizard ran, so a test that expects exactly one box
        // counts only those of the uninstall window.
        ZDialogScript::TakeShown();
    }

    // Counts ".desktop" files anywhere below the sandbox root, so the caller need not know which
    // folder the link was put in.
    int Links() {
        int links = 0;
        for (auto& entry : fs::recursive_directory_iterator(Root()))
            if (entry.path().extension() == ".desktop") ++links;
        return links;
    }

    // Shows the window; the steps run from its modal loop, then "Uninstall" is clicked.
    int32_t RunUninstall(ZUninstallWindow& window, std::function<void()> before = nullptr) {
        // The step is added before ShowModal, which does not return while the window is open.
        // Filling in the fields and clicking share one step, so the run cannot start before the
        // fields are set.
        Win32AddIdleStep([&window, before] {
            if (before) before();
            ZClickAnswer(*FindNamed(&window, "Uninstall"));
        });
        const int32_t result = window.ShowModal(nullptr);
        // The step holds a reference to the caller's window, so none may stay registered after
        // that window is gone.
        Win32ClearIdleSteps();
        return result;
    }

    fs::path main;
    fs::path extra;
    ZLargeResourceLibrary installed_;
    std::string savedFolder_;
};

TEST_F(UninstallTest, NoteWithReasonsAndCommentThenEverythingGoes) {
    Install();
    ASSERT_EQ(Links(), 1);
    std::vector<std::string> requests;
    nettest::RawServer server([&](int fd, int) {
        requests.push_back(nettest::ReadRequest(fd));
        nettest::SendAll(fd, "HTTP/1.0 200 OK\n\n");
        return true;
    });
    // The port is known only once the server exists, so the host is set after it and before the
    // window runs.
    ZUninstallWindow::SetNoteHost(sandbox::Z("127.0.0.1:" + std::to_string(server.Port())));
    ZSetWebFormTokenFactor(3);
    // The answer is given ahead, because the box appears inside ShowModal, where the test has no
    // control.
    ZDialogScript::AnswerBox(1);
    ZUninstallWindow window(nullptr);
    EXPECT_FALSE(window.closeOnEscape);
    const int32_t result = RunUninstall(window, [&] {
        static_cast<ZCheckBox*>(FindNamed(&window, "option2"))->SetCheckState(ZCheckBoxOn);
        static_cast<ZCheckBox*>(FindNamed(&window, "option5"))->SetCheckState(ZCheckBoxOn);
        static_cast<ZEdit*>(FindNamed(&window, "details"))->SetText(ZString("  Needs more bands.\n "));
    });
    EXPECT_EQ(result, 1);
    // The handler appends to requests, so the server is stopped before the vector is read.
    server.Stop();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rfind("POST /submitnoteprog.php HTTP/1.0", 0), 0u);
    std::time_t now = std::time(nullptr);
    // tm_year counts from 1900. With the factor 3 set above, the year 2024 would give the token
    // "6072". The expected hash comes from ZWebFormHash itself, so this checks what goes into the
    // hash, not its algorithm.
    const int year = std::gmtime(&now)->tm_year + 1900;
    const std::string subject = "UNINSTALLATION - Tool";
    const std::string hash =
        sandbox::Text(ZWebFormHash(sandbox::Z(std::to_string(year * 3)), sandbox::Z(subject), ZString()));
    // Each ticked reason ends in a line feed, and two more precede the comment, which makes three
    // in a row. The comment has lost its outer spaces and line feed. The empty email field is
    // still sent.
    EXPECT_EQ(
        BodyFields(requests[0]),
        (Fields{{"email", ""},
                {"text", "It is too slow.\nI use another software... <i>(please specify)</i>\n\n\nNeeds more "
                         "bands."},
                {"subject", subject},
                {"hash", hash}}));

    std::vector<ZDialogScript::Shown> shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ZDialogScript::InformationBox);
    EXPECT_EQ(sandbox::Text(shown[0].message), "Uninstallation has been completed.");
    // Names each leftover before the check below fails. The exists test is needed because the
    // iterator throws on a missing folder.
    if (fs::exists(main))
        for (auto& e : fs::recursive_directory_iterator(main))
            ADD_FAILURE() << "left: " << e.path();
    EXPECT_FALSE(fs::exists(main)) << "files, setup, setup.state and the emptied main folder";
    EXPECT_FALSE(fs::exists(extra));
    EXPECT_EQ(Links(), 0);
    EXPECT_THROW(ZReadUninstallString(ZString("tool")), ZException);
}

TEST_F(UninstallTest, NoNoteWithoutServerAndLeftFilesChangeTheMessage) {
    Install();
    // Nobody listens on the note port; a file of the user's keeps the second folder.
    ZUninstallWindow::SetNoteHost(sandbox::Z("127.0.0.1:" + std::to_string(nettest::UnusedPort())));
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // run.
    std::ofstream(extra / "mine.txt") << "kept";
    ZDialogScript::AnswerBox(1);
    ZUninstallWindow window(nullptr);
    EXPECT_EQ(
        RunUninstall(window,
                     [&] { static_cast<ZEdit*>(FindNamed(&window, "details"))->SetText(ZString("bye")); }),
        1);
    std::vector<ZDialogScript::Shown> shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(sandbox::Text(shown[0].message).find("Some of the files could not be deleted"),
              std::string::npos)
        << sandbox::Text(shown[0].message);
    EXPECT_TRUE(fs::exists(extra / "mine.txt"));
    EXPECT_FALSE(fs::exists(extra / "b.txt"));
    EXPECT_FALSE(fs::exists(main / "setup.state"));
}

// NoteText is static, so no installation or window is needed. The cases fix its layout: reason
// lines, two line feeds, trimmed comment. With no reason and a blank comment the text is empty,
// without even the line feeds.
TEST_F(UninstallTest, NoteTexts) {
    const struct {
        std::vector<int> reasons;
        const char* comment;
        const char* text;
    } cases[] = {
        {{}, "", ""},
        {{}, " \n\t ", ""},
        {{}, "Only this", "\n\nOnly this"},
        {{0, 6}, "", "I like it, I will install it again.\nSomething else... <i>(please specify)</i>\n\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comment);
        bool ticked[ZUninstallWindow::ReasonCount] = {};
        for (int r : c.reasons)
            ticked[r] = true;
        EXPECT_EQ(sandbox::Text(ZUninstallWindow::NoteText(ticked, sandbox::Z(c.comment))), c.text);
    }
}

TEST_F(UninstallTest, FailedRunSaysSoAndAMissingKeyCountsAsRemoved) {
    Install();
    ZUninstallWindow::SetNoteHost(sandbox::Z("127.0.0.1:" + std::to_string(nettest::UnusedPort())));
    {
        // The entry is already gone: the run still completes.
        ZDeleteUninstallEntry(installed_);
        ZDialogScript::AnswerBox(1);
        std::ofstream(main / "keep") << "x"; // keeps the main folder and "setup" for the next run
        ZUninstallWindow window(nullptr);
        EXPECT_EQ(RunUninstall(window), 1);
        std::vector<ZDialogScript::Shown> shown = ZDialogScript::TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, ZDialogScript::InformationBox);
        EXPECT_FALSE(fs::exists(main / "setup.state"));
    }
    {
        // A log without "adminrights" stops the run with its reason.
        std::ofstream(main / "setup.state") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                               "<install name=\"Tool\" mainpath=\""
                                            << main.string() << "\"/>\n";
        ZDialogScript::AnswerBox(1);
        ZUninstallWindow window(nullptr);
        // A failed run also ends with 1, so the kind of box and its text tell failure from
        // success, not the result.
        EXPECT_EQ(RunUninstall(window), 1);
        std::vector<ZDialogScript::Shown> shown = ZDialogScript::TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, ZDialogScript::ErrorBox);
        EXPECT_EQ(sandbox::Text(shown[0].message).rfind("Uninstallation has not been completed: ", 0), 0u);
        EXPECT_NE(sandbox::Text(shown[0].message).find("adminrights"), std::string::npos);
        EXPECT_TRUE(fs::exists(main / "setup.state"));
    }
}

TEST_F(UninstallTest, TamperedLogDeletesNothingOutsideItsFolders) {
    Install();
    ZUninstallWindow::SetNoteHost(sandbox::Z("127.0.0.1:" + std::to_string(nettest::UnusedPort())));
    const fs::path outside = Root() / "inst/outside.txt";
    std::ofstream(outside) << "not the installation's";
    // The log names a file that climbs out of its entry's folder.
    std::string log;
    {
        std::ifstream in(main / "setup.state");
        log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t at = log.find("<file ");
    ASSERT_NE(at, std::string::npos);
    // Taken from main/app, the two steps up lead to inst, so the name points at inst/outside.txt,
    // the file written above.
    log.insert(at, "<file name=\"../../outside.txt\" op=\"create\"/>");
    std::ofstream(main / "setup.state", std::ios::trunc) << log;
    ZDialogScript::AnswerBox(1);
    ZUninstallWindow window(nullptr);
    // The result is 1 here as after a normal run; the check that counts is that the outside file
    // still exists.
    EXPECT_EQ(RunUninstall(window), 1);
    EXPECT_TRUE(fs::exists(outside));
    ZDialogScript::TakeShown();
}

TEST_F(UninstallTest, EscapeDoesNothingCancelEndsWithTwo) {
    Install();
    ZUninstallWindow window(nullptr);
    // Escape is pressed and released in a step added ahead of the one that records visibility and
    // clicks "Cancel", so open shows the window's state after the key.
    Win32AddIdleStep([] {
        Win32InputKey(0x1B, true);
        Win32InputKey(0x1B, false);
    });
    bool open = false;
    Win32AddIdleStep([&] {
        open = window.IsVisible();
        ZClickAnswer(*FindNamed(&window, "Cancel"));
    });
    // Cancel gives 2, while a finished or failed run gives 1.
    EXPECT_EQ(window.ShowModal(nullptr), 2);
    Win32ClearIdleSteps();
    EXPECT_TRUE(open) << "Escape left the window open";
    EXPECT_TRUE(fs::exists(main / "setup.state")) << "nothing was removed";
    EXPECT_NO_THROW(ZReadUninstallString(ZString("tool")));
}

TEST_F(UninstallTest, UpdateLeavesTheInstallationAndCloseWaitsForTheRun) {
    Install();
    {
        ZDialogScript::AnswerBox(1);
        ZUninstallWindow window(nullptr);
        Win32AddIdleStep([&] { ZClickAnswer(*FindNamed(&window, "Update")); });
        EXPECT_EQ(window.ShowModal(nullptr), 1);
        Win32ClearIdleSteps();
        std::vector<ZDialogScript::Shown> shown = ZDialogScript::TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(sandbox::Text(shown[0].message),
                  "Sorry. This software does not support automatic updates.");
        EXPECT_TRUE(fs::exists(main / "setup.state"));
    }
    {
        // A close request while the run is under way is refused; the run ends normally.
        ZUninstallWindow::SetNoteHost(sandbox::Z("127.0.0.1:" + std::to_string(nettest::UnusedPort())));
        ZDialogScript::AnswerBox(1);
        ZUninstallWindow window(nullptr);
        bool sawRunning = false;
        bool refused = false;
        Win32AddIdleStep([&] { ZClickAnswer(*FindNamed(&window, "Uninstall")); });
        // Does nothing unless a run is under way, so it must come after the step that clicks
        // "Uninstall". OnCloseRequest returns false to refuse.
        Win32AddIdleStep([&] {
            if (!window.IsRunning()) return;
            sawRunning = true;
            refused = !window.OnCloseRequest();
        });
        EXPECT_EQ(window.ShowModal(nullptr), 1);
        Win32ClearIdleSteps();
        // Whether the step meets a run in progress depends on the modal loop, so the refusal is
        // checked only if it did.
        if (sawRunning) EXPECT_TRUE(refused);
        EXPECT_FALSE(window.IsRunning());
        EXPECT_FALSE(fs::exists(main / "setup.state"));
    }
}

TEST_F(UninstallTest, WithoutLogTheWindowSaysSoAndClosesAtOnce) {
    fs::create_directories(Root() / "empty");
    // The window looks for its log in the current folder, so an empty one stands for a lost log.
    // TearDown moves back out of it.
    ASSERT_EQ(chdir((Root() / "empty").c_str()), 0);
    ZDialogScript::AnswerBox(1);
    ZUninstallWindow window(nullptr);
    // No step clicks anything here: ShowModal has to return by itself once the box is answered.
    EXPECT_EQ(window.ShowModal(nullptr), 1);
    std::vector<ZDialogScript::Shown> shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(sandbox::Text(shown[0].message), "Sorry. The software definition file has not been found.");
}

} // namespace
