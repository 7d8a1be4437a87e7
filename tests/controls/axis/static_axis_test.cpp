// The static axis painting a percent scale: its orientation by shape, the ticks at the labels on
// either side, the right-aligned labels of a vertical axis, the tick colour and no renderer.

#include <gtest/gtest.h>

#include "analyzer/graph/ZAxisRenderer.h"
#include "controls/axis/ZStaticAxis.h"
#include "tests/controls/ControlWindowKit.h"

namespace {

// A percent scale that remembers the orientation it was laid out in.
class Percents : public ZAxisRendererPercents {
public:
    Percents() : ZAxisRendererPercents(0, 100, 50) {}
    int32_t layouts = 0;
    bool horizontal = false;
    ZRect axis;
    // Notes what the axis asked for, then lets the base class do the real layout, so that labels
    // and ticks come out as usual. The checks run on every layout: the axis has to ask for a gap
    // of 10 and for the whole scale, 0 to 1.
    void LayoutLabels(ZDrawer& drawer, const ZRect& rect, bool isHorizontal, Layout& result,
                      const Options& options, double visibleStart, double visibleEnd) override {
        ++layouts;
        horizontal = isHorizontal;
        axis = rect;
        EXPECT_EQ(options.gap, 10);
        EXPECT_EQ(visibleStart, 0.0);
        EXPECT_EQ(visibleEnd, 1.0);
        ZAxisRendererPercents::LayoutLabels(drawer, rect, isHorizontal, result, options, visibleStart,
                                            visibleEnd);
    }
};

class StaticAxisTest : public ControlWindowTest {
protected:
    // The axis sits at the window's origin, so its own rectangle runs from 0, 0 to w - 1, h - 1.
    // It borrows the fixture's renderer.
    ZStaticAxis* Make(int32_t w, int32_t h) {
        auto* axis = new ZStaticAxis(window, ZString("axis"), &renderer);
        Put(*axis, 0, 0, w, h);
        Lay();
        return axis;
    }
    // Destroyed after TearDown has deleted the window, so the axes there do not outlive the
    // renderer they point to. Each test gets a fresh one, with layouts at 0.
    Percents renderer;
};

TEST_F(StaticAxisTest, WiderThanHighIsHorizontal) {
    struct Case {
        int32_t w, h;
        // The square case fixes the tie: equal sides count as vertical.
        bool horizontal;
    } cases[] = {{300, 20, true}, {20, 300, false}, {50, 50, false}};
    for (const Case& c : cases) {
        ZStaticAxis* axis = Make(c.w, c.h);
        FillRecorder drawer(axis, &style);
        axis->PaintContent(drawer);
        EXPECT_EQ(renderer.horizontal, c.horizontal) << c.w << " x " << c.h;
        // The right and bottom edges are inclusive: 300 x 20 gives 0, 0, 299, 19.
        EXPECT_EQ(renderer.axis, (ZRect{0, 0, c.w - 1, c.h - 1}));
        delete axis;
    }
}

TEST_F(StaticAxisTest, TicksAtTheLabelsOnTheirSide) {
    ZStaticAxis* axis = Make(40, 200);
    FillRecorder right(axis, &style);
    axis->PaintContent(right);
    ASSERT_FALSE(right.fills.empty());
    for (const FillRecorder::Fill& f : right.fills) {
        // The axis is 40 wide, so its last two columns are 38 and 39. Each tick is one row high.
        EXPECT_EQ(f.rect.left, 38) << "two pixels at the right edge";
        EXPECT_EQ(f.rect.right, 39);
        EXPECT_EQ(f.rect.top, f.rect.bottom);
        EXPECT_EQ(f.color.a, 128) << "(255 + 1) / 2";
        EXPECT_EQ(f.op, ZColorOp::Alphablend);
    }
    // The renderer holds the labels of its latest layout, so they are read before anything else is
    // painted with it.
    for (int32_t i = 0; i < renderer.GetCount(); ++i)
        EXPECT_EQ(renderer.GetLabel(i)->text.Get()->alignment, 2) << "right,center against the ticks";
    // The ticks follow the labels from 0 % upwards, which makes the last fill the one for 100 %.
    EXPECT_EQ(right.fills.back().rect.top, 0) << "100 % at the top";

    // The same axis is painted again: a change of side takes effect at the next paint, without a
    // new layout of the window.
    axis->side = 1;
    FillRecorder left(axis, &style);
    axis->PaintContent(left);
    ASSERT_FALSE(left.fills.empty());
    EXPECT_EQ(left.fills[0].rect.left, 0);
    EXPECT_EQ(left.fills[0].rect.right, 1);

    // On a horizontal axis the ticks are one pixel wide and take the last two rows, 18 and 19 of
    // 20.
    ZStaticAxis* flat = Make(300, 20);
    FillRecorder bottom(flat, &style);
    flat->PaintContent(bottom);
    ASSERT_FALSE(bottom.fills.empty());
    EXPECT_EQ(bottom.fills[0].rect, (ZRect{0, 18, 0, 19})) << "0 % at the left, from the bottom up";
    flat->drawTicks = 0;
    FillRecorder none(flat, &style);
    flat->PaintContent(none);
    EXPECT_TRUE(none.fills.empty());
}

TEST_F(StaticAxisTest, WithoutARendererNothingIsDrawn) {
    ZStaticAxis* axis = Make(40, 200);
    axis->SetRenderer(nullptr);
    FillRecorder drawer(axis, &style);
    axis->PaintContent(drawer);
    EXPECT_TRUE(drawer.fills.empty());
    // Make has already laid out the window with the renderer set, so 0 also shows that placing the
    // axis does not lay out labels; painting does.
    EXPECT_EQ(renderer.layouts, 0);
    // From here on the values are the ones the constructor sets.
    EXPECT_EQ(axis->fontIndex, 3);
    EXPECT_EQ(axis->minClientSizeX, 12);
    EXPECT_FALSE(axis->tabStop);
    EXPECT_TRUE(axis->passive);
}

} // namespace
