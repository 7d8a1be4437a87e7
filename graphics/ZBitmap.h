#pragma once
// The framework's image: 32-bit blue, green, red, alpha pixels, or 8-bit indices into a
// 256-colour palette, in plain memory or in a system bitmap that the platform's drawing
// calls share.
//
// Storage: a 32-bit bitmap's pixels are width x height ZColor values, rows from the top,
// pitch = width. An indexed bitmap's pixel pointer designates a ZBitmapIndexedBlock: the
// palette and a pointer to the index bytes (pitch = width), which follow the block directly
// in copies or lie in the system bitmap.
//
// Drawing: the raster primitives are member templates with one member per colour operation
// 1 to 16 (graphics/raster/), each taking the operation's ZPixelOp by value; they clip against
// the clip rectangle, touch nothing outside it and draw nothing onto or from an indexed bitmap.

#include <cstdint>

#include "core/ZRect.h"
#include "graphics/ZBitmapBase.h"
#include "graphics/ZColor.h"
#include "graphics/ZColorOp.h"

template <ZColorOp Op>
struct ZPixelOp;
class ZAlphaMask;
class ZPolygonEdgeArray;
template <class T>
class ZArray;
class ZResource;
class ZStream;
class ZString;
class ZSysBitmap;
class ZFont;
class ZTextLayout;

// The palette block of an indexed bitmap. The index pointer is pointer-sized, so copies put
// the index bytes at sizeof(ZBitmapIndexedBlock).
struct ZBitmapIndexedBlock {
    ZColor palette[256];
    uint8_t* indices;
};

class ZBitmap : public ZBaseBitmap {
public:
    // Empty: size 0, clip {0, 0, -1, -1}, no storage.
    ZBitmap();
    // Empty, then CopyFrom.
    ZBitmap(const ZBitmap& other);
    // Empty, then SetSize.
    ZBitmap(int32_t width, int32_t height, bool system = false);
    ~ZBitmap() override;
    ZBitmap& operator=(const ZBitmap&) = delete;

    // Forgets the storage without freeing it (after ShareFrom moved it elsewhere).
    void Init();
    // Frees the storage; the bitmap becomes empty.
    void Release();
    // A 32-bit bitmap of the size, in a system bitmap when system is set, else in plain
    // memory. The same size on a 32-bit bitmap changes nothing (not even the storage kind); a
    // non-positive size leaves it empty. New pixels are not cleared. Throws "Could not create
    // system bitmap with direct access." (the bitmap empty) and "Out of memory." (2^30 pixels
    // or more in plain memory).
    void SetSize(int32_t width, int32_t height, bool system = false);
    // An indexed bitmap whose index bytes lie in an 8-bit system bitmap; the same size on an
    // indexed bitmap changes nothing (the palette is not applied).
    void SetSizeIndexed(int32_t width, int32_t height, const ZColor* palette);
    // Takes the other bitmap's storage as it is (no copy) and resets the clip; the other
    // bitmap still designates it until it is Init-ed.
    void ShareFrom(ZBitmap& other);
    // Clip = the whole bitmap; the system bitmap's likewise for its own size.
    void ResetClipRect();
    // Clip = r limited to the bitmap; the system bitmap gets r as it is.
    void SetClipRect(const ZRect& r);

    // A plain-memory copy of the source's pixels (or palette and indices); callers release
    // the bitmap first.
    virtual void CopyFrom(const ZBitmap& source);
    // Sizes the mask to this bitmap and writes every pixel's alpha into it (an indexed bitmap:
    // the alpha of its palette entry); tiles stay uniform where the alpha does.
    virtual void ToAlphaMask(ZAlphaMask& mask) const;
    // Replaces directSys with a new DIB section holding a copy of the pixels (or of the palette
    // and indices); the pixel storage stays where it is. The new system bitmap, or null when the
    // section cannot be made.
    virtual ZSysBitmap* CreateSysBitmap();
    // Replaces alphaSys with a DIB section holding the pixels premultiplied (each colour byte
    // c x a >> 8, alpha kept), for GDI alpha blending. Throws "Could not create system bitmap
    // with alpha."
    virtual ZSysBitmap* CreateAlphaSysBitmap();
    // Drops the premultiplied copy made for alpha blending.
    virtual void ReleaseAlphaSysBitmap();

    // Replaces the bitmap with a plain-memory copy of the system bitmap's pixels; all alpha
    // bytes 0 become 255 (a bitmap without alpha). False, the bitmap empty, when it cannot be
    // read.
    bool LoadFromSysBitmap(ZSysBitmap& b);
    // Replaces the bitmap with an icon's colour bitmap; pixels under a non-zero mask byte get
    // alpha 0. False, the bitmap empty, when the icon cannot be read.
    bool LoadFromIcon(void* icon);

    // Swaps row i with row height - 1 - i (index bytes for an indexed bitmap).
    void FlipVertical();

    // Whole-image colour operations: every pixel of a 32-bit bitmap, every palette entry of an
    // indexed one; the clip rectangle plays no part.
    void Fill(ZColor c);
    void SetAlpha(uint8_t alpha);
    // Blue, green and red become 255 - value; alpha kept.
    void InvertColors();
    // The colour's hue with each pixel's saturation and value, blended in by the colour's alpha.
    void Colorize(ZColor c);
    // The colour's hue and saturation with each pixel's value, blended in by the colour's alpha.
    void ColorizeWithSaturation(ZColor c);
    // Saturation s becomes trunc(s x factor) + offset, limited to 0..255.
    void AdjustSaturation(int32_t offset, float factor);
    // Blends each inner pixel toward a quarter of its four neighbours by amount (0..1), in place
    // from the top left; the border stays. Nothing for fewer than 3 rows.
    void Soften(float amount);
    // Contrast k and brightness b of every pixel inside the clip rectangle: each channel
    // becomes trunc(k x (channel - 127) / 255) + b + 127, limited to 0..255 (k = 255 keeps the
    // contrast); alpha kept. A palette bitmap is left alone.
    void AdjustContrastBrightness(int32_t contrast, int32_t brightness);

    // The clipping rule of every blit: limits dest to the clip rectangle and to the source's
    // size, moving srcPos along with the cut edges. True when nothing is left to draw; else dest
    // pixel (x, y) maps to source pixel (srcPos.x + x - dest.left, srcPos.y + y - dest.top).
    bool ClipBlit(ZRect& dest, const ZBaseBitmap& source, ZPoint& srcPos) const;
    // Bilinear sample in 8-bit weights that sum to 255, each blend shifted by 8: a uniform 255
    // samples as 253 on a bitmap at least two pixels wide and two high, 254 on one pixel wide
    // (vertical blend only). An indexed or empty bitmap gives 0.
    ZColor SampleBilinear(float x, float y) const;
    // Copies the pixels as they are (alpha included) after ClipBlit.
    void CopyRect(ZRect dest, const ZBitmap& source, ZPoint srcPos);
    // Writes c as it is into every pixel of r limited to the clip rectangle.
    void FillSolid(ZRect r, ZColor c);

    // Block transfers. The op's alpha is the opacity; source pixel (srcX + i, srcY + j) goes to
    // (dest.left + i, dest.top + j) after ClipBlit.
    template <ZColorOp Op>
    void BitBlt(const ZRect& dest, const ZBitmap& source, int32_t srcX, int32_t srcY, ZPixelOp<Op> op);
    // Tiles the source rectangle over dest (limited to the clip), a tile's top-left corner at
    // the origin and every whole tile from it. The source rectangle is first limited to the
    // source bitmap; nothing when it is then empty or reversed.
    template <ZColorOp Op>
    void PatBlt(const ZRect& dest, const ZBitmap& source, const ZRect& srcRect, ZPixelOp<Op> op,
                int32_t originX, int32_t originY);
    // Paints the op's colour through the mask: mask pixel (maskX + i, maskY + j) is the coverage
    // of (dest.left + i, dest.top + j), 255 minus it when invert is set. A mask with a span list
    // draws only its spans (unless inverted); AddAndOverflow adds the colour to every drawn
    // pixel whatever the mask value.
    template <ZColorOp Op>
    void DrawAlphaMask(const ZRect& dest, const ZAlphaMask& mask, int32_t maskX, int32_t maskY,
                       ZPixelOp<Op> op, bool invert = false);
    // Text: lays the text out in the rectangle (edges included) with the layout flags and
    // stamps each glyph mask with DrawAlphaMask of the same operation.
    template <ZColorOp Op>
    void DrawText(int32_t left, int32_t top, int32_t right, int32_t bottom, const ZString& text, ZFont* font,
                  uint8_t flags, ZColor color);
    // The lines of a layout started with ZTextLayout::Begin: the first always, then each one
    // that starts within the rectangle. Glyphs are limited by the clip rectangle only.
    template <ZColorOp Op>
    void DrawTextLines(ZTextLayout layout, ZColor color);

    // Rectangles (inclusive edges), every pixel with coverage 255.
    template <ZColorOp Op>
    void FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, ZPixelOp<Op> op);
    // The one-pixel outline: top and bottom rows, then the side columns over the rows strictly
    // between them (none for a rectangle of one or two rows). Not normalised.
    template <ZColorOp Op>
    void FrameRectangle(const ZRect& r, ZPixelOp<Op> op);
    // A run from x1 to x2 (either order) on row y.
    template <ZColorOp Op>
    void HorzLine(int32_t x1, int32_t y, int32_t x2, ZPixelOp<Op> op);
    // A run from y1 to y2 (either order) in column x.
    template <ZColorOp Op>
    void VertLine(int32_t x, int32_t y1, int32_t y2, ZPixelOp<Op> op);
    // Modulate runs that then set the alpha of every pixel drawn.
    void HorzLineModulateSetAlpha(int32_t x1, int32_t y, int32_t x2, ZPixelOp<ZColorOp::Modulate> op,
                                  uint8_t alpha);
    void VertLineModulateSetAlpha(int32_t x, int32_t y1, int32_t y2, ZPixelOp<ZColorOp::Modulate> op,
                                  uint8_t alpha);

    // Anti-aliased one-pixel lines between integer points, both ends included; the coverage
    // across the minor axis comes from the Bresenham error term.
    template <ZColorOp Op>
    void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, ZPixelOp<Op> op);
    // From the pen to the point, then the pen is there; nothing when the point is the pen.
    template <ZColorOp Op>
    void LineTo(ZPoint point, ZPixelOp<Op> op);
    // The pen moves to the first point, then lines to each further point that differs from the
    // pen. An empty list draws nothing and leaves the pen.
    template <ZColorOp Op>
    void PolyLine(const ZPoint* points, int32_t count, ZPixelOp<Op> op);
    // The same stepping with every touched pixel painted by the parity of x + y.
    void CheckerLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, ZColor even, ZColor odd);
    // The same stepping writing the colour with alpha coverage x (alpha + 1) >> 8.
    void LineWithAlpha(int32_t x0, int32_t y0, int32_t x1, int32_t y1, ZColor c, uint8_t alpha);
    void LineToWithAlpha(ZPoint point, ZColor c, uint8_t alpha);

    // Anti-aliased lines between real points: the segment is clipped to the clip rectangle (cut
    // at the centres of its outermost pixels), then sampled every pixel length from its start,
    // each sample spread over the four pixels around it with bilinear weights that are applied
    // one after another.
    template <ZColorOp Op>
    void LineF(ZPointF p0, ZPointF p1, ZPixelOp<Op> op);
    // From the real pen to the point, then the pen is there (also when nothing was visible);
    // nothing when the point is within 1e-50 of the pen in both coordinates.
    template <ZColorOp Op>
    void LineToF(ZPointF point, ZPixelOp<Op> op);
    // Cuts the segment to the clip rectangle taken as reals; false when nothing is visible.
    bool ClipLineF(ZPointF& p0, ZPointF& p1) const;

    // Scanline fill of the closed polygon through the points (no anti-aliasing), every covered
    // pixel once with coverage 255. Boundaries pair up with the next edge running the other way.
    template <ZColorOp Op>
    void FillPolygon(const ZArray<ZPoint>& points, ZPixelOp<Op> op);
    // The same from a prepared table of non-horizontal edges (sorted here in place).
    template <ZColorOp Op>
    void FillPolygonEdges(ZPolygonEdgeArray& edges, ZPixelOp<Op> op);

    // Stretched transfers: every destination pixel of dest (inclusive) samples the source
    // bilinearly at its mapped position; the inclusive destination span maps end to end onto
    // the source span. The op's alpha is the opacity. StretchBltH repeats the whole source rows
    // sy0..sy1 downwards, anchored at dest.top; StretchBltV the columns sx0..sx1 rightwards,
    // anchored at dest.left. Clipping never moves the picture.
    template <ZColorOp Op>
    void StretchBlt(ZRect dest, const ZBitmap& source, float sx0, float sy0, float sx1, float sy1,
                    ZPixelOp<Op> op);
    template <ZColorOp Op>
    void StretchBltH(ZRect dest, const ZBitmap& source, float sx0, int32_t sy0, float sx1, int32_t sy1,
                     ZPixelOp<Op> op);
    template <ZColorOp Op>
    void StretchBltV(ZRect dest, const ZBitmap& source, int32_t sx0, float sy0, int32_t sx1, float sy1,
                     ZPixelOp<Op> op);

    // Anti-aliased circles: the outline steps an outer and an inner pixel per column (coverages
    // summing to 255), every pixel once; radius 0 plots the centre, a negative one nothing. The
    // fill covers pixel centres within the radius with 255 and ramps to 0 one pixel beyond;
    // nothing for a radius of 0 or less.
    template <ZColorOp Op>
    void Circle(ZPoint centre, int32_t radius, ZPixelOp<Op> op);
    template <ZColorOp Op>
    void FillCircle(ZPoint centre, int32_t radius, ZPixelOp<Op> op);
    // Rectangles (inclusive) with quarter-circle corners; the radius is limited to half the
    // smaller side (a negative one counts as 0) and an inverted rectangle draws nothing. Radius 0
    // gives the plain border and the plain fill.
    template <ZColorOp Op>
    void RoundRectangle(ZRect rect, int32_t radius, ZPixelOp<Op> op);
    template <ZColorOp Op>
    void FillRoundRectangle(ZRect rect, int32_t radius, ZPixelOp<Op> op);

    // This bitmap becomes the source scaled to the size: a plain-memory copy when the size is
    // this bitmap's current one, else a system bitmap filled by StretchBlt<Copy> at alpha 255 of
    // the whole source.
    void ResampleFrom(const ZBitmap& source, int32_t width, int32_t height);
    // Scales this bitmap to the size through ResampleFrom; nothing when the size is the current
    // one. 0 x 0 leaves the image as a plain-memory copy.
    void Resize(int32_t width, int32_t height);

    // A one-pixel run from y1 to y2 of column x (or from x1 to x2 of row y), either order,
    // clipped: each pixel blended toward the colour by strength (0..255) and its alpha set to
    // (strength x 255 + 255) / 256.
    void DrawVerticalSpan(int32_t x, int32_t y1, int32_t y2, ZColor color, uint8_t strength);
    void DrawHorizontalSpan(int32_t x1, int32_t y, int32_t x2, ZColor color, uint8_t strength);

    // The integer pen of MoveTo and LineTo.
    ZPoint GetPen() const { return ZPoint{penX_, penY_}; }
    void SetPen(ZPoint p) {
        penX_ = p.x;
        penY_ = p.y;
    }
    // The real pen of LineToF.
    ZPointF GetPenF() const { return ZPointF{penXF_, penYF_}; }
    void SetPenF(ZPointF p) {
        penXF_ = p.x;
        penYF_ = p.y;
    }

    // TGA images (true colour, grey, colour-mapped; raw or run-length).
    void LoadTGA(ZStream& stream, bool system);
    // A built-in resource, decompressed on the way when it is stored compressed.
    void LoadTGAResource(ZResource& resource, bool system);
    // PNG through libpng: palette and grey images become indexed, others 32-bit.
    void LoadPNG(ZStream& stream);
    void SaveToPng(ZStream& stream);
    void LoadPNGFile(const ZString& path);
    void SavePNGFile(const ZString& path);

    bool IsIndexed() const { return indexed_; }
    bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
    // The 32-bit pixels (null when indexed or empty).
    ZColor* GetPixels() const { return indexed_ ? nullptr : static_cast<ZColor*>(pixels_); }
    ZColor* GetRow(int32_t y) const { return GetPixels() + int64_t(y) * width_; }
    // The palette and index bytes of an indexed bitmap (null otherwise).
    ZColor* GetPalette() const {
        return indexed_ && pixels_ ? static_cast<ZBitmapIndexedBlock*>(pixels_)->palette : nullptr;
    }
    uint8_t* GetIndices() const {
        return indexed_ && pixels_ ? static_cast<ZBitmapIndexedBlock*>(pixels_)->indices : nullptr;
    }
    void* GetStorage() const { return pixels_; }
    ZSysBitmap* GetDirectSys() const { return directSys_; }
    ZSysBitmap* GetAlphaSys() const { return alphaSys_; }
    // A 32-bit bitmap with pixels: what every drawing primitive needs of its target or source.
    bool CanDraw() const { return !indexed_ && pixels_ && width_ > 0 && height_ > 0; }

private:
    bool indexed_ = false;
    void* pixels_ = nullptr;
    ZSysBitmap* directSys_ = nullptr;
    ZSysBitmap* alphaSys_ = nullptr;
    // The drawer's current positions (integer and real pens); set by the line operations.
    int32_t penX_ = 0;
    int32_t penY_ = 0;
    double penXF_ = 0;
    double penYF_ = 0;
};

// The pixel operations the primitives take (after the class, so either header may come first).
#include "graphics/raster/ZPixelOp.h"
