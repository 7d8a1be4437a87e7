// The bar meter: which segments its ranges light in which colour, the shade of a segment, the
// background, disabled and out-of-scale ranges, the text button's reset, and limits written by
// another thread while the meter paints.

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "controls/ZBarMeter.h"
#include "tests/controls/ControlWindowKit.h"

namespace {

class BarMeterTest : public ControlWindowTest {
protected:
    // A meter whose content rectangle is (0, 0) .. (w - 1, h - 1); the window owns it.
    ZBarMeter& Meter(int32_t w, int32_t h, int32_t segment = 2) {
        auto* meter = new ZBarMeter(window, ZString("m"));
        Put(*meter, 0, 0, w, h);
        meter->contentRect = {0, 0, w - 1, h - 1};
        meter->segmentSize = segment;
        return *meter;
    }
};

constexpr uint32_t Red = 0xFFFF0000, Green = 0xFF00FF00;

// The lines a recorder saw of one colour, as the x of vertical or the y of horizontal lines.
std::vector<int32_t> Lines(const FillRecorder& drawer, uint32_t color, bool vertical) {
    std::vector<int32_t> at;
    for (const auto& f : drawer.fills)
        if (Argb(f.color) == color) at.push_back(vertical ? f.rect.left : f.rect.top);
    return at;
}

TEST_F(BarMeterTest, TwoColourRangeLightsOneColourBelowTheSplitAndTheOtherAbove) {
    ZBarMeter& m = Meter(41, 10); // 40 / 2 = 20 segments
    ZBarMeter::Range2Colors range;
    range.BindLower(ZBoundValue<double>(0.3));
    range.BindUpper(ZBoundValue<double>(0.8));
    range.color1 = ZColor(Red);
    range.color2 = ZColor(Green);
    m.AddRange(&range);
    FillRecorder drawer(&m, &style);
    m.PaintContent(drawer);
    // The background: all 21 lines in colour 1 at (255 + 1) / 8.
    const std::vector<int32_t> back = Lines(drawer, 0x20204080, true);
    ASSERT_EQ(back.size(), 21u);
    EXPECT_EQ(back.front(), 0);
    EXPECT_EQ(back.back(), 40);
    EXPECT_EQ(Lines(drawer, Red, true), (std::vector<int32_t>{12, 14, 16, 18, 20}));
    EXPECT_EQ(Lines(drawer, Green, true), (std::vector<int32_t>{20, 22, 24, 26, 28, 30, 32}));
    for (const auto& f : drawer.fills) {
        EXPECT_EQ(f.rect.right, f.rect.left) << "one-pixel lines";
        EXPECT_EQ(f.rect.top, 0);
        EXPECT_EQ(f.rect.bottom, 9);
    }
    // The background first, the range's parts after it: later ranges paint over earlier ones.
    EXPECT_EQ(Argb(drawer.fills[21].color), Red);
    EXPECT_EQ(range.from, 0.3);
    EXPECT_EQ(range.to, 0.8);

    // On a plain bitmap: lit columns with unlit gaps between them.
    ZBitmap target;
    target.SetSize(41, 10);
    ZDrawerUsingStyle pixels(&m, &style, &target);
    pixels.FillRectangle(ZRect{0, 0, 40, 9}, ZColor(0, 0, 0, 255), ZColorOp::Copy);
    m.ranges.clear();
    ZBarMeter::RangeColor solid;
    solid.BindUpper(ZBoundValue<double>(1.0));
    solid.color = ZColor(Red);
    m.AddRange(&solid);
    m.PaintContent(pixels);
    for (int32_t x = 0; x <= 40; ++x)
        EXPECT_EQ(target.GetRow(5)[x].r > 200, x % 2 == 0) << x;
}

TEST_F(BarMeterTest, RangesOutsideTheScaleEmptyOrNoNumberPaintNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        double from, to, minimum, maximum;
    } cases[] = {
        {"above the maximum", 1.2, 1.5, 0, 1},
        {"at the minimum", -0.5, 0.0, 0, 1},
        {"inverted", 0.6, 0.4, 0, 1},
        {"no number", nan, 0.5, 0, 1},
        {"infinite", 0.1, inf, 0, 1},
        {"a scale without extent", 0.2, 0.6, 0.5, 0.5},
        {"a scale whose limit is no number", 0.2, 0.6, 0, nan},
    };
    for (const Case& c : cases) {
        ZBarMeter& m = Meter(41, 10);
        m.minimum = c.minimum;
        m.maximum = c.maximum;
        FillRecorder drawer(&m, &style);
        m.PaintRange(drawer, c.from, c.to, ZColor(Red));
        EXPECT_TRUE(drawer.fills.empty() && drawer.gradients.empty()) << c.what;
    }
    // A disabled range is neither updated nor painted.
    ZBarMeter& m = Meter(41, 10);
    ZBarMeter::RangeColor range;
    range.BindUpper(ZBoundValue<double>(0.5));
    range.color = ZColor(Red);
    range.enabled = false;
    m.AddRange(&range);
    FillRecorder drawer(&m, &style);
    m.PaintContent(drawer);
    EXPECT_TRUE(Lines(drawer, Red, true).empty());
    EXPECT_EQ(range.to, 0.0) << "not updated";
}

TEST_F(BarMeterTest, VerticalSegmentsByPitch) {
    // Pitch 4: three lines a segment, shade, colour, shade, counted from the bottom.
    {
        ZBarMeter& m = Meter(10, 41, 4); // 40 / 4 = 10 segments
        FillRecorder drawer(&m, &style);
        m.PaintRange(drawer, 0.0, 0.5, ZColor(Red));
        ASSERT_EQ(drawer.fills.size(), 18u) << "segments at 20, 24 .. 40";
        for (size_t i = 0; i < drawer.fills.size(); i += 3) {
            const int32_t u = 20 + int32_t(i / 3) * 4;
            EXPECT_EQ(drawer.fills[i].rect, (ZRect{0, u - 2, 9, u - 2}));
            EXPECT_EQ(Argb(drawer.fills[i].color), 0xFFBF0000u) << "the shade";
            EXPECT_EQ(Argb(drawer.fills[i + 1].color), Red);
            EXPECT_EQ(drawer.fills[i + 1].rect.top, u - 1);
            EXPECT_EQ(drawer.fills[i + 2].rect.top, u);
        }
    }
    // Pitch 6: gradient segments from the colour to its shade with a one-pixel gap.
    {
        ZBarMeter& m = Meter(10, 37, 6); // 6 segments
        FillRecorder drawer(&m, &style);
        m.PaintRange(drawer, 0.5, 1.0, ZColor(0, 0, 100, 255));
        ASSERT_EQ(drawer.gradients.size(), 4u) << "segments 3 .. 6";
        // Each segment ends at its row u (36 - 6 x 6 = 0 for the top one, 36 - 6 x 3 for the
        // bottom one); the drawer clips what lies above the content.
        EXPECT_EQ(drawer.gradients[0].rect, (ZRect{0, -4, 9, 0}));
        EXPECT_EQ(drawer.gradients.back().rect, (ZRect{0, 14, 9, 18}));
        EXPECT_EQ(drawer.gradients[0].direction, 2);
        EXPECT_EQ(Argb(drawer.gradients[0].to), 0xFF0000A4u);
    }
    // Horizontal pitch 6: the same along x, direction 1.
    {
        ZBarMeter& m = Meter(37, 10, 6);
        FillRecorder drawer(&m, &style);
        m.PaintRange(drawer, 0.0, 1.0, ZColor(Red));
        ASSERT_EQ(drawer.gradients.size(), 7u);
        EXPECT_EQ(drawer.gradients[1].rect, (ZRect{6, 0, 10, 9}));
        EXPECT_EQ(drawer.gradients[1].direction, 1);
    }
}

TEST(BarMeterShade, BrightnessMovesSixtyFourTowardsTheMiddleKeepingTheHue) {
    struct Case {
        uint32_t color, shade;
    } cases[] = {
        {0xFFFF0000, 0xFFBF0000}, {0x800000FF, 0x800000BF}, {0xFF000064, 0xFF0000A4},
        {0xFF000000, 0xFF404040}, {0xFFC86432, 0xFF884422},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Argb(ZBarMeter::Shade(ZColor(c.color))), c.shade) << std::hex << c.color;
}

TEST_F(BarMeterTest, TheTextButtonsClicksReachEveryResetHandler) {
    ZBarMeter plain(window, ZString("plain"));
    EXPECT_EQ(plain.text, nullptr);
    EXPECT_TRUE(plain.GetChildren().empty());
    ZBarMeter withText(window, ZString("meter"), true, true, 0, 30, 0);
    ASSERT_NE(withText.text, nullptr);
    EXPECT_EQ(withText.text->minClientSizeX, 30);
    EventCounter a, b;
    withText.onReset.AddHandler(&a, &EventCounter::Notify);
    withText.onReset.AddHandler(&b, &EventCounter::Notify);
    withText.text->Click(0, 0);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(a.notifies, 1);
    EXPECT_EQ(b.notifies, 1);
    ASSERT_EQ(a.senders.size(), 1u);
    EXPECT_EQ(a.senders[0], &withText);
}

TEST_F(BarMeterTest, LimitsWrittenByAnotherThreadWhileTheMeterPaints) {
    ZBarMeter& m = Meter(41, 10);
    double level = 0.0;
    ZBarMeter::RangeColor range;
    range.BindUpper(ZBoundValue<double>(&level));
    range.color = ZColor(Red);
    m.AddRange(&range);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        for (int32_t i = 0; !stop.load(); ++i)
            std::atomic_ref<double>(level).store(i % 2 ? 0.25 : 0.75, std::memory_order_relaxed);
    });
    for (int32_t i = 0; i < 200; ++i) {
        FillRecorder drawer(&m, &style);
        m.PaintContent(drawer);
        const size_t lit = Lines(drawer, Red, true).size();
        EXPECT_TRUE(lit == 6 || lit == 16 || (lit == 0 && range.to == 0.0)) << lit;
    }
    stop = true;
    audio.join();
}

} // namespace
