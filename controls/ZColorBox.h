#pragma once
// The colour box: a content control that stands for a colour.
//
// Unfinished: the content size only; the colour, its drawing and its editing come with the
// standard controls.

#include "controls/ZControlContent.h"

class ZColorBox : public ZControlContent {
public:
    using ZControlContent::ZControlContent;

    // (1, 1) while the content is empty, else the content's size.
    void GetContentSize(int32_t& width, int32_t& height) override;
};
