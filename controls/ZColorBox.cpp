#include "controls/ZColorBox.h"

ZColorBox::ZColorBox(ZControl* parent, const ZString& name, const ZContentRef& content, bool stretch)
    : ZControlContent(parent, name) {
    if (content.Get()) SetContentQuiet(content);
    tabStop = false;
    clickTransparent = true;
    passive = true;
    controlType = 1;
    SetDefaultSize();
    if (!stretch) layoutRatioX = 0;
}

ZColorBox::ZColorBox(ZControl* parent, const ZString& name)
    : ZColorBox(parent, name, ZContentRef(ZString(), 24), true) {}

void ZColorBox::GetContentSize(int32_t& width, int32_t& height) {
    const ZContentRef content = GetContent();
    if (!content.Get() || content.Get()->IsEmpty()) {
        width = 1;
        height = 1;
        return;
    }
    ZControlContent::GetContentSize(width, height);
}
