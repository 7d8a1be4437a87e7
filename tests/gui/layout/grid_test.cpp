// The grid layout: the cursor and the cells, spans, column widths and weights, row heights,
// vertical fill, column groups, and markup clamped before it sizes or indexes anything.

#include <gtest/gtest.h>

#include "tests/gui/layout/LayoutKit.h"

namespace {

class Grid : public ::testing::Test {
protected:
    LayoutStyle style;
    Host host{style, 200, 100};
    const ZLayout::CurrentSizeComputer current;
};

} // namespace

TEST_F(Grid, TheCursorFillsTheCellsRowByRow) {
    auto& grid = *new ZLayoutGrid(&host, 2, 0);
    Box a(&host, 10, 10), b(&host, 10, 10), c(&host, 10, 10);
    for (ZControl* item : {(ZControl*)&a, (ZControl*)&b, (ZControl*)&c})
        grid.AddControl(item);
    EXPECT_EQ(grid.GetCell(0, 0), &a);
    EXPECT_EQ(grid.GetCell(1, 0), &b);
    EXPECT_EQ(grid.GetCell(0, 1), &c);
    EXPECT_EQ(grid.GetCursorColumn(), 1);
    EXPECT_EQ(grid.GetCursorRow(), 1);
    EXPECT_EQ(ZLayoutGrid::GetColumnSpan(&c), 1);
    EXPECT_EQ(ZLayoutGrid::GetRowSpan(&c), 1);

    // A cell given a new control lets the old one go.
    Box d(&host, 10, 10);
    grid.SetCell(1, 0, &d);
    EXPECT_FALSE(b.layoutMember);
    EXPECT_EQ(grid.GetItems(), (std::vector<ZControl*>{&a, &c, &d}));
    EXPECT_EQ(Failure([&] { grid.SetCell(0, 2, &b); }).first, "Index out of range.");
    EXPECT_EQ(Failure([&] { grid.SetCell(32, 0, &b); }).first, "Index out of range.");
    EXPECT_FALSE(b.layoutMember) << "a failed cell changes nothing";
    EXPECT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.GetCursorColumn(), 1);
    EXPECT_EQ(grid.GetCursorRow(), 1);
    EXPECT_EQ(grid.GetItems().size(), 3u);
}

TEST_F(Grid, ASpanTakesItsColumnsAndTheirContinuationsStretch) {
    auto* grid = new ZLayoutGrid(&host, 4, 0);
    Box a(&host, 50, 10), b(&host, 20, 10);
    grid->AddControl(&a);
    grid->LoadItemFromXml(&a, *Markup({{"hspan", "3"}}));
    grid->AddControl(&b);
    EXPECT_EQ(grid->GetCell(3, 0), &b);
    // Columns 0 to 2 hold only the span: weight 100 each, sharing 200 - 3 x 4 - 20 = 168.
    EXPECT_EQ(grid->Arrange(&host, {0, 0, 199, 99}), (ZRect{0, 14, 199, 99}));
    EXPECT_EQ(CellOf(&a), (ZRect{0, 0, 49, 9}));
    EXPECT_EQ(b.posX, 3 * (56 + 4));

    // A column after one with a width stretches too.
    auto& three = *new ZLayoutGrid(&host, 3, 0);
    Box c(&host, 30, 10), d(&host, 20, 10);
    three.AddControl(&c);
    three.SkipCells(1);
    three.AddControl(&d);
    three.Arrange(&host, {0, 0, 99, 99});
    EXPECT_EQ(d.posX, 30 + 4 + 42 + 4);
}

TEST_F(Grid, SpanningItemsShareTheirNeed) {
    // Row 0: a (20), b, c (20); row 1: w (120) over all three columns. With b weighted, its
    // column takes the need less the fixed columns: 120 - 40 = 80; without, the missing 70 is
    // shared, 23 to each later column and 24 to the first.
    const struct {
        int32_t ratio;
        int32_t bX, bWidth, cX;
    } cases[] = {
        {50, 24, 80, 108},
        {0, 48, 10, 85},
    };
    for (const auto& k : cases) {
        auto& grid = *new ZLayoutGrid(&host, 3, 0);
        Box a(&host, 20, 10), b(&host, 10, 10, k.ratio, 0), c(&host, 20, 10), w(&host, 120, 10);
        grid.AddControl(&a);
        grid.AddControl(&b);
        grid.AddControl(&c);
        grid.AddControl(&w);
        grid.LoadItemFromXml(&w, *Markup({{"hspan", "3"}}));
        grid.Arrange(&host, {0, 0, 99, 99});
        EXPECT_EQ(b.posX, k.bX) << k.ratio;
        EXPECT_EQ(b.sizeX, k.bWidth) << k.ratio;
        EXPECT_EQ(c.posX, k.cX) << k.ratio;
    }
}

TEST_F(Grid, RemovingALastRowsOnlyControlRemovesTheRow) {
    auto& grid = *new ZLayoutGrid(&host, 1, 0);
    Box a(&host, 10, 10), b(&host, 10, 10), stranger(&host, 10, 10);
    grid.AddControl(&a);
    grid.AddControl(&b);
    EXPECT_EQ(grid.GetCursorRow(), 2);
    EXPECT_EQ(Failure([&] { grid.RemoveItem(&stranger); }).first, "Index out of range.");
    EXPECT_EQ(grid.GetRowCount(), 2) << "a failed removal changes nothing";
    EXPECT_EQ(grid.GetCursorRow(), 2);
    grid.RemoveItem(&b);
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(grid.GetCursorRow(), 1);
    EXPECT_FALSE(b.layoutMember);

    // A row removed after the cursor leaves the cursor where it is.
    auto& rows = *new ZLayoutGrid(&host, 1, 3);
    rows.SetCell(0, 2, &b);
    rows.RemoveItem(&b);
    EXPECT_EQ(rows.GetRowCount(), 2);
    EXPECT_EQ(rows.GetCursorRow(), 0);
    rows.AddControl(&b);
    EXPECT_EQ(rows.GetCell(0, 0), &b);
}

TEST_F(Grid, ColumnGroupsTakeTheStretchAwayFromMixedGroups) {
    auto& grid = *new ZLayoutGrid(&host, 3, 0);
    grid.LoadFromXml(*Markup({{"columnspancount", "2"}}));
    Box a(&host, 10, 10, 100, 0), b(&host, 15, 10), c(&host, 40, 10);
    grid.AddControl(&a);
    grid.AddControl(&b);
    grid.AddControl(&c);
    grid.Arrange(&host, {0, 0, 199, 99});
    EXPECT_EQ(CellOf(&a), (ZRect{0, 0, 39, 9})) << "column 0 lost its stretch and took column 2's width";
    EXPECT_EQ(b.posX, 44);
    EXPECT_EQ(c.posX, 63);
}

TEST_F(Grid, RowHeightsPlasticRowsZeroRowsAndVerticalFill) {
    {
        // An all-plastic row takes its height from the final column widths.
        auto& grid = *new ZLayoutGrid(&host, 2, 0);
        Box a(&host, 30, 10), b(&host, 20, 10, 100, 0);
        Plastic p(&host, 1200), q(&host, 600);
        for (ZControl* item : {(ZControl*)&a, (ZControl*)&b, (ZControl*)&p, (ZControl*)&q})
            grid.AddControl(item);
        EXPECT_EQ(grid.Arrange(&host, {0, 0, 99, 99}), (ZRect{0, 58, 99, 99}));
        EXPECT_EQ(CellOf(&b), (ZRect{34, 0, 99, 9}));
        EXPECT_EQ(CellOf(&p), (ZRect{0, 14, 29, 53})); // 1200 / 30 = 40 high
        EXPECT_EQ(CellOf(&q), (ZRect{34, 14, 99, 53}));
    }
    {
        // A row without a visible control has no height and takes no spacing.
        auto& grid = *new ZLayoutGrid(&host, 1, 0);
        Box a(&host, 10, 10), hidden(&host, 10, 10), c(&host, 10, 10);
        hidden.visible = false;
        hidden.posY = -7;
        for (ZControl* item : {(ZControl*)&a, (ZControl*)&hidden, (ZControl*)&c})
            grid.AddControl(item);
        EXPECT_EQ(grid.Arrange(&host, {0, 0, 99, 99}), (ZRect{0, 28, 99, 99}));
        EXPECT_EQ(c.posY, 14);
        EXPECT_EQ(hidden.posY, -7);
    }
    {
        // Vertical fill: 101 - 20 - 2 x 4 = 73 for two rows of ratio 1: 36, then 37.
        auto& grid = *new ZLayoutGrid(&host, 1, 0);
        grid.LoadFromXml(*Markup({{"verticalfill", "1"}}));
        Box a(&host, 10, 20), b(&host, 10, 10, 0, 1), c(&host, 10, 10, 0, 1);
        for (ZControl* item : {(ZControl*)&a, (ZControl*)&b, (ZControl*)&c})
            grid.AddControl(item);
        EXPECT_EQ(grid.Arrange(&host, {0, 0, 99, 100}), (ZRect{0, 105, 99, 100}));
        EXPECT_EQ(CellOf(&b), (ZRect{0, 24, 9, 59}));
        EXPECT_EQ(CellOf(&c), (ZRect{0, 64, 9, 100}));
    }
}

TEST_F(Grid, MeasureMakesStretchingColumnsProportional) {
    // Weights 100 and 50 over widths 30 and 30: M = 90, so the columns need 60 and 30.
    auto& grid = *new ZLayoutGrid(&host, 2, 0);
    Box a(&host, 30, 10, 100, 0), b(&host, 30, 10, 50, 0);
    grid.AddControl(&a);
    grid.AddControl(&b);
    const struct {
        int32_t needH;
        Acc result;
    } cases[] = {
        {0, {0, 14, 94, 0, 0, 4, 0, 0}}, // nothing below: the spacing trails
        {30, {0, 14, 94, 16, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        ZLayout::Accumulator acc;
        acc.needH = c.needH;
        acc.trailL = acc.trailR = 9;
        grid.Measure(&host, acc, current);
        EXPECT_EQ(AccOf(acc), c.result);
    }
    // Only hidden controls: nothing is added.
    a.visible = b.visible = false;
    ZLayout::Accumulator acc;
    grid.Measure(&host, acc, current);
    EXPECT_EQ(AccOf(acc), (Acc{0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Grid, MeasureSharesASpansNeedOverTheWeightedColumn) {
    auto& grid = *new ZLayoutGrid(&host, 3, 0);
    Box a(&host, 20, 10), b(&host, 10, 10, 50, 0), c(&host, 20, 10), w(&host, 120, 10);
    for (ZControl* item : {(ZControl*)&a, (ZControl*)&b, (ZControl*)&c, (ZControl*)&w})
        grid.AddControl(item);
    grid.LoadItemFromXml(&w, *Markup({{"hspan", "3"}}));
    ZLayout::Accumulator acc;
    grid.Measure(&host, acc, current);
    EXPECT_EQ(AccOf(acc), (Acc{0, 28, 2 * 4 + 20 + 80 + 20, 0, 0, 4, 0, 0}));
}

TEST_F(Grid, FewerColumnsOrRowsLetTheirCellsGo) {
    auto& grid = *new ZLayoutGrid(&host, 3, 0);
    Box a(&host, 10, 10), b(&host, 10, 10), c(&host, 10, 10), d(&host, 10, 10);
    for (ZControl* item : {(ZControl*)&a, (ZControl*)&b, (ZControl*)&c, (ZControl*)&d})
        grid.AddControl(item);
    grid.SetColumnCount(1);
    EXPECT_EQ(grid.GetItems(), (std::vector<ZControl*>{&a, &d}));
    EXPECT_FALSE(b.layoutMember);
    EXPECT_FALSE(c.layoutMember);
    EXPECT_EQ(grid.GetRowCount(), 2);

    // Dropped rows keep their controls as items without a cell; the cursor comes back.
    auto& rows = *new ZLayoutGrid(&host, 1, 0);
    Box e(&host, 10, 10), f(&host, 10, 10), g(&host, 10, 10);
    e.posY = f.posY = g.posY = -3;
    for (ZControl* item : {(ZControl*)&e, (ZControl*)&f, (ZControl*)&g})
        rows.AddControl(item);
    rows.SetRowCount(1);
    EXPECT_EQ(rows.GetItems().size(), 3u);
    EXPECT_TRUE(g.layoutMember);
    rows.Arrange(&host, {0, 0, 99, 99});
    EXPECT_EQ(e.posY, 0);
    EXPECT_EQ(g.posY, -3);
    EXPECT_EQ(rows.GetCursorRow(), 1);
    rows.AddControl(&a);
    EXPECT_EQ(rows.GetCell(0, 1), &a);
}

TEST_F(Grid, BadMarkupIsClamped) {
    const struct {
        const char* columns;
        int32_t count;
    } columns[] = {{"0", 1}, {"33", 32}, {"-5", 1}, {"32", 32}};
    for (const auto& c : columns) {
        auto& grid = *new ZLayoutGrid(&host, 2, 0);
        grid.LoadFromXml(*Markup({{"columns", c.columns}}));
        EXPECT_EQ(grid.GetColumnCount(), c.count) << c.columns;
    }
    EXPECT_EQ(ZLayoutGrid(nullptr, 40, 0).GetColumnCount(), 32) << "code is clamped as well";
    EXPECT_EQ(ZLayoutGrid(nullptr, 0, 0).GetColumnCount(), 1);
    const struct {
        const char* rows;
        int32_t count;
    } rows[] = {{"-1", 0}, {"1000000000", 4096}, {"4096", 4096}, {"3", 3}};
    for (const auto& r : rows) {
        auto& grid = *new ZLayoutGrid(&host, 2, 0);
        grid.LoadFromXml(*Markup({{"rows", r.rows}}));
        EXPECT_EQ(grid.GetRowCount(), r.count) << r.rows;
    }

    // Spans below 1 count as 1 and do not move the cursor; large ones are cut to 32767.
    auto& grid = *new ZLayoutGrid(&host, 32, 0);
    Box a(&host, 10, 10), b(&host, 10, 10);
    grid.AddControl(&a);
    grid.LoadItemFromXml(&a, *Markup({{"hspan", "0"}, {"vspan", "-3"}}));
    EXPECT_EQ(ZLayoutGrid::GetColumnSpan(&a), 1);
    EXPECT_EQ(ZLayoutGrid::GetRowSpan(&a), 1);
    EXPECT_EQ(grid.GetCursorColumn(), 1);
    grid.AddControl(&b);
    grid.LoadItemFromXml(&b, *Markup({{"hspan", "70000"}, {"vspan", "70000"}}));
    EXPECT_EQ(ZLayoutGrid::GetColumnSpan(&b), 32767);
    EXPECT_EQ(ZLayoutGrid::GetRowSpan(&b), 32767);
    // From cell 2 on by 32766 cells: cell 32768 = row 1024, column 0.
    EXPECT_EQ(grid.GetCursorRow(), 1024);
    EXPECT_EQ(grid.GetCursorColumn(), 0);
    // The spans are cut to the grid's edge where they are used.
    EXPECT_EQ(grid.Arrange(&host, {0, 0, 199, 99}).top, 14);
    EXPECT_EQ(b.posX, 14);
}

TEST_F(Grid, FillFlagsOfStretchingItems) {
    auto& grid = *new ZLayoutGrid(&host, 2, 0);
    Box a(&host, 10, 10, 100, 100), b(&host, 10, 10, 0, 0);
    a.fillFlags = b.fillFlags = 3;
    grid.AddControl(&a);
    grid.AddControl(&b);
    EXPECT_EQ(grid.GetFillFlags(), 1);
    grid.verticalFill = true;
    EXPECT_EQ(grid.GetFillFlags(), 3);
    a.visible = false;
    EXPECT_EQ(grid.GetFillFlags(), 0);
}

TEST_F(Grid, SpansFromMarkupNeverGrowTheRowsPastTheLimit) {
    // In one column every skipped cell is a row: a hostile "hspan" must not make the grid
    // allocate a row record for each of its 32766 cells, and further items add a row each.
    auto& grid = *new ZLayoutGrid(&host, 1, 0);
    Box a(&host, 10, 10), b(&host, 10, 10), c(&host, 10, 10);
    for (ZControl* item : {(ZControl*)&a, (ZControl*)&b}) {
        grid.AddControl(item);
        grid.LoadItemFromXml(item, *Markup({{"hspan", "70000"}}));
    }
    EXPECT_EQ(ZLayoutGrid::GetColumnSpan(&b), 32767);
    EXPECT_LE(grid.GetRowCount(), ZLayoutGrid::MaxRows + 1);
    grid.AddControl(&c);
    EXPECT_LE(grid.GetRowCount(), ZLayoutGrid::MaxRows + 2);
    EXPECT_EQ(grid.GetCell(0, grid.GetRowCount() - 1), &c) << "the next control still lands below";

    // Below the limit a span still skips its cells, also past the row's end.
    auto& small = *new ZLayoutGrid(&host, 2, 0);
    Box d(&host, 10, 10), e(&host, 10, 10);
    small.AddControl(&d);
    small.LoadItemFromXml(&d, *Markup({{"hspan", "4"}}));
    small.AddControl(&e);
    EXPECT_EQ(small.GetCell(0, 2), &e);
}

TEST_F(Grid, ControlsAddedAfterFewerColumnsLandInsideTheGrid) {
    // The cursor stood in a column that is dropped: the next control goes to the next row
    // instead of a cell no pass looks at.
    auto& grid = *new ZLayoutGrid(&host, 4, 0);
    Box a(&host, 10, 10), b(&host, 10, 10), c(&host, 10, 10), d(&host, 10, 10);
    for (ZControl* item : {(ZControl*)&a, (ZControl*)&b, (ZControl*)&c})
        grid.AddControl(item);
    grid.SetColumnCount(2);
    grid.AddControl(&d);
    EXPECT_EQ(grid.GetCell(0, 1), &d);
    d.posY = -1;
    EXPECT_EQ(grid.Arrange(&host, {0, 0, 99, 99}).top, 28);
    EXPECT_EQ(CellOf(&d), (ZRect{0, 14, 9, 23}));
    EXPECT_EQ(grid.GetItems(), (std::vector<ZControl*>{&a, &b, &d}));
}

TEST_F(Grid, ARowSpanPastTheLastRowIsCutToTheGridsEdge) {
    // b spans two rows from the last one: it counts as a one-row item there, in arranging and
    // in measuring, instead of leaving its row without a height.
    auto& grid = *new ZLayoutGrid(&host, 2, 0);
    Box a(&host, 10, 10), b(&host, 20, 16), c(&host, 12, 30), d(&host, 10, 10);
    for (ZControl* item : {(ZControl*)&a, (ZControl*)&c, (ZControl*)&b})
        grid.AddControl(item);
    grid.LoadItemFromXml(&c, *Markup({{"vspan", "2"}}));
    grid.LoadItemFromXml(&b, *Markup({{"vspan", "2"}}));
    b.posY = -1;
    // Row 0: a (10; c spans down and does not count); row 1: b alone, 16 high.
    EXPECT_EQ(grid.Arrange(&host, {0, 0, 99, 99}).top, 10 + 4 + 16 + 4);
    EXPECT_EQ(CellOf(&b), (ZRect{0, 14, 19, 29}));
    EXPECT_EQ(CellOf(&c), (ZRect{24, 0, 35, 29})) << "a span inside the grid covers both rows";
    ZLayout::Accumulator acc;
    acc.needH = 100;
    grid.Measure(&host, acc, current);
    EXPECT_EQ(AccOf(acc), (Acc{0, 4 + 30, 20 + 4 + 12, 100 - 34, 0, 0, 0, 0}));

    // An all-plastic last row spanning past the edge takes its height too.
    auto& plastic = *new ZLayoutGrid(&host, 1, 0);
    Plastic p(&host, 600);
    plastic.AddControl(&d);
    plastic.AddControl(&p);
    plastic.LoadItemFromXml(&p, *Markup({{"vspan", "3"}}));
    EXPECT_EQ(plastic.Arrange(&host, {0, 0, 99, 99}).top, 10 + 4 + 60 + 4); // 600 / 10
    EXPECT_EQ(CellOf(&p), (ZRect{0, 14, 9, 73}));
}
