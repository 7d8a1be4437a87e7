/*
 * Forwards drawing calls to an inner drawer, shifting coordinates by dx_ and dy_ on the way in and
 * taking the shift off the clip rectangle on the way out. Without an inner drawer, forwarded
 * drawing does nothing, while the style queries throw. Tiling, framing, gradients and nine-part
 * bitmaps are composed from this drawer's own simpler calls, so they work in unshifted coordinates
 * and the offset is added once, when the simple call is forwarded. Rectangles have inclusive edges
 * throughout, hence the many steps by one.
 */
#include "graphics/ZDrawer.h"

#include <algorithm>

#include "core/ZArray.h"
#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "graphics/ZBitmap.h"

ZDrawer::~ZDrawer() = default;

// Gives the style queries below their inner drawer. Each passes its own name, so the exception
// tells which query had nobody to answer it.
ZDrawer& ZDrawer::StyleInner(const char* service) {
    if (!inner_)
        ZThrow(ZFormat(ZTranslate("Service \"{0}\" is not implemented.")).Arg(ZString(service)).ToString(),
               ZException::NotImplemented);
    return *inner_;
}

// An override other than 0 is returned as it is, without the offset; 0 stands for no override.
// Otherwise an inner width of 800 with dx_ 100 leaves 700.
int32_t ZDrawer::GetWidth() {
    if (widthOverride_ != 0) return widthOverride_;
    return inner_ ? inner_->GetWidth() - dx_ : 0;
}

int32_t ZDrawer::GetHeight() {
    if (heightOverride_ != 0) return heightOverride_;
    return inner_ ? inner_->GetHeight() - dy_ : 0;
}

ZBitmap* ZDrawer::GetIcon(int32_t index) {
    return StyleInner("ZDrawer::GetIcon").GetIcon(index);
}

ZBitmap* ZDrawer::GetStdBitmap(int32_t index) {
    return StyleInner("ZDrawer::GetStdBitmap").GetStdBitmap(index);
}

ZFont* ZDrawer::GetFont(int32_t index) {
    return StyleInner("ZDrawer::GetFont").GetFont(index);
}

ZColor ZDrawer::GetColor(int32_t index) {
    return StyleInner("ZDrawer::GetColor").GetColor(index);
}

int32_t ZDrawer::GetMetric(int32_t index) {
    return StyleInner("ZDrawer::GetMetric").GetMetric(index);
}

int32_t ZDrawer::GetContentAlpha() {
    return StyleInner("ZDrawer::GetContentAlpha").GetContentAlpha();
}

int32_t ZDrawer::ScaleX(int32_t value) {
    return StyleInner("ZDrawer::ScaleX").ScaleX(value);
}

int32_t ZDrawer::ScaleY(int32_t value) {
    return StyleInner("ZDrawer::ScaleY").ScaleY(value);
}

uint8_t ZDrawer::GetState() {
    return StyleInner("ZDrawer::GetState").GetState();
}

void ZDrawer::SetState(uint8_t state) {
    StyleInner("ZDrawer::SetState").SetState(state);
}

// Gives the clip in this drawer's coordinates: an inner left edge of 100 with dx_ 30 is 70 here.
// With no inner drawer the result is an empty rectangle, so loops limited by it make no pass.
ZRect ZDrawer::GetClipRect() {
    if (!inner_) return ZRect{0, 0, -1, -1};
    const ZRect c = inner_->GetClipRect();
    return ZRect{c.left - dx_, c.top - dy_, c.right - dx_, c.bottom - dy_};
}

void ZDrawer::SetClipRect(const ZRect& clip) {
    if (inner_) inner_->SetClipRect(Moved(clip));
}

// Repeats the source rectangle unscaled over dest, starting from its top left corner. Tiles at the
// right and bottom edges of dest are cut short; the others are passed whole, even where they reach
// over the clip.
void ZDrawer::PatBlt(const ZRect& dest, ZBitmap& bitmap, const ZRect& source, uint8_t alpha, ZColorOp op) {
    if (bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1) return;
    // An empty or reversed tile would never advance.
    const int64_t w = int64_t(source.right) - source.left + 1;
    const int64_t h = int64_t(source.bottom) - source.top + 1;
    if (w <= 0 || h <= 0) return;
    // Tiles wholly outside the clip are not visited: the first row and column start at the tile
    // before the clip, so the tiles keep their places.
    const ZRect clip = GetClipRect();
    // Skipping whole tiles keeps the pattern anchored to dest: with dest.left 0, clip.left 250 and
    // tiles 100 wide, the first column starts at 250 / 100 * 100 = 200.
    int64_t top = dest.top, left = dest.left;
    if (clip.top > top) top += (clip.top - top) / h * h;
    if (clip.left > left) left += (clip.left - left) / w * w;
    // The loops run in 64 bits, so the step past the last tile cannot wrap. The positions used
    // stay at or below an edge of dest, so they fit the 32-bit casts.
    const int64_t bottom = std::min<int64_t>(dest.bottom, clip.bottom),
                  right = std::min<int64_t>(dest.right, clip.right);
    for (int64_t y = top; y <= bottom; y += h)
        for (int64_t x = left; x <= right; x += w)
            BitBlt(ZRect{int32_t(x), int32_t(y), int32_t(std::min<int64_t>(x + w - 1, dest.right)),
                         int32_t(std::min<int64_t>(y + h - 1, dest.bottom))},
                   bitmap, source.left, source.top, alpha, op);
}

// Only the destination is moved; sx and sy are positions in the bitmap and have nothing to do with
// the offset.
void ZDrawer::BitBlt(const ZRect& dest, ZBitmap& bitmap, int32_t sx, int32_t sy, uint8_t alpha, ZColorOp op) {
    if (inner_) inner_->BitBlt(Moved(dest), bitmap, sx, sy, alpha, op);
}

void ZDrawer::DrawAlphaMask(const ZRect& dest, const ZAlphaMask& mask, int32_t sx, int32_t sy, ZColor color,
                            ZColorOp op) {
    if (inner_) inner_->DrawAlphaMask(Moved(dest), mask, sx, sy, color, op);
}

void ZDrawer::StretchBlt(const ZRect& dest, ZBitmap& bitmap, const ZRect& source, uint8_t alpha,
                         ZColorOp op) {
    if (inner_) inner_->StretchBlt(Moved(dest), bitmap, source, alpha, op);
}

// Stretches the source to the width of dest and repeats it downwards at its own height. The last
// band is cut in dest and source alike, so its rows are not squeezed: a source 10 rows high over
// rows 0 to 24 gives bands 0 to 9, 10 to 19 and 20 to 24, the last from the first 5 source rows.
void ZDrawer::StretchBltH(const ZRect& dest, ZBitmap& bitmap, const ZRect& source, uint8_t alpha,
                          ZColorOp op) {
    if (bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1) return;
    const int64_t h = int64_t(source.bottom) - source.top + 1;
    // A height of zero or less would keep the loop from advancing. A source wholly above or below
    // the bitmap has no rows to give.
    if (h <= 0 || source.bottom < 0 || source.top > bitmap.GetHeight() - 1) return;
    for (int64_t y = dest.top; y <= dest.bottom; y += h) {
        const int32_t bottom = int32_t(std::min<int64_t>(y + h - 1, dest.bottom));
        StretchBlt(ZRect{dest.left, int32_t(y), dest.right, bottom}, bitmap,
                   ZRect{source.left, source.top, source.right, source.top + bottom - int32_t(y)}, alpha, op);
    }
}

// The counterpart of StretchBltH with the axes exchanged: the source is stretched to the height of
// dest and repeated to the right at its own width, the last column cut in both rectangles.
void ZDrawer::StretchBltV(const ZRect& dest, ZBitmap& bitmap, const ZRect& source, uint8_t alpha,
                          ZColorOp op) {
    if (bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1) return;
    const int64_t w = int64_t(source.right) - source.left + 1;
    if (w <= 0 || source.right < 0 || source.left > bitmap.GetWidth() - 1) return;
    for (int64_t x = dest.left; x <= dest.right; x += w) {
        const int32_t right = int32_t(std::min<int64_t>(x + w - 1, dest.right));
        StretchBlt(ZRect{int32_t(x), dest.top, right, dest.bottom}, bitmap,
                   ZRect{source.left, source.top, source.left + right - int32_t(x), source.bottom}, alpha,
                   op);
    }
}

// Places the source inside dest, shrunk in proportion if it is too large but not enlarged unless a
// flag asks for the full width or height. The sizes here are edge differences, one less than the
// pixel count, and the target adds them back the same way. A rectangle one pixel wide or high
// therefore has size 0 and draws nothing.
void ZDrawer::DrawBitmapFramed(const ZRect& dest, ZBitmap& bitmap, const ZRect& source, uint32_t flags,
                               uint8_t alpha, ZColorOp op) {
    const int32_t sw = source.right - source.left, sh = source.bottom - source.top;
    const int32_t dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    int32_t w, h;
    // The tighter axis sets the scale, found by cross-multiplying in 64 bits instead of dividing.
    // A source of 200 by 100 in a space of 100 by 80 compares 16000 with 10000, so the width is
    // the limit and the result is 100 by 50.
    if (dw >= sw && dh >= sh) {
        w = sw;
        h = sh;
    } else if (int64_t(dh) * sw < int64_t(sh) * dw) {
        w = int32_t(int64_t(dh) * sw / sh);
        h = dh;
    } else {
        w = dw;
        h = int32_t(int64_t(sh) * dw / sw);
    }
    int32_t x, y;
    // Flag 4 fills the full width and goes before 1 (left) and 2 (right); with none of them the
    // box is centred. The height worked out above is kept, so filling one axis can change the
    // proportions.
    if (flags & 4) {
        x = dest.left;
        w = dw;
    } else if (flags & 1) {
        x = dest.left;
    } else if (flags & 2) {
        x = dest.right - w;
    } else {
        x = dest.left + (dw - w) / 2;
    }
    // The same order on the vertical axis: 32 fills the height, 8 is the top, 16 the bottom, and
    // none centres.
    if (flags & 32) {
        y = dest.top;
        h = dh;
    } else if (flags & 8) {
        y = dest.top;
    } else if (flags & 16) {
        y = dest.bottom - h;
    } else {
        y = dest.top + (dh - h) / 2;
    }
    const ZRect to{x, y, x + w, y + h};
    // This is decided after the flags, since they may have widened a box that fitted unscaled.
    if (w == sw && h == sh)
        BitBlt(to, bitmap, source.left, source.top, alpha, op);
    else
        StretchBlt(to, bitmap, source, alpha, op);
}

// The text is forwarded with Alphablend whatever operation the caller names. Without an inner
// drawer the result is 0.
int32_t ZDrawer::AlignedTextOut(ZFont* font, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                const ZString& text, uint8_t flags, ZColor color, ZColorOp op) {
    (void)op;
    if (!inner_) return 0;
    return inner_->AlignedTextOut(font, left + dx_, top + dy_, right + dx_, bottom + dy_, text, flags, color,
                                  ZColorOp::Alphablend);
}

void ZDrawer::MoveTo(ZPoint point) {
    if (inner_) inner_->MoveTo(ZPoint{point.x + dx_, point.y + dy_});
}

void ZDrawer::LineTo(ZPoint point, ZColor color, ZColorOp op) {
    if (inner_) inner_->LineTo(ZPoint{point.x + dx_, point.y + dy_}, color, op);
}

void ZDrawer::MoveToF(ZPointF point) {
    if (inner_) inner_->MoveToF(ZPointF{point.x + double(dx_), point.y + double(dy_)});
}

void ZDrawer::LineToF(ZPointF point, ZColor color, ZColorOp op) {
    if (inner_) inner_->LineToF(ZPointF{point.x + double(dx_), point.y + double(dy_)}, color, op);
}

void ZDrawer::Rectangle(const ZRect& rect, ZColor color, ZColorOp op) {
    if (inner_) inner_->Rectangle(Moved(rect), color, op);
}

void ZDrawer::FillRectangle(const ZRect& rect, ZColor color, ZColorOp op) {
    if (inner_) inner_->FillRectangle(Moved(rect), color, op);
}

void ZDrawer::FillRectangleGradient(const ZRect& rect, ZColor from, ZColor to, int32_t direction,
                                    ZColorOp op) {
    if (inner_) inner_->FillRectangleGradient(Moved(rect), from, to, direction, op);
}

void ZDrawer::RoundRectangle(const ZRect& rect, int32_t radius, ZColor color, ZColorOp op) {
    if (inner_) inner_->RoundRectangle(Moved(rect), radius, color, op);
}

void ZDrawer::FillRoundRectangle(const ZRect& rect, int32_t radius, ZColor color, ZColorOp op) {
    if (inner_) inner_->FillRoundRectangle(Moved(rect), radius, color, op);
}

void ZDrawer::Circle(int32_t x, int32_t y, int32_t radius, ZColor color, ZColorOp op) {
    if (inner_) inner_->Circle(x + dx_, y + dy_, radius, color, op);
}

void ZDrawer::FillCircle(int32_t x, int32_t y, int32_t radius, ZColor color, ZColorOp op) {
    if (inner_) inner_->FillCircle(x + dx_, y + dy_, radius, color, op);
}

namespace {

// The points moved by the offset (a copy: the caller's list stays as it is).
ZArray<ZPoint> MovedPoints(const ZArray<ZPoint>& points, int32_t dx, int32_t dy) {
    ZArray<ZPoint> moved;
    moved.Reserve(points.GetCount());
    for (const ZPoint& p : points)
        moved.Add(ZPoint{p.x + dx, p.y + dy});
    return moved;
}

} // namespace

// With no offset the caller's list goes on directly; a moved copy is built only when the points
// really shift.
void ZDrawer::PolyLine(const ZArray<ZPoint>& points, ZColor color, ZColorOp op) {
    if (!inner_) return;
    if (dx_ == 0 && dy_ == 0)
        inner_->PolyLine(points, color, op);
    else
        inner_->PolyLine(MovedPoints(points, dx_, dy_), color, op);
}

void ZDrawer::FillPolygon(const ZArray<ZPoint>& points, ZColor color, ZColorOp op) {
    if (!inner_) return;
    if (dx_ == 0 && dy_ == 0)
        inner_->FillPolygon(points, color, op);
    else
        inner_->FillPolygon(MovedPoints(points, dx_, dy_), color, op);
}

// Without an inner drawer the answer is opaque black, not a fully transparent colour.
ZColor ZDrawer::GetPixel(ZPoint point) {
    if (!inner_) return ZColor(0xFF000000u);
    return inner_->GetPixel(ZPoint{point.x + dx_, point.y + dy_});
}

void ZDrawer::SetPixel(ZPoint point, ZColor color) {
    if (inner_) inner_->SetPixel(ZPoint{point.x + dx_, point.y + dy_}, color);
}

// Draws the gradient as one-pixel lines of a single colour, each through FillRectangle. Direction
// 1 runs from left to right in columns; any other value runs from top to bottom in rows. An empty
// rectangle draws nothing.
void ZDrawer::FillGradient(int32_t left, int32_t top, int32_t right, int32_t bottom, ZColor a, ZColor b,
                           int32_t direction, ZColorOp op) {
    if (right < left || bottom < top) return;
    const bool columns = direction == 1;
    const int64_t lines = columns ? int64_t(right) - left : int64_t(bottom) - top;
    const int64_t span = std::max<int64_t>(1, lines);
    // Only the lines inside the clip are filled (the colours still run over the whole span),
    // so a rectangle far larger than the target costs no more than the target.
    const ZRect clip = GetClipRect();
    const int64_t first =
        std::max<int64_t>(0, int64_t(columns ? clip.left : clip.top) - (columns ? left : top));
    const int64_t last =
        std::min<int64_t>(lines, int64_t(columns ? clip.right : clip.bottom) - (columns ? left : top));
    for (int64_t k = first; k <= last; ++k) {
        // The weight runs from 0 on the first line to 255 on the last. The mix shifts by 8 instead
        // of dividing by 255, so a component of 200 in both colours comes out as 51000 >> 8 = 199.
        const uint32_t w = uint8_t(k * 255 / span);
        const auto mix = [w](uint8_t x, uint8_t y) { return uint8_t((x * (255 - w) + y * w) >> 8); };
        const ZColor c(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a));
        const int32_t at = int32_t((columns ? left : top) + k);
        FillRectangle(columns ? ZRect{at, top, at, bottom} : ZRect{left, at, right, at}, c, op);
    }
}

// Saves the clip before changing it, for the destructor to put back. With intersect the new clip
// cannot reach beyond the saved one; if the two do not meet, the edges come out reversed. Without
// it, rect replaces the clip even where it is larger.
ZDrawerClipScope::ZDrawerClipScope(ZDrawer& drawer, const ZRect& rect, bool intersect)
    : drawer_(drawer), saved_(drawer.GetClipRect()) {
    if (intersect)
        drawer_.SetClipRect(ZRect{std::max(rect.left, saved_.left), std::max(rect.top, saved_.top),
                                  std::min(rect.right, saved_.right), std::min(rect.bottom, saved_.bottom)});
    else
        drawer_.SetClipRect(rect);
}

// The saved rectangle is in the drawer's own coordinates, so the offset must be the same as at
// construction for the old clip to return. Nested scopes must end in reverse order, and the drawer
// must outlive them.
ZDrawerClipScope::~ZDrawerClipScope() {
    drawer_.SetClipRect(saved_);
}

// Chooses how a part of a bitmap covers a rectangle of another size. An empty bitmap returns
// before fill is looked at, so an invalid value throws only when there is something to draw.
void ZDrawer::DrawBitmapPart(const ZRect& dest, ZBitmap& bitmap, const ZRect& source, int32_t fill,
                             uint8_t alpha, ZColorOp op) {
    if (bitmap.IsEmpty()) return;
    switch (fill) {
    case FillStretch:
        StretchBlt(dest, bitmap, source, alpha, op);
        break;
    // The names cross here: a horizontal pattern repeats sideways, which is the work of
    // StretchBltV, and a vertical one repeats downwards through StretchBltH.
    case FillHPattern:
        StretchBltV(dest, bitmap, source, alpha, op);
        break;
    case FillVPattern:
        StretchBltH(dest, bitmap, source, alpha, op);
        break;
    case FillPattern:
        PatBlt(dest, bitmap, source, alpha, op);
        break;
    default:
        ZThrow(ZTranslate("Invalid bitmap layout flags specified for processing."));
    }
}

// Draws a frame-like bitmap at another size: corners of cx by cy are copied unscaled, the edges
// between them use their own fill modes, and the centre takes up the rest. The same cx and cy cut
// both source and target, so each part of one matches its part in the other.
void ZDrawer::DrawBitmapNinePart(const ZRect& t, ZBitmap& bitmap, const ZRect& s, int32_t cx, int32_t cy,
                                 int32_t centerFill, int32_t topBottomFill, int32_t leftRightFill,
                                 uint8_t alpha, ZColorOp op) {
    if (bitmap.IsEmpty()) return;
    // At equal size every part would land unscaled, so a single copy does the work.
    if (t.right - t.left == s.right - s.left && t.bottom - t.top == s.bottom - s.top) {
        BitBlt(t, bitmap, s.left, s.top, alpha, op);
        return;
    }
    bool sides = true;
    if (cy > 0) {
        // With t from 0 to 99 and cx 10, the edge strip covers 10 to 89 and leaves 0 to 9 and 90
        // to 99 to the corners. The parts meet without overlapping, which matters for operations
        // that blend with what is already there.
        DrawBitmapPart({t.left + cx, t.top, t.right - cx, t.top + cy - 1}, bitmap,
                       {s.left + cx, s.top, s.right - cx, s.top + cy - 1}, topBottomFill, alpha, op);
        DrawBitmapPart({t.left + cx, t.bottom - cy + 1, t.right - cx, t.bottom}, bitmap,
                       {s.left + cx, s.bottom - cy + 1, s.right - cx, s.bottom}, topBottomFill, alpha, op);
        if (cx >= 1) {
            BitBlt({t.left, t.top, t.left + cx - 1, t.top + cy - 1}, bitmap, s.left, s.top, alpha, op);
            BitBlt({t.left, t.bottom - cy + 1, t.left + cx - 1, t.bottom}, bitmap, s.left, s.bottom - cy + 1,
                   alpha, op);
            BitBlt({t.right - cx + 1, t.top, t.right, t.top + cy - 1}, bitmap, s.right - cx + 1, s.top, alpha,
                   op);
            BitBlt({t.right - cx + 1, t.bottom - cy + 1, t.right, t.bottom}, bitmap, s.right - cx + 1,
                   s.bottom - cy + 1, alpha, op);
        } else {
            sides = false;
        }
    }
    // The side strips leave out cy rows at each end; with cy 0 there are no corners and they run
    // the full height.
    if (sides && cx > 0) {
        DrawBitmapPart({t.left, t.top + cy, t.left + cx - 1, t.bottom - cy}, bitmap,
                       {s.left, s.top + cy, s.left + cx - 1, s.bottom - cy}, leftRightFill, alpha, op);
        DrawBitmapPart({t.right - cx + 1, t.top + cy, t.right, t.bottom - cy}, bitmap,
                       {s.right - cx + 1, s.top + cy, s.right, s.bottom - cy}, leftRightFill, alpha, op);
    }
    DrawBitmapPart({t.left + cx, t.top + cy, t.right - cx, t.bottom - cy}, bitmap,
                   {s.left + cx, s.top + cy, s.right - cx, s.bottom - cy}, centerFill, alpha, op);
}

// Runs from a at the outer edges to b in the middle and back, as two gradients with their colours
// exchanged. Direction 2 splits top from bottom; any other value is treated as 1 and splits left
// from right.
void ZDrawer::FillRectangleGradientMirrored(const ZRect& r, ZColor a, ZColor b, int32_t direction,
                                            ZColorOp op) {
    if (direction == 2) {
        // Rows 0 to 9 give m 4, so the halves are 0 to 4 and 5 to 9. Starting the second at m + 1
        // keeps the middle line from being drawn twice.
        int32_t m = (r.top + r.bottom) / 2;
        FillRectangleGradient({r.left, r.top, r.right, m}, a, b, 2, op);
        FillRectangleGradient({r.left, m + 1, r.right, r.bottom}, b, a, 2, op);
    } else {
        int32_t m = (r.left + r.right) / 2;
        FillRectangleGradient({r.left, r.top, m, r.bottom}, a, b, 1, op);
        FillRectangleGradient({m + 1, r.top, r.right, r.bottom}, b, a, 1, op);
    }
}

// Accepts the corners in any order, as the two ends of a drag would give them. The colour comes
// from the style query, so this throws without an inner drawer, unlike the plain drawing calls.
void ZDrawer::DrawSelectionRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colorIndex) {
    ZColor color = GetColor(colorIndex);
    const ZRect rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    ZColor fill = color;
    // Brings the fill down to about a fifth of the colour's alpha: 255 gives 256 * 50 >> 8 = 50,
    // and 128 gives 25. The outline drawn over it is opaque.
    fill.a = uint8_t(((uint32_t(color.a) + 1) * 50) >> 8);
    FillRectangle(rect, fill, ZColorOp::Alphablend);
    color.a = 255;
    Rectangle(rect, color, ZColorOp::Alphablend);
}

// Depends on the current position: MoveToF sets it and each LineToF is expected to go on from the
// previous end, so the order of calls matters. Fewer than two points draw nothing and leave the
// position alone.
void ZDrawer::PolyLineF(const ZArray<ZPointF>& points, ZColor color, ZColorOp op) {
    if (points.GetCount() < 2) return;
    MoveToF(points[0]);
    for (int32_t i = 1; i < points.GetCount(); ++i)
        LineToF(points[i], color, op);
}

// The ends may come in either order and both are drawn, as a rectangle with equal top and bottom
// is one row high.
void ZDrawer::HorizontalLine(int32_t x1, int32_t y, int32_t x2, ZColor color, ZColorOp op) {
    FillRectangle(ZRect{std::min(x1, x2), y, std::max(x1, x2), y}, color, op);
}

namespace {

// One axis of ZAlignBoxInRect: keep, put at the far end, or centre.
void AlignSpan(int32_t& low, int32_t& high, int32_t length, bool keep, bool far) {
    // Keeping takes precedence over the far end and leaves the whole span, so length is not used
    // then.
    if (keep) return;
    if (far) {
        low = high - length + 1;
        return;
    }
    // Half the free space goes in front: 0 to 99 with length 20 moves low to 40 and high to 59. A
    // length greater than the span sticks out on both sides: 0 to 9 with length 20 becomes -5 to
    // 14.
    low += (high - length - low + 1) / 2;
    high = low + length - 1;
}

} // namespace

// Bits 1 and 2 control the horizontal axis, 4 and 8 the vertical one. The first of each pair keeps
// the full extent of rect, the second aligns to the right or bottom, and neither centres the box.
ZRect ZAlignBoxInRect(const ZRect& rect, uint32_t flags, ZPoint size) {
    ZRect box = rect;
    AlignSpan(box.left, box.right, size.x, flags & 1, flags & 2);
    AlignSpan(box.top, box.bottom, size.y, flags & 4, flags & 8);
    return box;
}
