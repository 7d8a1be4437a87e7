/*
 * Builds a lookup name and style flags from a FreeType face, and orders descriptors by them.
 */
#include "graphics/ZFontDescriptor.h"

#include <ft2build.h>
#include FT_FREETYPE_H

ZFontDescriptor::~ZFontDescriptor() = default;

void ZFontDescriptor::SetFromFace(FT_FaceRec_* face) {
    name_ = ZString::Copy8Bit(face->family_name);
    const ZString style = ZString::Copy8Bit(face->style_name);
    // "Bold Italic" equals none of the three names, so family "Foo" with that style is named "Foo
    // Bold Italic".
    if (!style.IsEmpty() && ZString::CompareNoCase(style, "regular") != 0 &&
        ZString::CompareNoCase(style, "italic") != 0 && ZString::CompareNoCase(style, "bold") != 0) {
        name_ += " ";
        name_ += style;
    }
    styleFlags_ = 0;
    if (face->style_flags & FT_STYLE_FLAG_ITALIC) styleFlags_ |= StyleItalic;
    if (face->style_flags & FT_STYLE_FLAG_BOLD) styleFlags_ |= StyleBold;
}

int32_t ZFontDescriptor::CompareByName(const ZFontDescriptor& other) const {
    const int32_t c = ZString::CompareNoCase(name_, other.name_);
    if (c != 0) return c;
    // Bold against italic gives 1 - 1 = 0; bold italic against regular gives 2.
    return (int32_t(IsBold()) - int32_t(other.IsBold())) + (int32_t(IsItalic()) - int32_t(other.IsItalic()));
}
