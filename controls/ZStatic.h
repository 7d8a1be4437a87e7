#pragma once
// Labels: a static control showing a content (text, icon, bitmap or STML), transparent to clicks
// so that its parent answers the pointer for it, and the wrapped text label. The window system
// makes its labelled rows' labels as statics.

#include "controls/ZControlContent.h"

class ZStatic : public ZControlContent {
public:
    enum : int32_t { TypeStatic = 5 };

    // Without stretch the label keeps its width (layout ratio x 0); the style's default size.
    ZStatic(ZControl* parent, const ZString& name, const ZContentRef& content = ZContentRef(),
            bool stretch = true);
};

class ZStaticMultiLine : public ZStatic {
public:
    // The text laid out with the flags less the one-line bit, so that it wraps; grows both ways.
    ZStaticMultiLine(ZControl* parent, const ZString& name, const ZString& text, uint8_t layoutFlags);
    ZStaticMultiLine(ZControl* parent, const ZString& name, const ZContentRef& content);
};

// Makes the window system's labels statics (done when the library is loaded).
void ZInstallStaticLabels();
