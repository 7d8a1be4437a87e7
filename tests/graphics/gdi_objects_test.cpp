// GDI wrappers: shared handle records, inclusive shapes, alpha blends and their tiling, device
// contexts of system bitmaps, mask regions and the error texts.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bitmap_test_support.h"
#include "core/ZException.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZGdiObjects.h"
#include "graphics/ZSysBitmap.h"
#include "platform/win32/GdiLog.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WindowEmulation.h"

namespace {

// A system bitmap with a DC on it for the lifetime of the fixture.
struct Canvas {
    // The third bitmap argument asks for a system bitmap with direct access, so what GDI draws
    // through the DC can be read back by At without a copy step.
    Canvas(int w, int h, uint32_t fill = 0xFFFFFFFFu) : bitmap(w, h, true) {
        bitmap.Fill(ZColor(fill));
        bitmap.GetDirectSys()->CreateDC(dc);
    }
    // This body runs before the members are destroyed, so the bitmap leaves the DC while both
    // still exist; GDI will not delete a bitmap that is selected into a DC.
    ~Canvas() { dc.Deselect(*bitmap.GetDirectSys()); }
    // Takes x first although rows are addressed by y, checks no bounds and returns the alpha byte
    // too. Tests of pen outlines mask with 0xFFFFFF, since plain GDI drawing does not maintain
    // alpha.
    uint32_t At(int x, int y) const { return bitmap.GetRow(y)[x].GetValue(); }
    // Must stay declared before the DC: members are built in this order and destroyed in reverse,
    // so the bitmap outlives the DC that draws on it.
    ZBitmap bitmap;
    ZWin32DC dc;
};

// Puts the coordinates into the colour, so a wrong pixel tells where it came from: (3, 4) gives
// 0xFF000403. Coordinates must stay below 256. Alpha is 255, so a blend at full strength
// reproduces the value exactly.
uint32_t SourcePixel(int x, int y) {
    return 0xFF000000u | uint32_t(y) << 8 | uint32_t(x);
}

// What a call threw. If nothing was thrown the text stays empty and the code -1, which matches
// none of the expected codes 0 and 768.
struct Thrown {
    std::string message;
    int32_t code = -1;
};

// Runs the callable and turns a ZException into comparable values. Exceptions of other types pass
// through and fail the test in gtest.
template <class F>
Thrown ThrownBy(F&& f) {
    Thrown t;
    try {
        f();
    } catch (const ZException& e) {
        // ErrorOf takes a callable, so the caught exception is thrown once more inside one to
        // obtain its text.
        t.message = bitmaptest::ErrorOf([&] { throw e; });
        t.code = e.GetCode();
    }
    return t;
}

} // namespace

TEST(GdiObjects, CopiesShareOneRecordAndTheLastDeletesTheHandle) {
    // Counts are compared with this starting value, because other objects may already be alive in
    // the process.
    const int32_t objects = Win32GetGdiObjectCount();
    // Held by pointer so that the test decides when each of the two wrappers dies.
    auto first = std::make_unique<ZWin32Pen>(1, ZColor(0xFF0000FFu), PS_SOLID);
    auto second = std::make_unique<ZWin32Pen>(*first);
    EXPECT_EQ(first->GetRecord(), second->GetRecord());
    EXPECT_EQ(second->GetRecord()->references, 2);
    first.reset();
    // Still one object above the start: two wrappers were made but only one pen, and destroying
    // the first must not delete it.
    EXPECT_EQ(Win32GetGdiObjectCount(), objects + 1);
    EXPECT_EQ(second->GetRecord()->references, 1);
    {
        Canvas c(4, 4);
        c.dc.Select(*second); // still usable
        c.dc.Rectangle(0, 0, 3, 3);
        // Needed before the reset below, as GDI does not delete a pen that is selected into a DC.
        c.dc.Deselect(*second);
        // The pen is blue in ZColor's order, with blue in the low byte. A COLORREF keeps red
        // there, so an unconverted colour would show up here as 0xFF0000.
        EXPECT_EQ(c.At(0, 0) & 0xFFFFFFu, 0xFFu);
    }
    second.reset();
    EXPECT_EQ(Win32GetGdiObjectCount(), objects);
    {
        ZWin32Brush hollow;
        ZWin32Brush copy(hollow);
        EXPECT_EQ(hollow.GetHandle(), GetStockObject(NULL_BRUSH));
        // Stock objects belong to the system, so the record must not delete the handle when its
        // last wrapper goes.
        EXPECT_FALSE(hollow.GetRecord()->owned);
    }
    // The stock brush is still there and still draws nothing.
    Canvas c(4, 4);
    ZWin32Brush hollow;
    c.dc.Select(hollow);
    c.dc.Rectangle(0, 0, 3, 3);
    c.dc.Deselect(hollow);
    // The outline covers rows and columns 0 and 3, so only a fill could have changed (1, 1).
    EXPECT_EQ(c.At(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(Win32GetGdiObjectCount(), objects + 1); // the canvas's bitmap
}

TEST(GdiObjects, ShapesTakeInclusiveCorners) {
    using Shape = void (*)(ZWin32DC&);
    struct Case {
        const char* name;
        Shape draw;
    };
    const Case cases[] = {
        {"Rectangle", [](ZWin32DC& dc) { dc.Rectangle(0, 0, 9, 9); }},
        {"RoundRect", [](ZWin32DC& dc) { dc.RoundRect(0, 0, 9, 9, 4, 4); }},
        {"Ellipse", [](ZWin32DC& dc) { dc.Ellipse(0, 0, 9, 9); }},
        {"FocusRect", [](ZWin32DC& dc) { dc.FocusRect(0, 0, 9, 9); }},
    };
    for (const Case& c : cases) {
        Canvas canvas(12, 12);
        ZWin32Pen pen(1, ZColor(0xFF000000u), PS_SOLID);
        // Without a fill, whatever appears on the canvas comes from the outline alone.
        ZWin32Brush hollow;
        canvas.dc.Select(pen);
        canvas.dc.Select(hollow);
        c.draw(canvas.dc);
        canvas.dc.Deselect(hollow);
        canvas.dc.Deselect(pen);
        // One touched pixel in column 9 and one in row 9 are enough, because curves and the dotted
        // focus rectangle do not cover a whole edge.
        bool column9 = false, row9 = false;
        for (int i = 0; i < 12; ++i) {
            column9 |= (canvas.At(9, i) & 0xFFFFFFu) != 0xFFFFFFu;
            row9 |= (canvas.At(i, 9) & 0xFFFFFFu) != 0xFFFFFFu;
            // GDI itself excludes the right and bottom edge: a raw Rectangle(0, 0, 9, 9) would end
            // at 8. The wrapper has to pass one more, and column and row 10 show that it does not
            // pass too much.
            EXPECT_EQ(canvas.At(10, i) & 0xFFFFFFu, 0xFFFFFFu) << c.name << " column 10, row " << i;
            EXPECT_EQ(canvas.At(i, 10) & 0xFFFFFFu, 0xFFFFFFu) << c.name << " row 10, column " << i;
        }
        EXPECT_TRUE(column9 && row9) << c.name;
    }
    // The rectangle outlines exactly 0..9.
    Canvas canvas(12, 12);
    // Nothing is selected here, so the DC's default black pen draws the outline.
    canvas.dc.Rectangle(0, 0, 9, 9);
    EXPECT_EQ(canvas.At(9, 9) & 0xFFFFFFu, 0u);
    EXPECT_EQ(canvas.At(0, 5) & 0xFFFFFFu, 0u);
}

TEST(GdiObjects, TiledAlphaBlendsRepeatTheSourceAndCutTheLastTile) {
    ZBitmap source(10, 10, true);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            source.GetRow(y)[x] = ZColor(SourcePixel(x, y));
    ZWin32DC src;
    source.GetDirectSys()->CreateDC(src);
    // Taken after the source DC exists, so the comparison at the end covers only DCs made in the
    // block between.
    const int32_t dcs = Win32GetDCCount();
    {
        // One pixel of grey remains around the target, which spans 1 to 25 and 1 to 12, so drawing
        // outside it is noticed.
        Canvas c(27, 14, 0xFF808080u);
        Win32GdiLogStart();
        c.dc.AlphaBlendTiled(1, 1, 25, 12, src, 0, 0, 9, 9, 255, false);
        // 3 x 2 unscaled calls (x, y, width, height, source x, y, width, height), the last
        // column 5 wide and the last row 2 tall.
        std::vector<std::vector<int64_t>> blends;
        // Only the first eight arguments, the two rectangles, are compared; the blend settings
        // after them are dropped.
        for (const Win32GdiCall& k : Win32GdiLogStop())
            if (k.name == "AlphaBlend") blends.emplace_back(k.args.begin(), k.args.begin() + 8);
        EXPECT_EQ(blends, (std::vector<std::vector<int64_t>>{{1, 1, 10, 10, 0, 0, 10, 10},
                                                             {11, 1, 10, 10, 0, 0, 10, 10},
                                                             {21, 1, 5, 10, 0, 0, 5, 10},
                                                             {1, 11, 10, 2, 0, 0, 10, 2},
                                                             {11, 11, 10, 2, 0, 0, 10, 2},
                                                             {21, 11, 5, 2, 0, 0, 5, 2}}));
        // Tiles are counted from the target's corner, not the canvas's: (12, 11) shows source
        // pixel (1, 0).
        for (int y = 1; y <= 12; ++y)
            for (int x = 1; x <= 25; ++x)
                ASSERT_EQ(c.At(x, y), SourcePixel((x - 1) % 10, (y - 1) % 10)) << x << ", " << y;
        EXPECT_EQ(c.At(26, 5), 0xFF808080u);
        EXPECT_EQ(c.At(5, 13), 0xFF808080u);
        EXPECT_EQ(c.At(0, 0), 0xFF808080u);
        // Rows repeat downwards at the source width, columns repeat to the right at its height.
        Canvas v(10, 25);
        v.dc.AlphaBlendTiledV(0, 0, 9, 24, src, 0, 0, 9, 9, 255, false);
        // Row 24 is in the third tile, 24 - 20 = 4 rows down.
        EXPECT_EQ(v.At(3, 24), SourcePixel(3, 4));
        Canvas h(25, 10);
        h.dc.AlphaBlendTiledH(0, 0, 24, 9, src, 0, 0, 9, 9, 255, false);
        EXPECT_EQ(h.At(24, 3), SourcePixel(4, 3));
        // Empty or reversed source rectangles and reversed destinations draw nothing (and end).
        Canvas e(8, 8);
        // With inclusive corners, 5 to 4 is a width of 4 - 5 + 1 = 0; a loop advancing by that
        // tile width would never reach the far edge.
        e.dc.AlphaBlendTiled(0, 0, 7, 7, src, 5, 0, 4, 9, 255, false);
        e.dc.AlphaBlendTiledV(0, 0, 7, 7, src, 0, 5, 9, 4, 255, false);
        e.dc.AlphaBlendTiledH(0, 0, 7, 7, src, 5, 0, 4, 9, 255, false);
        e.dc.AlphaBlend(7, 0, 0, 7, src, 0, 0, 9, 9, 255, false);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(e.At(x, y), 0xFFFFFFFFu);
        // A source beyond its bitmap is refused by GDI.
        const Thrown t = ThrownBy([&] { e.dc.AlphaBlend(0, 0, 7, 7, src, 5, 5, 14, 14, 255, false); });
        EXPECT_EQ(t.message, "GDI operation error.");
        EXPECT_EQ(t.code, 768);
    }
    EXPECT_EQ(Win32GetDCCount(), dcs); // memory DCs go with DeleteDC
    src.Deselect(*source.GetDirectSys());
}

TEST(GdiObjects, CreateDCClipsOnlyToASmallerClip) {
    // The whole bitmap, a smaller clip, and reversed ones (what an intersection of two clips
    // that do not meet leaves): the system would turn those corners the right way round.
    const ZRect clips[] = {{0, 0, 5, 5}, {1, 2, 3, 4}, {4, 1, 1, 4}, {1, 4, 4, 1}};
    for (const ZRect& clip : clips) {
        // Corners are inclusive, so 0 to 5 is the full width of 6 and needs no region.
        const bool whole = clip.left == 0 && clip.top == 0 && clip.right == 5 && clip.bottom == 5;
        ZBitmap b(6, 6, true);
        b.Fill(ZColor(0xFFFFFFFFu));
        b.SetClipRect(clip);
        ZWin32DC dc;
        // Logging spans only CreateDC, so the count holds just the regions selected while the DC
        // is set up.
        Win32GdiLogStart();
        b.GetDirectSys()->CreateDC(dc);
        int clipRegions = 0;
        for (const Win32GdiCall& c : Win32GdiLogStop())
            clipRegions += c.name == "SelectClipRgn";
        EXPECT_EQ(clipRegions, whole ? 0 : 1);
        // A RECT excludes its right and bottom edge, unlike ZRect, hence 6 rather than 5.
        const RECT all{0, 0, 6, 6};
        ZWin32Brush black(ZColor(0xFF000000u));
        FillRect(static_cast<HDC>(dc.GetHandle()), &all, static_cast<HBRUSH>(black.GetHandle()));
        dc.Deselect(*b.GetDirectSys());
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                // For a reversed clip no x or y can satisfy both bounds, so the whole bitmap is
                // expected to stay white.
                const bool inside = x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom;
                EXPECT_EQ(b.GetRow(y)[x].GetValue() & 0xFFFFFFu, inside ? 0u : 0xFFFFFFu)
                    << x << ", " << y << " in clip " << clip.left << ", " << clip.top << ", " << clip.right
                    << ", " << clip.bottom;
            }
    }
}

TEST(GdiObjects, MaskRegionRemovesPixelsBelowTheThreshold) {
    ZAlphaMask mask;
    mask.SetSize(20, 3); // across two tiles
    for (int x = 0; x < 20; ++x) {
        mask.SetValue(x, 0, 255);
        // The ramp puts values on both sides of each threshold above 0, which checks that a value
        // equal to the threshold stays in.
        mask.SetValue(x, 1, uint8_t(x));
        mask.SetValue(x, 2, 1);
    }
    // Threshold 0 keeps all 60 pixels, 1 drops only (0, 1), and 2 drops columns 0 and 1 of the
    // ramp and the whole last row.
    for (int threshold : {0, 1, 2}) {
        ZWin32Region region(0, 0, 0, 0, true);
        mask.CreateRegion(region, uint8_t(threshold));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 20; ++x)
                EXPECT_EQ(PtInRegion(static_cast<HRGN>(region.GetHandle()), x, y) != FALSE,
                          mask.GetValue(x, y) >= threshold)
                    << threshold << ": " << x << ", " << y;
        // Column 20 is just past the mask, so it must stay out even at threshold 0, where a value
        // of 0 would count as inside.
        EXPECT_FALSE(PtInRegion(static_cast<HRGN>(region.GetHandle()), 20, 0));
    }
}

TEST(GdiObjects, FailuresThrowTheirTexts) {
    Canvas c(4, 4);
    ZWin32Region none(nullptr, false);
    ZBitmap other(2, 2, true);
    ZWin32DC busy;
    // Keeps the second bitmap selected here during the cases, because GDI lets a bitmap be in only
    // one DC at a time.
    other.GetDirectSys()->CreateDC(busy);
    struct Case {
        const char* message;
        int32_t code;
        const char* fails; // the stand-in's call made to fail once, or null
        // A std::function rather than a plain pointer, since some cases capture the canvas or the
        // objects above.
        std::function<void()> call;
    };
    const Case cases[] = {
        {"Could not create system pen.", 0, "CreatePen", [] { ZWin32Pen(1, ZColor(0xFF000000u), PS_SOLID); }},
        {"Could not create solid brush.", 0, "CreateSolidBrush", [] { ZWin32Brush(ZColor(0xFF000000u)); }},
        {"Could not create hollow brush.", 0, "GetStockObject", [] { ZWin32Brush(); }},
        {"Could not create rectangular region.", 0, "CreateRectRgn", [] { ZWin32Region(0, 0, 3, 3, true); }},
        {"Could not create rectangular region.", 0, "CreateEllipticRgn",
         [] { ZWin32Region(0, 0, 3, 3, false); }},
        {"Could not create device context compatible with desktop.", 0, "CreateCompatibleDC",
         [] { ZWin32DC().CreateCompatibleWithDesktop(); }},
        {"Could not create compatible device context.", 0, "CreateCompatibleDC",
         [&] { ZWin32DC().CreateCompatible(c.dc); }},
        {"Could not create device context for a window.", 0, "GetDC",
         [] { ZWin32DC().CreateForWindow(nullptr); }},
        {"Could not create device context for a window.", 0, nullptr,
         [] { ZWin32DC().CreateForWindow(reinterpret_cast<void*>(intptr_t(0x1234))); }},
        {"Not initialized GDI object specified to select.", 0, nullptr, [&] { c.dc.Select(none); }},
        {"Not initialized clipping region specified to select.", 0, nullptr,
         [&] { c.dc.SelectClipRegion(none); }},
        // A bitmap already selected into another DC is refused.
        {"GDI operation error.", 768, nullptr, [&] { c.dc.Select(*other.GetDirectSys()); }},
        {"GDI operation error.", 768, "Ellipse", [&] { c.dc.Ellipse(0, 0, 3, 3); }},
        {"GDI operation error.", 768, "SelectClipRgn",
         [&] {
             // The armed failure applies to SelectClipRgn by name, so creating this region still
             // succeeds.
             ZWin32Region r(0, 0, 1, 1, true);
             c.dc.SelectClipRegion(r);
         }},
        {"GDI operation error.", 768, "AlphaBlend",
         [&] { c.dc.AlphaBlend(0, 0, 1, 1, c.dc, 0, 0, 1, 1, 255, true); }},
        {"Could not create system bitmap with direct access.", 0, "CreateDIBSection",
         [] { ZBitmap(5, 5, true); }},
        {"Could not create system bitmap with alpha.", 0, "CreateDIBSection",
         [] {
             ZBitmap b(5, 5);
             b.CreateAlphaSysBitmap();
         }},
    };
    // Taken once the canvas and the busy DC exist; a failing call that left an object or DC behind
    // would raise the counts checked after the loop.
    const int32_t objects = Win32GetGdiObjectCount(), dcs = Win32GetDCCount();
    for (const Case& k : cases) {
        if (k.fails) Win32GdiFailNext(k.fails, 1);
        const Thrown t = ThrownBy(k.call);
        // Clears a failure that was not used up, so it cannot strike in the next case.
        Win32GdiFailNone();
        EXPECT_EQ(t.message, k.message) << (k.fails ? k.fails : "");
        EXPECT_EQ(t.code, k.code) << k.message;
    }
    EXPECT_EQ(Win32GetGdiObjectCount(), objects);
    EXPECT_EQ(Win32GetDCCount(), dcs);
    // Releases the bitmap before it and the DC are destroyed at the end of the test.
    busy.Deselect(*other.GetDirectSys());

    // A refused section leaves the bitmap empty, also one that had pixels before.
    ZBitmap sized(3, 3);
    Win32GdiFailNext("CreateDIBSection", 1);
    EXPECT_EQ(ThrownBy([&] { sized.SetSize(6, 6, true); }).message,
              "Could not create system bitmap with direct access.");
    EXPECT_TRUE(sized.IsEmpty());
    EXPECT_EQ(sized.GetStorage(), nullptr);
}
