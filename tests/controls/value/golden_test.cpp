// Knobs as the "Silver" style draws them: the dial at the left, right of it the title in bold
// over the value's text, and a knob whose own font stays for its title.

#include <cmath>
#include <memory>
#include <string>

#include "controls/ZKnob.h"
#include "graphics/ZBitmap.h"
#include "gui/control/ZRenderer.h"
#include "tests/controls/value/SilverKit.h"
#include "tests/controls/value/ValueKit.h"

namespace {

// Draws the control as its window's paint pass would: the style's picture, then its content.
void DrawInto(ZBitmap& sheet, ZControl& c, ZStyle& style, int32_t x, int32_t y, ZColor ground) {
    c.SetStyle(&style);
    c.ComputeClientRect();
    style.OnControlPlaced(&c);
    ZBitmap picture(c.sizeX, c.sizeY);
    picture.Fill(ground);
    {
        ZDrawerUsingStyle drawer(&c, &style, &picture);
        drawer.SetClipRect({0, 0, c.sizeX - 1, c.sizeY - 1});
        c.Paint(drawer);
        c.PaintContent(drawer);
    }
    ZDrawerToZBitmap target(&sheet);
    target.BitBlt({x, y, x + c.sizeX - 1, y + c.sizeY - 1}, picture, 0, 0, 255, ZColorOp::Copy);
}

TEST(ValuePictures, KnobsShowTheirTitleInBoldOverTheValue) {
    std::unique_ptr<ZTexturedStyle> style = LoadSilver();
    const ZColor ground(0x80, 0x80, 0x84, 0xFF);
    ZBitmap sheet(256, 48);
    sheet.Fill(ground);

    ZKnob knob(nullptr, ZString("knob"), new RealValue(ZBoundValue<double>(0.7), 0.0, 1.0), true);
    knob.SetLabel(ZContentRef(ZString("Gain"), 24));
    knob.sizeX = 120;
    knob.sizeY = 40;
    DrawInto(sheet, knob, *style, 4, 4, ground);
    // A knob with a font of its own keeps it for the title.
    ZKnob own(nullptr, ZString("own"), new RealValue(ZBoundValue<double>(0.2), 0.0, 1.0), true);
    own.SetLabel(ZContentRef(ZString("Gain"), 24));
    own.fontIndex = 2;
    own.sizeX = 120;
    own.sizeY = 40;
    DrawInto(sheet, own, *style, 132, 4, ground);

    ExpectControlsGolden(sheet, "value/golden", "knobs.png");
}

// The middle of the pointer's accent-coloured pixels over the dial (x, y from the dial's centre).
struct Pointer {
    double x, y;
    int32_t pixels;
};

Pointer FindPointer(ZBitmap& picture, int32_t dial) {
    double sx = 0, sy = 0;
    int32_t n = 0;
    for (int32_t y = 0; y < dial; ++y)
        for (int32_t x = 0; x < dial; ++x) {
            const ZColor c = picture.GetRow(y)[x];
            if (c.r > 200 && c.g > 120 && c.g < 190 && c.b < 80) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    if (n == 0) return {0, 0, 0};
    return {sx / n - dial / 2.0, sy / n - dial / 2.0, n};
}

// Each quarter of the value turns the pointer by a quarter of the dial's 270 degrees, from the
// lower left through the top to the lower right, and the pointer stays inside the dial.
TEST(ValuePictures, AKnobPointsAtItsValueAtEveryQuarterTurn) {
    std::unique_ptr<ZTexturedStyle> style = LoadSilver();
    const ZColor ground(0x80, 0x80, 0x84, 0xFF);
    const struct {
        double value;
        const char* golden;
    } turns[] = {{0.0, "knob_turn_0.png"},
                 {0.25, "knob_turn_25.png"},
                 {0.5, "knob_turn_50.png"},
                 {0.75, "knob_turn_75.png"},
                 {1.0, "knob_turn_100.png"}};
    constexpr double Pi = 3.14159265358979323846;
    for (const auto& turn : turns) {
        ZKnob knob(nullptr, ZString("knob"), new RealValue(ZBoundValue<double>(turn.value), 0.0, 1.0), true);
        knob.SetLabel(ZContentRef(ZString("Gain"), 24));
        knob.sizeX = 120;
        knob.sizeY = 40;
        ZBitmap sheet(128, 48);
        sheet.Fill(ground);
        DrawInto(sheet, knob, *style, 4, 4, ground);

        ZBitmap dial(40, 40);
        ZDrawerToZBitmap(&dial).BitBlt({0, 0, 39, 39}, sheet, 4, 4, 255, ZColorOp::Copy);
        const Pointer p = FindPointer(dial, 40);
        ASSERT_GT(p.pixels, 0) << turn.value;
        // The screen angle (y down) the value points at: 225 degrees at 0, 90 at 0.5, -45 at 1.
        const double expected = (225 - 270 * turn.value) * Pi / 180;
        const double seen = std::atan2(-p.y, p.x);
        double off = std::fabs(seen - expected);
        off = std::min(off, 2 * Pi - off);
        EXPECT_LT(off, 10 * Pi / 180) << "value " << turn.value << ": pointer at " << p.x << ", " << p.y;
        const double reach = std::hypot(p.x, p.y);
        EXPECT_GT(reach, 6) << turn.value;
        EXPECT_LT(reach, 17) << turn.value;
        ExpectControlsGolden(sheet, "value/golden", turn.golden);
    }
}

} // namespace
