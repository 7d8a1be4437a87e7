// The waveform painter and the audio image graph.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "analyzer/graphs/ZAudioImageGraph.h"
#include "core/ZException.h"
#include "io/ZAudioSample.h"
#include "tests/editors/grapheditor/GraphTestKit.h"

namespace {

const ZColor A(200, 30, 30, 255), B(30, 30, 200, 255);

std::string Fixture(const char* name) {
    return std::string(VANDREL_SOURCE_DIR) + "/tests/analyzer/graph/data/" + name;
}

void Fill(ZAudioSample& s, int32_t channels, int32_t frames,
          const std::function<float(int32_t, int32_t)>& f) {
    s.SetSize(channels, frames);
    for (int32_t c = 0; c < channels; ++c)
        for (int32_t i = 0; i < frames; ++i)
            s.GetData(c)[i] = f(c, i);
}

ZBitmap Blank(int32_t w, int32_t h) {
    ZBitmap b(w, h);
    b.Fill(ZColor(255, 255, 255, 0));
    return b;
}

// The rows of a column the painter covered (alpha above half).
std::pair<int32_t, int32_t> Covered(const ZBitmap& b, int32_t x) {
    int32_t top = -1, bottom = -1;
    for (int32_t y = 0; y < b.GetHeight(); ++y)
        if (b.GetRow(y)[x].a > 128) {
            if (top < 0) top = y;
            bottom = y;
        }
    return {top, bottom};
}

TEST(Waveform, StereoSineLeftInColourBRightInColourAMonoInBlack) {
    ZAudioSample stereo;
    stereo.LoadWavFile(ZString::Copy8Bit(Fixture("stereo_sine.wav").c_str()));
    ASSERT_EQ(stereo.GetChannelCount(), 2);
    ZBitmap b = Blank(100, 80);
    ZDrawWaveform(stereo, b, false, 0, stereo.GetFrameCount() - 1, -1, 1, A, B, 0);
    // Left reaches 0.9 of the height: near the top only colour B; the middle is the right
    // channel's colour A drawn over it.
    const ZColor top = b.GetRow(10)[50], middle = b.GetRow(40)[50];
    EXPECT_GT(top.b, 150);
    EXPECT_LT(top.r, 80);
    EXPECT_GT(middle.r, 150);
    EXPECT_LT(middle.b, 80);
    EXPECT_LT(b.GetRow(2)[50].a, 128); // above 0.9 nothing

    ZAudioSample mono;
    mono.LoadWavFile(ZString::Copy8Bit(Fixture("mono_sine.wav").c_str()));
    ZBitmap m = Blank(100, 80);
    ZDrawWaveform(mono, m, false, 0, mono.GetFrameCount() - 1, -1, 1, A, B, 0);
    // Translucent black: a dark grey at about alpha 240 (softened with its neighbours).
    const ZColor inside = m.GetRow(40)[50];
    EXPECT_EQ(inside.r, inside.g);
    EXPECT_EQ(inside.g, inside.b);
    EXPECT_LT(inside.r, 40);
    EXPECT_NEAR(inside.a, 240, 24);
}

TEST(Waveform, EachColumnIsTheMinMaxOfItsSliceTouchingItsNeighbours) {
    // A falling ramp from 1 to -1: column i holds samples 10 i .. 10 i + 9.
    ZAudioSample s;
    Fill(s, 1, 1000, [](int32_t, int32_t i) { return float(1.0 - 2.0 * i / 999); });
    ZBitmap b = Blank(100, 200);
    ZDrawWaveform(s, b, false, 0, 999, -1, 1, A, B, 0);
    auto row = [](double v) { return int32_t((1 - v) * 200 / 2); };
    for (int32_t i = 1; i < 99; ++i) {
        const double hi = 1.0 - 2.0 * (10 * i) / 999; // the slice's first sample
        const double previousLo = 1.0 - 2.0 * (10 * i - 1) / 999;
        const auto [top, bottom] = Covered(b, i);
        EXPECT_EQ(top, row(previousLo)) << i; // raised to the previous slice's minimum
        const double lo = 1.0 - 2.0 * (10 * i + 9) / 999;
        EXPECT_EQ(bottom, row(lo)) << i;
        (void)hi;
        EXPECT_LE(Covered(b, i + 1).first, bottom) << "gap after column " << i;
    }
}

TEST(Waveform, LevelModeSpanOfASliceAcrossZero) {
    ZAudioSample s;
    Fill(s, 1, 20, [](int32_t, int32_t i) { return i % 2 ? 0.25f : -0.5f; });
    ZBitmap b = Blank(10, 100);
    ZDrawWaveform(s, b, false, 0, 19, 0, 1, A, B, 3);
    const int32_t row = int32_t((1 - (20 * std::log10(0.5) / 90 + 1)) * 100); // about -6 dB
    EXPECT_EQ(row, 6);
    for (int32_t x = 1; x < 9; ++x) {
        EXPECT_EQ(Covered(b, x).first, row) << x;
        EXPECT_EQ(Covered(b, x).second, 99) << x;
    }
}

TEST(Waveform, LinesForFewSamplesAndTheLimits) {
    ZAudioSample s;
    Fill(s, 1, 5, [](int32_t, int32_t i) { return i == 2 ? 1.0f : 0.0f; });
    ZBitmap b = Blank(40, 21);
    ZDrawWaveform(s, b, false, 0, 4, -1, 1, A, B, 0);
    EXPECT_GT(b.GetRow(0)[20].a, 128); // the peak sample at column 2 x 40 / 4
    EXPECT_GT(b.GetRow(5)[15].a, 128); // on the way up to it
    EXPECT_GT(b.GetRow(10)[5].a, 128); // the first samples on the middle row

    // One sample: a single point in the middle column; a range past the sample is cut to it.
    ZBitmap one = Blank(40, 21);
    ZDrawWaveform(s, one, false, 2, 2, -1, 1, A, B, 0);
    EXPECT_GT(one.GetRow(0)[20].a, 0);
    ZBitmap past = Blank(40, 21);
    ZDrawWaveform(s, past, false, -100, 1 << 30, -1, 1, A, B, 0);
    for (int32_t y = 0; y < 21; ++y)
        for (int32_t x = 0; x < 40; ++x)
            ASSERT_EQ(past.GetRow(y)[x].GetValue(), b.GetRow(y)[x].GetValue());

    // Vertical: time upwards, amplitude across.
    ZAudioSample ramp;
    Fill(ramp, 1, 400, [](int32_t, int32_t i) { return float(-1.0 + 2.0 * i / 399); });
    ZBitmap v = Blank(50, 40);
    ZDrawWaveform(ramp, v, true, 0, 399, -1, 1, A, B, 0);
    EXPECT_GT(v.GetRow(38)[48].a, 128); // early samples (-1) at the bottom, right column
    EXPECT_GT(v.GetRow(1)[1].a, 128);   // late ones (+1) at the top, left column

    ZBitmap empty;
    try {
        ZDrawWaveform(s, empty, false, 0, 4, -1, 1, A, B, 0);
        ADD_FAILURE() << "no exception";
    } catch (const ZException& e) {
        EXPECT_EQ(Utf8(e.GetMessage()), "Bitmap is not initialized.");
    }
    // No frames: the bitmap stays as it was, not even softened.
    ZAudioSample none;
    ZBitmap kept = Blank(8, 8);
    kept.GetRow(4)[4] = ZColor(0, 0, 0, 255);
    ZDrawWaveform(none, kept, false, 0, 10, -1, 1, A, B, 0);
    EXPECT_EQ(kept.GetRow(4)[4].GetValue(), ZColor(0, 0, 0, 255).GetValue());
    EXPECT_EQ(kept.GetRow(4)[5].GetValue(), ZColor(255, 255, 255, 0).GetValue());
}

TEST(AudioImageGraph, RendersAtTheAreaSizeAndOnlyWithASource) {
    EditorFixture f(200, 120);
    ZAudioImageGraph graph;
    f.editor.AddGraph(&graph, false);
    const ZBitmap plain = f.Paint();
    EXPECT_EQ(graph.GetImage()->GetWidth(), 0); // no source: no bitmap, nothing painted
    const ZBitmap without = f.Paint();
    for (int32_t y = 0; y < 120; ++y)
        for (int32_t x = 0; x < 200; ++x)
            ASSERT_EQ(without.GetRow(y)[x].GetValue(), plain.GetRow(y)[x].GetValue());

    ZAudioSample s;
    s.LoadWavFile(ZString::Copy8Bit(Fixture("stereo_sine.wav").c_str()));
    graph.SetImage(&s);
    EXPECT_EQ(graph.GetImage()->GetWidth(), 0);
    f.Paint();
    const ZRect a = f.editor.graphArea;
    EXPECT_EQ(graph.GetImage()->GetWidth(), a.right - a.left + 1);
    EXPECT_EQ(graph.GetImage()->GetHeight(), a.bottom - a.top + 1);
    // A graph area of another size (without the graph being attached again) renders again at
    // the next paint.
    f.editor.graphArea.right -= 60;
    f.editor.graphArea.bottom -= 30;
    f.Paint();
    EXPECT_EQ(graph.GetImage()->GetWidth(), f.editor.graphArea.right - f.editor.graphArea.left + 1);

    // An outside bitmap is rendered into instead of the own one.
    ZBitmap outside;
    graph.SetImage(&s, ZAudioImageGraph::ImageReference{&outside, false});
    EXPECT_EQ(graph.GetImage(), &outside);
    EXPECT_EQ(graph.imageSet, 1);
    f.Resize(200, 120);
    EXPECT_EQ(outside.GetWidth(), f.editor.graphArea.right - f.editor.graphArea.left + 1);
    graph.SetImage(nullptr);
    f.Resize(210, 120);
    EXPECT_EQ(graph.GetImage()->GetWidth(), 0);
}

} // namespace

namespace {

// Float audio files can hold values that are no number: they are drawn as silence.
TEST(Waveform, SamplesThatAreNoNumberDrawAsSilence) {
    struct Case {
        int32_t frames, width;
    };
    for (const Case& c : {Case{1000, 100}, Case{10, 100}}) {
        ZAudioSample withNaN, withZero;
        auto wave = [&](bool nan) {
            return [&, nan](int32_t, int32_t i) {
                if (i == 0 || i == c.frames / 2) return nan ? NAN : 0.0f;
                return float(std::sin(i * 0.7));
            };
        };
        Fill(withNaN, 1, c.frames, wave(true));
        Fill(withZero, 1, c.frames, wave(false));
        for (const bool vertical : {false, true}) {
            ZBitmap a = Blank(c.width, 60), b = Blank(c.width, 60);
            for (int32_t mode : {0, 3}) {
                ZDrawWaveform(withNaN, a, vertical, 0, c.frames - 1, mode ? 0 : -1, 1, A, B, mode);
                ZDrawWaveform(withZero, b, vertical, 0, c.frames - 1, mode ? 0 : -1, 1, A, B, mode);
            }
            for (int32_t y = 0; y < 60; ++y)
                for (int32_t x = 0; x < c.width; ++x)
                    ASSERT_EQ(a.GetRow(y)[x].GetValue(), b.GetRow(y)[x].GetValue())
                        << c.frames << " frames, vertical " << vertical << " at " << x << "," << y;
        }
    }
}

} // namespace
