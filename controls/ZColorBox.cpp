#include "controls/ZColorBox.h"

void ZColorBox::GetContentSize(int32_t& width, int32_t& height) {
    const ZContentRef content = GetContent();
    if (!content.Get() || content.Get()->IsEmpty()) {
        width = 1;
        height = 1;
        return;
    }
    ZControlContent::GetContentSize(width, height);
}
