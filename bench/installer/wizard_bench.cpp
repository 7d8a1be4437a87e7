// The setup wizard built over definitions of 9, 100 and 1,000 components (the component list,
// merged by name, measured and laid out with the window), ms per window, against parsing the same
// definition text into the library's item tree ("ratio" = window / parse).

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "gui/ZWindows.h"
#include "installer/ZLargeResourceLibrary.h"
#include "installer/wizard/ZSetupWindow.h"
#include "io/ZMemoryStream.h"
#include "tests/gui/support/TestStyle.h"

namespace {

// Times the building of a setup window over a generated definition against the parsing of that
// definition. The generated text has two configurations and one files entry per component, each
// listed under "full". A round parses the text into a new library, then constructs the window from
// that library, so the parse has to come first. Each span is summed on its own and reported per
// round.
std::string Definition(int components) {
    std::string xml = "<install name=\"Tool\"><configuration id=\"full\" name=\"Full\"/>"
                      "<configuration id=\"lean\" name=\"Lean\"/>";
    for (int i = 0; i < components; ++i)
        xml += "<files name=\"Component " + std::to_string(i) + "\" configurations=\"full\">What part " +
               std::to_string(i) + " of the product brings.<copy required=\"1\"/></files>";
    return xml + "</install>";
}

void Parse(const std::string& xml, ZLargeResourceLibrary& library) {
    ZMemoryStream stream;
    stream.Write(xml.data(), int32_t(xml.size()));
    // Back to the first byte after the write, so that the load reads the whole text.
    stream.Seek(0, 0);
    library.LoadFromStream(stream);
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void WizardBuild(benchmark::State& state) {
    TestStyle style;
    auto* root = new ZWindows(nullptr, &style, nullptr);
    // Set before a wizard is constructed. The style is declared ahead of root, which holds its
    // address, and outlives the delete at the end.
    ZGlobalWindows = root;
    const std::string xml = Definition(int(state.range(0)));
    double window = 0, parse = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        // A new library each round keeps the parse starting from an empty tree. Its destruction
        // falls outside both counters.
        ZLargeResourceLibrary library;
        auto start = std::chrono::steady_clock::now();
        Parse(xml, library);
        parse += Seconds(start);
        start = std::chrono::steady_clock::now();
        {
            // The inner block destroys the wizard before the clock is read, so window covers
            // tear-down as well as construction.
            ZSetupWindow wizard(library);
            benchmark::DoNotOptimize(wizard.GetCurrentPage());
        }
        window += Seconds(start);
        ++rounds;
    }
    state.counters["window_ms"] = window / double(rounds) * 1e3;
    state.counters["parse_ms"] = parse / double(rounds) * 1e3;
    // Uses the totals, as the rounds cancel out: 0.06 s of windows over 0.012 s of parsing gives
    // 5.
    state.counters["ratio"] = window / parse;
    // Cleared before the delete, so the global does not point at a destroyed object.
    ZGlobalWindows = nullptr;
    delete root;
}
BENCHMARK(WizardBuild)->Arg(9)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
