// The documentation of a window of 300 described controls (headless back end, "Silver" style):
// one capture, 300 cuts and PNG files, and the page; the reference writes the same 300 pictures
// from bitmaps already cut. And the help document of a window with 300 described children.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "dialogs/windows/ZDialogWindows.h"
#include "dialogs/windows/help/ZGenerateDocumentation.h"
#include "dialogs/windows/help/ZHelpDocument.h"
#include "graphics/ZBitmap.h"
#include "gui/ZWindow.h"
#include "gui/ZWindows.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "io/ZStdFileStream.h"
#include "styles/ZTexturedStyle.h"

namespace fs = std::filesystem;

namespace {

// Must agree with the 20 x 15 grid that Scene sizes its window for.
constexpr int32_t Count = 300;

ZString Path(const fs::path& path) {
    return ZString::Copy8Bit(path.string().c_str());
}

// A shown window holding a 20 x 15 grid of 24 x 24 controls, each with a help text of its own.
struct Scene {
    // The root is published before the window is created, and the controls are in place before the
    // window is shown and laid out. Benchmarks build the scene ahead of their loops, so none of
    // this is timed.
    Scene() {
        ZStdFileStream in(ZString::Copy8Bit((std::string(VANDREL_STYLE_FILES_DIR) + "/Silver.zrf").c_str()),
                          ZStdFileStream::OpenRead);
        style.LoadResources(in);
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        ZInstallDialogWindows();
        window = new ZWindow(nullptr, ZString("Bench"), ZString("Bench"));
        window->collectsHelp = true;
        // 26 pixels per cell plus a margin of 5 on each side; the inclusive edges 529 and 399 give
        // 530 x 400.
        root->GetWindowSystem()->SetRect(window, {0, 0, 20 * 26 + 10 - 1, 15 * 26 + 10 - 1});
        for (int32_t i = 0; i < Count; ++i) {
            auto* control = new ZControl(window, ZString("c") + ZString::FromInt64(i));
            control->controlType = 6; // a button's look: not a container, a small heading each
            // Control 299 sits in column 19, row 14, at x = 5 + 19 * 26 = 499 and y = 5 + 14 * 26
            // = 369.
            control->posX = 5 + (i % 20) * 26;
            control->posY = 5 + (i / 20) * 26;
            control->sizeX = control->sizeY = 24;
            control->SetHelp(ZString("<name>Control ") + ZString::FromInt64(i) +
                             ZString("</name> does its <b>one</b> thing."));
        }
        window->ShowWindow();
        window->PlaceTree();
        // The process id keeps runs at the same time apart; anything left under the same name is
        // removed before the folder is made.
        folder = fs::temp_directory_path() / ("vandrel-doc-bench-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    // The window goes while the root and the global pointer are still in place. The style is a
    // member, so it outlives both.
    ~Scene() {
        delete window;
        ZGlobalWindows = nullptr;
        delete root;
        fs::remove_all(folder);
    }
    ZTexturedStyle style;
    ZWindows* root = nullptr;
    ZWindow* window = nullptr;
    fs::path folder;
};

void BM_DocumentationOf300Controls(benchmark::State& state) {
    Scene scene;
    const ZString page = Path(scene.folder / "page.htm");
    for (auto _ : state)
        benchmark::DoNotOptimize(ZGenerateDocumentation(scene.window, page));
    // Counted once after the loop, so listing the folder is not timed. It needs the images folder
    // beside the page, or the iterator throws.
    state.counters["files"] = double(std::distance(fs::directory_iterator(scene.folder / "images"), {}));
}
BENCHMARK(BM_DocumentationOf300Controls)->Unit(benchmark::kMillisecond);

// Capturing and cutting are done before the loop, which leaves only the folder work and the PNG
// writing to be timed.
void BM_Write300CutPictures(benchmark::State& state) {
    Scene scene;
    ZBitmap capture;
    scene.root->GetWindowSystem()->CaptureWindowImage(scene.window, capture);
    std::vector<ZBitmap> cuts(Count);
    for (int32_t i = 0; i < Count; ++i) {
        // Relies on the window's first 300 children being the grid's controls.
        ZControl* c = scene.window->GetChildren()[size_t(i)];
        cuts[size_t(i)].SetSize(c->sizeX, c->sizeY);
        // The target rectangle is inclusive, 0 to 23 for a 24-pixel control, and the control's
        // position is the source corner in the capture.
        cuts[size_t(i)].CopyRect({0, 0, c->sizeX - 1, c->sizeY - 1}, capture, {c->posX, c->posY});
    }
    const fs::path images = scene.folder / "images";
    for (auto _ : state) {
        // Clearing the folder makes each round create its files anew rather than overwrite them;
        // that cost is included in the time.
        fs::remove_all(images);
        fs::create_directories(images);
        for (int32_t i = 0; i < Count; ++i)
            cuts[size_t(i)].SavePNGFile(Path(images / ("c" + std::to_string(i) + ".png")));
    }
}
BENCHMARK(BM_Write300CutPictures)->Unit(benchmark::kMillisecond);

// Builds the document in memory from the same scene, and a new one each round, so its release is
// timed too.
void BM_HelpDocumentOf300Children(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        ZHelpDocument document = ZBuildHelpDocument(scene.window);
        benchmark::DoNotOptimize(document.text.GetLength());
    }
}
BENCHMARK(BM_HelpDocumentOf300Children)->Unit(benchmark::kMicrosecond);

} // namespace
