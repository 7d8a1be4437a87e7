// The equalizer editor's hot paths against plain references in the same run: the response curve
// painted 600 pixels wide over 104 sections and two 10-section cascades against a plain double
// loop evaluating the same sections at 600 frequencies, and a band-point drag of 1000 moves with
// the host notification of every move.
//
// Run: build/default/bench/equalizer/bench_equalizer_editor_bench

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>

#include "core/ZLock.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "equalizer/engine/TorvaneBandAdapter.h"
#include "equalizer/engine/TorvaneProcessor.h"
#include "graphics/ZBitmap.h"
#include "gui/control/ZRenderer.h"
#include "gui/control/ZStyle.h"
#include "plugin/ZAudioPlugin.h"

namespace {

class BenchStyle : public ZStyle {
public:
    void GetControlColor(ZColor& color, int32_t, ZControl*, uint8_t) override {
        color = ZColor(20, 40, 60, 255);
    }
    int32_t GetMetric(int32_t) override { return 255; }
};

// Adds up the values announced to it, so that the drag benchmark can tell afterwards whether its
// moves arrived at all.
class Host : public ZAudioPlugin {
public:
    void SendAutomationToHost(int32_t, double value) override { sum += value; }
    double sum = 0;
};

// An engine with a full section table and both cascades on, in a 600-pixel graph editor.
struct Scene {
    // Members are built in this order and destroyed in reverse, so the style and the editor
    // outlive the engine whose graphs are attached to them.
    BenchStyle style;
    ZGraphEditor editor{nullptr, ZString("graph")};
    TorvaneProcessor engine{true};
    ZBitmap bitmap{611, 251};
    Scene() {
        editor.SetStyle(&style);
        editor.editorFlags = 0;
        engine.AttachGraphs(editor);
        editor.sizeX = 611;
        editor.sizeY = 251;
        editor.Place();
        engine.sampleRate = 48000;
        TorvaneSectionStage& s = engine.stage;
        // The gains cycle through 13 steps from -0.6 to 0.6. Each frequency lies 6 % above the
        // last, from 30 Hz to about 12.1 kHz at index 103, which keeps all 104 sections below half
        // the rate.
        for (int32_t i = 0; i < TorvaneSectionCapacity; ++i)
            s.sections[i].Design(ZAudioFilters::Peak, 0.1 * (i % 13) - 0.6, 30.0 * std::pow(1.06, i), 48000,
                                 1.0);
        s.activeSections = TorvaneSectionCapacity;
        s.highPassOn = s.lowPassOn = true;
        s.highPass.DesignHighPass(40, 48000, 10);
        s.lowPass.DesignLowPass(15000, 48000, 10);
    }
};

void BM_ShapeGraphPaint(benchmark::State& state) {
    Scene scene;
    ZDrawerUsingStyle drawer(&scene.editor, &scene.style, &scene.bitmap);
    auto& curve = scene.engine.shapeGraphs[0];
    for (auto _ : state) {
        curve.Paint(scene.editor, drawer);
        benchmark::ClobberMemory();
    }
    state.SetLabel("600 columns, 104 sections + 2 x 10");
}
BENCHMARK(BM_ShapeGraphPaint)->Unit(benchmark::kMicrosecond);

// The same sections at the same 600 frequencies, plain.
void BM_PlainResponseLoop(benchmark::State& state) {
    Scene scene;
    const TorvaneSectionStage& s = scene.engine.stage;
    // The recursion adds its feedback terms (y = ... + c1 y1 + c2 y2), hence the minus signs in
    // the denominator. At 0 Hz, where z1 = z2 = 1, this gives (b0 + b1 + b2) / (1 - c1 - c2).
    auto section = [](const ZAudioFilters::Filter<double>& f, std::complex<double> z1,
                      std::complex<double> z2) {
        return (f.b0 + f.b1 * z1 + f.b2 * z2) / (1.0 - f.c1 * z1 - f.c2 * z2);
    };
    for (auto _ : state) {
        double total = 0;
        // Both ends are included, which makes 601 points over three decades. x is the base-10
        // logarithm of the frequency: x = 3 means 1000 Hz, and w is then 2 pi 1000 / 48000, about
        // 0.131 radians per sample.
        for (int32_t c = 0; c <= 600; ++c) {
            const double x = TorvaneBase::MinPosition + 3.0 * c / 600;
            const double w = 2 * M_PI * std::pow(10.0, x) / 48000;
            const std::complex<double> z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2 * w);
            double m = 1;
            // The magnitude of a product is the product of the magnitudes, so phase can be dropped
            // section by section. The two cascades below stay complex and take one magnitude each
            // at the end.
            for (int32_t i = 0; i < s.activeSections; ++i)
                m *= std::abs(section(s.sections[i], z1, z2));
            std::complex<double> hp = 1, lp = 1;
            for (int32_t i = 0; i < 10; ++i) {
                hp *= section(s.highPass.sections[i], z1, z2);
                lp *= section(s.lowPass.sections[i], z1, z2);
            }
            total += 20 * std::log10(m * std::abs(hp) * std::abs(lp));
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetLabel("601 frequencies, the same sections");
}
BENCHMARK(BM_PlainResponseLoop)->Unit(benchmark::kMicrosecond);

// 1000 moves of a band point, each announced to the host through the adapter.
void BM_BandDrag(benchmark::State& state) {
    Scene scene;
    ZLock lock;
    Host host;
    host.AddAutomationAdapter(&scene.engine.GetAutomationAdapter());
    host.RebuildParameterIndex();
    scene.engine.GetAutomationAdapter().plugin = &host;
    scene.engine.updateLock = &lock;
    scene.engine.bandGraph.dataLock = &lock;
    auto& graph = scene.engine.bandGraph;
    // The press has to land on the band's point, so its pixel is computed from band 3's position
    // and the 0 level, rounded to the nearest.
    const int32_t x0 = int32_t(std::lround(graph.PixelX(scene.engine.GetBand(3).x)));
    const int32_t y0 = int32_t(std::lround(graph.PixelY(0)));
    for (auto _ : state) {
        ZSystemEvent e;
        e.type = ZSystemEvent::LeftButtonDown;
        e.x = x0;
        e.y = y0;
        scene.editor.OnEvent(e);
        e.type = ZSystemEvent::MouseMove;
        // Offsets run from -100 to 99 across and from -30 to 29 down; i = 130 gives (30, -20).
        // Both change at every step, so no two successive moves share a position.
        for (int32_t i = 0; i < 1000; ++i) {
            e.x = x0 + (i % 200) - 100;
            e.y = y0 + (i % 60) - 30;
            scene.editor.OnEvent(e);
            // Running the queue after every move keeps the cost of its events inside the timed
            // loop and stops them piling up over 1000 moves.
            ZGlobalEventProcessor.ExecuteEvents();
        }
        e.x = x0; // back where the next drag takes it
        e.y = y0;
        scene.editor.OnEvent(e);
        e.type = ZSystemEvent::LeftButtonUp;
        scene.editor.OnEvent(e);
        ZGlobalEventProcessor.ExecuteEvents();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    // If the press missed the point, the loop would still time 1000 moves that drag nothing; a sum
    // of exactly 0 exposes that.
    if (host.sum == 0) state.SkipWithError("the drag reached no band");
    benchmark::DoNotOptimize(host.sum);
    // host is declared after scene and is destroyed first, so the adapter must let go of it before
    // the scene is torn down.
    scene.engine.GetAutomationAdapter().plugin = nullptr;
}
BENCHMARK(BM_BandDrag)->Unit(benchmark::kMillisecond);

} // namespace
