// The sonogram: lines queued from the analyzer's frames, the row ring, re-rendering, clearing, the
// five-colour gradient and the drawn rows.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "tests/analyzer/graphs/AnalyzerGraphsKit.h"
#include "tests/editors/grapheditor/GraphTestKit.h"
#include "tests/gui/support/GoldenPicture.h"

namespace {

// Follows spectrum lines from the analyzer to the pixels of the sonogram. OnSpectrumLine puts a
// line into a pending queue of at most 256, and the next paint moves the queue into a ring with
// one line per pixel row and renders the rows that changed. The queue and ring exist only after a
// first paint, so the tests paint once before they feed lines. Most use numbered lines of known
// level; others feed sound files through a real analyzer, once from a second thread.
constexpr int N = 1024;

// A sonogram whose lines are numbered: line k has the level 10^(-6 + k / 100) everywhere, so
// its rows are known and differ from each other.
class NumberedSonogram : public Analyzer::GraphSonogramBase {
public:
    // Runs once for each line that is accepted into the queue, so the counter advances only then.
    // The whole line gets one level, which lets a test identify it from its first value.
    void FetchSpectrum(float* destination) override {
        const float v = float(std::pow(10.0, -6.0 + next / 100.0));
        std::fill(destination, destination + N, v);
        ++next;
    }
    // Both the number of the next line and the count of lines fetched so far. Tests read it to
    // prove that a step fetched nothing.
    int next = 0;
};

// An editor whose graph area is a given height.
struct SonogramFixture {
    EditorFixture f{400, 300};
    FedAnalyzer fed;
    ZValueToColor<5> gradient = StartingGradient();
    explicit SonogramFixture(int32_t areaHeight = 200) { SetAreaHeight(areaHeight); }
    // Resizes to a known height, measures the area there and corrects by the difference. If the
    // area is 250 rows at height 300, a request for 200 leads to height 250. This relies on the
    // margins not changing with the height.
    void SetAreaHeight(int32_t h) {
        // The correction below is added to 300, so the area must be measured at exactly that
        // height, whatever size an earlier call left behind.
        f.Resize(400, 300);
        f.Resize(400, 300 + h - (f.editor.graphArea.bottom - f.editor.graphArea.top + 1));
    }
    // The sonogram keeps plain pointers into this fixture, so the fixture must be declared before
    // it and outlive it. Tests with an analyzer of their own replace owner afterwards.
    void Prepare(Analyzer::GraphSonogramBase& s) {
        s.owner = &fed.analyzer;
        s.gradient = &gradient;
    }
    // Does more than produce a picture: painting is also what sizes the ring and empties the
    // pending queue. The opaque black fill gives pixels outside the graph a known value.
    ZBitmap Paint(ZGraph& graph) {
        ZBitmap bitmap(f.editor.sizeX, f.editor.sizeY);
        bitmap.Fill(ZColor(0, 0, 0, 255));
        ZDrawerUsingStyle drawer(&f.editor, &f.style, &bitmap);
        graph.Paint(f.editor, drawer);
        return bitmap;
    }
    Analyzer::Input& input() { return fed.analyzer.GetInput1(); }
};

// Copies the values, so a row can still be compared after its bitmap has been rendered again.
std::vector<uint32_t> RowOf(const ZBitmap& b, int32_t y) {
    std::vector<uint32_t> row;
    for (int32_t x = 0; x < b.GetWidth(); ++x)
        row.push_back(b.GetRow(y)[x].GetValue());
    return row;
}

TEST(Sonogram, FramesOfTheAnalyzerQueueAtMost256LinesBetweenTwoPaints) {
    SonogramFixture s;
    // 512-point frames with half overlap: 92 frames a pass of the half-second file.
    FedAnalyzer fed(512);
    Analyzer::InputSettings settings;
    settings.overlapFraction = 0.5;
    settings.processorEnabled[0] = true;
    fed.analyzer.ConfigureInput(fed.analyzer.GetInput1(), settings);
    Sonogram sonogram;
    s.Prepare(sonogram);
    // Prepare pointed at the fixture's analyzer, but the frames here come from the local one with
    // 512 points.
    sonogram.owner = &fed.analyzer;
    sonogram.input = &fed.analyzer.GetInput1();
    sonogram.Attach(fed.analyzer.GetInput1());
    // Before the first paint nothing is queued.
    fed.Feed("pink_noise.wav");
    EXPECT_EQ(sonogram.GetPendingCount(), 0);
    s.Paint(sonogram);
    EXPECT_EQ(sonogram.GetRingSize(), 200);
    fed.Feed("pink_noise.wav");
    EXPECT_GT(sonogram.GetPendingCount(), 80);
    for (int i = 0; i < 3; ++i)
        fed.Feed("pink_noise.wav");
    // Four passes since the paint offer about 4 x 92 = 368 lines. The queue stops at 256 and the
    // surplus is dropped.
    EXPECT_EQ(sonogram.GetPendingCount(), 256);
    s.Paint(sonogram);
    EXPECT_EQ(sonogram.GetPendingCount(), 0);
    // The ring took the 256 lines: 56 wrapped around, so the next line follows index 56.
    EXPECT_EQ(sonogram.GetWritePosition(), 56);
    // A real line of pink noise: some of it above the display's floor.
    EXPECT_GT(*std::max_element(sonogram.GetRingLine(55), sonogram.GetRingLine(55) + N), 1e-6f);
}

TEST(Sonogram, TheRingHoldsOneLinePerRowAndScrollsUpWhenFull) {
    SonogramFixture s;
    NumberedSonogram sonogram;
    s.Prepare(sonogram);
    s.Paint(sonogram);
    ASSERT_EQ(sonogram.GetRingSize(), 200);
    for (int k = 0; k < 200; ++k)
        sonogram.OnSpectrumLine(s.input());
    const ZBitmap full = s.Paint(sonogram);
    // 200 lines in a ring of 200 bring the position back to 0, the slot of the oldest line.
    EXPECT_EQ(sonogram.GetWritePosition(), 0);
    EXPECT_FLOAT_EQ(sonogram.GetRingLine(199)[0], float(std::pow(10.0, -6.0 + 1.99)));
    // Line 201 overwrites the oldest; the picture moves up by one row.
    sonogram.OnSpectrumLine(s.input());
    const ZBitmap moved = s.Paint(sonogram);
    EXPECT_EQ(sonogram.GetWritePosition(), 1);
    EXPECT_FLOAT_EQ(sonogram.GetRingLine(0)[0], float(std::pow(10.0, -6.0 + 2.0)));
    const int32_t top = s.f.editor.graphArea.top, bottom = s.f.editor.graphArea.bottom;
    // Both edges are inclusive, so bottom - 1 is the last row that still has a successor in the
    // full picture.
    for (int32_t y : {top, top + 50, bottom - 1})
        EXPECT_EQ(RowOf(moved, y), RowOf(full, y + 1)) << y;
    // The newest row at the bottom: the loudest line, drawn brightest.
    const int32_t mid = (s.f.editor.graphArea.left + s.f.editor.graphArea.right) / 2;
    EXPECT_GT(moved.GetRow(bottom)[mid].GetValue(), 0u);
    EXPECT_NE(RowOf(moved, bottom), RowOf(full, bottom));
}

// When a paint moves as many lines as the ring holds, or more, every row took a new line: the
// rows must all be rendered again, not only those between the old and the new write position
// (which then coincide or overlap).
TEST(Sonogram, APaintThatRefillsTheWholeRingRendersEveryRow) {
    // Positions after the paints: 200 returns to 0, 256 ends at 56, and 50 then 200 goes from 50
    // back to 50. The last case is a partial refill across the end: 120 + 90 = 210 stops at 10, so
    // rows 10 to 119 keep their earlier lines.
    const std::vector<int> batches[] = {{200}, {256}, {50, 200}, {120, 90}};
    for (const std::vector<int>& lines : batches) {
        SonogramFixture s;
        NumberedSonogram sonogram;
        s.Prepare(sonogram);
        s.Paint(sonogram);
        for (int n : lines) {
            for (int k = 0; k < n; ++k)
                sonogram.OnSpectrumLine(s.input());
            // Painting after every batch matters: two batches taken by a single paint would not
            // start the second one from a non-zero position.
            s.Paint(sonogram);
        }
        std::vector<std::vector<uint32_t>> shown;
        for (int32_t j = 0; j < 200; ++j)
            shown.push_back(RowOf(*sonogram.GetRowBitmap(j), 0));
        // Rendering everything gives the reference. The rows left by the ordinary paints had to be
        // copied first, because this overwrites them.
        sonogram.RenderAll(s.f.editor);
        int32_t stale = 0;
        for (int32_t j = 0; j < 200; ++j)
            stale += RowOf(*sonogram.GetRowBitmap(j), 0) != shown[size_t(j)];
        EXPECT_EQ(stale, 0) << lines.size() << " batches, the last of " << lines.back();
    }
}

TEST(Sonogram, AGainChangeRendersEveryRowAgainFromTheStoredLines) {
    SonogramFixture s;
    NumberedSonogram sonogram;
    s.Prepare(sonogram);
    double gain = 0;
    // The sonogram holds the address, so changing the variable is enough for the next paint to
    // notice.
    sonogram.gain = &gain;
    s.Paint(sonogram);
    for (int k = 0; k < 200; ++k)
        sonogram.OnSpectrumLine(s.input());
    s.Paint(sonogram);
    auto rows = [&] {
        std::vector<std::vector<uint32_t>> all;
        for (int32_t j = 0; j < 200; ++j)
            all.push_back(RowOf(*sonogram.GetRowBitmap(j), 0));
        return all;
    };
    const auto before = rows();
    gain = 12;
    s.Paint(sonogram);
    const auto after = rows();
    int32_t changed = 0;
    for (int32_t j = 0; j < 200; ++j)
        changed += before[size_t(j)] != after[size_t(j)];
    // No line was queued between the two paints, so all these differences come from rendering the
    // stored lines again.
    EXPECT_EQ(changed, 200);
    // The history itself stays.
    EXPECT_EQ(sonogram.next, 200);
    // The stored level is still the one without gain, so gain acts when a row is rendered and
    // repeated changes cannot add up in the ring.
    EXPECT_FLOAT_EQ(sonogram.GetRingLine(5)[0], float(std::pow(10.0, -6.0 + 0.05)));
}

TEST(Sonogram, AResizeKeepsTheLinesOfTheRemainingIndicesAndRestartsThePositions) {
    SonogramFixture s;
    NumberedSonogram sonogram;
    s.Prepare(sonogram);
    s.Paint(sonogram);
    for (int k = 0; k < 150; ++k)
        sonogram.OnSpectrumLine(s.input());
    s.Paint(sonogram);
    ASSERT_EQ(sonogram.GetWritePosition(), 150);
    s.SetAreaHeight(100);
    // The ring takes its new size during a paint, not when the editor is resized.
    s.Paint(sonogram);
    EXPECT_EQ(sonogram.GetRingSize(), 100);
    EXPECT_EQ(sonogram.GetWritePosition(), 0);
    EXPECT_FLOAT_EQ(sonogram.GetRingLine(99)[0], float(std::pow(10.0, -6.0 + 0.99)));
    // Growing again appends empty lines.
    s.SetAreaHeight(120);
    s.Paint(sonogram);
    EXPECT_EQ(sonogram.GetRingSize(), 120);
    EXPECT_FLOAT_EQ(sonogram.GetRingLine(99)[0], float(std::pow(10.0, -6.0 + 0.99)));
    EXPECT_EQ(sonogram.GetRingLine(110)[0], 0.0f);
}

TEST(Sonogram, ClearForgetsEverythingAndQueuesNothingUntilTheNextPaint) {
    SonogramFixture s;
    NumberedSonogram sonogram;
    s.Prepare(sonogram);
    s.Paint(sonogram);
    for (int k = 0; k < 10; ++k)
        sonogram.OnSpectrumLine(s.input());
    sonogram.Clear();
    EXPECT_EQ(sonogram.GetRingSize(), 0);
    EXPECT_EQ(sonogram.GetPendingCount(), 0);
    sonogram.OnSpectrumLine(s.input());
    EXPECT_EQ(sonogram.GetPendingCount(), 0);
    // With no ring the line is refused before FetchSpectrum is called, so the count stays at the
    // ten lines fetched earlier.
    EXPECT_EQ(sonogram.next, 10);
    s.Paint(sonogram);
    EXPECT_EQ(sonogram.GetRingSize(), 200);
    // The rebuilt ring starts with zeros, so none of the ten cleared lines came back through the
    // queue.
    EXPECT_EQ(sonogram.GetRingLine(0)[0], 0.0f);
    sonogram.OnSpectrumLine(s.input());
    EXPECT_EQ(sonogram.GetPendingCount(), 1);
}

TEST(Sonogram, GradientByTheIntegerFormula) {
    ZValueToColor<5> g;
    g.colors[0] = ZColor(0, 10, 20, 0);
    g.colors[1] = ZColor(200, 110, 120, 255);
    // Colours 2 and 3 are small and unlike the others, so a value that landed in the wrong segment
    // would show.
    g.colors[2] = ZColor(1, 2, 3, 4);
    g.colors[3] = ZColor(5, 6, 7, 8);
    g.colors[4] = ZColor(255, 128, 64, 200);
    struct Case {
        double v;
        ZColor expected;
    };
    // 0.8 and up: the last colour, each byte x 255 / 256; 0.1: d = 127 between colours 0 and 1.
    auto last = [](uint8_t c) { return uint8_t(c * 255 / 256); };
    // The weights add up to 255 but the divisor is 256, so results round down: mid(200, 0) = 25400
    // / 256 = 99.
    auto mid = [](uint8_t hi, uint8_t lo) { return uint8_t((hi * 127 + lo * 128) / 256); };
    // Values outside the range take the nearest end colour. NAN must take the first colour as
    // well, since converting it to an integer index would be undefined.
    const Case cases[] = {
        {0.9, ZColor(last(255), last(128), last(64), last(200))},
        {0.8, ZColor(last(255), last(128), last(64), last(200))},
        {5.0, ZColor(last(255), last(128), last(64), last(200))},
        {0.1, ZColor(mid(200, 0), mid(110, 10), mid(120, 20), mid(255, 0))},
        {0.0, ZColor(0, 10 * 255 / 256, 20 * 255 / 256, 0)},
        {-1.0, ZColor(0, 10 * 255 / 256, 20 * 255 / 256, 0)},
        {NAN, ZColor(0, 10 * 255 / 256, 20 * 255 / 256, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g.GetColor(c.v).GetValue(), c.expected.GetValue()) << c.v;
}

TEST(Sonogram, RowsAreDrawnWithTheOpacityOnTheBlackBackground) {
    SonogramFixture s;
    NumberedSonogram sonogram;
    s.Prepare(sonogram);
    // With five white colours a row's pixels do not depend on its level, which leaves opacity as
    // the only influence.
    for (ZColor& c : s.gradient.colors)
        c = ZColor(255, 255, 255, 255);
    sonogram.opacity = 0.5f;
    s.Paint(sonogram);
    sonogram.OnSpectrumLine(s.input());
    const ZBitmap b = s.Paint(sonogram);
    const ZRect& a = s.f.editor.graphArea;
    // A row pixel of bytes 254 put down with alpha round(0.5 x 255) = 128.
    ZBitmap pixel(1, 1), onto(1, 1);
    pixel.Fill(ZColor(254, 254, 254, 254));
    onto.Fill(ZColor(0, 0, 0, 255));
    ZDrawerToZBitmap plain(&onto);
    // The expected byte comes from the same blend on a single pixel, so the test does not repeat
    // its rounding rule.
    plain.BitBlt(ZRect{0, 0, 0, 0}, pixel, 0, 0, 128, ZColorOp::Alphablend);
    const uint8_t expected = onto.GetRow(0)[0].r;
    // Guards the reference itself: if the blend had done nothing, 0 would match an undrawn area.
    ASSERT_GT(expected, 0);
    EXPECT_EQ(b.GetRow(a.bottom)[a.left].r, expected);
    // Only one line was queued, so the top row belongs to an empty line. It is drawn all the same,
    // in the gradient's first colour.
    EXPECT_EQ(b.GetRow(a.top)[a.right].r, expected);
    EXPECT_EQ(b.GetRow(a.top)[a.right + 1].r, 0);
}

TEST(Sonogram, FramesFromTheAudioThreadMeetPaintsOnTheGuiThread) {
    SonogramFixture s;
    FedAnalyzer fed(512);
    Sonogram sonogram;
    s.Prepare(sonogram);
    sonogram.owner = &fed.analyzer;
    sonogram.input = &fed.analyzer.GetInput1();
    sonogram.Attach(fed.analyzer.GetInput1());
    // Must come before the thread starts, because frames that arrive before a first paint are not
    // queued.
    s.Paint(sonogram);
    ZAudioSample sample;
    sample.LoadWavFile(ZString::Copy8Bit(SignalFile("pink_noise.wav").c_str()));
    std::atomic<bool> done{false};
    std::thread audio([&] {
        // Blocks of 480 samples do not line up with the 512-point frames, so frames are completed
        // at changing places within a block.
        for (int pass = 0; pass < 20; ++pass)
            for (int32_t at = 0; at + 480 <= sample.GetFrameCount(); at += 480)
                fed.analyzer.WriteInput(fed.analyzer.GetInput1(), sample.GetData(0) + at, 480);
        done = true;
    });
    int32_t paints = 0;
    while (!done) {
        s.Paint(sonogram);
        // The other thread may add lines between the paint and this read, so only the upper limit
        // can be checked here.
        EXPECT_LE(sonogram.GetPendingCount(), 256);
        ++paints;
    }
    audio.join();
    // After the join nothing adds lines any more, so this paint must leave the queue empty.
    s.Paint(sonogram);
    EXPECT_EQ(sonogram.GetPendingCount(), 0);
    EXPECT_GT(paints, 0);
    EXPECT_EQ(sonogram.GetRingSize(), 200);
}

TEST(Sonogram, PinkNoiseHistoryPicture) {
    SonogramFixture s;
    // The picture's labels in a real face, so that a cut or overlapping label shows in it.
    fonttest::LoadDejaVu(s.f.style.font, 10);
    // Repeated after the font change, so that the area is measured with the new face in place.
    s.SetAreaHeight(200);
    FedAnalyzer fed(1024);
    Sonogram sonogram;
    s.Prepare(sonogram);
    sonogram.owner = &fed.analyzer;
    sonogram.input = &fed.analyzer.GetInput1();
    sonogram.Attach(fed.analyzer.GetInput1());
    s.f.editor.AddGraph(&sonogram, false);
    // Paints the whole editor with its labels, and this first paint also makes the queue that the
    // feeds below fill.
    s.f.Paint();
    fed.Feed("pink_noise.wav");
    // Both files wait in the queue for one paint. The sine is fed last, so its lines end up below
    // the noise.
    fed.Feed("sine_1k.wav");
    ZBitmap picture = s.f.Paint();
    ExpectGoldenPicture(picture,
                        std::string(VANDREL_SOURCE_DIR) + "/tests/analyzer/graphs/golden/sonogram.png",
                        "sonogram.png");
}

} // namespace
