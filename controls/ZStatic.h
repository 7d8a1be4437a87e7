#pragma once
// Labels: a static control showing a content (text, icon, bitmap or STML), transparent to clicks
// so that its parent answers the pointer for it, and the wrapped text label. The window system
// makes its labelled rows' labels as statics.

#include <functional>

#include "controls/ZControlContent.h"

class ZStatic : public ZControlContent {
public:
    enum : int32_t { TypeStatic = 5 };

    // Without stretch the label keeps its width (layout ratio x 0); the style's default size.
    ZStatic(ZControl* parent, const ZString& name, const ZContentRef& content = ZContentRef(),
            bool stretch = true);

    // A one-line text naming a path that is wider than the label is drawn with an ellipsis in
    // the path's middle: what follows the last path separator (the file name and anything after
    // it) stays whole, the folders before it lose their end. A label too narrow even for that
    // shows the start of the file name part and an ellipsis.
    void PaintContent(ZDrawerToZBitmap& drawer) override;
    // The text as a label of that width shows it with path ellipsis: unchanged when it fits.
    static ZString FitPath(const ZString& text, int32_t width,
                           const std::function<int32_t(const ZString&)>& measure);

    bool pathEllipsis = false;
};

class ZStaticMultiLine : public ZStatic {
public:
    // The text laid out with the flags less the one-line bit, so that it wraps; grows both ways.
    ZStaticMultiLine(ZControl* parent, const ZString& name, const ZString& text, uint8_t layoutFlags);
    ZStaticMultiLine(ZControl* parent, const ZString& name, const ZContentRef& content);
};

// Makes the window system's labels statics (done when the library is loaded).
void ZInstallStaticLabels();
