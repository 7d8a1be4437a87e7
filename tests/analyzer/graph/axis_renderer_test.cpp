#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analyzer/graph/ZAxisRenderer.h"
#include "tests/analyzer/graph/AxisTestDrawer.h"

namespace {

using Layout = ZAxisRenderer::Layout;

std::string TextOf(const ZAxisRendererList::Label* label) {
    return Utf8(label->text.GetText());
}

std::vector<double> PositionsOf(const Layout& layout) {
    std::vector<double> out;
    for (auto* label : layout.labels)
        out.push_back(label->position);
    return out;
}

// A list with labels of the given texts at the given positions.
struct ListFixture {
    ZAxisRendererList list;
    ListFixture(std::initializer_list<std::pair<double, const char*>> labels, uint8_t ticks = 0) {
        for (auto& [position, text] : labels)
            list.AddLabel(position, ZContentRef(text, 24));
        list.ticks = ticks;
    }
};

Layout LayOut(ZAxisRenderer& renderer, const ZRect& axis, bool horizontal, double start = 0, double end = 1) {
    AxisTestDrawer drawer;
    Layout layout;
    renderer.LayoutLabels(drawer, axis, horizontal, layout, ZAxisRenderer::Options{10, 3}, start, end);
    return layout;
}

TEST(AxisLayout, EndsAlwaysShownMiddleGivesWay) {
    // Three 30-pixel labels on 40 pixels: the ends overlap each other and the middle one.
    ListFixture f({{0, "aaaaa"}, {0.5, "bbbbb"}, {1, "ccccc"}});
    AxisTestDrawer drawer;
    Layout layout;
    for (int pass = 0; pass < 2; ++pass) { // a second layout into the same result
        f.list.LayoutLabels(drawer, ZRect{0, 5, 40, 20}, true, layout, {}, 0, 1);
        ASSERT_EQ(PositionsOf(layout), (std::vector<double>{0, 1}));
        EXPECT_EQ(layout.labels[0]->rect, (ZRect{0, 5, 30, 20}));
        EXPECT_EQ(layout.labels[1]->rect, (ZRect{10, 5, 40, 20}));
        EXPECT_TRUE(layout.ticks.empty());
    }
}

TEST(AxisLayout, GapBetweenMiddleLabels) {
    // Two 30-pixel labels, centres d pixels apart, gap 10: both fit only from 41 on.
    struct Case {
        int32_t distance;
        std::vector<double> shown;
    };
    // On 1024 pixels, positions of whole pixels are exact.
    for (const Case& c : {Case{39, {295}}, Case{40, {296}}, Case{41, {256, 297}}}) {
        ListFixture f({{256 / 1024.0, "aaaaa"}, {(256 + c.distance) / 1024.0, "bbbbb"}});
        const Layout layout = LayOut(f.list, ZRect{0, 0, 1024, 10}, true);
        ASSERT_EQ(layout.labels.size(), c.shown.size()) << c.distance;
        for (size_t i = 0; i < c.shown.size(); ++i)
            EXPECT_EQ(layout.labels[i]->pixelPosition, c.shown[i]);
    }
}

TEST(AxisLayout, ZoomedAxisTicksOnlyInsideVisibleRange) {
    // Visible 0.4..0.6 on 100 pixels: 0.5 lands at 50, 0.32 at -40 and 0.3 at -50, which has
    // no room and lies outside the visible range; 0.48 at 40 has no room inside it.
    ListFixture outside({{0.3, "aaaaa"}, {0.32, "bbbbb"}, {0.5, "ccccc"}}, 1);
    Layout layout = LayOut(outside.list, ZRect{0, 0, 100, 10}, true, 0.4, 0.6);
    EXPECT_EQ(PositionsOf(layout), (std::vector<double>{0.32, 0.5}));
    EXPECT_TRUE(layout.ticks.empty());
    EXPECT_NEAR(layout.labels[1]->pixelPosition, 50, 1e-9);

    ListFixture inside({{0.48, "aaaaa"}, {0.5, "ccccc"}}, 1);
    layout = LayOut(inside.list, ZRect{0, 0, 100, 10}, true, 0.4, 0.6);
    ASSERT_EQ(layout.ticks.size(), 1u);
    EXPECT_NEAR(layout.ticks[0].pixel, 40, 1e-9);
    EXPECT_EQ(layout.ticks[0].position, 0.48);

    // Unzoomed, the same hidden label outside 0.4..0.6 is a tick.
    layout = LayOut(outside.list, ZRect{0, 0, 100, 10}, true, 0, 1);
    EXPECT_FALSE(layout.ticks.empty());
    // A visible range of no width is taken as the whole axis.
    const Layout flat = LayOut(outside.list, ZRect{0, 0, 100, 10}, true, 0.5, 0.5);
    EXPECT_EQ(PositionsOf(flat), PositionsOf(layout));
    EXPECT_NEAR(flat.labels.back()->pixelPosition, 50, 1e-9);
}

TEST(AxisLayout, FrequencyAxisMinorTicksUntilALabelIsHidden) {
    ZAxisRendererFrequencyLog frequencies(std::log10(20.0), std::log10(20000.0));
    const Layout wide = LayOut(frequencies, ZRect{0, 0, 1000, 10}, true);
    EXPECT_EQ(wide.labels.size(), 10u);
    EXPECT_EQ(wide.showTicks, 1);
    // 30, 40, 60..90 Hz and so on: 2 + 4 + 0 for each decade.
    ASSERT_EQ(wide.ticks.size(), 18u);
    EXPECT_NEAR(wide.ticks[0].pixel, 1000 * std::log10(30.0 / 20) / 3, 1e-9);

    const Layout narrow = LayOut(frequencies, ZRect{0, 0, 150, 10}, true);
    ASSERT_LT(narrow.labels.size(), 10u);
    ASSERT_EQ(narrow.ticks.size(), 10u - narrow.labels.size());
    for (const auto& tick : narrow.ticks) {
        bool isLabel = false;
        for (int32_t i = 0; i < frequencies.GetCount(); ++i)
            isLabel = isLabel || frequencies.GetLabel(i)->position == tick.position;
        EXPECT_TRUE(isLabel) << tick.position;
        EXPECT_NEAR(tick.pixel, tick.position * 150, 1e-9);
    }
}

TEST(AxisLayout, VerticalAxisCountsFromTheBottom) {
    ListFixture f({{0, "a"}, {0.5, "b"}, {1, "c"}}, 1);
    f.list.GetLabel(0)->minorTicks.Add(0.25);
    const Layout layout = LayOut(f.list, ZRect{0, 10, 40, 110}, false);
    ASSERT_EQ(PositionsOf(layout), (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(layout.labels[0]->pixelPosition, 110);
    EXPECT_EQ(layout.labels[1]->pixelPosition, 60);
    EXPECT_EQ(layout.labels[2]->pixelPosition, 10);
    EXPECT_EQ(layout.labels[0]->rect, (ZRect{0, 102, 40, 110}));
    EXPECT_EQ(layout.labels[1]->rect, (ZRect{0, 56, 40, 64}));
    EXPECT_EQ(layout.labels[2]->rect, (ZRect{0, 10, 40, 18}));
    ASSERT_EQ(layout.ticks.size(), 1u);
    EXPECT_EQ(layout.ticks[0].pixel, 85);
}

TEST(AxisLayout, EmptyListLeavesAnEmptyResult) {
    ZAxisRendererPercents none(0, 0, 10);
    Layout layout;
    layout.ticks.push_back({1, 1});
    AxisTestDrawer drawer;
    none.LayoutLabels(drawer, ZRect{0, 0, 100, 10}, true, layout, {}, 0, 1);
    EXPECT_TRUE(layout.labels.empty());
    EXPECT_TRUE(layout.ticks.empty());
}

struct Expected {
    std::vector<std::string> texts;
    std::vector<double> positions; // NaN: not checked
};

void ExpectLabels(const ZAxisRendererList& list, const Expected& e, const char* name) {
    SCOPED_TRACE(name);
    ASSERT_EQ(list.GetCount(), int32_t(e.texts.size()));
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        EXPECT_EQ(TextOf(list.GetLabel(i)), e.texts[size_t(i)]);
        if (!std::isnan(e.positions[size_t(i)])) {
            EXPECT_NEAR(list.GetLabel(i)->position, e.positions[size_t(i)], 1e-9) << i;
        }
        EXPECT_EQ(list.GetLabel(i)->text.GetTextFlags(), 24);
    }
}

TEST(AxisLabelSets, TextsAndPositions) {
    const double nan = std::nan("");
    {
        ZAxisRendererVolumedB meter(0);
        std::vector<std::string> texts{"silence"};
        std::vector<double> positions{0};
        for (int d = -120; d <= 0; d += 6) {
            texts.push_back(std::to_string(d) + " dB");
            positions.push_back(std::sqrt(std::pow(10.0, d / 20.0)));
        }
        ExpectLabels(meter, {texts, positions}, "volume dB 0");
        EXPECT_NEAR(meter.GetLabel(1)->position, 0.001, 1e-12);
        EXPECT_NEAR(meter.GetLabel(20)->position, 0.708, 0.001);
        EXPECT_EQ(meter.GetLabel(21)->position, 1);
        EXPECT_EQ(meter.ticks, 1);
        ExpectLabels(ZAxisRendererVolumedB(-121), {{"silence"}, {0}}, "volume dB below -120");
    }
    {
        ZAxisRendererVolumedBValues values(-70.4, 12.6, 12, true);
        std::vector<std::string> texts;
        std::vector<double> positions;
        for (int v = -60; v <= 12; v += 12) {
            texts.push_back(std::to_string(v) + " dB");
            positions.push_back((v + 70.4) / 83.0);
        }
        ExpectLabels(values, {texts, positions}, "dB values");
        EXPECT_EQ(values.ticks, 0);
        values.SetRange(-12, 12, 6, false);
        ExpectLabels(values, {{"-12", "-6", "0", "6", "12"}, {0, 0.25, 0.5, 0.75, 1}}, "dB values again");
        values.SetRange(-12, 12, 0, true);
        EXPECT_EQ(values.GetCount(), 0);
        values.SetRange(-12, 12, -6, true);
        EXPECT_EQ(values.GetCount(), 0);
    }
    {
        ZAxisRendererFrequencyLog frequencies(std::log10(20.0), std::log10(20000.0));
        ExpectLabels(frequencies,
                     {{"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"},
                      {0, nan, nan, nan, nan, nan, nan, nan, nan, 1}},
                     "frequencies");
        const int sizes[10] = {2, 4, 0, 2, 4, 0, 2, 4, 0, 0};
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(frequencies.GetLabel(i)->minorTicks.GetCount(), sizes[i]) << i;
        EXPECT_NEAR(frequencies.GetLabel(0)->minorTicks[0], std::log10(30.0 / 20) / 3, 1e-12);
        EXPECT_NEAR(frequencies.GetLabel(0)->minorTicks[1], std::log10(40.0 / 20) / 3, 1e-12);
        EXPECT_NEAR(frequencies.GetLabel(1)->minorTicks[3], std::log10(90.0 / 20) / 3, 1e-12);
        // A range ending between two label frequencies keeps the ticks beyond it.
        ZAxisRendererFrequencyLog part(std::log10(20.0), std::log10(60.0));
        ExpectLabels(part, {{"20", "50"}, {0, std::log10(50.0 / 20) / std::log10(3.0)}}, "part");
        EXPECT_GT(part.GetLabel(1)->minorTicks[3], 1);
    }
    {
        ZAxisRendererPercents percents(0, 100, 25);
        ExpectLabels(percents, {{"0%", "25%", "50%", "75%", "100%"}, {0, 0.25, 0.5, 0.75, 1}}, "percents");
        percents.SetRange(-100, 100, 50);
        ExpectLabels(percents, {{"-100%", "-50%", "0%", "50%", "100%"}, {0, 0.25, 0.5, 0.75, 1}},
                     "harmonics");
        for (auto [lo, hi, step] : {std::tuple{0, 100, 0}, {0, 100, -5}, {100, 0, 10}, {50, 50, 10}}) {
            percents.SetRange(lo, hi, step);
            EXPECT_EQ(percents.GetCount(), 0) << lo << " " << hi << " " << step;
        }
    }
}

} // namespace

namespace {

// A drawer without fonts (a style that has none for the index).
class FontlessDrawer : public ZDrawerToZBitmap {
public:
    ZFont* GetFont(int32_t) override { return nullptr; }
};

TEST(AxisLayout, WithoutAFontLabelsTakeNoRoom) {
    ZAxisRendererPercents percents(0, 100, 25);
    FontlessDrawer drawer;
    ZAxisRenderer::Layout layout;
    percents.LayoutLabels(drawer, ZRect{0, 0, 100, 10}, true, layout, {}, 0, 1);
    ASSERT_EQ(layout.labels.size(), 5u);
    EXPECT_EQ(layout.labels[2]->size, 0);
    EXPECT_EQ(layout.labels[2]->rect.left, 50);
}

} // namespace

namespace {

// A label whose place lies on the axis but within half its size of an end (a zoomed view that
// ends on a label, a range whose end is no label of its own) moves inward and stands whole, on
// both kinds of axis; one beyond the ends stays outside.
TEST(AxisLayout, LabelsNearTheEndsStandWhole) {
    ListFixture f({{0.25, "aaaaa"}, {0.5, "bbbbb"}, {0.98, "ccccc"}});
    // Visible 0.25..1 on 0..300: 0.25 lands on the start, 0.98 eight pixels from the end.
    for (const bool horizontal : {true, false}) {
        const ZRect axis = horizontal ? ZRect{0, 0, 300, 10} : ZRect{0, 0, 60, 300};
        const Layout layout = LayOut(f.list, axis, horizontal, 0.25, 1);
        ASSERT_EQ(PositionsOf(layout), (std::vector<double>{0.25, 0.5, 0.98})) << horizontal;
        for (const auto* label : layout.labels) {
            const int32_t a = horizontal ? label->rect.left : label->rect.top;
            const int32_t b = horizontal ? label->rect.right : label->rect.bottom;
            EXPECT_GE(a, 0) << horizontal << " " << label->position;
            EXPECT_LE(b, 300) << horizontal << " " << label->position;
        }
    }
    // Visible 0.3..1: 0.25 lies beyond the start and is not pulled into the view.
    const Layout outside = LayOut(f.list, ZRect{0, 0, 300, 10}, true, 0.3, 1);
    for (const auto* label : outside.labels)
        if (label->position == 0.25) EXPECT_LT(label->rect.left, 0);
}

} // namespace

namespace {

// Evenly stepped labels that do not all fit keep an even step (every second, third, ... label)
// instead of the uneven gaps of dropping whichever label meets a neighbour; labels with ticks
// (frequencies, meter decibels) keep the plain rule.
TEST(AxisLayout, EvenlySteppedLabelsKeepAnEvenStep) {
    struct Case {
        int32_t minimum, maximum, step;
        ZRect axis;
        bool horizontal;
        int32_t gap;
        std::vector<double> shown;
    };
    const Case cases[] = {
        // Eleven 8-pixel labels 10 pixels apart with a gap of 4: every second one.
        {0, 100, 10, ZRect{0, 0, 40, 99}, false, 4, {0, 0.2, 0.4, 0.6, 0.8, 1}},
        // All six fit: nothing is dropped.
        {0, 100, 20, ZRect{0, 0, 40, 99}, false, 4, {0, 0.2, 0.4, 0.6, 0.8, 1}},
        // "-100%" .. "100%" on 320 pixels with the gap of 10 (the amplitude axis of a window).
        {-100, 100, 20, ZRect{0, 0, 320, 10}, true, 10, {0, 0.2, 0.4, 0.6, 0.8, 1}},
    };
    for (const Case& c : cases) {
        ZAxisRendererPercents percents(c.minimum, c.maximum, c.step);
        AxisTestDrawer drawer;
        Layout layout;
        percents.LayoutLabels(drawer, c.axis, c.horizontal, layout, ZAxisRenderer::Options{c.gap, 3}, 0, 1);
        const std::vector<double> shown = PositionsOf(layout);
        ASSERT_EQ(shown.size(), c.shown.size()) << c.minimum << ".." << c.maximum << " step " << c.step;
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_NEAR(shown[i], c.shown[i], 1e-12) << i;
    }
    // The frequency labels, which show ticks for the hidden ones, are not thinned evenly: the
    // hidden ones are ticks.
    ZAxisRendererFrequencyLog frequencies(std::log10(20.0), std::log10(20000.0));
    AxisTestDrawer drawer;
    Layout narrow;
    frequencies.LayoutLabels(drawer, ZRect{0, 0, 150, 10}, true, narrow, ZAxisRenderer::Options{10, 3}, 0, 1);
    EXPECT_EQ(narrow.ticks.size(), 10u - narrow.labels.size());
}

} // namespace
