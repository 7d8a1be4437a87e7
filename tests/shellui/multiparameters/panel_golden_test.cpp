// The multiparameter panel of the product instance for none to four named multiparameters, in a
// window of the generated "Silver" style, compared with the reviewed pictures in golden/.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/ZWindow.h"
#include "gui/control/ZPanel.h"
#include "tests/gui/HeadlessWindowPicture.h"
#include "tests/gui/support/GoldenPicture.h"
#include "tests/shellui/morph/SilverProductTest.h"
#include "values/ZEnumNames.h"

namespace {

using PanelGolden = SilverProductTest;

TEST_F(PanelGolden, NoneToFourNamedMultiparameters) {
    struct Named {
        const char* name;
        const char* group;
        int32_t mode;
    };
    constexpr int32_t N = ZMultiParameterModeNormal, S = ZMultiParameterModeSwitch;
    // "Tone" and "tone" differ only in case, so Drive and Bite belong to one group; Air and Width
    // share the second.
    const Named all[4] = {
        {"Drive", "Tone", N}, {"Bite", "tone", S}, {"Air", "Space", N}, {"Width", "Space", N}};
    for (int32_t n = 0; n <= 4; ++n) {
        ZWindow window(nullptr, ZString("Panel"), ZString("Multiparameters"));
        auto* container = new ZPanel(&window, ZString("Editors"), false);
        window.SetOverlayControl(container);
        plugin->multiParameterControls.panelContainer = container;
        for (int32_t k = 0; k < 4; ++k) {
            ZMultiParameter& mp = plugin->multiParameters[k];
            // Only the first n get a name; the others are emptied and so left out of the panel.
            // With n = 2 these are Drive and Bite.
            mp.name = k < n ? ZString(all[k].name) : ZString();
            mp.group = ZString(all[k].group);
            mp.mode = all[k].mode;
            // Gives 0.25, 0.5, 0.75 and 1.0, so that no two controls have the same value.
            mp.value.v.real.value = 0.25 * (k + 1);
        }
        plugin->BuildMultiParametersPanel();
        window.minClientSizeX = 320;
        window.minClientSizeY = 120;
        DetectSizes(&window);
        // The picture is painted at the measured minimal size, so measuring has to follow the
        // build and the client minimum, and come before the painting.
        window.DetectMinimalSizes();
        window.RefreshWindow();
        ZBitmap shown;
        ASSERT_TRUE(PaintAndReadWindow(ws, window, window.minSizeX, window.minSizeY, shown));
        const std::string file = "panel_" + std::to_string(n) + ".png";
        ExpectGoldenPicture(
            shown, std::string(VANDREL_SOURCE_DIR) + "/tests/shellui/multiparameters/golden/" + file, file);
        // The container belongs to this pass's window, which is destroyed at the end of the pass,
        // while the plug-in lives on and must not keep the pointer.
        plugin->multiParameterControls.panelContainer = nullptr;
    }
}

} // namespace
