// The style's costs: selecting and loading "Silver" (done again on every change of the style
// configuration), against only reading the file and inflating its index; the one-time scan of the
// installed fonts; and the loading-time picture adjustments against a plain pass over the pixels.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "graphics/ZBitmap.h"
#include "graphics/ZFont.h"
#include "io/ZMemoryStream.h"
#include "io/ZStdFileStream.h"
#include "io/ZXmlItem.h"
#include "io/ZZLibStream.h"
#include "styles/ZTexturedStyle.h"

namespace {

const std::string Folder = VANDREL_STYLE_FILES_DIR;

void SelectAndLoadSilver(benchmark::State& state) {
    ZTexturedStyle style;
    style.SetStyleFolder(ZString::Copy8Bit(Folder.c_str()));
    ZXmlItem settings;
    settings.SetName("StyleConfiguration");
    settings.SetAttribute("Style", "Silver");
    for (auto _ : state) {
        style.SelectStyle(settings);
        style.LoadStyle(nullptr);
    }
}
BENCHMARK(SelectAndLoadSilver)->Unit(benchmark::kMillisecond);

// The floor: the file's bytes read and its index inflated, nothing parsed or drawn.
void ReadAndInflateSilver(benchmark::State& state) {
    const ZString path = ZString::Copy8Bit((Folder + "/Silver.zrf").c_str());
    std::string bytes;
    for (auto _ : state) {
        ZStdFileStream in(path, ZStdFileStream::OpenRead);
        bytes.resize(size_t(in.GetSize()));
        in.Read(bytes.data(), int32_t(bytes.size()));
        const uint32_t length = uint32_t(uint8_t(bytes[4])) | uint32_t(uint8_t(bytes[5])) << 8 |
                                uint32_t(uint8_t(bytes[6])) << 16 | uint32_t(uint8_t(bytes[7])) << 24;
        ZMemoryStream index;
        index.Attach(bytes.data() + 12, int32_t(length));
        ZZLibStream zlib(&index, false);
        char buffer[16384];
        int64_t total = 0;
        while (int32_t n = zlib.Read(buffer, sizeof buffer))
            total += n;
        index.Clear();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(ReadAndInflateSilver)->Unit(benchmark::kMillisecond);

void FontScan(benchmark::State& state) {
    for (auto _ : state) {
        ZFont::ResetSystemFontListForTesting();
        ZFont::ReScanSystemFonts();
        benchmark::DoNotOptimize(ZFont::GetSystemFontCount());
    }
    state.counters["fonts"] = double(ZFont::GetSystemFontCount());
}
BENCHMARK(FontScan)->Unit(benchmark::kMillisecond)->Iterations(3);

void Picture(ZBitmap& b) {
    b.SetSize(512, 512);
    for (int32_t y = 0; y < 512; ++y)
        for (int32_t x = 0; x < 512; ++x)
            b.GetRow(y)[x] = ZColor(uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255);
}

template <class F>
void Pass(benchmark::State& state, F&& pass) {
    ZBitmap b;
    Picture(b);
    for (auto _ : state) {
        pass(b);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 512 * 512);
}

// A plain pass: every colour byte replaced through a table, the least a per-pixel change costs.
void PlainLoop(benchmark::State& state) {
    uint8_t table[256];
    for (int32_t i = 0; i < 256; ++i)
        table[i] = uint8_t(255 - i);
    Pass(state, [&](ZBitmap& b) {
        for (int32_t y = 0; y < b.GetHeight(); ++y) {
            ZColor* row = b.GetRow(y);
            for (int32_t x = 0; x < b.GetWidth(); ++x) {
                row[x].b = table[row[x].b];
                row[x].g = table[row[x].g];
                row[x].r = table[row[x].r];
            }
        }
    });
}
BENCHMARK(PlainLoop);

void Contrast(benchmark::State& state) {
    Pass(state, [](ZBitmap& b) { b.AdjustContrastBrightness(300, 10); });
}
BENCHMARK(Contrast);

void Saturation(benchmark::State& state) {
    Pass(state, [](ZBitmap& b) { b.AdjustSaturation(3, 0.9f); });
}
BENCHMARK(Saturation);

void Colourise(benchmark::State& state) {
    Pass(state, [](ZBitmap& b) { b.ColorizeWithSaturation(ZColor(0xF9, 0xA0, 0x02, 0x80)); });
}
BENCHMARK(Colourise);

} // namespace
