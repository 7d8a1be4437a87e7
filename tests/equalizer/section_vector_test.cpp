// The channel cascades side by side in vector registers against the one-channel road, bit for
// bit: every filter type and order, serial and parallel, the graph cascades, harmonic series, the
// odd channel counts and block lengths 1, 7,
// 32 and 513 with a redesign between blocks. Then the skipped pass-through sections.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/ZCPUFeatures.h"
#include "equalizer/engine/TorvaneProcessor.h"
#include "tests/equalizer/SectionRoads.h"

using namespace sectionroads;

namespace {

// One stage and its channel states; `design` sets the stage up before block `b`.
struct StageRig {
    std::unique_ptr<TorvaneSectionStage> stage = std::make_unique<TorvaneSectionStage>();
    // Eight states match the eight-entry pointer arrays in Run, so a test may ask for at most
    // eight channels. A rig used twice continues from its old filter memory.
    std::unique_ptr<TorvaneChannelState[]> states = std::make_unique<TorvaneChannelState[]>(8);

    // Feeds the noise through the stage block by block and returns the joined output of all
    // blocks. The design callback gets the block index before each block, so it can change filters
    // while the delay lines carry on.
    template <class Design>
    Channels Run(Road road, int channels, int block, int blocks, bool inPlace, Design design) {
        RoadGuard guard(road);
        Channels in, out;
        for (int c = 0; c < channels; ++c) {
            // Channel c has the seed 7 + c: mixed-up lanes change the result, and tests can
            // rebuild a channel's input from its number.
            in.push_back(Noise(block * blocks, 7 + uint32_t(c)));
            out.push_back(std::vector<float>(size_t(block * blocks), 0.0f));
        }
        for (int b = 0; b < blocks; ++b) {
            design(*stage, b);
            const float* inputs[8];
            float* outputs[8];
            for (int c = 0; c < channels; ++c) {
                float* o = out[size_t(c)].data() + b * block;
                // In place, the output buffer must hold this block's input before the stage runs,
                // because both pointers then lead to the same samples.
                if (inPlace)
                    std::copy(in[size_t(c)].begin() + b * block, in[size_t(c)].begin() + (b + 1) * block, o);
                inputs[c] = inPlace ? o : in[size_t(c)].data() + b * block;
                outputs[c] = o;
            }
            // Only the pointers move on by one block; the states stay, so filter memory crosses
            // the block borders.
            stage->ProcessChannels(states.get(), inputs, outputs, channels, block);
        }
        return out;
    }
};

// The section table of one band of `type` with `count` sections; the gain and frequency move at
// block 1, so the second and later blocks run redesigned sections over the kept delay lines.
void DesignBand(TorvaneSectionStage& s, int block, int type, int count, int mode, int graphOrder) {
    const double gain = block == 0 ? 6.0 : -4.5;
    for (int i = 0; i < count; ++i)
        s.sections[i].Design(type, gain + i * 0.25, (block == 0 ? 300.0 : 420.0) * (1 + i), 48000,
                             0.8 + 0.1 * i);
    s.activeSections = count;
    s.parallelMode = mode;
    // A negative order switches both graph cascades off. Order 0 still switches them on, so that
    // edge is covered as well.
    s.highPassOn = s.lowPassOn = graphOrder >= 0;
    if (graphOrder >= 0) {
        s.highPass.DesignHighPass(block == 0 ? 40 : 55, 48000, graphOrder);
        s.lowPass.DesignLowPass(block == 0 ? 15000 : 12000, 48000, graphOrder);
    }
}

} // namespace

TEST(SectionVector, EveryTypeOrderModeChannelCountAndBlockLengthMatchesTheScalarRoad) {
    // An order of n is tested as n + 1 sections, so the tables hold 1, 3 and 17 entries.
    const int orders[] = {0, 2, 16};
    // The counts include 1, 3 and 5 so that groups of channels that do not fill the vector lanes
    // are tested too.
    const int channelCounts[] = {1, 2, 3, 5, 8};
    // 9 and 264 sit just past the vector road's lag and its pass length.
    const int blockLengths[] = {1, 7, 9, 32, 264, 513};
    for (int type = 0; type <= ZAudioFilters::AllPass6; ++type)
        for (int order : orders)
            for (int mode = 0; mode <= 2; ++mode)
                for (int channels : channelCounts)
                    for (int block : blockLengths) {
                        // The graph cascades on in every other row, at orders 0 to 10.
                        const int graph = (type + order + mode) % 2 ? (type + order) % 11 : -1;
                        // Three blocks of one sample would hardly exercise the recursion, so that
                        // length gets 40 blocks, most of them after the redesign at block 1.
                        const int blocks = block == 1 ? 40 : 3;
                        auto design = [&](TorvaneSectionStage& s, int b) {
                            DesignBand(s, b, type, order + 1, mode, graph);
                        };
                        // Each run uses a new rig, so the roads start from the same empty states.
                        // Odd channel counts run in place and even ones with separate buffers.
                        const Channels want =
                            StageRig().Run(Scalar, channels, block, blocks, channels % 2, design);
                        // Both vector roads are compared with the same scalar result, so a failure
                        // names the road that departs from it.
                        for (Road road : {SSE2Lanes, Widest}) {
                            const Channels got =
                                StageRig().Run(road, channels, block, blocks, channels % 2, design);
                            ASSERT_EQ(FirstDifference(want, got), -1)
                                << "type " << type << " order " << order << " mode " << mode << " channels "
                                << channels << " block " << block << " road " << road;
                        }
                    }
}

TEST(SectionVector, PassThroughSectionsRunUnskippedAreBitIdentical) {
    // 0 dB peaks and shelves among real sections, the skip switched off: the same bits.
    for (int mode = 0; mode <= 2; ++mode) {
        // Sections 1, 3 and 5 are at 0 dB and are a low shelf, a peak and a high shelf, so each of
        // the three types is tested once as a pass-through.
        auto design = [mode](TorvaneSectionStage& s, int) {
            for (int i = 0; i < 6; ++i)
                s.sections[i].Design(i % 3, i % 2 ? 0.0 : 5.0, 200.0 * (i + 1), 44100, 1);
            s.activeSections = 6;
            s.parallelMode = mode;
            // The switch is set inside the design, so the scalar run and the vector run both have
            // it off and filter the 0 dB sections for real.
            s.skipPassThrough = false;
        };
        const Channels want = StageRig().Run(Scalar, 2, 64, 4, true, design);
        EXPECT_EQ(FirstDifference(want, StageRig().Run(Widest, 2, 64, 4, true, design)), -1) << mode;
    }
}

TEST(SectionVector, HarmonicSeriesFromRealBandsMatchTheScalarRoad) {
    struct Case {
        int linear;
        double semitones;
        double depth;
        int mode;
    } cases[] = {{1, 12, 1, 0}, {0, 12, 0.8, 0}, {1, 7, 0.9, 1}, {0, 5, 1, 2}};
    for (const Case& c : cases)
        for (int channels : {2, 7, 8}) {
            Channels runs[2];
            // Run 0 is the scalar road and run 1 the widest one; each builds its own engine and
            // states, so nothing carries over between them.
            for (int r = 0; r < 2; ++r) {
                auto engine = std::make_unique<TorvaneProcessor>(true);
                const double hz[6] = {60, 150, 400, 900, 2500, 6000};
                for (int b = 0; b < 6; ++b) {
                    TorvaneBase::BandPoint& band = engine->GetBand(b);
                    band.enabled = 1;
                    // The six bands go twice through types 0, 1 and 2, with gains alternating
                    // between 7 and -5 dB.
                    band.type = b % 3;
                    band.x = std::log10(hz[b]);
                    band.y = b % 2 ? -5 : 7;
                    band.harmonicsDepth = c.depth;
                    band.harmonicsLinear = c.linear;
                    band.harmonicsSemitones = c.semitones;
                    band.harmonicsMaximum = 16;
                }
                TorvaneBase::Settings settings;
                settings.sampleRate = 44100;
                settings.parallelMode = c.mode;
                engine->ApplySettings(settings);
                // More than 12 sections for six bands proves that the harmonics were really added;
                // otherwise the comparison would cover little more than the bands themselves.
                ASSERT_GT(engine->stage.activeSections, 12);
                auto states = std::make_unique<TorvaneChannelState[]>(8);
                // The road is chosen after ApplySettings, so the sections are designed alike for
                // both runs and a difference can only come from the processing.
                RoadGuard guard(r == 0 ? Scalar : Widest);
                Channels io;
                for (int ch = 0; ch < channels; ++ch)
                    io.push_back(Noise(700, 30 + uint32_t(ch)));
                // The 700 samples go through as two blocks of 350, so the second block depends on
                // the filter memory left by the first.
                for (int done = 0; done < 700; done += 350) {
                    float* p[8];
                    for (int ch = 0; ch < channels; ++ch)
                        p[ch] = io[size_t(ch)].data() + done;
                    engine->ProcessChannels(states.get(), p, p, channels, 350);
                }
                runs[r] = io;
            }
            EXPECT_EQ(FirstDifference(runs[0], runs[1]), -1)
                << "linear " << c.linear << " semitones " << c.semitones << " channels " << channels;
        }
}

TEST(SectionVector, SkippedPassThroughLeavesTheSignalAndFollowsIt) {
    // A 0 dB band costs nothing: its block comes out as it went in.
    StageRig rig;
    const Channels out = rig.Run(Widest, 3, 100, 2, false, [](TorvaneSectionStage& s, int) {
        s.sections[0].Design(ZAudioFilters::Peak, 0, 1000, 48000, 1);
        s.sections[1].Design(ZAudioFilters::LowShelf, 0, 100, 48000, 1);
        s.activeSections = 2;
    });
    // Plain equality on the samples: a section that ran and rounded even one value differently
    // would fail here.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(out[size_t(c)], Noise(200, 7 + uint32_t(c))) << c;
    EXPECT_TRUE(rig.stage->sections[0].passThrough);
    // Its delay lines hold the last two inputs, as the running section would.
    const std::vector<float> x = Noise(200, 7);
    // Entries 0 and 1 hold the last two inputs, newest first, and 2 and 3 the last two outputs.
    // For a pass-through both pairs are the same samples, here 199 and 198 of the two 100-sample
    // blocks. Left stale, they would give the section a wrong start once its gain leaves 0 dB.
    const double* d = rig.states[0].sections[0].delayLine;
    EXPECT_EQ(d[0], double(x[199]));
    EXPECT_EQ(d[1], double(x[198]));
    EXPECT_EQ(d[2], double(x[199]));
    EXPECT_EQ(d[3], double(x[198]));

    // Blocks of one sample in place: the same, frame by frame.
    StageRig single;
    // With one sample per block the two remembered samples come from different blocks, so the
    // older one has to be shifted along and not just read from the current block.
    const Channels one = single.Run(Widest, 2, 1, 50, true, [](TorvaneSectionStage& s, int) {
        s.sections[0].Design(ZAudioFilters::HighShelf, 0, 3000, 48000, 1);
        s.activeSections = 1;
    });
    // Seed 8 belongs to channel 1, whose output and state are checked here.
    const std::vector<float> y = Noise(50, 8);
    EXPECT_EQ(one[1], y);
    // After 50 blocks the newest sample is 49 and the one before it is 48, for the inputs and the
    // outputs alike.
    const double* e = single.states[1].sections[0].delayLine;
    EXPECT_EQ(e[0], double(y[49]));
    EXPECT_EQ(e[1], double(y[48]));
    EXPECT_EQ(e[3], double(y[48]));
}

TEST(SectionVector, GainRampedAwayFromZeroDecibelsFollowsTheUnskippedRoad) {
    // Eight blocks at exactly 0 dB, then the gain climbs to +6 dB over twenty blocks while audio
    // runs; serial and parallel, blocks of 1, 7 and 64.
    for (int mode = 0; mode <= 2; ++mode)
        for (int block : {1, 7, 64}) {
            const int blocks = block == 1 ? 600 : 40;
            // Counted in blocks. One-sample blocks stay at 0 dB for 200, ramp for 300 and hold for
            // the last 100; the other lengths do so for 8, 20 and 12.
            const int still = block == 1 ? 200 : 8, ramp = block == 1 ? 300 : 20;
            auto design = [&](TorvaneSectionStage& s, int b) {
                // The first ramp block already leaves 0 dB: with a ramp of 20 the steps are 0.3
                // dB, and block 27 reaches the full 6 dB, where the minimum holds it.
                const double g = b < still ? 0.0 : 6.0 * std::min(1.0, double(b - still + 1) / ramp);
                // This section stays at 4 dB throughout, so the serial mode hands the two ramped
                // sections a filtered signal and not the raw noise.
                s.sections[0].Design(ZAudioFilters::Peak, 4, 150, 44100, 1);
                s.sections[1].Design(ZAudioFilters::Peak, g, 1000, 44100, 2);
                // The shelf climbs at half the rate and ends at 3 dB, so two sections leave 0 dB
                // in the same block.
                s.sections[2].Design(ZAudioFilters::HighShelf, g * 0.5, 5000, 44100, 0.7);
                s.activeSections = 3;
                s.parallelMode = mode;
            };
            StageRig skipped, full;
            const Channels a = skipped.Run(Widest, 2, block, blocks, true, design);
            const Channels b = full.Run(Scalar, 2, block, blocks, true, design);
            double worst = 0, worstStep = 0, worstStepFull = 0;
            for (int c = 0; c < 2; ++c)
                for (size_t i = 0; i < a[size_t(c)].size(); ++i) {
                    worst = std::max(worst, double(std::fabs(a[size_t(c)][i] - b[size_t(c)][i])));
                    // The first sample has no predecessor, and i - 1 would wrap around.
                    if (i == 0) continue;
                    worstStep = std::max(worstStep, double(std::fabs(a[size_t(c)][i] - a[size_t(c)][i - 1])));
                    worstStepFull =
                        std::max(worstStepFull, double(std::fabs(b[size_t(c)][i] - b[size_t(c)][i - 1])));
                }
            EXPECT_LT(worst, 1e-6) << "mode " << mode << " block " << block;
            // A section that woke up with wrong memory would click. The largest jump between
            // neighbouring samples may therefore not exceed that of the scalar run by more than
            // the tolerance.
            EXPECT_LE(worstStep, worstStepFull + 1e-6) << "mode " << mode << " block " << block;
        }
}

TEST(SectionVector, AvxFlagFollowsTheFeatureWords) {
    // These are the AVX and OSXSAVE bits of ECX in CPUID leaf 1. XCR0 must also have the SSE and
    // AVX state bits set, that is 2 and 4: 7 has both, while 3 lacks the 4, so AVX must be
    // refused.
    const uint32_t avx = 1u << 28, osxsave = 1u << 27;
    struct Case {
        uint32_t ecx;
        uint64_t xcr0;
        bool expected;
    } cases[] = {{avx | osxsave, 7, true}, {avx, 7, false}, {avx | osxsave, 3, false}, {osxsave, 7, false}};
    for (const Case& c : cases) {
        ZCPUFeatures::SetAVXFromWords(c.ecx, c.xcr0);
        EXPECT_EQ(ZCPUFeatures::AVX, c.expected) << c.ecx << " " << c.xcr0;
    }
    // The rows overwrite the global flag, and the last one leaves it false. Detecting again
    // restores the machine's real value for the tests that follow.
    ZCPUFeatures::Detect();
}

TEST(SectionVector, CascadeRunAndSplitMatchTheScalarRoad) {
    // The graph and up-sampling cascades at every order, and the eight-section band split, in
    // place and apart, over blocks of 1, 7, 32 and 513 with a redesign after the first block.
    for (int order = 0; order <= 10; ++order)
        for (int block : {1, 7, 32, 513})
            for (bool inPlace : {false, true}) {
                // The redesign comes at block 1, so 30 single samples or three longer blocks leave
                // audio running after it.
                const int blocks = block == 1 ? 30 : 3;
                Channels runs[2];
                for (int r = 0; r < 2; ++r) {
                    RoadGuard guard(r == 0 ? Scalar : Widest);
                    ZAudioFilters::BiquadCascade cascade;
                    ZAudioFilters::BiquadSplit split;
                    ZFilterStates cascadeStates;
                    ZFilterState splitStates[8];
                    const std::vector<float> x = Noise(block * blocks, 3);
                    std::vector<float> out(x.size()), low(x.size()), high(x.size());
                    for (int b = 0; b < blocks; ++b) {
                        const int at = b * block;
                        // Blocks 0 and 1 are designed; from block 2 on the same coefficients run
                        // over the kept states.
                        if (b < 2) {
                            cascade.DesignLowPass(b == 0 ? 9000 : 7000, 44100, order);
                            // Even sections are low-passes and odd ones high-passes, with Q rising
                            // from 0.7 to 1.05, so no two of the eight are alike and swapped lanes
                            // would show.
                            for (int i = 0; i < 8; ++i)
                                split.sections[i].Design(i % 2 ? ZAudioFilters::HighPass
                                                               : ZAudioFilters::LowPass,
                                                         0, b == 0 ? 800 : 900, 44100, 0.7 + 0.05 * i);
                        }
                        const float* src = x.data() + at;
                        if (inPlace) {
                            // The cascade and the split each get their own copy of the input, in
                            // their own destination; with a shared one the split would read the
                            // cascade's output.
                            std::copy(src, src + block, out.data() + at);
                            std::copy(src, src + block, low.data() + at);
                            src = low.data() + at; // the split reads the first destination
                        }
                        cascade.Run(cascadeStates, inPlace ? out.data() + at : x.data() + at, out.data() + at,
                                    block);
                        // In place, the source is also the low output, so the split must have read
                        // a sample before it writes there.
                        split.RunSplit(splitStates, src, low.data() + at, high.data() + at, block);
                    }
                    // The cascade output and both halves of the split are compared as if they were
                    // three channels.
                    runs[r] = {out, low, high};
                }
                EXPECT_EQ(FirstDifference(runs[0], runs[1]), -1)
                    << "order " << order << " block " << block << " in place " << inPlace;
            }
}

TEST(SectionVector, FourLaneKernelsWithoutAvxGiveTheSameBits) {
    // The kernels called with four lanes directly: with AVX and held to SSE2 (one lane at a time).
    auto run = [](bool holdToSSE2, bool parallel) {
        ZCPUFeatures::HoldToSSE2(holdToSSE2);
        ZVecSection sections[5];
        for (int j = 0; j < 5; ++j) {
            ZAudioFilters::Filter<double> f;
            f.Design(ZAudioFilters::Peak, 3.0 + j, 300.0 * (j + 1), 44100, 1.2);
            ZFilterState state;
            // One filter and its empty state are loaded into all four lanes, so the lanes differ
            // only in their audio.
            for (int l = 0; l < 4; ++l)
                state.Load(f, sections[j], l);
        }
        const std::vector<float> x = Noise(4 * 300, 11);
        // Four doubles fill one 32-byte register, hence the alignment.
        alignas(32) double block[4 * 300], input[4 * 300];
        for (int i = 0; i < 4 * 300; ++i)
            block[i] = input[i] = double(x[size_t(i)]);
        // The parallel kernel takes the untouched input separately from its destination, while the
        // serial one works on the block in place.
        if (parallel)
            ZVecSectionsParallel(sections, 5, 4, input, block, 300, true);
        else
            ZVecSectionsSerial(sections, 5, 4, block, 300);
        // The hold is global, so it is released before returning; otherwise the tests that follow
        // would stay on SSE2.
        ZCPUFeatures::HoldToSSE2(false);
        return std::vector<double>(block, block + 4 * 300);
    };
    for (bool parallel : {false, true}) {
        const std::vector<double> wide = run(false, parallel), plain = run(true, parallel);
        // Comparing the raw doubles, before any rounding to float, also catches differences too
        // small to show in the audio samples.
        EXPECT_EQ(std::memcmp(wide.data(), plain.data(), wide.size() * sizeof(double)), 0) << parallel;
    }
}
