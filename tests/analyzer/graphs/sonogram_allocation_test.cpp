// The sonogram's lines come from the audio thread without an allocation once the sonogram has
// been painted: its pending lines are made on the GUI thread.
#include <gtest/gtest.h>

#include "tests/plugin/CountingAllocator.h"

#include <cmath>
#include <vector>

#include "tests/analyzer/graphs/AnalyzerGraphsKit.h"
#include "tests/editors/grapheditor/GraphTestKit.h"

namespace {

TEST(SonogramAllocation, FeedingFramesAfterThePaintAllocatesNothing) {
#if !defined(VANDREL_COUNT_ALLOCATIONS)
    GTEST_SKIP() << "the sanitizer owns the allocator";
#else
    EditorFixture f(400, 300);
    FedAnalyzer fed(512);
    Sonogram sonogram;
    sonogram.owner = &fed.analyzer;
    sonogram.input = &fed.analyzer.GetInput1();
    sonogram.Attach(fed.analyzer.GetInput1());
    ZBitmap bitmap(f.editor.sizeX, f.editor.sizeY);
    ZDrawerUsingStyle drawer(&f.editor, &f.style, &bitmap);
    sonogram.Paint(f.editor, drawer);
    ASSERT_GT(sonogram.GetRingSize(), 0);

    ZAudioSample sample;
    sample.LoadWavFile(ZString::Copy8Bit(SignalFile("pink_noise.wav").c_str()));
    // 47 frames a pass; six passes fill the 256 pending lines and drop the rest.
    allocations = 0;
    counting = true;
    for (int pass = 0; pass < 6; ++pass)
        fed.analyzer.WriteInput(fed.analyzer.GetInput1(), sample.GetData(0), sample.GetFrameCount());
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(sonogram.GetPendingCount(), 256);
#endif
}

} // namespace
