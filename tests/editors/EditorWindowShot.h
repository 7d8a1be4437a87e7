#pragma once
// Editor windows as a user sees them: a root styled with a generated style file, the window shown
// on the headless back end at a size, its messages dispatched and what reached its screen read
// back, for comparison with a reviewed golden picture.

#include <gtest/gtest.h>

#include <string>

#include "io/ZStdFileStream.h"
#include "styles/ZTexturedStyle.h"
#include "tests/gui/WindowKit.h"
#include "tests/gui/support/GoldenPicture.h"

class EditorWindowShotTest : public GuiTest {
protected:
    // The root comes with the look (a root without a style would look for the module's file).
    void SetUp() override {
        Win32ResetInput();
        Win32ResetMonitors();
        Win32SetIdleLimitMS(2000);
    }
    // A root drawn in the style file's look (for example "Silver.zrf").
    void Look(const char* file) {
        ZGlobalWindows = nullptr;
        delete root;
        ZStdFileStream in(ZString::Copy8Bit((std::string(VANDREL_STYLE_FILES_DIR) + "/" + file).c_str()),
                          ZStdFileStream::OpenRead);
        style.LoadResources(in);
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
    }
    // Shows the window at its size and reads what reached the screen.
    ZBitmap Shoot(ZControl& window, int32_t width, int32_t height) {
        ws->SetRect(&window, {20, 20, 20 + width - 1, 20 + height - 1});
        window.ShowWindow();
        window.PlaceTree();
        window.Invalidate();
        Dispatch();
        ZBitmap shown;
        EXPECT_TRUE(ReadScreen(static_cast<HWND>(ws->GetNativeHandle(&window)), shown));
        return shown;
    }
    // The queued messages and the deferred calls, as a host's loop would run them.
    void Dispatch() {
        for (int32_t round = 0; round < 3; ++round) {
            MSG m;
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
            ZGlobalEventProcessor.ExecuteEvents();
        }
    }
    // folder: the golden folder below the source tree, e.g. "tests/editors/color/golden".
    static void ExpectGolden(ZBitmap& shown, const std::string& folder, const std::string& name,
                             int32_t tolerated = 0) {
        ExpectGoldenPicture(shown, std::string(VANDREL_SOURCE_DIR) + "/" + folder + "/" + name, name,
                            tolerated);
    }

    ZTexturedStyle style;
};
