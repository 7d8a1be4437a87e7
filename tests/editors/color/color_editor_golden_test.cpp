// The colour editor's window as the colour select button opens it, drawn in the "Silver" look:
// caption with the copy, paste and preset buttons, palette, field, trackers, mode boxes, the
// hexadecimal edit and the OK and Cancel buttons; compared with the reviewed picture.

#include <gtest/gtest.h>

#include <string>

#include "editors/color/ZColorEditor.h"
#include "tests/editors/EditorWindowShot.h"

namespace {

using ColorEditorGolden = EditorWindowShotTest;

TEST_F(ColorEditorGolden, TheEditorWindowInTheSilverLook) {
    Look("Silver.zrf");
    ZColorEditor* editor = ZCreateColorEditorWindow(nullptr, ZString("colorEditor"));
    editor->SetColor(ZBoundValue<ZColor>(ZColor(0xC0D06020)), true);
    editor->modeGroup.Select(editor->modeBoxes[1]);
    editor->OnModeChanged(nullptr);
    ZBitmap shown = Shoot(*editor, editor->sizeX, editor->sizeY);
    ExpectGolden(shown, "tests/editors/color/golden", "editor_window.png");
    delete editor;
}

// The field's three modes: the bar showing hue, saturation and value in turn.
TEST_F(ColorEditorGolden, TheEditorInItsThreeModes) {
    Look("Silver.zrf");
    ZColorEditor* editor = ZCreateColorEditorWindow(nullptr, ZString("colorEditor"));
    editor->SetColor(ZBoundValue<ZColor>(ZColor(0xFF3080C0)), true);
    for (int32_t mode = 0; mode < 3; ++mode) {
        editor->modeGroup.Select(editor->modeBoxes[mode]);
        editor->OnModeChanged(nullptr);
        ASSERT_EQ(editor->field->GetMode(), mode);
        ZBitmap shown = Shoot(*editor, editor->sizeX, editor->sizeY);
        ExpectGolden(shown, "tests/editors/color/golden", "editor_mode" + std::to_string(mode) + ".png");
    }
    delete editor;
}

} // namespace
