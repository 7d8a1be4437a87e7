// The parameter panel of one description table as the generated "Silver" style shows it in the
// three editor modes (sliders, knobs, value buttons), painted by the window system through its
// back buffer, against reviewed pictures.

#include "tests/editors/panel/PanelKit.h"
#include "tests/editors/panel/PictureTable.h"
#include "tests/gui/support/GoldenPicture.h"

using namespace panelkit;

namespace {

class PanelPictures : public WindowTest {
protected:
    void SetUp() override {
        // The root takes the style: a root made without one would look for a built-in style.
        Win32ResetInput();
        Win32ResetMonitors();
        Win32SetIdleLimitMS(2000);
        LoadSilver(silver);
        root = new ZWindows(nullptr, &silver, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
    }
    ZTexturedStyle silver;
};

TEST_F(PanelPictures, OneTableInTheThreeEditorModes) {
    const char* names[] = {"panel_sliders.png", "panel_knobs.png", "panel_buttons.png"};
    for (int32_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        PictureScene scene(mode);
        Place(scene.window, 40, 30, PictureScene::Width, PictureScene::Height);
        scene.window.ShowWindow();
        Drain();
        ZBitmap shown;
        ASSERT_TRUE(ReadScreen(Handle(scene.window), shown));
        ExpectGoldenPicture(shown,
                            std::string(VANDREL_SOURCE_DIR) + "/tests/editors/panel/golden/" + names[mode],
                            names[mode]);
    }
}

} // namespace
