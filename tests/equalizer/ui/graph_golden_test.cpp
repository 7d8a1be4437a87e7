// The equalizer's graph editor drawn with the generated "Silver" style: the response curve, the
// six band points with their width handles and the built-in point images, and the areas.

#include <gtest/gtest.h>

#include "tests/equalizer/ui/EqualizerScene.h"

namespace {

TEST(EqualizerGolden, CurvePointsAndAreas) {
    BuiltinModule module;
    ASSERT_EQ(TorvaneBandPointImages()[0]->GetWidth(), 19) << "the built-in point images";
    ZTexturedStyle style;
    golden::LoadSilver(style);
    EqualizerScene scene(nullptr, &style, 600, 260);
    EXPECT_EQ(scene.engine.bandGraph.hitRadius, 5);
    ZBitmap picture;
    golden::PaintControl(scene.editor, picture, &style);
    EXPECT_EQ(scene.engine.bandGraph.hitRadius, 9) << "half the 19-pixel image";
    ExpectGoldenPicture(picture,
                        std::string(VANDREL_SOURCE_DIR) + "/tests/equalizer/ui/golden/curve_points_areas.png",
                        "curve_points_areas.png");
}

} // namespace
