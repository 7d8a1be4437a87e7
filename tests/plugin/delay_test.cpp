#include <gtest/gtest.h>

#include <vector>

#include "equalizer/filters/ZAudioDelay.h"

namespace {

// Feeds the signal in blocks of the given size, in place or into a separate buffer.
std::vector<float> Feed(ZAudioDelayT<float>& d, const std::vector<float>& in, int block, bool inPlace) {
    std::vector<float> out(in.size());
    if (inPlace) out = in;
    for (size_t i = 0; i < in.size(); i += block) {
        const int n = int(std::min<size_t>(block, in.size() - i));
        if (inPlace)
            d.Process(out.data() + i, out.data() + i, n);
        else
            d.Process(in.data() + i, out.data() + i, n);
    }
    return out;
}

} // namespace

TEST(Delay, DelaysByItsLengthWhateverTheBlocks) {
    const std::vector<float> in = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const std::vector<float> want = {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7};
    for (int block : {1, 3, 4, 6, 11})
        for (bool inPlace : {false, true}) {
            ZAudioDelayT<float> d;
            ASSERT_TRUE(d.SetLength(4));
            EXPECT_EQ(Feed(d, in, block, inPlace), want) << "block " << block << " in place " << inPlace;
        }
}

TEST(Delay, LengthChangesKeepTheNewestSamplesInOrder) {
    ZAudioDelayT<float> d;
    EXPECT_TRUE(d.SetLength(3));
    EXPECT_FALSE(d.SetLength(3));
    Feed(d, {1, 2, 3, 4}, 4, false); // holds 2, 3, 4
    // Longer: zeros ahead of the held samples, so each is now delayed by 5.
    EXPECT_TRUE(d.SetLength(5));
    EXPECT_EQ(Feed(d, {9, 9, 9, 9, 9}, 2, false), (std::vector<float>{0, 0, 2, 3, 4}));
    // Shorter: the oldest go.
    EXPECT_TRUE(d.SetLength(2));
    EXPECT_EQ(Feed(d, {1, 2, 3}, 3, true), (std::vector<float>{9, 9, 1}));
    // Below 1 counts as 1.
    EXPECT_TRUE(d.SetLength(-7));
    EXPECT_EQ(d.GetLength(), 1);
    EXPECT_FALSE(d.SetLength(0));
    EXPECT_EQ(Feed(d, {5, 6}, 1, false), (std::vector<float>{3, 5}));
}

TEST(Delay, PeekAndWriteWrapAtTheLength) {
    ZAudioDelayT<float> d;
    d.SetLength(3);
    const float in[4] = {1, 2, 3, 4};
    d.Write(in, 4); // ring 4, 2, 3 with the position at 1
    EXPECT_EQ(d.GetPosition(), 1);
    float out[5];
    d.Peek(out, 5);
    EXPECT_EQ(std::vector<float>(out, out + 5), (std::vector<float>{2, 3, 4, 2, 3}));
    EXPECT_EQ(d.GetPosition(), 1);
}

TEST(Delay, WithoutALengthItCopies) {
    ZAudioDelayT<float> d;
    EXPECT_EQ(Feed(d, {1, 2, 3}, 2, false), (std::vector<float>{1, 2, 3}));
}
