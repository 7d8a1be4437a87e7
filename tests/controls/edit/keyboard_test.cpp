// The on-screen keyboard: its blocks per filter, the caps options, the key handlers and the
// pop-up keyboard of an edit.

#include <chrono>
#include <thread>

#include "controls/ZButton.h"
#include "controls/edit/ZKeyIcons.h"
#include "controls/edit/ZKeyboardControl.h"
#include "graphics/ZAlphaMask.h"
#include "tests/controls/edit/EditKit.h"

namespace {

using Keyboard = EditTest;

// Clicks a key as the button does and runs the posted click handlers.
void Press(ZKeyboardControl& k, const char* name) {
    ZButton* key = k.FindKey(ZString(name));
    // A failed ASSERT leaves only this function, so the test reports the missing key and goes on
    // with its next step.
    ASSERT_NE(key, nullptr) << name;
    key->Click(0, 0);
    // The click only posts its handlers; running them here means the target's text has changed
    // when the call returns.
    ZGlobalEventProcessor.ExecuteEvents();
}

// A left click of the window system's mouse on the middle of a shown control; clicks count
// once the pause after a hidden window is over.
void RealClick(ZControl* c) {
    while (!ZWindows::GetLiveRoot()->IsMouseIgnoreOver())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const ZPoint at = c->GetScreenPosition();
    Win32InputMouseMove(at.x + c->sizeX / 2, at.y + c->sizeY / 2);
    // The press and release are only queued: callers must pump events before they look for an
    // effect.
    Win32InputMouseButton(0, true);
    Win32InputMouseButton(0, false);
}

// A key that is not on the keyboard counts as disabled, just like one that is there but switched
// off.
bool Enabled(ZKeyboardControl& k, const char* name) {
    ZButton* key = k.FindKey(ZString(name));
    return key && key->enabled;
}

TEST_F(Keyboard, BlocksFollowTheFilter) {
    const struct Case {
        const char* what;
        const ZCharFilter::Interface* filter;
        bool multi;
        bool letters, digits, punctuation, tab;
    } cases[] = {
        {"everything", nullptr, false, true, true, true, false},
        {"letters", &ZCharFilter::LettersFilter::Instance, false, true, false, false, false},
        {"integers", &ZCharFilter::IntegerFilter::Instance, false, false, true, false, false},
        {"floats", &ZCharFilter::FloatFilter::Instance, false, false, true, false, false},
        {"hexadecimal", &ZCharFilter::IntegerHexaFilter::Instance, false, true, true, false, false},
        {"several lines", nullptr, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        ZKeyboardControl k(window, ZString("Keyboard"), c.filter, c.multi);
        // FindKey also finds keys that are disabled. The hexadecimal keyboard has a Q because the
        // letters come as one block; which of them can be pressed is checked at the end.
        EXPECT_EQ(k.FindKey(ZString("Q")) != nullptr, c.letters) << c.what;
        EXPECT_EQ(k.FindKey(ZString("7")) != nullptr, c.digits) << c.what;
        EXPECT_EQ(k.FindKey(ZString("@")) != nullptr, c.punctuation) << c.what;
        EXPECT_EQ(k.FindKey(ZString("Tab")) != nullptr, c.tab) << c.what;
        EXPECT_EQ(k.FindKey(ZString("Enter")) != nullptr, c.tab) << c.what;
        EXPECT_NE(k.FindKey(ZString("BackSpace")), nullptr) << c.what;
        EXPECT_NE(k.FindKey(ZString("Delete")), nullptr) << c.what;
    }
    ZKeyboardControl integer(window, ZString("Keyboard"), &ZCharFilter::IntegerFilter::Instance, false);
    EXPECT_FALSE(Enabled(integer, ".")) << "no point in an integer";
    EXPECT_TRUE(Enabled(integer, "-"));
    ZKeyboardControl real(window, ZString("Keyboard"), &ZCharFilter::FloatFilter::Instance, false);
    EXPECT_TRUE(Enabled(real, "."));
    ZKeyboardControl hexa(window, ZString("Keyboard"), &ZCharFilter::IntegerHexaFilter::Instance, false);
    for (char c = 'A'; c <= 'Z'; ++c) {
        const char name[2] = {c, 0};
        EXPECT_EQ(Enabled(hexa, name), c <= 'F') << c;
    }
}

TEST_F(Keyboard, CapitalsFollowTheCapsOptionAndTheTextBeforeTheCursor) {
    ZEdit* e = Make("", 200, 12);
    ZKeyboardControl k(window, ZString("Keyboard"), nullptr, false);
    k.target = e;
    EXPECT_EQ(k.GetCapsMode(), ZKeyboardControl::AutoCaps) << "automatic capitals start selected";
    for (const char* key : {"H", "I", "."})
        Press(k, key);
    Press(k, "Spacebar");
    for (const char* key : {"Y", "O", "1", "U"})
        Press(k, key);
    EXPECT_EQ(Str(e->GetText()), "Hi. Yo1u")
        << "a capital at the start and after a sentence, small after a digit";
    // In mid-text the character before the insertion point decides.
    e->SetText(ZString("ab. cd"));
    e->SetCursorPos(4);
    e->ClearSelection();
    EXPECT_EQ(k.CharacterFor(u'X'), u'X');
    e->SetCursorPos(5);
    EXPECT_EQ(k.CharacterFor(u'X'), u'x');
    // The selection starts at 4 while the cursor was put at 5, where the answer was a small
    // letter; the capital shows that the start of the selection counts.
    e->SetSelection(4, 6);
    EXPECT_EQ(k.CharacterFor(u'X'), u'X') << "before the selection's first character";

    e->SetText(ZString());
    k.SetCapsMode(ZKeyboardControl::CapsLock);
    // The caps modes touch letters only: 3, ?, 4 and ! come out as they are labelled.
    for (const char* key : {"A", "B", "3", "?"})
        Press(k, key);
    k.SetCapsMode(ZKeyboardControl::NoCaps);
    for (const char* key : {"C", "D", "4", "!"})
        Press(k, key);
    EXPECT_EQ(Str(e->GetText()), "AB3?cd4!");
    // Eight keys in automatic mode and four in each of the two others; the SetText calls in
    // between add none.
    EXPECT_EQ(Changes(), 16) << "every key posted the change";
}

TEST_F(Keyboard, SpecialKeysEditTheTarget) {
    ZEdit* multi = Make("", 200, 40, true);
    ZKeyboardControl k(window, ZString("Keyboard"), nullptr, true);
    k.target = multi;
    k.SetCapsMode(ZKeyboardControl::NoCaps);
    Press(k, "A");
    Press(k, "Tab");
    Press(k, "B");
    Press(k, "Enter");
    Press(k, "C");
    EXPECT_EQ(Str(multi->GetText()), "a\tb\nc");
    Press(k, "BackSpace");
    // BackSpace took the c at the end; the cursor now moves to the front so that Delete takes the
    // a behind it.
    multi->SetCursorPos(0);
    Press(k, "Delete");
    EXPECT_EQ(Str(multi->GetText()), "\tb\n");
}

// A control that notes the keys it is offered and what the target edit held at that moment.
class KeyReceiver : public ZControl {
public:
    KeyReceiver(ZControl* parent, ZEdit* edit) : ZControl(parent, ZString("receiver")), edit_(edit) {}
    int32_t OnEvent(ZSystemEvent& event) override {
        // Each entry is type, key, character and the edit's text, joined by colons. The text is
        // read while the event is being offered, so it tells whether the edit has handled the key
        // yet.
        seen.push_back(std::to_string(event.type) + ":" + std::to_string(event.key) + ":" +
                       std::string(1, char(event.character)) + ":" + (edit_ ? Str(edit_->GetText()) : ""));
        // With 0 returned the keyboard still passes the key on to its target, as the test below
        // shows.
        return 0;
    }
    std::vector<std::string> seen;

private:
    ZEdit* edit_;
};

TEST_F(Keyboard, TheReceiverHearsEveryKeyBeforeTheTarget) {
    ZEdit* edit = Make("", 200, 20, false);
    ZKeyboardControl k(window, ZString("Keyboard"), nullptr, true);
    KeyReceiver receiver(window, edit);
    k.target = edit;
    k.receiver = &receiver;
    k.SetCapsMode(ZKeyboardControl::NoCaps);
    Press(k, "A");
    Press(k, "BackSpace");
    EXPECT_EQ(Str(edit->GetText()), "");
    const std::string bs = "8"; // the Backspace key's code
    // The letter arrives as one event while the edit is still empty. BackSpace gives two, 13 with
    // the "a" still there and 14 with it gone, so the edit acts between them. The null character
    // is a real byte of the entry and is added as a string of length one, since it would end a
    // literal.
    EXPECT_EQ(receiver.seen,
              (std::vector<std::string>{"15:0:a:", "13:" + bs + ":" + std::string(1, '\0') + ":a",
                                        "14:" + bs + ":" + std::string(1, '\0') + ":"}))
        << "each before the edit took it";
    // Without a target the receiver still hears the keys.
    k.target = nullptr;
    receiver.seen.clear();
    Press(k, "B");
    EXPECT_EQ(receiver.seen, (std::vector<std::string>{"15:0:b:"}));
}

TEST_F(Keyboard, TheKeyIconsAreMasksOfTheirOwn) {
    for (const uint8_t* data : {ZEnterKeyIcon, ZBackspaceKeyIcon, ZKeyboardButtonIcon}) {
        ZAlphaMask mask;
        mask.LoadFromData(data, 544);
        EXPECT_EQ(mask.GetWidth(), 32);
        EXPECT_EQ(mask.GetHeight(), 16);
        // The size alone would also be right for an empty picture, so more than 20 of the 512
        // pixels must be over half covered.
        int32_t covered = 0;
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 32; ++x)
                covered += mask.GetValue(x, y) > 127;
        EXPECT_GT(covered, 20) << "a glyph is drawn";
    }
}

TEST_F(Keyboard, ThePopUpMirrorsTheEditStaysOnScreenAndCopiesBackOnEscape) {
    // A fixed screen with a work area of 800 by 560 makes the limits checked below independent of
    // the machine.
    Win32SetMonitors({{{0, 0, 800, 600}, {0, 0, 800, 560}}});
    auto* e = new ZEdit(window, ZString("Edit"), ZString("start"), true);
    e->posX = 4;
    e->posY = 20;
    e->sizeX = 200;
    e->sizeY = 14;
    e->useDefaultSize = false;
    e->onChange.AddHandler(&changes, &Counter::Hit);
    ASSERT_NE(e->GetKeyboardButton(), nullptr);
    // Near the right bottom corner of the work area.
    ws->SetRect(window, {560, 500, 560 + 239, 500 + 59});
    window->ShowWindow();
    window->RefreshWindow();
    // The mirror takes over this position: the X pressed later lands behind "start", and as a
    // small letter because it follows one.
    e->SetCursorPos(5);
    e->ShowKeyboard();
    ZKeyboardControl* k = e->GetKeyboardWindow();
    ASSERT_NE(k, nullptr);
    ZEdit* mirror = e->GetMirrorEdit();
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(Str(mirror->GetText()), "start");
    EXPECT_EQ(k->target, mirror);
    EXPECT_TRUE(k->IsVisible());
    const ZRect r = k->GetRect();
    const int32_t width = r.right - r.left + 1, height = r.bottom - r.top + 1;
    EXPECT_GE(width, k->minSizeX) << "never shrunk";
    EXPECT_GE(height, k->minSizeY);
    const ZPoint at = k->GetScreenPosition();
    EXPECT_LE(at.x + width - 1, 800);
    EXPECT_LE(at.y + height - 1, 560);
    EXPECT_GE(at.x, 0);
    EXPECT_GE(at.y, 0);
    // Typing goes into the mirror; the edit changes when the pop-up closes.
    Press(*k, "X");
    EXPECT_EQ(Str(mirror->GetText()), "startx");
    EXPECT_EQ(Str(e->GetText()), "start");
    // Reads the counter and drops the result, so that the count after Escape covers the closing
    // alone.
    Changes();
    ZSystemEvent escape;
    escape.type = ZSystemEvent::KeyDown;
    escape.key = 0x1B;
    mirror->OnEvent(escape);
    EXPECT_FALSE(k->IsVisible());
    EXPECT_EQ(Str(e->GetText()), "startx");
    EXPECT_EQ(Changes(), 1);
    // A second pop-up replaces the first.
    e->ShowKeyboard();
    EXPECT_NE(e->GetMirrorEdit(), nullptr);
    e->GetKeyboardWindow()->Close();
}

TEST_F(Keyboard, RealClicksPressTheKeyButtonKeysCapsOptionsAndClose) {
    auto* e = new ZEdit(window, ZString("Edit"), ZString(), true);
    e->posX = 4;
    e->posY = 20;
    e->sizeX = 200;
    e->sizeY = 14;
    e->useDefaultSize = false;
    e->onChange.AddHandler(&changes, &Counter::Hit);
    window->ShowWindow();
    window->RefreshWindow();
    PumpUntil([] { return false; }, 20);
    RealClick(e->GetKeyboardButton());
    // The pop-up exists only once the click has been handled, so the pointer is tested before it
    // is used, and the keyboard and mirror are fetched after this wait.
    ASSERT_TRUE(PumpUntil([&] { return e->GetKeyboardWindow() && e->GetKeyboardWindow()->IsVisible(); }))
        << "the edit's keyboard button opened the pop-up";
    ZKeyboardControl* k = e->GetKeyboardWindow();
    ZEdit* mirror = e->GetMirrorEdit();

    // The test style gives buttons no size of their own: room for the keys.
    const ZPoint at = k->GetScreenPosition();
    k->SetWindowRect({at.x, at.y, at.x + 399, at.y + 199});
    // RealClick aims at a key's current place, so the keys must have been laid out for the new
    // size first.
    k->RefreshWindow();
    PumpUntil([] { return false; }, 20);
    // The second argument is the mirror's whole text after the key, not the character typed. The
    // click goes through the event queue, so the result is waited for.
    const auto typed = [&](const char* key, const char* text) {
        RealClick(k->FindKey(ZString(key)));
        EXPECT_TRUE(PumpUntil([&] { return Str(mirror->GetText()) == text; }))
            << key << " gave " << Str(mirror->GetText());
    };
    const auto option = [&](ZKeyboardControl::CapsMode mode) {
        RealClick(k->GetCapsOption(mode));
        EXPECT_TRUE(PumpUntil([&] { return k->GetCapsMode() == mode; })) << mode;
        // Walks the three modes by number, which needs their values to be 0, 1 and 2.
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(k->GetCapsOption(ZKeyboardControl::CapsMode(i))->GetCheckState(),
                      i == mode ? ZCheckBoxOn : ZCheckBoxOff)
                << "one option of the group is on";
        EXPECT_EQ(k->GetCapsOption(mode)->GetRadioGroup()->GetSelected(), k->GetCapsOption(mode));
    };
    typed("Q", "Q");
    typed("W", "Qw");
    option(ZKeyboardControl::CapsLock);
    typed("E", "QwE");
    option(ZKeyboardControl::NoCaps);
    typed("R", "QwEr");
    RealClick(k->GetCapsOption(ZKeyboardControl::NoCaps));
    // Nothing should change, so there is no condition to wait for; pumping for a while gives a
    // wrong change the time to happen.
    PumpUntil([] { return false; }, 50);
    EXPECT_EQ(k->GetCapsMode(), ZKeyboardControl::NoCaps) << "a second click keeps the option on";
    option(ZKeyboardControl::AutoCaps);
    typed("BackSpace", "QwE");
    EXPECT_EQ(Str(e->GetText()), "") << "the edit changes when the pop-up closes";
    Changes();

    ZButton* close = k->FindKey(ZString("Close"));
    ASSERT_NE(close, nullptr);
    RealClick(close);
    EXPECT_TRUE(PumpUntil([&] { return !k->IsVisible(); })) << "Close ended the pop-up";
    // Waited for on its own, since the copy back need not be done at the moment the keyboard is
    // hidden.
    EXPECT_TRUE(PumpUntil([&] { return Str(e->GetText()) == "QwE"; }));
    EXPECT_EQ(Changes(), 1);
}

} // namespace
