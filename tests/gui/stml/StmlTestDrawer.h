/*
 * Supplies fonts, colours, metrics and icons from fixed tables, so a document's layout depends on
 * its markup and not on a desktop style. Four drawing calls are overridden to note the request in
 * a shared list and then pass it on to the bitmap drawer, so a test can check both the calls and
 * the pixels. The list grows until the test clears it.
 */
#pragma once
// A software drawer with the style lookups STML needs: fonts (the fixed-pitch test font or
// DejaVu), the eight standard colours, metrics, unit scaling and small square icons. It can
// record the drawing calls it is asked for.

#include <memory>
#include <string>
#include <vector>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZFont.h"
#include "tests/graphics/font_test_support.h"

// Owns its fonts and icons: the pointers handed out by the lookups are valid only as long as the
// drawer lives.
class StmlTestDrawer : public ZDrawerToZBitmap {
public:
    // fixedPitch: every font is the test font (6 pixels a character, 8 a line); otherwise
    // DejaVu at 13 pixels (bold, oblique, 10-pixel small, 16 to 22 for the large ones).
    explicit StmlTestDrawer(ZBitmap* target, bool fixedPitch) : ZDrawerToZBitmap(target) {
        for (int i = 0; i < 8; ++i) {
            fonts_[i] = std::make_unique<ZFont>();
            if (fixedPitch) {
                fonttest::LoadFixture(*fonts_[i]);
            } else {
                const char* file = i == 1   ? "DejaVuSans-Bold.ttf"
                                   : i == 2 ? "DejaVuSans-Oblique.ttf"
                                            : "DejaVuSans.ttf";
                // Index 3 gives 10 pixels, 4 to 7 give 16, 18, 20 and 22, and the others 13.
                int pixels = i == 3 ? 10 : i >= 4 ? 16 + 2 * (i - 4) : 13;
                fonttest::LoadDejaVu(*fonts_[i], pixels, file);
            }
        }
        // The colour follows from the index, so a wrong icon shows in the pixels: icon 7 gets 40,
        // 121, 200.
        for (int i = 0; i < 53; ++i) {
            icons_[i].SetSize(8, 8, false);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    icons_[i].GetRow(y)[x] = ZColor(uint8_t(40 * (i % 6)), uint8_t(100 + 3 * i), 200, 255);
        }
    }

    // An index outside 0 to 7 falls back to font 0, so the result is never null; GetColor does the
    // same.
    ZFont* GetFont(int32_t index) override { return fonts_[index < 0 || index > 7 ? 0 : index].get(); }
    ZColor GetColor(int32_t index) override {
        static const uint32_t colors[] = {0xFF000000, 0xFF808080, 0xFF3060C0, 0xFFE0E0E0,
                                          0xFF404040, 0xFFD02020, 0xFF20A020, 0xFF2040D0};
        return ZColor(colors[index < 0 || index > 7 ? 0 : index]);
    }
    // Apart from index 19 the value is 3 more than the index, so index 5 gives 8.
    int32_t GetMetric(int32_t index) override { return index == 19 ? 16 : 3 + index; }
    // Unscaled, so that sizes in the markup are pixels in the expected values.
    int32_t ScaleX(int32_t value) override { return value; }
    int32_t ScaleY(int32_t value) override { return value; }
    int32_t GetContentAlpha() override { return 255; }
    // Null outside 0 to 52, unlike the font and colour lookups.
    ZBitmap* GetIcon(int32_t index) override { return index >= 0 && index < 53 ? &icons_[index] : nullptr; }
    ZBitmap* GetStdBitmap(int32_t index) override { return GetIcon(index); }

    void Rectangle(const ZRect& r, ZColor c, ZColorOp op) override {
        Record("rect", r, c);
        ZDrawerToZBitmap::Rectangle(r, c, op);
    }
    void FillRectangle(const ZRect& r, ZColor c, ZColorOp op) override {
        // Fills made while a gradient is being drawn are left out, so the list holds the gradient
        // once and not its parts.
        if (!inGradient_) Record("fill", r, c);
        ZDrawerToZBitmap::FillRectangle(r, c, op);
    }
    void FillRectangleGradient(const ZRect& r, ZColor a, ZColor b, int32_t direction, ZColorOp op) override {
        // Only the first of the two colours is kept in the list.
        Record("gradient", r, a);
        inGradient_ = true;
        ZDrawerToZBitmap::FillRectangleGradient(r, a, b, direction, op);
        inGradient_ = false;
    }
    void DrawAlphaMask(const ZRect& d, const ZAlphaMask& mask, int32_t sx, int32_t sy, ZColor c,
                       ZColorOp op) override {
        Record("mask", d, c);
        ZDrawerToZBitmap::DrawAlphaMask(d, mask, sx, sy, c, op);
    }

    struct Call {
        std::string what;
        ZRect rect;
        ZColor color;
    };
    std::vector<Call> calls;
    // Returns copies in drawing order, so the result stays valid after the list is cleared.
    std::vector<Call> Only(const std::string& what) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.what == what) out.push_back(c);
        return out;
    }

private:
    void Record(const char* what, const ZRect& r, ZColor c) { calls.push_back({what, r, c}); }

    std::unique_ptr<ZFont> fonts_[8];
    ZBitmap icons_[53];
    bool inGradient_ = false;
};
