// The effect's analyzer: what each channel mode feeds, when nothing is fed, and its stored
// settings.

#include <gtest/gtest.h>

#include <vector>

#include "io/ZXmlItem.h"
#include "tests/equalizer/effect/EffectFixture.h"

namespace {

using effecttest::CountingView;
using effecttest::FrameListener;

// Feeds constant channels of 0.5, -0.25 and 1, so any sample of a frame shows what was sent to
// that input. Mix is the mean: two channels give 0.25 / 2 = 0.125, three give 1.25 / 3, about
// 0.417.
TEST(EffectAnalyzer, ChannelModesFeedTheirInputs) {
    struct Case {
        int mode;
        int channels;
        float first;  // a sample of input 1's frame
        float second; // of input 2's; none when nothing reaches it
    };
    // Lies far outside anything the three channels can produce, so it cannot be mistaken for an
    // expected sample.
    const float none = -99;
    const Case cases[] = {
        {TorvaneAnalyzer::Left, 2, 0.5f, none},
        {TorvaneAnalyzer::Right, 2, -0.25f, none},
        {TorvaneAnalyzer::Mix, 2, 0.125f, none},
        {TorvaneAnalyzer::Mix, 3, (0.5f - 0.25f + 1.0f) * (1.0f / 3), none},
        {TorvaneAnalyzer::LeftAndRight, 2, 0.5f, -0.25f},
        {TorvaneAnalyzer::LeftAndRight, 1, 0.5f, none}, // a mono stream feeds input 1 only
    };
    for (const Case& c : cases) {
        TorvaneAnalyzer analyzer;
        CountingView view;
        analyzer.SetGraphEditor(&view);
        // Size index 0 means 1024 points and overlap 1 means no shared samples, so the 1024
        // samples fed below complete exactly one frame. These fields are set first because
        // ApplySettings puts them into effect.
        analyzer.fftSizeIndex = 0;
        analyzer.overlap = 1;
        analyzer.channelMode = c.mode;
        analyzer.ApplySettings(48000, true);
        FrameListener one, two;
        one.Attach(analyzer.GetInput1());
        two.Attach(analyzer.GetInput2());
        std::vector<float> a(1024, 0.5f), b(1024, -0.25f), d(1024, 1.0f);
        float* channels[3] = {a.data(), b.data(), d.data()};
        analyzer.Feed(channels, 1024, c.channels);
        // Stops the test when no frame arrived, since the next line indexes the first one.
        ASSERT_EQ(one.frames.size(), 1u) << c.mode << " " << c.channels;
        EXPECT_FLOAT_EQ(one.frames[0][3], c.first) << c.mode << " " << c.channels;
        if (c.second == none) {
            EXPECT_TRUE(two.frames.empty()) << c.mode;
        } else {
            ASSERT_EQ(two.frames.size(), 1u);
            EXPECT_FLOAT_EQ(two.frames[0][3], c.second);
        }
    }
}

// Each pass blocks the feed for one reason and leaves the other two conditions fulfilled: 0
// freezes, 1 has no graph editor, 2 is switched off. The 4096 samples exceed a 1024-point frame,
// so a feed that got through would be heard.
TEST(EffectAnalyzer, NothingIsFedFrozenHiddenOrSwitchedOff) {
    for (int what = 0; what < 3; ++what) {
        TorvaneAnalyzer analyzer;
        CountingView view;
        analyzer.SetGraphEditor(what == 1 ? nullptr : &view);
        analyzer.freeze = what == 0;
        analyzer.enabled = what == 2 ? 0 : 1;
        analyzer.fftSizeIndex = 0;
        analyzer.ApplySettings(48000, true);
        FrameListener listener;
        listener.Attach(analyzer.GetInput1());
        std::vector<float> a(4096, 0.5f);
        float* channels[1] = {a.data()};
        analyzer.Feed(channels, 4096, 1);
        analyzer.FeedSilence(4096);
        EXPECT_TRUE(listener.frames.empty()) << what;
    }
}

// The fields start at values other than their defaults, so a load from an item without attributes
// shows which ones are reset: Left becomes Mix and 0.9 becomes 0.5, while enabled and pre stay.
TEST(EffectAnalyzer, StoredSettingsTakeTheirDefaultsAndLimits) {
    TorvaneAnalyzer analyzer;
    analyzer.enabled = 0;
    analyzer.pre = true;
    analyzer.channelMode = TorvaneAnalyzer::Left;
    analyzer.sonogramAlpha = 0.9;
    ZXmlItem empty;
    empty.SetName("Analyzer");
    analyzer.Store(ZStoreArchive(ZStoreArchive::Load, &empty));
    // Always-written keys keep their values; the others take their stored defaults.
    EXPECT_EQ(analyzer.enabled, 0);
    EXPECT_TRUE(analyzer.pre.load());
    EXPECT_EQ(analyzer.channelMode, TorvaneAnalyzer::Mix);
    EXPECT_EQ(analyzer.overlap, 2);
    EXPECT_EQ(analyzer.sonogramAlpha, 0.5);
    EXPECT_EQ(analyzer.fftSizeIndex, 2);

    // Out-of-range text must not reach the fields: size 999 leaves index 2, overlap 0 is raised to
    // 1 and length -5 to 0. The channel mode is stored as a name and mapped back to its value.
    ZXmlItem hostile;
    hostile.SetName("Analyzer");
    hostile.SetAttribute("FFTSize", "999");
    hostile.SetAttribute("Overlap", "0");
    hostile.SetAttribute("AverageLength", "-5");
    hostile.SetAttribute("AnalyzerChannelMode", "Left and right");
    analyzer.Store(ZStoreArchive(ZStoreArchive::Load, &hostile));
    EXPECT_EQ(analyzer.fftSizeIndex, 2);
    EXPECT_EQ(analyzer.overlap, 1);
    EXPECT_EQ(analyzer.averageLength, 0);
    EXPECT_EQ(analyzer.channelMode, TorvaneAnalyzer::LeftAndRight);
    // An overlap factor of 1 has to come out as 0 shared samples between successive frames.
    analyzer.ApplySettings(44100, true); // a frame always has new samples
    EXPECT_EQ(analyzer.GetInput1().GetOverlap(), 0);
}

} // namespace
