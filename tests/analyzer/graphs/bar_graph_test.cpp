// The bar graph of the preset-managed editors (painting and mouse editing, the step-sequencer
// instance) and the envelope graph's pointer positions with and without snapping.

#include <gtest/gtest.h>

#include <vector>

#include "analyzer/graphs/ZBarGraph.h"
#include "analyzer/graphs/ZEnvelopeGraph.h"
#include "graphics/ZBitmap.h"
#include "tests/editors/grapheditor/GraphTestKit.h"

namespace {

using Bars = ZBarGraph<ZBarGraphArrayWithCountBase<float, 256>>;

struct ItemCounter : ZEventTarget {
    std::vector<int32_t> items;
    std::vector<ZObject*> senders;
    void OnItem(ZOnItemParams<int32_t>* p) {
        items.push_back(p->item);
        senders.push_back(p->sender);
    }
};

// Bars in a graph area of the given size at (10, 20), the full view.
template <class G>
struct BarFixture {
    GraphTestStyle style;
    ZGraphEditor editor{nullptr, ZString("bars")};
    G graph;
    int32_t count;
    float values[256] = {};
    ItemCounter counter;
    BarFixture(int32_t n, int32_t width, int32_t height = 101) : count(n) {
        editor.SetStyle(&style);
        editor.graphArea = {10, 20, 10 + width - 1, 20 + height - 1};
        graph.values = values;
        graph.count = &count;
        graph.ownColor = ZColor(200, 100, 40, 255);
        graph.itemEvent.AddHandler(&counter, &ItemCounter::OnItem);
    }
    int32_t Mouse(int32_t type, int32_t x, int32_t y, uint8_t state = 0) {
        ZSystemEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.state = state;
        const int32_t used = graph.OnMouse(editor, e);
        ZGlobalEventProcessor.ExecuteEvents();
        return used;
    }
    ZBitmap Paint() {
        ZBitmap bitmap(editor.graphArea.right + 11, editor.graphArea.bottom + 11);
        bitmap.Fill(ZColor(255, 255, 255, 255));
        ZDrawerUsingStyle drawer(&editor, &style, &bitmap);
        graph.Paint(editor, drawer);
        return bitmap;
    }
    // The centre column of bar i.
    int32_t Column(int32_t i, int32_t width) const { return 10 + (2 * i + 1) * width / (2 * count); }
};

TEST(BarGraph, BarsNarrowerThanTwoPixelsDrawNothingAndIgnoreTheMouse) {
    BarFixture<Bars> f(32, 60);
    f.values[3] = 0.5f;
    const ZBitmap picture = f.Paint();
    for (int32_t y = 0; y < picture.GetHeight(); ++y)
        for (int32_t x = 0; x < picture.GetWidth(); ++x)
            ASSERT_EQ(picture.GetRow(y)[x], ZColor(255, 255, 255, 255)) << x << "," << y;
    EXPECT_EQ(f.Mouse(ZSystemEvent::LeftButtonDown, 20, 50), 0);
    EXPECT_TRUE(f.counter.items.empty());
}

TEST(BarGraph, MouseEditing) {
    // 10 bars of 10 pixels in 100 columns (10..109), rows 20..120 (101 rows).
    BarFixture<Bars> f(10, 100);
    for (float& v : f.values)
        v = 0.5f;
    // Right click on bar 5: the base value, and item 5 posted.
    EXPECT_EQ(f.Mouse(ZSystemEvent::RightButtonDown, f.Column(5, 100), 60), 1);
    EXPECT_EQ(f.values[5], 0.0f);
    EXPECT_EQ(f.counter.items, (std::vector<int32_t>{5}));
    EXPECT_EQ(f.counter.senders[0], &f.graph);
    // A left click above the plot sets the maximum (limited); one at the bottom row sets about 0.
    f.Mouse(ZSystemEvent::LeftButtonDown, f.Column(1, 100), 0);
    EXPECT_EQ(f.values[1], 1.0f);
    f.Mouse(ZSystemEvent::LeftButtonDown, f.Column(1, 100), 70);
    EXPECT_NEAR(f.values[1], 1.0 - 50.0 / 101.0, 1e-6);
    // A drag from bar 2 to bar 7 sets the bars passed; a skipped bar keeps its value.
    f.counter.items.clear();
    f.Mouse(ZSystemEvent::LeftButtonDown, f.Column(2, 100), 45, 1);
    for (int32_t bar : {3, 4, 6, 7})
        f.Mouse(ZSystemEvent::MouseMove, f.Column(bar, 100), 45, 1);
    EXPECT_EQ(f.counter.items, (std::vector<int32_t>{2, 3, 4, 6, 7}));
    EXPECT_NEAR(f.values[7], 1.0 - 25.0 / 101.0, 1e-6);
    EXPECT_EQ(f.values[5], 0.0f) << "skipped";
    // A move with no button held is not used; the right button held resets.
    EXPECT_EQ(f.Mouse(ZSystemEvent::MouseMove, f.Column(8, 100), 45, 0), 0);
    f.Mouse(ZSystemEvent::MouseMove, f.Column(8, 100), 45, 4);
    EXPECT_EQ(f.values[8], 0.0f);
    // Index: truncated toward zero; -1 or past the last bar changes nothing but is used.
    struct Case {
        int32_t x;
        int32_t changed; // -1: none
    };
    for (const Case c : {Case{5, 0}, Case{0, -1}, Case{-5, -1}, Case{110, -1}, Case{200, -1}}) {
        SCOPED_TRACE(c.x);
        for (float& v : f.values)
            v = 0.5f;
        f.counter.items.clear();
        EXPECT_EQ(f.Mouse(ZSystemEvent::LeftButtonDown, c.x, 20), 1);
        if (c.changed < 0) {
            EXPECT_TRUE(f.counter.items.empty());
            for (int32_t i = 0; i < 10; ++i)
                EXPECT_EQ(f.values[i], 0.5f);
        } else {
            EXPECT_EQ(f.counter.items, (std::vector<int32_t>{c.changed}));
        }
    }
    EXPECT_EQ(f.Mouse(ZSystemEvent::LeftButtonUp, 50, 50), 0);
}

TEST(BarGraph, PaintFillsEvenAndOddBarsWithTheirAlphaFromTheBaseLine) {
    BarFixture<Bars> f(4, 40, 101);
    f.values[0] = 1.0f;
    f.values[1] = 0.5f;
    f.values[2] = 0.0f;
    f.graph.ClearFlag(1); // no outlines
    ZColor even, odd;
    ZBarGraphFillColors(ZColor(200, 100, 40, 255), even, odd);
    EXPECT_EQ(even.a, (256 * 100) >> 8);
    EXPECT_EQ(odd.a, (256 * 80) >> 8);
    ZBarGraphFillColors(ZColor(200, 100, 40, 127), even, odd);
    EXPECT_EQ(even.a, 50);
    EXPECT_EQ(odd.a, 40);
    const ZBitmap p = f.Paint();
    auto blend = [](uint8_t c, uint8_t a) { return uint8_t((c * a + 255 * (255 - a)) >> 8); };
    const ZColor bar0(blend(200, 100), blend(100, 100), blend(40, 100), 255);
    const ZColor bar1(blend(200, 80), blend(100, 80), blend(40, 80), 255);
    // Bar 0 fills its columns 10..19 from the top row to the base line at the bottom row.
    EXPECT_EQ(p.GetRow(20)[10], bar0);
    EXPECT_EQ(p.GetRow(120)[19], bar0);
    EXPECT_EQ(p.GetRow(19)[15], ZColor(255, 255, 255, 255)) << "clipped to the plot";
    // Bar 1 (0.5) from row 120 - trunc(0.5 x 101) = 70 down to the base line.
    EXPECT_EQ(p.GetRow(69)[25], ZColor(255, 255, 255, 255));
    EXPECT_EQ(p.GetRow(70)[25], bar1);
    // Bar 2 equals the base value: one line at the base row.
    EXPECT_EQ(p.GetRow(120)[35], bar0);
    EXPECT_EQ(p.GetRow(119)[35], ZColor(255, 255, 255, 255));

    // With outlines the frame is blended in the graph colour itself, over the fill.
    f.graph.SetFlag(1);
    const ZBitmap framed = f.Paint();
    const ZColor frame(blend(200, 255), blend(100, 255), blend(40, 255), 255);
    EXPECT_EQ(framed.GetRow(20)[10], frame);
    EXPECT_EQ(framed.GetRow(70)[29], frame);
    EXPECT_EQ(framed.GetRow(50)[15], bar0) << "inside the frame";
}

TEST(BarGraph, AnEmptyRangeAndAStoredCountBeyondTheStoreAreSafe) {
    BarFixture<Bars> f(4, 40);
    f.graph.minimumValue = f.graph.maximumValue = 0.25;
    f.values[0] = 7.0f;
    const ZBitmap p = f.Paint();
    EXPECT_NE(p.GetRow(120)[15], ZColor(255, 255, 255, 255)) << "drawn as the base line";
    EXPECT_EQ(p.GetRow(119)[15], ZColor(255, 255, 255, 255));
    f.Mouse(ZSystemEvent::LeftButtonDown, 15, 40);
    EXPECT_EQ(f.values[0], 0.25f) << "set stores the minimum";
    // A count from a stored preset beyond the 256 values is limited to them.
    BarFixture<Bars> big(100000, 256 * 4);
    big.count = 100000;
    EXPECT_EQ(big.graph.GetBarCount(), 256);
    big.Paint();
    big.count = -5;
    EXPECT_EQ(big.graph.GetBarCount(), 0);
    EXPECT_EQ(big.Mouse(ZSystemEvent::LeftButtonDown, 50, 50), 0);
}

struct StepOwner : ZStepSequencerGraphBase::Owner, ZEventTarget {};

TEST(BarGraph, TheStepSequencerStampsTheCurrentStepType) {
    BarFixture<ZBarGraph<ZStepSequencerGraphBase>> f(8, 80);
    ZStepSequencerGraphBase::StepTypes types;
    StepOwner owner;
    ItemCounter stepEvents;
    owner.stepTypeChanged.AddHandler(&stepEvents, &ItemCounter::OnItem);
    f.graph.stepTypes = &types;
    f.graph.owner = &owner;
    f.graph.currentStepType = 2;
    f.Mouse(ZSystemEvent::LeftButtonDown, f.Column(4, 80), 20);
    EXPECT_EQ(f.values[4], 1.0f);
    EXPECT_EQ(types.types[4], 2);
    EXPECT_EQ(stepEvents.items, (std::vector<int32_t>{4}));
    EXPECT_EQ(stepEvents.senders[0], &f.graph);
    f.graph.currentStepType = -1;
    f.Mouse(ZSystemEvent::RightButtonDown, f.Column(5, 80), 20);
    EXPECT_EQ(f.values[5], 0.0f);
    EXPECT_EQ(types.types[5], 0);
    EXPECT_EQ(stepEvents.items.size(), 1u) << "only the value changed";
    // 0x1FF keeps its low byte.
    f.graph.currentStepType = 0x1FF;
    f.graph.SetStep(6, 0.5);
    EXPECT_EQ(types.types[6], 0xFF);
}

// The envelope graph's positions: graph area columns 16..272 and rows 0..128.
struct PositionFixture {
    GraphTestStyle style;
    ZGraphEditor editor{nullptr, ZString("envelope")};
    ZEnvelope envelope;
    ZEnvelopeGraph graph;
    PositionFixture(double xMin, double xMax, double yMin, double yMax) {
        editor.SetStyle(&style);
        envelope.xMin = xMin;
        envelope.xMax = xMax;
        envelope.yMin = yMin;
        envelope.yMax = yMax;
        graph.SetEnvelope(&envelope);
        editor.graphArea = {16, 0, 272, 128};
        graph.Attach(editor);
    }
    void Grid(std::vector<double> x, std::vector<double> y) {
        editor.gridX = std::move(x);
        editor.gridY = std::move(y);
        editor.gridXPrepared = editor.gridYPrepared = false;
    }
};

TEST(EnvelopePositions, PixelToXAndPixelToYWithAndWithoutSnap) {
    struct Case {
        double position;
        bool snap;
        double x;
    };
    PositionFixture f(0, 1, -1, 1);
    for (const Case c : {Case{144, false, 0.5}, Case{16, false, 0}, Case{272, false, 1},
                         Case{0, false, -0.0625}, Case{112, true, 0.375}}) {
        SCOPED_TRACE(c.position);
        EXPECT_DOUBLE_EQ(f.graph.PixelToX(f.editor, c.position, c.snap), c.x) << "no grid lines: unsnapped";
    }
    f.Grid({0.25, 0.5, 0.75}, {0.5});
    for (const Case c :
         {Case{112, true, 0.5}, Case{100, true, 0.25}, Case{260, true, 1}, Case{144, false, 0.5}}) {
        SCOPED_TRACE(c.position);
        EXPECT_DOUBLE_EQ(f.graph.PixelToX(f.editor, c.position, c.snap), c.x);
    }
    for (const Case c : {Case{128, false, -1}, Case{0, false, 1}, Case{64, false, 0}, Case{40, true, 0}}) {
        SCOPED_TRACE(c.position);
        EXPECT_DOUBLE_EQ(f.graph.PixelToY(f.editor, c.position, c.snap), c.x);
    }
}

TEST(EnvelopePositions, AZoomedViewAndDegenerateAreasOrRanges) {
    PositionFixture f(0, 1000, 0, 1);
    f.editor.graphArea = {0, 0, 250, 128};
    f.editor.visibleX[0] = 0.5;
    f.editor.visibleX[1] = 0.75;
    f.graph.Attach(f.editor);
    EXPECT_DOUBLE_EQ(f.graph.PixelToX(f.editor, 100, false), 600);
    // No plot width or height, or an empty range: the range's minimum.
    PositionFixture flat(2, 3, 5, 6);
    flat.editor.graphArea = {16, 40, 16, 40};
    flat.graph.Attach(flat.editor);
    EXPECT_DOUBLE_EQ(flat.graph.PixelToX(flat.editor, 100, true), 2);
    EXPECT_DOUBLE_EQ(flat.graph.PixelToY(flat.editor, 10, true), 5);
    PositionFixture empty(4, 4, 7, 7);
    EXPECT_DOUBLE_EQ(empty.graph.PixelToX(empty.editor, 100, true), 4);
    EXPECT_DOUBLE_EQ(empty.graph.PixelToY(empty.editor, 100, true), 7);
}

} // namespace
