// The gradient editor over the analyzer's starting gradient in a window of the generated "Silver"
// style painted through its back buffer, compared with the reviewed picture in golden/.
#include <gtest/gtest.h>

#include <string>

#include "analyzer/graphs/ZValueToColorEditor.h"
#include "gui/ZWindow.h"
#include "gui/layout/ZLayout.h"
#include "io/ZStdFileStream.h"
#include "styles/ZTexturedStyle.h"
#include "tests/analyzer/graphs/AnalyzerGraphsKit.h"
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
        ZStdFileStream in(ZString::Copy8Bit((std::string(VANDREL_STYLE_FILES_DIR) + "/Silver.zrf").c_str()),
                          ZStdFileStream::OpenRead);
        style.LoadResources(in);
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
    ws->SetRect(&window, {20, 20, 20 + 260 - 1, 20 + 110 - 1});
    window.ShowWindow();
    window.PlaceTree();
    window.Invalidate();
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    ZBitmap shown;
    ASSERT_TRUE(ReadScreen(static_cast<HWND>(ws->GetNativeHandle(&window)), shown));
    ExpectGoldenPicture(shown,
                        std::string(VANDREL_SOURCE_DIR) + "/tests/analyzer/graphs/golden/gradient_editor.png",
                        "gradient_editor.png");
}

} // namespace
