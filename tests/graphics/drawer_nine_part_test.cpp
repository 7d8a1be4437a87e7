// Bitmap parts drawn by fill mode, nine-part drawing and the mirrored gradient: the primitive
// calls they make, and the exact pixels of the software drawer.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "raster_test_support.h"

using namespace rastertest;

namespace {

// Gives left, top, right, bottom, with the last two inclusive as in ZRect.
std::string R(const ZRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Records the primitives it is asked for.
class RecordingDrawer : public ZDrawer {
public:
    // The overrides draw nothing and leave out alpha and operation; what remains is the order and
    // the rectangles of the calls that the inherited drawing methods make.
    void PatBlt(const ZRect& d, ZBitmap&, const ZRect& s, uint8_t, ZColorOp) override {
        calls.push_back("pat " + R(d) + " " + R(s));
    }
    // A copy keeps its size, so the source's top left corner says everything about the source
    // rectangle.
    void BitBlt(const ZRect& d, ZBitmap&, int32_t sx, int32_t sy, uint8_t, ZColorOp) override {
        calls.push_back("bit " + R(d) + " " + std::to_string(sx) + "," + std::to_string(sy));
    }
    void StretchBlt(const ZRect& d, ZBitmap&, const ZRect& s, uint8_t, ZColorOp) override {
        calls.push_back("stretch " + R(d) + " " + R(s));
    }
    void StretchBltH(const ZRect& d, ZBitmap&, const ZRect& s, uint8_t, ZColorOp) override {
        calls.push_back("stretchH " + R(d) + " " + R(s));
    }
    void StretchBltV(const ZRect& d, ZBitmap&, const ZRect& s, uint8_t, ZColorOp) override {
        calls.push_back("stretchV " + R(d) + " " + R(s));
    }
    // Only red is noted, so the end colours in a test must differ in red to be told apart.
    void FillRectangleGradient(const ZRect& r, ZColor a, ZColor b, int32_t direction, ZColorOp) override {
        calls.push_back("gradient " + R(r) + " " + std::to_string(a.r) + ">" + std::to_string(b.r) + " d" +
                        std::to_string(direction));
    }
    // In call order. It grows until a test clears it, so a test that checks several draws clears
    // it in between.
    std::vector<std::string> calls;
};

// Colours encode coordinates: in the 10 x 10 source, pixel (7, 3) is red 70 and green 30, so
// comparing colours compares source positions.
void Positions(ZBitmap& s, int w, int h) {
    s.SetSize(w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Px(s, x, y) = Rgba(10 * x, 10 * y, 77, 255);
}

TEST(DrawBitmapPart, FillModesPickTheirPrimitive) {
    ZBitmap source;
    Positions(source, 4, 4);
    RecordingDrawer d;
    // The index is the fill mode: 0 stretches both ways, 1 and 2 go to StretchBltV and
    // StretchBltH, 3 tiles.
    const char* expected[] = {"stretch 0,0,9,9 1,1,2,2", "stretchV 0,0,9,9 1,1,2,2",
                              "stretchH 0,0,9,9 1,1,2,2", "pat 0,0,9,9 1,1,2,2"};
    for (int32_t fill = 0; fill < 4; ++fill) {
        d.calls.clear();
        d.DrawBitmapPart({0, 0, 9, 9}, source, {1, 1, 2, 2}, fill, 255, ZColorOp::Copy);
        ASSERT_EQ(d.calls.size(), 1u);
        EXPECT_EQ(d.calls[0], expected[fill]);
    }
    // Mode 4 is the first value past the valid ones. FAIL() leaves the test if the call returns
    // without throwing.
    try {
        d.DrawBitmapPart({0, 0, 9, 9}, source, {1, 1, 2, 2}, 4, 255, ZColorOp::Copy);
        FAIL();
    } catch (const ZException& e) {
        EXPECT_EQ(ZString::Compare(e.GetMessage(),
                                   ZString("Invalid bitmap layout flags specified for processing.")),
                  0);
    }
}

TEST(DrawBitmapNinePart, PartsAndTheirRectangles) {
    ZBitmap source;
    Positions(source, 30, 20);
    RecordingDrawer d;
    // As large as the source: one copy, whatever the corners.
    d.DrawBitmapNinePart({5, 6, 34, 25}, source, {0, 0, 29, 19}, 4, 4, 0, 1, 2, 255, ZColorOp::Copy);
    // The target is 34 - 5 + 1 = 30 wide and 25 - 6 + 1 = 20 high, just like the source, so the
    // three fill modes go unused.
    EXPECT_EQ(d.calls, std::vector<std::string>{"bit 5,6,34,25 0,0"});

    d.calls.clear();
    // Corners are 4 wide and 3 high. In the 60 x 40 target the right ones start at 60 - 4 = 56 and
    // the bottom ones at 40 - 3 = 37; in the 30 x 20 source at 26 and 17. The fill modes 0, 1, 2
    // belong to the centre, the top and bottom edges, and the left and right edges.
    d.DrawBitmapNinePart({0, 0, 59, 39}, source, {0, 0, 29, 19}, 4, 3, 0, 1, 2, 255, ZColorOp::Copy);
    EXPECT_EQ(d.calls,
              (std::vector<std::string>{"stretchV 4,0,55,2 4,0,25,2", "stretchV 4,37,55,39 4,17,25,19",
                                        "bit 0,0,3,2 0,0", "bit 0,37,3,39 0,17", "bit 56,0,59,2 26,0",
                                        "bit 56,37,59,39 26,17", "stretchH 0,3,3,36 0,3,3,16",
                                        "stretchH 56,3,59,36 26,3,29,16", "stretch 4,3,55,36 4,3,25,16"}));

    // No corner width: top, bottom and centre only.
    d.calls.clear();
    // Without corner width the left and right columns vanish as well, and the top and bottom edges
    // span the full width, 0 to 59.
    d.DrawBitmapNinePart({0, 0, 59, 39}, source, {0, 0, 29, 19}, 0, 5, 3, 3, 3, 255, ZColorOp::Copy);
    EXPECT_EQ(d.calls, (std::vector<std::string>{"pat 0,0,59,4 0,0,29,4", "pat 0,35,59,39 0,15,29,19",
                                                 "pat 0,5,59,34 0,5,29,14"}));

    // No corners at all: the centre covers the target.
    d.calls.clear();
    // Mode 7 is invalid, but it is given for edges that have no size here; as they aren't drawn,
    // nothing throws.
    d.DrawBitmapNinePart({0, 0, 59, 39}, source, {0, 0, 29, 19}, 0, 0, 0, 7, 7, 255, ZColorOp::Copy);
    EXPECT_EQ(d.calls, std::vector<std::string>{"stretch 0,0,59,39 0,0,29,19"});
}

TEST(DrawBitmapNinePart, EmptyBitmapAndInvalidFill) {
    RecordingDrawer d;
    ZBitmap empty;
    // Fill mode 7 would throw for a bitmap with pixels; an empty one returns before the mode is
    // looked at.
    EXPECT_NO_THROW(
        d.DrawBitmapNinePart({0, 0, 59, 39}, empty, {0, 0, 29, 19}, 4, 4, 7, 7, 7, 255, ZColorOp::Copy));
    EXPECT_NO_THROW(d.DrawBitmapPart({0, 0, 9, 9}, empty, {0, 0, 1, 1}, 7, 255, ZColorOp::Copy));
    EXPECT_TRUE(d.calls.empty());

    ZBitmap source;
    Positions(source, 30, 20);
    try {
        // Only the centre's mode is invalid, and the centre comes last: two horizontal edges, four
        // corners and two vertical edges make the 8 calls counted below.
        d.DrawBitmapNinePart({0, 0, 59, 39}, source, {0, 0, 29, 19}, 4, 4, 7, 3, 3, 255, ZColorOp::Copy);
        FAIL();
    } catch (const ZException& e) {
        EXPECT_EQ(ZString::Compare(e.GetMessage(),
                                   ZString("Invalid bitmap layout flags specified for processing.")),
                  0);
        EXPECT_EQ(e.GetCode(), 0);
    }
    EXPECT_EQ(d.calls.size(), 8u); // edges and corners drawn before the centre failed
}

TEST(DrawBitmapNinePart, SharpCornersAndRepeatedMiddlePixels) {
    ZBitmap source;
    Positions(source, 10, 10);
    ZBitmap target;
    target.SetSize(23, 17, false);
    ZDrawerToZBitmap drawer(&target);
    // The source's middle is the 2 x 2 block from 4 to 5. In the target it has to fill columns 4
    // to 18 and rows 4 to 12, both odd counts, so the last repeat is cut in half.
    drawer.DrawBitmapNinePart({0, 0, 22, 16}, source, {0, 0, 9, 9}, 4, 4, 3, 3, 3, 255, ZColorOp::Copy);
    // Corners map one to one; between them the two middle source pixels repeat from each
    // part's own start.
    auto map = [](int v, int size) {
        // Gives the source coordinate for a target coordinate. For size 23: 2 stays 2; 4, 5, 6
        // become 4, 5, 4; 18 becomes 4; 19 is the first of the far corner and becomes 6; 22
        // becomes 9.
        return v < 4 ? v : v >= size - 4 ? 6 + (v - (size - 4)) : 4 + (v - 4) % 2;
    };
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x)
            ASSERT_TRUE(Same(Px(target, x, y), Px(source, map(x, 23), map(y, 17)))) << x << "," << y;
}

TEST(DrawBitmapNinePart, SameSizeIsAnExactCopy) {
    ZBitmap source;
    Positions(source, 30, 20);
    ZBitmap target;
    target.SetSize(40, 30, false);
    ZDrawerToZBitmap drawer(&target);
    drawer.DrawBitmapNinePart({5, 6, 34, 25}, source, {0, 0, 29, 19}, 4, 4, 0, 1, 2, 255, ZColorOp::Copy);
    // Walks the source and shifts by (5, 6), the target rectangle's corner.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_TRUE(Same(Px(target, x + 5, y + 6), Px(source, x, y))) << x << "," << y;
}

TEST(FillRectangleGradientMirrored, HalvesMeetInTheMiddle) {
    RecordingDrawer d;
    ZColor a = Rgba(10, 0, 0, 255), b = Rgba(200, 0, 0, 255);
    // Direction 2 splits into top and bottom. The middle is (0 + 9) / 2 = 4, so the first half is
    // rows 0 to 4 and the second starts at 5, with its colours swapped so that both halves meet in
    // b.
    d.FillRectangleGradientMirrored({0, 0, 9, 9}, a, b, 2, ZColorOp::Copy);
    d.FillRectangleGradientMirrored({0, 0, 9, 9}, a, b, 1, ZColorOp::Copy);
    // Halves truncate toward zero: (-3 + 0) / 2 is -1.
    d.FillRectangleGradientMirrored({-3, 0, 0, 4}, a, b, 0, ZColorOp::Copy);
    // Direction 0 splits left and right like 1 and is passed on as 1. Its first half is three
    // columns, -3 to -1, and its second the single column 0; rounding down would have put the
    // border at -2.
    EXPECT_EQ(d.calls,
              (std::vector<std::string>{"gradient 0,0,9,4 10>200 d2", "gradient 0,5,9,9 200>10 d2",
                                        "gradient 0,0,4,9 10>200 d1", "gradient 5,0,9,9 200>10 d1",
                                        "gradient -3,0,-1,4 10>200 d1", "gradient 0,0,0,4 200>10 d1"}));
}

} // namespace
