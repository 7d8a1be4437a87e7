// Drawing a content into its rectangle: alignment, borders and clip, then the custom content,
// the STML document, or text and image by the image position.

#include <algorithm>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawer.h"
#include "gui/ZContentRef.h"
#include "gui/stml/ZSTML.h"

namespace {

constexpr ZColorOp Blend = ZColorOp::Alphablend;

// alpha x (scale + 1) >> 8.
uint8_t Scaled(uint8_t alpha, int32_t scale) {
    return uint8_t((alpha * (scale + 1)) >> 8);
}

// An icon shrunk into a room smaller than itself: its clear margin is left out first, so that its
// drawing keeps as much of the room as it can instead of shrinking to a speck with its margin.
constexpr int32_t MaxIconSide = 64;

ZRect DrawnPart(ZBitmap& bitmap, const ZRect& rect) {
    const int32_t w = bitmap.GetWidth(), h = bitmap.GetHeight();
    const ZRect whole{0, 0, w - 1, h - 1};
    const bool shrinks = rect.right - rect.left < w - 1 || rect.bottom - rect.top < h - 1;
    if (!shrinks || w > MaxIconSide || h > MaxIconSide || !bitmap.GetPixels()) return whole;
    ZRect used{w, h, -1, -1};
    for (int32_t y = 0; y < h; ++y) {
        const ZColor* row = bitmap.GetRow(y);
        for (int32_t x = 0; x < w; ++x)
            if (row[x].a) {
                used.left = std::min(used.left, x);
                used.right = std::max(used.right, x);
                used.top = std::min(used.top, y);
                used.bottom = std::max(used.bottom, y);
            }
    }
    // A part of one pixel's width or height cannot be framed; nothing drawn at all keeps the whole.
    if (used.right - used.left < 1 || used.bottom - used.top < 1) return whole;
    return used;
}

void DrawImage(const ZContentData& data, ZDrawer& drawer, ZBitmap& bitmap, const ZRect& rect) {
    if (bitmap.IsEmpty()) return;
    const ZRect whole = DrawnPart(bitmap, rect);
    uint8_t alpha = Scaled(data.imageAlpha, drawer.GetContentAlpha());
    if (data.imageKind != ZContentData::TintedBitmap || !bitmap.GetPixels()) {
        drawer.DrawBitmapFramed(rect, bitmap, whole, data.imageOption, alpha, Blend);
        return;
    }
    // The image's shape in the tint colour.
    ZColor tint = drawer.GetColor(data.tintColorIndex);
    tint.a = Scaled(alpha, tint.a);
    ZBitmap shape;
    shape.SetSize(bitmap.GetWidth(), bitmap.GetHeight(), false);
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
        const ZColor* from = bitmap.GetRow(y);
        ZColor* to = shape.GetRow(y);
        for (int32_t x = 0; x < bitmap.GetWidth(); ++x)
            to[x] = ZColor(tint.r, tint.g, tint.b, uint8_t((from[x].a * tint.a + 127) / 255));
    }
    drawer.DrawBitmapFramed(rect, shape, whole, data.imageOption, 255, Blend);
}

// A document holding a block object sized by a share of its box (a horizontal line is 100 %
// wide) has no width of its own to be placed by: measured, it is only as wide as the object's
// least size, and the line would shrink to a dot.
bool TakesShareOfWidth(const ZSTML* document) {
    if (!document) return false;
    for (int32_t i = 0; i < document->GetCount(); ++i)
        if (const auto* object = dynamic_cast<const ZSTMLObject*>(document->GetItem(i)))
            if (object->width.kind == ZSTMLSize::Percent && object->width.number != 0) return true;
    return false;
}

} // namespace

void ZContentData::Draw(const ZContentRef& handle, ZDrawer& drawer, const ZRect& rect) const {
    ZPoint border = GetBorders(drawer);
    ZColor color = colorIndex == -1 ? ownColor : drawer.GetColor(colorIndex);
    color.a = Scaled(textAlpha, color.a);

    ZRect r = rect;
    if (alignment != LeftTop) {
        int32_t width = rect.right - rect.left + 1, height = rect.bottom - rect.top + 1;
        int32_t h = std::min(GetHeightForWidth(handle, drawer, width, nullptr), height);
        int32_t w = std::min(GetWidthForHeight(handle, drawer, h), width);
        int32_t horizontal = alignment & 3, vertical = (alignment >> 2) & 3;
        if ((flags & IsSTML) && TakesShareOfWidth(stml)) w = width;
        r.left = horizontal == 1   ? rect.left
                 : horizontal == 2 ? rect.right - w + 1
                                   : rect.left + (width - w) / 2;
        r.top = vertical == 1 ? rect.top : vertical == 2 ? rect.bottom - h + 1 : rect.top + (height - h) / 2;
        r.right = r.left + w - 1;
        r.bottom = r.top + h - 1;
    }
    r.left += border.x;
    r.right -= border.x;
    r.top += border.y;
    r.bottom -= border.y;
    ZDrawerClipScope clip(drawer, r, true);

    if (flags & Custom) {
        if (customDraw)
            customDraw(handle, drawer, r);
        else if (painter)
            painter->Draw(handle, drawer, r);
        return;
    }
    if (flags & IsSTML) {
        if (stml)
            stml->DrawInRect(drawer, r.left, r.top, r.right, r.bottom, false, font,
                             colorIndex == -1 ? color : ZColor());
        return;
    }
    bool hasText = (flags & HasText) != 0;
    ZBitmap* bitmap = (flags & HasImage) ? handle.GetImage(drawer) : nullptr;
    auto drawText = [&](const ZRect& t) {
        drawer.AlignedTextOut(drawer.GetFont(font), t.left, t.top, t.right, t.bottom, handle.GetText(),
                              textFlags, color, Blend);
    };
    if (hasText && bitmap) {
        int32_t gap = GetTextImageSpace(drawer);
        int32_t iw = bitmap->GetWidth(), ih = bitmap->GetHeight();
        ZRect text = r, image = r;
        switch (imagePosition) {
        case ImageRight:
            text.right = r.right - gap - iw;
            image.left = r.right - iw + 1;
            break;
        case ImageLeft:
            text.left = r.left + gap + iw;
            image.right = r.left + iw - 1;
            break;
        case ImageBelow:
            text.bottom = r.bottom - gap - ih;
            image.top = r.bottom - ih + 1;
            break;
        default:
            text.top = r.top + gap + ih;
            image.bottom = r.top + ih - 1;
            break;
        }
        drawText(text);
        DrawImage(*this, drawer, *bitmap, image);
    } else if (hasText) {
        drawText(r);
    } else if (bitmap) {
        DrawImage(*this, drawer, *bitmap, r);
    }
}
