// Value controls under load: a window of 64 knobs and 32 trackers in the "Silver" style repainted
// after one value changed and after all changed, against blending the same pictures into the
// same rectangles; a relative knob drag of 1,000 mouse moves (step, show, repaint request, the
// pointer put back) against dispatching the same moves to a control that does nothing; and a
// splitter of 8 x 8 cells laid out again.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "controls/ZKnob.h"
#include "controls/ZSplitter.h"
#include "controls/ZTracker.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZGdiObjects.h"
#include "gui/ZWindow.h"
#include "gui/ZWindows.h"
#include "gui/control/ZRenderer.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "io/ZStdFileStream.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"
#include "styles/ZTexturedStyle.h"
#include "values/ZValueNumber.h"

namespace {

using Real = ZValueNumber<double, double, 0, 0>;

// The stream only has to live through LoadResources; LoadStyle then works on what was loaded. The
// callers declare the returned style before their Panel, so it is destroyed after the windows and
// controls that were given a pointer to it.
std::unique_ptr<ZTexturedStyle> Silver() {
    auto style = std::make_unique<ZTexturedStyle>();
    ZStdFileStream in(ZString::Copy8Bit((std::string(VANDREL_STYLE_FILES_DIR) + "/Silver.zrf").c_str()),
                      ZStdFileStream::OpenRead);
    style->LoadResources(in);
    style->LoadStyle(nullptr);
    return style;
}

// The panel: 64 knobs of 72 x 36 in 8 rows of 8, then 32 trackers of 144 x 18 in 8 rows of 4.
struct Panel {
    // The root must exist and be published in ZGlobalWindows before the window is built. Controls
    // are placed before the window gets its size and is shown, and the device context comes last
    // because it needs the native handle.
    explicit Panel(ZTexturedStyle& style) : root(new ZWindows(nullptr, &style, nullptr)) {
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
        window_ = std::make_unique<ZWindow>(nullptr, ZString("Bench"), ZString("Bench"));
        ZWindow& window = *window_;
        window.SetStyle(&style);
        for (int32_t i = 0; i < 64; ++i) {
            auto* k = new ZKnob(&window, ZString("k"), new Real(ZBoundValue<double>(0.5), 0.0, 1.0), true);
            k->SetLabel(ZContentRef(ZString("Gain"), 24));
            // Knob 63 falls in column 7, row 7, at x = 4 + 7 * 74 = 522 and y = 4 + 7 * 38 = 270,
            // so it ends above y = 310, where the trackers begin.
            Put(k, 4 + (i % 8) * 74, 4 + (i / 8) * 38, 72, 36);
            controls.push_back(k);
        }
        for (int32_t i = 0; i < 32; ++i) {
            auto* t = new ZTracker(&window, ZString("t"), new Real(ZBoundValue<double>(0.5), 0.0, 1.0), true);
            // Tracker 31 lands at x = 4 + 3 * 148 = 448 and y = 310 + 7 * 20 = 450, which keeps
            // the last row inside the height of 480.
            Put(t, 4 + (i % 4) * 148, 310 + (i / 4) * 20, 144, 18);
            controls.push_back(t);
        }
        // The right and bottom edges are inclusive: 0 to 599 and 0 to 479 make the 600 x 480 area
        // that PaintWindow is asked for.
        ws->SetRect(&window, {0, 0, 599, 479});
        window.ShowWindow();
        hwnd = static_cast<HWND>(ws->GetNativeHandle(&window));
        screen = GetDC(hwnd);
        dc = std::make_unique<ZWin32DC>(screen, false);
        // The first full paint happens here, before a benchmark loop starts, so its cost stays out
        // of the measured rounds.
        ws->PaintWindow(&window, 0, 0, 600, 480, *dc);
    }
    // Teardown runs in reverse: the wrapper goes before the context it wraps, the context is
    // released while its window still exists, and the window goes before the root. Running the
    // global processor last keeps queued events from reaching the next benchmark.
    ~Panel() {
        dc.reset();
        ReleaseDC(hwnd, screen);
        window_.reset();
        ZGlobalWindows = nullptr;
        delete root;
        ZGlobalEventProcessor.ExecuteEvents();
    }
    ZWindow& Window() { return *window_; }
    // Writes the geometry straight into the control's fields and asks for no layout or repaint.
    static void Put(ZControl* c, int32_t x, int32_t y, int32_t w, int32_t h) {
        c->absolute = true;
        c->posX = x;
        c->posY = y;
        c->sizeX = w;
        c->sizeY = h;
    }
    ZWindows* root;
    ZWindowSystemMSWindows* ws = nullptr;
    std::unique_ptr<ZWindow> window_;
    // Knobs at 0 to 63, trackers at 64 to 95. The pointers are bare and this struct never deletes
    // through them.
    std::vector<ZControlValue*> controls;
    HWND hwnd = nullptr;
    HDC screen = nullptr;
    std::unique_ptr<ZWin32DC> dc;
};

// Each control's picture drawn once, blended into its rectangle every round: what a repaint costs
// at the least.
void BlendPictures(ZTexturedStyle& style, const std::vector<ZControlValue*>& controls, size_t count,
                   std::vector<ZBitmap>& pictures, ZBitmap& target) {
    // The caller keeps the vector between rounds, so only a call with an empty one draws. It then
    // draws every control, not just the first count, which keeps pictures[i] valid for any count
    // up to the number of controls.
    if (pictures.empty())
        for (ZControlValue* c : controls) {
            pictures.emplace_back(c->sizeX, c->sizeY);
            // The drawer points into the vector and must be gone before the next emplace_back,
            // which may move the bitmaps. Its scope, one pass of the loop, ensures that.
            ZDrawerUsingStyle drawer(c, &style, &pictures.back());
            c->Paint(drawer);
            c->PaintContent(drawer);
        }
    ZDrawerToZBitmap d(&target);
    for (size_t i = 0; i < count; ++i) {
        ZControl* c = controls[i];
        // The target rectangle is inclusive, hence the - 1: the first knob, 72 x 36 at (4, 4),
        // covers {4, 4, 75, 39}.
        d.BitBlt({c->posX, c->posY, c->posX + c->sizeX - 1, c->posY + c->sizeY - 1}, pictures[i], 0, 0, 255,
                 ZColorOp::Alphablend);
    }
}

// The argument is how many controls change per round, counted from the first knob: 1 changes a
// single knob, 96 changes all 64 knobs and 32 trackers. The benchmark's own time covers both
// halves of a round; the counters separate them.
void Repaint(benchmark::State& state) {
    const size_t changed = size_t(state.range(0));
    std::unique_ptr<ZTexturedStyle> style = Silver();
    Panel panel(*style);
    std::vector<ZBitmap> pictures;
    ZBitmap target(600, 480);
    double paintNs = 0, blendNs = 0;
    int64_t rounds = 0;
    int32_t step = 1;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (size_t i = 0; i < changed; ++i)
            panel.controls[i]->StepBy(step);
        panel.ws->PaintWindow(&panel.Window(), 0, 0, 600, 480, *panel.dc);
        auto t1 = std::chrono::steady_clock::now();
        BlendPictures(*style, panel.controls, changed, pictures, target);
        auto t2 = std::chrono::steady_clock::now();
        paintNs += double((t1 - t0).count());
        blendNs += double((t2 - t1).count());
        ++rounds;
        // Alternating +1 and -1 keeps the values around their start of 0.5. Stepping one way would
        // reach the end of the 0 to 1 range, where nothing is left to change.
        step = -step;
    }
    ZGlobalEventProcessor.ExecuteEvents();
    // Clock counts are taken as nanoseconds: 3,000,000 over 2 rounds gives 1.5 ms.
    state.counters["repaint_ms"] = paintNs / double(rounds) * 1e-6;
    state.counters["blend_ms"] = blendNs / double(rounds) * 1e-6;
    state.counters["ratio"] = paintNs / blendNs;
}
BENCHMARK(Repaint)->Arg(1)->Arg(96)->Unit(benchmark::kMillisecond);

// Records nothing and answers every event.
class Sink : public ZControl {
public:
    using ZControl::ZControl;
    int32_t OnEvent(ZSystemEvent&) override { return 1; }
};

// Each round is one whole drag: press, 1,000 moves, release. Only the two move loops lie between
// clock readings, so press, release and queued events stay out of the counters.
void KnobDrag(benchmark::State& state) {
    std::unique_ptr<ZTexturedStyle> style = Silver();
    Panel panel(*style);
    ZControlValue* knob = panel.controls[0];
    Sink* sinkControl = new Sink(&panel.Window(), ZString("sink"));
    Sink& sink = *sinkControl;
    Panel::Put(&sink, 0, 460, 20, 20);
    ZSystemEvent press;
    press.type = ZSystemEvent::LeftButtonDown;
    press.x = 10;
    press.y = 20;
    ZSystemEvent move = press;
    move.type = ZSystemEvent::MouseMove;
    move.state = ZControl::LeftButton;
    double dragNs = 0, emptyNs = 0;
    int64_t moves = 0;
    for (auto _ : state) {
        knob->DispatchEvent(press);
        auto t0 = std::chrono::steady_clock::now();
        for (int32_t i = 0; i < 1000; ++i) {
            // Even i gives y = 19 and odd i gives 21, so every move differs from the one before.
            // The loop ends on 21, which the sink then receives 1,000 times.
            move.y = 20 + ((i & 1) ? 1 : -1); // one pixel up and down about the reference
            knob->DispatchEvent(move);
        }
        auto t1 = std::chrono::steady_clock::now();
        for (int32_t i = 0; i < 1000; ++i)
            sink.DispatchEvent(move);
        auto t2 = std::chrono::steady_clock::now();
        ZSystemEvent release = press;
        release.type = ZSystemEvent::LeftButtonUp;
        knob->DispatchEvent(release);
        // Emptied every round so that events queued by the drag do not pile up over the run.
        ZGlobalEventProcessor.ExecuteEvents();
        dragNs += double((t1 - t0).count());
        emptyNs += double((t2 - t1).count());
        moves += 1000;
    }
    // 1,000 moves in 2,000,000 ns come out as 500,000 events per second.
    state.counters["drag_events_per_s"] = double(moves) / (dragNs * 1e-9);
    state.counters["empty_events_per_s"] = double(moves) / (emptyNs * 1e-9);
    state.counters["ratio"] = dragNs / emptyNs;
}
BENCHMARK(KnobDrag)->Unit(benchmark::kMillisecond);

void SplitterLayout(benchmark::State& state) {
    ZSplitter splitter(nullptr, ZString("s"));
    splitter.SetGridSize(8, 8);
    // Owns the cells; the splitter is only handed bare pointers.
    std::vector<std::unique_ptr<ZControl>> cells;
    for (int32_t r = 0; r < 8; ++r)
        for (int32_t c = 0; c < 8; ++c) {
            cells.push_back(std::make_unique<ZControl>(nullptr, ZString("c")));
            cells.back()->minSizeX = cells.back()->minSizeY = 10;
            cells.back()->keepMinimalSize = true;
            splitter.SetCellControl(c, r, cells.back().get());
        }
    int32_t width = 800;
    for (auto _ : state) {
        splitter.sizeX = width;
        splitter.sizeY = 600;
        splitter.Place();
        // Switching between 800 and 801 gives every Place a width different from the last, so the
        // layout is never repeated for an unchanged size.
        width = width == 800 ? 801 : 800;
        benchmark::DoNotOptimize(splitter.columns.data());
    }
    // The cells are declared after the splitter and so are destroyed first. Shrinking the grid to
    // nothing beforehand leaves the splitter no cells that refer to them.
    splitter.SetGridSize(0, 0);
}
BENCHMARK(SplitterLayout)->Unit(benchmark::kMicrosecond);

} // namespace
