#pragma once
// The check box and the check box with an information text.
//
// Unfinished: the content size only; the check state, its drawing and input come with the
// standard controls.

#include "controls/ZControlContent.h"

class ZBitmap;

class ZCheckBox : public ZControlContent {
public:
    using ZControlContent::ZControlContent;

    // The content's size with the style's check-box icon width added.
    void GetContentSize(int32_t& width, int32_t& height) override;
    // The state keys ("check": 0 off, 1 on, 2 grayed); read back by LoadState.
    bool SaveState(ZXmlItem& item) override;
    void LoadState(ZXmlItem& item) override;

    // What the style's picture reads. Unfinished: plain fields until the check box's own issue
    // gives them their setters, binding and input.
    int32_t checkState = 0; // 0 off, 1 on, 2 grayed
    bool radio = false;     // drawn with the radio-button elements
    // The control's own pictures of the check states 0 to 2 (not owned; null: the style's marks).
    ZBitmap* pictures[3] = {nullptr, nullptr, nullptr};
};

class ZCheckBoxWithInfo : public ZCheckBox {
public:
    using ZCheckBox::ZCheckBox;
};
