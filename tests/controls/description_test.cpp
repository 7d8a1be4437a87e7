// The type descriptions of help and documentation, and the collection of a group's help texts.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/control/ZCaptionButton.h"

#include "controls/ZControlDescription.h"
#include "controls/ZProgressBar.h"
#include "controls/ZSplitter.h"
#include "controls/ZTabSet.h"
#include "gui/control/ZPanel.h"
#include "io/ZXmlItem.h"
#include "tests/gui/WindowKit.h"

namespace {

using K = ZControlDescriptionKind;

// Usage lines by a short id, so that kinds sharing a line name it instead of repeating it: Edit
// and ComboEdit share E1 to E5, and Tracker, Knob and ValueButton share V1 to V4. The texts are
// compared character for character, markup included, so rewording a line in the description code
// means rewording it here too.
const std::map<std::string, std::string> Line = {
    {"E1", "<control>Shift+arrows/home/end</control> modifies selection."},
    {"E2", "<control>Ctrl+C</control> copies selected text to clipboard."},
    {"E3",
     "<control>Ctrl+V</control> pastes text from clipboard replacing selected text or inserting it into "
     "current cursor position."},
    {"E4", "<control>Ctrl+A</control> selects the whole text."},
    {"E5", "<control>Ctrl+Tab</control> inserts a tabulator character. This combination is provided because "
           "tab key "
           "alone moves keyboard focus to the next control."},
    {"C1", "<control>Up, Down or Space key</control> or a click on the button shows the menu."},
    {"S1", "<control>Left mouse button</control> shows a menu with list of all possible values. This "
           "function might "
           "be unavailable in certain cases when the number of possible values is too high."},
    {"S2", "<control>Up</control> and <control>down</control> arrow keys, <control>buttons</control> in the "
           "control "
           "and <control>mouse-wheel</control> increase or decrease the value."},
    {"V1", "<control>Click/drag using left mouse button</control> to change the value."},
    {"V2", "<control>Right mouse button</control> selects default value."},
    {"V3",
     "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle "
     "mouse button</control> or using <control>left mouse button while holding Ctrl</control> modifies the "
     "value more accurately."},
    {"V4",
     "<control>Home key</control> configures minimal possible value, conversely <control>end key</control> "
     "setups a maximal one."},
    {"V5", "<control>Esc or Backspace keys</control> restore the original value when hit during dragging."},
    {"V6", "<control>Shift + left mouse button</control> lets you edit the value as text."},
    {"B1", "<control>Shift + left mouse button</control> or <control>double-click using left mouse "
           "button</control> "
           "lets you edit the value as text."},
    {"I1", "<control>Click/drag using left mouse button</control> to change the bottom limit."},
    {"I2", "<control>Shift + left mouse button</control> lets you edit the bottom value as text."},
    {"I3", "<control>Click/drag using right mouse button</control> to change the top limit."},
    {"I4", "<control>Shift + right mouse button</control> lets you edit the top value as text."},
    {"I5",
     "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle "
     "mouse button</control> or using <control>left mouse button while holding Ctrl</control> modifies the "
     "bottom limit more accurately."},
    {"I6",
     "<control>Home key</control> configures minimal possible value, conversely <control>End key</control> "
     "setups maximal one to the bottom limit. Hold <control>Alt key</control> to apply remarked tasks to the "
     "top limit."},
    {"Z1", "<control>Plus (+) button</control> zooms-in."},
    {"Z2", "<control>Minus (-) button</control> zooms-out."},
    {"Z3",
     "<control>Slash (/) button</control> zooms to default ratio, which typically means full zoom-out."},
    {"T1", "<control>Left mouse button</control> selects a tab."},
    {"T2",
     "<control>Right mouse button</control> shows a menu containing all of the tabs. This can be useful when "
     "there are too many of them and cannot fit in the control."},
    {"T3", "<control>Left and right arrows</control> select neighboring tab."},
    {"T4",
     "Click on one of the buttons on the border to scroll in the control and show currently invisible tabs."},
    {"P1", "<control>Drag a separator</control> to resize a row or column."},
    {"P2", "<control>Drag a crossing of two separators</control> to resize all affected rows and columns."},
};

// Expected for both the tracker and the interval tracker, with and without text entry.
const std::string Tracker =
    "Tracker (also known an slider) is an alternative to common knob control. However the "
    "tracker is typically quite small, easy to use and capable of quite high precision and "
    "in most cases provides immediate text or similar representation of value you are "
    "editing.";

// One call of ZDescribeControlType and what it should write into an empty item.
struct Case {
    K kind;
    // Whether the control's value can be typed as text, which adds usage lines: V6 for a tracker,
    // I2 and I4 for an interval tracker, B1 for a value button.
    bool textEntry;
    std::string name;
    // Left empty, the paragraph is not compared for that case.
    std::string paragraph;
    // Ids into Line, in the order the lines must be written.
    std::vector<std::string> lines;
};

// Collects the text of each sub-item in order and checks on the way that it is named
// "controlitem". That check does not stop the loop, so a wrongly named sub-item still shows up in
// the list the caller compares.
std::vector<std::string> UsageOf(const ZXmlItem& item) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i) {
        EXPECT_EQ(Ascii(item.GetSubItemAt(i)->GetName()), "controlitem");
        lines.push_back(Ascii(item.GetSubItemAt(i)->GetText()));
    }
    return lines;
}

TEST(ControlDescriptions, EveryTypeWritesItsNameParagraphAndUsageLines) {
    // The order within a case is part of the expectation. Text entry does not just append lines:
    // for the interval tracker I2 follows I1 and I4 follows I3, each next to the limit it edits,
    // and V5 stands between I5 and I6 in both variants.
    const std::vector<Case> cases = {
        {K::ProgressBar,
         false,
         "Progress-bar",
         "Progressbar shows state during a time consuming operation. The operation shall finish when the "
         "percentage "
         "reaches 100%.",
         {}},
        {K::Edit,
         false,
         "Edit",
         "Edit control provides standard way to specify any kind of text string. It can have limited length "
         "or "
         "limited set of allowed characters. ",
         {"E1", "E2", "E3", "E4", "E5"}},
        {K::ComboEdit,
         false,
         "Combo-edit",
         "Combo-edit control is editable like normal editor, however you can use button located on the right "
         "side "
         "to show a menu containing predefined values ",
         {"E1", "E2", "E3", "E4", "E5", "C1"}},
        {K::Switcher,
         false,
         "Switcher",
         "Switcher is an alternative to tracker or knob controls, but it has only a limited set of values.",
         {"S1", "S2"}},
        {K::Tracker, false, "Tracker", Tracker, {"V1", "V2", "V3", "V4", "V5"}},
        {K::Tracker, true, "Tracker", Tracker, {"V1", "V2", "V3", "V4", "V5", "V6"}},
        {K::IntervalTracker, false, "Interval tracker", Tracker, {"I1", "I3", "I5", "V5", "I6"}},
        {K::IntervalTracker, true, "Interval tracker", Tracker, {"I1", "I2", "I3", "I4", "I5", "V5", "I6"}},
        {K::Knob,
         true,
         "Knob",
         "Knob is an alternative to trackers, which simulates physical knobs.",
         {"V1", "V2", "V3", "V4", "V5", "V6"}},
        {K::ValueButton,
         false,
         "Value button",
         "Value button is an alternative to the tracker and its main advantage is that it is very small. In "
         "some "
         "cases the button simply serves as a clickable item and a menu is shown when clicked. However mouse "
         "wheel "
         "and other controls still do work.",
         {"V1", "V2", "V3", "V4"}},
        {K::ValueButton, true, "Value button", "", {"V1", "V2", "V3", "V4", "B1"}},
        {K::Zoomer,
         false,
         "Zoomer",
         "Zoomer provides a simple way to zoom and move in an enlargeable view. ",
         {"Z1", "Z2", "Z3"}},
        {K::TabSet,
         false,
         "Tab-set",
         "Tab-set is typically used whereever there is too much to edit, but not enough space to fit. It can "
         "be also "
         "used to switch between possible alternatives.",
         {"T1", "T2", "T3", "T4"}},
        {K::Splitter,
         false,
         "Splitter",
         "Splitter is typically used to subdivide an area between multiple editors. ",
         {"P1", "P2"}},
    };
    for (const Case& c : cases) {
        // A plain ZControl is enough, because the kind is passed in and not taken from the
        // control's class. It has no help text, which the check for "info" at the end of the loop
        // relies on.
        ZControl control(nullptr, ZString("c"));
        // A new item for each case, so that no attribute or usage line of an earlier kind can
        // satisfy or upset the checks.
        ZXmlItem item;
        ZDescribeControlType(control, item, c.kind, c.textEntry);
        EXPECT_EQ(Ascii(item.GetAttribute(ZString("controlname"), ZString())), c.name);
        if (!c.paragraph.empty()) {
            EXPECT_EQ(Ascii(item.GetAttribute(ZString("control"), ZString())), c.paragraph);
        }
        std::vector<std::string> expected;
        // at() throws for an id that is not in the table, so a mistyped id fails the test instead
        // of being compared as an empty line.
        for (const std::string& id : c.lines)
            expected.push_back(Line.at(id));
        // Comparing whole vectors covers number, order and text at once; for the progress bar it
        // proves that no usage line is written.
        EXPECT_EQ(UsageOf(item), expected) << c.name;
        // No help text, no "info".
        EXPECT_FALSE(item.HasAttribute(ZString("info"))) << c.name;
    }
}

TEST(ControlDescriptions, ClassesDescribeThemselvesAfterTheirHelp) {
    ZProgressBar bar(nullptr, ZString("bar"), 0, 100);
    EXPECT_TRUE(bar.HasDescription());
    ZXmlItem plain;
    bar.DescribeControl(plain);
    EXPECT_FALSE(plain.HasAttribute(ZString("info")));
    EXPECT_EQ(Ascii(plain.GetAttribute(ZString("controlname"), ZString())), "Progress-bar");
    // The same bar is described a second time into a new item, so the help text is the only
    // difference between the two results. Its markup has to come back unchanged.
    bar.SetHelp(ZString("Shows <b>progress</b>"));
    ZXmlItem helped;
    bar.DescribeControl(helped);
    EXPECT_EQ(Ascii(helped.GetAttribute(ZString("info"), ZString())), "Shows <b>progress</b>");
    ZTabSet tabs(nullptr, ZString("tabs"));
    ZXmlItem tabInfo;
    tabs.DescribeControl(tabInfo);
    // The four usage lines T1 to T4, reached here through the class's own DescribeControl and not
    // by naming the kind.
    EXPECT_EQ(tabInfo.GetSubItemCount(), 4);
    ZControl base(nullptr, ZString("base"));
    EXPECT_FALSE(base.HasDescription());
}

TEST(ControlDescriptions, CollectHelpTextsOfAGroup) {
    ZPanel group(nullptr, ZString("group"), false);
    // Without this flag the group yields an empty collection, whatever its children hold; the last
    // step of the test switches it off to show that.
    group.collectsHelp = true;
    auto* a = new ZControl(&group, ZString("a"));
    auto* hidden = new ZControl(&group, ZString("hidden"));
    auto* unlisted = new ZControl(&group, ZString("unlisted"));
    auto* inner = new ZPanel(&group, ZString("inner"), false);
    // A child of inner, not of group, so its text can only be reached when inner itself collects.
    auto* b = new ZControl(inner, ZString("b"));
    // Without help anywhere the collection is empty.
    EXPECT_EQ(Ascii(ZControl::CollectHelpTexts(&group)), "");
    a->SetHelp(ZString("A"));
    hidden->SetHelp(ZString("H"));
    // Both this control and the unlisted one have a help text, so "H" and "U" are absent from each
    // expected string only because of visible and listsHelp.
    hidden->visible = false;
    unlisted->SetHelp(ZString("U"));
    unlisted->listsHelp = false;
    b->SetHelp(ZString("B"));
    inner->SetHelp(ZString("I"));
    const std::string sep = "<justify><s/></justify>";
    // A plain child gives its own "info" only; a grouping child its collection instead.
    EXPECT_EQ(Ascii(ZControl::CollectHelpTexts(&group)), sep + "A" + sep + "I");
    // As a grouping child, inner no longer gives its own "I", and since it does not collect yet
    // its collection is empty. Nothing is added for it, not even a separator.
    inner->groupsHelp = true;
    EXPECT_EQ(Ascii(ZControl::CollectHelpTexts(&group)), sep + "A");
    // Now inner's collection holds "B", which appears in the place where "I" stood. Its own text
    // stays out.
    inner->collectsHelp = true;
    EXPECT_EQ(Ascii(ZControl::CollectHelpTexts(&group)), sep + "A" + sep + "B");
    // The group's shown caption buttons with help come first, in list order.
    group.AddCaptionButton(new ZCaptionButton(ZString("C1")));
    // A button with an empty help text is skipped together with its separator, so C2 follows C1
    // directly.
    group.AddCaptionButton(new ZCaptionButton(ZString("")));
    auto* hiddenButton = new ZCaptionButton(ZString("CH"));
    // Clears just the Visible bit. The complement is computed as an int, hence the cast back to
    // the 16 bits of the flags. The button has a help text, so being hidden is the only reason
    // "CH" is left out.
    hiddenButton->flags &= uint16_t(~ZCaptionButton::Visible);
    group.AddCaptionButton(hiddenButton);
    group.AddCaptionButton(new ZCaptionButton(ZString("C2")));
    EXPECT_EQ(Ascii(ZControl::CollectHelpTexts(&group)), sep + "C1" + sep + "C2" + sep + "A" + sep + "B");
    // The group's own flag governs its caption buttons too: all the texts are still set, yet
    // neither C1 and C2 nor the children's texts are returned.
    group.collectsHelp = false;
    EXPECT_EQ(Ascii(ZControl::CollectHelpTexts(&group)), "");
}

} // namespace
