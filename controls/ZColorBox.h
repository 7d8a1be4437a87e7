#pragma once
// The colour box: a content control that stands for a colour.
//

#include "controls/ZControlContent.h"

class ZColorBox : public ZControlContent {
public:
    ZColorBox() : ZColorBox(nullptr, ZString()) {}
    // Without stretch the box keeps its width. Control type 1, transparent to clicks, not a tab
    // stop, colour index 1 at full opacity, the style's default size.
    ZColorBox(ZControl* parent, const ZString& name, const ZContentRef& content, bool stretch);
    // An empty text content (flags 24), stretching.
    ZColorBox(ZControl* parent, const ZString& name);

    // (1, 1) while the content is empty, else the content's size.
    void GetContentSize(int32_t& width, int32_t& height) override;
    // The swatch: the own colour (or, when its alpha is 0, the colour of the index) at the
    // opacity and the content alpha, over the content rectangle less the inset, with rounded
    // corners of the radius; a content that is not empty is drawn over it. The colours the style
    // inverts for the surroundings are not inverted here.
    void PaintContent(ZDrawerToZBitmap& drawer) override;

    int32_t colorIndex = 1;
    uint8_t opacity = 255;
    ZColor ownColor; // used instead of the index when its alpha is not 0
    int32_t cornerRadius = 0;
    int32_t inset = 0;
};
