// What the user does with an edit: keys, characters, the mouse, the clipboard, the context menu's
// rules and the saved state.

#include <thread>

#include "controls/menu/ZMenu.h"
#include "io/ZClipboard.h"
#include "io/ZXmlItem.h"
#include "platform/win32/Clipboard.h"
#include "tests/controls/edit/EditKit.h"
#include "values/ZEnumNames.h"

namespace {

// Feeds keys, characters and mouse events straight to edits in a headless window and checks text,
// cursor, selection and change notices afterwards. Make connects the edits to one counter of the
// fixture; Changes runs the queued events, returns the count and resets it, so a result covers
// only what happened since the previous call. Input by the user is expected to post changes, while
// SetText and loading a state are expected to post none. A cursor position lies between
// characters, and position 0 is before the first.
constexpr uint8_t Shift = ZControl::Shift, Ctrl = ZControl::Ctrl;

using EditInput = EditTest;

// Both ends are inclusive character indexes: {2, 2} is one selected character, and {0, -1} stands
// for no selection.
struct Selection {
    int32_t first, last;
};
// An empty selection may come back as any pair whose last lies before its first. Folding these to
// {0, -1} lets the tests compare both fields exactly.
Selection SelectionOf(ZEdit& e) {
    Selection s{0, -1};
    e.GetSelection(s.first, s.last);
    if (s.last < s.first) s = {0, -1};
    return s;
}

TEST_F(EditInput, KeysMoveEditAndSelect) {
    // anchor and end are positions between characters, as SetSelection takes them, whereas
    // selection holds inclusive indexes. Anchor 1 and end 4 in "abcdef" cover the characters 1 to
    // 3, so Backspace leaves "aef"; Shift+End from position 2 gives {2, 5}.
    const struct Case {
        const char* what;
        const char* text;
        bool multi;
        int32_t cursor, anchor, end; // end -1: no selection
        // Windows virtual key codes: 8 Backspace, 9 Tab, 13 Enter, 35 End, 36 Home, 37 to 40 Left,
        // Up, Right and Down, 46 Delete.
        int32_t key;
        uint8_t state;
        const char* after;
        int32_t cursorAfter;
        Selection selection;
        int32_t used, changes;
    } cases[] = {
        {"Backspace at 0 still posts", "abc", false, 0, 0, -1, 8, 0, "abc", 0, {0, -1}, 1, 1},
        {"Backspace", "abc", false, 2, 2, -1, 8, 0, "ac", 1, {0, -1}, 1, 1},
        {"Backspace deletes the selection", "abcdef", false, 4, 1, 4, 8, 0, "aef", 1, {0, -1}, 1, 1},
        {"Delete at the end still posts", "abc", false, 3, 3, -1, 46, 0, "abc", 3, {0, -1}, 1, 1},
        {"Delete", "abc", false, 0, 0, -1, 46, 0, "bc", 0, {0, -1}, 1, 1},
        {"Shift+Left selects the character before",
         "abcdef",
         false,
         3,
         3,
         -1,
         37,
         Shift,
         "abcdef",
         2,
         {2, 2},
         1,
         0},
        {"Left with a selection goes to its left end",
         "abcdef",
         false,
         2,
         3,
         2,
         37,
         0,
         "abcdef",
         2,
         {0, -1},
         1,
         0},
        {"Right with a selection goes to its right end",
         "abcdef",
         false,
         1,
         4,
         1,
         39,
         0,
         "abcdef",
         4,
         {0, -1},
         1,
         0},
        {"Shift+End", "abcdef", false, 2, 2, -1, 35, Shift, "abcdef", 6, {2, 5}, 1, 0},
        {"Home", "abcdef", false, 4, 4, -1, 36, 0, "abcdef", 0, {0, -1}, 1, 0},
        {"Home of a line", "ab\ncd", true, 4, 4, -1, 36, 0, "ab\ncd", 3, {0, -1}, 1, 0},
        {"End of a line", "ab\ncd", true, 0, 0, -1, 35, 0, "ab\ncd", 2, {0, -1}, 1, 0},
        {"Down keeps the column", "abc\nabc", true, 2, 2, -1, 40, 0, "abc\nabc", 6, {0, -1}, 1, 0},
        {"Up keeps the column", "abc\nabc", true, 6, 6, -1, 38, 0, "abc\nabc", 2, {0, -1}, 1, 0},
        {"Up on one line is passed on", "abc", false, 1, 1, -1, 38, 0, "abc", 1, {0, -1}, 1, 0},
        {"Ctrl+A selects all", "abcd", false, 1, 1, -1, 65, Ctrl, "abcd", 4, {0, 3}, 1, 0},
        {"Ctrl+Tab inserts a tab", "ab", false, 1, 1, -1, 9, Ctrl, "a\tb", 2, {0, -1}, 1, 1},
        {"Tab alone moves the focus", "ab", false, 1, 1, -1, 9, 0, "ab", 1, {0, -1}, 1, 0},
        {"Enter in several lines breaks the line", "ab", true, 1, 1, -1, 13, 0, "a\nb", 2, {0, -1}, 1, 1},
        {"a letter key is used, the character comes apart",
         "ab",
         false,
         1,
         1,
         -1,
         'Q',
         0,
         "ab",
         1,
         {0, -1},
         1,
         0},
        {"F4 is passed on", "ab", false, 1, 1, -1, 0x73, 0, "ab", 1, {0, -1}, 0, 0},
    };
    for (const Case& c : cases) {
        ZEdit* e = Make("", 200, c.multi ? 40 : 12, c.multi);
        e->SetText(ZString(c.text));
        // The cursor is set first because the anchor follows it while nothing is selected.
        // SetSelection then puts the row's own anchor, which may lie on either side of the cursor.
        e->SetCursorPos(c.cursor);
        e->SetSelection(c.anchor, c.end);
        const int32_t used = Key(e, c.key, c.state);
        EXPECT_EQ(Str(e->GetText()), c.after) << c.what;
        EXPECT_EQ(e->GetCursorPos(), c.cursorAfter) << c.what;
        const Selection s = SelectionOf(*e);
        EXPECT_EQ(s.first, c.selection.first) << c.what;
        EXPECT_EQ(s.last, c.selection.last) << c.what;
        // Tab (9) and Up (38) are exempt, so the used column says nothing in their rows. For the
        // other keys only zero against non-zero counts, not the exact result.
        if (c.key != 9 && c.key != 38) EXPECT_EQ(used != 0, c.used != 0) << c.what;
        // The queued notices run here, before the edit that posted them is deleted, and the reset
        // keeps the next row's count to its own key.
        EXPECT_EQ(Changes(), c.changes) << c.what;
        delete e;
    }
    // Shift+Left then Left: the cursor goes to the selection's left end.
    ZEdit* e = Make("abcdef", 200, 12);
    e->SetCursorPos(3);
    e->ClearSelection();
    // From position 3 this selects character 2 and moves the cursor to 2. The plain Left that
    // follows only drops the selection and stays at its left end, instead of stepping on to 1.
    Key(e, 37, Shift);
    Key(e, 37);
    EXPECT_EQ(e->GetCursorPos(), 2);
    EXPECT_FALSE(e->HasSelection());
}

// Without a selection the anchor stands at the cursor, however the cursor got there: Shift+Left
// after the cursor was put by code or markup selects the one character before it, while an
// anchor that markup gives on its own is kept.
TEST_F(EditInput, AShiftSelectionStartsAtACursorPutByCodeOrMarkup) {
    ZEdit* e = Make("abcdef", 200, 12);
    // Neither SetSelection nor ClearSelection follows, so the anchor is right only if SetCursorPos
    // took it along. An anchor left at 0 would select the characters 0 and 1 instead of 2 alone.
    e->SetCursorPos(3);
    Key(e, 37, Shift);
    EXPECT_EQ(SelectionOf(*e).first, 2);
    EXPECT_EQ(SelectionOf(*e).last, 2);

    ZXmlItem markup;
    markup.SetAttribute(ZString("text"), "hello");
    // Position 5 is the end of "hello", so Shift+Left has to select the last character, index 4.
    markup.SetAttribute(ZString("cursorpos"), "5");
    ZEdit* m = Make("", 200, 12);
    m->LoadFromXml(markup);
    Key(m, 37, Shift);
    EXPECT_EQ(SelectionOf(*m).first, 4);
    EXPECT_EQ(SelectionOf(*m).last, 4);

    // The text is still "hello". With the anchor at 1 and the cursor at 4, Shift+Right moves the
    // cursor to 5, and the selection covers the characters 1 to 4.
    markup.SetAttribute(ZString("cursorpos"), "4");
    markup.SetAttribute(ZString("selectionstart"), "1");
    ZEdit* a = Make("", 200, 12);
    a->LoadFromXml(markup);
    Key(a, 39, Shift);
    EXPECT_EQ(SelectionOf(*a).first, 1) << "the markup's own anchor";
    EXPECT_EQ(SelectionOf(*a).last, 4);
}

TEST_F(EditInput, ReadOnlyEditsMoveAndSelectButNeverChange) {
    ZEdit* e = Make("abcd", 200, 12);
    e->SetOption(ZEdit::ReadOnly, true);
    // In the middle of the text both Backspace and Delete would have a character to remove. The
    // keys below are Backspace, Delete, Enter and Space.
    e->SetCursorPos(2);
    for (int32_t key : {8, 46, 13, 32})
        Key(e, key);
    Type(e, u"xy");
    EXPECT_EQ(Str(e->GetText()), "abcd");
    // An editable edit reports the same key as used, since its character follows in an event of
    // its own; a read-only edit has no use for either.
    EXPECT_EQ(Key(e, 'Q'), 0) << "letters are passed on";
    Key(e, 65, Ctrl);
    EXPECT_EQ(SelectionOf(*e).last, 3) << "Ctrl+A still selects";
    // 67 is C. It copies what Ctrl+A has just selected, so the two keys have to come in this
    // order.
    Key(e, 67, Ctrl);
    EXPECT_EQ(Str(ZClipboard::GetText()), "abcd") << "and Ctrl+C copies";
    ZEdit::ContextItem items[ZEdit::ContextItemCount];
    e->GetContextMenuItems(items);
    EXPECT_TRUE(items[0].enabled) << "only Copy";
    EXPECT_FALSE(items[1].enabled);
    EXPECT_FALSE(items[2].enabled);
    EXPECT_FALSE(items[3].enabled);
    EXPECT_EQ(Changes(), 0);
}

TEST_F(EditInput, CharactersPassTheFilterTheLengthAndControlChecks) {
    ZEdit* e = Make("", 200, 12);
    e->SetCharFilter(&ZCharFilter::IntegerFilter::Instance);
    // Only 1, 2, - and 3 get through. The four notices expected below show that a refused
    // character posts nothing.
    Type(e, u"1a2.-\t\x01 3");
    EXPECT_EQ(Str(e->GetText()), "12-3");
    EXPECT_EQ(Changes(), 4);
    // Four characters are in place, so a limit of 5 leaves room for one: of "456" only the 4 goes
    // in.
    e->SetMaxLength(5);
    Type(e, u"456");
    EXPECT_EQ(Str(e->GetText()), "12-34");
    // Lowering the limit also has to bring back the cursor, which stood at 5 after the typing, to
    // the new end at 3.
    e->SetMaxLength(3);
    EXPECT_EQ(Str(e->GetText()), "12-") << "a shorter limit cuts the text";
    EXPECT_EQ(e->GetCursorPos(), 3);
    // Typing over a selection replaces it.
    e->SetCharFilter(nullptr);
    e->SetMaxLength(100);
    // Selects the "12" of "12-". Setting the cursor afterwards does not drop the selection, so the
    // x replaces both characters.
    e->SetSelection(0, 2);
    e->SetCursorPos(2);
    Type(e, u"x");
    EXPECT_EQ(Str(e->GetText()), "x-");
    // A full edit still takes a character that replaces its selection, as a paste would.
    Changes();
    e->SetText(ZString("abcde"));
    e->SetMaxLength(5);
    // Selects "bc" of the full "abcde". Putting x in their place leaves "axde", one below the
    // limit of 5, which is why the y typed later still fits and the z does not.
    e->SetSelection(1, 3);
    e->SetCursorPos(3);
    Type(e, u"x");
    EXPECT_EQ(Str(e->GetText()), "axde");
    EXPECT_EQ(e->GetCursorPos(), 2);
    EXPECT_EQ(Changes(), 1);
    Type(e, u"yz");
    EXPECT_EQ(Str(e->GetText()), "axyde") << "and nothing beyond the limit";
}

TEST_F(EditInput, SetTextIgnoresCaseOnlyChangesAndClampsTheCursor) {
    ZEdit* e = Make("abc", 200, 12);
    e->SetCursorPos(3);
    // Texts that are equal but for case count as the same, so a change of case alone does not get
    // through SetText.
    e->SetText(ZString("ABC"));
    EXPECT_EQ(Str(e->GetText()), "abc");
    e->SetText(ZString("abd"));
    EXPECT_EQ(Str(e->GetText()), "abd");
    EXPECT_EQ(e->GetCursorPos(), 3) << "the cursor stays, it does not move to the end";
    // The new text has one character, so the cursor has to come back from 3 to 1.
    e->SetText(ZString("x"));
    EXPECT_EQ(e->GetCursorPos(), 1);
    EXPECT_EQ(Changes(), 0) << "code posts nothing";
}

TEST_F(EditInput, PasteFiltersBlanksAndLimits) {
    const struct Case {
        const char* what;
        const char* text;
        bool multi;
        int32_t maxLength, anchor, end;
        const char* clipboard;
        const char* after;
        int32_t changes;
    } cases[] = {
        {"one line: breaks become spaces", "", false, 100, 0, -1, "a\r\nb", "a  b", 1},
        {"several lines keep the break", "", true, 100, 0, -1, "a\r\nb", "a\r\nb", 1},
        {"only what fits the limit", "abcd", false, 5, 4, -1, "xyz", "abcdx", 1},
        {"a full edit takes nothing", "abcde", false, 5, 5, -1, "xyz", "abcde", 0},
        {"over a selection", "abcde", false, 5, 1, 3, "xyz", "axyde", 1},
    };
    for (const Case& c : cases) {
        ZEdit* e = Make("", 200, c.multi ? 40 : 12, c.multi);
        e->SetText(ZString(c.text));
        e->SetMaxLength(c.maxLength);
        // A row without a selection has end -1, and its anchor then serves as the cursor position.
        e->SetCursorPos(c.end >= 0 ? c.end : c.anchor);
        e->SetSelection(c.anchor, c.end);
        // On one line the two characters of "\r\n" are replaced one by one, not as a pair, which
        // is why two blanks stand between a and b in the first row.
        ZClipboard::SetText(ZString(c.clipboard));
        // 86 is V. In the last row the selection frees two of the five places, so "xy" of "xyz"
        // goes in and "axyde" results. The full edit without a selection takes nothing and so
        // posts nothing.
        Key(e, 86, Ctrl);
        EXPECT_EQ(Str(e->GetText()), c.after) << c.what;
        EXPECT_EQ(Changes(), c.changes) << c.what;
        delete e;
    }
    // Typing into a full edit changes nothing either.
    ZEdit* full = Make("abcde", 200, 12);
    full->SetMaxLength(5);
    full->SetCursorPos(5);
    Type(full, u"z");
    EXPECT_EQ(Str(full->GetText()), "abcde");
}

TEST_F(EditInput, APasswordIsNeverCopiedNorSaved) {
    ZEdit* e = Make("secret", 200, 12);
    // Setting a show character is all it takes to make the edit a password: no other option is set
    // here, yet copying, cutting and saving the text all stop.
    e->SetShowChar(u'*');
    // A known text in the clipboard makes it visible whether Ctrl+C wrote anything.
    ZClipboard::SetText(ZString("before"));
    Key(e, 65, Ctrl);
    Key(e, 67, Ctrl);
    EXPECT_EQ(Str(ZClipboard::GetText()), "before");
    ZEdit::ContextItem items[ZEdit::ContextItemCount];
    e->GetContextMenuItems(items);
    EXPECT_FALSE(items[0].enabled) << "Copy";
    EXPECT_FALSE(items[2].enabled) << "Cut";
    EXPECT_TRUE(items[1].enabled) << "Paste";
    ZXmlItem state;
    e->SaveState(state);
    EXPECT_FALSE(state.HasAttribute(ZString("text")));
}

TEST_F(EditInput, AFailingClipboardShowsTheErrorBoxAndLeavesTheText) {
    ZEdit* e = Make("abc", 200, 12);
    // Selects the text so that Ctrl+C has something to copy and gets as far as the clipboard.
    Key(e, 65, Ctrl);
    {
        // The constructor returns only after its thread has called OpenClipboard, and the
        // destructor ends that hold, so the block limits the failure to these two keys.
        ClipboardHolder holder;
        Key(e, 67, Ctrl);
        Key(e, 86, Ctrl);
    }
    EXPECT_EQ(Str(e->GetText()), "abc");
    EXPECT_EQ(Changes(), 0);
    // The fixture resets the dialog script before each test, so the boxes taken here come from
    // this test alone, in the order of the keys.
    const auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 2u) << "one box for the copy, one for the paste";
    EXPECT_EQ(shown[0].kind, ZDialogScript::ErrorBox);
    EXPECT_EQ(Str(shown[0].caption), "Error");
    EXPECT_NE(Str(shown[0].message).find("clipboard"), std::string::npos) << Str(shown[0].message);
}

TEST_F(EditInput, ContextMenuItemsAndTheirActions) {
    ZEdit* e = Make("", 200, 12);
    ZEdit::ContextItem items[ZEdit::ContextItemCount];
    e->GetContextMenuItems(items);
    const char* texts[] = {"Copy", "Paste", "Cut", "Clear"};
    const int32_t icons[] = {ZStdIconClipboardcopy, ZStdIconClipboardpaste, ZStdIconDelete, ZStdIconCancel};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Str(items[i].text), texts[i]);
        EXPECT_EQ(items[i].icon, icons[i]);
        // An item's value equals its index and is the number OnContextMenuItem takes: 0 Copy, 1
        // Paste, 2 Cut, 3 Clear.
        EXPECT_EQ(items[i].value, i);
    }
    EXPECT_FALSE(items[0].enabled) << "nothing selected";
    EXPECT_TRUE(items[1].enabled);
    EXPECT_FALSE(items[2].enabled);
    EXPECT_FALSE(items[3].enabled) << "nothing to clear";
    e->SetText(ZString("abcdef"));
    e->SetSelection(1, 3);
    e->GetContextMenuItems(items);
    EXPECT_TRUE(items[0].enabled && items[2].enabled && items[3].enabled);
    // Cut stays enabled without the clipboard because it only removes the selection, as the step
    // below shows.
    e->SetOption(ZEdit::ClipboardAllowed, false);
    e->GetContextMenuItems(items);
    EXPECT_FALSE(items[0].enabled || items[1].enabled) << "no clipboard commands";
    EXPECT_TRUE(items[2].enabled);
    // Cut removes without copying; Clear empties; both post the change.
    ZClipboard::SetText(ZString("kept"));
    e->OnContextMenuItem(2);
    EXPECT_EQ(Str(e->GetText()), "adef");
    EXPECT_EQ(Str(ZClipboard::GetText()), "kept");
    e->OnContextMenuItem(3);
    EXPECT_EQ(Str(e->GetText()), "");
    // A value that names no item does nothing, so the count below stays at two: one for Cut and
    // one for Clear.
    e->OnContextMenuItem(-1);
    EXPECT_EQ(Changes(), 2);
}

TEST_F(EditInput, TheRightButtonOpensTheContextMenuAndItsChoiceActs) {
    ZEdit* e = Make("abcdef", 200, 12);
    e->SetSelection(0, 2);
    e->SetOption(ZEdit::ReadOnly, false);
    // Only the release of the button is sent, so the test sets the pressed flag itself beforehand.
    e->rightPressed = true;
    EXPECT_EQ(Mouse(e, ZSystemEvent::RightButtonUp, 5, 5), 1);
    ZMenu* menu = e->GetContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->IsVisible());
    ASSERT_EQ(menu->GetItemCount(), 4);
    const bool enabled[] = {true, true, true, true};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(bool(menu->GetItem(i)->flags & ZItemEnabled), enabled[i]) << i;
        // The command id is the item's index, the same number that OnContextMenuItem takes.
        EXPECT_EQ(menu->GetItem(i)->commandId, i);
    }
    // Choosing Clear empties the edit once the menu has closed.
    menu->SetSelected(3, false);
    menu->ActivateCurrentItem();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_EQ(Str(e->GetText()), "");
    EXPECT_EQ(Changes(), 1);
    // A second menu replaces the first; closing without a choice changes nothing.
    e->SetText(ZString("kept"));
    e->rightPressed = true;
    Mouse(e, ZSystemEvent::RightButtonUp, 5, 5);
    ASSERT_NE(e->GetContextMenu(), nullptr);
    e->GetContextMenu()->Cancel();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(Str(e->GetText()), "kept");
    EXPECT_EQ(Changes(), 0);
}

// A context menu still open when the edit replaces it or goes away closes as it is deleted; its
// close notice must not come back to the edit for a menu half destroyed (the sanitizer build
// reports the call).
TEST_F(EditInput, AContextMenuReplacedOrDeletedWhileOpen) {
    // The first round opens a second menu over an open one and the other round does not; either
    // way a menu is still open when the edit is deleted.
    for (bool replace : {true, false}) {
        auto* e = Make("abc", 200, 12);
        e->rightPressed = true;
        Mouse(e, ZSystemEvent::RightButtonUp, 5, 5);
        ZMenu* first = e->GetContextMenu();
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(first->IsVisible());
        if (replace) {
            // The click below deletes the menu that first points to, so first must not be used
            // after it.
            e->rightPressed = true;
            Mouse(e, ZSystemEvent::RightButtonUp, 5, 5);
            ASSERT_NE(e->GetContextMenu(), nullptr);
            EXPECT_TRUE(e->GetContextMenu()->IsVisible());
        }
        delete e;
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_EQ(Changes(), 0);
    }
}

TEST_F(EditInput, MouseClicksDragsAndDoubleClicks) {
    ZEdit* e = Make("", 200, 12);
    // Built from UTF-16 so that the accented letter is one character; the first word then takes
    // the indexes 0 to 3.
    e->SetText(Z(u"caf\u00e9 au lait"));
    // A character is 6 pixels wide, so 6 * 3 + 2 = 20 falls on character 3, the accented one. If
    // it did not count as a letter, the word would not reach from 0 to 3.
    Mouse(e, ZSystemEvent::LeftButtonDoubleClick, 6 * 3 + 2, 5);
    EXPECT_EQ(SelectionOf(*e).first, 0);
    EXPECT_EQ(SelectionOf(*e).last, 3) << "the accented letter folds to a letter";
    Mouse(e, ZSystemEvent::LeftButtonDown, 6 * 5 + 1, 5);
    EXPECT_EQ(e->GetCursorPos(), 5);
    EXPECT_FALSE(e->HasSelection());
    // x = 49 is position 8. The anchor stays at 5 from the plain click before, so the characters 5
    // to 7 are selected.
    Mouse(e, ZSystemEvent::LeftButtonDown, 6 * 8 + 1, 5, Shift);
    EXPECT_EQ(SelectionOf(*e).first, 5);
    EXPECT_EQ(SelectionOf(*e).last, 7) << "Shift extends";
    EXPECT_EQ(Mouse(e, ZSystemEvent::RightButtonDown, 3, 3), 1);
    int32_t cursor = -1;
    ZCursor* shape = nullptr;
    cursor = e->GetCursorAt(1, 1, shape);
    EXPECT_EQ(cursor, 3) << "the text pointer";
}

TEST_F(EditInput, EnterIsPassedOnWithoutHandlersAndPostedWithOne) {
    ZEdit* e = Make("abc", 200, 12);
    EXPECT_EQ(Key(e, 13), 0);
    Counter enter;
    e->onEnter.AddHandler(&enter, &Counter::Hit);
    // In this one-line edit the handler alone decides: the same key returned 0 before it was
    // added.
    EXPECT_EQ(Key(e, 13), 1);
    EXPECT_EQ(enter.count, 0) << "the handler runs after the event";
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(enter.count, 1);
}

// A state file is outside input: a text saved under a larger limit (or written by hand) is cut
// to the edit's limit when it loads.
TEST_F(EditInput, AStateTextLongerThanTheLimitIsCut) {
    ZEdit* e = Make("", 200, 12);
    e->SetMaxLength(5);
    ZXmlItem state;
    state.SetAttribute(ZString("text"), "abcdefgh");
    // Loading a state keeps to the limit, whereas LoadFromXml lets a longer text from markup
    // stand.
    e->LoadState(state);
    EXPECT_EQ(Str(e->GetText()), "abcde");
    Type(e, u"x");
    EXPECT_EQ(Str(e->GetText()), "abcde");
}

// A state text takes the way of a pasted one: on one line control characters become blanks,
// and the edit's filter drops what it refuses.
TEST_F(EditInput, AStateTextPassesTheFilterAndTheOneLineRule) {
    ZEdit* integer = Make("", 200, 12);
    integer->SetCharFilter(&ZCharFilter::IntegerFilter::Instance);
    ZXmlItem state;
    // The integer filter refuses letters and blanks alike, so what is left closes up to "-123".
    // Without a filter the line feed, the tab and the carriage return each turn into one blank.
    state.SetAttribute(ZString("text"), "a\nb\tc-12\r3");
    integer->LoadState(state);
    EXPECT_EQ(Str(integer->GetText()), "-123");
    ZEdit* plain = Make("", 200, 12);
    plain->LoadState(state);
    EXPECT_EQ(Str(plain->GetText()), "a b c-12 3");
}

TEST_F(EditInput, StateAndMarkupRoundTrip) {
    ZEdit* e = Make("saved text", 200, 12);
    ZXmlItem state;
    e->SaveState(state);
    EXPECT_EQ(Str(state.GetAttribute(ZString("text"), ZString())), "saved text");
    ZEdit* other = Make("other settings and a long text", 200, 12);
    // The old text has 30 characters, so this cursor and the selection from 20 to 30 both lie
    // beyond the ten characters that LoadState brings in.
    other->SetCursorPos(30);
    other->SetSelection(20, 30);
    int32_t loaded = 0;
    struct Seen : ZEventTarget {
        int32_t* n;
        void Hit(ZOnNotifyParams*) { ++*n; }
    } seen;
    seen.n = &loaded;
    other->onStateChange.AddHandler(&seen, &Seen::Hit);
    other->LoadState(state);
    EXPECT_EQ(Str(other->GetText()), "saved text");
    // The count is read without running the event queue, so the notice has to come from within
    // LoadState, unlike the queued change notices.
    EXPECT_EQ(loaded, 1) << "the state-loaded notice at once";
    EXPECT_LE(other->GetCursorPos(), 10) << "a shorter text never leaves the cursor past its end";
    EXPECT_EQ(SelectionOf(*other).last, 9);
    EXPECT_EQ(Changes(), 0);

    ZXmlItem markup;
    markup.SetAttribute(ZString("text"), "abcdef");
    markup.SetAttribute(ZString("cursorpos"), "99");
    // Values out of range are clamped, not refused: for "abcdef" -4 becomes 0, while 40 and the
    // cursor's 99 become 6, so the characters 0 to 5 are selected.
    markup.SetAttribute(ZString("selectionstart"), "-4");
    markup.SetAttribute(ZString("selectionend"), "40");
    markup.SetAttribute(ZString("maxlength"), "4");
    markup.SetAttribute(ZString("showchar"), "#");
    // The name picks the shared integer filter. Like the length limit it is not applied to the
    // markup's own text, so the letters of "abcdef" stay.
    markup.SetAttribute(ZString("filter"), "INT");
    markup.SetAttribute(ZString("readonly"), "1");
    ZEdit* read = Make("", 200, 12);
    read->LoadFromXml(markup);
    EXPECT_EQ(Str(read->GetText()), "abcdef") << "the limit holds the user, not the markup's text";
    EXPECT_EQ(read->GetCursorPos(), 6) << "clamped";
    EXPECT_EQ(SelectionOf(*read).first, 0);
    EXPECT_EQ(SelectionOf(*read).last, 5);
    EXPECT_EQ(read->GetShowChar(), u'#');
    EXPECT_EQ(read->GetCharFilter(), &ZCharFilter::IntegerFilter::Instance);
    EXPECT_TRUE(read->HasOption(ZEdit::ReadOnly));
    EXPECT_EQ(read->GetFillFlags(), 1);
}

} // namespace
