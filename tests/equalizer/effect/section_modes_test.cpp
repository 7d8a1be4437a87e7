// The channel cascades side by side against the one-channel road through the effect, bit for bit,
// with the buffers each channel mode hands the effect.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "equalizer/torvane/TorvaneAudioEffectPlugin.h"
#include "plugin/ZMidSide.h"
#include "tests/equalizer/SectionRoads.h"

using namespace sectionroads;

// The effect's block as each channel mode hands it over: the format's channel count and the
// buffers the mode code passes (mid/side converted in place, a mono format, eight surround
// channels or the five a partial surround set packs, a side-chain bus beyond the main one that
// the engine leaves alone, one source buffer fed to both channels, one output for both).
TEST(SectionModes, ChannelModeLayoutsThroughTheEffectMatchTheScalarRoad) {
    enum Layout { Stereo, MidSide, Mono, Surround, PackedSurround, SideChain, SharedSource, SharedOutput };
    const char* names[] = {"stereo",          "mid/side",   "mono",          "surround",
                           "packed surround", "side chain", "shared source", "shared output"};
    for (int layout = Stereo; layout <= SharedOutput; ++layout) {
        Channels runs[2];
        for (int r = 0; r < 2; ++r) {
            RoadGuard guard(r == 0 ? Scalar : Widest);
            auto effect = std::make_unique<TorvaneAudioEffectPlugin>();
            const int channels = layout == Mono             ? 1
                                 : layout == Surround       ? 8
                                 : layout == PackedSurround ? 5
                                                            : 2;
            effect->SetFormat(channels, 48000);
            for (int b = 0; b < 6; ++b) {
                TorvaneBase::BandPoint& band = effect->engine.GetBand(b);
                band.enabled = 1;
                band.type = b == 0 ? ZAudioFilters::HighPass : ZAudioFilters::Peak;
                band.order = 2;
                band.x = std::log10(80.0 * (b + 1) * (b + 1));
                band.y = b % 2 ? -6 : 6;
            }
            effect->Update();
            Channels buffers;
            for (int c = 0; c < 16; ++c)
                buffers.push_back(Noise(1024, 50 + uint32_t(c)));
            float* inputs[16] = {};
            float* outputs[16] = {};
            for (int c = 0; c < 16; ++c)
                inputs[c] = outputs[c] = buffers[size_t(c)].data();
            if (layout == MidSide) ZStereoToMidSide(inputs[0], inputs[1], inputs[0], inputs[1], 1024);
            if (layout == SharedSource)
                inputs[1] = inputs[0], outputs[0] = buffers[2].data(), outputs[1] = buffers[3].data();
            if (layout == SharedOutput) outputs[1] = outputs[0] = inputs[0];
            for (int done = 0; done < 1024; done += 256) {
                float* in[16];
                float* out[16];
                for (int c = 0; c < 16; ++c)
                    in[c] = inputs[c] + done, out[c] = outputs[c] + done;
                effect->Process(nullptr, in, out, 256);
            }
            runs[r] = buffers;
        }
        EXPECT_EQ(FirstDifference(runs[0], runs[1]), -1) << names[layout];
    }
}
