#pragma once
// The drawer that paints into a target bitmap. Each primitive takes the system drawing calls
// on the target's DIB section where its table allows them (opaque outlines and fills, alpha
// blends of whole bitmaps from a cached premultiplied copy, copy stretches between two
// sections; the table and the figures it was measured with are in ZDrawerToZBitmap.cpp), and
// the software raster member of its colour operation otherwise. Blits, shapes, polylines and gradients end a
// ZException quietly and report any other exception under their name; nothing reaches the
// caller.

#include "graphics/ZDrawer.h"

class ZBitmap;

class ZDrawerToZBitmap : public ZDrawer {
public:
    explicit ZDrawerToZBitmap(ZBitmap* target = nullptr) : target_(target) {}
    // useGDI also lets rounded rectangles, circles and polygons take the system calls (plain
    // rectangles and blits take them whenever the target is a DIB section).
    ZDrawerToZBitmap(ZBitmap* target, bool useGDI) : target_(target), useGDI_(useGDI) {}
    ~ZDrawerToZBitmap() override;

    int32_t GetWidth() override;
    int32_t GetHeight() override;
    ZRect GetClipRect() override;
    void SetClipRect(const ZRect& clip) override;

    void PatBlt(const ZRect& dest, ZBitmap& bitmap, const ZRect& source, uint8_t alpha, ZColorOp op) override;
    void BitBlt(const ZRect& dest, ZBitmap& bitmap, int32_t sx, int32_t sy, uint8_t alpha,
                ZColorOp op) override;
    void DrawAlphaMask(const ZRect& dest, const ZAlphaMask& mask, int32_t sx, int32_t sy, ZColor color,
                       ZColorOp op) override;
    void StretchBlt(const ZRect& dest, ZBitmap& bitmap, const ZRect& source, uint8_t alpha,
                    ZColorOp op) override;
    void StretchBltH(const ZRect& dest, ZBitmap& bitmap, const ZRect& source, uint8_t alpha,
                     ZColorOp op) override;
    void StretchBltV(const ZRect& dest, ZBitmap& bitmap, const ZRect& source, uint8_t alpha,
                     ZColorOp op) override;
    int32_t AlignedTextOut(ZFont* font, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           const ZString& text, uint8_t flags, ZColor color, ZColorOp op) override;
    void MoveTo(ZPoint point) override;
    void LineTo(ZPoint point, ZColor color, ZColorOp op) override;
    void MoveToF(ZPointF point) override;
    void LineToF(ZPointF point, ZColor color, ZColorOp op) override;
    void Rectangle(const ZRect& rect, ZColor color, ZColorOp op) override;
    void FillRectangle(const ZRect& rect, ZColor color, ZColorOp op) override;
    void FillRectangleGradient(const ZRect& rect, ZColor from, ZColor to, int32_t direction,
                               ZColorOp op) override;
    void RoundRectangle(const ZRect& rect, int32_t radius, ZColor color, ZColorOp op) override;
    void FillRoundRectangle(const ZRect& rect, int32_t radius, ZColor color, ZColorOp op) override;
    void Circle(int32_t x, int32_t y, int32_t radius, ZColor color, ZColorOp op) override;
    void FillCircle(int32_t x, int32_t y, int32_t radius, ZColor color, ZColorOp op) override;
    void PolyLine(const ZArray<ZPoint>& points, ZColor color, ZColorOp op) override;
    void FillPolygon(const ZArray<ZPoint>& points, ZColor color, ZColorOp op) override;
    ZColor GetPixel(ZPoint point) override;
    void SetPixel(ZPoint point, ZColor color) override;

    // Called with every text before it is drawn (rectangle in the target's coordinates, edges
    // included), by checks that measure what controls give their texts; none when null.
    using TextObserver = void (*)(ZDrawerToZBitmap& drawer, ZFont* font, const ZRect& rect,
                                  const ZString& text, uint8_t flags);
    static inline TextObserver textObserver = nullptr;

    // Sizes the bitmap as a DIB section (ZBitmap::SetSize with system set).
    static void CreateBitmap(ZBitmap& bitmap, int32_t width, int32_t height);
    // Makes sure a blit source has its premultiplied copy; false (draw nothing) for an empty
    // bitmap or when the copy cannot be made.
    static bool PrepareBitmap(ZBitmap& bitmap);
    // Drops the premultiplied copy; owners call it whenever a blit source's pixels change.
    static void UpdateBitmap(ZBitmap& bitmap);

    ZBitmap* GetTarget() const { return target_; }
    void SetTarget(ZBitmap* target) { target_ = target; }
    bool GetUseGDI() const { return useGDI_; }
    void SetUseGDI(bool useGDI) { useGDI_ = useGDI; }

    // Test switches, process-wide. With software forced every target and source counts as
    // without a DIB section, so the software members draw everything. The probe, when set, is
    // called with the primitive's name ("ZDrawerToZBitmap::FillCircle") at the start of every
    // guarded primitive, inside its guard.
    static void ForceSoftware(bool on);
    static bool IsSoftwareForced();
    // Test and benchmark switch, process-wide: every primitive takes its system path wherever
    // the rules above allow it, the measured choice aside (what the system path draws, and what
    // it costs).
    static void ForceSystemWhereAllowed(bool on);
    static void SetGuardProbe(void (*probe)(const char* name));

private:
    // The target can be drawn on and lives in a DIB section the system calls may use.
    bool TargetIsDIB() const;

    ZBitmap* target_; // not owned
    bool useGDI_ = false;
};
