// Windows of the test style painted through the renderer by the window system's paint message:
// the picture against a reviewed golden, a repaint of one control, the order of painting and of
// the paint hooks. What an X server shows of the same window: tests/gui/x11_window_test.cpp.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/gui/WindowKit.h"

namespace {

int CountDifferences(ZBitmap& a, ZBitmap& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return -1;
    int differ = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            const ZColor p = a.GetRow(y)[x], q = b.GetRow(y)[x];
            differ += p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a;
        }
    return differ;
}

using WindowPicture = WindowTest;

} // namespace

TEST_F(WindowPicture, ThePaintMessageDrawsTheTreeAsTheReviewedGoldenAndRepaintsOnlyWhatIsDue) {
    RendererScene scene;
    Place(scene.window, 200, 200, 120, 90);
    scene.window.ShowWindow();
    Drain();
    ZBitmap shown;
    ASSERT_TRUE(ReadScreen(Handle(scene.window), shown));
    if (std::getenv("VANDREL_UPDATE_GOLDENS")) shown.SavePNGFile(ZString(RendererGoldenPath().c_str()));
    ZBitmap golden;
    golden.LoadPNGFile(ZString(RendererGoldenPath().c_str()));
    EXPECT_EQ(CountDifferences(shown, golden), 0);
    // Parents before their children, children in order; each hook after its subtree.
    const std::vector<ZControl*> drawn{&scene.window, &scene.first, &scene.second, scene.label,
                                       &scene.folded};
    EXPECT_EQ(style.painted, drawn);
    EXPECT_EQ(scene.hooks.senders, (std::vector<ZObject*>{&scene.first, scene.label, &scene.second,
                                                          &scene.folded, &scene.window}));

    // One control due: only it is drawn again, and the picture stays the same.
    style.painted.clear();
    scene.hooks.senders.clear();
    scene.label->Invalidate();
    Drain();
    EXPECT_EQ(style.painted, (std::vector<ZControl*>{scene.label}));
    EXPECT_EQ(scene.hooks.senders.size(), 5u) << "every shown control's hooks run on each paint";
    ASSERT_TRUE(ReadScreen(Handle(scene.window), shown));
    EXPECT_EQ(CountDifferences(shown, golden), 0);

    // A hidden child is not painted, nor are its hooks called.
    style.painted.clear();
    scene.hooks.senders.clear();
    scene.second.SetVisible(false);
    scene.window.MarkForRepaint();
    InvalidateRect(Handle(scene.window), nullptr, FALSE);
    Drain();
    EXPECT_EQ(style.painted, (std::vector<ZControl*>{&scene.window, &scene.first, &scene.folded}));
    EXPECT_EQ(scene.hooks.senders, (std::vector<ZObject*>{&scene.first, &scene.folded, &scene.window}));
}

TEST_F(WindowPicture, AChildHiddenWhenItsWindowWasPlacedIsPaintedOnceShown) {
    RendererScene scene;
    scene.second.visible = false; // hidden through the first placement
    Place(scene.window, 200, 200, 120, 90);
    scene.window.ShowWindow();
    Drain();
    EXPECT_EQ(std::count(style.painted.begin(), style.painted.end(), &scene.second), 0);
    style.painted.clear();
    scene.second.SetVisible(true);
    Drain();
    EXPECT_EQ(std::count(style.painted.begin(), style.painted.end(), &scene.second), 1);
    EXPECT_EQ(std::count(style.painted.begin(), style.painted.end(), scene.label), 1);
}

TEST_F(WindowPicture, ARepaintOfAControlUnderALaterSiblingKeepsTheSiblingOnTop) {
    RendererScene scene;
    Place(scene.window, 200, 200, 120, 90);
    scene.window.ShowWindow();
    Drain();
    ZBitmap golden;
    golden.LoadPNGFile(ZString(RendererGoldenPath().c_str()));
    style.painted.clear();
    scene.first.Invalidate(); // "Second" lies over its lower right corner
    Drain();
    ZBitmap shown;
    ASSERT_TRUE(ReadScreen(Handle(scene.window), shown));
    EXPECT_EQ(CountDifferences(shown, golden), 0);
}
