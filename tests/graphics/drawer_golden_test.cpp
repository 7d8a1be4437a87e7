// What the drawer's system path draws on a DIB-section target, against reviewed images in
// tests/graphics/data/: the opaque outlines and fills (not anti-aliased, corners inclusive), the
// alpha blends from premultiplied copies with their tiling, and the copy stretch between two
// sections, each in a cell of its own whose clip the shapes cross. The system's alpha byte is
// not part of the picture: the scenes are made opaque before they are compared.

#include <gtest/gtest.h>

#include "core/ZArray.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "platform/win32/GdiLog.h"
#include "raster_golden_support.h"

using rastertest::Px;
using rastertest::Rgba;

namespace {

// These tests are about the system path: every primitive takes it wherever it is allowed, the
// drawer's measured choice aside.
struct SystemPathEverywhere : ::testing::Environment {
    void SetUp() override { ZDrawerToZBitmap::ForceSystemWhereAllowed(true); }
    void TearDown() override { ZDrawerToZBitmap::ForceSystemWhereAllowed(false); }
};
::testing::Environment* const SystemPath = ::testing::AddGlobalTestEnvironment(new SystemPathEverywhere);

constexpr int kCell = 64;
constexpr int kGap = 4;

// A 4 x 2 sheet in a DIB section; cell i is clipped to its inner part (4 pixels in from each
// edge, the cut marked outside it) while draw(drawer, x0, y0, i) runs.
template <class Draw>
void GdiSheet(const std::string& name, Draw&& draw) {
    ZBitmap sheet(kGap + 4 * (kCell + kGap), kGap + 2 * (kCell + kGap), true);
    sheet.Fill(Rgba(40, 40, 48, 255));
    ZDrawerToZBitmap drawer(&sheet, true);
    int systemCalls = 0;
    for (int i = 0; i < 8; ++i) {
        const int x0 = kGap + (i % 4) * (kCell + kGap), y0 = kGap + (i / 4) * (kCell + kGap);
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x)
                Px(sheet, x0 + x, y0 + y) = Rgba(90 + 2 * x, 90 + y, 150 - x, 255);
        const ZRect clip{x0 + 4, y0 + 4, x0 + kCell - 5, y0 + kCell - 5};
        sheet.ResetClipRect();
        sheet.FrameRectangle<ZColorOp::Copy>({clip.left - 1, clip.top - 1, clip.right + 1, clip.bottom + 1},
                                             Rgba(0, 0, 0, 255));
        sheet.SetClipRect(clip);
        Win32GdiLogStart();
        draw(drawer, x0, y0, i);
        for (const Win32GdiCall& c : Win32GdiLogStop())
            systemCalls += c.name == "Rectangle" || c.name == "RoundRect" || c.name == "Ellipse" ||
                           c.name == "Polygon" || c.name == "AlphaBlend" || c.name == "StretchBlt";
    }
    EXPECT_GE(systemCalls, 8) << "every cell is drawn by the system calls";
    sheet.ResetClipRect();
    sheet.SetAlpha(255);
    rastertest::CompareWithGolden(sheet, name);
}

ZArray<ZPoint> Star(int x0, int y0) {
    ZArray<ZPoint> points;
    const int xs[] = {32, 40, 62, 44, 52, 32, 12, 20, 2, 24};
    const int ys[] = {-2, 22, 22, 36, 62, 46, 62, 36, 22, 22};
    for (int i = 0; i < 10; ++i)
        points.Add({x0 + xs[i], y0 + ys[i]});
    return points;
}

} // namespace

TEST(DrawerGolden, SystemPathShapes) {
    GdiSheet("drawer_gdi_shapes.png", [](ZDrawer& d, int x, int y, int cell) {
        const ZColor red = Rgba(230, 40, 40, 255), yellow = Rgba(250, 220, 40, 0xF0);
        const ZColorOp blend = ZColorOp::Alphablend, copy = ZColorOp::Copy;
        switch (cell) {
        case 0:
            d.Rectangle({x + 8, y + 8, x + 55, y + 55}, red, blend);
            d.Rectangle({x + 20, y + 20, x + 29, y + 29}, yellow, copy); // 10 x 10 inclusive
            d.Rectangle({x - 4, y + 40, x + 70, y + 70}, yellow, blend); // across the clip
            break;
        case 1:
            d.RoundRectangle({x + 8, y + 8, x + 55, y + 40}, 12, red, blend);
            d.RoundRectangle({x + 2, y + 30, x + 70, y + 70}, 20, yellow, copy);
            break;
        case 2:
            d.FillRoundRectangle({x + 8, y + 8, x + 55, y + 40}, 12, red, blend);
            d.FillRoundRectangle({x + 30, y + 30, x + 70, y + 70}, 8, yellow, copy);
            break;
        case 3:
            d.Circle(x + 32, y + 32, 20, red, blend);
            d.Circle(x + 32, y + 32, 5, yellow, blend);
            d.Circle(x + 4, y + 60, 14, yellow, copy);
            break;
        case 4:
            d.FillCircle(x + 32, y + 32, 20, red, blend);
            d.FillCircle(x + 60, y + 8, 12, yellow, copy);
            break;
        case 5: {
            // Three points: the system closes the triangle.
            ZArray<ZPoint> triangle;
            triangle.Add({x + 8, y + 10});
            triangle.Add({x + 56, y + 20});
            triangle.Add({x + 20, y + 56});
            d.PolyLine(triangle, red, blend);
            d.PolyLine(Star(x, y), yellow, copy);
            break;
        }
        case 6:
            d.FillPolygon(Star(x, y), red, blend);
            break;
        default: {
            ZArray<ZPoint> triangle;
            triangle.Add({x + 2, y + 2});
            triangle.Add({x + 70, y + 20});
            triangle.Add({x + 20, y + 70});
            d.FillPolygon(triangle, yellow, copy);
            d.Rectangle({x + 24, y + 24, x + 40, y + 40}, red, copy);
            break;
        }
        }
    });
}

TEST(DrawerGolden, SystemPathBlits) {
    ZBitmap wheel;
    rastertest::WheelSource(wheel); // 32 x 32, alpha falling off from the centre
    ZBitmap section(24, 16, true);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            Px(section, x, y) = ((x / 4 + y / 4) & 1) ? Rgba(250, 250, 250, 255) : Rgba(20, 60, 200, 255);
    GdiSheet("drawer_gdi_blits.png", [&](ZDrawer& d, int x, int y, int cell) {
        const ZColorOp blend = ZColorOp::Alphablend;
        switch (cell) {
        case 0:
            d.BitBlt({x + 16, y + 16, x + 47, y + 47}, wheel, 0, 0, 255, blend);
            d.BitBlt({x - 10, y - 10, x + 21, y + 21}, wheel, 0, 0, 255, blend); // cut by the clip
            break;
        case 1:
            d.BitBlt({x + 16, y + 16, x + 47, y + 47}, wheel, 0, 0, 128, blend);
            break;
        case 2:
            d.PatBlt({x, y, x + 63, y + 63}, wheel, {8, 8, 27, 27}, 255, blend);
            break;
        case 3:
            d.StretchBlt({x + 4, y + 10, x + 59, y + 53}, wheel, {0, 0, 31, 31}, 255, blend);
            break;
        case 4:
            d.StretchBltH({x + 2, y + 2, x + 61, y + 61}, wheel, {0, 10, 31, 21}, 255, blend);
            break;
        case 5:
            d.StretchBltV({x + 2, y + 2, x + 61, y + 61}, wheel, {10, 0, 21, 31}, 200, blend);
            break;
        case 6:
            d.StretchBlt({x + 2, y + 6, x + 61, y + 57}, section, {0, 0, 23, 15}, 255, ZColorOp::Copy);
            break;
        default:
            d.StretchBlt({x - 8, y + 20, x + 71, y + 43}, section, {4, 4, 15, 11}, 255, ZColorOp::Copy);
            d.BitBlt({x + 24, y + 24, x + 55, y + 55}, wheel, 0, 0, 255, blend);
            break;
        }
    });
}
