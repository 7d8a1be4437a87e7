// The rotator, the knob, the value button and the switcher: their mouse and key tables, the
// values menu in its plain and grouped forms, relative drags with and without the pointer put
// back, and the pointer every value control answers.

#include <memory>

#include "controls/ZButton.h"
#include "controls/ZKnob.h"
#include "controls/ZRotator.h"
#include "controls/ZTracker.h"
#include "controls/value/ZSwitcher.h"
#include "controls/value/ZValueButton.h"
#include "dialogs/ZEditTextBox.h"
#include "gui/ZWindowSystemHooks.h"
#include "io/ZXmlItem.h"
#include "tests/controls/value/ValueKit.h"
#include "tests/gui/WindowKit.h"

namespace {

uint8_t HeldKeys = 0;
uint8_t ReadHeldKeys() {
    return HeldKeys;
}

struct ValueControls : ::testing::Test {
    void SetUp() override {
        ZDialogScript::Reset();
        HeldKeys = 0;
        ZSetMouseKeysStateHook(&ReadHeldKeys);
    }
    void TearDown() override {
        ZSetMouseKeysStateHook(nullptr);
        ZDialogScript::Reset();
    }
    template <class C>
    std::unique_ptr<C> Make(ZValue* value, int32_t width = 100, int32_t height = 20) {
        auto c = std::make_unique<C>(nullptr, ZString("v"), value, true);
        // Without a parent the control is its own window: one that keeps Escape, so that what the
        // control passes on stays unhandled.
        c->closeOnEscape = false;
        c->SetStyle(&style);
        c->sizeX = width;
        c->sizeY = height;
        c->contentRect = {0, 0, width - 1, height - 1};
        return c;
    }
    static int32_t IndexOf(ZControlValue& c) { return static_cast<StepsValue*>(c.GetValue())->Index(); }
    ValueTestStyle style;
};

TEST_F(ValueControls, KnobAndRotatorDragInStepsResetAndTypeOnRelease) {
    auto knob = Make<ZKnob>(new StepsValue(Numbered(200), 100, 7), 100, 20);
    Changes changes(*knob);
    Send(*knob, Mouse(ZSystemEvent::LeftButtonDown, 10, 50));
    Send(*knob, Mouse(ZSystemEvent::MouseMove, 10, 40));
    EXPECT_EQ(IndexOf(*knob), 140) << "four steps a pixel";
    Send(*knob, Mouse(ZSystemEvent::MouseMove, 10, 30, ZControl::Ctrl));
    EXPECT_EQ(IndexOf(*knob), 150) << "one with Ctrl";
    Send(*knob, Key(ZSystemEvent::KeyDown, KeyEscape));
    EXPECT_EQ(IndexOf(*knob), 100) << "the value at the press";
    EXPECT_NE(knob->flags & ZControlValue::RelativeDrag, 0) << "the drag goes on until the release";
    Send(*knob, Mouse(ZSystemEvent::LeftButtonUp, 10, 30));
    EXPECT_EQ(knob->flags & ZControlValue::RelativeDrag, 0);
    Send(*knob, Mouse(ZSystemEvent::MouseWheel, 10, 30, 0, -360));
    EXPECT_EQ(IndexOf(*knob), 97) << "one step a notch";
    Send(*knob, Mouse(ZSystemEvent::RightButtonDown, 10, 30));
    EXPECT_EQ(IndexOf(*knob), 7);
    EXPECT_EQ(changes.Take(), 5);
    // Outside a drag Escape and Backspace restore nothing and are passed on; the arrows step.
    EXPECT_EQ(Send(*knob, Key(ZSystemEvent::KeyDown, KeyEscape)), 0);
    EXPECT_EQ(Send(*knob, Key(ZSystemEvent::KeyDown, KeyBack)), 0);
    EXPECT_EQ(IndexOf(*knob), 7);
    Send(*knob, Key(ZSystemEvent::KeyDown, KeyDown));
    EXPECT_EQ(IndexOf(*knob), 6);
    Send(*knob, Key(ZSystemEvent::KeyDown, KeyLeft));
    EXPECT_EQ(IndexOf(*knob), 5);
    Send(*knob, Key(ZSystemEvent::KeyDown, KeyRight));
    Send(*knob, Key(ZSystemEvent::KeyDown, KeyUp));
    EXPECT_EQ(IndexOf(*knob), 7);
    EXPECT_EQ(changes.Take(), 4);

    // On the texts right of the dial a click types the value and does not move it.
    ZDialogScript::AnswerTextPrompt(ZString("12"));
    Send(*knob, Mouse(ZSystemEvent::LeftButtonDown, 50, 5));
    Send(*knob, Mouse(ZSystemEvent::MouseMove, 50, 1));
    EXPECT_EQ(IndexOf(*knob), 7);
    Send(*knob, Mouse(ZSystemEvent::LeftButtonUp, 50, 1));
    EXPECT_EQ(IndexOf(*knob), 12);

    auto rotator = Make<ZRotator>(new StepsValue(Numbered(50), 20), 40, 40);
    ZDialogScript::AnswerTextPrompt(ZString("30"));
    Send(*rotator, Mouse(ZSystemEvent::LeftButtonDown, 20, 20, ZControl::Shift));
    EXPECT_EQ(rotator->GetTextPrompt(), nullptr) << "the prompt opens on the release";
    Send(*rotator, Mouse(ZSystemEvent::MouseMove, 20, 10, ZControl::Shift));
    EXPECT_EQ(IndexOf(*rotator), 20) << "no drag started";
    Send(*rotator, Mouse(ZSystemEvent::LeftButtonUp, 20, 10, ZControl::Shift));
    EXPECT_EQ(IndexOf(*rotator), 30);
    ASSERT_NE(rotator->GetTextPrompt(), nullptr);
    EXPECT_EQ(Utf8(rotator->GetTextPrompt()->editorText), "30");
    // A middle-button drag of the rotator moves one step a pixel.
    Send(*rotator, Mouse(ZSystemEvent::LeftButtonDown, 20, 20));
    rotator->middlePressed = true;
    Send(*rotator, Mouse(ZSystemEvent::MouseMove, 20, 15));
    EXPECT_EQ(IndexOf(*rotator), 35);
    EXPECT_DOUBLE_EQ(rotator->value, 35.0 / 49) << "the dial follows";
}

// The menu a click opens in menu mode: tests/controls/value/values_menu_test.cpp.
TEST_F(ValueControls, ValueButtonsAreInMenuModeUpTo19StepsAndDragFrom20) {
    auto few = Make<ZValueButton>(new StepsValue(Numbered(19), 10));
    EXPECT_NE(few->flags & ZControlValue::MenuMode, 0);
    Send(*few, Mouse(ZSystemEvent::LeftButtonDown, 10, 10));
    Send(*few, Mouse(ZSystemEvent::MouseMove, 10, 0));
    EXPECT_EQ(IndexOf(*few), 10) << "no drag in menu mode";
    const ZControlValue::ValuesMenu plain = few->ArrangeValuesMenu();
    EXPECT_FALSE(plain.grouped);
    ASSERT_EQ(plain.rows.size(), 1u);
    EXPECT_EQ(plain.rows[0].size(), 19u);

    auto many = Make<ZValueButton>(new StepsValue(Numbered(20), 10));
    EXPECT_EQ(many->flags & ZControlValue::MenuMode, 0);
    Send(*many, Mouse(ZSystemEvent::LeftButtonDown, 10, 10));
    Send(*many, Mouse(ZSystemEvent::MouseMove, 10, 8));
    Send(*many, Mouse(ZSystemEvent::LeftButtonUp, 10, 8));
    EXPECT_EQ(IndexOf(*many), 18);
    EXPECT_EQ(many->GetValuesMenu(), nullptr) << "no menu";

    // Cycling: clicks step on and round, right clicks back, Ctrl resets instead.
    many->flags |= ZControlValue::Cycling;
    Send(*many, Mouse(ZSystemEvent::LeftButtonDown, 10, 10));
    Send(*many, Mouse(ZSystemEvent::LeftButtonUp, 10, 10));
    Send(*many, Mouse(ZSystemEvent::LeftButtonDown, 10, 10));
    Send(*many, Mouse(ZSystemEvent::LeftButtonUp, 10, 10));
    EXPECT_EQ(IndexOf(*many), 0);
    Send(*many, Mouse(ZSystemEvent::RightButtonDown, 10, 10));
    EXPECT_EQ(IndexOf(*many), 19);
    Send(*many, Mouse(ZSystemEvent::RightButtonDown, 10, 10, ZControl::Ctrl));
    EXPECT_EQ(IndexOf(*many), 0) << "the default";
    // A double click types.
    ZDialogScript::AnswerTextPrompt(ZString("5"));
    Send(*many, Mouse(ZSystemEvent::LeftButtonDoubleClick, 10, 10));
    EXPECT_EQ(IndexOf(*many), 5);
}

// The grouped window menu itself runs in tests/controls/value/values_menu_test.cpp.
TEST_F(ValueControls, StepsGroupByAFirstWordSharedByFiveInARow) {
    std::vector<std::string> texts = {"Sine a", "Sine b", "Sine c", "Sine d", "sine e", "Sine f"};
    for (const std::string& n : Numbered(19, 6))
        texts.push_back(n);
    auto button = Make<ZValueButton>(new StepsValue(texts));
    button->name = ZString("Shape");
    const ZControlValue::ValuesMenu menu = button->ArrangeValuesMenu();
    EXPECT_TRUE(menu.grouped);
    EXPECT_EQ(Utf8(menu.name), "ShapeMenu");
    // Four words in a row are not a group.
    texts[4] = "Saw";
    auto four = Make<ZValueButton>(new StepsValue(texts));
    EXPECT_FALSE(four->ArrangeValuesMenu().grouped);
    // No menu without the menu flag or for an interval.
    button->flags = uint8_t(button->flags & ~ZControlValue::ValuesMenuEnabled);
    button->ShowValuesMenu();
    EXPECT_EQ(button->GetValuesMenu(), nullptr);
    auto interval =
        std::make_unique<ZTracker>(nullptr, ZString("i"), MakeInt(2, 0, 10), true, MakeInt(5, 0, 10), true);
    EXPECT_FALSE(interval->HasValuesMenu());
    interval->ShowValuesMenu();
    EXPECT_EQ(interval->GetValuesMenu(), nullptr);
}

TEST_F(ValueControls, TheSwitcherStepsWithItsButtonsKeysAndWheelAndOpensItsMenu) {
    auto switcher = Make<ZSwitcher>(new StepsValue(Numbered(5), 2));
    Changes changes(*switcher);
    ASSERT_NE(switcher->GetUpButton(), nullptr);
    EXPECT_EQ(Utf8(switcher->GetUpButton()->name), "Up");
    EXPECT_EQ(Utf8(switcher->GetDownButton()->name), "Down");
    EXPECT_TRUE(switcher->GetUpButton()->useParentHelp);
    switcher->OnUp();
    EXPECT_EQ(IndexOf(*switcher), 3);
    switcher->OnDown();
    switcher->OnDown();
    EXPECT_EQ(IndexOf(*switcher), 1);
    Send(*switcher, Key(ZSystemEvent::KeyDown, KeyUp));
    Send(*switcher, Mouse(ZSystemEvent::MouseWheel, 5, 5, 0, 240));
    EXPECT_EQ(IndexOf(*switcher), 4);
    Send(*switcher, Key(ZSystemEvent::KeyDown, KeyUp)); // at the top: no change
    EXPECT_EQ(changes.Take(), 5);
    EXPECT_EQ(Send(*switcher, Key(ZSystemEvent::KeyDown, KeyDown)), 1);
    EXPECT_EQ(IndexOf(*switcher), 3) << "Down steps down";
    EXPECT_EQ(Send(*switcher, Key(ZSystemEvent::KeyUp, KeyDown)), 1);
    Send(*switcher, Key(ZSystemEvent::KeyDown, KeyUp));
    EXPECT_EQ(IndexOf(*switcher), 4);
    changes.Take();
    // Enter's menu: tests/controls/value/values_menu_test.cpp.
    EXPECT_EQ(Send(*switcher, Key(ZSystemEvent::KeyUp, KeyEnter)), 1);
    switcher->OnDown();
    switcher->OnDown();
    switcher->OnDown();
    switcher->OnDown();
    EXPECT_EQ(IndexOf(*switcher), 0);
    changes.Take();
    // A click on "Up" reaches the switcher through the button's click event.
    ZButton* up = switcher->GetUpButton();
    up->sizeX = up->sizeY = 10;
    const ZRect at = up->GetWindowRect();
    Send(*up, Mouse(ZSystemEvent::LeftButtonDown, at.left + 2, at.top + 2));
    Send(*up, Mouse(ZSystemEvent::LeftButtonUp, at.left + 2, at.top + 2));
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(IndexOf(*switcher), 1);
    // A continuous value has no menu: Enter is passed on.
    auto plain = Make<ZSwitcher>(new RealValue(ZBoundValue<double>(0.5), 0.0, 1.0));
    EXPECT_EQ(Send(*plain, Key(ZSystemEvent::KeyDown, KeyEnter)), 0);
}

// The knob's and the rotator's help lists the typing line only while typing is allowed.
TEST_F(ValueControls, DialsDescribeTypingOnlyWhenItIsAllowed) {
    auto knob = Make<ZKnob>(MakeInt(5, 0, 10));
    auto rotator = Make<ZRotator>(MakeInt(5, 0, 10));
    for (ZControlValue* dial :
         {static_cast<ZControlValue*>(knob.get()), static_cast<ZControlValue*>(rotator.get())}) {
        ZXmlItem typing, plain;
        dial->DescribeControl(typing);
        dial->flags = uint8_t(dial->flags & ~ZControlValue::TypingEnabled);
        dial->DescribeControl(plain);
        EXPECT_EQ(Utf8(typing.GetAttribute(ZString("controlname"), ZString())), "Knob");
        EXPECT_EQ(typing.GetSubItemCount(), plain.GetSubItemCount() + 1) << Utf8(dial->name);
    }
}

TEST_F(ValueControls, PointerShapes) {
    auto tracker = Make<ZTracker>(MakeInt(5, 0, 10));
    auto rotator = Make<ZRotator>(MakeInt(5, 0, 10));
    auto knob = Make<ZKnob>(MakeInt(5, 0, 10), 100, 20);
    auto button = Make<ZValueButton>(new RealValue(ZBoundValue<double>(0.5), 0.0, 1.0));
    auto menuButton = Make<ZValueButton>(new StepsValue(Numbered(4)));
    auto stepped = Make<ZSwitcher>(new StepsValue(Numbered(4)));
    auto continuous = Make<ZSwitcher>(new RealValue(ZBoundValue<double>(0.5), 0.0, 1.0));
    constexpr int32_t Link = 4, Hollow = 13, UpDown = 11, Arrow = 0;
    struct Case {
        const char* what;
        ZControlValue* control;
        uint8_t keys;
        uint8_t flags; // set on top of the control's own
        bool noTyping;
        int32_t x, expected;
    } cases[] = {
        {"tracker", tracker.get(), 0, 0, false, 10, Arrow},
        {"tracker shift", tracker.get(), ZControl::Shift, 0, false, 10, Link},
        {"tracker shift, no typing", tracker.get(), ZControl::Shift, 0, true, 10, Arrow},
        {"tracker step drag", tracker.get(), 0, ZControlValue::RelativeDrag, false, 10, Hollow},
        {"rotator", rotator.get(), 0, 0, false, 10, UpDown},
        {"rotator shift", rotator.get(), ZControl::Shift, 0, false, 10, Link},
        {"rotator drag", rotator.get(), 0, ZControlValue::RelativeDrag, false, 10, Hollow},
        {"knob dial", knob.get(), 0, 0, false, 10, UpDown},
        {"knob value text", knob.get(), 0, 0, false, 50, Link},
        {"knob value text, no typing", knob.get(), 0, 0, true, 50, UpDown},
        {"knob drag", knob.get(), 0, ZControlValue::RelativeDrag, false, 10, Hollow},
        {"value button", button.get(), 0, 0, false, 10, UpDown},
        {"value button shift", button.get(), ZControl::Shift, 0, false, 10, Link},
        {"value button drag", button.get(), 0, ZControlValue::RelativeDrag, false, 10, Hollow},
        {"value button menu", menuButton.get(), 0, 0, false, 10, Link},
        {"value button cycling", button.get(), 0, ZControlValue::Cycling, false, 10, Link},
        {"switcher stepped", stepped.get(), 0, 0, false, 10, Link},
        {"switcher continuous", continuous.get(), 0, 0, false, 10, Arrow},
    };
    for (const Case& c : cases) {
        const uint8_t saved = c.control->flags;
        c.control->flags |= c.flags;
        if (c.noTyping) c.control->flags = uint8_t(c.control->flags & ~ZControlValue::TypingEnabled);
        HeldKeys = c.keys;
        ZCursor* cursor = nullptr;
        EXPECT_EQ(c.control->GetCursorAt(c.x, 5, cursor), c.expected) << c.what;
        c.control->flags = saved;
    }
}

// Relative drags on a real headless window: the pointer is put back to where the drag began; in
// tablet mode it cannot be, and the drag goes on from where the pointer is.
class RelativeDrag : public WindowTest {};

TEST_F(RelativeDrag, ThePointerIsPutBackOrTheReferenceFollowsIt) {
    ZWindow window(nullptr, ZString("w"), ZString("w"));
    ZKnob* knob = new ZKnob(&window, ZString("k"), new StepsValue(Numbered(1000), 500), true);
    knob->sizeX = 40;
    knob->sizeY = 20;
    for (uint8_t tablet : {0, 1}) {
        SCOPED_TRACE(int(tablet));
        ZTabletMode = tablet;
        static_cast<StepsValue*>(knob->GetValue())->SetStep(500);
        Send(*knob, Mouse(ZSystemEvent::LeftButtonDown, 10, 10));
        Send(*knob, Mouse(ZSystemEvent::MouseMove, 10, 8));
        EXPECT_EQ(static_cast<StepsValue*>(knob->GetValue())->Index(), 508);
        EXPECT_EQ(knob->referenceY, tablet ? 8 : 10);
        // The next move counts from the reference: put back, the pointer is at 10 again.
        Send(*knob, Mouse(ZSystemEvent::MouseMove, 10, 7));
        EXPECT_EQ(static_cast<StepsValue*>(knob->GetValue())->Index(), tablet ? 512 : 520);
        Send(*knob, Mouse(ZSystemEvent::LeftButtonUp, 10, 7));
    }
    ZTabletMode = 0;
}

} // namespace
