// The analyzer's displays against plain loops doing the same core work in the same run: one
// curve with peak labels and colour strip painted on a 1000 x 400 graph editor against sampling
// the same display values and writing one column each; the sonogram's 400 rows of 1000 pixels
// rendered again against writing the same gradient colours; the peak meters fed 8 channels x 3
// meters in blocks of 32 samples against a plain ZVector::MaxAbs over the same samples.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "analyzer/advanced/ZAnalyzerAdvancedT.h"
#include "analyzer/graphs/ZAnalyzerGraphs.h"
#include "analyzer/graphs/ZAnalyzerSonogram.h"
#include "analyzer/graphs/ZFunctionGraphT.h"
#include "analyzer/meters/ZPeakMeter.h"
#include "core/ZVector.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZFont.h"
#include "graphics/ZFontDescriptor.h"
#include "gui/control/ZRenderer.h"
#include "gui/control/ZStyle.h"

namespace {

using Analyzer = ZSpectralAnalyzerAdvancedT<float, 1024>;
using StoredCurve = ZFunctionGraphT<Analyzer::GraphStateConstantT>;

// Answers each query with the same font, colour and size whatever control asks, so style lookups
// add a small, constant cost to both sides of a comparison.
class BenchStyle : public ZStyle {
public:
    // The font file is read here, while the rig is built, which keeps disk access out of the timed
    // loops.
    BenchStyle() {
        ZFontDescriptor d;
        d.SetFilePath(ZString("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        font.LoadFromFile(d);
        font.SetSize(-11, -11);
    }
    ZFont* GetFont(int32_t, ZControl*, uint8_t) override { return &font; }
    void GetControlColor(ZColor& color, int32_t, ZControl*, uint8_t) override {
        color = ZColor(20, 40, 60, 255);
    }
    ZPoint GetDefaultSize(ZControl*) override { return {8, 8}; }
    ZFont font;
};

// The first two stops differ only in the fourth component, 0 against 128; the other three stops
// have 255 there.
ZValueToColor<5> Gradient() {
    ZValueToColor<5> g;
    g.colors[0] = ZColor(0, 0, 0, 0);
    g.colors[1] = ZColor(0, 0, 0, 128);
    g.colors[2] = ZColor(0, 0, 255, 255);
    g.colors[3] = ZColor(0, 255, 0, 255);
    g.colors[4] = ZColor(255, 0, 0, 255);
    return g;
}

// A spectrum with four peaks over a falling floor.
std::vector<float> Spectrum() {
    std::vector<float> s(1024);
    // The floor falls from 1e-4 at index 0 to about 3.3e-6 at index 1023.
    for (int i = 0; i < 1024; ++i)
        s[size_t(i)] = float(1e-4 * std::exp(-i / 300.0));
    // A peak replaces its floor value and is one index wide; at 0.5 it stands 5000 times above the
    // highest floor value.
    for (int p : {120, 340, 560, 800})
        s[size_t(p)] = 0.5f;
    return s;
}

// Member order matters: the curve is given raw pointers to the analyzer, values and gradient and
// is attached to the editor, so it is declared after them and destroyed before them. The style
// likewise outlives the editor.
struct CurveRig {
    BenchStyle style;
    ZGraphEditor editor{nullptr, ZString("graph")};
    Analyzer analyzer;
    std::vector<float> values = Spectrum();
    ZValueToColor<5> gradient = Gradient();
    StoredCurve curve;
    ZBitmap bitmap{1000, 400};
    CurveRig() {
        analyzer.Setup(48000, 4096, 20000);
        editor.SetStyle(&style);
        editor.sizeX = 1000;
        editor.sizeY = 400;
        editor.Place();
        curve.owner = &analyzer;
        // Points into the vector's own buffer, so values must not be resized while the curve is in
        // use.
        curve.stored = values.data();
        curve.gradient = &gradient;
        curve.showPeaks = true;
        curve.Attach(editor);
        curve.Update();
    }
};

void CurvePaint(benchmark::State& state) {
    CurveRig r;
    ZDrawerUsingStyle drawer(&r.editor, &r.style, &r.bitmap);
    for (auto _ : state) {
        // Each pass paints over the previous result, since the bitmap is not cleared between
        // iterations.
        r.curve.Paint(r.editor, drawer);
        benchmark::DoNotOptimize(r.bitmap.GetRow(200));
    }
}
BENCHMARK(CurvePaint)->Unit(benchmark::kMicrosecond);

void CurvePlainColumns(benchmark::State& state) {
    CurveRig r;
    ZDrawerUsingStyle drawer(&r.editor, &r.style, &r.bitmap);
    r.curve.Paint(r.editor, drawer); // the display values
    const ZRect a = r.editor.graphArea;
    const ZColor c(20, 40, 60, 255);
    for (auto _ : state) {
        // The area's right and bottom edges are inclusive, hence <= in both loops.
        for (int32_t x = a.left; x <= a.right; ++x) {
            // Clamping keeps samples outside the display range from giving a row beyond those of 0
            // and 1.
            const double v = std::clamp<double>(r.curve.Sample(r.curve.PixelToX(x)), 0.0, 1.0);
            // Rounds to the nearest row: 12.4 gives 12 and 12.5 gives 13.
            const int32_t y = int32_t(std::floor(r.curve.YToPixel(v) + 0.5));
            // Fills from the curve down to the bottom edge; starting no higher than a.top keeps
            // writes inside the area, and a y below the bottom writes nothing.
            for (int32_t row = std::max(y, a.top); row <= a.bottom; ++row)
                r.bitmap.GetRow(row)[x] = c;
        }
        benchmark::DoNotOptimize(r.bitmap.GetRow(200));
    }
}
BENCHMARK(CurvePlainColumns)->Unit(benchmark::kMicrosecond);

// A sonogram whose lines repeat one spectrum.
class FilledSonogram : public Analyzer::GraphSonogramBase {
public:
    // Replaces the fetch of an analysed spectrum with a copy of the stored line, so no audio has
    // to be fed. The destination must hold 1024 floats.
    void FetchSpectrum(float* destination) override { std::copy(line.begin(), line.end(), destination); }
    std::vector<float> line = Spectrum();
};

struct SonogramRig {
    BenchStyle style;
    ZGraphEditor editor{nullptr, ZString("graph")};
    Analyzer analyzer;
    ZValueToColor<5> gradient = Gradient();
    FilledSonogram sonogram;
    ZBitmap bitmap{1000, 400};
    SonogramRig() {
        analyzer.Setup(48000, 4096, 20000);
        editor.SetStyle(&style);
        editor.sizeX = 1000;
        editor.sizeY = 400;
        editor.Place();
        // Exactly 1000 x 400 pixels of graph area.
        editor.graphArea = ZRect{0, 0, 999, 399};
        sonogram.owner = &analyzer;
        sonogram.gradient = &gradient;
        ZDrawerUsingStyle drawer(&editor, &style, &bitmap);
        sonogram.Paint(editor, drawer);
        typename Analyzer::Input input;
        // One line for each of the 400 pixel rows. The input is never fed, because FetchSpectrum
        // above ignores inputs.
        for (int k = 0; k < 400; ++k)
            sonogram.OnSpectrumLine(input);
        sonogram.Paint(editor, drawer);
    }
};

void SonogramRenderAll(benchmark::State& state) {
    SonogramRig r;
    for (auto _ : state) {
        // Only the rendering of the rows is timed; the rig has already pushed the lines and
        // painted them once.
        r.sonogram.RenderAll(r.editor);
        benchmark::DoNotOptimize(r.sonogram.GetRowBitmap(399)->GetRow(0));
    }
}
BENCHMARK(SonogramRenderAll)->Unit(benchmark::kMillisecond);

void SonogramPlainGradient(benchmark::State& state) {
    SonogramRig r;
    // One set of display values serves all 400 rows, as every line of the sonogram is the same
    // spectrum.
    const float* display = r.sonogram.GetValues();
    ZBitmap rows(1000, 400);
    for (auto _ : state) {
        for (int32_t y = 0; y < 400; ++y) {
            ZColor* row = rows.GetRow(y);
            // Spreads 1000 pixels over 1024 values with truncating integer division: pixel 0 reads
            // value 0, pixel 500 reads 512 and pixel 999 reads 1023, so 24 values are skipped.
            for (int32_t i = 0; i < 1000; ++i)
                row[i] = r.gradient.GetColor(display[i * 1023 / 999]);
        }
        benchmark::DoNotOptimize(rows.GetRow(399));
    }
}
BENCHMARK(SonogramPlainGradient)->Unit(benchmark::kMillisecond);

struct MeterRig {
    ZMeterGroup holder;
    ZContainer panel{nullptr, ZString("Meters"), false};
    ZPeakMeters::Item* items[3] = {};
    // Eight channels of 32 samples laid end to end; channel c starts at 32 * c.
    std::vector<float> samples = std::vector<float>(8 * 32);
    MeterRig() {
        holder.SetCount(8);
        holder.SetTimeBase(48000, true);
        items[0] = ZPeakMeters::AddPeakMeter(holder, &panel, ZMeterGroup::Input, ZString("In"));
        items[1] = ZPeakMeters::AddPeakMeter(holder, &panel, ZMeterGroup::SideChain, ZString("Side"));
        items[2] = ZPeakMeters::AddPeakMeter(holder, &panel, ZMeterGroup::Output, ZString("Out"));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = float(std::sin(0.01 * double(i)));
    }
    // The destructor body runs before any member is destroyed, so the holder is detached while the
    // panel given to its meters still exists.
    ~MeterRig() { holder.Detach(); }
};

void MetersFeedSamples(benchmark::State& state) {
    MeterRig r;
    for (auto _ : state) {
        // One iteration is 3 meters x 8 channels = 24 calls, 768 samples in all; the reported time
        // covers them together.
        for (ZPeakMeters::Item* item : r.items)
            for (int32_t c = 0; c < 8; ++c)
                item->FeedSamples(c, r.samples.data() + 32 * c, 32);
        // The meters keep their results in memory, so this makes the compiler treat those writes
        // as observed.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(MetersFeedSamples)->Unit(benchmark::kNanosecond);

void MetersPlainMaxAbs(benchmark::State& state) {
    // Only the samples of the rig are used here; sharing it gives both benchmarks identical data.
    MeterRig r;
    float sink = 0;
    for (auto _ : state) {
        // Three passes over the same 256 samples match the work of the three meters.
        for (int k = 0; k < 3; ++k)
            for (int32_t c = 0; c < 8; ++c)
                sink = std::max(sink, ZVector::MaxAbs(r.samples.data() + 32 * c, 32));
        // Without this use of the maximum, the compiler could drop the whole loop as having no
        // effect.
        benchmark::DoNotOptimize(sink);
    }
}
BENCHMARK(MetersPlainMaxAbs)->Unit(benchmark::kNanosecond);

} // namespace
