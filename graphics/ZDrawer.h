#pragma once
// The drawing interface through which controls, styles, graphs and editors paint, and in its
// own right a drawer that shifts every destination coordinate by an offset on the way to an
// inner drawer. Rectangles have inclusive edges; a colour operation outside 1..16 draws nothing.
// Blits take an overall opacity (0..255) in place of a colour.

#include <cstdint>

#include "core/ZObject.h"
#include "core/ZRect.h"
#include "graphics/ZColor.h"
#include "graphics/ZColorOp.h"

class ZAlphaMask;
class ZBitmap;
class ZFont;
class ZString;
template <class T>
class ZArray;

class ZDrawer : public ZObject {
public:
    ZDrawer() = default;
    // An offset drawer: (0, 0) of this drawer is (dx, dy) of inner (not owned).
    ZDrawer(ZDrawer* inner, int32_t dx, int32_t dy) : inner_(inner), dx_(dx), dy_(dy) {}
    ~ZDrawer() override;
    ZDrawer(const ZDrawer&) = delete;
    ZDrawer& operator=(const ZDrawer&) = delete;

    // The override when it is non-zero, else inner's size less the offset.
    virtual int32_t GetWidth();
    virtual int32_t GetHeight();

    // The style lookups, forwarded to inner unchanged; a drawer without one throws "Service
    // "{0}" is not implemented.".
    virtual ZBitmap* GetIcon(int32_t index);
    virtual ZBitmap* GetStdBitmap(int32_t index);
    // -1: the control's own font.
    virtual ZFont* GetFont(int32_t index);
    virtual ZColor GetColor(int32_t index);
    virtual int32_t GetMetric(int32_t index);
    virtual int32_t GetContentAlpha();
    virtual int32_t ScaleX(int32_t value);
    virtual int32_t ScaleY(int32_t value);
    virtual uint8_t GetState();
    virtual void SetState(uint8_t state);

    // Inner's clip in this drawer's coordinates; setting moves the rectangle into inner's.
    virtual ZRect GetClipRect();
    virtual void SetClipRect(const ZRect& clip);

    // The source rectangle tiled over dest from its top-left corner, the last tiles cut.
    virtual void PatBlt(const ZRect& dest, ZBitmap& bitmap, const ZRect& source, uint8_t alpha, ZColorOp op);
    // Source pixel (sx + i, sy + j) onto (dest.left + i, dest.top + j).
    virtual void BitBlt(const ZRect& dest, ZBitmap& bitmap, int32_t sx, int32_t sy, uint8_t alpha,
                        ZColorOp op);
    // The colour painted through the mask, mask pixel (sx + i, sy + j) covering (dest.left + i,
    // dest.top + j).
    virtual void DrawAlphaMask(const ZRect& dest, const ZAlphaMask& mask, int32_t sx, int32_t sy,
                               ZColor color, ZColorOp op);
    // The source rectangle stretched over dest.
    virtual void StretchBlt(const ZRect& dest, ZBitmap& bitmap, const ZRect& source, uint8_t alpha,
                            ZColorOp op);
    // The source rows repeat downwards while its columns stretch over the width (H), or its
    // columns repeat to the right while its rows stretch over the height (V). Nothing when the
    // repeated band lies wholly outside the bitmap.
    virtual void StretchBltH(const ZRect& dest, ZBitmap& bitmap, const ZRect& source, uint8_t alpha,
                             ZColorOp op);
    virtual void StretchBltV(const ZRect& dest, ZBitmap& bitmap, const ZRect& source, uint8_t alpha,
                             ZColorOp op);
    // Fits the source rectangle into dest keeping its proportions (flags: 1 left, 2 right, 4
    // whole width, 8 top, 16 bottom, 32 whole height; centred otherwise), through BitBlt when it
    // fits as it is, else StretchBlt.
    virtual void DrawBitmapFramed(const ZRect& dest, ZBitmap& bitmap, const ZRect& source, uint32_t flags,
                                  uint8_t alpha, ZColorOp op);
    // Draws the text laid out in the rectangle (edges included) with the layout flags of
    // ZTextLayout; 1 when it ran, 0 when drawing failed (nothing is reported to the caller). The
    // offset drawer always draws text with Alphablend.
    virtual int32_t AlignedTextOut(ZFont* font, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   const ZString& text, uint8_t flags, ZColor color, ZColorOp op);
    // The integer pen and lines from it; the real pen likewise.
    virtual void MoveTo(ZPoint point);
    virtual void LineTo(ZPoint point, ZColor color, ZColorOp op);
    virtual void MoveToF(ZPointF point);
    virtual void LineToF(ZPointF point, ZColor color, ZColorOp op);
    virtual void Rectangle(const ZRect& rect, ZColor color, ZColorOp op);
    virtual void FillRectangle(const ZRect& rect, ZColor color, ZColorOp op);
    // Direction 1: from the left column to the right one; any other: from the top row down.
    virtual void FillRectangleGradient(const ZRect& rect, ZColor from, ZColor to, int32_t direction,
                                       ZColorOp op);
    virtual void RoundRectangle(const ZRect& rect, int32_t radius, ZColor color, ZColorOp op);
    virtual void FillRoundRectangle(const ZRect& rect, int32_t radius, ZColor color, ZColorOp op);
    virtual void Circle(int32_t x, int32_t y, int32_t radius, ZColor color, ZColorOp op);
    virtual void FillCircle(int32_t x, int32_t y, int32_t radius, ZColor color, ZColorOp op);
    virtual void PolyLine(const ZArray<ZPoint>& points, ZColor color, ZColorOp op);
    virtual void FillPolygon(const ZArray<ZPoint>& points, ZColor color, ZColorOp op);
    // Inside the clip: the pixel as it is; outside opaque black.
    virtual ZColor GetPixel(ZPoint point);
    // Inside the clip the colour written as it is; outside nothing.
    virtual void SetPixel(ZPoint point, ZColor color);

    // The gradient fill behind FillRectangleGradient: one FillRectangle of this drawer per
    // column (direction 1) or row, line k of span lines weighted k x 255 / span (span = the
    // rectangle's width or height less one, at least 1), each byte (a x (255 - w) + b x w) >> 8.
    // Nothing for a reversed rectangle.
    void FillGradient(int32_t left, int32_t top, int32_t right, int32_t bottom, ZColor a, ZColor b,
                      int32_t direction, ZColorOp op);

    // Fill modes of the bitmap-part operations (style files: "Stretch", "HPattern", "VPattern",
    // "Pattern").
    enum BitmapFill : int32_t { FillStretch = 0, FillHPattern = 1, FillVPattern = 2, FillPattern = 3 };
    // The source rectangle drawn into dest by the fill mode: 0 stretched both ways, 1 repeated
    // across and stretched down (StretchBltV), 2 stretched across and repeated down
    // (StretchBltH), 3 tiled (PatBlt). Nothing for a bitmap without pixels; any other mode
    // throws "Invalid bitmap layout flags specified for processing.".
    void DrawBitmapPart(const ZRect& dest, ZBitmap& bitmap, const ZRect& source, int32_t fill, uint8_t alpha,
                        ZColorOp op);
    // The source cut into four corners of cornerX x cornerY source pixels (copied as they are),
    // four edges and a centre, each drawn by its own fill mode. A source as large as dest is
    // copied once; a mode outside 0..3 throws when its part is reached, the parts before it
    // drawn.
    void DrawBitmapNinePart(const ZRect& dest, ZBitmap& bitmap, const ZRect& source, int32_t cornerX,
                            int32_t cornerY, int32_t centerFill, int32_t topBottomFill, int32_t leftRightFill,
                            uint8_t alpha, ZColorOp op);
    // Two gradients meeting in the middle: direction 2 splits the rectangle at the middle row
    // (top half from a to b, bottom half from b to a, each top down), any other at the middle
    // column (each half left to right), through FillRectangleGradient.
    void FillRectangleGradientMirrored(const ZRect& rect, ZColor a, ZColor b, int32_t direction, ZColorOp op);

    // A rubber-band selection between two corners in either order: filled with the colour of
    // the index at about a fifth of its alpha ((a + 1) x 50 / 256), framed with it opaque.
    void DrawSelectionRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colorIndex);
    // Lines through the points in order; nothing for fewer than two.
    void PolyLineF(const ZArray<ZPointF>& points, ZColor color, ZColorOp op);
    // One row from x1 to x2 in either order.
    void HorizontalLine(int32_t x1, int32_t y, int32_t x2, ZColor color, ZColorOp op);

    ZDrawer* GetInner() const { return inner_; }
    void SetInner(ZDrawer* inner) { inner_ = inner; }
    int32_t GetOffsetX() const { return dx_; }
    int32_t GetOffsetY() const { return dy_; }
    void SetOffset(int32_t dx, int32_t dy) {
        dx_ = dx;
        dy_ = dy;
    }
    // 0: none.
    void SetSizeOverride(int32_t width, int32_t height) {
        widthOverride_ = width;
        heightOverride_ = height;
    }

    // 0: no shadow; otherwise text in fonts taller than 10 pixels gets a one-pixel shadow in
    // the inverted colour, its alpha scaled by the level.
    uint8_t GetTextShadowLevel() const { return textShadowLevel_; }
    void SetTextShadowLevel(uint8_t level) { textShadowLevel_ = level; }

protected:
    ZRect Moved(const ZRect& r) const {
        return ZRect{r.left + dx_, r.top + dy_, r.right + dx_, r.bottom + dy_};
    }
    // The inner drawer for a style lookup; throws when there is none.
    ZDrawer& StyleInner(const char* service);

    ZDrawer* inner_ = nullptr; // not owned
    int32_t dx_ = 0;
    int32_t dy_ = 0;
    int32_t widthOverride_ = 0;
    int32_t heightOverride_ = 0;
    uint8_t textShadowLevel_ = 0;
};

// A box of size (w, h) placed in rect: across, flag 1 keeps the rectangle's left and right, flag
// 2 puts the box at the right, neither centres it (the spare pixel to the right); down, flags 4
// (keep), 8 (bottom) and centring likewise.
ZRect ZAlignBoxInRect(const ZRect& rect, uint32_t flags, ZPoint size);

// Sets a drawer's clip for a scope and puts the one in force before back at its end. With
// intersect the new clip is the overlap of the rectangle with the current clip, so it never
// widens.
class ZDrawerClipScope {
public:
    ZDrawerClipScope(ZDrawer& drawer, const ZRect& rect, bool intersect);
    ~ZDrawerClipScope();
    ZDrawerClipScope(const ZDrawerClipScope&) = delete;
    ZDrawerClipScope& operator=(const ZDrawerClipScope&) = delete;

private:
    ZDrawer& drawer_;
    ZRect saved_;
};
