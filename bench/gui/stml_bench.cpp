// STML: layout and paint of a help page of about 5 KB, its narrowest width for a height, and
// the glyphs per second of drawing a long paragraph against a plain loop blitting the same glyph
// masks at the same places.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "graphics/ZBitmap.h"
#include "gui/stml/ZSTML.h"
// The test drawer reads its fixture font below the source folder.
#ifndef VANDREL_SOURCE_DIR
#define VANDREL_SOURCE_DIR ""
#endif
#include "tests/gui/stml/StmlTestDrawer.h"

namespace {

std::string HelpPage() {
    std::string page = "<tagset name=name><b><cred></tagset><tagset name=value><i></tagset>"
                       "<tagset name=shortcut><p><cgreen></tagset><l2>Multi-band filter</l2>";
    while (page.size() < 5000)
        page +=
            "<p>The <name>Gain</name> knob of each band sets its level from <value>-24 dB</value> to "
            "<value>+24 dB</value>; <name>Width</name> sets how many octaves it covers.<shortcut>Ctrl+G"
            "</shortcut><tr><td width=30%><b>Band</b><td>Low shelf, two bells, high cut</tr><li>Double-click "
            "a knob to reset it.</li><hline>";
    return page;
}

std::string Paragraph() {
    std::string text;
    while (text.size() < 4000)
        text += "Every band filters the signal on its own and the bands are summed afterwards. ";
    return text;
}

struct Page {
    Page() : drawer(&target, false) {
        target.SetSize(600, 4000, false);
        target.ResetClipRect();
        target.Fill(ZColor(0xFFFFFFFFu));
    }
    ZBitmap target;
    StmlTestDrawer drawer;
};

void BM_HelpPageLayoutAndPaint(benchmark::State& state) {
    Page page;
    ZSTML document;
    document.SetText(ZString(HelpPage().c_str()));
    for (auto _ : state)
        document.DrawInRect(page.drawer, 0, 0, 599, 3999, false, -1, ZColor());
    state.SetLabel("ms per page: see Time");
}
BENCHMARK(BM_HelpPageLayoutAndPaint)->Unit(benchmark::kMillisecond);

void BM_HelpPageNarrowestWidth(benchmark::State& state) {
    Page page;
    ZSTML document;
    document.SetText(ZString(HelpPage().c_str()));
    for (auto _ : state)
        benchmark::DoNotOptimize(document.GetNarrowestWidth(page.drawer, 3000, -1));
}
BENCHMARK(BM_HelpPageNarrowestWidth)->Unit(benchmark::kMicrosecond);

void BM_ParagraphDrawInRect(benchmark::State& state) {
    Page page;
    ZSTML document;
    document.SetText(ZString(Paragraph().c_str()));
    document.DrawInRect(page.drawer, 0, 0, 599, 3999, false, -1, ZColor());
    size_t glyphs = page.drawer.Only("mask").size();
    page.drawer.calls.clear();
    for (auto _ : state) {
        document.DrawInRect(page.drawer, 0, 0, 599, 3999, false, -1, ZColor());
        page.drawer.calls.clear();
    }
    state.counters["glyphs/s"] =
        benchmark::Counter(double(glyphs) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParagraphDrawInRect);

// The same masks at the same places, straight into the software drawer.
void BM_PlainGlyphBlitLoop(benchmark::State& state) {
    Page page;
    ZSTML document;
    document.SetText(ZString(Paragraph().c_str()));
    document.DrawInRect(page.drawer, 0, 0, 599, 3999, false, -1, ZColor());
    std::vector<StmlTestDrawer::Call> masks = page.drawer.Only("mask");
    // Find each glyph again by walking the text in order.
    ZString text(Paragraph().c_str());
    ZFont* font = page.drawer.GetFont(0);
    std::vector<ZAlphaMask*> glyphs;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        if (ZGlyph* glyph = font->GetGlyph(text.GetChar(i)); glyph->mask) glyphs.push_back(glyph->mask);
    size_t n = std::min(glyphs.size(), masks.size());
    ZDrawerToZBitmap plain(&page.target);
    for (auto _ : state)
        for (size_t i = 0; i < n; ++i)
            plain.DrawAlphaMask(masks[i].rect, *glyphs[i], 0, 0, masks[i].color, ZColorOp::Alphablend);
    state.counters["glyphs/s"] =
        benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainGlyphBlitLoop);

} // namespace
