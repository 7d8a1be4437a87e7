/*
 * Writes colours into preset items as hexadecimal text, reads them back checked, and hands preview
 * bitmaps over to a content object.
 */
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

ZColor ZPresetColorAttribute(ZXmlItem& item, const ZString& name) {
    ZString text;
    // GetAttribute without a name returns the attribute that HasAttribute just found, so the two
    // calls belong together.
    if (item.HasAttribute(name)) text = item.GetAttribute();
    bool hex = text.GetLength() <= 8;
    // The first other character ends the loop: "12G4" stops at 'G' and the parser gets the empty
    // text.
    for (int32_t i = 0; hex && i < text.GetLength(); ++i) {
        const int32_t c = text[i];
        hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }
    return ZColor::ParseHex(hex ? text : ZString());
}

void ZSetPresetPreview(ZContentRef& content, ZBitmap* bitmap) {
    ZContentData& data = content.Detach();
    // Only an object marked with kind 2 is deleted, and never the bitmap being set, which is
    // stored again below.
    if (data.userKind == 2 && data.userObject != bitmap) delete data.userObject;
    data.userObject = bitmap;
    data.userKind = 2;
    data.SetBitmap(bitmap);
}

ZBitmap* ZNewPresetPreviewBitmap(int32_t width, int32_t height) {
    return new ZBitmap(width, height, true);
}
