// A window of three levels measured and placed: a header strip and a grid at the top, a panel
// with an overlay control spanning the grid's two columns, a vertical stack and a stretching
// label below it. Every rectangle is worked out by hand in the comments (spacing 4, no borders).

#include <gtest/gtest.h>

#include "tests/gui/layout/LayoutKit.h"

namespace {

struct NestedWindow {
    LayoutStyle style;
    Host window{style, 0, 0};
    Box* header = new Box(&window, 60, 12, 100, 0);
    Box* panel = new Box(&window, 0, 0, 100, 0);
    Box* overlay = new Box(panel, 40, 16);
    Box* stack = new Box(&window, 0, 0, 0, 0);
    Box* first = new Box(stack, 30, 10, 100, 0);
    Box* second = new Box(stack, 20, 8, 0, 1);
    Box* label = new Box(&window, 16, 16, 100, 0);

    NestedWindow() {
        (new ZLayoutTop(&window))->AddControl(header);
        auto* grid = new ZLayoutGrid(&window, 2, 0);
        grid->AddControl(panel);
        grid->LoadItemFromXml(panel, *Markup({{"hspan", "2"}}));
        grid->AddControl(stack);
        grid->AddControl(label);
        overlay->layoutBorderX = 2;
        overlay->layoutBorderY = 1;
        overlay->minSizeX = 40;
        overlay->minSizeY = 16;
        overlay->layoutMember = true;
        panel->SetOverlayControl(overlay);
        auto* vertical = new ZLayoutVertical(stack);
        vertical->AddControl(first);
        vertical->AddControl(second);
        second->minSizeY = 6;
        for (ZControl* c : {(ZControl*)&window, (ZControl*)panel, (ZControl*)stack})
            c->autoDetectMinimalSize = true;
    }
};

} // namespace

TEST(NestedWindow, MeasuredAndPlacedRectangleByRectangle) {
    NestedWindow n;
    n.window.DetectMinimalSizes();
    // The panel: its overlay control's minimal 40 x 16 and borders 2, 1: 44 x 18.
    EXPECT_EQ((ZPoint{n.panel->minSizeX, n.panel->minSizeY}), (ZPoint{44, 18}));
    // The stack: widest 20 (the first stretches, its minimal width 0) + spacing = 24; heights
    // 10 + 4 fixed, the second's 6 by its ratio, + 4 after it, less one spacing: 20.
    EXPECT_EQ((ZPoint{n.stack->minSizeX, n.stack->minSizeY}), (ZPoint{24, 20}));
    // The window: the header strip 12 + 4; the grid's columns 24 (the stack) and the label's
    // weighted column taking the panel's need 44 - 24 = 20: 24 + 4 + 20 = 48 wide; rows 18 and
    // 20: 18 + 4 + 20 = 42 high, + 4 toward the inside, which the empty inside takes off again.
    EXPECT_EQ((ZPoint{n.window.minSizeX, n.window.minSizeY}), (ZPoint{48, 16 + 42}));
    EXPECT_EQ((ZPoint{n.window.sizeX, n.window.sizeY}), (ZPoint{48, 58}));

    const struct {
        int32_t width;
        ZRect header, panel, stack, label, first, second, left;
    } passes[] = {
        // Columns 24 and 100 - 4 - 24 = 72; rows at 16 (18 high) and 38 (20 high).
        {100,
         {0, 0, 99, 11},
         {0, 16, 99, 33},
         {0, 38, 23, 57},
         {28, 38, 99, 53},
         {0, 0, 23, 9},
         {0, 14, 19, 19},
         {0, 62, 99, 79}},
        // A second pass at another width: only the stretching parts follow.
        {140,
         {0, 0, 139, 11},
         {0, 16, 139, 33},
         {0, 38, 23, 57},
         {28, 38, 139, 53},
         {0, 0, 23, 9},
         {0, 14, 19, 19},
         {0, 62, 139, 79}},
    };
    for (const auto& p : passes) {
        n.window.SetSize(p.width, 80);
        n.window.PlaceTree();
        EXPECT_EQ(CellOf(n.header), p.header) << p.width;
        EXPECT_EQ(CellOf(n.panel), p.panel) << p.width;
        EXPECT_EQ(CellOf(n.stack), p.stack) << p.width;
        EXPECT_EQ(CellOf(n.label), p.label) << p.width;
        EXPECT_EQ(CellOf(n.first), p.first) << p.width;
        EXPECT_EQ(CellOf(n.second), p.second) << p.width;
        EXPECT_EQ(n.window.clientRect, p.left) << p.width;
        // The overlay control at the top left of the panel's client rectangle less its borders
        // (2, 1): its own 40 x 16, since it has no ratio to stretch by.
        EXPECT_EQ(CellOf(n.overlay), (ZRect{2, 1, 41, 16})) << p.width;
    }
    // With ratios it fills that rectangle, (2, 1, width - 3, 16), at each width again.
    n.overlay->layoutRatioX = n.overlay->layoutRatioY = 100;
    for (int32_t width : {100, 140}) {
        n.window.SetSize(width, 80);
        n.window.PlaceTree();
        EXPECT_EQ(CellOf(n.overlay), (ZRect{2, 1, width - 3, 16})) << width;
    }
}
