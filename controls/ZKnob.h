#pragma once
// The knob: a value control that shows a content and, beside it, its value as a second content.
//
// Unfinished: the content size only; the value, its text, drawing and input come with the value
// controls, which then make the value content from the value in Actualise.

#include "controls/ZControlContent.h"

class ZKnob : public ZControlContent {
public:
    // The type description of help and documentation.
    void DescribeControl(ZXmlItem& item) override;
    bool HasDescription() override { return true; }
    using ZControlContent::ZControlContent;

    // Brings the control up to date with its value (repaints).
    virtual void Actualise();
    // Replaces the value text's content.
    void SetValueContent(const ZContentRef& content);
    ZContentRef GetValueContent() const;

    // Under the window's read lock and the content lock: actualises, then the larger width and the larger
    // height of the content's size and the value content's natural size in font 1.
    void GetContentSize(int32_t& width, int32_t& height) override;

    // The value's position from 0 to 1 the style's dial shows. Unfinished: a plain field until the
    // value controls bind the knob to its value.
    double valuePosition = 0;

private:
    ZContentRef value_;
};
