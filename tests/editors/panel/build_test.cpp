// The parameter panel's build from an effect's description table: the areas, the order by
// displacement, the control of each kind in each editor mode, labels, help texts and groups.

#include "controls/ZButton.h"
#include "controls/ZCheckBox.h"
#include "controls/ZKnob.h"
#include "controls/ZScroller.h"
#include "controls/ZSelector.h"
#include "controls/ZStatic.h"
#include "controls/ZTracker.h"
#include "controls/edit/ZEdit.h"
#include "controls/value/ZSwitcher.h"
#include "controls/value/ZValueButton.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/layout/ZLayout.h"
#include "gui/layout/ZLayoutGrid.h"
#include "presets/ZPresetManagerBase.h"
#include "tests/editors/panel/PanelKit.h"
#include "tests/gui/stml/StmlDump.h"
#include "values/ZValueScale.h"

using namespace panelkit;

namespace {

// Gives the control's layout at index i as an L, or null when the control is null, the index is
// past its layouts, or the layout has another type. A non-null result therefore proves both
// position and type, while a null one does not tell which of the three reasons applied.
template <class L>
L* LayoutOf(ZControl* control, size_t i = 0) {
    return control && i < control->GetLayouts().size() ? dynamic_cast<L*>(control->GetLayouts()[i]) : nullptr;
}

// A small table for tests that care about containers rather than values. Both numbers lie inside
// their range, and "gain" has index 0, which the tests use to find where the controls were put.
void TwoReals(ZPluginDescription& t) {
    AddReal(t, "Gain", "gain", 0, 1, 0.5, 0.25);
    AddReal(t, "Mix", "mix", 0, 1, 0.5, 0.75);
}

using PanelBuild = PanelTest;

// Each case builds a fresh effect and panel, then works outwards from the "gain" control: its
// parent tells which container took the standard controls, and the user and right containers are
// compared with the names in the case.
TEST_F(PanelBuild, AreasFollowTheTableFlagsAndTheStandardOnlyOption) {
    struct Case {
        uint8_t flags;
        bool standardOnly;
        const char* user;  // name of the user container ("T" for the target itself, "" none)
        const char* right; // name of the right container or ""
    };
    const uint8_t areas = ZPluginDescription::PanelAreas;
    const uint8_t two = ZPluginDescription::PanelTwoColumns;
    const uint8_t side = ZPluginDescription::PanelRightSide;
    // The last case takes the flags a new description starts with and expects the same result as
    // flags 0: the controls go straight into the target, which is also the user container, and
    // there is no right container.
    for (const Case& c : {Case{areas | two, true, "", ""}, Case{areas | two, false, "user", "right"},
                          Case{areas | two | side, false, "user", "right"},
                          Case{areas, false, "user", "right"}, Case{areas | side, false, "user", "right"},
                          Case{0, false, "T", ""}, Case{ZPluginDescription().flags[0], false, "T", ""}}) {
        // Folds both inputs into one number for failure messages: the lowest bit is standardOnly
        // and the rest is the flags, so flags 0 without the option prints 0.
        SCOPED_TRACE(int(c.flags) * 2 + c.standardOnly);
        EffectHost effect([&](ZPluginDescription& t) {
            t.flags[0] = c.flags;
            TwoReals(t);
        });
        LoggingPanel* panel = MakePanel();
        // The option has to be set before SetPlugin, because that call builds the controls; they
        // are looked up directly after it.
        if (c.standardOnly) panel->options |= ZPluginParameters::StandardOnly;
        panel->SetPlugin(effect.host);
        ZControl* t = panel->GetFillContainer();
        ZControl* gain = panel->GetParameterControl(0);
        ASSERT_NE(gain, nullptr);
        ZControl* user = panel->GetUserContainer();
        // c.user is a plain pointer, so it is wrapped in std::string to compare letters instead of
        // addresses.
        if (std::string(c.user) == "T") {
            EXPECT_EQ(user, t);
            EXPECT_EQ(gain->GetParent(), t);
        } else if (*c.user) {
            ASSERT_NE(user, nullptr);
            EXPECT_EQ(Ascii(user->name), c.user);
            EXPECT_EQ(Ascii(gain->GetParent()->name), "standard");
            // A vertical ratio of 0 means the standard area does not stretch, which leaves the
            // spare height to the user area.
            EXPECT_EQ(gain->GetParent()->layoutRatioY, 0);
        } else {
            EXPECT_EQ(user, nullptr);
            EXPECT_EQ(Ascii(gain->GetParent()->name), "standard");
            // Without a user area the standard container still exists, and the target's first
            // layout is a ZLayoutLeft.
            EXPECT_NE(LayoutOf<ZLayoutLeft>(t), nullptr);
        }
        ZControl* right = panel->GetRightContainer();
        if (*c.right) {
            ASSERT_NE(right, nullptr);
            EXPECT_EQ(Ascii(right->name), "right");
            // In two columns the right side flag decides how the right container gets its width:
            // with the flag its horizontal ratio is 0, without it the ratio comes from its minimal
            // size.
            if ((c.flags & two) && (c.flags & side)) EXPECT_EQ(right->layoutRatioX, 0);
            if ((c.flags & two) && !(c.flags & side)) EXPECT_TRUE(right->ratioFromMinimalSize);
            if (c.flags & two) {
                // Two columns: "left" holds "standard" over "user".
                EXPECT_EQ(Ascii(user->GetParent()->name), "left");
                EXPECT_NE(LayoutOf<ZLayoutHorizontal>(t), nullptr);
            } else if (c.flags & side) {
                // One column with the right side flag needs two layouts on the target, in this
                // order: the one for the right container at index 0, then the vertical one at
                // index 1.
                EXPECT_NE(LayoutOf<ZLayoutRight>(t), nullptr);
                EXPECT_NE(LayoutOf<ZLayoutVertical>(t, 1), nullptr);
            } else {
                // With neither flag the right container takes no room beside the others; it is the
                // target's overlay control.
                EXPECT_EQ(t->GetOverlayControl(), right);
            }
        } else {
            EXPECT_EQ(right, nullptr);
        }
        // The effect was told the editor opened with the user container's place.
        ASSERT_EQ(effect.Effect().editorRecords.size(), 1u);
        // The record starts with a ZControl pointer, hence the cast. It has to match user even
        // when that is null, as in the standard-only case.
        EXPECT_EQ(*reinterpret_cast<ZControl**>(effect.Effect().editorRecords[0]), user);
        // The panel still holds the plugin, so it is deleted while effect, which lives until the
        // end of the loop body, still exists.
        delete panel;
    }
}

// The same scrollable panel is built twice. Without the fill flag the controls go into the
// scroller's container; with it they go into the fill container, although the scroller still
// exists.
TEST_F(PanelBuild, AScrollablePanelScrollsUnlessTheTableAsksToFill) {
    for (bool fill : {false, true}) {
        EffectHost effect([&](ZPluginDescription& t) {
            t.flags[0] = fill ? ZPluginDescription::PanelFill : 0;
            TwoReals(t);
        });
        LoggingPanel* panel = MakePanel(true);
        ASSERT_NE(panel->GetScroller(), nullptr);
        panel->SetPlugin(effect.host);
        ZControl* expected = fill ? panel->GetFillContainer() : panel->GetScroller()->GetContainer();
        EXPECT_EQ(panel->GetParameterControl(0)->GetParent(), expected) << fill;
        // The layout switch has to select the branch that received the controls, otherwise they
        // would be built but not shown.
        EXPECT_EQ(panel->GetLayoutSwitch()->GetSelected(),
                  fill ? panel->GetFillContainer() : static_cast<ZControl*>(panel->GetScroller()));
        delete panel;
    }
}

// The controls' order in their grid, by name.
std::vector<std::string> GridOrder(ZPluginParameters& panel) {
    // Reads the fill container's direct children in order and leaves out the statics, since the
    // labels are statics that sit between the controls. It suits tables without groups, whose
    // controls are direct children.
    std::vector<std::string> out;
    for (ZControl* c : panel.GetFillContainer()->GetChildren())
        if (!dynamic_cast<ZStatic*>(c)) out.push_back(Ascii(c->name));
    return out;
}

// The build walks the list by position and moves a description by its displacement when it meets
// it. After a move the same position is examined again, because another description has slid into
// it, and one that has already moved is not moved a second time.
TEST_F(PanelBuild, DisplacementsMoveEachDescriptionOnceAndAreClamped) {
    struct Case {
        std::vector<int32_t> moves; // mode-0 displacement of descriptions a, b, c, d
        std::vector<std::string> order;
    };
    // Traced for {2, 1, 0, 0}: a moves from 0 to 2, giving b c a d; position 0 now holds b, which
    // moves to 1, giving c b a d; c stays, and b and a have had their move. The INT32_MAX case
    // also demands that position plus displacement does not overflow before it is clamped.
    for (const Case& c : {
             Case{{2, 0, 0, 0}, {"b", "c", "a", "d"}},         // +2 at 0: b, now at 0, is examined next
             Case{{2, 1, 0, 0}, {"c", "b", "a", "d"}},         // b, then at 0, moves too; a only once
             Case{{0, 0, -1, 0}, {"a", "c", "b", "d"}},        // -1 and the walk goes on
             Case{{9, 0, 0, 0}, {"b", "c", "d", "a"}},         // clamped at the end
             Case{{0, -5, 0, 0}, {"b", "a", "c", "d"}},        // clamped at the start
             Case{{0, INT32_MAX, 0, 0}, {"a", "c", "d", "b"}}, // as far as it goes, still the end
         }) {
        EffectHost effect([&](ZPluginDescription& t) {
            const char* keys[] = {"a", "b", "c", "d"};
            // No editor mode is set for this effect, so the displacement for mode 0 is the one
            // that counts. Key and title are the same letter, so the resulting order can be read
            // from the control names.
            for (int i = 0; i < 4; ++i)
                AddReal(t, keys[i], keys[i], 0, 1, 0, 0).moves[0] = c.moves[size_t(i)];
        });
        LoggingPanel* panel = MakePanel();
        panel->SetPlugin(effect.host);
        EXPECT_EQ(GridOrder(*panel), c.order);
        // Indexes stay the table's.
        EXPECT_EQ(Ascii(panel->GetParameterControl(0)->name), "a");
        delete panel;
    }
}

// Descriptions of every kind; the choice names live as long as the tests.
const char* const Choices[] = {"Low", "Mid", "High"};
uint8_t GroupEnable = 1;

// The order matters, as the tests address these entries by index: 0 to 2 reals, 3 and 4 integers,
// 5 and 6 choices, 7 the boolean, 8 the text, 9 to 11 the special cases. The references lead into
// a std::vector whose growth may move its elements, so each is used up before the next Add.
void EveryKind(ZPluginDescription& t) {
    AddReal(t, "Linear", "linear", 0, 100, 50, 50);
    AddReal(t, "Square", "square", 0, 100, 50, 50).v.real.scale = ZPluginParameterInfo::ScaleSquare;
    AddReal(t, "Fourth", "fourth", 0, 100, 50, 50).v.real.scale = ZPluginParameterInfo::ScaleFourth;
    ZPluginParameterInfo& n = Add(t, ZPluginParameterInfo::KindInt, "Steps", "steps");
    // The first three numbers are minimum, maximum and default. The last one picks the control: 0
    // gives the mode's number control, and 1, as in the next entry, gives a switcher in each mode.
    n.v.integer = {0, 8, 2, 3, 3, 0};
    ZPluginParameterInfo& sw = Add(t, ZPluginParameterInfo::KindInt, "Switch", "switch");
    sw.v.integer = {0, 8, 2, 3, 3, 1};
    ZPluginParameterInfo& list = Add(t, ZPluginParameterInfo::KindChoice, "Band", "band");
    // After the names and their count comes the default, here 0, then the current value, here 1.
    // The last field is 0 for a switcher and 1 for a selector.
    list.v.choice = {Choices, 3, 0, 1, 0, 0};
    ZPluginParameterInfo& sel = Add(t, ZPluginParameterInfo::KindChoice, "Range", "range");
    sel.v.choice = {Choices, 3, 0, 2, 0, 1};
    AddBool(t, "Solo", "solo", true).flags |= ZPluginParameterInfo::FlagEmphasised;
    ZPluginParameterInfo& text = Add(t, ZPluginParameterInfo::KindText, "Title", "title");
    text.textValue = ZString("Band one");
    Add(t, ZPluginParameterInfo::KindNone, "None", "none");
    // A real that would normally get a control; the flag alone suppresses it, together with its
    // label.
    AddReal(t, "Hidden", "hidden", 0, 1, 0, 0).flags |= ZPluginParameterInfo::FlagNoContainer;
    Add(t, ZPluginParameterInfo::KindReserved, "Reset", "reset");
}

// Builds the same table once per editor mode. The mode changes the control of plain numbers and
// the labels, while switchers, selector, check box, edit and button stay the same.
TEST_F(PanelBuild, EachKindMakesItsControlInEachEditorMode) {
    for (int32_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        EffectHost effect(&EveryKind);
        effect.Table().editorMode = &mode;
        LoggingPanel* panel = MakePanel();
        panel->SetPlugin(effect.host);
        // Fetches the control at an index and checks that its class fits the mode: tracker in 0,
        // knob in 1, value button in 2. The caller gets the control even if a check failed, so the
        // casts that follow are asserted separately.
        auto number = [&](int32_t i) -> ZControl* {
            ZControl* c = panel->GetParameterControl(i);
            if (mode == 0) EXPECT_NE(As<ZTracker>(c), nullptr);
            if (mode == 1) EXPECT_NE(As<ZKnob>(c), nullptr);
            if (mode == 2) EXPECT_NE(As<ZValueButton>(c), nullptr);
            return c;
        };
        // Reals by scale: the value the control moves is the panel's own typed value.
        auto* linear = As<ZControlValue>(number(0));
        auto* square = As<ZControlValue>(number(1));
        auto* fourth = As<ZControlValue>(number(2));
        ASSERT_TRUE(linear && square && fourth);
        EXPECT_EQ(dynamic_cast<ZValueScaleSqr*>(linear->GetValue()), nullptr);
        EXPECT_NE(dynamic_cast<ZValueScaleSqr*>(square->GetValue()), nullptr);
        EXPECT_NE(dynamic_cast<ZValueScalePower<4>*>(fourth->GetValue()), nullptr);
        // Moving the control's value writes through to the description. Half way gives 0.5 squared
        // times 100, which is 25, for the square scale, and 0.5 to the fourth times 100, which is
        // 6.25, for the fourth scale.
        square->GetValue()->Set01(0.5);
        fourth->GetValue()->Set01(0.5);
        EXPECT_DOUBLE_EQ(effect.Table().parameters[1].v.real.value, 25);   // a quarter
        EXPECT_DOUBLE_EQ(effect.Table().parameters[2].v.real.value, 6.25); // a sixteenth
        // Called for its checks alone: an integer without the switcher field follows the same mode
        // rule as the reals.
        number(3);
        EXPECT_NE(As<ZSwitcher>(panel->GetParameterControl(4)), nullptr);
        EXPECT_NE(As<ZSwitcher>(panel->GetParameterControl(5)), nullptr);
        // The typed values return to their descriptions' defaults.
        for (int32_t i : {3, 5})
            As<ZControlValue>(panel->GetParameterControl(i))->GetValue()->SetToDefault();
        // Both values started off their defaults, the integer at 3 and the choice at 1, so these
        // results show that the reset really wrote to the table.
        EXPECT_EQ(effect.Table().parameters[3].v.integer.value, 2);
        EXPECT_EQ(effect.Table().parameters[5].v.choice.value, 0);
        auto* selector = As<ZSelector>(panel->GetParameterControl(6));
        ASSERT_NE(selector, nullptr);
        EXPECT_EQ(selector->minClientSizeY, 24);
        auto* box = As<ZCheckBox>(panel->GetParameterControl(7));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetCheckState(), ZCheckBoxOn);
        EXPECT_EQ(Child(panel->GetFillContainer(), "soloLabel"), nullptr) << "a check box has no label";
        auto* edit = As<ZEdit>(panel->GetParameterControl(8));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(Ascii(edit->GetText()), "Band one");
        // Kind 0 and hidden: no control, no label; they still count in the button's number.
        EXPECT_EQ(panel->GetParameterControl(9), nullptr);
        EXPECT_EQ(panel->GetParameterControl(10), nullptr);
        EXPECT_EQ(Child(panel->GetFillContainer(), "hidden"), nullptr);
        EXPECT_EQ(Child(panel->GetFillContainer(), "hiddenLabel"), nullptr);
        // The button is named after its table index, 11, so entries 9 and 10 are counted although
        // they made no control.
        EXPECT_NE(As<ZButton>(Child(panel->GetFillContainer(), "Button11")), nullptr);
        EXPECT_EQ(panel->GetParameterControl(11), nullptr) << "buttons are not mapped";
        // Labels: a knob carries its name instead.
        auto* label = As<ZStatic>(Child(panel->GetFillContainer(), "linearLabel"));
        if (mode == 1) {
            EXPECT_EQ(label, nullptr);
            EXPECT_EQ(Ascii(As<ZKnob>(linear)->GetLabel().GetText()), "Linear");
        } else {
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(Ascii(label->GetContent().GetText()), "Linear");
            EXPECT_EQ(label->GetContent().GetTextFlags(), mode == 0 ? 24 : 25);
            // The link from control to label is what lets the label follow the control when that
            // is disabled or hidden below.
            EXPECT_EQ(linear->GetLinkedControl(), label);
            // A label follows its control's enabling and hiding.
            linear->SetEnabled(false);
            EXPECT_FALSE(label->enabled);
            linear->SetVisible(false);
            EXPECT_FALSE(label->visible);
        }
        auto* stepsLabel = As<ZStatic>(Child(panel->GetFillContainer(), "stepsLabel"));
        // One comparison covers both directions: the label must be missing in knob mode and
        // present in the other two.
        EXPECT_EQ(stepsLabel == nullptr, mode == 1); // integers without switcher get knobs too
        delete panel;
    }
}

// Uses text descriptions because they keep their separate label in knob mode, where a real's label
// disappears into the knob.
TEST_F(PanelBuild, LabelsOfEmphasisedDescriptionsAreBoldAndKnobModeLabelsDoNotStretch) {
    for (int32_t mode : {0, 1}) {
        EffectHost effect([](ZPluginDescription& t) {
            ZPluginParameterInfo& n = Add(t, ZPluginParameterInfo::KindText, "Name", "name");
            n.flags |= ZPluginParameterInfo::FlagEmphasised;
            Add(t, ZPluginParameterInfo::KindText, "Plain", "plain");
        });
        effect.Table().editorMode = &mode;
        LoggingPanel* panel = MakePanel();
        panel->SetPlugin(effect.host);
        ZControl* bold = Child(panel->GetFillContainer(), "nameLabel");
        ZControl* plain = Child(panel->GetFillContainer(), "plainLabel");
        ASSERT_TRUE(bold && plain);
        EXPECT_EQ(bold->fontIndex, 1);
        EXPECT_EQ(plain->fontIndex, 0);
        EXPECT_EQ(plain->layoutBorderX, 2);
        // Compares two conditions, so the horizontal ratio must be 0 in mode 1 and must be
        // something else in mode 0.
        EXPECT_EQ(plain->layoutRatioX == 0, mode == 1);
        delete panel;
    }
}

// Calls MakeHelpText on descriptions alone, without panel or effect. The range is appended to the
// help, and each number's text comes from the callback, the format or the plain number output.
TEST_F(PanelBuild, RangeHelpFollowsTheDescriptionsTexts) {
    struct Case {
        const char* help;
        const char* format;
        ZParameterTextCallback callback;
        const char* expected;
    };
    // Static, so that the lambda below can write to it without a capture.
    static double seen = -1;
    // The callback takes its number from the description it is handed, not from an argument.
    // Adding 0.5 before the cut to an integer rounds: 0.5 gives 50.5 and so "50%".
    const ZParameterTextCallback percent = [](ZString& result, ZPluginParameterInfo& d, const ZString&) {
        seen = d.v.real.value;
        result = ZString::FromInt64(int64_t(d.v.real.value * 100 + 0.5), 10) + ZString("%");
    };
    for (const Case& c : {
             Case{"x", "", nullptr, "x<p><range>Range: 0.000000 to 1.000000, default 0.500000</range>"},
             Case{"x", "{0.1} dB", nullptr, "x<p><range>Range: 0.0 dB to 1.0 dB, default 0.5 dB</range>"},
             Case{"x", "", percent, "x<p><range>Range: 0% to 100%, default 50%</range>"},
             Case{"", "", nullptr, ""},
         }) {
        ZPluginParameterInfo d;
        d.kind = ZPluginParameterInfo::KindReal;
        // Range 0 to 1 with default 0.5. The current value 0.3 differs from all three numbers in
        // the text, so a value left behind by the text making would show up in the check below.
        d.v.real = {0, 1, 0.5, 0.3, 0.3, 0.3, 0};
        d.help = ZString(c.help);
        d.format = ZString(c.format);
        d.callback = c.callback;
        EXPECT_EQ(StmlUtf8(ZPluginParameters::MakeHelpText(d)), c.expected);
        EXPECT_DOUBLE_EQ(d.v.real.value, 0.3) << "the current value is restored";
    }
    EXPECT_DOUBLE_EQ(seen, 0.5) << "the default was asked last";
    // Integers use their digits; kinds 3, 4 and 7 keep their help as it is.
    ZPluginParameterInfo n;
    n.kind = ZPluginParameterInfo::KindInt;
    n.v.integer = {-2, 7, 3, 0, 0, 0};
    n.help = ZString("n");
    EXPECT_EQ(StmlUtf8(ZPluginParameters::MakeHelpText(n)), "n<p><range>Range: -2 to 7, default 3</range>");
    // Only the kind changes; help and numbers stay, so a missing range text is due to the kind
    // alone.
    for (int32_t kind : {3, 4, 7}) {
        n.kind = kind;
        EXPECT_EQ(StmlUtf8(ZPluginParameters::MakeHelpText(n)), "n");
    }
}

// The real is 3 in a range of 0 to 1 and the integer 12 in a range of 0 to 8. The control shows
// the real at its upper end, while building and updating must leave both numbers in the table
// untouched.
TEST_F(PanelBuild, AValueOutsideItsRangeIsShownClampedAndNotWrittenBack) {
    EffectHost effect([](ZPluginDescription& t) {
        AddReal(t, "Gain", "gain", 0, 1, 0.5, 3.0);
        Add(t, ZPluginParameterInfo::KindInt, "Steps", "steps").v.integer = {0, 8, 2, 12, 12, 0};
    });
    LoggingPanel* panel = MakePanel();
    panel->SetPlugin(effect.host);
    EXPECT_DOUBLE_EQ(As<ZControlValue>(panel->GetParameterControl(0))->GetValue()->Get01(), 1.0);
    panel->UpdateParameterControl(0);
    panel->UpdateParameterControl(1);
    EXPECT_DOUBLE_EQ(effect.Table().parameters[0].v.real.value, 3.0);
    EXPECT_EQ(effect.Table().parameters[1].v.integer.value, 12);
    delete panel;
}

TEST_F(PanelBuild, GroupsHoldTheirControlsCaptionSwitchesAndEnableButton) {
    // Stands for the effect's own enable byte. The table keeps its address, so it is declared
    // before effect and outlives it.
    uint8_t enable = 1;
    EffectHost effect([&](ZPluginDescription& t) {
        // The last argument asks for a place in a group caption. With no framed group before it
        // there is no caption to go to, so the boolean falls back to a check box.
        AddBool(t, "Early", "early", true, true); // before any framed group: an ordinary box
        ZPluginParameterInfo& g = AddGroup(t, "Band", true, &enable);
        g.help = ZString("The band.");
        AddBool(t, "Solo", "solo", false, true); // in the group's caption
        AddReal(t, "Gain", "gain", 0, 1, 0.5, 0.5);
        ZPluginParameterInfo& plain = AddGroup(t, "Plain", false);
        plain.flags |= ZPluginParameterInfo::FlagControl; // collapsable
        AddReal(t, "Mix", "mix", 0, 1, 0.5, 0.5);
    });
    LoggingPanel* panel = MakePanel();
    panel->SetPlugin(effect.host);
    ZControl* fill = panel->GetFillContainer();
    EXPECT_NE(As<ZCheckBox>(panel->GetParameterControl(0)), nullptr);
    EXPECT_EQ(panel->GetCaptionSwitch(0), nullptr);

    // Groups are named "Group" plus their table index, which counts entries of every kind; the
    // second group is therefore "Group4".
    auto* group = As<ZPanel>(Child(fill, "Group1"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(panel->GetParameterControl(1), group);
    // The description points back to its panel for as long as that exists; the end of the test
    // checks that the pointer is cleared.
    EXPECT_EQ(effect.Table().parameters[1].boundControl, group);
    EXPECT_EQ(group->controlType, ZControl::TypePanel);
    EXPECT_EQ(group->minClientSizeX, 195);
    EXPECT_EQ(group->captionType, 1);
    EXPECT_EQ(Ascii(group->GetCaption()), "Band");
    EXPECT_FALSE(group->collapsable);
    EXPECT_EQ(Ascii(group->help), "The band.");
    // The caption: the enable button, then the boolean, each tagged with its index.
    const auto& buttons = group->GetCaptionButtonList();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(Ascii(buttons[0]->name), "enable");
    EXPECT_EQ(buttons[0]->GetContent().Get()->image, intptr_t(ZStdIconEnable));
    // The tag stores the group's address as an integer, which lets the enable button be traced to
    // the group it switches.
    EXPECT_EQ(buttons[0]->GetTags().Lookup(ZPluginParameters::GroupTag), reinterpret_cast<intptr_t>(group));
    ZCaptionButton* solo = panel->GetCaptionSwitch(2);
    ASSERT_EQ(solo, buttons[1]);
    EXPECT_EQ(Ascii(solo->name), "solo");
    EXPECT_EQ(solo->GetTags().Lookup(ZPluginParameters::ParameterTag), 2);
    // A boolean in a caption is found through GetCaptionSwitch instead, so code that walks the
    // parameter controls has to expect null here.
    EXPECT_EQ(panel->GetParameterControl(2), nullptr);
    EXPECT_EQ(Child(group, "solo"), nullptr) << "no grid cell";
    ASSERT_NE(panel->GetParameterControl(3), nullptr);
    EXPECT_EQ(panel->GetParameterControl(3)->GetParent(), group);

    // The unframed group: its own top layout, collapsable by its flag, caption buttons 7.
    auto* plain = Child(fill, "Group4");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->controlType, ZControl::TypeEmpty);
    EXPECT_TRUE(plain->collapsable);
    EXPECT_EQ(plain->captionButtons, 7);
    // Neither group carries a join flag, so each gets a top layout of its own.
    EXPECT_NE(group->owningLayout, plain->owningLayout);
    EXPECT_EQ(panel->GetParameterControl(5)->GetParent(), plain);

    // Switching the group off disables its children, on Place and on RefreshStates alike.
    ZControl* gain = panel->GetParameterControl(3);
    EXPECT_TRUE(gain->enabled);
    // What the style adds to the group (its caption bar, which holds the switch) stays usable.
    ZControl* bar = new ZControl(group, ZString("CaptionPanel"));
    // Writing the byte does not touch the controls by itself; the following RefreshStates call
    // reads it and passes it on to the children, their labels and the button's check mark.
    enable = 0;
    panel->RefreshStates();
    EXPECT_FALSE(gain->enabled);
    EXPECT_TRUE(bar->enabled);
    EXPECT_FALSE(Child(group, "gainLabel")->enabled);
    EXPECT_FALSE(buttons[0]->IsChecked());
    enable = 1;
    panel->Place();
    EXPECT_TRUE(gain->enabled);
    EXPECT_TRUE(panel->GetParameterControl(5)->enabled) << "another group is not switched";
    panel->SetPlugin(nullptr);
    EXPECT_EQ(effect.Table().parameters[1].boundControl, nullptr) << "the group panel went";
    delete panel;
}

// The table keeps plain pointers to the icon and the preset manager, so both are declared before
// effect and outlive it.
TEST_F(PanelBuild, AGroupShowsItsIconAndItsPresetButtonsAndTheOptionMakesItCollapsable) {
    ZBitmap icon(16, 16);
    ZPresetManagerBase presets;
    EffectHost effect([&](ZPluginDescription& t) {
        ZPluginParameterInfo& g = AddGroup(t, "Band", true);
        g.v.group.icon = &icon;
        g.v.group.presets = &presets;
        AddReal(t, "Gain", "gain", 0, 1, 0.5, 0.5);
    });
    LoggingPanel* panel = MakePanel();
    // The group has no collapse flag of its own, so its being collapsable comes from this panel
    // option, set before the build.
    panel->options |= ZPluginParameters::CollapsableGroups;
    panel->SetPlugin(effect.host);
    ZControl* group = Child(panel->GetFillContainer(), "Group0");
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->collapsable);
    auto* shown = As<ZStatic>(Child(group, "icon"));
    ASSERT_NE(shown, nullptr);
    // For a bitmap the image field holds its address, whereas the enable button's field holds a
    // standard icon's number.
    EXPECT_EQ(shown->GetContent().Get()->image, reinterpret_cast<intptr_t>(&icon));
    // The icon belongs to the group's first layout, a ZLayoutRight, which puts the grid at index
    // 1.
    EXPECT_EQ(shown->owningLayout, LayoutOf<ZLayoutRight>(group));
    bool presetButton = false;
    for (ZCaptionButton* b : group->GetCaptionButtonList())
        presetButton |= Ascii(b->name) == "presetbutton";
    EXPECT_TRUE(presetButton);
    // The group's grid takes the first grid's columns.
    auto* grid = LayoutOf<ZLayoutGrid>(group, 1);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetColumnCount(), 2);
    delete panel;
}

// A group with the current mode's flag shares the top layout of the loose controls before it. The
// third group carries the flag of the next mode, so it must stay apart in this one.
TEST_F(PanelBuild, JoinFlagsShareTheTopLayoutPerMode) {
    for (int32_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        const uint32_t joins[] = {ZPluginParameterInfo::FlagNewContainer0,
                                  ZPluginParameterInfo::FlagNewContainer1,
                                  ZPluginParameterInfo::FlagNewContainer2};
        EffectHost effect([&](ZPluginDescription& t) {
            AddReal(t, "Before", "before", 0, 1, 0, 0);
            AddGroup(t, "One", false).flags |= joins[mode];
            AddReal(t, "A", "a", 0, 1, 0, 0);
            AddGroup(t, "Two", false).flags |= joins[mode];
            AddReal(t, "B", "b", 0, 1, 0, 0);
            // The remainder wraps around: in mode 2 the group gets the flag of mode 0.
            AddGroup(t, "Three", true).flags |= joins[(mode + 1) % 3]; // joined only in another mode
        });
        effect.Table().editorMode = &mode;
        LoggingPanel* panel = MakePanel();
        panel->SetPlugin(effect.host);
        ZControl* fill = panel->GetFillContainer();
        // With joined groups the loose controls move into a container of their own, because they
        // now share the top layout with the groups.
        ZControl* main = Child(fill, "MainContainer");
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(panel->GetParameterControl(0)->GetParent(), main);
        ZControl* one = Child(fill, "Group1");
        ZControl* two = Child(fill, "Group3");
        ZControl* three = Child(fill, "Group5");
        ASSERT_TRUE(one && two && three);
        EXPECT_EQ(one->owningLayout, main->owningLayout);
        EXPECT_EQ(two->owningLayout, main->owningLayout);
        EXPECT_NE(three->owningLayout, main->owningLayout);
        // Unframed and joined: an occupy-border layout of 8.
        auto* border = LayoutOf<ZLayoutOccupyBorder>(two);
        ASSERT_NE(border, nullptr);
        EXPECT_EQ(border->left, 8);
        // The third group is framed and not joined, so its first layout must not be the border of
        // 8.
        EXPECT_EQ(LayoutOf<ZLayoutOccupyBorder>(three), nullptr);
        delete panel;
    }
}

} // namespace
