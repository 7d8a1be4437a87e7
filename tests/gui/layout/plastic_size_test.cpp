// Sizes of plastic controls: the size across an axis through the style's borders, and the size
// that keeps the work area's aspect ratio.

#include <gtest/gtest.h>

#include "tests/gui/layout/LayoutKit.h"

namespace {

// Height for a width and width for a height of an area of 120000 pixels; the content is never
// narrower than 100; the work area is 1200 x 600 (ratio 2).
class AspectControl : public ZControl {
public:
    AspectControl() : ZControl(nullptr, ZString("aspect")) {}
    std::vector<std::pair<int32_t, int32_t>> asked;
    bool plasticWhileAsked = true;
    int32_t ComputePlasticSize(int32_t axis, int32_t size) override {
        asked.emplace_back(axis, size);
        plasticWhileAsked = plasticWhileAsked && plastic;
        return 120000 / size;
    }
    void GetContentSize(int32_t& width, int32_t& height) override {
        width = 100;
        height = 0;
    }
    void GetWorkArea(ZRect& area) override { area = {0, 0, 1199, 599}; }
};

} // namespace

TEST(PlasticSize, SideLayoutSizeGoesThroughTheStyleBordersBothWays) {
    LayoutStyle style;
    style.border = 3;
    Host host(style);
    Plastic p(&host, 6000);
    // 106 outer -> 100 client -> 60 -> 66 outer.
    EXPECT_EQ(p.GetSideLayoutSize(0, 106), 66);
    EXPECT_EQ(p.GetSideLayoutSize(1, 56), 6000 / 50 + 6);
}

TEST(PlasticSize, AspectSizeBisectsFourRoundsBetweenTheNarrowAndTheWideForm) {
    // By hand, R = 1200 / 600 = 2:
    //   narrow (100, 120000/100 = 1200); wide h = 120000/1200 = 100, w = 120000/100 = 1200.
    //   1: t = 2*100 + 2*1200 = 2600, c = 1300, hc = 92, wc = 1304; e1 = 24, e2 = 1/(200/1200) = 6
    //      -> narrow = (1304, 92).
    //   2: t = 200 + 184 = 384, c = 192, hc = 625, wc = 192; e1 = 1/(184/1304) = 7.09, e2 = 6
    //      -> narrow = (192, 625).
    //   3: t = 200 + 1250 = 1450, c = 725, hc = 165, wc = 727; e1 = 1250/192 = 6.51, e2 = 6
    //      -> narrow = (727, 165).
    //   4: t = 200 + 330 = 530, c = 265, hc = 452, wc = 265; e1 = 1/(330/727) = 2.20, e2 = 6
    //      -> wide = (265, 452).
    AspectControl c;
    int32_t w = 0, h = 0;
    c.ComputePlasticAspectSize(w, h);
    EXPECT_EQ(w, 265);
    EXPECT_EQ(h, 452);
    EXPECT_TRUE(c.plasticWhileAsked);
    EXPECT_FALSE(c.plastic); // switched off again
    // Three questions for the two ends, then two per round.
    EXPECT_EQ(c.asked.size(), 11u);

    // A given size above the result is kept.
    w = 300;
    h = 10;
    c.ComputePlasticAspectSize(w, h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 452);
}

TEST(PlasticSize, AspectSizeTakesTheMiddleWhenTheCandidateMeetsAnEnd) {
    // A control whose width for any height is 100: every candidate's width meets the narrow
    // end's, so each round takes the middle of the two ends instead.
    struct Fixed : AspectControl {
        int32_t ComputePlasticSize(int32_t axis, int32_t size) override {
            asked.emplace_back(axis, size);
            return axis == 0 ? 120000 / size : 100;
        }
    } c;
    int32_t w = 0, h = 0;
    c.ComputePlasticAspectSize(w, h);
    // Ends: (100, 1200) and (100, 100); round 1 asks with c = 2600 / 2 = 1300, meets w1 = 100 and
    // asks again with (100 + 100) / 2 = 100.
    ASSERT_EQ(c.asked.size(), 3u + 4 * 4);
    EXPECT_EQ(c.asked[3], std::make_pair(0, 1300));
    EXPECT_EQ(c.asked[5], std::make_pair(0, 100));
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 100);
}
