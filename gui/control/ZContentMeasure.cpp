// Measuring a content for the layouts: natural size, width at a height, height at a width,
// narrowest width and unlimited height, each with the content's borders.

#include <algorithm>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZFont.h"
#include "graphics/ZTextLayout.h"
#include "gui/ZContentRef.h"
#include "gui/stml/ZSTML.h"

namespace {

// What the text-and-image measures need of a record.
struct Parts {
    bool text = false;
    bool image = false;
    // The image stands above or below the text: heights add up and the wider part sets the width.
    // Otherwise widths add up and the taller part sets the height.
    bool stacked = false;
    // Image width, image height and the gap between image and text. The gap stays 0 unless both
    // are present.
    int32_t iw = 0, ih = 0, sp = 0;
    ZTextSource source;
};

// Settles which parts count before any size is computed. The image flag alone is not enough:
// without a bitmap from GetImage the content is measured as if it had no image, just as Draw
// leaves it out.
Parts PartsOf(const ZContentData& data, const ZContentRef& handle, ZDrawer& drawer) {
    Parts parts;
    parts.text = (data.flags & ZContentData::HasText) != 0;
    if (data.flags & ZContentData::HasImage) {
        if (ZBitmap* bitmap = handle.GetImage(drawer)) {
            parts.image = true;
            parts.iw = bitmap->GetWidth();
            parts.ih = bitmap->GetHeight();
        }
    }
    parts.stacked =
        data.imagePosition == ZContentData::ImageBelow || data.imagePosition == ZContentData::ImageAbove;
    if (parts.text) {
        // A text in a font the style does not have takes no room (it is not drawn either).
        ZFont* font = drawer.GetFont(data.font);
        if (font)
            parts.source = ZTextSource(handle.GetText(), font);
        else
            parts.text = false;
    }
    if (parts.text && parts.image) parts.sp = data.GetTextImageSpace(drawer);
    return parts;
}

// Sums of sizes and borders in 64 bits, kept to the int range: a content measured at the widest
// width, or an image and a text of extreme sizes, never wrap around.
int32_t Sum(int64_t value) {
    // An image 2147483640 wide, a gap of 4 and a text 10 wide make 2147483654, which comes back as
    // 2147483647.
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Such a content cannot tell its size. The four measures that test this answer 0 without borders,
// while Measure reports width 0 and the vertical borders as height.
bool CustomDrawn(const ZContentData& data) {
    return (data.flags & ZContentData::Custom) && data.customDraw;
}

} // namespace

ZPoint ZContentData::GetBorders(ZDrawer& drawer) const {
    // The flag replaces both metrics at once, so a record with its own borderX and a borderY of 0
    // has no vertical border.
    if (flags & OwnBorders) return {borderX, borderY};
    return {drawer.GetMetric(4), drawer.GetMetric(5)}; // xborderinzcontent, yborderinzcontent
}

ZPoint ZContentData::Measure(const ZContentRef& handle, ZDrawer& drawer) const {
    ZPoint border = GetBorders(drawer);
    int32_t w = 0, h = 0;
    if (flags & Custom) {
        // customDraw wins over painter, as in Draw, so a painter that will not draw the content
        // does not size it either.
        if (!customDraw && painter) {
            ZPoint size = painter->Measure(handle, drawer);
            w = size.x;
            h = size.y;
        }
    } else if ((flags & IsSTML) && stml) {
        // The height comes first because the width asked for next is the narrowest one at that
        // height.
        h = stml->MeasureMinimalHeight(drawer, font);
        w = stml->GetNarrowestWidth(drawer, h, font);
    } else {
        Parts p = PartsOf(*this, handle, drawer);
        if (p.text) {
            int32_t tw = 0, th = 0;
            // An empty text still holds one line of height, though no width.
            if (p.source.text.IsEmpty()) {
                th = p.source.font->GetLineHeight();
            } else {
                ZTextLayout::Size size = ZTextLayout::Measure(p.source.font, p.source.text);
                tw = size.width;
                th = size.height;
            }
            if (!p.image) {
                w = tw;
                h = th;
            } else if (p.stacked) {
                w = std::max(p.iw, tw);
                h = Sum(int64_t(p.ih) + p.sp + th);
            } else {
                w = Sum(int64_t(p.iw) + p.sp + tw);
                h = std::max(p.ih, th);
            }
        } else if (p.image) {
            w = p.iw;
            h = p.ih;
        }
    }
    // A width of 0 stays 0, but the height gets its borders in any case. With borders of 4 and 3,
    // an empty text of line height 16 measures 0 by 22.
    if (w > 0) w = Sum(w + 2 * int64_t(border.x));
    h = Sum(h + 2 * int64_t(border.y));
    return {w, h};
}

// The borders come off the given height first and are added to the resulting width last. With
// height 100, a vertical border of 3, and an image 32 high stacked with a gap of 4, the text must
// fit into 94 - 32 - 4 = 58.
int32_t ZContentData::GetWidthForHeight(const ZContentRef& handle, ZDrawer& drawer, int32_t height) const {
    if (CustomDrawn(*this)) return 0;
    ZPoint border = GetBorders(drawer);
    int32_t a = Sum(height - 2 * int64_t(border.y));
    int32_t w = 0;
    if (flags & Custom) {
        w = painter ? painter->GetWidthForHeight(handle, drawer, a) : 0;
    } else if ((flags & IsSTML) && stml) {
        w = stml->GetNarrowestWidth(drawer, a, font);
    } else {
        Parts p = PartsOf(*this, handle, drawer);
        auto textWidth = [&](int32_t h) {
            return ZTextLayout::MeasureNarrowestWidth(p.source, h, textFlags);
        };
        // An empty text adds neither width nor gap here, so the image alone decides.
        if (!p.text || p.source.text.IsEmpty())
            w = p.image ? p.iw : 0;
        else if (!p.image)
            w = textWidth(a);
        else if (p.stacked)
            w = std::max(p.iw, textWidth(Sum(int64_t(a) - p.ih - p.sp)));
        else
            w = Sum(int64_t(p.iw) + p.sp + textWidth(a));
    }
    return Sum(w + 2 * int64_t(border.x));
}

int32_t ZContentData::GetHeightForWidth(const ZContentRef& handle, ZDrawer& drawer, int32_t width,
                                        int32_t* widest) const {
    // This return leaves widest unwritten, so a caller that passes it must set it beforehand.
    if (CustomDrawn(*this)) return 0;
    ZPoint border = GetBorders(drawer);
    // With width 200 and a horizontal border of 4, 192 remain. An image 32 wide beside the text
    // with a gap of 4 leaves 156 for the lines. If the widest line takes 120, widest becomes 32 +
    // 4 + 120 + 8 = 164.
    int32_t e = Sum(width - 2 * int64_t(border.x));
    int32_t h = 0, out = 0;
    if (flags & Custom) {
        h = painter ? painter->GetHeightForWidth(handle, drawer, e, &out) : 0;
    } else if ((flags & IsSTML) && stml) {
        h = stml->MeasureHeight(drawer, e, &out, font);
    } else {
        Parts p = PartsOf(*this, handle, drawer);
        auto textHeight = [&](int32_t w, int32_t& line) {
            return ZTextLayout::MeasureHeight(p.source, w, &line, textFlags);
        };
        int32_t line = 0;
        if (p.text && !p.image) {
            h = textHeight(e, line);
            out = line;
        } else if (p.text && p.stacked) {
            h = Sum(int64_t(p.ih) + p.sp + textHeight(e, line));
            out = std::max(p.iw, line);
        } else if (p.text) {
            h = std::max(p.ih, textHeight(Sum(int64_t(e) - p.iw - p.sp), line));
            out = Sum(int64_t(p.iw) + p.sp + line);
        } else if (p.image) {
            h = p.ih;
            out = p.iw;
        }
    }
    if (widest) *widest = Sum(out + 2 * int64_t(border.x));
    return Sum(h + 2 * int64_t(border.y));
}

// A stacked image only sets a lower bound for the text's least width, while an image beside it
// adds its own width and the gap.
int32_t ZContentData::MinimalWidth(const ZContentRef& handle, ZDrawer& drawer) const {
    if (CustomDrawn(*this)) return 0;
    ZPoint border = GetBorders(drawer);
    int32_t w = 0;
    if (flags & Custom) {
        w = painter ? painter->MinimalWidth(handle, drawer) : 0;
    } else if ((flags & IsSTML) && stml) {
        w = stml->MeasureMinimalWidth(drawer, font);
    } else {
        Parts p = PartsOf(*this, handle, drawer);
        if (p.text) {
            w = ZTextLayout::MeasureMinimalWidth(p.source, textFlags);
            if (p.image) w = p.stacked ? std::max(p.iw, w) : Sum(int64_t(w) + p.iw + p.sp);
        } else if (p.image) {
            w = p.iw;
        }
    }
    return Sum(w + 2 * int64_t(border.x));
}

int32_t ZContentData::MeasureHeight(const ZContentRef& handle, ZDrawer& drawer) const {
    if (CustomDrawn(*this)) return 0;
    ZPoint border = GetBorders(drawer);
    int32_t h = 0;
    if (flags & Custom) {
        h = painter ? painter->MeasureHeight(handle, drawer) : 0;
    } else if ((flags & IsSTML) && stml) {
        h = stml->MeasureMinimalHeight(drawer, font);
    } else {
        Parts p = PartsOf(*this, handle, drawer);
        if (p.text) {
            ZTextSource source = p.source;
            ZTextLayout layout;
            // The box is practically unbounded, so its width does not force the text to wrap and
            // totalHeight is the height without a width limit.
            layout.Begin(0, 0, 2147483645, 2147483645, &source, 0);
            h = layout.totalHeight;
            if (p.image) h = p.stacked ? Sum(int64_t(h) + p.ih + p.sp) : std::max(p.ih, h);
        } else if (p.image) {
            h = p.ih;
        }
    }
    return Sum(h + 2 * int64_t(border.y));
}
