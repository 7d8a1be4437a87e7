#include "gui/control/ZPanel.h"

#include <atomic>

#include "gui/control/ZLabelCreator.h"
#include "gui/control/ZStyle.h"

ZPanel::ZPanel(ZControl* parent, const ZString& panelName, bool framed) : ZControl(parent, panelName) {
    tabStop = false;
    clickTransparent = true;
    controlType = framed ? TypePanel : TypeEmpty;
    if (ZStyle* style = GetStyle()) {
        const ZPoint size = style->GetDefaultSize(this);
        sizeX = size.x;
        sizeY = size.y;
    }
    minSizeX = 0;
    minSizeY = 0;
}

namespace {

// The label of a program without the standard controls: where they are linked in, their static
// text replaces it through ZSetLabelCreator. This one only keeps its text as its caption.
class ZLeastLabel : public ZControl {
public:
    ZLeastLabel(ZControl* parent, const ZString& labelName, const ZString& text)
        : ZControl(parent, labelName) {
        tabStop = false;
        controlType = 1;
        caption = text;
    }
};

ZControl* MakeLeastLabel(ZControl* parent, const ZString& labelName, const ZString& text) {
    return new ZLeastLabel(parent, labelName, text);
}

std::atomic<ZLabelCreator> LabelCreator{&MakeLeastLabel};

} // namespace

void ZSetLabelCreator(ZLabelCreator creator) {
    LabelCreator.store(creator ? creator : &MakeLeastLabel, std::memory_order_release);
}

ZControl* ZCreateLabel(ZControl* parent, const ZString& labelName, const ZString& text) {
    return LabelCreator.load(std::memory_order_acquire)(parent, labelName, text);
}
