// The band panels' helpers: the band time text, the "Bands" description, releasing a band
// filter (twice) and filling the band window's descriptor over an old one.

#include <gtest/gtest.h>

#include "controls/ZBandHelpers.h"
#include "equalizer/filters/ZFilterState.h"
#include "tests/gui/stml/StmlDump.h"
#include "values/ZFormatUnits.h"
#include "values/ZPluginParameterInfo.h"

namespace {

// Values as small as 1e-60, of either sign, also read as "Auto", so an exact comparison with zero
// would not do. Other times take the text of ZFormatTimeMS.
TEST(BandHelpers, TimeTextIsAutoAtZeroElseMilliseconds) {
    EXPECT_EQ(StmlUtf8(ZFormatBandTime(0.0)), "Auto");
    EXPECT_EQ(StmlUtf8(ZFormatBandTime(1e-60)), "Auto");
    EXPECT_EQ(StmlUtf8(ZFormatBandTime(-1e-60)), "Auto");
    EXPECT_EQ(StmlUtf8(ZFormatBandTime(0.005)), StmlUtf8(ZFormatTimeMS(0.005)));
    EXPECT_NE(StmlUtf8(ZFormatBandTime(0.005)), "Auto");
}

TEST(BandHelpers, BandsDescriptionPointsAtTheEffectsByte) {
    uint8_t bands = 3;
    ZPluginParameterInfo description;
    // Fills the description as another kind first, so that leftovers of an old parameter would
    // show.
    description.SetFloat(ZString("Old"), ZString("old"), ZString(), 0, 1, 0.5);
    ZDescribeBandsParameter(&bands, description);
    EXPECT_EQ(description.kind, 5);
    EXPECT_EQ(StmlUtf8(description.name), "Bands");
    // The description holds the address of the byte and not its value, so the byte has to outlive
    // it.
    EXPECT_EQ(description.v.group.state, &bands);
}

TEST(BandHelpers, ReleasingAFilterTwiceFreesNothingTheSecondTime) {
    ZBandFilter filter;
    // The release takes over these heap objects and must cope with a gap between filled slots.
    filter.states[0] = new ZFilterState;
    filter.states[2] = new ZFilterState;
    // A value other than zero, so that the clearing can be seen.
    for (uint32_t& w : filter.words)
        w = 0xDEADBEEF;
    ZReleaseBandFilter(filter);
    for (ZFilterState* s : filter.states)
        EXPECT_EQ(s, nullptr);
    for (uint32_t w : filter.words)
        EXPECT_EQ(w, 0u);
    ZReleaseBandFilter(filter); // the sanitizer build sees any second free
    for (ZFilterState* s : filter.states)
        EXPECT_EQ(s, nullptr);
}

TEST(BandHelpers, TheDescriptorTakesItsValuesInOrderAndClearsTheWordAfterTheFirst) {
    ZBandWindowDescriptor d;
    // Stands for an old value: Fill takes no argument for this word and has to reset it itself.
    d.cleared = 77;
    // The second number, 9, comes between the two pairs of texts, and the flags come last.
    d.Fill(4, ZString("a"), ZString("b"), 9, ZString("c"), ZString("d"), 0x81);
    EXPECT_EQ(d.first, 4);
    EXPECT_EQ(d.cleared, 0);
    EXPECT_EQ(StmlUtf8(d.text1) + StmlUtf8(d.text2) + StmlUtf8(d.text3) + StmlUtf8(d.text4), "abcd");
    EXPECT_EQ(d.second, 9);
    EXPECT_EQ(d.flags, 0x81);
}

} // namespace
