// Placing controls: alignment in a layout cell, the visible rectangle a parent leaves a child,
// sizes that do not change, and windows moved into and centred on a work area.

#include <gtest/gtest.h>

#include "gui/ZWindowSystemHooks.h"
#include "platform/win32/WindowEmulation.h"
#include "tests/gui/WindowKit.h"

namespace {

bool IsEmpty(const ZRect& r) {
    return r.right < r.left || r.bottom < r.top;
}

class PlacementTest : public WindowTest {
protected:
    void TearDown() override {
        Win32ResetMonitors();
        WindowTest::TearDown();
    }
};

} // namespace

TEST_F(PlacementTest, ACellAlignsOrFillsTheControl) {
    ZWindow w(nullptr, ZString("w"), ZString("w"));
    const ZRect cell{10, 0, 109, 19};
    const struct {
        uint8_t placement;
        int32_t ratio, border;
        int32_t x, width;
    } cases[] = {
        {ZControl::PlaceLeft, 0, 0, 10, 20},
        {ZControl::PlaceRight, 0, 0, 89, 20}, // ends one pixel before the cell's right edge
        {0, 0, 0, 50, 20},                    // centred, truncating
        {ZControl::PlaceLeft, 0, 3, 13, 20},
        {0, 100, 2, 12, 96}, // a ratio fills the cell minus the borders
    };
    for (const auto& c : cases) {
        ZControl child(&w, ZString("c"));
        child.sizeX = 20;
        child.sizeY = 8;
        child.placement = c.placement;
        child.layoutRatioX = c.ratio;
        child.layoutRatioY = 0; // keeps its height (the default ratio 100 would fill the cell)
        child.layoutBorderX = c.border;
        child.PlaceInCell(cell);
        EXPECT_EQ(child.posX, c.x) << int(c.placement) << " " << c.ratio;
        EXPECT_EQ(child.sizeX, c.width) << int(c.placement) << " " << c.ratio;
        EXPECT_EQ(child.posY, 6); // centred vertically: (20 - 8) / 2
    }

    // A plastic control fills both axes; a collapsed one keeps its height, its width is set.
    ZControl plastic(&w, ZString("p"));
    plastic.plastic = true;
    plastic.PlaceInCell(cell);
    EXPECT_EQ(plastic.GetRect(), cell);
    ZControl folded(&w, ZString("f"));
    folded.sizeX = 20;
    folded.sizeY = 8;
    folded.collapsed = true;
    folded.collapsedSizeY = 4;
    folded.layoutRatioX = folded.layoutRatioY = 100;
    folded.PlaceInCell(cell);
    EXPECT_EQ(folded.sizeX, 100);
    EXPECT_EQ(folded.sizeY, 8);
}

TEST_F(PlacementTest, TheVisibleRectangleIsClippedByTheParent) {
    ZWindow w(nullptr, ZString("w"), ZString("w"));
    w.sizeX = 100;
    w.sizeY = 80;
    ZControl panel(&w, ZString("panel"));
    panel.sizeX = 60;
    panel.sizeY = 40;
    panel.posX = 50;
    panel.posY = 50;
    ZControl inside(&panel, ZString("in"));
    inside.posX = inside.posY = 5;
    inside.sizeX = inside.sizeY = 10;
    ZControl outside(&panel, ZString("out"));
    outside.posX = 70;
    outside.sizeX = outside.sizeY = 10;
    w.PlaceTree();

    EXPECT_EQ(w.visibleRect, (ZRect{0, 0, 99, 79}));
    // The panel reaches past the window's right and bottom edges.
    EXPECT_EQ(panel.visibleRect, (ZRect{0, 0, 49, 29}));
    EXPECT_EQ(inside.visibleRect, (ZRect{0, 0, 9, 9}));
    EXPECT_TRUE(IsEmpty(outside.visibleRect));

    // A laid-out child is clipped by the full client rectangle, not by what the layouts left;
    // an overlay control only by the parent's visible rectangle.
    panel.clientRect = {0, 30, 59, 39};
    outside.layoutMember = true;
    outside.posX = 10;
    outside.Place();
    EXPECT_EQ(outside.visibleRect, (ZRect{0, 0, 9, 9}));
    outside.layoutMember = false;
    outside.Place();
    EXPECT_TRUE(IsEmpty(outside.visibleRect)); // above what the layouts left
    outside.overlay = true;
    outside.posX = 45;
    outside.Place();
    EXPECT_EQ(outside.visibleRect, (ZRect{0, 0, 4, 9}));
}

TEST_F(PlacementTest, ASizeThatDoesNotChangeReachesNothing) {
    RecWindow w(nullptr, ZString("w"), ZString("w"));
    Place(w, 0, 0, 200, 100);
    w.resizes.clear();
    w.SetSize(200, 100);
    EXPECT_TRUE(w.resizes.empty());
    w.SetSize(210, 100);
    EXPECT_FALSE(w.resizes.empty());
    EXPECT_EQ(w.sizeX, 210);
}

TEST_F(PlacementTest, WindowsAreMovedIntoAndCentredOnTheWorkArea) {
    ZWindow w(nullptr, ZString("w"), ZString("w"));
    Place(w, 100, 100, 400, 300);
    w.CenterOnOwner();
    EXPECT_EQ(w.posX, 759);
    EXPECT_EQ(w.posY, 369);

    // Clamped into the work area; a window wider than it starts at its left edge.
    const struct {
        int32_t width, x, y, ex, ey;
    } cases[] = {
        {400, 1800, 900, 1520, 740},
        {400, -50, -10, 0, 0},
        {2000, 300, 10, 0, 10},
    };
    for (const auto& c : cases) {
        Place(w, 0, 0, c.width, 300);
        w.MoveOnScreen(c.x, c.y);
        EXPECT_EQ(w.posX, c.ex) << c.x;
        EXPECT_EQ(w.posY, c.ey) << c.y;
        ZRect screen;
        ws->GetWindowRect(screen, &w);
        EXPECT_EQ(screen.left, c.ex);
    }

    // The work area without a control is the primary monitor's, the same the plug-in reads.
    Win32SetMonitors(
        {{{1920, 0, 3840, 1200}, {1920, 0, 3840, 1170}}, {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}});
    ZRect primary, hooked;
    ZControl::GetWorkArea(primary, nullptr);
    ASSERT_TRUE(ZGetWorkArea(hooked));
    EXPECT_EQ(primary, hooked);
    EXPECT_EQ(primary, (ZRect{1920, 0, 3839, 1169}));
}

TEST_F(PlacementTest, ARepaintRequestReachesTheWindowSystemOncePerPaint) {
    RecWindow w(nullptr, ZString("w"), ZString("w"));
    Place(w, 0, 0, 200, 150);
    ws->ShowWindow(&w);
    w.visible = true;
    Drain();
    ZControl child(&w, ZString("child"));
    child.posX = child.posY = 10;
    child.sizeX = child.sizeY = 20;
    ZControl away(&w, ZString("away"));
    away.posX = 300;
    away.sizeX = away.sizeY = 20;
    w.PlaceTree();
    const HWND h = Handle(w);
    auto due = [&](RECT& update) { return GetUpdateRect(h, &update, FALSE) != 0; };
    RECT update;

    // Before the window is laid out a request is dropped.
    w.live = false;
    ValidateRect(h, nullptr);
    child.Invalidate();
    EXPECT_FALSE(due(update));
    w.live = true;

    child.Invalidate();
    ASSERT_TRUE(due(update));
    EXPECT_EQ(update.left, 10); // exclusive at the right and bottom
    EXPECT_EQ(update.top, 10);
    EXPECT_EQ(update.right, 30);
    EXPECT_EQ(update.bottom, 30);
    ValidateRect(h, nullptr);
    child.Invalidate(); // already due
    child.InvalidateRect({2, 2, 5, 5});
    EXPECT_FALSE(due(update));

    // A child outside its parent's client area is never invalidated.
    away.Invalidate();
    EXPECT_FALSE(due(update));

    // After the paint the next request asks again.
    RECT part{0, 0, 1, 1};
    InvalidateRect(h, &part, FALSE);
    UpdateWindow(h);
    EXPECT_FALSE(due(update));
    child.Invalidate();
    ASSERT_TRUE(due(update));
    EXPECT_EQ(update.right, 30);
}

TEST_F(PlacementTest, ThePaintRegionsJoinWhatIsDueAndClipItToTheChildren) {
    ZWindow w(nullptr, ZString("w"), ZString("w"));
    w.sizeX = 100;
    w.sizeY = 80;
    w.visible = true;
    ZControl a(&w, ZString("a"));
    a.posX = 10;
    a.posY = 10;
    a.sizeX = a.sizeY = 20;
    ZControl b(&w, ZString("b"));
    b.posX = 60;
    b.sizeX = b.sizeY = 20;
    ZControl hidden(&w, ZString("hidden"));
    hidden.sizeX = hidden.sizeY = 20;
    w.pendingRect = {0, 0, 14, 14};
    w.pendingPaint = true;
    b.pendingRect = {1, 1, 2, 2};
    b.pendingPaint = true;
    hidden.pendingRect = {0, 0, 5, 5};
    hidden.pendingPaint = true;
    hidden.visible = false;

    const ZRect region{20, 20, 40, 30};
    w.UpdatePaintRegions(&region);
    EXPECT_TRUE(w.paintPending);
    EXPECT_EQ(w.paintRect, (ZRect{0, 0, 40, 30})); // the smallest rectangle holding both
    EXPECT_TRUE(a.paintPending);
    EXPECT_EQ(a.paintRect, (ZRect{0, 0, 19, 19})); // in its own coordinates, clipped to it
    // Outside the window's paint rectangle: only what was due of the child itself.
    EXPECT_TRUE(b.paintPending);
    EXPECT_EQ(b.paintRect, (ZRect{1, 1, 2, 2}));
    EXPECT_FALSE(hidden.pendingPaint);
    EXPECT_TRUE(IsEmpty(hidden.pendingRect));
    for (ZControl* c : {static_cast<ZControl*>(&w), static_cast<ZControl*>(&a), static_cast<ZControl*>(&b)}) {
        EXPECT_FALSE(c->pendingPaint);
        EXPECT_TRUE(IsEmpty(c->pendingRect));
    }

    // Nothing due and no region: nothing is painted.
    w.UpdatePaintRegions(nullptr);
    EXPECT_FALSE(w.paintPending);
    EXPECT_FALSE(a.paintPending);
    EXPECT_TRUE(IsEmpty(a.paintRect));
}
