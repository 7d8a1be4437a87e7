#include "controls/ZRotator.h"

#include "controls/ZControlDescription.h"
#include "values/ZValue.h"

ZRotator::ZRotator(ZControl* parent, const ZString& name, ZValue* v, bool ownsValue)
    : ZControlValue(parent, name, v, ownsValue) {
    controlType = 10;
    flags = uint8_t(flags & ~RelativeDrag);
    layoutRatioX = 0;
    layoutRatioY = 0;
    SetDefaultSize();
    if (GetValue()) Actualise();
}

void ZRotator::OnShown() {
    value = GetValue() ? GetValue()->Get01() : 0;
}

int32_t ZRotator::OnEvent(ZSystemEvent& event) {
    return HandleDialEvent(event, (event.state & Shift) != 0);
}

int32_t ZRotator::GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) {
    return DialCursor((GetMouseKeysState() & Shift) != 0);
}

void ZRotator::DescribeControl(ZXmlItem& item) {
    ZDescribeControlType(*this, item, ZControlDescriptionKind::Knob, (flags & TypingEnabled) != 0);
}
