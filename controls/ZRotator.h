#pragma once
// The rotator: a value shown as the direction of a dial.
//
// Unfinished: what the style's picture reads only; the value binding, markup, input and the
// pointer come with the value controls.

#include "controls/ZControlContent.h"

class ZRotator : public ZControlContent {
public:
    ZRotator() { controlType = 10; }
    ZRotator(ZControl* parent, const ZString& name) : ZControlContent(parent, name) { controlType = 10; }

    // The value's position from 0 to 1.
    double value = 0;
};
