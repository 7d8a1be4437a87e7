// The layout interface and the side, client, switch, occupy-border and corner layouts, over
// small controls of fixed sizes in a style of spacing 4 and no borders.

#include <gtest/gtest.h>

#include "tests/gui/layout/LayoutKit.h"

namespace {

// Calls the layouts directly on small controls and compares exact pixels: Arrange takes a
// rectangle, writes the items' cells and returns what is left, while Measure adds the items' needs
// to an accumulator. Markup goes in through LoadFromXml for a layout and LoadItemFromXml for one
// item. A layout made with a host joins that host's list; one made with nullptr is held by the
// test itself. Most boxes are locals, so they die before the fixture's host and drop out of their
// layout on the way. Where something must stay untouched, it first gets an odd value, such as posX
// = -9.
class Layouts : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so the style has to stand before the host
    // that takes it. The host keeps reading this object: a scalePercent set later in a test still
    // changes what is measured.
    LayoutStyle style;
    Host host{style};
    const ZLayout::CurrentSizeComputer current;
};

// Gives the needs and trailing spaces different non-zero values, so a field that is cleared,
// changed or swapped shows up. The Acc lists below hold the two sums, then needW and needH, then
// the trails left, top, right and bottom; this one reads 0, 0, 7, 9, 1, 2, 3, 4.
ZLayout::Accumulator WithTrails() {
    ZLayout::Accumulator a;
    a.needW = 7;
    a.needH = 9;
    a.trailL = 1;
    a.trailT = 2;
    a.trailR = 3;
    a.trailB = 4;
    return a;
}

} // namespace

TEST_F(Layouts, InsertAndRemoveKeepTheItemsMarks) {
    Box a(&host, 10, 10), b(&host, 10, 10);
    a.layoutBorderY = 5;
    auto* left = new ZLayoutLeft(&host);
    EXPECT_EQ(host.GetLayouts().back(), left);
    // A default border of 0 is a real value and is written into the item on insertion; -1 stands
    // for no default, which is why the item's border y of 5 survives below.
    left->defaultItemBorderX = 0;
    left->InsertItem(&a);
    EXPECT_TRUE(a.layoutMember);
    EXPECT_EQ(a.owningLayout, left);
    EXPECT_EQ(a.layoutBorderX, 0);
    EXPECT_EQ(a.layoutBorderY, 5) << "no default border y: the item's own stays";

    b.layoutMember = true; // a mark of its own that the failed removal must not touch
    // The layout has to look the item up before it touches any mark, otherwise b would lose its
    // mark although it was never an item here.
    EXPECT_EQ(Failure([&] { left->RemoveItem(&b); }), std::make_pair(std::string("Index out of range."), 0));
    EXPECT_TRUE(b.layoutMember);
    EXPECT_EQ(left->GetItems(), std::vector<ZControl*>{&a});

    left->RemoveItem(&a);
    EXPECT_FALSE(a.layoutMember);
    EXPECT_EQ(a.owningLayout, nullptr);
    EXPECT_TRUE(left->GetItems().empty());

    // AddControl clears the layout word; the destructor lets every item go.
    {
        // No host takes this layout, so it ends with the block. The boxes are declared outside and
        // outlive it, which lets the marks be read after its destructor has run.
        ZLayoutTop standalone(nullptr);
        a.layoutWord = 77;
        standalone.AddControl(&a);
        standalone.AddControl(&b);
        EXPECT_EQ(a.layoutWord, 0);
    }
    EXPECT_FALSE(a.layoutMember);
    EXPECT_FALSE(b.layoutMember);
    EXPECT_EQ(b.owningLayout, nullptr);
}

TEST_F(Layouts, MarkupReadsOnlyTheAttributesPresent) {
    auto* left = new ZLayoutLeft(&host);
    left->layoutSpace = 3;
    left->defaultItemBorderX = 1;
    // Names one attribute of three, so the 3 and the 1 set in code must survive the load.
    left->LoadFromXml(*Markup({{"deflayoutbordery", "6"}}));
    EXPECT_EQ(left->layoutSpace, 3);
    EXPECT_EQ(left->defaultItemBorderX, 1);
    EXPECT_EQ(left->defaultItemBorderY, 6);
    left->LoadFromXml(*Markup({{"layoutspace", "2"}, {"deflayoutborderx", "-1"}}));
    EXPECT_EQ(left->layoutSpace, 2);
    EXPECT_EQ(left->defaultItemBorderX, -1);

    // "space" is the extra space after an item, in side and client layouts alike.
    left->defaultItemBorderY = -1;
    // The default border y is back at -1 before these boxes go in, so they keep their own borders
    // and b's position below is made of a height and spaces alone.
    Box a(&host, 10, 10), b(&host, 10, 10), c(&host, 10, 10), d(&host, 10, 10);
    left->AddControl(&a);
    left->AddControl(&b);
    left->LoadItemFromXml(&a, *Markup({{"space", "5"}}));
    auto* vertical = new ZLayoutVertical(&host);
    vertical->AddControl(&c);
    vertical->AddControl(&d);
    vertical->LoadItemFromXml(&c, *Markup({{"space", "3"}}));
    // Both layouts belong to the host and are placed in one pass. The left one takes its strip off
    // the side, so the vertical one still starts at y = 0 and both sums count from the top.
    host.PlaceTree();
    EXPECT_EQ(b.posY, 10 + 5 + 6); // spacing 4 + layoutspace 2
    EXPECT_EQ(d.posY, 10 + 3 + 4);
}

TEST_F(Layouts, EmptyLayoutsPlaceAndAddNothing) {
    // Starts away from the origin, so a rectangle handed back unchanged cannot be mistaken for a
    // reset one.
    const ZRect r{3, 4, 50, 60};
    auto& left = *new ZLayoutLeft(&host);
    auto& vertical = *new ZLayoutVertical(&host);
    auto& grid = *new ZLayoutGrid(&host, 2, 0);
    auto& pages = *new ZLayoutSwitch(&host);
    EXPECT_EQ(left.Arrange(&host, r), r);
    EXPECT_EQ(grid.Arrange(&host, r), r);
    EXPECT_EQ(pages.Arrange(&host, r), r);
    // Edges are inclusive, so a right edge one below the left means a width of 0: this is the
    // empty rectangle.
    EXPECT_EQ(vertical.Arrange(&host, r), (ZRect{0, 0, -1, -1})) << "a client layout leaves nothing";
    for (ZLayout* layout : std::initializer_list<ZLayout*>{&left, &vertical, &grid}) {
        ZLayout::Accumulator a = WithTrails();
        layout->Measure(&host, a, current);
        EXPECT_EQ(AccOf(a), AccOf(WithTrails()));
    }
    ZLayout::Accumulator a = WithTrails();
    pages.Measure(&host, a, current);
    EXPECT_EQ(AccOf(a), (Acc{0, 0, 7, 9, 0, 0, 0, 0})) << "a switch layout still clears the trailing spaces";
}

TEST_F(Layouts, SideStripsInEachDirection) {
    // With inclusive edges, the right strip starts at 99 - 20 + 1 = 80 and what is left ends at 80
    // - 4 - 1 = 75. The bottom strip likewise starts at 40 and leaves rows up to 35. The box has
    // no ratio here, so it keeps its 20 x 10 in all four directions.
    const struct {
        int32_t direction;
        ZRect item, left;
    } cases[] = {
        {ZLayoutSide::Left, {0, 0, 19, 9}, {24, 0, 99, 49}},
        {ZLayoutSide::Top, {0, 0, 19, 9}, {0, 14, 99, 49}},
        {ZLayoutSide::Right, {80, 0, 99, 9}, {0, 0, 75, 49}},
        {ZLayoutSide::Bottom, {0, 40, 19, 49}, {0, 0, 99, 35}},
    };
    for (const auto& c : cases) {
        auto& side = *new ZLayoutSide(&host, c.direction);
        Box a(&host, 20, 10);
        side.AddControl(&a);
        EXPECT_EQ(side.Arrange(&host, {0, 0, 99, 49}), c.left) << c.direction;
        EXPECT_EQ(CellOf(&a), c.item) << c.direction;
    }
}

TEST_F(Layouts, AColumnSharesItsExtraHeightByRatioAndTheLastTakesTheRest) {
    auto* left = new ZLayoutLeft(&host);
    Box a(&host, 20, 10, 0, 1), b(&host, 30, 10, 0, 2), c(&host, 25, 15);
    c.collapsed = true;
    c.collapsedSizeY = 6;
    for (ZControl* item : {(ZControl*)&a, (ZControl*)&b, (ZControl*)&c})
        left->AddControl(item);
    // Width 30 (the widest); fixed 3 x 4 + 6 (the collapsed height); extra 102 + 4 - 18 = 88:
    // 88 / 3 = 29 for a, the remaining 59 for b.
    EXPECT_EQ(left->Arrange(&host, {0, 0, 99, 101}), (ZRect{34, 0, 99, 101}));
    // The cells close without a gap at the end: a takes 0 to 28, b starts at 29 + 4 = 33 and ends
    // at 91, and c takes 96 to 101. The 4 added to the extra height is the spacing the last item
    // does not need.
    EXPECT_EQ(CellOf(&a), (ZRect{0, 0, 19, 28}));
    EXPECT_EQ(CellOf(&b), (ZRect{0, 33, 29, 91}));
    EXPECT_EQ(c.posY, 96);
    EXPECT_EQ(c.GetRect().bottom - c.GetRect().top + 1, 6) << "a collapsed item keeps its collapsed height";

    // A second pass over the same layout gives the same cells.
    left->Arrange(&host, {0, 0, 99, 101});
    // The first pass stored the heights 29 and 59 in the boxes. Stretching items must not count
    // those as fixed height, or the cells would drift from pass to pass.
    EXPECT_EQ(CellOf(&b), (ZRect{0, 33, 29, 91}));
}

TEST_F(Layouts, MeasuringOnlyAStripTakesItsTrailingSpacingOffAgain) {
    auto* left = new ZLayoutLeft(&host);
    Box a(&host, 20, 10);
    left->AddControl(&a);
    ZLayout::Accumulator acc;
    left->ComputeCurrentSize(&host, acc);
    // The sum of 24 already holds the spacing of 4, and the left trail records the same 4 so that
    // it can be taken off later.
    EXPECT_EQ(AccOf(acc), (Acc{24, 0, 0, 10, 4, 0, 0, 0}));
    // Cleared so that the sizes checked below can come only from the computation.
    host.sizeX = host.sizeY = 0;
    host.ComputeLayoutSize();
    EXPECT_EQ(host.sizeX, 20) << "nothing inside: the trailing spacing comes off";
    EXPECT_EQ(host.sizeY, 10);
    // With something inside the spacing toward it stays.
    Box free(&host, 5, 5);
    host.ComputeLayoutSize();
    // The free box belongs to no layout and adds its own 5 inside the strip. The spacing now
    // separates two things, so all 24 count.
    EXPECT_EQ(host.minSizeX, 24 + 5);
}

TEST_F(Layouts, ASinglePlasticItemIsSizedFromTheStrip) {
    {
        auto& left = *new ZLayoutLeft(&host);
        // A plastic control keeps an area: given one side, it works out the other as 1200 divided
        // by that side. The strip is 60 high, so it becomes 20 wide, and the rest starts at 20 + 4
        // = 24.
        Plastic p(&host, 1200);
        left.AddControl(&p);
        EXPECT_EQ(left.Arrange(&host, {0, 0, 99, 59}), (ZRect{24, 0, 99, 59}));
        EXPECT_EQ(p.minSizeX, 20); // 1200 / 60
        EXPECT_EQ(CellOf(&p), (ZRect{0, 0, 19, 59}));
    }
    {
        auto& top = *new ZLayoutTop(&host);
        Plastic p(&host, 1200);
        top.AddControl(&p);
        EXPECT_EQ(top.Arrange(&host, {0, 0, 79, 99}), (ZRect{0, 19, 79, 99}));
        EXPECT_EQ(p.minSizeY, 15); // 1200 / 80
        EXPECT_EQ(CellOf(&p), (ZRect{0, 0, 79, 14}));
    }
    // The minimal measure sizes it from the owner's minimal client size, scaled by the style.
    style.scalePercent = 200;
    // At 200 percent these count as 100 x 60, the lengths that the divisions below use.
    host.minClientSizeX = 50;
    host.minClientSizeY = 30;
    {
        auto& top = *new ZLayoutTop(&host);
        Plastic p(&host, 1200);
        top.AddControl(&p);
        ZLayout::Accumulator a;
        top.ComputeMinimalSize(&host, a);
        EXPECT_EQ(p.minSizeY, 12); // 1200 / 100
        // The height sum is 12 plus the spacing of 4, and the 100 is the scaled width the control
        // was sized for.
        EXPECT_EQ(AccOf(a), (Acc{0, 16, 100, 0, 0, 4, 0, 0}));
    }
    {
        auto& left = *new ZLayoutLeft(&host);
        Plastic p(&host, 1200);
        left.AddControl(&p);
        ZLayout::Accumulator a;
        left.ComputeMinimalSize(&host, a);
        EXPECT_EQ(p.minSizeX, 20); // 1200 / 60
        EXPECT_EQ(AccOf(a), (Acc{24, 0, 0, 60, 4, 0, 0, 0}));
    }
}

TEST_F(Layouts, ADirectionAboveThreeFailsAndChangesNothing) {
    // The constructor accepts 4. The direction is checked in Arrange and Measure, once there is an
    // item to handle.
    auto& side = *new ZLayoutSide(&host, 4);
    const ZRect r{0, 0, 99, 99};
    EXPECT_EQ(side.Arrange(&host, r), r) << "without items nothing is checked";
    Box a(&host, 20, 10);
    a.posX = -5;
    side.AddControl(&a);
    const auto failure = std::make_pair(std::string("Invalid side-layout direction."), 0);
    EXPECT_EQ(Failure([&] { side.Arrange(&host, r); }), failure);
    ZLayout::Accumulator acc = WithTrails();
    EXPECT_EQ(Failure([&] { side.Measure(&host, acc, current); }), failure);
    // The check must come before the first write: neither the accumulator nor the box may be half
    // changed when the call fails.
    EXPECT_EQ(AccOf(acc), AccOf(WithTrails()));
    EXPECT_EQ(a.posX, -5);
}

TEST_F(Layouts, ClientStacksAndCollapsedItems) {
    // Vertical: the collapsed item keeps its collapsed height despite its ratio.
    auto& vertical = *new ZLayoutVertical(&host);
    Box a(&host, 20, 10, 0, 1), b(&host, 20, 10, 0, 1);
    a.collapsed = true;
    a.collapsedSizeY = 6;
    vertical.AddControl(&a);
    vertical.AddControl(&b);
    // Width 20 and spacing; fixed 6 + 2 x 4, b's need 1 x 10 / 1, less one spacing.
    ZLayout::Accumulator acc = WithTrails();
    // Clears the needs but leaves the trails set, so the result shows the stack's own need and
    // also that a client layout with items clears the trails, unlike an empty one.
    acc.needW = acc.needH = 0;
    vertical.Measure(&host, acc, current);
    EXPECT_EQ(AccOf(acc), (Acc{24, 0, 0, 20, 0, 0, 0, 0}));
    EXPECT_EQ(vertical.Arrange(&host, {0, 0, 49, 49}), (ZRect{0, 0, -1, -1}));
    EXPECT_EQ(a.posY, 0);
    EXPECT_EQ(a.sizeY, 10) << "a collapsed item's height is not written";
    // The height of 50 plus one unneeded spacing, less 6 + 2 x 4, leaves 40 for b. It starts at 6
    // + 4 = 10 and ends at 49.
    EXPECT_EQ(CellOf(&b), (ZRect{0, 10, 19, 49}));

    // Horizontal: a collapsed item is still stretched by its ratio x.
    auto& horizontal = *new ZLayoutHorizontal(&host);
    Box c(&host, 20, 10, 1, 0), d(&host, 20, 10, 1, 0);
    c.collapsed = true;
    c.collapsedSizeX = 8;
    horizontal.AddControl(&c);
    horizontal.AddControl(&d);
    EXPECT_EQ(horizontal.Arrange(&host, {0, 0, 99, 19}), (ZRect{0, 0, -1, -1}));
    // The collapsed width of 8 plays no part: 100 + 4 - 2 x 4 = 96 is split evenly, so c takes 0
    // to 47 and d starts at 48 + 4 = 52.
    EXPECT_EQ(c.sizeX, 48);
    EXPECT_EQ(CellOf(&d), (ZRect{52, 0, 99, 9}));
}

TEST_F(Layouts, StackFillFlagsNeedARatioAndTheItemsOwnFlag) {
    Box stretching(&host, 10, 10, 1, 1), fixed(&host, 10, 10, 0, 0);
    stretching.fillFlags = fixed.fillFlags = 3;
    const struct {
        int32_t kind; // side direction, or 10 + client mode
        bool withStretching;
        // Bit 1 stands for width and bit 2 for height. Left and right strips stretch their items
        // in height alone, top and bottom strips in width alone, and a client stack can do both.
        uint8_t flags;
    } cases[] = {
        {ZLayoutSide::Left, true, 2},
        {ZLayoutSide::Right, true, 2},
        {ZLayoutSide::Top, true, 1},
        {ZLayoutSide::Bottom, true, 1},
        {10 + ZLayoutClient::Vertical, true, 3},
        {ZLayoutSide::Left, false, 0},
        {10 + ZLayoutClient::Horizontal, false, 0},
    };
    for (const auto& c : cases) {
        // Destroyed at the end of each round, which lets the shared box go before the next layout
        // takes it.
        std::unique_ptr<ZLayout> layout;
        // Side directions end at 3, so kinds from 10 up cannot be mistaken for one.
        if (c.kind >= 10)
            layout = std::make_unique<ZLayoutClient>(nullptr, c.kind - 10);
        else
            layout = std::make_unique<ZLayoutSide>(nullptr, c.kind);
        layout->AddControl(c.withStretching ? (ZControl*)&stretching : (ZControl*)&fixed);
        EXPECT_EQ(layout->GetFillFlags(), c.flags) << c.kind;
    }
    stretching.visible = false;
    auto& hiddenOnly = *new ZLayoutVertical(&host);
    hiddenOnly.AddControl(&stretching);
    EXPECT_EQ(hiddenOnly.GetFillFlags(), 0) << "hidden items do not count";
}

TEST_F(Layouts, ASwitchPlacesOnlyTheFirstVisibleItem) {
    auto& pages = *new ZLayoutSwitch(&host);
    Box hidden(&host, 50, 7), b(&host, 30, 20), c(&host, 30, 20);
    hidden.visible = false;
    // The hidden item has one flag and b the other, so a result of 3 proves that both were
    // combined.
    hidden.fillFlags = 1;
    b.fillFlags = 2;
    c.posX = -9;
    pages.AddControl(&hidden);
    pages.AddControl(&b);
    pages.AddControl(&c);
    // The measure covers hidden items too; a plastic one by its width for the largest height.
    Plastic p(&host, 1200);
    p.visible = false;
    pages.AddControl(&p);
    ZLayout::Accumulator a;
    pages.Measure(&host, a, current);
    // The largest height is 20, so the plastic control needs 1200 / 20 = 60 in width, more than
    // the 50 of the hidden box. The heights must therefore be known before its width is worked
    // out.
    EXPECT_EQ(AccOf(a), (Acc{0, 0, 60, 20, 0, 0, 0, 0}));
    EXPECT_EQ(pages.GetFillFlags(), 3) << "hidden items' flags count";

    // Both ratios 0: what is left starts one pixel before l + w + s and t + h + s.
    EXPECT_EQ(pages.Arrange(&host, {10, 5, 99, 99}), (ZRect{43, 28, 99, 99}));
    EXPECT_EQ(CellOf(&b), (ZRect{10, 5, 39, 24}));
    EXPECT_EQ(c.posX, -9) << "later items are not placed";
    // Both ratios above 0: nothing is left and the item fills the rectangle.
    b.layoutRatioX = b.layoutRatioY = 100;
    EXPECT_EQ(pages.Arrange(&host, {10, 5, 99, 99}), (ZRect{0, 0, -1, -1}));
    EXPECT_EQ(CellOf(&b), (ZRect{10, 5, 99, 99}));
}

TEST_F(Layouts, OccupyBorderKeepsBordersFree) {
    auto& border = *new ZLayoutOccupyBorder(&host, 5, 6, 7, 8);
    EXPECT_EQ(border.Arrange(&host, {0, 0, 99, 99}), (ZRect{5, 6, 92, 91}));
    auto& wide = *new ZLayoutOccupyBorder(&host, 60, 70, 60, 70);
    // The borders overlap: the right edge would be 99 - 60 = 39, left of 60, so it is raised to
    // the left edge, and the bottom to the top. One pixel remains instead of a negative size.
    EXPECT_EQ(wide.Arrange(&host, {0, 0, 99, 99}), (ZRect{60, 70, 60, 70}));

    // The measure's steps in their order: the width need is raised before the borders come off,
    // the height need after.
    const struct {
        int32_t needW, needH;
        Acc result;
    } cases[] = {
        {50, 30, {12, 14, 38, 16, 0, 0, 0, 0}},
        {5, 0, {12, 14, 0, 14, 0, 0, 0, 0}},
    };
    // First case: 50 - 12 = 38 and 30 - 14 = 16. Second case: the width need 5 is raised to 12 and
    // drops to 0, while the height need 0 - 14 is raised to 14. Both clear the trails.
    for (const auto& c : cases) {
        ZLayout::Accumulator a = WithTrails();
        a.needW = c.needW;
        a.needH = c.needH;
        border.Measure(&host, a, current);
        EXPECT_EQ(AccOf(a), c.result);
    }

    Box a(&host, 10, 10);
    EXPECT_EQ(
        Failure([&] { border.AddControl(&a); }),
        std::make_pair(std::string("Service \"add control to occupy-space layout\" is not implemented."), 1));
    EXPECT_FALSE(a.layoutMember);

    // The attributes x1, y1, x2 and y2 set left, top, right and bottom. The two loads use
    // different pairs to show that an absent attribute keeps its value.
    border.LoadFromXml(*Markup({{"x1", "1"}, {"y2", "4"}}));
    EXPECT_EQ((ZRect{border.left, border.top, border.right, border.bottom}), (ZRect{1, 6, 7, 4}));
    border.LoadFromXml(*Markup({{"y1", "2"}, {"x2", "3"}}));
    EXPECT_EQ((ZRect{border.left, border.top, border.right, border.bottom}), (ZRect{1, 2, 3, 4}));
}

TEST_F(Layouts, CornerControlsAndTheRowBetweenThem) {
    auto* corner = new ZLayoutCorner(&host);
    corner->layoutSpace = 3; // no root: the placement's spacing is the layout space alone
    Box c0(&host, 20, 10), c1(&host, 30, 12), t(&host, 10, 8, 1, 0);
    c0.minSizeX = 20;
    c0.minSizeY = 10;
    c1.minSizeX = 30;
    c1.minSizeY = 12;
    corner->AddControl(&c0); // nothing: the target decides
    EXPECT_FALSE(c0.layoutMember);
    corner->LoadItemFromXml(&c0, *Markup({{"target", "corner0"}}));
    // The capital letter is deliberate input: target names match whatever their case.
    corner->LoadItemFromXml(&c1, *Markup({{"target", "Corner1"}}));
    corner->LoadItemFromXml(&t, *Markup({{"target", "top"}}));
    EXPECT_EQ(c0.placement, 0);
    // A side target hands the control to an inner layout, which becomes its owner in place of the
    // corner layout.
    EXPECT_EQ(t.owningLayout, &corner->GetTop());

    // Width 20 + 30 with one spacing (7: metric 4 + layout space 3) for the larger side count;
    // height 12 with a spacing for each of the two top corners.
    ZLayout::Accumulator a;
    corner->Measure(&host, a, current);
    EXPECT_EQ(AccOf(a), (Acc{57, 26, 0, 0, 0, 0, 0, 0}));

    // Placement leaves a spacing on each side of the top row; no spacing beside the empty bottom.
    EXPECT_EQ(corner->Arrange(&host, {0, 0, 99, 49}), (ZRect{23, 15, 66, 49}));
    EXPECT_EQ(CellOf(&c0), (ZRect{0, 1, 19, 10})); // centred in (0, 0, 19, 11)
    EXPECT_EQ(CellOf(&c1), (ZRect{70, 0, 99, 11}));
    EXPECT_EQ(CellOf(&t), (ZRect{23, 0, 66, 7}));
}

TEST_F(Layouts, CornerTargetsReplaceJoinOrFail) {
    auto* corner = new ZLayoutCorner(&host);
    Box c0(&host, 20, 10), other(&host, 20, 10), l(&host, 10, 10), bad(&host, 10, 10);
    corner->LoadItemFromXml(&c0, *Markup({{"target", "corner3"}}));
    // Any value but 0 will do here; it shows that taking a corner resets the placement.
    other.placement = 5;
    corner->LoadItemFromXml(&other, *Markup({{"target", "corner3"}}));
    EXPECT_EQ(corner->GetCorner(3), &other);
    EXPECT_EQ(other.placement, 0);
    EXPECT_FALSE(c0.layoutMember) << "the corner's previous control left the layout";
    EXPECT_EQ(corner->GetItems(), std::vector<ZControl*>{&other});

    corner->LoadItemFromXml(&l, *Markup({{"target", "left"}, {"space", "6"}}));
    EXPECT_EQ(corner->GetLeft().GetItems(), std::vector<ZControl*>{&l});
    EXPECT_EQ(l.layoutWord, 6) << "the inner layout reads its own item attributes";

    const auto failure = std::make_pair(std::string("Invalid target for corner layout."), 0);
    // A missing target and an unknown one fail alike, before the control joins anything.
    EXPECT_EQ(Failure([&] { corner->LoadItemFromXml(&bad, *Markup({})); }), failure);
    EXPECT_EQ(Failure([&] { corner->LoadItemFromXml(&bad, *Markup({{"target", "middle"}})); }), failure);
    EXPECT_FALSE(bad.layoutMember);
    EXPECT_EQ(corner->GetItems(), std::vector<ZControl*>{&other});

    // A child deleted while an inner layout holds it leaves that layout.
    delete new Box(&host, 1, 1); // no layout holds it: nothing
    auto* gone = new Box(&host, 5, 5);
    corner->LoadItemFromXml(gone, *Markup({{"target", "bottom"}}));
    // The control has to leave the inner bottom layout while it is destroyed, or that layout would
    // keep a dangling pointer.
    delete gone;
    EXPECT_TRUE(corner->GetBottom().GetItems().empty());
}

TEST_F(Layouts, ADeletedChildLeavesALayoutItsParentDoesNotOwn) {
    // The box below is a child of the fixture's host, but its grid belongs to this one. A search
    // through the parent's own layouts would miss it, and the standalone layout too.
    Host other{style};
    auto* grid = new ZLayoutGrid(&other, 2, 0);
    ZLayoutTop standalone(nullptr);
    {
        Box a(&host, 10, 10), b(&host, 10, 10);
        grid->AddControl(&a);
        standalone.AddControl(&b);
    }
    // Both layouts outlive the block above, so their lists can be checked after the boxes are
    // gone.
    EXPECT_TRUE(grid->GetItems().empty());
    EXPECT_TRUE(standalone.GetItems().empty());
}
