// Queues, block transfers and presentation of the window-system stand-in. Each drawing call is
// measured beside a plain loop doing the same arithmetic (and pixman, when it is there) in the
// same run; items are pixels.

#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"
#include "tests/gui/XvfbServer.h"
#include "tests/platform/DibCanvas.h"

#ifdef VANDREL_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

// Window procedure behind both posting benchmarks. WM_USER + 9 is the message they post; the
// volatile counter gives its delivery an effect the compiler must keep, and every message, counted
// or not, goes on to DefWindowProcW.
LRESULT Counting(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    static volatile int count = 0;
    if (message == WM_USER + 9) count = count + 1;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The lambda initialises a static, so the class is registered and the window created on the first
// call only; later calls return the same handle.
HWND BenchWindow() {
    static HWND hwnd = [] {
        WNDCLASSEXW wc;
        wc.lpfnWndProc = &Counting;
        wc.lpszClassName = u"BenchWindow";
        RegisterClassExW(&wc);
        return CreateWindowExW(0, u"BenchWindow", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
    }();
    return hwnd;
}

// One message is posted, fetched and dispatched per iteration, so the time covers the whole round
// trip and not the growth of a backlog.
void BM_PostToDispatchSameThread(benchmark::State& state) {
    HWND w = BenchWindow();
    MSG m;
    for (auto _ : state) {
        PostMessageW(w, WM_USER + 9, 0, 0);
        PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE);
        DispatchMessageW(&m);
    }
}
BENCHMARK(BM_PostToDispatchSameThread);

// Each iteration starts a thread that posts 1000 messages while this thread fetches and dispatches
// them. Starting and joining the thread is part of the measured time, spread over the batch.
void BM_PostToDispatchCrossThread(benchmark::State& state) {
    HWND w = BenchWindow();
    constexpr int Batch = 1000;
    MSG m;
    for (auto _ : state) {
        std::thread poster([w] {
            for (int i = 0; i < Batch; ++i)
                PostMessageW(w, WM_USER + 9, 0, 0);
        });
        int got = 0;
        Win32SetIdleLimitMS(5000);
        // The count is tested first, so after the thousandth message the loop ends without another
        // GetMessageW, which would wait on an empty queue. A result of 0 or below ends it early.
        while (got < Batch && GetMessageW(&m, nullptr, 0, 0) > 0) {
            DispatchMessageW(&m);
            ++got;
        }
        // Destroying a thread that is still joinable terminates the program, so the join has to
        // come before the iteration ends.
        poster.join();
    }
    state.SetItemsProcessed(state.iterations() * Batch); // messages
}
// The work is shared by two threads, so the rate is taken from wall-clock time and not from this
// thread's processor time.
BENCHMARK(BM_PostToDispatchCrossThread)->UseRealTime();

// Filled with half-transparent premultiplied noise.
struct Canvas : DibCanvas {
    Canvas(int w, int h) : DibCanvas(w, h) {
        // The product wraps at 32 bits and the remainder keeps 23 bits, so the top byte stays
        // 0x80. For i = 1 the product is 0x9E3779B1, shifted 0x9E3779, reduced 0x1E3779, and the
        // pixel is 0x801E3779.
        for (int i = 0; i < w * h; ++i)
            bits[i] = 0x80000000u | uint32_t(i * 2654435761u >> 8) % 0x800000u;
    }
};

void BM_AlphaBlend(benchmark::State& state) {
    const int sw = int(state.range(0)), sh = int(state.range(1)), dw = int(state.range(2)),
              dh = int(state.range(3));
    Canvas src(sw, sh), dst(dw, dh);
    // A constant alpha of 255 adds no fading of its own, so only the alpha in each source pixel
    // weighs the blend.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    for (auto _ : state)
        AlphaBlend(dst.dc, 0, 0, dw, dh, src.dc, 0, 0, sw, sh, blend);
    // Target pixels are counted: stretching 600 x 580 to 1200 x 1160 counts 1,392,000 per pass,
    // not 348,000.
    state.SetItemsProcessed(state.iterations() * int64_t(dw) * dh);
}
BENCHMARK(BM_AlphaBlend)
    ->Args({600, 580, 600, 580})
    ->Args({1920, 1080, 1920, 1080})
    ->Args({600, 580, 1200, 1160});

// The same premultiplied source-over by the same integer formula in a plain loop.
void BM_AlphaBlendPlainLoop(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    std::vector<uint32_t> src(size_t(w) * h, 0x80402010u), dst(size_t(w) * h, 0xFF808080u);
    for (auto _ : state) {
        for (size_t i = 0; i < dst.size(); ++i) {
            const uint32_t s = src[i], d = dst[i];
            // Each byte, alpha included, becomes s + (d * (255 - a) + 127) / 255, capped at 255 so
            // that it cannot spill into its neighbour. With a = 128, red is 64 + (128 * 127 + 127)
            // / 255 = 64 + 64 = 128, and the first pass turns 0xFF808080 into 0xFF806050.
            const uint32_t a = s >> 24;
            uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8)
                out |= std::min<uint32_t>(255, ((s >> shift) & 255) +
                                                   (((d >> shift) & 255) * (255 - a) + 127) / 255)
                       << shift;
            dst[i] = out;
        }
        // Passing the address to the library keeps the compiler from dropping the loop as work
        // nobody reads.
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(w) * h);
}
BENCHMARK(BM_AlphaBlendPlainLoop)->Args({600, 580})->Args({1920, 1080});

void BM_BitBlt(benchmark::State& state) {
    Canvas src(600, 580), dst(600, 580);
    for (auto _ : state)
        BitBlt(dst.dc, 0, 0, 600, 580, src.dc, 0, 0, SRCCOPY);
    state.SetItemsProcessed(state.iterations() * 600 * 580);
}
BENCHMARK(BM_BitBlt);

void BM_BitBltPlainLoop(benchmark::State& state) {
    std::vector<uint32_t> src(600 * 580, 1), dst(600 * 580);
    for (auto _ : state) {
        for (size_t i = 0; i < dst.size(); ++i)
            dst[i] = src[i];
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * 600 * 580);
}
BENCHMARK(BM_BitBltPlainLoop);

void BM_StretchBlt(benchmark::State& state) {
    Canvas src(600, 580), dst(1200, 1160);
    for (auto _ : state)
        StretchBlt(dst.dc, 0, 0, 1200, 1160, src.dc, 0, 0, 600, 580, SRCCOPY);
    state.SetItemsProcessed(state.iterations() * 1200 * 1160);
}
BENCHMARK(BM_StretchBlt);

void BM_StretchBltPlainLoop(benchmark::State& state) {
    std::vector<uint32_t> src(600 * 580, 1), dst(1200 * 1160);
    for (auto _ : state) {
        for (int y = 0; y < 1160; ++y) {
            // Samples at the centre of the target row: (2y + 1) / 2 scaled by 580 / 1160, in whole
            // numbers. Rows 0 and 1 read source row 0, row 2 reads 2900 / 2320 = 1, and the last,
            // 1159, reads 579, so the index stays in range. Columns work the same way.
            const uint32_t* row = &src[size_t((2 * y + 1) * 580 / 2320) * 600];
            for (int x = 0; x < 1200; ++x)
                dst[size_t(y) * 1200 + size_t(x)] = row[(2 * x + 1) * 600 / 2400];
        }
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * 1200 * 1160);
}
BENCHMARK(BM_StretchBltPlainLoop);

#ifdef VANDREL_HAVE_PIXMAN
// pixman composing a source over or onto a target, nearest pixel when stretched.
void PixmanComposite(benchmark::State& state, pixman_op_t op, uint32_t srcFill, uint32_t dstFill) {
    const int sw = int(state.range(0)), sh = int(state.range(1)), dw = int(state.range(2)),
              dh = int(state.range(3));
    std::vector<uint32_t> src(size_t(sw) * sh, srcFill), dst(size_t(dw) * dh, dstFill);
    // The stride is in bytes, hence the 4 per pixel. The image uses the vector's memory without
    // owning it, so the vectors must live until both images are released.
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, sw, sh, src.data(), sw * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, dw, dh, dst.data(), dw * 4);
    // Only the widths are compared, so a new size that stretches the height alone would get no
    // transform. The transform maps target to source coordinates: 600 to 1200 needs a scale of
    // 0.5, not 2.
    if (sw != dw) {
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_double_to_fixed(double(sw) / dw),
                                    pixman_double_to_fixed(double(sh) / dh));
        pixman_image_set_transform(s, &t);
        pixman_image_set_filter(s, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    for (auto _ : state)
        pixman_image_composite32(op, s, nullptr, d, 0, 0, 0, 0, 0, 0, dw, dh);
    pixman_image_unref(s);
    pixman_image_unref(d);
    state.SetItemsProcessed(state.iterations() * int64_t(dw) * dh);
}

void BM_PixmanOver(benchmark::State& state) {
    PixmanComposite(state, PIXMAN_OP_OVER, 0x80402010u, 0xFF808080u);
}
BENCHMARK(BM_PixmanOver)
    ->Args({600, 580, 600, 580})
    ->Args({1920, 1080, 1920, 1080})
    ->Args({600, 580, 1200, 1160});

// PIXMAN_OP_SRC replaces the target without blending, which makes this the counterpart of the
// plain copy loops; the source is filled with 1 as it is there.
void BM_PixmanCopy(benchmark::State& state) {
    PixmanComposite(state, PIXMAN_OP_SRC, 1, 0);
}
BENCHMARK(BM_PixmanCopy)->Args({600, 580, 600, 580})->Args({600, 580, 1200, 1160});
#endif

// XPutImage of a 600 x 580 window under an Xvfb of the benchmark's own: frames per second.
void BM_PresentUnderXvfb(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the
    // iteration count; the server is started once and reused.
    static XvfbServer server;
    if (!server.Ready() || !Win32SelectX11(server.Display())) {
        state.SkipWithError("Xvfb could not be started");
        return;
    }
    HWND w = CreateWindowExW(0, u"BenchWindow", u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 580, nullptr, nullptr,
                             nullptr, nullptr);
    for (auto _ : state) {
        HDC dc = GetDC(w);
        ReleaseDC(w, dc); // presents the whole window
    }
    // The window goes before the X11 connection it was presented through is closed.
    DestroyWindow(w);
    Win32CloseX11();
    // A rate counter is divided by the elapsed time, so 300 iterations in 2 seconds show as 150.
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PresentUnderXvfb)->UseRealTime();

} // namespace
