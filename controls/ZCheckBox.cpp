#include "controls/ZCheckBox.h"

#include "gui/control/ZStyle.h"

namespace {
constexpr int32_t CheckBoxIconSize = 18; // the style metric "checkboxiconsize"
}

void ZCheckBox::GetContentSize(int32_t& width, int32_t& height) {
    ZControlContent::GetContentSize(width, height);
    if (ZStyle* style = GetStyle()) width += style->GetMetric(CheckBoxIconSize);
}
