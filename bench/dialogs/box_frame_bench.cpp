// A message box to its first frame on the screen (headless back end, "Silver" style): the window
// built with its picture, message and buttons, laid out, shown and painted; then gone again. The
// reference is a plain window of the same size shown and painted empty.

#include <benchmark/benchmark.h>

#include <string>

#include "dialogs/ZDialogScript.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "dialogs/windows/ZMessageDialogWindow.h"
#include "gui/ZWindow.h"
#include "gui/ZWindows.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "io/ZStdFileStream.h"
#include "platform/win32/WinUser.h"
#include "styles/ZTexturedStyle.h"

namespace {

struct Screen {
    Screen() {
        ZStdFileStream in(ZString::Copy8Bit((std::string(VANDREL_STYLE_FILES_DIR) + "/Silver.zrf").c_str()),
                          ZStdFileStream::OpenRead);
        style.LoadResources(in);
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        ZInstallDialogWindows();
    }
    ~Screen() {
        ZGlobalWindows = nullptr;
        delete root;
    }
    static void Drain() {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
    ZTexturedStyle style;
    ZWindows* root = nullptr;
};

void BM_BoxToFirstFrame(benchmark::State& state) {
    Screen screen;
    const ZContentRef message(
        ZString("The file could not be read: the file is damaged or not a presets file."), 24);
    for (auto _ : state) {
        auto box = ZBuildMessageBox(ZDialogScript::ErrorBox, message, nullptr, ZString("Error"), false);
        box->ShowWindow();
        box->UpdateWindow();
        Screen::Drain();
        benchmark::DoNotOptimize(box->sizeY);
    }
}
BENCHMARK(BM_BoxToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_PlainWindowToFirstFrame(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        ZWindow window(nullptr, ZString("Plain"), ZString("Error"));
        screen.root->GetWindowSystem()->SetRect(&window, {0, 0, 479, 119});
        window.ShowWindow();
        window.UpdateWindow();
        Screen::Drain();
        benchmark::DoNotOptimize(window.sizeY);
    }
}
BENCHMARK(BM_PlainWindowToFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace
