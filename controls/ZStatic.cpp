#include "controls/ZStatic.h"

#include "gui/control/ZLabelCreator.h"

ZStatic::ZStatic(ZControl* parent, const ZString& name, const ZContentRef& content, bool stretch)
    : ZControlContent(parent, name) {
    if (content.Get()) SetContentQuiet(content);
    controlType = TypeStatic;
    tabStop = false;
    clickTransparent = true;
    passive = true;
    if (!stretch) layoutRatioX = 0;
    SetDefaultSize();
}

ZStaticMultiLine::ZStaticMultiLine(ZControl* parent, const ZString& name, const ZString& text,
                                   uint8_t layoutFlags)
    : ZStatic(parent, name, ZContentRef(text, uint8_t(layoutFlags & ~ZContentData::SingleLine)), false) {
    layoutRatioX = 100;
    layoutRatioY = 100;
}

ZStaticMultiLine::ZStaticMultiLine(ZControl* parent, const ZString& name, const ZContentRef& content)
    : ZStatic(parent, name, content, false) {
    layoutRatioX = 100;
    layoutRatioY = 100;
}

namespace {

ZControl* MakeStaticLabel(ZControl* parent, const ZString& name, const ZString& text) {
    return new ZStatic(parent, name, ZContentRef(text, 24), false);
}

struct Installer {
    Installer() { ZInstallStaticLabels(); }
} installer;

} // namespace

void ZInstallStaticLabels() {
    ZSetLabelCreator(&MakeStaticLabel);
}
