// Opening the preset window and stepping through presets from the preset bar: the exchange a
// window runs when it opens (against a server on 127.0.0.1 and a fixed clock), the arrows and
// the random choice, the window a manager keeps, and the errors a click shows.

#include "controls/menu/ZMenu.h"
#include "core/ZClock.h"
#include "gui/control/ZCaptionButton.h"
#include "presets/ZPresetDocument.h"
#include "tests/presets/ExchangeServer.h"
#include "tests/presetui/PresetWindowSupport.h"

namespace presetuitest {
namespace {

class FixedClock : public ZClockSource {
public:
    void LocalTime(ZClockTime& out) override {
        out = ZClockTime{};
        out.year = 2026;
        out.month = 5;
        out.day = 4;
        out.hour = 3;
        out.minute = 2;
        out.second = 1;
    }
};

uint8_t ctrlHeld = 0;
uint8_t ReadKeys() {
    return ctrlHeld;
}
std::function<void()> duringMenu;
int32_t menuAnswer = -1;
int32_t AnswerMenu(ZMenu&, ZControl*) {
    if (duringMenu) duringMenu();
    return menuAnswer;
}

class PresetOpening : public PresetWindowTest {
protected:
    void SetUp() override {
        PresetWindowTest::SetUp();
        previous_ = ZClock::SetSource(&clock_);
        ZSetMouseKeysStateHook(&ReadKeys);
        ZSetPresetMenuRunner(&AnswerMenu);
        ctrlHeld = 0;
        menuAnswer = -1;
        duringMenu = nullptr;
    }
    void TearDown() override {
        ZSetPresetMenuRunner(nullptr);
        ZSetMouseKeysStateHook(nullptr);
        ZClock::SetSource(previous_);
        duringMenu = nullptr;
        PresetWindowTest::TearDown();
    }
    void Press(const char* name) {
        for (ZCaptionButton* b : editor.GetCaptionButtonList())
            if (Str(b->name) == name) {
                ZOnItemParams<ZCaptionButton*> click;
                click.sender = &editor;
                click.item = b;
                b->onClick.Call(click);
                return;
            }
        ADD_FAILURE() << name;
    }
    std::string LastLoaded() { return managed.loaded.empty() ? "" : managed.loaded.back(); }

    FixedClock clock_;
    ZClockSource* previous_ = nullptr;
    ZControl editor{nullptr, ZString("editor")};
};

const char* Five =
    "<Vandrelpresets><preset name=\"p0\"/><preset name=\"p1\"/><Directory Name=\"F\">"
    "<preset name=\"p3\"/><preset name=\"p4\"/></Directory><preset name=\"p2\"/></Vandrelpresets>";

TEST_F(PresetOpening, TheArrowsAndTheRandomChoiceStepThroughThePresetOrder) {
    WritePresets(Five);
    managed.presets.AddPresetsButtons(&editor, true, false);
    struct Case {
        int32_t current;
        const char* button;
        int32_t index;
    };
    const Case cases[] = {
        {0, "presetprevious", 4},  {4, "presetnext", 0}, {-1, "presetnext", 0},
        {-1, "presetprevious", 3}, {7, "presetnext", 3}, // left over from a larger file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " " + c.button);
        managed.presets.currentPresetIndex = c.current;
        Press(c.button);
        EXPECT_EQ(managed.presets.currentPresetIndex, c.index);
        EXPECT_EQ(LastLoaded(), "<preset name=\"p" + std::to_string(c.index) + "\"/>");
    }
    // Ctrl on the Presets button: a preset of the shared random state, no window.
    ZRandomState::Set(77);
    const int32_t drawn = int32_t(((77u * 214013u + 2531011u) >> 16) % 5u);
    ctrlHeld = ZControl::Ctrl;
    Press("presetbutton");
    EXPECT_EQ(managed.presets.currentPresetIndex, drawn);
    EXPECT_EQ(managed.presets.window, nullptr);
    ctrlHeld = 0;

    // One preset: every way loads it.
    WritePresets("<Vandrelpresets><preset name=\"only\"/></Vandrelpresets>");
    for (const char* button : {"presetprevious", "presetnext"}) {
        managed.loaded.clear();
        Press(button);
        EXPECT_EQ(LastLoaded(), "<preset name=\"only\"/>") << button;
        EXPECT_EQ(managed.presets.currentPresetIndex, 0);
    }
    managed.loaded.clear();
    ctrlHeld = ZControl::Ctrl;
    Press("presetbutton");
    EXPECT_EQ(LastLoaded(), "<preset name=\"only\"/>");
    EXPECT_TRUE(ZDialogScript::TakeShown().empty());
}

TEST_F(PresetOpening, ASecondWindowIsBuiltBeforeTheFirstGoesAndTheManagerDeletesTheLast) {
    WritePresets(Five);
    auto* presets = new Managed;
    presets->presets.AddPresetsButtons(&editor, true, false);
    presets->presets.ShowPresetWindow(&editor);
    auto* first = dynamic_cast<ZPresetWindowBase*>(presets->presets.window);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetOwnerWindow(), &editor);
    // A preset only the first window's document holds: the second window lists it only when it
    // was built while the first still held the document.
    first->GetDocumentRoot()->AddSubItem("preset")->SetAttribute("name", "unsaved");
    presets->presets.ShowPresetWindow(&editor);
    auto* second = dynamic_cast<ZPresetWindowBase*>(presets->presets.window);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->list->GetItemCount(), 4) << "p0, p1, p2 and the unsaved one";
    // The manager's end takes its window and with it the window's hold on the document.
    delete presets;
    EXPECT_EQ(ZPresetDocument::Find(Z(PresetsPath().string())), nullptr);
}

TEST_F(PresetOpening, AWindowThatCannotBeBuiltIsReportedAndTheOldOneStays) {
    WritePresets(Five);
    managed.presets.AddPresetsButtons(&editor, true, false);
    Press("presetbutton");
    ZControl* old = managed.presets.window;
    ASSERT_NE(old, nullptr);
    // The manager now names a file that cannot be read; the open window still shows the old.
    WritePresets("<Otherpresets><preset", "Other");
    const std::string bad = ReadFile(PresetsPath("Other"));
    managed.presets.name = Z("Other");
    Press("presetbutton");
    auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ZDialogScript::ErrorBox);
    EXPECT_FALSE(shown[0].message.IsEmpty());
    EXPECT_EQ(managed.presets.window, old);
    EXPECT_EQ(ReadFile(PresetsPath("Other")), bad);
    // A directory in the file's place: the same.
    fs::remove(PresetsPath("Other"));
    fs::create_directories(PresetsPath("Other"));
    Press("presetbutton");
    EXPECT_EQ(ZDialogScript::TakeShown().size(), 1u);
    EXPECT_EQ(managed.presets.window, old);
    EXPECT_TRUE(fs::is_directory(PresetsPath("Other")));
}

TEST_F(PresetOpening, AddFromThePresetMenuOverAFileThatTurnedUnreadableRefusesAndWritesNothing) {
    WritePresets(Five);
    managed.presets.AddPresetsButtons(&editor, true, true);
    // Another writer leaves a broken file while the menu is open.
    duringMenu = [&] { WritePresets("<Vandrelpresets><preset name=\"p0\""); };
    menuAnswer = 100001; // "Add"
    ZDialogScript::AnswerTextPrompt(Z("new"));
    Press("presetbutton");
    const std::string broken = FileBytes();
    auto shown = ZDialogScript::TakeShown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().kind, ZDialogScript::ErrorBox);
    EXPECT_EQ(FileBytes(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Vandrelpresets><preset name=\"p0\"");
    EXPECT_EQ(broken, FileBytes());
    EXPECT_EQ(managed.presets.window, nullptr);
}

// The server side: every receive answers one preset and one folder; sends are taken.
ExchangeServer::Handler Answers() {
    return [](const Request& request, int) {
        if (request.form.count("cmd") && request.form.at("cmd") == "send") return Reply{200, "OK\n"};
        const std::string doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<presets>"
                                "<preset name=\"Received\" ExchangeIndex=\"0\"/>"
                                "<Directory Name=\"Shared\"><preset name=\"In shared\" ExchangeIndex=\"0\"/>"
                                "</Directory></presets>";
        return Reply{200, Deflate(doc)};
    };
}

int32_t Receives(ExchangeServer& server) {
    int32_t n = 0;
    for (const Request& r : server.Requests())
        n += !(r.form.count("cmd") && r.form.at("cmd") == "send");
    return n;
}

TEST_F(PresetOpening, TheWindowExchangesOnOpeningOnlyWhenDueAndShowsWhatArrived) {
    struct Case {
        const char* last; // "LastOnlineExchange"; null: none
        bool address;
        int32_t receives;
    };
    const Case cases[] = {
        {"2026-04-27 03:02:01", true, 0},  // exactly 7 days
        {"2026-04-27 03:02:00", true, 1},  // a second more
        {"2026-05-05 00:00:00", true, 0},  // in the future
        {nullptr, true, 1},                // never exchanged
        {"not a time", true, 1},           // unreadable: due
        {"2020-01-01 00:00:00", false, 0}, // no address: never
        {nullptr, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last ? c.last : "none");
        std::string root = "<Vandrelpresets";
        if (c.last) root += std::string(" LastOnlineExchange=\"") + c.last + "\"";
        WritePresets(root + "><preset name=\"Mine\" compressed=\"1\">" +
                     Hex(Deflate("<preset name=\"Mine\" ExchangeIndex=\"0\"/>")) +
                     "</preset></Vandrelpresets>");
        ExchangeServer server(Answers(), 1);
        managed.presets.exchangeAddress = c.address ? Z(server.Address()) : ZString();
        window = std::make_unique<Window>(managed.presets, nullptr);
        server.Stop();
        EXPECT_EQ(Receives(server), c.receives);
        if (c.receives) {
            // What arrived is in the tree and the list at once.
            EXPECT_EQ(Rows(), (std::vector<std::string>{"Mine", "Received"}));
            ASSERT_EQ(window->folders->root->GetChildCount(), 1);
            EXPECT_EQ(Str(window->folders->root->GetChild(0)->name), "Shared");
        } else {
            EXPECT_EQ(Rows(), (std::vector<std::string>{"Mine"}));
        }
        window.reset();
        ZGlobalEventProcessor.ExecuteEvents();
    }

    // A server that cannot be reached: the window opens as it is, and nothing is shown.
    WritePresets("<Vandrelpresets><preset name=\"Mine\"/></Vandrelpresets>");
    managed.presets.exchangeAddress = Z("http://127.0.0.1:1/zonlinepresetexchange.php");
    window = std::make_unique<Window>(managed.presets, nullptr);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Mine"}));
    for (const auto& s : ZDialogScript::TakeShown())
        EXPECT_NE(s.kind, ZDialogScript::ErrorBox);
}

} // namespace
} // namespace presetuitest
