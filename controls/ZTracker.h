#pragma once
// The tracker: a value (or a range of two values) shown as a selected part of a track, with an
// optional value button at its right end.
//
// Unfinished: what the style's picture reads only; the value binding, markup, input and the
// pointer come with the value controls.

#include "controls/ZControlContent.h"

class ZTracker : public ZControlContent {
public:
    ZTracker() { controlType = 9; }
    ZTracker(ZControl* parent, const ZString& name) : ZControlContent(parent, name) { controlType = 9; }

    // The value's position from 0 to 1; a range tracker shows [value, secondValue].
    double value = 0;
    double secondValue = 0;
    bool range = false;
    // The control shows its value button where the style has one.
    bool showsValueButton = false;
};
