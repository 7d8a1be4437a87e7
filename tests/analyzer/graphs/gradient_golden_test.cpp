// The gradient editor over the analyzer's starting gradient in a window of the generated "Silver"
// style painted through its back buffer, compared with the reviewed picture in golden/.
#include <gtest/gtest.h>

#include <string>

#include "analyzer/graphs/ZValueToColorEditor.h"
#include "gui/ZWindow.h"
#include "gui/layout/ZLayout.h"
#include "styles/ZTexturedStyle.h"
#include "tests/analyzer/graphs/AnalyzerGraphsKit.h"
#include "tests/gui/HeadlessWindowPicture.h"
#include "tests/gui/StyleFile.h"
#include "tests/gui/WindowKit.h"
#include "tests/gui/support/GoldenPicture.h"

namespace {

class GradientGolden : public GuiTest {
protected:
    // The root comes with the style (a root without one would look for the module's file).
    void SetUp() override {
        Win32ResetInput();
        Win32ResetMonitors();
        Win32SetIdleLimitMS(2000);
        LoadStyleFile(style, "Silver.zrf");
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
    }
    ZTexturedStyle style;
};

void DetectSizesOfTree(ZControl* control) {
    control->autoDetectMinimalSize = true;
    for (ZControl* child : control->GetChildren())
        DetectSizesOfTree(child);
}

TEST_F(GradientGolden, TheEditorShowsItsButtonsOverThePreview) {
    ZWindow window(nullptr, ZString("Gradient"), ZString("Gradient"));
    ZValueToColor<5> gradient = StartingGradient();
    auto* editor = new ZValueToColor<5>::Editor(&window, ZString("Colors"), &gradient);
    (new ZLayoutHorizontal(&window))->AddControl(editor);
    DetectSizesOfTree(&window);
    window.DetectMinimalSizes();
    window.RefreshWindow();
    ZBitmap shown;
    ASSERT_TRUE(PaintAndReadWindow(ws, window, 260, 110, shown));
    ExpectGoldenPicture(shown,
                        std::string(VANDREL_SOURCE_DIR) + "/tests/analyzer/graphs/golden/gradient_editor.png",
                        "gradient_editor.png");
}

} // namespace
