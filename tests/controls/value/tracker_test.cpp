// The value-control base and the tracker: operations on the value, showing it, its state and
// markup, and the tracker's mouse, wheel, keys and pointer.

#include <cmath>
#include <memory>

#include "controls/ZControlMarkupTags.h"
#include "controls/ZTracker.h"
#include "dialogs/ZEditTextBox.h"
#include "io/ZXmlItem.h"
#include "tests/controls/value/ValueKit.h"
#include "tests/gui/markup/MarkupKit.h"
#include "values/ZEnumNames.h"
#include "values/ZValueEnum.h"

namespace {

struct TrackerTest : ::testing::Test {
    void SetUp() override { ZDialogScript::Reset(); }
    void TearDown() override { ZDialogScript::Reset(); }
    // A 100 x 20 tracker with the test style.
    void Make(ZValue* value, ZValue* maxValue = nullptr) {
        tracker =
            std::make_unique<ZTracker>(nullptr, ZString("t"), value, true, maxValue, maxValue != nullptr);
        // Its own window, as it has no parent: one that keeps Escape, so that what the tracker
        // passes on stays unhandled.
        tracker->closeOnEscape = false;
        tracker->SetStyle(&style);
        tracker->sizeX = 100;
        tracker->sizeY = 20;
        changes = std::make_unique<Changes>(*tracker);
    }
    IntValue& Value() { return *static_cast<IntValue*>(tracker->GetValue()); }
    IntValue& Max() { return *static_cast<IntValue*>(tracker->GetMaxValue()); }
    ValueTestStyle style;
    std::unique_ptr<ZTracker> tracker;
    std::unique_ptr<Changes> changes;
};

TEST_F(TrackerTest, OperationsGoThroughTheValueAndPostOnlyRealChanges) {
    // Five steps: cycling back from the first wraps to the fifth, and on round again.
    ZControlValue five(nullptr, ZString("five"), new StepsValue(Numbered(5)), true);
    Changes fiveChanges(five);
    five.StepCyclic(-1);
    EXPECT_EQ(static_cast<StepsValue*>(five.GetValue())->Index(), 4);
    five.StepCyclic(2);
    EXPECT_EQ(static_cast<StepsValue*>(five.GetValue())->Index(), 1);
    five.StepCyclic(-11);
    EXPECT_EQ(static_cast<StepsValue*>(five.GetValue())->Index(), 0);
    EXPECT_EQ(fiveChanges.Take(), 3);

    Make(MakeInt(50, 0, 1000));
    struct Case {
        double x;
        int32_t expected;
    } cases[] = {{1.5, 1000}, {-3, 0}, {0.25, 250}, {NAN, 250}, {INFINITY, 1000}};
    for (const Case& c : cases) {
        tracker->Set01(c.x);
        EXPECT_EQ(Value().GetValue(), c.expected) << c.x;
    }
    EXPECT_EQ(changes->Take(), 4) << "NaN changes nothing";
    tracker->Set01(1.0);
    tracker->StepBy(0);
    tracker->StepBy(5); // at the maximum already
    EXPECT_EQ(changes->Take(), 0);
    tracker->StepBy(-7); // an integer value steps by a quarter of the count, one at least
    EXPECT_EQ(Value().GetValue(), 999);
    tracker->ResetToDefault();
    EXPECT_EQ(Value().GetValue(), 50);
    EXPECT_EQ(changes->Take(), 2);
    EXPECT_EQ(ContentText(*tracker), "50");
    EXPECT_EQ(tracker->GetContent().Get()->textFlags, 25);
    EXPECT_DOUBLE_EQ(tracker->value, 0.05) << "the picture follows";

    // Typed text is applied and announced even when it changes nothing.
    ZOnStringParams typed;
    typed.text = ZString("50");
    tracker->OnTextEntered(&typed);
    EXPECT_EQ(changes->Take(), 1);
    typed.text = ZString("70000");
    tracker->OnTextEntered(&typed);
    EXPECT_EQ(Value().GetValue(), 1000) << "clamped by the value";
}

// A value that takes whatever it is handed, unchecked, and records it: what the control hands
// it is then what it sees, not what a careful value makes of it.
class RawValue : public StepsValue {
public:
    RawValue(double position, int32_t count) : StepsValue(Numbered(count)), position(position) {}
    double Get01() const override { return position; }
    bool Set01(double x) override {
        given.push_back(x);
        const bool changed = x != position;
        position = x;
        return changed;
    }
    bool SetToDefault() override {
        ++defaults;
        position = 0.5;
        return true;
    }
    double position;
    std::vector<double> given;
    int32_t defaults = 0;
};

TEST_F(TrackerTest, TheBaseHandsTheValueOnlyWhatItCanTake) {
    auto* raw = new RawValue(0.5, 5);
    ZControlValue c(nullptr, ZString("c"), raw, true);
    raw->given.clear();
    // Positions beyond either end are the end.
    c.Set01(1.5);
    c.Set01(-2);
    c.Set01(1);
    EXPECT_EQ(raw->given, (std::vector<double>{1.0, 0.0, 1.0}));

    // An interval: the maximum below the value is exchanged when shown, both reset together.
    auto* low = new RawValue(0.7, 5);
    auto* high = new RawValue(0.2, 5);
    ZControlValue interval(nullptr, ZString("i"), low, true, high, true);
    EXPECT_EQ(low->position, 0.2);
    EXPECT_EQ(high->position, 0.7);
    high->given.clear();
    interval.Actualise(); // in order now: nothing moves
    EXPECT_TRUE(high->given.empty());
    high->position = low->position; // equal is in order too
    interval.Actualise();
    EXPECT_TRUE(high->given.empty());
    interval.ResetToDefault();
    EXPECT_EQ(low->defaults, 1);
    EXPECT_EQ(high->defaults, 1) << "the maximum goes back with the value";
}

TEST_F(TrackerTest, WithoutAValueNothingEditsAndTheTextIsEmpty) {
    Make(nullptr);
    EXPECT_EQ(ContentText(*tracker), "");
    EXPECT_EQ(tracker->GetContent().Get()->textFlags, 24);
    tracker->StepBy(3);
    tracker->Set01(0.5);
    tracker->ResetToDefault();
    tracker->StepCyclic(1);
    tracker->EditAsText(false);
    tracker->EditAsText(true);
    tracker->ShowValuesMenu();
    for (int32_t type :
         {ZSystemEvent::LeftButtonDown, ZSystemEvent::MouseMove, ZSystemEvent::LeftButtonUp,
          ZSystemEvent::RightButtonDown, ZSystemEvent::RightButtonUp, ZSystemEvent::MouseWheel})
        Send(*tracker, Mouse(type, 30, 5, 0, 120));
    Send(*tracker, Key(ZSystemEvent::KeyDown, KeyEnd));
    EXPECT_EQ(changes->Take(), 0);
    EXPECT_EQ(tracker->GetTextPrompt(), nullptr);
    EXPECT_TRUE(ZDialogScript::TakeShown().empty());
    EXPECT_FALSE(tracker->showsValueButton) << "no text to show at the right end";
}

TEST_F(TrackerTest, AnIntervalIsShownInOrderAndKeepsItsTopThroughASaveAndLoad) {
    Make(MakeInt(70, 0, 100), MakeInt(20, 0, 100));
    // The maximum below the value: exchanged when shown.
    EXPECT_EQ(Value().GetValue(), 20);
    EXPECT_EQ(Max().GetValue(), 70);
    EXPECT_EQ(ContentText(*tracker), "20 .. 70");
    EXPECT_TRUE(tracker->range);
    EXPECT_DOUBLE_EQ(tracker->secondValue, 0.7);

    ZXmlItem state;
    EXPECT_TRUE(tracker->SaveState(state));
    EXPECT_EQ(Utf8(state.GetAttribute(ZString("value"), ZString())), "20");
    ZXmlItem* max = state.FindSubItem(ZString("MaxValue"));
    ASSERT_NE(max, nullptr);
    EXPECT_EQ(Utf8(max->GetAttribute(ZString("value"), ZString())), "70") << "the maximum's own Store";

    // Loaded over other settings: both limits come back, the change is announced as loaded.
    Value().SetValue(5);
    Max().SetValue(6);
    int32_t loaded = 0;
    struct Probe : ZEventTarget {
        int32_t* n;
        void On(ZOnNotifyParams* p) { *n += p->sender != nullptr; }
    } probe;
    probe.n = &loaded;
    tracker->onStateChange.AddHandler(&probe, &Probe::On);
    tracker->LoadState(state);
    EXPECT_EQ(Value().GetValue(), 20);
    EXPECT_EQ(Max().GetValue(), 70);
    EXPECT_EQ(ContentText(*tracker), "20 .. 70");
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(changes->Take(), 0) << "loading is not a user change";
}

TEST_F(TrackerTest, StoredNumbersOutsideTheRangeOrNotFiniteNeverReachTheValue) {
    struct Case {
        const char* stored;
        double expected;
    } cases[] = {{"1e300", 1}, {"-1e300", 0}, {"nan", 0.25}, {"inf", 0.25}, {"0.5", 0.5}};
    for (const Case& c : cases) {
        tracker = std::make_unique<ZTracker>(nullptr, ZString("t"),
                                             new RealValue(ZBoundValue<double>(0.25), 0.0, 1.0), true);
        auto state = Parse(std::string("<t value=\"") + c.stored + "\"/>");
        tracker->LoadState(*state);
        const double v = static_cast<RealValue*>(tracker->GetValue())->GetValue();
        EXPECT_DOUBLE_EQ(v, c.expected) << c.stored;
    }
    // An enumeration index far beyond its names is pulled back to the last one.
    int32_t index = 0;
    auto* check = new ZValueEnum<ZCheckBoxState>(ZBoundValue<int32_t>(&index));
    ZTracker onEnum(nullptr, ZString("e"), check, true);
    auto state = Parse("<t value=\"99\"/>");
    onEnum.LoadState(*state);
    EXPECT_GE(index, 0);
    EXPECT_LE(index, 2);
    // The same holds for values made from markup.
    ZInstallControlMarkupTags();
    ZTracker fromMarkup(nullptr, ZString("m"));
    auto markup = Parse("<tracker><value type=\"double\" min=\"0\" max=\"1\" default=\"0.5\" value=\"nan\"/>"
                        "<maxvalue type=\"double\" min=\"0\" max=\"1\" value=\"1e300\"/></tracker>");
    fromMarkup.LoadFromXml(*markup);
    ASSERT_NE(fromMarkup.GetValue(), nullptr);
    ASSERT_NE(fromMarkup.GetMaxValue(), nullptr);
    EXPECT_DOUBLE_EQ(static_cast<RealValue*>(fromMarkup.GetValue())->GetValue(), 0.5);
    EXPECT_DOUBLE_EQ(static_cast<RealValue*>(fromMarkup.GetMaxValue())->GetValue(), 1.0);
    EXPECT_EQ(fromMarkup.flags & (ZControlValue::OwnsValue | ZControlValue::OwnsMaxValue), 3);
}

TEST_F(TrackerTest, SetValueReplacesOnlyTheValue) {
    Make(MakeInt(1, 0, 10), MakeInt(9, 0, 10));
    IntValue outside(ZBoundValue<int32_t>(4), 0, 10);
    tracker->SetValue(&outside, false);
    EXPECT_EQ(tracker->GetValue(), &outside);
    EXPECT_EQ(tracker->flags & ZControlValue::OwnsValue, 0);
    EXPECT_EQ(tracker->flags & ZControlValue::OwnsMaxValue, ZControlValue::OwnsMaxValue);
    EXPECT_EQ(ContentText(*tracker), "4 .. 9");
    tracker->SetValue(&outside, false); // the same again: nothing freed
    tracker->SetValue(nullptr, false);
    EXPECT_EQ(ContentText(*tracker), "");
}

TEST_F(TrackerTest, MouseWheelAndKeys) {
    Make(new StepsValue(Numbered(1001), 500, 500), nullptr);
    auto* steps1001 = static_cast<StepsValue*>(tracker->GetValue());
    struct Step {
        ZSystemEvent event;
        int32_t value;
        int32_t handled;
    };
    const Step steps[] = {
        {Mouse(ZSystemEvent::LeftButtonDown, 30, 5), 300, 1}, // absolute: the value at the pointer
        {Mouse(ZSystemEvent::MouseMove, 42, 9), 420, 1},      // follows
        {Key(ZSystemEvent::KeyDown, KeyEscape), 500, 1},      // back to what it was at the press
        {Mouse(ZSystemEvent::MouseMove, 55, 9), 550, 1},      // the drag goes on until the release
        {Mouse(ZSystemEvent::LeftButtonUp, 55, 9), 550, 1},
        {Mouse(ZSystemEvent::MouseMove, 60, 9), 550, 0},         // no drag: passed on
        {Mouse(ZSystemEvent::MouseWheel, 5, 5, 0, 240), 558, 1}, // four steps a notch
        {Mouse(ZSystemEvent::MouseWheel, 5, 5, 0, -30), 554, 1},
        {Key(ZSystemEvent::KeyDown, KeyEnd), 1000, 1},
        {Key(ZSystemEvent::KeyDown, KeyLeft), 999, 1},
        {Key(ZSystemEvent::KeyDown, KeyHome), 0, 1},
        {Key(ZSystemEvent::KeyDown, KeyUp), 1, 1},
        {Key(ZSystemEvent::KeyDown, KeyRight), 2, 1},
        {Key(ZSystemEvent::KeyDown, KeyDown), 1, 1},
        {Key(ZSystemEvent::KeyUp, KeyHome), 1, 1},
        {Key(ZSystemEvent::KeyDown, KeyEscape), 1, 0},         // no drag: passed on
        {Mouse(ZSystemEvent::RightButtonDown, 30, 5), 500, 1}, // a single value: reset
        {Mouse(ZSystemEvent::RightButtonUp, 30, 5), 500, 0},
        {Mouse(ZSystemEvent::MiddleButtonDown, 30, 10), 500, 1}, // relative: a step a pixel up
        {Mouse(ZSystemEvent::MouseMove, 35, 3), 507, 1},
        {Key(ZSystemEvent::KeyDown, KeyBack), 500, 1},
        {Mouse(ZSystemEvent::MiddleButtonUp, 35, 3), 500, 1},
        {Mouse(ZSystemEvent::LeftButtonDown, 30, 10, ZControl::Ctrl), 500, 1}, // Ctrl: relative too
        {Mouse(ZSystemEvent::MouseMove, 30, 100000000), 0, 1}, // a huge jump down cannot overflow
        {Mouse(ZSystemEvent::LeftButtonUp, 30, 10), 0, 1},
    };
    int32_t i = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(Send(*tracker, s.event) != 0, s.handled != 0) << "step " << i;
        EXPECT_EQ(steps1001->Index(), s.value) << "step " << i;
        ++i;
    }
}

TEST_F(TrackerTest, AnIntervalDragsItsMaximumWithTheRightButtonAndAimsAltAtIt) {
    Make(MakeInt(10, 0, 100), MakeInt(90, 0, 100));
    style.entryArea = false;
    Send(*tracker, Mouse(ZSystemEvent::RightButtonDown, 60, 5));
    EXPECT_EQ(Max().GetValue(), 60);
    Send(*tracker, Mouse(ZSystemEvent::MouseMove, 70, 5, ZControl::RightButton));
    EXPECT_EQ(Max().GetValue(), 70);
    Send(*tracker, Key(ZSystemEvent::KeyDown, KeyEscape));
    EXPECT_EQ(Max().GetValue(), 90);
    Send(*tracker, Mouse(ZSystemEvent::RightButtonUp, 70, 5));
    EXPECT_EQ(tracker->flags & (ZControlValue::RelativeDrag | ZControlValue::AbsoluteDrag), 0);
    EXPECT_EQ(Value().GetValue(), 10);
    Send(*tracker, Mouse(ZSystemEvent::MouseWheel, 5, 5, ZControl::Alt, -120));
    EXPECT_EQ(Max().GetValue(), 89);
    Send(*tracker, Key(ZSystemEvent::KeyDown, KeyHome, ZControl::Alt));
    EXPECT_EQ(Value().GetValue(), 0) << "the maximum below the value: shown exchanged";
    EXPECT_EQ(Max().GetValue(), 10);
}

TEST_F(TrackerTest, ShiftOrTheEntryAreaOpensThePromptOnRelease) {
    Make(MakeInt(7, 0, 100), MakeInt(90, 0, 100));
    ZDialogScript::AnswerTextPrompt(ZString("42"));
    Send(*tracker, Mouse(ZSystemEvent::LeftButtonDown, 90, 5)); // in the entry area: no move
    EXPECT_EQ(Value().GetValue(), 7);
    EXPECT_EQ(tracker->GetTextPrompt(), nullptr);
    Send(*tracker, Mouse(ZSystemEvent::LeftButtonUp, 90, 5));
    ASSERT_NE(tracker->GetTextPrompt(), nullptr);
    EXPECT_EQ(Value().GetValue(), 42);
    std::vector<ZDialogScript::Shown> shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Utf8(shown[0].message), "Enter new value");
    EXPECT_EQ(Utf8(shown[0].text), "7");
    EXPECT_EQ(Utf8(shown[0].caption), "");
    ZEditTextDialog* prompt = tracker->GetTextPrompt();
    EXPECT_EQ(prompt->filter, &tracker->GetValue()->GetCharFilter());
    EXPECT_TRUE(prompt->hasCancel);
    EXPECT_EQ(prompt->captionType, 0) << "no caption bar";
    EXPECT_EQ(changes->Take(), 1);

    // Shift and the right button types the maximum; a cancelled prompt changes nothing.
    ZDialogScript::AnswerTextPrompt(ZString("80"));
    Send(*tracker, Mouse(ZSystemEvent::RightButtonDown, 10, 5, ZControl::Shift));
    Send(*tracker, Mouse(ZSystemEvent::RightButtonUp, 10, 5, ZControl::Shift));
    EXPECT_EQ(Max().GetValue(), 80);
    EXPECT_EQ(Utf8(ZDialogScript::TakeShown().at(0).message), "Enter new maximum value");
    Send(*tracker, Mouse(ZSystemEvent::LeftButtonDown, 10, 5, ZControl::Shift));
    Send(*tracker, Mouse(ZSystemEvent::LeftButtonUp, 10, 5, ZControl::Shift));
    EXPECT_EQ(Value().GetValue(), 42);
    EXPECT_EQ(changes->Take(), 1);
}

TEST_F(TrackerTest, PointerShapes) {
    Make(MakeInt(7, 0, 100));
    ZCursor* cursor = nullptr;
    EXPECT_EQ(tracker->GetCursorAt(90, 5, cursor), ZControlValue::CursorLink) << "the entry area";
    EXPECT_EQ(tracker->GetCursorAt(10, 5, cursor), ZControl::CursorArrow);
    tracker->flags |= ZControlValue::RelativeDrag;
    EXPECT_EQ(tracker->GetCursorAt(10, 5, cursor), ZControlValue::CursorHollow);
    tracker->flags = uint8_t((tracker->flags & ~ZControlValue::RelativeDrag) | ZControlValue::AbsoluteDrag);
    EXPECT_EQ(tracker->GetCursorAt(10, 5, cursor), ZControl::CursorArrow);
    tracker->flags = uint8_t(tracker->flags & ~ZControlValue::TypingEnabled);
    EXPECT_EQ(tracker->GetCursorAt(90, 5, cursor), ZControl::CursorArrow) << "no typing, no link";
}

} // namespace
