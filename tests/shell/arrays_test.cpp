// A step-sequencer preset's step data: the count, all 32 values and the first count shapes.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "shell/ZSignalGenerator.h"
#include "tests/io/xml_test_util.h"

namespace {

// Item values are i / 64, which needs at most six decimals, so std::to_string writes them exactly.
// The count text goes straight after the tag name and must bring its own leading space; an empty
// one leaves the attribute out.
std::string Preset(const std::string& count) {
    std::string xml = "<Preset" + count;
    for (int i = 0; i < 32; ++i)
        xml += " Item" + std::to_string(i) + "=\"" + std::to_string(i / 64.0) + "\"";
    for (int i = 0; i < 32; ++i)
        xml += " Types" + std::to_string(i) + "=\"" + std::to_string(i + 1) + "\"";
    return xml + "/>";
}

TEST(ArraysStepPreset, CountLimitsTheShapesLoaded) {
    struct Case {
        const char* count;
        int32_t before, after;
    };
    // A count above 32 comes back as 32, a negative one as 1, and a missing one keeps the caller's
    // 12.
    for (const Case& c : {Case{" Count=\"8\"", 4, 8}, Case{" Count=\"100\"", 4, 32},
                          Case{" Count=\"-5\"", 4, 1}, Case{"", 12, 12}}) {
        ZXmlItem item;
        xmltest::LoadText(item, Preset(c.count));
        float values[32];
        uint8_t types[32];
        std::fill(values, values + 32, -9.0f);
        std::fill(types, types + 32, uint8_t(0));
        int32_t count = c.before;
        ZSignalGenerator::LoadStepPreset(item, values, count, types);
        EXPECT_EQ(count, c.after) << c.count;
        for (int i = 0; i < 32; ++i) {
            EXPECT_FLOAT_EQ(values[i], float(i / 64.0)) << c.count << " " << i;
            // For Count 8, types[7] is 8 and types[8] keeps its 0, though all 32 values load.
            EXPECT_EQ(types[i], i < c.after ? i + 1 : 0) << c.count << " " << i;
        }
    }
}

TEST(ArraysStepPreset, WithoutShapes) {
    ZXmlItem item;
    xmltest::LoadText(item, Preset(" Count=\"3\""));
    float values[32] = {};
    int32_t count = 8;
    // A null shapes pointer is allowed, and the values past the count of 3 load too.
    ZSignalGenerator::LoadStepPreset(item, values, count, nullptr);
    EXPECT_EQ(count, 3);
    EXPECT_FLOAT_EQ(values[31], 31 / 64.0f);
}

} // namespace
