// The process-wide random state.

#include <gtest/gtest.h>

#include "core/ZRandomState.h"

namespace {

TEST(RandomState, StepsTheSharedLinearCongruence) {
    ZRandomState::Set(1);
    // The first numbers from state 1, as (x >> 16) & 0x7FFF: the classic sequence.
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int number : expected)
        EXPECT_EQ(int((ZRandomState::Step() >> 16) & 0x7FFF), number);

    ZRandomState::Set(0xFFFFFFFFu); // wraps modulo 2^32
    EXPECT_EQ(ZRandomState::Step(), uint32_t(0xFFFFFFFFu * 214013u + 2531011u));
    EXPECT_EQ(ZRandomState::Get(), uint32_t(0xFFFFFFFFu * 214013u + 2531011u));
}

} // namespace
