// The analyzer's curves: update with release, peak labels, colour strips and the function-graph
// paint, on a 1000 x 400 graph editor.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/analyzer/graphs/AnalyzerGraphsKit.h"
#include "tests/editors/grapheditor/GraphTestKit.h"
#include "tests/gui/support/GoldenPicture.h"

namespace {

constexpr int N = 1024;

// A stored curve over an analyzer that is set up (its frequency map gives the label frequencies).
struct StoredFixture {
    FedAnalyzer fed;
    std::vector<float> values = std::vector<float>(N, 1e-6f);
    StoredCurve curve;
    StoredFixture() {
        curve.owner = &fed.analyzer;
        curve.stored = values.data();
        curve.showColorValues = false;
    }
};

// Paints only the graph into a bitmap of the editor's size.
ZBitmap PaintGraph(EditorFixture& f, ZGraph& graph, ZColor background) {
    ZBitmap bitmap(f.editor.sizeX, f.editor.sizeY);
    bitmap.Fill(background);
    ZDrawerUsingStyle drawer(&f.editor, &f.style, &bitmap);
    graph.Attach(f.editor);
    graph.Paint(f.editor, drawer);
    return bitmap;
}

TEST(AnalyzerCurves, PeaksAreStrictMaximaAboveATenthStrongestFirstAndAtMostFour) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, float>> peaks;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"flat", {}, {}},
        // Equal heights keep the order of their points: the sort picks the first four.
        {"five equal", {{100, 1}, {200, 1}, {300, 1}, {400, 1}, {500, 1}}, {100, 200, 300, 400}},
        {"by height", {{100, 0.2f}, {200, 0.9f}, {300, 0.5f}}, {200, 300, 100}},
        // 0.05 lies below a tenth of the largest value; points 0, 1 and 1022, 1023 never count.
        {"threshold and edges", {{1, 1}, {50, 0.05f}, {60, 0.5f}, {1022, 1}}, {60}},
    };
    for (const Case& c : cases) {
        StoredFixture s;
        for (auto [i, v] : c.peaks)
            s.values[size_t(i)] = v;
        s.curve.Update();
        Analyzer::GraphFunctionBase::Peak peaks[4];
        const int32_t n = s.curve.FindPeaks(peaks);
        ASSERT_EQ(n, int32_t(c.expected.size())) << c.name;
        for (int32_t k = 0; k < n; ++k)
            EXPECT_EQ(peaks[k].index, c.expected[size_t(k)]) << c.name << " place " << k;
    }
    // A plateau of two equal points is no strict maximum.
    StoredFixture plateau;
    plateau.values[300] = plateau.values[301] = 1;
    plateau.curve.Update();
    Analyzer::GraphFunctionBase::Peak peaks[4];
    EXPECT_EQ(plateau.curve.FindPeaks(peaks), 0);
}

TEST(AnalyzerCurves, PeakFrequencyLeansTowardsTheHigherNeighbour) {
    EditorFixture f(1000, 400);
    StoredFixture s;
    const float* centre = s.fed.analyzer.GetFrequencyMap().GetCentres();
    auto frequency = [&](float left, float peak, float right) {
        s.values[499] = left;
        s.values[500] = peak;
        s.values[501] = right;
        s.curve.Update();
        PaintGraph(f, s.curve, ZColor(255, 255, 255, 255)); // converts to display values
        return s.curve.PeakFrequency(500);
    };
    // Equal neighbours: the left neighbour's centre.
    EXPECT_NEAR(frequency(0.1f, 1, 0.1f), centre[499], 1e-3);
    // A right neighbour nearly as high: close to the peak's own centre.
    const double near = frequency(0.01f, 1, 0.99f);
    EXPECT_LT(std::abs(near - centre[500]), 0.05 * (centre[501] - centre[500]));
    EXPECT_GT(near, centre[500]);
    // Display values that tie after the conversion to float: the peak's own centre, no NaN.
    const float below = std::nextafter(1.0f, 0.0f);
    EXPECT_DOUBLE_EQ(frequency(below, 1, below), centre[500]);
}

TEST(AnalyzerCurves, LabelBoxStandsTwentyPixelsAboveThePeakWithItsLeader) {
    EditorFixture f(1000, 400);
    StoredFixture s;
    s.values[500] = 1;
    s.curve.showPeaks = true;
    s.curve.fill = false;
    s.curve.drawLine = false;
    s.curve.Update();
    const ZBitmap b = PaintGraph(f, s.curve, ZColor(255, 255, 255, 255));
    const ZRect& a = f.editor.graphArea;
    const double f0 = s.curve.PeakFrequency(500);
    const int32_t x = int32_t(a.left + (std::log10(f0) - std::log10(20.0)) / 3 * (a.right - a.left));
    const int32_t y = int32_t(a.bottom - (a.bottom - a.top) * s.curve.GetValues()[500]);
    // The dot in the graph colour (style colour 1, opaque) over white.
    const ZColor dot = b.GetRow(y)[x];
    EXPECT_EQ(dot.r, 20 * 255 / 256 + 0);
    EXPECT_LT(dot.g, 60);
    // Text: the dark graph colour gives white text on a black box: framed in black, its inside
    // black at alpha 100 over the white picture.
    const ZTextLayout::Size size =
        ZTextLayout::Measure(&f.style.font, ZFormatFrequency(f0) + "\n" + ZFormatNoteNameOfFrequency(f0));
    const ZRect box = f.editor.PlaceValueHint(ZPoint{x, y - 20}, size.width + 4, size.height + 4);
    EXPECT_EQ(box.bottom - box.top + 1, size.height + 4);
    EXPECT_EQ(b.GetRow(box.top)[box.left + 1].GetValue(), ZColor(0, 0, 0, 255).GetValue());
    EXPECT_EQ(b.GetRow(box.top + 1)[box.left + 1].GetValue(), ZColor(154, 154, 154, 255).GetValue());
    // The leader: from the box's nearer side halfway across, then to the dot.
    const int32_t edge = box.left > x ? box.left : box.right;
    const int32_t middle = (box.top + box.bottom) / 2;
    const int32_t half = (edge + x) / 2;
    EXPECT_LT(b.GetRow(middle)[(half + edge) / 2].r, 100);
    EXPECT_LT(b.GetRow((middle + y) / 2)[(half + x) / 2].r, 250);
}

TEST(AnalyzerCurves, WeakerLabelsFadeBy31PerPlace) {
    EditorFixture f(1000, 400);
    StoredFixture s;
    s.values[150] = 1.0f;
    s.values[500] = 0.8f;
    s.values[850] = 0.6f;
    s.curve.showPeaks = true;
    s.curve.fill = false;
    s.curve.drawLine = false;
    s.curve.Update();
    const ZBitmap b = PaintGraph(f, s.curve, ZColor(255, 255, 255, 255));
    const ZRect& a = f.editor.graphArea;
    int32_t place = 0;
    for (int32_t i : {150, 500, 850}) {
        const double f0 = s.curve.PeakFrequency(i);
        const int32_t x = int32_t(a.left + (std::log10(f0) - std::log10(20.0)) / 3 * (a.right - a.left));
        const int32_t y = int32_t(a.bottom - (a.bottom - a.top) * s.curve.GetValues()[i]);
        // The graph colour (20, 40, 60) at alpha (255 - 31 r) x 256 / 256 over white, left of the
        // centre, away from the leader (which comes from the box on the right).
        const int32_t alpha = (255 - 31 * place) * 256 / 256;
        const ZColor dot = b.GetRow(y)[x - 1];
        EXPECT_EQ(dot.b, (60 * alpha + 255 * (255 - alpha)) >> 8) << "place " << place;
        EXPECT_EQ(dot.r, (20 * alpha + 255 * (255 - alpha)) >> 8) << "place " << place;
        ++place;
    }
}

TEST(AnalyzerCurves, ColourStripsStackFromTheBottomAndAFillingStripSpansTheGraph) {
    EditorFixture f(1000, 400);
    ZValueToColor<5> white;
    for (ZColor& c : white.colors)
        c = ZColor(255, 255, 255, 255);
    StoredFixture lower, upper, filling;
    for (StoredFixture* s : {&lower, &upper, &filling}) {
        s->curve.gradient = &white;
        s->curve.showColorValues = true;
        s->curve.fill = false;
        s->curve.drawLine = false;
        s->curve.Update();
    }
    upper.curve.stripIndex = 1;
    filling.curve.colorValuesFill = true;
    const ZRect& a = f.editor.graphArea;
    ZBitmap probe(4, 4);
    ZDrawerUsingStyle measure(&f.editor, &f.style, &probe);
    const int32_t h = measure.ScaleY(10);
    const int32_t x = (a.left + a.right) / 2;
    // The gradient's bytes are 255 x 255 / 256 = 254; alpha (254 + 1) x 255 / 256 = 254 (half:
    // (254 + 1) x 127 / 256 = 126) over black.
    const uint8_t full = uint8_t(254 * 254 >> 8), half = uint8_t(254 * 126 >> 8);
    // The strip as the curve's own paint draws it, before the function graph clips it to the area.
    auto covered = [&](StoredFixture& s) {
        ZBitmap b(f.editor.sizeX, f.editor.sizeY);
        b.Fill(ZColor(0, 0, 0, 255));
        ZDrawerUsingStyle drawer(&f.editor, &f.style, &b);
        s.curve.ZAnalyzerGraphFunctionBaseT<float, 1024>::Paint(f.editor, drawer);
        std::vector<int32_t> rows;
        for (int32_t y = 0; y < b.GetHeight(); ++y)
            if (b.GetRow(y)[x].r != 0) rows.push_back(y);
        return std::make_pair(rows, b.GetRow(rows.empty() ? 0 : rows[0])[x].r);
    };
    const auto [l, lv] = covered(lower);
    ASSERT_EQ(int32_t(l.size()), h);
    EXPECT_EQ(l.front(), a.bottom - h + 1);
    EXPECT_EQ(l.back(), a.bottom);
    EXPECT_EQ(lv, full);
    const auto [u, uv] = covered(upper);
    ASSERT_EQ(int32_t(u.size()), h);
    EXPECT_EQ(u.back(), a.bottom - h);
    const auto [w, wv] = covered(filling);
    EXPECT_EQ(w.front(), a.top - 1);
    EXPECT_EQ(w.back(), a.bottom);
    EXPECT_EQ(wv, half);
}

TEST(AnalyzerCurves, ReleaseHoldsTheSpectrumFallingByTheRootOfTheRelease) {
    StoredFixture s;
    double release = 0.81;
    s.curve.release = &release;
    std::fill(s.values.begin(), s.values.end(), 1.0f);
    EXPECT_FLOAT_EQ(s.curve.Update(), 1.0f);
    std::fill(s.values.begin(), s.values.end(), 0.5f);
    EXPECT_FLOAT_EQ(s.curve.Update(), 0.9f);
    EXPECT_FLOAT_EQ(s.curve.Update(), 0.81f);
    EXPECT_FLOAT_EQ(s.curve.Update(), 0.729f);
    EXPECT_FLOAT_EQ(s.curve.Update(), 0.6561f);
    EXPECT_FLOAT_EQ(s.curve.Update(), 0.59049f);
    // The signal exceeds what is held: the signal.
    EXPECT_FLOAT_EQ(s.curve.Update(), 0.531441f > 0.5f ? 0.531441f : 0.5f);
    EXPECT_FLOAT_EQ(s.curve.Update(), 0.5f);
    s.values[7] = 2.0f;
    EXPECT_FLOAT_EQ(s.curve.Update(), 2.0f);
    // Release 0 follows at once.
    release = 0;
    s.values[7] = 0.25f;
    EXPECT_FLOAT_EQ(s.curve.Update(), 0.5f);
    EXPECT_FLOAT_EQ(s.curve.spectrum[7], 0.25f);
}

TEST(AnalyzerCurves, FunctionPaintFillsFromTheBaselineAndRestoresTheClip) {
    EditorFixture f(1000, 400);
    StoredFixture s;
    // 1e-3 is -60 dB: half way up the 120 dB of the display scale.
    std::fill(s.values.begin(), s.values.end(), 1e-3f);
    s.curve.drawLine = false;
    s.curve.Update();
    const ZRect& a = f.editor.graphArea;
    ZBitmap bitmap(f.editor.sizeX, f.editor.sizeY);
    bitmap.Fill(ZColor(0, 0, 0, 255));
    ZDrawerUsingStyle drawer(&f.editor, &f.style, &bitmap);
    const ZRect clip = drawer.GetClipRect();
    s.curve.Attach(f.editor);
    s.curve.Paint(f.editor, drawer);
    const ZRect after = drawer.GetClipRect();
    EXPECT_EQ(after.left, clip.left);
    EXPECT_EQ(after.right, clip.right);
    EXPECT_EQ(after.bottom, clip.bottom);
    const int32_t y0 = int32_t(std::floor(s.curve.YToPixel(0) + 0.5));
    const double v = s.curve.GetValues()[0];
    EXPECT_NEAR(v, 0.5, 1e-6);
    const int32_t y = int32_t(std::floor(s.curve.YToPixel(v) + 0.5));
    EXPECT_EQ(y0, a.bottom);
    // Fill alpha 100 x (255 + 1) / 256 = 100 of the graph colour (20, 40, 60).
    for (int32_t x : {a.left, (a.left + a.right) / 2, a.right}) {
        EXPECT_EQ(bitmap.GetRow(y)[x].b, 60 * 100 >> 8) << x;
        EXPECT_EQ(bitmap.GetRow(y0)[x].b, 60 * 100 >> 8) << x;
        EXPECT_EQ(bitmap.GetRow(y - 1)[x].b, 0) << x;
    }
    // Nothing outside the graph area.
    EXPECT_EQ(bitmap.GetRow(y)[a.left - 1].b, 0);
    EXPECT_EQ(bitmap.GetRow(y)[a.right + 1].b, 0);

    // The line from the second column on, and the thick line one row lower as well.
    auto lineRows = [&](bool thick) {
        StoredFixture t;
        std::fill(t.values.begin(), t.values.end(), 1e-3f);
        t.curve.fill = false;
        t.curve.thickLine = thick;
        t.curve.Update();
        const ZBitmap b = PaintGraph(f, t.curve, ZColor(0, 0, 0, 255));
        const int32_t mid = (a.left + a.right) / 2;
        return std::make_pair(b.GetRow(y)[mid].b, b.GetRow(y + 1)[mid].b);
    };
    const auto thin = lineRows(false), thick = lineRows(true);
    EXPECT_GT(thin.first, 0);
    EXPECT_EQ(thin.second, 0);
    EXPECT_GT(thick.second, 0);
}

TEST(AnalyzerCurves, TheEditorsHintNamesFrequencyNoteAndLevel) {
    EditorFixture f(1000, 400);
    EXPECT_EQ(
        Utf8(ZAnalyzerPointText(f.editor, std::log10(440.0), 0.25)),
        Utf8(ZFormatFrequency(440) + "\n" + ZFormatNoteOfFrequency(440) + "\n" + f.editor.FormatY(0.25)));
}

TEST(AnalyzerCurves, SineThroughTheAnalyzerPeaksAtOneKilohertz) {
    EditorFixture f(1000, 400);
    // The picture's labels in a real face, so that a cut or overlapping label shows in it.
    fonttest::LoadDejaVu(f.style.font, 10);
    f.Resize(1000, 400);
    FedAnalyzer fed;
    fed.Feed("sine_1k.wav");
    const ZValueToColor<5> gradient = StartingGradient();
    Curve curve;
    curve.owner = &fed.analyzer;
    curve.input = &fed.analyzer.GetInput1();
    curve.slot = 0;
    curve.gradient = &gradient;
    curve.showPeaks = true;
    f.editor.AddGraph(&curve, false);
    curve.Update();
    ZBitmap picture = f.Paint();
    Analyzer::GraphFunctionBase::Peak peaks[4];
    const int32_t n = curve.FindPeaks(peaks);
    ASSERT_GE(n, 1);
    EXPECT_LE(n, 4);
    const ZRect& a = f.editor.graphArea;
    const double expected = a.left + (3 - std::log10(20.0)) / 3 * (a.right - a.left);
    const double f0 = curve.PeakFrequency(peaks[0].index);
    const double got = a.left + (std::log10(f0) - std::log10(20.0)) / 3 * (a.right - a.left);
    EXPECT_NEAR(got, expected, 1.0);
    EXPECT_NEAR(f0, 1000, 10);
    EXPECT_EQ(Utf8(ZFormatNoteNameOfFrequency(f0)), Utf8(ZFormatNoteNameOfFrequency(1000)));
    ExpectGoldenPicture(picture,
                        std::string(VANDREL_SOURCE_DIR) + "/tests/analyzer/graphs/golden/sine_curve.png",
                        "sine_curve.png");
}

} // namespace
