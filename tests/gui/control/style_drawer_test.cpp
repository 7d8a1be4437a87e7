// The drawer a control paints with: look-ups answered by the style for the control and the
// state it keeps, the offset drawer over it, and the shared drawing helpers.
#include <gtest/gtest.h>

#include <vector>

#include "core/ZArray.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZFont.h"
#include "gui/ZControl.h"
#include "gui/control/ZRenderer.h"
#include "gui/control/ZStyle.h"

namespace {

// A style with a font table, the two content alphas and one colour per index.
class TableStyle : public ZStyle {
public:
    ZFont fonts[8];
    ZFont* GetFont(int32_t index, ZControl*, uint8_t) override {
        return index >= 0 && index < 8 ? &fonts[index] : nullptr;
    }
    int32_t GetMetric(int32_t index) override { return index == 10 ? 230 : index == 11 ? 77 : 0; }
    void GetControlColor(ZColor& color, int32_t index, ZControl*, uint8_t state) override {
        color = ZColor(uint8_t(index), uint8_t(state), 30, 150);
    }
};

// Records the rectangles the helpers fill and frame.
class RecordingStyleDrawer : public ZDrawerUsingStyle {
public:
    using ZDrawerUsingStyle::ZDrawerUsingStyle;
    struct Call {
        bool fill;
        ZRect rect;
        ZColor color;
        ZColorOp op;
    };
    std::vector<Call> calls;
    void FillRectangle(const ZRect& r, ZColor c, ZColorOp op) override { calls.push_back({true, r, c, op}); }
    void Rectangle(const ZRect& r, ZColor c, ZColorOp op) override { calls.push_back({false, r, c, op}); }
};

bool SameRect(const ZRect& a, const ZRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST(StyleDrawer, AnOffsetDrawerMovesPointsAndClipsButNotTheCallersPoints) {
    ZBitmap target(200, 100);
    target.Fill(ZColor());
    ZDrawerToZBitmap inner(&target);
    ZDrawer shifted(&inner, -10, -20);
    EXPECT_EQ(shifted.GetWidth(), 210);
    EXPECT_EQ(shifted.GetHeight(), 120);

    shifted.SetPixel({15, 25}, ZColor(255, 0, 0, 255));
    EXPECT_EQ(inner.GetPixel({5, 5}).r, 255);

    inner.SetClipRect({1, 2, 150, 80});
    EXPECT_TRUE(SameRect(shifted.GetClipRect(), ZRect{11, 22, 160, 100}));
    shifted.SetClipRect({11, 22, 160, 100}); // back where it came from
    EXPECT_TRUE(SameRect(inner.GetClipRect(), ZRect{1, 2, 150, 80}));

    ZArray<ZPoint> points;
    points.Add({20, 30});
    points.Add({60, 30});
    points.Add({40, 70});
    shifted.FillPolygon(points, ZColor(0, 255, 0, 255), ZColorOp::Copy);
    EXPECT_EQ(points[0].x, 20);
    EXPECT_EQ(points[2].y, 70);
    EXPECT_EQ(inner.GetPixel({30, 15}).g, 255); // (40, 35) of the shifted drawer
}

TEST(StyleDrawer, FontsAndContentAlphaFollowTheControlAndTheKeptState) {
    TableStyle style;
    ZDrawerUsingStyle bare(nullptr, &style);
    EXPECT_EQ(bare.GetFont(-1), &style.fonts[0]); // no control: the normal font
    EXPECT_EQ(bare.GetFont(5), &style.fonts[5]);

    ZControl control;
    control.fontIndex = 3;
    ZDrawerUsingStyle enabled(&control, &style);
    EXPECT_EQ(enabled.GetFont(-1), &style.fonts[3]);
    EXPECT_EQ(enabled.GetState() & 1, 1);
    EXPECT_EQ(enabled.GetContentAlpha(), 230);

    control.SetEnabled(false);
    ZDrawerUsingStyle disabled(&control, &style);
    EXPECT_EQ(disabled.GetState() & 1, 0);
    EXPECT_EQ(disabled.GetContentAlpha(), 77);

    // A painter drawing a part in another state sets the drawer's state; the colours and the
    // alpha follow it, the control stays as it is.
    disabled.SetState(1 | 4);
    EXPECT_EQ(disabled.GetState(), 1 | 4);
    EXPECT_EQ(disabled.GetContentAlpha(), 230);
    EXPECT_EQ(disabled.GetColor(2).g, 1 | 4);
    EXPECT_EQ(control.GetState() & 1, 0);
}

TEST(StyleDrawer, ASelectionRectangleIsFilledFaintlyAndFramedOpaqueInEitherCornerOrder) {
    TableStyle style;
    RecordingStyleDrawer drawer(nullptr, &style);
    drawer.DrawSelectionRectangle(50, 40, 10, 5, 6);
    ASSERT_EQ(drawer.calls.size(), 2u);
    const auto& fill = drawer.calls[0];
    const auto& frame = drawer.calls[1];
    EXPECT_TRUE(fill.fill);
    EXPECT_TRUE(SameRect(fill.rect, ZRect{10, 5, 50, 40}));
    EXPECT_EQ(fill.color.a, (151 * 50) / 256); // 29
    EXPECT_EQ(fill.color.r, 6);
    EXPECT_EQ(fill.op, ZColorOp::Alphablend);
    EXPECT_FALSE(frame.fill);
    EXPECT_TRUE(SameRect(frame.rect, ZRect{10, 5, 50, 40}));
    EXPECT_EQ(frame.color.a, 255);
    EXPECT_EQ(frame.color.r, 6);
    EXPECT_EQ(frame.op, ZColorOp::Alphablend);

    drawer.calls.clear();
    drawer.HorizontalLine(9, 3, 2, ZColor(1, 2, 3, 4), ZColorOp::Copy);
    ASSERT_EQ(drawer.calls.size(), 1u);
    EXPECT_TRUE(SameRect(drawer.calls[0].rect, ZRect{2, 3, 9, 3}));
}

TEST(StyleDrawer, RealPolyLinesNeedTwoPoints) {
    ZBitmap target(20, 20);
    target.Fill(ZColor());
    ZDrawerToZBitmap drawer(&target);
    ZArray<ZPointF> points;
    points.Add({5.0, 5.0});
    drawer.PolyLineF(points, ZColor(255, 255, 255, 255), ZColorOp::Copy);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x)
            ASSERT_EQ(drawer.GetPixel({x, y}).a, 0) << x << "," << y;
    points.Add({15.0, 5.0});
    drawer.PolyLineF(points, ZColor(255, 255, 255, 255), ZColorOp::Copy);
    EXPECT_GT(drawer.GetPixel({10, 5}).a, 0);
}

TEST(StyleDrawer, ABoxIsAlignedInARectangleByItsFlags) {
    struct Case {
        ZRect rect;
        uint32_t flags;
        ZPoint size;
        ZRect expected;
    } cases[] = {
        {{0, 0, 9, 9}, 0, {4, 4}, {3, 3, 6, 6}},       // centred
        {{0, 0, 9, 9}, 2 | 8, {4, 4}, {6, 6, 9, 9}},   // right and bottom
        {{0, 0, 9, 9}, 1 | 4, {4, 4}, {0, 0, 9, 9}},   // both kept
        {{0, 0, 9, 9}, 0, {3, 5}, {3, 2, 5, 6}},       // the spare pixel goes right and down
        {{-5, 10, 4, 19}, 8, {4, 3}, {-2, 17, 1, 19}}, // centred across left of 0, bottom down
        {{0, 0, 3, 3}, 0, {8, 8}, {-2, -2, 5, 5}},     // larger than the rectangle
    };
    for (const Case& c : cases) {
        const ZRect box = ZAlignBoxInRect(c.rect, c.flags, c.size);
        EXPECT_TRUE(SameRect(box, c.expected))
            << c.flags << ": " << box.left << "," << box.top << "," << box.right << "," << box.bottom;
    }
}
