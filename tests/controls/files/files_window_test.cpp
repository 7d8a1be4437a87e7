// The directory tree and the file list in a window painted by the window system's paint
// message, against the reviewed golden. What an X server shows of it: files_x11_test.cpp.

#include <cstdlib>

#include "tests/controls/files/FilesWindowScene.h"
#include "tests/gui/WindowKit.h"

namespace {

struct FilesWindow : WindowTest {
    ListStyle listStyle;
};

TEST_F(FilesWindow, TheTreeAndTheFileListAsThePaintMessageDrawsThem) {
    FilesWindowScene scene(listStyle);
    Place(scene.window, 100, 100, 220, 80);
    scene.window.ShowWindow();
    Drain();
    scene.Choose();
    Drain();
    ZBitmap shown;
    ASSERT_TRUE(ReadScreen(Handle(scene.window), shown));
    EXPECT_EQ(scene.files->GetItemCount(), 4);
    if (std::getenv("VANDREL_UPDATE_GOLDEN")) shown.SavePNGFile(ZString(FilesWindowGolden().c_str()));
    ZBitmap golden;
    golden.LoadPNGFile(ZString(FilesWindowGolden().c_str()));
    EXPECT_EQ(CountDifferences(shown, golden), 0);
}

} // namespace
