// The analyzer's enumerated settings: names, lookups with their fallbacks, steps and positions.

#include <gtest/gtest.h>

#include <string>

#include "analyzer/ZAnalyzerEnums.h"
#include "core/ZBuffer.h"
#include "gui/ZContentRef.h"
#include "io/ZXmlItem.h"

namespace {

std::string Utf8(const ZString& text) {
    // The length is passed explicitly, so the bytes need no terminating zero.
    const ZBuffer bytes = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

TEST(AnalyzerEnums, NameFunctions) {
    // Values outside a list, such as 4, 5 and -1 here, yield an empty name.
    struct Case {
        ZString (*name)(int32_t);
        int32_t value;
        const char* text;
    } cases[] = {
        {ZSpectralAnalyzerChannelModeName, 0, "Left"},
        {ZSpectralAnalyzerChannelModeName, 3, "Left and right"},
        {ZSpectralAnalyzerChannelModeName, 4, ""},
        {ZSpectralAnalyzerChannelModeName, -1, ""},
        {ZSpectralAnalyzerFFTSizeName, 0, "1024"},
        {ZSpectralAnalyzerFFTSizeName, 4, "16384"},
        {ZSpectralAnalyzerFFTSizeName, 5, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(c.name(c.value)), c.text) << c.value;
}

TEST(AnalyzerEnums, DefinitionWithValueOnlySetsTheDefaultToo) {
    // Starts at 0, so the 3 expected below can only come from the text in the attribute. The value
    // object writes through the bound pointer.
    int32_t mode = 0;
    ZValueSpectralAnalyzerChannelMode value{ZBoundValue<int32_t>(&mode)};
    ZXmlItem item;
    item.SetName("analyzerchannelmode");
    item.SetAttribute("value", "Left and right");
    value.LoadDefinition(item);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(value.GetDefault(), 3);
    EXPECT_EQ(value.GetStepCount(), 4);
    EXPECT_EQ(Utf8(value.FormatValue()), "Left and right");
}

TEST(AnalyzerEnums, FFTSizeTexts) {
    int32_t size = 0;
    ZValueSpectralAnalyzerFFTSize value{ZBoundValue<int32_t>(&size)};
    EXPECT_EQ(value.GetStepCount(), 5);
    // The result is an index, not the size itself: 16384 is 1024 doubled four times, index 4.
    EXPECT_TRUE(value.ParseText("16384"));
    EXPECT_EQ(size, 4);
    EXPECT_TRUE(value.ParseText("32768")); // no such size: the fallback
    EXPECT_EQ(size, 2);
    EXPECT_EQ(Utf8(value.FormatValue()), "4096");
    EXPECT_EQ(Utf8(value.GetStepContent(1).GetText()), "2048");
    // Position 0.9 over indices 0 to 4 is 3.6, which rounds to the last entry.
    EXPECT_EQ(Utf8(value.GetDisplayContentAt01(0.9).GetText()), "16384");
}

TEST(AnalyzerEnums, WindowTypePositionsAndLimits) {
    int32_t type = 2;
    ZValueSignalWindowType value{ZBoundValue<int32_t>(&type)};
    EXPECT_EQ(value.GetStepCount(), 9);
    // Nine types span eight intervals, so index 2 sits at 2 / 8.
    EXPECT_EQ(value.Get01(), 0.25);
    struct Case {
        double x;
        int32_t index;
    } cases[] = {{0.94, 8}, {0.06, 0}, {0.5, 4}, {0.0625, 1}, {3.0, 8}, {-1.0, 0}};
    // The position times 8 is rounded to the nearest index, with halves going up: 0.94 gives 7.52
    // and so 8, 0.06 gives 0.48 and so 0, 0.0625 gives exactly 0.5 and so 1. Positions beyond
    // either end stop at 0 or 8.
    for (const Case& c : cases) {
        value.Set01(c.x);
        EXPECT_EQ(type, c.index) << c.x;
    }
    EXPECT_EQ(Utf8(value.FormatValue()), "Rectangular");
    // Matching ignores case, and the name comes back in its listed spelling.
    EXPECT_TRUE(value.ParseText("kaiser"));
    EXPECT_EQ(Utf8(value.FormatValue()), "Kaiser");
    EXPECT_TRUE(value.ParseText("Triangle")); // names no window type
    EXPECT_EQ(Utf8(value.FormatValue()), "Rectangular");

    // Writing to the bound variable directly goes round the object's limits; Clamp brings the
    // index back into range.
    type = 12; // an out-of-range stored index
    value.Clamp();
    EXPECT_EQ(type, 8);
    EXPECT_TRUE(value.IsAssigned());
    type = -3;
    value.Clamp();
    EXPECT_EQ(type, 0);
}

} // namespace
