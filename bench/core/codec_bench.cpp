// Line reading through UTF-8 and encoding through a code page, in bytes per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/ZEncoding.h"
#include "core/ZTextReader.h"
#include "tests/core/ByteVectorStream.h"

namespace {

// About 1 MB of lines of 20 to 120 characters, a tenth of them accented.
std::vector<uint8_t> MakeUTF8Text() {
    // The fixed seed yields the same text on every run. Size is checked only between lines, so the
    // text ends on a complete line slightly past 1 MB.
    std::string text;
    uint32_t seed = 1;
    while (text.size() < (1u << 20)) {
        seed = seed * 1664525u + 1013904223u;
        // The top 7 bits give 0 to 127, so a line has 20 to 147 characters before its line end.
        int length = 20 + int(seed >> 25);
        for (int i = 0; i < length; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // Four zero top bits occur about once in 16 characters; that character takes two
            // bytes, so a line can hold more bytes than characters.
            if ((seed >> 28) == 0)
                text += "\xC3\xA9";
            else
                text.push_back(char('a' + (seed >> 27) % 26));
        }
        text += "\r\n";
    }
    return std::vector<uint8_t>(text.begin(), text.end());
}

void BM_UTF8ReadLine(benchmark::State& state) {
    const std::vector<uint8_t> bytes = MakeUTF8Text();
    for (auto _ : state) {
        // Reading uses up the stream, so each round needs a new stream and reader; their
        // construction is part of the measured time.
        ByteVectorStream stream(bytes);
        ZTextReader reader(stream, ZString("utf-8"), 1024);
        ZString line;
        int64_t lines = 0;
        while (reader.ReadLine(line))
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_UTF8ReadLine);

void BM_TableCodecEncode(benchmark::State& state) {
    // Cyrillic and Latin mixed, about 64 KB of units.
    ZString text;
    for (int i = 0; i < 4096; ++i)
        text.AppendWide(u"\u041F\u0440\u0438\u0432\u0435\u0442 world, \u0451\u0436!", 16);
    const ZEncoding::Codec* codec = ZEncoding::GetCodec(ZString("windows-1251"));
    for (auto _ : state) {
        ZBuffer bytes = codec->Encode(text, false);
        benchmark::DoNotOptimize(bytes.GetData());
    }
    // Counts the input at two bytes per unit, not the encoded output: 4096 * 16 units make 131,072
    // bytes per round.
    state.SetBytesProcessed(int64_t(state.iterations()) * text.GetLength() * 2);
}
BENCHMARK(BM_TableCodecEncode);

} // namespace
