// A full paint of a 1200 x 800 graph editor with four line graphs, a frequency axis below and
// percent scales on both sides, against filling and copying the same area; and 1,000 mouse
// moves with the coordinates at the pointer, each followed by the repaint it asks for, as frames
// per second. Each reports the "ratio" to its plain loop.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>

#include "analyzer/graph/ZAxisRenderer.h"
#include "analyzer/graphs/ZLineGraph.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZColorOp.h"
#include "graphics/ZFont.h"
#include "gui/control/ZRenderer.h"
#include "gui/control/ZStyle.h"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Opaque colours by index and a 12-pixel sans font for every index.
class BenchStyle : public ZStyle {
public:
    BenchStyle() {
        ZFontDescriptor d;
        d.SetFilePath(ZString("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        font.LoadFromFile(d);
        font.SetSize(-12, -12);
    }
    ZFont font;
    ZFont* GetFont(int32_t, ZControl*, uint8_t) override { return &font; }
    void GetControlColor(ZColor& color, int32_t index, ZControl*, uint8_t) override {
        color = index == 1 ? ZColor(20, 40, 60, 255) : ZColor(128, 128, 128, 255);
    }
    ZPoint GetDefaultSize(ZControl*) override { return {14, 14}; }
};

// The editor is given the addresses of the style, the axes and the lines beside it, so a Scene has
// to stay where it was built and must not be copied or moved.
struct Scene {
    BenchStyle style;
    ZGraphEditor editor{nullptr, ZString("graph")};
    // The axis takes its limits as base-10 logarithms: 20 Hz is about 1.3 and 20,000 Hz about 4.3,
    // three decades. The four lines below are given the same way and fall within them, 60 Hz at
    // about 1.78.
    ZAxisRendererFrequencyLog xAxis{std::log10(20.0), std::log10(20000.0)};
    ZAxisRendererPercents percents{0, 100, 10};
    ZLineGraphVerticalLogFrequency lines[4] = {ZLineGraphVerticalLogFrequency(std::log10(60.0)),
                                               ZLineGraphVerticalLogFrequency(std::log10(400.0)),
                                               ZLineGraphVerticalLogFrequency(std::log10(2500.0)),
                                               ZLineGraphVerticalLogFrequency(std::log10(12000.0))};
    ZBitmap bitmap;

    Scene() {
        editor.SetStyle(&style);
        editor.bottomAxis = &xAxis;
        // One renderer serves both sides, so a change to its range shows on the left and the right
        // alike.
        editor.leftAxis = &percents;
        editor.rightAxis = &percents;
        editor.editorFlags |= ZGraphEditor::FlagLabelsRight;
        // The lines are members of the scene, not heap objects, so the editor must not delete
        // them.
        for (auto& line : lines)
            editor.AddGraph(&line, false);
        editor.sizeX = 1200;
        editor.sizeY = 800;
        // Placed last, so that the layout is worked out for the finished editor: style, axes,
        // label flag, graphs and size are all set by now.
        editor.Place();
        bitmap.SetSize(1200, 800);
    }
    // Starts from opaque white on every call, so blended drawing never builds up on the frame
    // before, and whatever FillAndCopy left in the bitmap is gone.
    void Paint() {
        bitmap.Fill(ZColor(255, 255, 255, 255));
        ZDrawerUsingStyle drawer(&editor, &style, &bitmap);
        editor.PaintContent(drawer);
    }
};

// The plain loop: the area filled, then copied as a window's back buffer is.
void FillAndCopy(ZBitmap& bitmap, ZBitmap& target, ZStyle& style, ZControl& control) {
    bitmap.Fill(ZColor(255, 255, 255, 255));
    ZDrawerUsingStyle drawer(&control, &style, &target);
    // The half-transparent fill makes the plain loop pay for blending every pixel of the target;
    // the copy after it then overwrites them all. Edges are inclusive, so 0 to 1199 is the full
    // 1200 columns.
    drawer.FillRectangle(ZRect{0, 0, 1199, 799}, ZColor(20, 40, 60, 128), ZColorOp::Alphablend);
    drawer.BitBlt(ZRect{0, 0, 1199, 799}, bitmap, 0, 0, 255, ZColorOp::Copy);
}

void BM_FullPaint(benchmark::State& state) {
    Scene scene;
    ZBitmap target;
    target.SetSize(1200, 800);
    double ours = 0, plain = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        scene.Paint();
        const auto b = Clock::now();
        FillAndCopy(scene.bitmap, target, scene.style, scene.editor);
        const auto c = Clock::now();
        ours += Millis(a, b);
        plain += Millis(b, c);
        // Using a pixel from the middle of the bitmap keeps the drawing from being optimised away,
        // and it comes after the last clock reading so that it adds to neither time.
        benchmark::DoNotOptimize(scene.bitmap.GetRow(400)[600]);
    }
    state.counters["paint_ms"] = ours / double(state.iterations());
    state.counters["fill_copy_ms"] = plain / double(state.iterations());
    state.counters["ratio"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMillisecond);

void BM_MovesWithCoordinates(benchmark::State& state) {
    Scene scene;
    scene.editor.editorFlags |= ZGraphEditor::FlagCoordinates;
    ZBitmap target;
    target.SetSize(1200, 800);
    double ours = 0, plain = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        for (int32_t i = 0; i < 1000; ++i) {
            ZSystemEvent move;
            move.type = ZSystemEvent::MouseMove;
            // The pointer stays inside the 1200 x 800 editor: x runs from 100 to 1099, while y
            // climbs by 7 and wraps within 100 to 699, so i = 85 gives 695 and i = 86 gives 102.
            move.x = 100 + i;
            move.y = 100 + (i * 7) % 600;
            scene.editor.OnEvent(move);
            // The whole scene is painted after each event, so a frame here costs the event
            // handling plus one full paint.
            scene.Paint();
        }
        const auto b = Clock::now();
        for (int32_t i = 0; i < 1000; ++i)
            FillAndCopy(scene.bitmap, target, scene.style, scene.editor);
        const auto c = Clock::now();
        ours += Millis(a, b);
        plain += Millis(b, c);
    }
    // Each move counts as one frame, and the sums are in milliseconds: two iterations make 2000
    // frames, and if they took 10,000 ms the result is 200 frames per second.
    const double n = double(state.iterations()) * 1000;
    state.counters["frames_per_s"] = ours > 0 ? n / (ours / 1000) : 0;
    state.counters["plain_frames_per_s"] = plain > 0 ? n / (plain / 1000) : 0;
    state.counters["ratio"] = plain > 0 ? ours / plain : 0;
}
// The count is fixed because one iteration already holds 1000 paints and 1000 plain passes;
// otherwise the library would pick the number itself.
BENCHMARK(BM_MovesWithCoordinates)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
