// The response curve paints without an allocation: 104 sections and both cascades, evaluated in
// place on the copy the paint takes.
#include <gtest/gtest.h>

#include "tests/plugin/CountingAllocator.h"

#include "tests/equalizer/ui/EqualizerGraphKit.h"

namespace {

TEST(ShapePaintAllocation, PaintingTheCurveAllocatesNothing) {
#if !defined(VANDREL_COUNT_ALLOCATIONS)
    GTEST_SKIP() << "the sanitizer owns the allocator";
#else
    EqualizerGraphFixture f;
    f.engine.sampleRate = 48000;
    TorvaneSectionStage& s = f.engine.stage;
    // The frequencies rise by 6 percent a section, from 30 to about 12100 Hz for the last of 104,
    // which stays below half the rate.
    for (int32_t i = 0; i < TorvaneSectionCapacity; ++i)
        s.sections[i].Design(ZAudioFilters::Peak, 3, 30.0 * std::pow(1.06, i), 48000, 1.0);
    s.activeSections = TorvaneSectionCapacity;
    s.highPassOn = s.lowPassOn = true;
    ZBitmap bitmap(f.editor.sizeX, f.editor.sizeY);
    ZDrawerUsingStyle drawer(&f.editor, &f.opaqueStyle, &bitmap);
    // The first paint is not counted, so whatever is allocated once on first use is already there
    // when counting starts.
    f.engine.shapeGraphs[0].Paint(f.editor, drawer);
    allocations = 0;
    counting = true;
    f.engine.shapeGraphs[0].Paint(f.editor, drawer);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    // This shows that the counted paint really took the full set of sections.
    EXPECT_EQ(f.engine.shapeGraphs[0].sectionCount, TorvaneSectionCapacity);
#endif
}

} // namespace
