// Text: glyphs/s of the drawer's aligned text with DejaVu Sans at 11 and 16 pixels on a
// 600 x 580 target, beside a plain loop that blits the same cached glyph masks with the
// Alphablend mask blit (the reference: no layout, no lookups); MB/s of the layout over 5 KB of
// text; and the time of one scan of /usr/share/fonts with the number of files it listed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/ZFile.h"
#include "core/ZStringList.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZFont.h"
#include "graphics/ZTextLayout.h"
#include "graphics/raster/ZPixelOp.h"

namespace {

constexpr int kWidth = 600, kHeight = 580;
const ZColor kInk(20, 30, 60, 255);

// About 5 KB of words with a line feed now and then.
std::string SampleText() {
    static const char* words[] = {"band",      "gain",    "frequency", "shelf",  "peak",   "notch", "preset",
                                  "Equalizer", "quality", "slope",     "output", "filter", "drive", "mix"};
    std::string text;
    uint32_t state = 1;
    while (text.size() < 5000) {
        state = state * 214013u + 2531011u;
        text += words[(state >> 16) % 14];
        text += ((state >> 8) % 23 == 0) ? "\n" : " ";
    }
    return text;
}

void LoadSans(ZFont& font, int pixels) {
    ZFontDescriptor d;
    d.SetFilePath(ZString("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    font.LoadFromFile(d);
    font.SetSize(-pixels, -pixels);
}

struct Stamp {
    const ZAlphaMask* mask;
    int32_t x, y;
};

// The masks the drawer stamps for the text, at the places it stamps them.
std::vector<Stamp> Stamps(ZFont& font, const ZString& text) {
    std::vector<Stamp> stamps;
    ZTextSource source(text, &font);
    ZTextLayout layout;
    layout.Begin(0, 0, kWidth - 1, kHeight - 1, &source, 0);
    while (layout.currentLine < layout.lineCount) {
        int32_t x = layout.x;
        for (int32_t i = 0; i < layout.visibleCount; ++i, ++source.position) {
            const char16_t c = text.GetChar(source.position);
            if (c < 32 && c != 9) continue;
            const ZGlyph* g = font.GetGlyph(c);
            if (g->mask) stamps.push_back({g->mask, x + g->left, layout.y + g->top});
            x += g->advanceX + font.GetCharSpacing();
        }
        if (!layout.NextLine()) break;
    }
    return stamps;
}

void BM_AlignedTextOut(benchmark::State& state) {
    ZFont font;
    LoadSans(font, int(state.range(0)));
    const ZString text = ZString::Copy8Bit(SampleText().c_str());
    ZBitmap target(kWidth, kHeight);
    ZDrawerToZBitmap drawer(&target);
    const size_t glyphs = Stamps(font, text).size();
    for (auto _ : state) {
        drawer.AlignedTextOut(&font, 0, 0, kWidth - 1, kHeight - 1, text, 0, kInk, ZColorOp::Alphablend);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(glyphs));
}
BENCHMARK(BM_AlignedTextOut)->Arg(11)->Arg(16);

void BM_MaskBlitReference(benchmark::State& state) {
    ZFont font;
    LoadSans(font, int(state.range(0)));
    const ZString text = ZString::Copy8Bit(SampleText().c_str());
    ZBitmap target(kWidth, kHeight);
    const std::vector<Stamp> stamps = Stamps(font, text);
    const ZPixelOp<ZColorOp::Alphablend> op(kInk);
    for (auto _ : state) {
        for (const Stamp& s : stamps)
            target.DrawAlphaMask<ZColorOp::Alphablend>(
                ZRect{s.x, s.y, s.x + s.mask->GetWidth() - 1, s.y + s.mask->GetHeight() - 1}, *s.mask, 0, 0,
                op);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(stamps.size()));
}
BENCHMARK(BM_MaskBlitReference)->Arg(11)->Arg(16);

void BM_Layout(benchmark::State& state) {
    ZFont font;
    LoadSans(font, 11);
    const ZString text = ZString::Copy8Bit(SampleText().c_str());
    ZTextSource source(text, &font);
    int64_t lines = 0;
    for (auto _ : state) {
        ZTextLayout layout;
        layout.Begin(0, 0, kWidth - 1, 0x7FFFFFF0, &source, 0);
        while (layout.NextLine())
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.GetLength());
}
BENCHMARK(BM_Layout);

void BM_ScanSystemFonts(benchmark::State& state) {
    ZStringList folders;
    folders.Add(ZString("/usr/share/fonts"));
    ZFont::SetSystemFontFoldersForTesting(&folders);
    for (auto _ : state) {
        ZFont::ResetSystemFontListForTesting();
        ZFont::ReScanSystemFonts();
    }
    ZStringList files;
    ZFile::GetFileList(false, true, ZString(), folders[0], true, files);
    state.counters["files"] = files.GetCount();
    state.counters["fonts"] = ZFont::GetSystemFontCount();
    ZFont::SetSystemFontFoldersForTesting(nullptr);
    ZFont::ResetSystemFontListForTesting();
}
BENCHMARK(BM_ScanSystemFonts)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
