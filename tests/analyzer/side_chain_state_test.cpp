// The per-channel state block of the side-chain filter chain.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "analyzer/ZSideChainChannelState.h"
#include "equalizer/filters/ZAudioFilters.h"

namespace {

template <class F>
bool IsEmpty(const ZFilterState::Slot<F>& slot) {
    // Both halves must hold: a version of -1 alone would still let a leftover filter object pass
    // as empty.
    return slot.version == -1 && slot.filter == nullptr;
}

bool IsNew(const ZFilterState& s) {
    return IsEmpty(s.single) && IsEmpty(s.wide) && IsEmpty(s.doubled) && s.delayLine[0] == 0 &&
           s.delayLine[1] == 0 && s.delayLine[2] == 0 && s.delayLine[3] == 0;
}

// Returns pointers into the block itself, so they are valid only while the block lives. The
// position in the list is the index a failure prints: 0 and 1 are the band limits, the equalizer's
// sections start at 2.
std::vector<ZFilterState*> AllStates(ZSideChainChannelState& c) {
    std::vector<ZFilterState*> all = {&c.bandLimit1, &c.bandLimit2};
    for (auto& s : c.equalizer.sections)
        all.push_back(&s);
    for (auto& s : c.equalizer.first)
        all.push_back(&s);
    for (auto& s : c.equalizer.second)
        all.push_back(&s);
    for (auto& s : c.prefilter)
        all.push_back(&s);
    for (auto& s : c.threePhase)
        all.push_back(&s);
    return all;
}

TEST(SideChainChannelState, StartsEmpty) {
    auto channels = std::make_unique<ZSideChainChannelState[]>(8);
    for (int ch = 0; ch < 8; ++ch) {
        ZSideChainChannelState& c = channels[ch];
        const std::vector<ZFilterState*> all = AllStates(c);
        // The sum is 138. It fails when an array of the block changes its size, so that the loops
        // here keep covering the whole block.
        EXPECT_EQ(all.size(), 2u + 104 + 20 + 4 + 8);
        for (size_t i = 0; i < all.size(); ++i)
            EXPECT_TRUE(IsNew(*all[i])) << ch << " " << i;
        EXPECT_EQ(c.equalizer.counts[0], 0);
        EXPECT_EQ(c.equalizer.counts[1], 0);
        for (const auto& b : c.equalizer.buffers)
            EXPECT_TRUE(b.empty());
    }
}

TEST(SideChainChannelState, FreeClearsObjectsAndMemory) {
    auto c = std::make_unique<ZSideChainChannelState>();
    ZAudioFilters::Filter<double> section;
    section.Design(ZAudioFilters::LowPass, 0.0, 1000.0, 48000.0, 0.707);
    std::vector<float> x(64, 0.5f);
    for (ZFilterState* s : AllStates(*c)) {
        // Input and output are the same buffer, so each state filters what the one before left in
        // it.
        s->RunSection(section, x.data(), x.data(), 64);
        // Without these two checks the ones after Free would also pass for a state that had never
        // been used.
        ASSERT_NE(s->doubled.filter, nullptr);
        ASSERT_NE(s->delayLine[2], 0.0);
    }
    // Free is called on the states alone, so this buffer is still filled when the block is
    // destroyed.
    c->equalizer.buffers[1].assign(256, 1.0f);
    for (ZFilterState* s : AllStates(*c)) {
        s->Free();
        EXPECT_EQ(s->doubled.filter, nullptr);
        for (double d : s->delayLine)
            EXPECT_EQ(d, 0.0);
    }
    // Destroying a used block (buffers and filter objects present) releases everything.
    c.reset();
}

} // namespace
