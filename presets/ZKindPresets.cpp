#include "presets/ZKindPresets.h"

bool ZSaveColorPreset(ZXmlItem& item, const ZColor& color) {
    item.SetAttribute("value", color.ToHexText());
    return true;
}

bool ZSaveStyleColorsPreset(ZXmlItem& item, const ZColor (&colors)[4]) {
    for (int32_t i = 0; i < 4; ++i)
        item.SetAttribute(ZString("value") + ZString::FromInt64(i), colors[i].ToHexText());
    return true;
}
