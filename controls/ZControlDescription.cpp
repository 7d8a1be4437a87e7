/*
 * Fills a control's info record with help text for its type. A control's DescribeControl override
 * names its kind and passes itself to ZDescribeControlType, which writes the base description,
 * then a name and a paragraph as attributes, then the usage lines as sub-items. The texts are
 * shared constants, many of them used by several kinds, so rewording one can change the help of
 * controls other than the one in mind. Texts pass through ZTranslate as they are written, not when
 * they are defined.
 */
#include "controls/ZControlDescription.h"

#include <initializer_list>

#include "controls/ZKnob.h"
#include "controls/ZProgressBar.h"
#include "controls/ZSplitter.h"
#include "controls/ZTabSet.h"
#include "controls/ZZoomer.h"
#include "core/ZString.h"
#include "core/ZTranslate.h"
#include "gui/ZControl.h"
#include "io/ZXmlItem.h"

namespace {

// The E lines serve both edit kinds. The English wording itself is handed to ZTranslate, so even a
// small correction changes what the translation is asked for.
const char* const E1 = "<control>Shift+arrows/home/end</control> modifies selection.";
const char* const E2 = "<control>Ctrl+C</control> copies selected text to clipboard.";
const char* const E3 =
    "<control>Ctrl+V</control> pastes text from clipboard replacing selected text or inserting "
    "it into current cursor position.";
const char* const E4 = "<control>Ctrl+A</control> selects the whole text.";
const char* const E5 =
    "<control>Ctrl+Tab</control> inserts a tabulator character. This combination is provided "
    "because tab key alone moves keyboard focus to the next control.";
// Appended after the five E lines, for the combo edit only.
const char* const C1 = "<control>Up, Down or Space key</control> or a click on the button shows the menu.";
const char* const S1 =
    "<control>Left mouse button</control> shows a menu with list of all possible values. This "
    "function might be unavailable in certain cases when the number of possible values is too "
    "high.";
const char* const S2 =
    "<control>Up</control> and <control>down</control> arrow keys, <control>buttons</control> in "
    "the control and <control>mouse-wheel</control> increase or decrease the value.";
// V1 to V4 are shared by the tracker, the knob and the value button, so their wording has to stay
// true for all three.
const char* const V1 = "<control>Click/drag using left mouse button</control> to change the value.";
const char* const V2 = "<control>Right mouse button</control> selects default value.";
const char* const V3 =
    "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using "
    "<control>middle mouse button</control> or using <control>left mouse button while holding "
    "Ctrl</control> modifies the value more accurately.";
const char* const V4 =
    "<control>Home key</control> configures minimal possible value, conversely <control>end "
    "key</control> setups a maximal one.";
// Used by the tracker, the knob and the interval tracker, but not by the value button.
const char* const V5 = "<control>Esc or Backspace keys</control> restore the original value when hit during "
                       "dragging.";
// Listed for the tracker and the knob only when text entry is on; the value button has B1 in its
// place, which adds the double-click.
const char* const V6 = "<control>Shift + left mouse button</control> lets you edit the value as text.";
const char* const B1 =
    "<control>Shift + left mouse button</control> or <control>double-click using left mouse "
    "button</control> lets you edit the value as text.";
// The interval tracker's own lines. They name the bottom or the top limit, which is why the V
// lines about a single value are not reused, apart from V5.
const char* const I1 = "<control>Click/drag using left mouse button</control> to change the bottom limit.";
const char* const I2 = "<control>Shift + left mouse button</control> lets you edit the bottom value as text.";
const char* const I3 = "<control>Click/drag using right mouse button</control> to change the top limit.";
const char* const I4 = "<control>Shift + right mouse button</control> lets you edit the top value as text.";
const char* const I5 =
    "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using "
    "<control>middle mouse button</control> or using <control>left mouse button while holding "
    "Ctrl</control> modifies the bottom limit more accurately.";
const char* const I6 =
    "<control>Home key</control> configures minimal possible value, conversely <control>End "
    "key</control> setups maximal one to the bottom limit. Hold <control>Alt key</control> to "
    "apply remarked tasks to the top limit.";
const char* const Z1 = "<control>Plus (+) button</control> zooms-in.";
const char* const Z2 = "<control>Minus (-) button</control> zooms-out.";
const char* const Z3 =
    "<control>Slash (/) button</control> zooms to default ratio, which typically means full "
    "zoom-out.";
const char* const T1 = "<control>Left mouse button</control> selects a tab.";
const char* const T2 =
    "<control>Right mouse button</control> shows a menu containing all of the tabs. This can be "
    "useful when there are too many of them and cannot fit in the control.";
const char* const T3 = "<control>Left and right arrows</control> select neighboring tab.";
const char* const T4 =
    "Click on one of the buttons on the border to scroll in the control and show currently "
    "invisible tabs.";
const char* const P1 = "<control>Drag a separator</control> to resize a row or column.";
const char* const P2 = "<control>Drag a crossing of two separators</control> to resize all affected rows and "
                       "columns.";

// Written for the combo edit too, but replaced there by its own paragraph before the function
// returns.
const char* const EditText =
    "Edit control provides standard way to specify any kind of text string. It can have "
    "limited length or limited set of allowed characters. ";
// Shared by the tracker and the interval tracker, so it must not mention a single limit or a
// range.
const char* const TrackerText = "Tracker (also known an slider) is an alternative to common knob control. "
                                "However the tracker is typically "
                                "quite small, easy to use and capable of quite high precision and in most "
                                "cases provides immediate text or "
                                "similar representation of value you are editing.";

// Names are attribute keys and stay untranslated; only the text is translated. The combo edit sets
// the same two names twice and counts on the second call replacing the first.
void Set(ZXmlItem& item, const char* name, const char* text) {
    item.SetAttribute(ZString(name), ZTranslate(ZString(text), ZString()));
}

// Adds one "controlitem" per string, in list order, so successive calls extend the list and do not
// replace it.
void Lines(ZXmlItem& item, std::initializer_list<const char*> lines) {
    for (const char* line : lines)
        item.AddSubItem(ZString("controlitem"))->SetText(ZTranslate(ZString(line), ZString()));
}

} // namespace

void ZDescribeControlType(ZControl& control, ZXmlItem& item, ZControlDescriptionKind kind, bool textEntry) {
    // Held until the function returns, so the base description and the type's texts are written
    // under one read lock.
    ZWindowLock lock(&control, false);
    // The qualified name switches off virtual dispatch. A plain control.DescribeControl(item)
    // would land in the override that called this function and recurse without end.
    control.ZControl::DescribeControl(item);
    using K = ZControlDescriptionKind;
    // There is no default branch: a kind added to the enum without a case here gets the base
    // description alone, with no name, paragraph or usage lines.
    switch (kind) {
    // The one kind without usage lines, since its case offers the user no action.
    case K::ProgressBar:
        Set(item, "controlname", "Progress-bar");
        Set(item, "control",
            "Progressbar shows state during a time consuming operation. The operation shall finish "
            "when the percentage reaches 100%.");
        break;
    case K::Edit:
    case K::ComboEdit:
        Set(item, "controlname", "Edit");
        Set(item, "control", EditText);
        Lines(item, {E1, E2, E3, E4, E5});
        // A plain edit is finished here. The combo edit runs on, overwrites the name and the
        // paragraph and keeps the five lines already added, ending with six.
        if (kind == K::Edit) break;
        Set(item, "controlname", "Combo-edit");
        Set(item, "control",
            "Combo-edit control is editable like normal editor, however you can use button located "
            "on the right side to show a menu containing predefined values ");
        Lines(item, {C1});
        break;
    case K::Switcher:
        Set(item, "controlname", "Switcher");
        Set(item, "control",
            "Switcher is an alternative to tracker or knob controls, but it has only a limited set "
            "of values.");
        // textEntry is not read for this kind, so passing true adds no line.
        Lines(item, {S1, S2});
        break;
    case K::Tracker:
    case K::Knob:
        // Tracker and knob differ only in name and paragraph; the usage lines below are common to
        // both.
        Set(item, "controlname", kind == K::Tracker ? "Tracker" : "Knob");
        Set(item, "control",
            kind == K::Tracker ? TrackerText
                               : "Knob is an alternative to trackers, which simulates physical knobs.");
        Lines(item, {V1, V2, V3, V4, V5});
        // Five lines without text entry, six with it.
        if (textEntry) Lines(item, {V6});
        break;
    case K::IntervalTracker:
        Set(item, "controlname", "Interval tracker");
        Set(item, "control", TrackerText);
        // Split into several calls so that the text-entry line of a limit directly follows the
        // drag line of the same limit: I1, I2, I3, I4, I5, V5, I6 with text entry, and I1, I3, I5,
        // V5, I6 without.
        Lines(item, {I1});
        if (textEntry) Lines(item, {I2});
        Lines(item, {I3});
        if (textEntry) Lines(item, {I4});
        Lines(item, {I5, V5, I6});
        break;
    case K::ValueButton:
        Set(item, "controlname", "Value button");
        Set(item, "control",
            "Value button is an alternative to the tracker and its main advantage is that it is "
            "very small. In some cases the button simply serves as a clickable item and a menu is "
            "shown when clicked. However mouse wheel and other controls still do work.");
        // Four lines, or five with text entry; the V5 line about restoring the value during a drag
        // is left out.
        Lines(item, {V1, V2, V3, V4});
        if (textEntry) Lines(item, {B1});
        break;
    case K::Zoomer:
        Set(item, "controlname", "Zoomer");
        Set(item, "control", "Zoomer provides a simple way to zoom and move in an enlargeable view. ");
        Lines(item, {Z1, Z2, Z3});
        break;
    case K::TabSet:
        Set(item, "controlname", "Tab-set");
        Set(item, "control",
            "Tab-set is typically used whereever there is too much to edit, but not enough space to "
            "fit. It can be also used to switch between possible alternatives.");
        Lines(item, {T1, T2, T3, T4});
        break;
    case K::Splitter:
        Set(item, "controlname", "Splitter");
        Set(item, "control", "Splitter is typically used to subdivide an area between multiple editors. ");
        Lines(item, {P1, P2});
        break;
    }
}

void ZProgressBar::DescribeControl(ZXmlItem& item) {
    // The false has no effect here or in the zoomer, tab set and splitter overrides, because their
    // cases do not read textEntry.
    ZDescribeControlType(*this, item, ZControlDescriptionKind::ProgressBar, false);
}

void ZKnob::DescribeControl(ZXmlItem& item) {
    // The help follows the knob's current option: the typing line appears only while TypingEnabled
    // is set at the moment of the call.
    ZDescribeControlType(*this, item, ZControlDescriptionKind::Knob, (flags & TypingEnabled) != 0);
}

void ZZoomer::DescribeControl(ZXmlItem& item) {
    ZDescribeControlType(*this, item, ZControlDescriptionKind::Zoomer, false);
}

void ZTabSet::DescribeControl(ZXmlItem& item) {
    ZDescribeControlType(*this, item, ZControlDescriptionKind::TabSet, false);
}

void ZSplitter::DescribeControl(ZXmlItem& item) {
    ZDescribeControlType(*this, item, ZControlDescriptionKind::Splitter, false);
}
