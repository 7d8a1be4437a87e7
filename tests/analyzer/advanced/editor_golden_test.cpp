// The analyzer's graph editor fed a 1 kHz sine, compared with its reviewed picture.

#include <gtest/gtest.h>

#include "tests/analyzer/advanced/AdvancedScene.h"

namespace {

TEST(AdvancedEditorGolden, SineInTheGraphEditor) {
    ZTexturedStyle silver;
    golden::LoadSilver(silver);
    SineScene scene(nullptr, &silver);
    ZBitmap picture;
    golden::PaintControl(*scene.editor, picture, &silver);
    ExpectGoldenPicture(picture,
                        std::string(VANDREL_SOURCE_DIR) + "/tests/analyzer/advanced/golden/sine_editor.png",
                        "sine_editor.png");
}

} // namespace
