#pragma once
// The type descriptions of the standard controls: the display name of the type, a paragraph that
// explains it and its usage lines (STML, the key or mouse action in "<control>" tags), written
// into a control's info record after the base description.

#include <cstdint>

class ZControl;
class ZXmlItem;

enum class ZControlDescriptionKind : int32_t {
    ProgressBar,
    Edit, // ZEdit and ZMultiLineEdit
    ComboEdit,
    Switcher,
    Tracker,
    IntervalTracker, // a tracker with a maximum value
    Knob,            // ZKnob and ZRotator
    ValueButton,
    Zoomer,
    TabSet,
    Splitter,
};

// Under the control's window lock (read mode): the base description, then "controlname" and
// "control" (translated) and the usage items "controlitem" (translated); textEntry is the value
// controls' option that opens the text entry on Shift and the left button.
void ZDescribeControlType(ZControl& control, ZXmlItem& item, ZControlDescriptionKind kind, bool textEntry);
