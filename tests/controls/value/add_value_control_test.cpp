// Labelled value controls added to a panel share one two-column grid: a knob takes a whole row,
// trackers and value buttons a row each with their label in the first column.

#include <memory>

#include "controls/ZKnob.h"
#include "controls/ZTracker.h"
#include "controls/value/ZValueButton.h"
#include "gui/control/ZPanel.h"
#include "gui/layout/ZLayoutGrid.h"
#include "tests/controls/value/ValueKit.h"

namespace {

// Kind 0 gives a tracker, 1 a knob and 2 a value button. A cell is addressed by column, then row:
// the three knobs span both columns of rows 0 to 2, so the tracker lands in row 3 and the button
// in row 4, both in column 1 beside their labels.
TEST(AddValueControl, KnobsTakeWholeRowsAndLabelledRowsContinueTheGrid) {
    // The style is declared before the panel so that it is destroyed after it.
    ValueTestStyle style;
    ZPanel panel(nullptr, ZString("panel"), false);
    panel.SetStyle(&style);
    ZContentRef label(ZString("Gain"), 24);
    ZControl* knobs[3];
    for (int i = 0; i < 3; ++i)
        knobs[i] =
            panel.AddValueControl(1, label, ZString("k") + ZString::FromInt64(i, 10), MakeInt(i, 0, 9), true);
    // This stops the test early, because the grid is taken from the first layout without another
    // check.
    ASSERT_EQ(panel.GetLayouts().size(), 1u);
    auto* grid = dynamic_cast<ZLayoutGrid*>(panel.GetLayouts()[0]);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetColumnCount(), 2);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(dynamic_cast<ZKnob*>(knobs[i]), nullptr);
        EXPECT_EQ(grid->GetCell(0, i), knobs[i]) << i;
        EXPECT_EQ(ZLayoutGrid::GetColumnSpan(knobs[i]), 2);
        // Each knob starts at its own index, so its text also shows that it was given the right
        // value.
        EXPECT_EQ(ContentText(*static_cast<ZKnob*>(knobs[i])), std::to_string(i));
        EXPECT_EQ(Utf8(static_cast<ZKnob*>(knobs[i])->GetLabel().GetText()), "Gain");
    }
    ZControl* tracker =
        panel.AddValueControl(0, ZContentRef(ZString("Width"), 24), ZString("w"), MakeInt(1, 0, 9), true);
    ZControl* button =
        panel.AddValueControl(2, ZContentRef(ZString("Mode"), 24), ZString("m"), MakeInt(1, 0, 9), false);
    ASSERT_NE(dynamic_cast<ZTracker*>(tracker), nullptr);
    ASSERT_NE(dynamic_cast<ZValueButton*>(button), nullptr);
    EXPECT_EQ(panel.GetLayouts().size(), 1u) << "the same grid";
    EXPECT_EQ(grid->GetCell(1, 3), tracker);
    EXPECT_EQ(grid->GetCell(1, 4), button);
    ASSERT_NE(grid->GetCell(0, 3), nullptr);
    // The label is a control of its own, named after the value control with "Label" added.
    EXPECT_EQ(Utf8(grid->GetCell(0, 3)->name), "wLabel");
    // The last argument decides who owns the value. The button was added with false, so the test
    // has to delete the value itself.
    EXPECT_EQ(static_cast<ZControlValue*>(button)->flags & ZControlValue::OwnsValue, 0);
    delete static_cast<ZControlValue*>(button)->GetValue();

    // Unknown kinds add nothing and let the label go.
    const size_t children = panel.GetChildren().size();
    EXPECT_EQ(label.GetUseCount(), 1) << "the knobs keep copies laid out their way";
    // 3 and -1 lie just outside the known kinds on either side. The value is null here, so there
    // is nothing to free when the call is refused.
    for (int32_t kind : {3, -1}) {
        EXPECT_EQ(panel.AddValueControl(kind, label, ZString("x"), nullptr, false), nullptr);
        EXPECT_EQ(panel.AddValueControlCompact(kind, label, ZString("x"), nullptr, false), nullptr);
    }
    // A count above 1 would mean that a refused call had kept a reference to the label.
    EXPECT_EQ(label.GetUseCount(), 1);
    EXPECT_EQ(panel.GetChildren().size(), children);
    // The compact form gives a tracker for kind 1.
    ZControl* compact = panel.AddValueControlCompact(1, label, ZString("c"), MakeInt(1, 0, 9), true);
    // The same kind gave a knob in the full form above.
    EXPECT_NE(dynamic_cast<ZTracker*>(compact), nullptr);
}

} // namespace
