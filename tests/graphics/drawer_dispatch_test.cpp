// The drawer's choice between the system calls on a DIB-section target and the software members:
// one table over the primitives, the operations, the colour alphas, useGDI and the kind of
// target, read from the stand-in's call log and the pixels, as the drawer chooses and with the
// system path forced wherever it is allowed (the same today); then the cases where the choice
// shows in the picture.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ZArray.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZSysBitmap.h"
#include "platform/win32/GdiLog.h"
#include "raster_test_support.h"

using rastertest::Differing;
using rastertest::Px;
using rastertest::Rgba;
using rastertest::Same;

namespace {

enum class Path { Nothing, Software, Gdi };

// Gives the comparison words to print in place of enumerator numbers.
const char* Name(Path p) {
    return p == Path::Nothing ? "nothing" : (p == Path::Software ? "software" : "system call");
}

// When a primitive takes the system call, by the drawer's table.
enum class Rule {
    // The rule says which conditions must hold together; an operation that draws nothing is sorted
    // out before any rule is looked at.
    Never,      // always the software member
    Outline,    // opaque colour on a DIB target, useGDI not asked
    Shape,      // useGDI, opaque colour, DIB target
    Alphablend, // op 1 on a DIB target (blits; the alpha is the opacity)
};

// forced: the system path forced wherever it is allowed; else the drawer's table, which takes
// it for every primitive that has one.
Path Expected(Rule rule, ZColorOp op, uint8_t alpha, bool useGDI, bool dib, bool) {
    // This comes before the rules because it overrides them all. The cast is needed since the test
    // passes 17, a value beyond the last operation.
    if (op == ZColorOp::None || int32_t(op) > 16) return Path::Nothing;
    // Copy ignores the alpha, so it counts as opaque at any value. A blend counts as opaque from
    // 0xF0: 0xEF stays in software, 0xF0 may go to the system.
    const bool opaque = op == ZColorOp::Copy || (op == ZColorOp::Alphablend && alpha >= 0xF0);
    switch (rule) {
    case Rule::Never:
        return Path::Software;
    case Rule::Outline:
        return opaque && dib ? Path::Gdi : Path::Software;
    case Rule::Shape:
        return useGDI && opaque && dib ? Path::Gdi : Path::Software;
    case Rule::Alphablend:
        // The alpha plays no part here: a blit with a low opacity still takes the system call.
        return op == ZColorOp::Alphablend && dib ? Path::Gdi : Path::Software;
    }
    return Path::Nothing;
}

// A 6 x 6 source whose colours and alphas vary.
void MakeSource(ZBitmap& s) {
    // A plain bitmap. Red and alpha change with x and green with y, so a shifted, mirrored or
    // transposed blit gives other pixels; at x = 5 red is 200 and alpha 105.
    s.SetSize(6, 6, false);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            Px(s, x, y) = Rgba(40 * x, 255 - 40 * y, 90, 255 - 30 * x);
}

ZArray<ZPoint> Points(std::initializer_list<ZPoint> list) {
    ZArray<ZPoint> points;
    for (const ZPoint& p : list)
        points.Add(p);
    return points;
}

// One row of the table. The draw function uses fixed geometry, so two runs with the same alpha and
// operation can be compared pixel by pixel.
struct Slot {
    const char* name;
    Rule rule;
    // Must match the name in the call log exactly. It is empty for primitives under the Never
    // rule, and the tests check for that before searching.
    const char* call; // the system call of the GDI path
    std::function<void(ZDrawer&, ZBitmap& source, uint8_t alpha, ZColorOp op)> draw;
};

// Built on the first call and kept, so the returned reference stays valid across all the loops.
const std::vector<Slot>& Slots() {
    static const std::vector<Slot> slots = {
        {"Rectangle", Rule::Outline, "Rectangle",
         [](ZDrawer& d, ZBitmap&, uint8_t a, ZColorOp op) {
             d.Rectangle({3, 4, 20, 15}, Rgba(200, 40, 90, a), op);
         }},
        {"FillRectangle", Rule::Never, "",
         [](ZDrawer& d, ZBitmap&, uint8_t a, ZColorOp op) {
             d.FillRectangle({3, 4, 20, 15}, Rgba(200, 40, 90, a), op);
         }},
        {"FillRectangleGradient", Rule::Never, "",
         [](ZDrawer& d, ZBitmap&, uint8_t a, ZColorOp op) {
             d.FillRectangleGradient({3, 4, 20, 15}, Rgba(200, 40, 90, a), Rgba(10, 240, 30, a), 1, op);
         }},
        {"RoundRectangle", Rule::Shape, "RoundRect",
         [](ZDrawer& d, ZBitmap&, uint8_t a, ZColorOp op) {
             d.RoundRectangle({3, 4, 26, 19}, 5, Rgba(200, 40, 90, a), op);
         }},
        {"FillRoundRectangle", Rule::Shape, "RoundRect",
         [](ZDrawer& d, ZBitmap&, uint8_t a, ZColorOp op) {
             d.FillRoundRectangle({3, 4, 26, 19}, 5, Rgba(200, 40, 90, a), op);
         }},
        {"Circle", Rule::Shape, "Ellipse",
         [](ZDrawer& d, ZBitmap&, uint8_t a, ZColorOp op) { d.Circle(14, 12, 8, Rgba(200, 40, 90, a), op); }},
        {"FillCircle", Rule::Shape, "Ellipse",
         [](ZDrawer& d, ZBitmap&, uint8_t a, ZColorOp op) {
             d.FillCircle(14, 12, 8, Rgba(200, 40, 90, a), op);
         }},
        {"PolyLine", Rule::Shape, "Polygon",
         [](ZDrawer& d, ZBitmap&, uint8_t a, ZColorOp op) {
             d.PolyLine(Points({{2, 2}, {25, 6}, {8, 20}}), Rgba(200, 40, 90, a), op);
         }},
        {"FillPolygon", Rule::Shape, "Polygon",
         [](ZDrawer& d, ZBitmap&, uint8_t a, ZColorOp op) {
             d.FillPolygon(Points({{2, 2}, {25, 6}, {8, 20}}), Rgba(200, 40, 90, a), op);
         }},
        {"LineTo", Rule::Never, "",
         [](ZDrawer& d, ZBitmap&, uint8_t a, ZColorOp op) {
             // The line starts at the pen, so the pen is set first; without this the result would
             // depend on earlier drawing.
             d.MoveTo({1, 1});
             d.LineTo({25, 17}, Rgba(200, 40, 90, a), op);
         }},
        {"LineToF", Rule::Never, "",
         [](ZDrawer& d, ZBitmap&, uint8_t a, ZColorOp op) {
             d.MoveToF({1.5, 1.25});
             d.LineToF({25.5, 17.75}, Rgba(200, 40, 90, a), op);
         }},
        {"DrawAlphaMask", Rule::Never, "",
         [](ZDrawer& d, ZBitmap& s, uint8_t a, ZColorOp op) {
             ZAlphaMask mask;
             // The mask is made afresh from the varied source, so its values differ between runs
             // only if the source does.
             s.ToAlphaMask(mask);
             d.DrawAlphaMask({5, 5, 10, 10}, mask, 0, 0, Rgba(200, 40, 90, a), op);
         }},
        {"BitBlt", Rule::Alphablend, "AlphaBlend",
         [](ZDrawer& d, ZBitmap& s, uint8_t a, ZColorOp op) {
             d.BitBlt({5, 5, 10, 10}, s, 0, 0, a, op);
         }},
        {"PatBlt", Rule::Alphablend, "AlphaBlend",
         [](ZDrawer& d, ZBitmap& s, uint8_t a, ZColorOp op) {
             d.PatBlt({2, 3, 21, 17}, s, {1, 1, 4, 4}, a, op);
         }},
        {"StretchBlt", Rule::Alphablend, "AlphaBlend",
         [](ZDrawer& d, ZBitmap& s, uint8_t a, ZColorOp op) {
             d.StretchBlt({2, 3, 25, 19}, s, {0, 0, 5, 5}, a, op);
         }},
        {"StretchBltH", Rule::Alphablend, "AlphaBlend",
         [](ZDrawer& d, ZBitmap& s, uint8_t a, ZColorOp op) {
             d.StretchBltH({2, 3, 25, 19}, s, {0, 1, 5, 3}, a, op);
         }},
        {"StretchBltV", Rule::Alphablend, "AlphaBlend",
         [](ZDrawer& d, ZBitmap& s, uint8_t a, ZColorOp op) {
             d.StretchBltV({2, 3, 25, 19}, s, {1, 0, 3, 5}, a, op);
         }},
    };
    return slots;
}

void Background(ZBitmap& b, bool system) {
    // Large enough for each primitive's geometry. Red rises with x from 30 to 175 and blue falls
    // with y from 200 to 62, so a blend that reads the wrong background pixel shows up in the
    // comparison.
    b.SetSize(30, 24, system);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 30; ++x)
            Px(b, x, y) = Rgba(30 + 5 * x, 120, 200 - 6 * y, 255);
    b.ResetClipRect();
}

bool Called(const std::vector<Win32GdiCall>& calls, const std::string& name) {
    // Tells whether the call was made at all, not how often: a tiled blit may well make several.
    for (const Win32GdiCall& c : calls)
        if (c.name == name) return true;
    return false;
}

// The picture a plain target gets: what every software path must draw on a DIB target too.
void DrawOnPlain(const Slot& slot, ZBitmap& out, uint8_t alpha, ZColorOp op) {
    Background(out, false);
    ZBitmap source;
    MakeSource(source);
    // System calls are asked for here too, but a plain target has no DIB section for them, so this
    // stays the software picture.
    ZDrawerToZBitmap drawer(&out, true);
    slot.draw(drawer, source, alpha, op);
}

} // namespace

TEST(DrawerDispatch, EachPrimitiveTakesThePathOfItsTable) {
    // One operation that draws nothing, the two that can count as opaque, one that needs the
    // software, and one number past the end.
    const ZColorOp ops[] = {ZColorOp::None, ZColorOp::Alphablend, ZColorOp::Copy, ZColorOp::Invert,
                            ZColorOp(17)};
    // The middle value is the threshold for an opaque blend, the first lies just below it.
    const uint8_t alphas[] = {0xEF, 0xF0, 0xFF};
    // 17 primitives x 5 operations x 3 alphas x 2 x 2 make 1020 draws for each setting.
    for (bool forced : {false, true}) {
        ZDrawerToZBitmap::ForceSystemWhereAllowed(forced);
        for (const Slot& slot : Slots())
            for (ZColorOp op : ops)
                for (uint8_t alpha : alphas)
                    for (bool useGDI : {false, true})
                        for (bool dib : {false, true}) {
                            ZBitmap target, before, plain, source;
                            Background(target, dib);
                            // Plain in both cases: it only supplies the untouched pixels to
                            // compare with.
                            Background(before, false);
                            MakeSource(source);
                            ZDrawerToZBitmap drawer(&target, useGDI);
                            // Logging starts after the bitmaps are set up and stops straight after
                            // the draw, so the log holds the calls of this one primitive.
                            Win32GdiLogStart();
                            slot.draw(drawer, source, alpha, op);
                            const std::vector<Win32GdiCall> calls = Win32GdiLogStop();
                            Path got = Path::Nothing;
                            // The log is asked first, since a system call changes pixels too. A
                            // primitive without a call name can only be seen as software or
                            // nothing, and the comparison with the plain picture below has to
                            // catch a difference.
                            if (*slot.call && Called(calls, slot.call))
                                got = Path::Gdi;
                            else if (Differing(target, before) > 0)
                                got = Path::Software;
                            const Path want = Expected(slot.rule, op, alpha, useGDI, dib, forced);
                            const std::string where =
                                std::string(slot.name) + " op " + std::to_string(int(op)) + " alpha " +
                                std::to_string(alpha) + " useGDI " + std::to_string(useGDI) +
                                (dib ? " DIB" : " plain") + (forced ? " forced" : "");
                            EXPECT_STREQ(Name(got), Name(want)) << where;
                            // Checks more than the path: the software result on a DIB section must
                            // equal the one on a plain bitmap. System results are not compared, as
                            // they may differ.
                            if (want == Path::Software) {
                                DrawOnPlain(slot, plain, alpha, op);
                                EXPECT_EQ(Differing(target, plain), 0) << where;
                            }
                        }
    }
    // The setting is static and would otherwise carry over into the tests that run later.
    ZDrawerToZBitmap::ForceSystemWhereAllowed(false);
}

TEST(DrawerDispatch, SoftwareForcedOnDIBTargetsDrawsThePlainTargetsPixels) {
    // Overrides the table for all drawers until it is switched off at the end of the test.
    ZDrawerToZBitmap::ForceSoftware(true);
    for (const Slot& slot : Slots())
        for (ZColorOp op : {ZColorOp::Alphablend, ZColorOp::Copy, ZColorOp::Modulate}) {
            ZBitmap target, plain, source;
            Background(target, true);
            MakeSource(source);
            // With useGDI, a DIB section and alpha 0xFF, the table would send many of these draws
            // to the system, so the absence of the call is due to the forced setting.
            ZDrawerToZBitmap drawer(&target, true);
            Win32GdiLogStart();
            slot.draw(drawer, source, 0xFF, op);
            const std::vector<Win32GdiCall> calls = Win32GdiLogStop();
            if (*slot.call) EXPECT_FALSE(Called(calls, slot.call)) << slot.name;
            DrawOnPlain(slot, plain, 0xFF, op);
            EXPECT_EQ(Differing(target, plain), 0) << slot.name << " op " << int(op);
        }
    ZDrawerToZBitmap::ForceSoftware(false);
}

TEST(DrawerDispatch, FillRectangleWritesAnOpaqueColourAsItIsAndBlendsAnyOther) {
    ZBitmap target;
    rastertest::Make(target, 4, 4, Rgba(100, 100, 100, 0x80));
    ZDrawerToZBitmap drawer(&target);
    // Alpha 255 is stored unchanged, alpha included. Sent through the blend, red would come out as
    // 200 x 255 >> 8 = 199.
    drawer.FillRectangle({0, 0, 1, 3}, Rgba(200, 10, 50, 255), ZColorOp::Alphablend);
    // 254 is the highest alpha that is still blended; the 0xF0 threshold of the system shapes does
    // not apply to this fill.
    drawer.FillRectangle({2, 0, 3, 3}, Rgba(200, 10, 50, 254), ZColorOp::Alphablend);
    EXPECT_TRUE(Same(Px(target, 0, 0), Rgba(200, 10, 50, 255)));
    // (200 x 254 + 100 x 1) >> 8 and so on; the pixel keeps its alpha.
    EXPECT_TRUE(Same(Px(target, 3, 3), Rgba(198, 10, 50, 0x80)));
}

TEST(DrawerDispatch, CirclesAreOpaqueSystemEllipsesFromAlpha0xF0) {
    ZDrawerToZBitmap::ForceSystemWhereAllowed(true);
    // The two sides of the threshold: 0xF0 goes to the system ellipse, 0xEF to the software
    // circle.
    for (uint8_t alpha : {uint8_t(0xF0), uint8_t(0xEF)}) {
        ZBitmap target, plain;
        Background(target, true);
        Background(plain, false);
        ZDrawerToZBitmap drawer(&target, true), reference(&plain);
        drawer.FillCircle(14, 12, 8, Rgba(200, 40, 90, alpha), ZColorOp::Alphablend);
        reference.FillCircle(14, 12, 8, Rgba(200, 40, 90, alpha), ZColorOp::Alphablend);
        const ZColor centre = Px(target, 14, 12);
        if (alpha == 0xF0) {
            // The system brush paints the colour itself, not a blend.
            EXPECT_EQ(centre.r, 200);
            EXPECT_EQ(centre.g, 40);
            EXPECT_EQ(centre.b, 90);
        } else {
            EXPECT_EQ(Differing(target, plain), 0);
            // The background red at x = 14 is 30 + 5 x 14 = 100, so any real blend falls below
            // 200.
            EXPECT_NE(centre.r, 200);
        }
    }
    ZDrawerToZBitmap::ForceSystemWhereAllowed(false);
}

TEST(DrawerDispatch, ThreePointPolyLineIsAClosedTriangleOnlyOnTheSystemPath) {
    ZDrawerToZBitmap::ForceSystemWhereAllowed(true);
    // The points form two sides of a right triangle, the top edge and the diagonal. The left side
    // at x = 2 is drawn only if the shape is closed.
    const ZArray<ZPoint> points = Points({{2, 2}, {20, 2}, {2, 20}});
    ZBitmap gdi, software;
    Background(gdi, true);
    Background(software, false);
    const ZColor before = Px(software, 2, 11);
    ZDrawerToZBitmap(&gdi, true).PolyLine(points, Rgba(255, 255, 0, 255), ZColorOp::Alphablend);
    ZDrawerToZBitmap(&software, true).PolyLine(points, Rgba(255, 255, 0, 255), ZColorOp::Alphablend);
    // (2, 11) lies on the closing edge from (2, 20) back to (2, 2).
    EXPECT_TRUE(Same(Px(gdi, 2, 11), Rgba(255, 255, 0, Px(gdi, 2, 11).a)));
    EXPECT_TRUE(Same(Px(software, 2, 11), before));
    EXPECT_EQ(Px(software, 11, 2).g, 254); // the first segment, blended at full strength
    // The software path leaves the pen at the last point, as a chain of lines would.
    EXPECT_EQ(software.GetPen().x, 2);
    EXPECT_EQ(software.GetPen().y, 20);
    ZDrawerToZBitmap::ForceSystemWhereAllowed(false);
}

TEST(DrawerDispatch, CopyBlitsTakeTheSourceAsItIsWithoutAPremultipliedCopy) {
    ZBitmap target, source;
    Background(target, true);
    MakeSource(source);
    ZDrawerToZBitmap drawer(&target, true);
    // An opacity of 0x10 would leave the source barely visible if it were applied. Source column 5
    // lands on target column 4 + 5 = 9.
    drawer.BitBlt({4, 4, 9, 9}, source, 0, 0, 0x10, ZColorOp::Copy);
    EXPECT_TRUE(Same(Px(target, 9, 4), Px(source, 5, 0))); // alpha 105 copied, 0x10 ignored
    // A null here means that no premultiplied copy was made; blends create one, a plain copy has
    // no use for it.
    EXPECT_EQ(source.GetAlphaSys(), nullptr);
}

TEST(DrawerDispatch, AlphaBlitsMakeThePremultipliedCopyOnceUntilUpdateBitmap) {
    ZBitmap target, source;
    Background(target, true);
    MakeSource(source);
    // Blending blits take the system call on a DIB section even when useGDI is not asked for.
    ZDrawerToZBitmap drawer(&target, false);
    // Counts the sections created in a log; the comparison adds 1 for each match.
    auto sections = [](const std::vector<Win32GdiCall>& calls) {
        int n = 0;
        for (const Win32GdiCall& c : calls)
            n += c.name == "CreateDIBSection";
        return n;
    };
    // The target's own section was created before the log began, so the single one counted belongs
    // to the copy: the first blit makes it and the second uses it again.
    Win32GdiLogStart();
    drawer.BitBlt({4, 4, 9, 9}, source, 0, 0, 255, ZColorOp::Alphablend);
    drawer.BitBlt({12, 4, 17, 9}, source, 0, 0, 255, ZColorOp::Alphablend);
    EXPECT_EQ(sections(Win32GdiLogStop()), 1);
    ZSysBitmap* copy = source.GetAlphaSys();
    ASSERT_NE(copy, nullptr);
    // Changed pixels: the stale copy would still blend the old ones.
    source.Fill(Rgba(0, 0, 255, 255));
    // Whoever changes the pixels of a source must make this call. It drops the copy, and the next
    // blending blit builds a new one from the current pixels.
    ZDrawerToZBitmap::UpdateBitmap(source);
    EXPECT_EQ(source.GetAlphaSys(), nullptr);
    drawer.BitBlt({20, 4, 25, 9}, source, 0, 0, 255, ZColorOp::Alphablend);
    EXPECT_EQ(Px(target, 22, 6).b, 254); // premultiplied: 255 x 255 >> 8
    // The old source had red 40 x 2 = 80 at this place, so any red left would come from the stale
    // copy.
    EXPECT_EQ(Px(target, 22, 6).r, 0);
}

TEST(DrawerDispatch, CopyStretchIsTheSystemStretchOnlyBetweenTwoDIBs) {
    for (bool sourceDIB : {true, false}) {
        ZBitmap target, plain, source;
        Background(target, true);
        Background(plain, false);
        // Only the kind of source varies; the target is a DIB section in both rounds.
        source.SetSize(6, 6, sourceDIB);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                Px(source, x, y) = Rgba(40 * x, 255 - 40 * y, 90, 255);
        Win32GdiLogStart();
        ZDrawerToZBitmap(&target).StretchBlt({2, 2, 13, 13}, source, {0, 0, 5, 5}, 255, ZColorOp::Copy);
        const std::vector<Win32GdiCall> calls = Win32GdiLogStop();
        EXPECT_EQ(Called(calls, "StretchBlt"), sourceDIB);
        // The destination is 12 x 12 for a 6 x 6 source. Target column 13 is offset 11, which
        // halves to source column 5, red 200; row 13 likewise gives source row 5, green 255 - 200
        // = 55.
        if (sourceDIB) {
            // Nearest pixel, two destination pixels per source pixel.
            EXPECT_EQ(Px(target, 13, 2).r, 200);
            EXPECT_EQ(Px(target, 2, 13).g, 55);
        } else {
            ZDrawerToZBitmap(&plain).StretchBlt({2, 2, 13, 13}, source, {0, 0, 5, 5}, 255, ZColorOp::Copy);
            EXPECT_EQ(Differing(target, plain), 0);
        }
    }
}

TEST(DrawerDispatch, PixelsOutsideTheClipReadBlackAndAreNotWritten) {
    ZBitmap target;
    rastertest::Make(target, 8, 8, Rgba(1, 2, 3, 4));
    // The clip edges are inclusive, so (5, 5) is still inside and both readable and writable.
    target.SetClipRect({2, 2, 5, 5});
    ZDrawerToZBitmap drawer(&target);
    // Column 1 lies left of the clip and row 6 in the next line below it. Both exist in the
    // bitmap, but the clip hides them, and the answer is opaque black rather than a zero value.
    EXPECT_EQ(drawer.GetPixel({1, 3}).GetValue(), 0xFF000000u);
    EXPECT_EQ(drawer.GetPixel({3, 6}).GetValue(), 0xFF000000u);
    EXPECT_TRUE(Same(drawer.GetPixel({5, 5}), Rgba(1, 2, 3, 4)));
    // One column past the right edge of the clip: the write is dropped without an error.
    drawer.SetPixel({6, 3}, Rgba(9, 9, 9, 9));
    // Inside the clip all four channels are stored as given, with no blending by the alpha of 6.
    drawer.SetPixel({3, 3}, Rgba(9, 8, 7, 6));
    EXPECT_TRUE(Same(Px(target, 6, 3), Rgba(1, 2, 3, 4)));
    EXPECT_TRUE(Same(Px(target, 3, 3), Rgba(9, 8, 7, 6)));
}
