#pragma once
// The check box and the check box with an information text.
//
// Unfinished: the content size only; the check state, its drawing and input come with the
// standard controls.

#include "controls/ZControlContent.h"

class ZCheckBox : public ZControlContent {
public:
    using ZControlContent::ZControlContent;

    // The content's size with the style's check-box icon width added.
    void GetContentSize(int32_t& width, int32_t& height) override;
};

class ZCheckBoxWithInfo : public ZCheckBox {
public:
    using ZCheckBox::ZCheckBox;
};
