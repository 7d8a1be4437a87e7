// The combo edit: proposals from markup, choosing them, the keys that open the menu, and the
// markup creators of the edits.

#include "controls/ZButton.h"
#include "controls/ZControlMarkupTags.h"
#include "controls/edit/ZComboEdit.h"
#include "core/ZException.h"
#include "gui/markup/ZXmlLoader.h"
#include "io/ZXmlItem.h"
#include "platform/win32/WinUser.h"
#include "tests/controls/edit/EditKit.h"

namespace {

// Drives a combo edit through markup, keys, pointer input and deletion, and checks its proposals,
// its text and the change notices it posts. Key and Type hand events straight to the control they
// are given, while the Win32Input calls feed the emulated window system and are followed by
// pumping. Results of the menu are read after the global event processor has run its queue.
// MakeCombo connects the combo to the fixture's counter, which Changes reads and resets.
class ComboTest : public EditTest {
protected:
    ZComboEdit* MakeCombo(const char* text) {
        auto* c = new ZComboEdit(window, ZString("Combo"), ZString(text));
        c->posX = 4;
        c->posY = 20;
        c->sizeX = 120;
        c->sizeY = 14;
        c->useDefaultSize = false;
        c->onChange.AddHandler(&changes, &Counter::Hit);
        window->ShowWindow();
        window->RefreshWindow();
        return c;
    }
    // A null entry makes an item without a text attribute, which is how a test builds markup that
    // has to be refused.
    static ZXmlItem* Items(ZXmlItem& markup, std::initializer_list<const char*> texts) {
        ZXmlItem* items = markup.AddSubItem(ZString("items"));
        for (const char* t : texts) {
            ZXmlItem* i = items->AddSubItem(ZString("item"));
            if (t) i->SetAttribute(ZString("text"), t);
        }
        return items;
    }
};

// Reads the menu itself, in its own order, so a comparison covers both what is offered and the
// sequence.
std::vector<std::string> Proposals(ZComboEdit& c) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < c.GetMenu().GetItemCount(); ++i)
        out.push_back(Str(c.GetMenu().GetItem(i)->text));
    return out;
}

TEST_F(ComboTest, MarkupGivesTheProposalsInOrderAndAMissingTextFails) {
    ZComboEdit* c = MakeCombo("");
    ZXmlItem markup;
    Items(markup, {"one", "two", "three"});
    c->LoadFromXml(markup);
    EXPECT_EQ(Proposals(*c), (std::vector<std::string>{"one", "two", "three"}));
    ASSERT_NE(c->GetMenuButton(), nullptr);
    EXPECT_NE(c->GetKeyboardButton(), nullptr) << "a combo edit has the keyboard button too";

    ZXmlItem bad;
    Items(bad, {"one", nullptr});
    try {
        // Going past this call means that an item without a text was accepted, so the next line
        // fails the test.
        c->LoadFromXml(bad);
        ADD_FAILURE() << "no exception";
    } catch (const ZException& e) {
        EXPECT_EQ(Str(e.GetMessage()), "Could not find required attribute (text).");
    }
    // The same control is loaded again, so the proposals of the earlier markup have to be removed,
    // not merely be missing from a new menu.
    ZXmlItem none;
    c->LoadFromXml(none);
    EXPECT_TRUE(Proposals(*c).empty()) << "no items: no proposals";
}

TEST_F(ComboTest, ChoosingSetsTheTextWithoutAChangeAndEscapeChangesNothing) {
    ZComboEdit* c = MakeCombo("abc");
    c->SetItems({ZString("ABC"), ZString("second")});
    // Parks the pointer below the test window, which ends at y = 219, so that hovering does not
    // interfere with the item the keys choose.
    Win32InputMouseMove(300, 300);
    // Up opens the menu; Escape closes it unchanged.
    EXPECT_EQ(Key(c, 38), 1);
    EXPECT_TRUE(c->GetMenu().IsVisible());
    EXPECT_EQ(c->GetCursorPos(), 0) << "Up never moves the cursor";
    // Key calls OnEvent of the control it is given and knows nothing of focus, so once the menu is
    // open its keys are sent to the menu and not to the combo.
    Key(&c->GetMenu(), 0x1B);
    EXPECT_FALSE(c->GetMenu().IsVisible());
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(Str(c->GetText()), "abc");
    // A proposal differing only in case leaves the text.
    Key(c, 40);
    Key(&c->GetMenu(), 13);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(Str(c->GetText()), "abc");
    // Another proposal replaces it and posts no change; typing afterwards does.
    Key(c, 40);
    c->GetMenu().SetSelected(1, false);
    Key(&c->GetMenu(), 13);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(Str(c->GetText()), "second");
    // The counter has not been read before in this test, so 0 covers each step so far. Reading
    // resets it, and the 1 below therefore counts only the typed x.
    EXPECT_EQ(Changes(), 0);
    // "second" has six characters, so position 6 is its end and the x is appended.
    c->SetCursorPos(6);
    Type(c, u"x");
    EXPECT_EQ(Str(c->GetText()), "secondx");
    EXPECT_EQ(Changes(), 1);
    // Space types a space and leaves the menu closed.
    Key(c, 32);
    // A key event carries no character; the blank comes only with this separate character event.
    Type(c, u" ");
    EXPECT_EQ(Str(c->GetText()), "secondx ");
    EXPECT_FALSE(c->GetMenu().IsVisible());
}

TEST_F(ComboTest, TheMenuButtonSitsAtTheRightEndAndARealClickOpensTheProposals) {
    ZComboEdit* c = MakeCombo("abc");
    c->SetItems({ZString("one"), ZString("two")});
    window->RefreshWindow();
    // The condition never holds, so the pump runs until its limit and pending layout work gets its
    // turn before rectangles are read.
    PumpUntil([] { return false; }, 20);
    ZButton* menu = c->GetMenuButton();
    ZButton* key = c->GetKeyboardButton();
    ASSERT_NE(key, nullptr);
    const ZRect m = menu->GetRect(), k = key->GetRect();
    EXPECT_GT(m.left, k.right) << "the menu button right of the keyboard button";
    for (ZControl* child : c->GetChildren())
        if (child != menu && child->IsVisible())
            EXPECT_LT(child->GetRect().right, m.left) << Str(child->GetName()) << " lies further right";
    EXPECT_FALSE(c->GetMenu().IsVisible());
    const ZPoint at = menu->GetScreenPosition();
    // Half the size added to the screen position aims at the button's centre. Press and release
    // take the way of real input, so finding the control under the pointer is tested too, which
    // Mouse would bypass.
    Win32InputMouseMove(at.x + menu->sizeX / 2, at.y + menu->sizeY / 2);
    Win32InputMouseButton(0, true);
    Win32InputMouseButton(0, false);
    EXPECT_TRUE(PumpUntil([&] { return c->GetMenu().IsVisible(); })) << "the click opened the menu";
    c->GetMenu().Close(ZControl::ModalCancel);
    EXPECT_EQ(Str(c->GetText()), "abc");
}

// A combo edit deleted while its proposals are open: the menu closes as it goes, and its close
// notice must not reach the combo edit through a menu half destroyed (the sanitizer build
// reports the call).
TEST_F(ComboTest, AComboDeletedWhileItsMenuIsOpen) {
    ZComboEdit* c = MakeCombo("abc");
    c->SetItems({ZString("one"), ZString("two")});
    Win32InputMouseMove(300, 300);
    Key(c, 40);
    ASSERT_TRUE(c->GetMenu().IsVisible());
    delete c;
    // Running the queue after the delete brings out a notice that might still be addressed to the
    // deleted combo.
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(Changes(), 0);
}

TEST_F(ComboTest, TheMarkupCreatorsMakeEditsWithTheirOptions) {
    // Creators are looked up by tag name, so registration has to come before the first
    // FindCreator.
    ZInstallControlMarkupTags();
    ZControl::ZXmlLoader::RegisterAll();
    const struct {
        const char* tag;
        bool multi, combo;
    } cases[] = {{"edit", false, false}, {"multilineedit", true, false}, {"comboedit", false, true}};
    for (const auto& c : cases) {
        ZControl::ZXmlLoader::Creator* creator = ZControl::ZXmlLoader::FindCreator(ZString(c.tag));
        ASSERT_NE(creator, nullptr) << c.tag;
        ZXmlItem markup;
        markup.SetAttribute(ZString("text"), "typed");
        if (c.combo) Items(markup, {"p1", "p2"});
        // The new control is taken from the end of the window's children. The count from before
        // shows that exactly one was added, so back() cannot be the edit of an earlier round.
        const size_t before = window->GetChildren().size();
        creator->Create(window, markup, false);
        ASSERT_EQ(window->GetChildren().size(), before + 1) << c.tag;
        auto* e = dynamic_cast<ZEdit*>(window->GetChildren().back());
        ASSERT_NE(e, nullptr) << c.tag;
        EXPECT_EQ(Str(e->GetText()), "typed") << c.tag;
        EXPECT_EQ(e->IsMultiLine(), c.multi) << c.tag;
        EXPECT_EQ(e->GetFillFlags(), c.multi ? 3 : 1) << c.tag;
        EXPECT_NE(e->GetKeyboardButton(), nullptr) << c.tag;
        if (c.combo) EXPECT_EQ(Proposals(*dynamic_cast<ZComboEdit*>(e)).size(), 2u);
    }
    EXPECT_NE(ZControl::ZXmlLoader::FindCreator(ZString("menu")), nullptr);
    EXPECT_NE(ZControl::ZXmlLoader::FindCreator(ZString("menubar")), nullptr);
}

} // namespace
