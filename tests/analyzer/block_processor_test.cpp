/*
 * Exercises the processors that fold successive spectra into one result: a sliding average, a
 * running average, a falling maximum and a held maximum. Most cases are rows of a table, each a
 * list of steps replayed on a new processor; the result is read once, after the last step, and
 * compared bin by bin. Both tests that feed spectra configure the processor first, because bin
 * count and frame rate arrive there. The remaining tests check which class the factory picks for a
 * number and that changing the FFT size discards what was gathered at the old one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "analyzer/ZAnalyzerT.h"

namespace {

using Analyzer = ZSpectralAnalyzerT<float, 1024>;
using Processor = Analyzer::BlockProcessor;

constexpr int kFFTSize = 8; // four bins
// Configure is given the FFT size, while Process and GetResult are given the bin count, half of
// it.
constexpr int kBins = kFFTSize / 2;

// One step of a scenario: feed a spectrum (value + 0.5 * bin), reset, or reconfigure.
struct Step {
    enum Kind { Feed, Reset, Configure } kind;
    // Read for Feed steps only, as blocks below is for Configure steps only.
    float value = 0;
    int blocks = 0;
};
Step Feed(float v) {
    return {Step::Feed, v};
}
Step Reset() {
    return {Step::Reset};
}
Step Reconfigure(int blocks) {
    return {Step::Configure, 0, blocks};
}

struct Scenario {
    const char* name;
    int kind;
    int blocks;
    double framesPerSecond;
    std::vector<Step> steps;
    float expected; // result in bin 0; bin k is expected + 0.5 k unless empty
    // Set when no spectrum counts toward the result; the same level is then expected in each bin,
    // without the 0.5 k slope.
    bool empty;
};

TEST(BlockProcessor, Scenarios) {
    // The average kinds and the maximum kinds report different levels when they hold nothing.
    const float level = Analyzer::kEmptyLevel, peak = Analyzer::kEmptyPeak;
    // With three blocks, feeds 1, 2, 3, 4, 8 leave 3, 4 and 8, whose mean is 5. A window not yet
    // full divides by what it has: 1 and 2 give 1.5. The infinite average counts all feeds since
    // the start or reset, (1 + 2 + 3 + 6) / 4 = 3. At 10 frames per second a block lasts 0.1 s, so
    // a maximum of -2 falls to -2.1.
    const std::vector<Scenario> scenarios = {
        {"average of one block is the last spectrum", 0, 1, 10, {Feed(1), Feed(2), Feed(-3)}, -3, false},
        {"average of three after five", 0, 3, 10, {Feed(1), Feed(2), Feed(3), Feed(4), Feed(8)}, 5, false},
        {"average before any spectrum", 0, 3, 10, {}, level, true},
        {"average after reset", 0, 3, 10, {Feed(1), Feed(2), Reset()}, level, true},
        {"average after reset starts anew", 0, 2, 10, {Feed(1), Feed(9), Reset(), Feed(4)}, 4, false},
        {"average keeps its history when reconfigured alike",
         0,
         3,
         10,
         {Feed(1), Feed(2), Reconfigure(3)},
         1.5,
         false},
        {"average drops its history for a new block count",
         0,
         3,
         10,
         {Feed(1), Feed(2), Reconfigure(4)},
         level,
         true},
        {"average of at least one block", 0, 0, 10, {Feed(1), Feed(2)}, 2, false},
        {"infinite average", 1, 1, 10, {Feed(1), Feed(2), Feed(3), Feed(6)}, 3, false},
        {"infinite average after reset", 1, 1, 10, {Feed(1), Reset()}, level, true},
        {"infinite average keeps history when reconfigured",
         1,
         1,
         10,
         {Feed(1), Feed(3), Reconfigure(9)},
         2,
         false},
        {"maximum falls one unit per second", 2, 1, 10, {Feed(-2), Feed(-50)}, -2.1f, false},
        {"maximum follows a higher spectrum", 2, 1, 10, {Feed(-2), Feed(-50), Feed(-1)}, -1, false},
        {"maximum before any spectrum", 2, 1, 10, {}, peak, true},
        {"maximum after reset", 2, 1, 10, {Feed(3), Reset()}, peak, true},
        {"infinite maximum never falls", 3, 1, 10, {Feed(-2), Feed(-50), Feed(-50), Feed(-9)}, -2, false},
        {"infinite maximum after reset", 3, 1, 10, {Feed(-2), Reset()}, peak, true},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        std::unique_ptr<Processor> p = Processor::Create(s.kind);
        const double fps = s.framesPerSecond;
        p->Configure(s.blocks, kFFTSize, &fps);
        for (const Step& step : s.steps) {
            if (step.kind == Step::Feed) {
                float x[kBins];
                for (int k = 0; k < kBins; ++k)
                    x[k] = step.value + 0.5f * k;
                p->Process(x, kBins);
            } else if (step.kind == Step::Reset) {
                p->Reset();
            } else {
                p->Configure(step.blocks, kFFTSize, &fps);
            }
        }
        float out[kBins];
        p->GetResult(out, kBins);
        for (int k = 0; k < kBins; ++k)
            EXPECT_NEAR(out[k], s.expected + (s.empty ? 0 : 0.5f * k), 1e-5) << k;
    }
}

// Numbers outside 0 to 3, here 7 and -1, fall back to the plain average instead of yielding null.
TEST(BlockProcessor, FactoryKinds) {
    EXPECT_TRUE(dynamic_cast<Analyzer::BlockProcessorAverage*>(Processor::Create(0).get()));
    EXPECT_TRUE(dynamic_cast<Analyzer::BlockProcessorAverageInfinite*>(Processor::Create(1).get()));
    EXPECT_TRUE(dynamic_cast<Analyzer::BlockProcessorMaximum*>(Processor::Create(2).get()));
    EXPECT_TRUE(dynamic_cast<Analyzer::BlockProcessorMaximumInfinite*>(Processor::Create(3).get()));
    EXPECT_TRUE(dynamic_cast<Analyzer::BlockProcessorAverage*>(Processor::Create(7).get()));
    EXPECT_TRUE(dynamic_cast<Analyzer::BlockProcessorAverage*>(Processor::Create(-1).get()));
}

TEST(BlockProcessor, NewFFTSizeResizesEveryKind) {
    const double fps = 20;
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        std::unique_ptr<Processor> p = Processor::Create(kind);
        p->Configure(2, 8, &fps);
        // The ones must leave no trace after the resize. If they did, the low bins would show it:
        // an average of two blocks would give (1 - 5) / 2 = -2, and a maximum would stay near 1
        // instead of -5.
        std::vector<float> small(4, 1.0f), large(64, -5.0f), out(64);
        p->Process(small.data(), 4);
        p->Configure(2, 128, &fps);
        p->Process(large.data(), 64);
        p->GetResult(out.data(), 64);
        for (float v : out)
            EXPECT_FLOAT_EQ(v, -5.0f);
    }
}

} // namespace
