// The contact form and the mail command over an editor: a confirmed note posted to the maker's
// form script on 127.0.0.1 with its fields, token and hash (the factor of the configuration
// too), an empty note, Cancel, the server's own answer, no server, and the mail opener found
// and missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "controls/ZButton.h"
#include "controls/edit/ZEdit.h"
#include "core/ZClock.h"
#include "dialogs/windows/ZNoteWindow.h"
#include "shellui/menu/ZMainMenu.h"
#include "tests/io/net_test_server.h"
#include "tests/shellui/menu/MenuFixture.h"

namespace {

using namespace menutest;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Drives the contact and mail commands of the main menu against a local server and recording
// openers, and checks what was sent and which boxes appeared. A fixed clock makes the hash of the
// posted form predictable, because the expected token is the clock's year times a factor. The form
// is filled from an idle step, since the command runs the note window's modal loop and returns
// only after it. A test that posts starts its server and names the port in the configuration
// first, sends next, and stops the server before reading its records.
class FixedClock : public ZClockSource {
public:
    // Only the year enters the expected token; month and day just complete the date.
    void UTCTime(ZClockTime& out) override {
        out = ZClockTime();
        out.year = 2026;
        out.month = 3;
        out.day = 9;
    }
    // Local time equals UTC, so no result depends on the machine's time zone.
    void LocalTime(ZClockTime& out) override { UTCTime(out); }
};

// The upper-case MD5 digest of the bytes, as md5sum computes it.
std::string MD5Hex(const fs::path& scratch, const std::string& bytes) {
    // The bytes reach md5sum through a file, so no character of an address has to be quoted for
    // the shell. Each call overwrites the file.
    const fs::path file = scratch / "digest-input";
    WriteFile(file, bytes);
    std::string out;
    if (FILE* pipe = popen(("md5sum '" + file.string() + "'").c_str(), "r")) {
        char buffer[64] = {};
        // md5sum prints its 32 digits before the file name, so a long path is cut by the buffer
        // without touching the digest. Without a pipe or a line the result stays empty and the
        // comparison of the hash fails.
        if (fgets(buffer, sizeof buffer, pipe)) out.assign(buffer, 32);
        pclose(pipe);
    }
    for (char& c : out)
        c = char(toupper(static_cast<unsigned char>(c)));
    return out;
}

// The text of the bytes taken as Latin-1 letters.
ZString Latin1(const std::string& bytes) {
    // char may be signed: the byte 0xFC would then be -4 and widen to U+FFFC. Going through
    // uint8_t keeps it at 252, which is U+00FC.
    ZString text;
    for (char byte : bytes)
        text += char16_t(uint8_t(byte));
    return text;
}

class ContactForm : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The replaced source is kept for TearDown. clock_ is a member of the fixture, so it must
        // not stay installed after the test object is gone.
        previous_ = ZClock::SetSource(&clock_);
    }
    void TearDown() override {
        ZClock::SetSource(previous_);
        MenuTest::TearDown();
    }
    // Opens the form from the menu; once it is shown, fills it and presses OK (or Cancel).
    void Send(const std::string& email, const std::string& text, bool ok = true) {
        ZControl* editor = Editor();
        // Counted with the editor already made, so the note window accounts for exactly one more.
        windowsBefore = root->GetWindowCount();
        // Registered before the command, because the loop inside the command is what runs the
        // step. The arguments are captured as copies, and this is needed for the fields that carry
        // results out.
        Win32AddIdleStep([=, this] {
            auto* note = dynamic_cast<ZNoteWindow*>(editor->FindTopOwnedWindow());
            if (!note) {
                ADD_FAILURE() << "no note window";
                return;
            }
            shownName = Text(note->name);
            windowsShown = root->GetWindowCount();
            note->email->SetText(Latin1(email));
            note->text->SetText(Latin1(text));
            (ok ? note->buttons.ok : note->buttons.cancel)->Click(0, 0);
            ZGlobalEventProcessor.ExecuteEvents();
        });
        ZRunMainMenuCommand(Plugin(), ZMainMenuContactSupport, editor);
        // Removed so that the loop of a later command cannot fill a form with the values of this
        // call.
        Win32ClearIdleSteps();
    }

    std::string shownName;
    int32_t windowsBefore = 0, windowsShown = 0;

private:
    FixedClock clock_;
    ZClockSource* previous_ = nullptr;
};

TEST_F(ContactForm, AConfirmedNoteIsPostedWithItsTokenAndHash) {
    const std::string subject = "VANDREL (PROG)";
    // The factor of the global configuration, then the built-in one once the key is gone.
    const struct {
        const char* configuration;
        int64_t factor;
    } factors[] = {{"<Configuration WebFormTokenFactor=\"31337\"/>", 31337}, {"<Configuration/>", 7919}};
    for (const auto& f : factors) {
        SCOPED_TRACE(f.factor);
        // The editor lives through both passes, so the second also shows that a changed
        // configuration counts without reopening it.
        WriteFile(GlobalConfiguration(), f.configuration);
        OneReplyServer script(nettest::Reply(200, ""));
        UseServer(script.server.Port());
        Boxes().clear();
        Send("me@example.org", "Hello & good bye");
        script.server.Stop();

        EXPECT_EQ(shownName, "note");
        EXPECT_EQ(windowsShown, windowsBefore + 1);
        EXPECT_EQ(root->GetWindowCount(), windowsBefore) << "the note window was not deleted";
        ASSERT_EQ(script.server.Requests().size(), 1u);
        const std::string request = script.server.Requests()[0];
        EXPECT_EQ(request.substr(0, 5), "POST ");
        EXPECT_EQ(nettest::RequestPath(request), "/submitnoteprog.php");
        // 2026 * 31337 = 63488762 in the first pass, 2026 * 7919 = 16043894 in the second. The
        // hash covers this token, the subject and the address, joined without separators; the
        // note's text is not part of it.
        const std::string token = std::to_string(2026 * f.factor);
        const Fields expected = {{"email", "me@example.org"},
                                 {"text", "Hello & good bye"},
                                 {"subject", subject},
                                 {"hash", MD5Hex(scratch, token + subject + "me@example.org")}};
        // Fields is an ordered list, so a missing, extra, repeated or reordered field fails.
        EXPECT_EQ(nettest::FormFields(request), expected);
        // An empty reply body means success; a body with text is shown in an error box instead, as
        // the case with the server's answer expects.
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].kind, ZDialogScript::InformationBox);
        EXPECT_EQ(Boxes()[0].message, "Your note has successfully been posted.");
    }
}

// The form's own separators and the plus sign (a space to the form script) inside the values,
// and a letter outside ASCII, travel encoded: the script reads the values as they were typed.
TEST_F(ContactForm, SeparatorsAndOtherLettersInTheValuesAreEncoded) {
    const std::string email = "a+b=c&d@example.org";
    OneReplyServer script(nettest::Reply(200, ""));
    UseServer(script.server.Port());
    Send(email, "1+1=2 & x\xFC"); // the last letter is U+00FC
    script.server.Stop();
    ASSERT_EQ(script.server.Requests().size(), 1u);
    const std::string request = script.server.Requests()[0];
    const std::string body = request.substr(request.find("\n\n") + 2);
    // Four fields need three separators and four equal signs. One more would be a character of a
    // value that was sent raw.
    EXPECT_EQ(std::count(body.begin(), body.end(), '&'), 3) << body;
    EXPECT_EQ(std::count(body.begin(), body.end(), '='), 4) << body;
    // This covers spaces as well: the note contains some, and they may not be sent as plus signs
    // either.
    EXPECT_EQ(body.find('+'), std::string::npos) << body;
    // The letter typed as 0xFC arrives as the two UTF-8 bytes C3 BC. The hash is made from the
    // address as typed, not from its encoded form.
    const Fields expected = {
        {"email", email},
        {"text", "1+1=2 & x\xC3\xBC"},
        {"subject", "VANDREL (PROG)"},
        {"hash", MD5Hex(scratch, std::to_string(2026 * 7919) + "VANDREL (PROG)" + email)}};
    EXPECT_EQ(nettest::FormFields(request), expected);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].message, "Your note has successfully been posted.");
}

TEST_F(ContactForm, AnEmptyNoteCancelNoServerAndTheServersAnswer) {
    const struct {
        const char* what;
        std::string text;
        bool ok;
        bool server;
        std::string reply;
        std::vector<std::string> messages;
        int accepted;
    } cases[] = {
        {"an empty note", "", true, true, nettest::Reply(200, ""), {"You did not specify any note."}, 0},
        {"cancelled", "a note", false, true, nettest::Reply(200, ""), {}, 0},
        {"no server setting",
         "a note",
         true,
         false,
         nettest::Reply(200, ""),
         {"Couldn't connect to Orvanel server. Please check your internet connection."},
         0},
        {"the server's answer", "a note", true, true, nettest::Reply(200, "Wrong hash."), {"Wrong hash."}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        // The setting of an earlier case would otherwise still name a server when the case without
        // one runs.
        fs::remove(PluginConfiguration(), ignored);
        // A case that expects a connection gives it up to 5000 ms; the others only have to show
        // that none comes, so 300 ms keep them short.
        OneReplyServer script(c.reply, c.accepted ? 5000 : 300);
        if (c.server) UseServer(script.server.Port());
        Boxes().clear();
        Send("me@example.org", c.text, c.ok);
        script.server.Stop();
        EXPECT_EQ(script.server.Accepted(), c.accepted);
        std::vector<std::string> messages;
        for (const Box& box : Boxes()) {
            messages.push_back(box.message);
            EXPECT_EQ(box.kind, ZDialogScript::ErrorBox);
            EXPECT_EQ(box.parent, Plugin().GetEditor());
        }
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(root->GetWindowCount(), windowsBefore);
    }
}

// The host closes the editor while the note window is up: the note goes with it, unsent and
// unanswered, and the form's window is deleted once.
TEST_F(ContactForm, ClosingTheEditorUnderTheNoteWindowSendsNothing) {
    OneReplyServer script(nettest::Reply(200, ""), 300);
    UseServer(script.server.Port());
    ZControl* editor = Editor();
    windowsBefore = root->GetWindowCount();
    // Without this flag the checks for no connection and no box would also pass if the note window
    // had never appeared.
    bool shown = false;
    Win32AddIdleStep([&] {
        auto* note = dynamic_cast<ZNoteWindow*>(editor->FindTopOwnedWindow());
        if (!note) return;
        shown = true;
        note->email->SetText(ZString("me@example.org"));
        note->text->SetText(ZString("a note"));
        Plugin().DestroyEditor();
    });
    ZRunMainMenuCommand(Plugin(), ZMainMenuContactSupport, editor);
    Win32ClearIdleSteps();
    script.server.Stop();
    EXPECT_TRUE(shown);
    EXPECT_EQ(script.server.Accepted(), 0);
    EXPECT_TRUE(Boxes().empty());
    // windowsBefore includes the editor but not the note window, so one less means that both went.
    EXPECT_EQ(root->GetWindowCount(), windowsBefore - 1) << "the editor and the note window are gone";
}

TEST_F(ContactForm, MailOpensTheSupportAddressOrSaysThereIsNoMailClient) {
    ZControl* editor = Editor();
    ZRunMainMenuCommand(Plugin(), ZMainMenuMailSupport, editor);
    // The opener is a separate process that writes its own line to the log, so the test has to
    // wait for it.
    EXPECT_EQ(Openers(1),
              std::vector<std::string>{"xdg-email [mailto:info@orvanel.example?subject=Vandrel]"});
    EXPECT_TRUE(Boxes().empty());

    // PATH now names only an empty folder, so the same command finds no opener and shows its box.
    WithoutOpeners();
    ZRunMainMenuCommand(Plugin(), ZMainMenuMailSupport, editor);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].kind, ZDialogScript::InformationBox);
    EXPECT_EQ(Boxes()[0].message,
              "Could not open your mail client. There is probably none configured in your system.");
    EXPECT_EQ(Boxes()[0].parent, editor);
    EXPECT_EQ(Openers(1).size(), 1u) << "nothing more was started";
}

} // namespace
