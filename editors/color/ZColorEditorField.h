#pragma once
// The colour editor's field: a square of two of hue, saturation and value beside a bar of the
// third, the mode choosing which is which. A left press on the square or the bar, and moves with
// the left button held after it, set the colour there and post the change.

#include <cstdint>

#include "graphics/ZBitmap.h"
#include "graphics/ZColor.h"
#include "gui/ZControl.h"

class ZColorEditorField : public ZControl {
public:
    enum Mode : int32_t {
        HueBar = 0,        // the bar shows hue, the square saturation x value
        SaturationBar = 1, // the bar shows saturation, the square hue x value
        ValueBar = 2,      // the bar shows value, the square hue x saturation
    };
    static constexpr int32_t SquareSize = 256;
    static constexpr int32_t BarWidth = 24;
    static constexpr int32_t BarLeft = SquareSize + 16;

    // The marker starts in the middle of the square; both bitmaps are rendered.
    ZColorEditorField(ZControl* parent, const ZString& name);

    // Under the window's read lock: the colour of the hue, saturation and value, opaque.
    ZColor GetColor();
    // Under the window's write lock: the value always, the saturation only when the value is not
    // 0, the hue only when the saturation is not 0 (black keeps hue and saturation, a grey keeps
    // the hue); then both bitmaps are rendered again and the field repainted.
    void SetColor(ZColor color);
    // Under the window's write lock: the mode (0 to 2; others are ignored), both bitmaps rendered
    // and the field repainted.
    void SetMode(int32_t mode);
    int32_t GetMode() const { return mode; }

    // The bar's 256 rows, i growing upwards, over the bar bitmap's 24 columns.
    void RenderBar();
    // The square's 256 x 256 pixels.
    void RenderSquare();

    // 312 x 256: the square, a gap, the bar and room for the bar's ticks.
    void GetContentSize(int32_t& width, int32_t& height) override;
    // The square, its marker (black on a light pixel, white on a dark one), the bar and its ticks.
    void PaintContent(ZDrawerToZBitmap& drawer) override;
    // A left press, and moves while it is held, set the bar's component right of x 263 and the
    // square's two components left of it (each clamped to 0..255).
    int32_t OnEvent(ZSystemEvent& event) override;
    // Under the window's write lock: the components at a point of the content (x, y from its top
    // left corner) of the square or the bar; the other bitmap rendered again, repainted and the
    // change posted.
    void SetFromSquare(int32_t x, int32_t y);
    void SetFromBar(int32_t y);

    // The marker's light rule: 19595 R + 38469 G + 7471 B at least 128 x 65536.
    static bool IsLight(ZColor c) {
        return 19595 * int32_t(c.r) + 38469 * int32_t(c.g) + 7471 * int32_t(c.b) >= 128 * 65536;
    }

    uint8_t hue = 128, saturation = 128, value = 128;
    int32_t mode = HueBar;
    ZBitmap square;
    ZBitmap bar;

private:
    // The left button went down on the field and is held.
    bool held_ = false;
    // Tells the style's renderer that the bitmap's pixels changed.
    void BitmapChanged(ZBitmap& bitmap);
};
