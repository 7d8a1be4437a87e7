// Labels, gradient headers and the progress bar: the inverted flat fill, shared contents, the
// wrapped label's flags, the gradient's colours and edges, and the progress bar's fraction, its
// economical repaints, its percentage and its markup.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "controls/ZColorBox.h"
#include "controls/ZPanelGradient.h"
#include "controls/ZProgressBar.h"
#include "controls/ZStatic.h"
#include "core/ZException.h"
#include "io/ZXmlItem.h"
#include "tests/controls/ControlWindowKit.h"
#include "tests/gui/stml/StmlDump.h"

namespace {

// Checks static labels, colour boxes, panels, gradient headers and progress bars by building each
// one on the fixture's window and reading back its fields, its counters or what it drew. Paint
// tests hand the control a FillRecorder and compare the rectangles and colours it recorded, so no
// picture is needed. Colours and metrics come from the fixture's style, which a test alters before
// it paints. Repaint tests note the invalidate counters first and compare them after the step,
// since building and placing a control may already have moved them. Path fitting and percentage
// rounding are called directly, without a control.
class ContentControlsTest : public ControlWindowTest {};

TEST_F(ContentControlsTest, TheTemporaryInversionPaintsOneFlatRectangleInTheInverseOfColourOne) {
    style.metrics[10] = 200; // content alpha
    ZStatic label(window, ZString("l"), ZContentRef(ZString("Text"), 24));
    // Rectangles include their last pixel, so a 50 x 12 label is expected to fill 0..49 by 0..11.
    Put(label, 0, 0, 50, 12);
    ZSetTemporaryInversion(&label, true);
    FillRecorder drawer(&label, &style);
    label.Paint(drawer);
    ASSERT_EQ(drawer.fills.size(), 1u);
    EXPECT_EQ(drawer.fills[0].rect, (ZRect{0, 0, 49, 11}));
    EXPECT_EQ(Argb(drawer.fills[0].color), 0xC8DFBF7Fu) << "0x204080 inverted, 255 x 201 / 256";
    EXPECT_EQ(drawer.fills[0].op, ZColorOp::Alphablend);
    // Collapsed with a collapsed size, that size is filled.
    label.collapsed = true;
    // Again the last row is included: a collapsed height of 5 gives a bottom of 4, not the 11 of
    // the full label.
    label.collapsedSizeY = 5;
    FillRecorder folded(&label, &style);
    label.Paint(folded);
    ASSERT_EQ(folded.fills.size(), 1u);
    EXPECT_EQ(folded.fills[0].rect.bottom, 4);
}

TEST_F(ContentControlsTest, LabelsShareAContentUntilOneChangesIt) {
    ZContentRef shared(ZString("shared"), 24);
    ZStatic a(window, ZString("a"), shared), b(window, ZString("b"), shared, false);
    // Compares the record pointers, not the texts: both labels must hold the same record here, so
    // that the SetText below proves that writing through GetContentRef gives b a record of its own
    // and leaves a's untouched.
    EXPECT_EQ(a.GetContent().Get(), b.GetContent().Get());
    b.GetContentRef()->SetText(ZString("own"));
    EXPECT_EQ(StmlUtf8(a.GetContent().GetText()), "shared");
    EXPECT_EQ(StmlUtf8(b.GetContent().GetText()), "own");
    // A label is transparent to clicks until made clickable; without stretch it keeps its width.
    EXPECT_TRUE(a.clickTransparent && a.passive);
    EXPECT_EQ(a.layoutRatioX, 100);
    EXPECT_EQ(b.layoutRatioX, 0);
    EXPECT_EQ(a.controlType, ZStatic::TypeStatic);
    b.MakeClickable();
    EXPECT_FALSE(b.clickTransparent || b.passive);
}

// A path label too narrow for its text: the folders lose their end before the last separator,
// so the file name and what follows it stay whole; without room even for that, the start and an
// ellipsis.
TEST_F(ContentControlsTest, APathLabelKeepsTheFileNameWholeWithAnEllipsisInThePath) {
    // Every character measures 6 pixels, so a width of 6 * n reads as room for n characters. The
    // text has 52 characters, 21 of them from the last separator on. At 51 the tail and the three
    // dots take 24 and leave 27 for the start; at 34 they leave 10, at 24 none. At 10 the tail no
    // longer fits, so 7 characters of the start and the dots remain. A width of 0 still yields the
    // dots.
    auto six = [](const ZString& t) { return 6 * t.GetLength(); };
    const char* const text = "creating file /opt/data/presets/Wide.preset (3 of 9)";
    const struct {
        int32_t width;
        const char* shown;
    } cases[] = {
        {6 * 52, "creating file /opt/data/presets/Wide.preset (3 of 9)"},
        {6 * 51, "creating file /opt/data/pre.../Wide.preset (3 of 9)"},
        {6 * 34, "creating f.../Wide.preset (3 of 9)"},
        {6 * 24, ".../Wide.preset (3 of 9)"},
        {6 * 10, "creatin..."},
        {0, "..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StmlUtf8(ZStatic::FitPath(ZString(text), c.width, six)), c.shown) << c.width;
    // A backslash counts as a separator too: the tail "\Vandrel.dll" takes 12 of the 20 characters
    // and the dots 3, which leaves the 5 of "C:\Pr".
    EXPECT_EQ(StmlUtf8(ZStatic::FitPath(ZString("C:\\Program Files\\Vandrel.dll"), 6 * 20, six)),
              "C:\\Pr...\\Vandrel.dll");
}

TEST_F(ContentControlsTest, ColourBoxesAndPanelsAsTheyAreBuilt) {
    ZColorBox fixed(window, ZString("c"), ZContentRef(ZString("x"), 24), false), plain(window, ZString("p"));
    EXPECT_EQ(fixed.layoutRatioX, 0);
    EXPECT_EQ(plain.layoutRatioX, 100);
    EXPECT_EQ(plain.GetContent().GetTextFlags(), 24);
    for (ZColorBox* box : {&fixed, &plain}) {
        EXPECT_EQ(box->controlType, 1);
        EXPECT_TRUE(box->clickTransparent);
        EXPECT_FALSE(box->tabStop);
        EXPECT_EQ(box->colorIndex, 1);
        EXPECT_EQ(box->opacity, 255);
        EXPECT_EQ(box->sizeX, style.defaultSize.x);
    }
    // A panel's frame follows its constructor's two types, without a repaint.
    ZPanel panel(window, ZString("panel"), false);
    // Taken after construction, so that only the two SetFramed calls are measured; both change the
    // type and neither may add a repaint.
    const int32_t repaints = panel.GetInvalidateCount();
    panel.SetFramed(true);
    EXPECT_EQ(panel.controlType, ZControl::TypePanel);
    panel.SetFramed(false);
    EXPECT_EQ(panel.controlType, ZControl::TypeEmpty);
    EXPECT_EQ(panel.GetInvalidateCount(), repaints);
}

TEST_F(ContentControlsTest, AMultiLineLabelWrapsAndGrowsBothWays) {
    // The flags go in as 25 (16 + 8 + 1) and come out as 9: the constructor drops the 16 and keeps
    // the rest.
    ZStaticMultiLine text(window, ZString("m"), ZString("a long text"), 25);
    EXPECT_EQ(text.GetContent().GetTextFlags(), 9);
    EXPECT_EQ(text.layoutRatioX, 100);
    EXPECT_EQ(text.layoutRatioY, 100);
}

TEST_F(ContentControlsTest, AControlWithoutAPlasticMeasureSaysSo) {
    ZProgressBar bar(window, ZString("p"), 0, 1);
    // Caught by hand rather than with EXPECT_THROW because the message is checked as well. FAIL
    // leaves the test at once if nothing is thrown.
    try {
        bar.ComputePlasticSize(0, 100);
        FAIL() << "no throw";
    } catch (const ZException& e) {
        EXPECT_NE(StmlUtf8(e.GetMessage()).find("compute plastic control size"), std::string::npos);
    }
}

TEST_F(ContentControlsTest, GradientColours) {
    style.colors[3] = 0xC86432; // red 200
    // An own colour counts as soon as its alpha is not zero: 0x00FF0000 falls back to the style's
    // colour, while 0x80FF0000 is used and comes out with alpha FF. The factor multiplies each
    // channel of the top colour and stops at 255: with factor 2, 200, 100 and 50 become 255, 200
    // and 100. The bottom colour is not scaled.
    struct Case {
        const char* what;
        uint32_t ownTop, ownBottom;
        float topFactor;
        uint32_t top, bottom;
    } cases[] = {
        {"style colours 3 and 4", 0x00FF0000, 0, 1.0f, 0xFFC86432, 0xFF404040},
        {"a half-transparent own colour drawn opaque", 0x80FF0000, 0x4000FF00, 1.0f, 0xFFFF0000, 0xFF00FF00},
        {"factor 2 on red 200", 0, 0, 2.0f, 0xFFFFC864, 0xFF404040},
    };
    for (const Case& c : cases) {
        ZPanelGradient panel(window, ZString("g"), ZContentRef(ZString(), 24));
        Put(panel, 0, 0, 40, 10);
        panel.clientRect = {0, 0, 39, 9};
        panel.topColor = ZColor(c.ownTop);
        panel.bottomColor = ZColor(c.ownBottom);
        panel.topFactor = c.topFactor;
        FillRecorder drawer(&panel, &style);
        panel.PaintContent(drawer);
        ASSERT_EQ(drawer.gradients.size(), 1u) << c.what;
        EXPECT_EQ(Argb(drawer.gradients[0].from), c.top) << c.what;
        EXPECT_EQ(Argb(drawer.gradients[0].to), c.bottom) << c.what;
        EXPECT_EQ(drawer.gradients[0].rect, (ZRect{0, 0, 39, 9})) << c.what;
        EXPECT_EQ(drawer.gradients[0].direction, 2) << c.what;
    }
    // Edge lines take a pixel off their sides before the gradient.
    ZPanelGradient panel(window, ZString("g"), ZContentRef(ZString(), 24));
    panel.clientRect = {0, 0, 39, 9};
    // The right line stays unset, so the right edge remains 39 while left and top move to 1 and
    // the bottom from 9 to 8.
    panel.leftLineIndex = panel.topLineIndex = panel.bottomLineIndex = 1;
    FillRecorder drawer(&panel, &style);
    panel.PaintContent(drawer);
    ASSERT_EQ(drawer.gradients.size(), 1u);
    EXPECT_EQ(drawer.gradients[0].rect, (ZRect{1, 1, 39, 8}));
}

TEST_F(ContentControlsTest, TheBlackAndRedHeaders) {
    ZPanelGradientBlack black(window, ZString("b"), ZContentRef(ZString("Title"), 24), true);
    EXPECT_EQ(Argb(black.topColor), 0xFF404040u);
    EXPECT_EQ(Argb(black.bottomColor), 0xFF000000u);
    // The header's text takes white as its own colour, with the index at -1 instead of a style
    // colour. The last constructor argument decides whether the black header also gives the text
    // borders of its own.
    const ZContentData* text = black.GetContent().Get();
    EXPECT_EQ(text->colorIndex, -1);
    EXPECT_EQ(Argb(text->ownColor), 0xFFFFFFFFu);
    EXPECT_TRUE(text->flags & ZContentData::OwnBorders);
    EXPECT_EQ(text->borderX, 8);
    EXPECT_EQ(text->borderY, 8);
    EXPECT_EQ(black.controlType, 1);
    ZPanelGradientBlack plain(window, ZString("p"), ZContentRef(ZString("Title"), 24), false);
    EXPECT_FALSE(plain.GetContent().Get()->flags & ZContentData::OwnBorders);
    ZPanelGradientRed red(window, ZString("r"), ZContentRef(ZString("Title"), 24));
    EXPECT_EQ(Argb(red.topColor), 0xFF802020u);
    EXPECT_EQ(red.GetContent().Get()->borderX, 5);
    // A press posts the change and leaves the event to others; clickable it shows "link".
    EventCounter counter;
    counter.Watch(black.onChange);
    ZSystemEvent press;
    press.type = ZSystemEvent::LeftButtonDown;
    EXPECT_EQ(black.OnEvent(press), 0);
    // The change is only queued by the press; the counter sees it once the event processor has
    // run.
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(counter.notifies, 1);
    ZCursor* cursor = nullptr;
    black.MakeClickable();
    EXPECT_EQ(black.GetCursorAt(1, 1, cursor), 4);
}

TEST_F(ContentControlsTest, ProgressFractions) {
    // The fraction is (value - minimum) / (maximum - minimum) and is not clamped, so 5 in 10..20
    // gives -0.5. An empty range counts as full whatever the value, which avoids a division by
    // zero. For -1e308..1e308 the plain difference of 2e308 overflows to infinity, and the upper
    // end would come out as 0 instead of 1. A reversed range runs from its minimum downwards.
    struct Case {
        double minimum, maximum, value, fraction;
    } cases[] = {{0, 100, 25, 0.25},
                 {5, 5, 100, 1.0},
                 {5, 5, -3, 1.0},
                 {10, 20, 5, -0.5},
                 // A range wider than the largest double still has its middle and its ends.
                 {-1e308, 1e308, 0, 0.5},
                 {-1e308, 1e308, 1e308, 1.0},
                 {1e308, -1e308, 1e308, 0.0}};
    for (const Case& c : cases) {
        ZProgressBar bar(window, ZString("p"), c.minimum, c.maximum);
        EXPECT_EQ(bar.GetValue(), c.minimum);
        bar.SetValue(c.value);
        EXPECT_DOUBLE_EQ(bar.GetFraction(), c.fraction)
            << c.minimum << ".." << c.maximum << " at " << c.value;
    }
    // Percentages round to the nearest whole number, so 99.5 shows as 100 and 99.4 as 99; a value
    // that is no number shows as 0 rather than reaching an integer conversion.
    EXPECT_EQ(ZProgressBar::Percent(0.995), 100);
    EXPECT_EQ(ZProgressBar::Percent(0.994), 99);
    EXPECT_EQ(ZProgressBar::Percent(-0.004), 0);
    EXPECT_EQ(ZProgressBar::Percent(std::nan("")), 0);
}

TEST_F(ContentControlsTest, AProgressStepRepaintsTheStripUntilThePercentageChanges) {
    ZProgressBar bar(window, ZString("p"), 0, 1);
    // A width of 201 gives 200 pixels of travel, so 0.102 and 0.104 end at 20.4 and 20.8. Both
    // round to 10 %, which keeps the text unchanged and lets a strip suffice.
    Put(bar, 10, 10, 201, 16);
    Lay();
    bar.SetValue(0.102);
    int32_t whole = bar.GetInvalidateCount(), strips = bar.GetInvalidateRectCount();
    bar.SetValue(0.104);
    EXPECT_EQ(bar.GetInvalidateCount(), whole);
    EXPECT_EQ(bar.GetInvalidateRectCount(), strips + 1);
    // The strip is in the bar's own coordinates: its rows run 0..15 although the bar stands at 10,
    // 10. Both ends truncate to column 20, so it is one pixel wide and still counts as a repaint.
    EXPECT_EQ(bar.GetLastInvalidatedRect(), (ZRect{20, 0, 20, 15})) << "20.4 and 20.8 truncated";
    bar.SetValue(0.106);
    EXPECT_GT(bar.GetInvalidateCount(), whole) << "11 % now: the text changes";
    // The same value, a value that is not a number and an infinite one change nothing.
    whole = bar.GetInvalidateCount();
    strips = bar.GetInvalidateRectCount();
    for (double v : {0.106, std::nan(""), std::numeric_limits<double>::infinity()})
        bar.SetValue(v);
    EXPECT_EQ(bar.GetValue(), 0.106);
    EXPECT_EQ(bar.GetInvalidateCount(), whole);
    EXPECT_EQ(bar.GetInvalidateRectCount(), strips);
}

TEST_F(ContentControlsTest, ProgressStepsAddUpFromTheValueAfterARangeChange) {
    ZProgressBar bar(window, ZString("p"), 0, 100);
    // The steps must start from the 1 set here, not from the constructor's minimum of 0: 1 + 1 +
    // 0.5 is 2.5, whereas a start from 0 would give 1.5.
    bar.SetRangeAndValue(0, 3, 1);
    bar.AddValue(1);
    bar.AddValue(0.5);
    EXPECT_EQ(bar.GetValue(), 2.5);
    bar.AddValue(std::nan(""));
    EXPECT_EQ(bar.GetValue(), 2.5) << "a step that is no number changes nothing";
    EXPECT_EQ(bar.GetMaximum(), 3);
}

TEST_F(ContentControlsTest, ProgressMarkupReadsRealsAndLeavesOutWhatIsNoNumber) {
    ZProgressBar bar(window, ZString("p"), 0, 100);
    ZXmlItem item;
    item.SetAttribute(ZString("mmin"), "2.5");
    // 1e400 is beyond the largest double, about 1.8e308, so this attribute is passed over and the
    // constructor's maximum of 100 stays, while the minimum and the value beside it are still
    // read.
    item.SetAttribute(ZString("mmax"), "1e400");
    item.SetAttribute(ZString("value"), "5");
    bar.LoadFromXml(item);
    EXPECT_EQ(bar.GetMinimum(), 2.5);
    EXPECT_EQ(bar.GetMaximum(), 100);
    EXPECT_EQ(bar.GetValue(), 5);
    EXPECT_EQ(bar.controlType, ZProgressBar::TypeProgressBar);
    EXPECT_FALSE(bar.tabStop);
}

} // namespace
