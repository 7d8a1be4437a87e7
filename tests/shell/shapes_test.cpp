// The generator's shape catalogue: names by index and the split of a shape position.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "shell/ZSignalGenerator.h"

namespace {

TEST(SignalGeneratorShapes, SplitIndexFraction) {
    struct Case {
        double x;
        int32_t index;
        double fraction;
    };
    // Positions are held to 0..15 and the index to 0..14, so index + 1 still names one of the 16
    // shapes: 15 and 99 both give 14 with fraction 1. NaN counts as 0.
    for (const Case& c : {Case{-1, 0, 0}, Case{0, 0, 0}, Case{2.25, 2, 0.25}, Case{14.5, 14, 0.5},
                          Case{15, 14, 1}, Case{99, 14, 1}, Case{std::nan(""), 0, 0}}) {
        // No case expects -7, so an output left unwritten fails the test.
        int32_t index = -7;
        double fraction = -7;
        ZSignalGenerator::SplitIndexFraction(c.x, index, fraction);
        EXPECT_EQ(index, c.index) << c.x;
        EXPECT_DOUBLE_EQ(fraction, c.fraction) << c.x;
    }
}

TEST(SignalGeneratorShapes, NamesByIndex) {
    auto name = [](int32_t i) {
        ZBuffer bytes = ZSignalGenerator::GetShapeName(i).ToUTF8();
        return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
    };
    EXPECT_EQ(name(0), "Exponencial"); // the stored spelling
    EXPECT_EQ(name(10), "Sine 4-root");
    EXPECT_EQ(name(15), "Mess");
    // Valid indices are 0..15; one step past either end gives an empty name.
    EXPECT_EQ(name(16), "");
    EXPECT_EQ(name(-1), "");
}

} // namespace
