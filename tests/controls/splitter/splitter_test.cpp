// The splitter: sharing space by weights within minimums, dragging separators, drawing them,
// markup and saved weights.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ZControlMarkupTags.h"
#include "controls/ZSplitter.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "io/ZXmlItem.h"
#include "tests/controls/ControlsTestStyle.h"
#include "tests/gui/markup/MarkupKit.h"

namespace {

// Separators 4 wide and 3 high; a framed splitter's client lies 2 pixels inside; separators
// drawn are recorded.
class SplitterStyle : public ControlsTestStyle {
public:
    // Metric 23 is the height of a separator between rows and 24 the width of one between columns.
    // They differ so that mixing up the axes changes the results.
    SplitterStyle() { metrics = {{23, 3}, {24, 4}}; }
    struct Drawn {
        ZRect r;
        int32_t direction;
        bool pressed;
    };
    std::vector<Drawn> drawn;
    void GetClientRect(ZControl* control, ZRect& content, ZRect& client) override {
        ZStyle::GetClientRect(control, content, client);
        // A framed splitter has the panel type, so it alone gets the inset of 2 that TwoColumns
        // allows for.
        if (control->controlType == ZControl::TypePanel) client = {2, 2, client.right - 2, client.bottom - 2};
    }
    void DrawSplitter(ZControl*, ZDrawerToZBitmap&, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      int32_t direction, bool pressed) override {
        // Records the call and paints nothing, so tests can check place, direction and pressed
        // state without looking at pixels.
        drawn.push_back({{x1, y1, x2, y2}, direction, pressed});
    }
};

using Lines = std::vector<ZSplitter::Line>;

std::vector<double> Sizes(const Lines& lines) {
    std::vector<double> out;
    for (const ZSplitter::Line& l : lines)
        out.push_back(l.size);
    return out;
}

ZSystemEvent Mouse(int32_t type, int32_t x, int32_t y) {
    ZSystemEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    return e;
}

TEST(SplitterSizes, WeightsShareTheSpaceAndMinimumsTakeFromTheFirstWithSpare) {
    Lines two = {{100}, {300}};
    ZSplitter::DistributeSizes(400, two);
    EXPECT_EQ(Sizes(two), (std::vector<double>{100, 300}));
    // DistributeSizes overwrites the weights with pixel sizes, and those serve as the weights of
    // the next call: 100 and 300 at 800 give 200 and 600.
    ZSplitter::DistributeSizes(800, two); // pixels now, resized: the proportion stays
    EXPECT_EQ(Sizes(two), (std::vector<double>{200, 600}));

    // In the second case the first line needs 50 more: the second gives its spare 49 and drops to
    // 1, and the third gives the last 1 and ends at 299. In the third case 50 are needed but only
    // 60 - 50 = 10 can be spared, so nothing is taken at all.
    struct Case {
        Lines lines;
        int32_t available;
        std::vector<double> expected;
    } cases[] = {
        {{{50, 100}, {350, 1}}, 400, {100, 300}},
        {{{50, 100}, {50, 1}, {300, 1}}, 400, {100, 1, 299}}, // the first with spare gives first
        {{{50, 100}, {60, 50}}, 110, {50, 60}},               // not enough spare: left as scaled
        {{{1, 1}, {1, 1}}, -5, {1, 1}},                       // nothing available: 1 each
    };
    for (const Case& c : cases) {
        // A copy, because the call changes the lines in place and the case is const.
        Lines lines = c.lines;
        ZSplitter::DistributeSizes(c.available, lines);
        EXPECT_EQ(Sizes(lines), c.expected) << c.available;
    }
}

TEST(SplitterSizes, MovingASeparatorChangesOnlyItsNeighboursWithinTheirMinimums) {
    struct Case {
        int32_t position;
        std::vector<double> expected;
    } cases[] = {{100000, {369, 31}}, {-100000, {21, 379}}, {150, {150, 250}}};
    for (const Case& c : cases) {
        // The two sizes always add up to 400, so the far ends are 400 - 31 = 369 and the first
        // line's own minimum of 21.
        Lines lines = {{200, 21}, {200, 31}};
        ZSplitter::MoveSeparator(c.position, 0, 4, lines);
        EXPECT_EQ(Sizes(lines), c.expected) << c.position;
    }
    Lines three = {{100}, {100}, {100}};
    // The position counts from the start of the client, not of the column: 100 for column 0, 4 for
    // its separator and 50 for the new column 1. Column 2 takes over the 50 that column 1 loses.
    ZSplitter::MoveSeparator(100 + 4 + 50, 1, 4, three); // separator 1 starts after column 0
    EXPECT_EQ(Sizes(three), (std::vector<double>{100, 50, 150}));
    ZSplitter::MoveSeparator(10, 2, 4, three); // no separator after the last column
    EXPECT_EQ(Sizes(three), (std::vector<double>{100, 50, 150}));
}

int32_t Send(ZControl& c, ZSystemEvent e) {
    return c.DispatchEvent(e);
}

// Two columns of 200 with a separator of 4 between, plain or framed (client 2 pixels inside).
struct TwoColumns {
    explicit TwoColumns(bool framed) : splitter(nullptr, ZString("s"), framed) {
        splitter.SetStyle(&style);
        // The grid must have its cells before controls are put in them, since a cell outside the
        // grid is ignored.
        splitter.SetGridSize(2, 1);
        splitter.SetCellControl(0, 0, &left);
        splitter.SetCellControl(1, 0, &right);
        inset = framed ? 2 : 0;
        // 200 + 4 + 200, plus the frame on both sides, so the client is 404 wide in either form.
        splitter.sizeX = 404 + 2 * inset;
        splitter.sizeY = 50 + 2 * inset;
        // Turns the two equal weights into 200 pixels each, which the drag tests start from.
        splitter.Place();
    }
    // Declared before the splitter so that it is destroyed after it; the splitter uses this style
    // through a pointer.
    SplitterStyle style;
    ZSplitter splitter;
    // Children of the splitter, declared after it so that they are built later and destroyed
    // first.
    ZControl left{&splitter, ZString("l")}, right{&splitter, ZString("r")};
    int32_t inset = 0;
};

TEST(SplitterDrag, TheSeparatorFollowsThePointerSidewaysOnly) {
    for (bool framed : {false, true}) {
        SCOPED_TRACE(framed);
        TwoColumns t(framed);
        ZSplitter& s = t.splitter;
        ASSERT_EQ(Sizes(s.columns), (std::vector<double>{200, 200}));
        // Grabbed one pixel into the separator (client columns 200..203).
        const int32_t grab = t.inset + 201;
        EXPECT_EQ(Send(s, Mouse(ZSystemEvent::LeftButtonDown, grab, 20)), 1);
        EXPECT_EQ(s.draggedColumn, 0);
        // -1 means that no separator of that axis is held.
        EXPECT_EQ(s.draggedRow, -1);
        Send(s, Mouse(ZSystemEvent::MouseMove, grab, 5));
        Send(s, Mouse(ZSystemEvent::MouseMove, grab, 45));
        EXPECT_EQ(Sizes(s.columns), (std::vector<double>{200, 200})) << "up and down changes nothing";
        // The grab point inside the separator is remembered: 10 pixels of pointer travel move the
        // separator by 10, to 210 and not 211.
        Send(s, Mouse(ZSystemEvent::MouseMove, grab + 10, 45));
        EXPECT_EQ(Sizes(s.columns), (std::vector<double>{210, 190}));
        // Dragging changes only the column sizes; the cells' controls get their new places here.
        // The right one starts after 210 pixels and a separator of 4.
        s.Place();
        EXPECT_EQ(t.right.posX, t.inset + 214);
        EXPECT_EQ(t.right.sizeX, 190);
        // Drawn pressed while dragged, then released.
        t.style.drawn.clear();
        ZDrawerToZBitmap drawer;
        s.PaintContent(drawer);
        ASSERT_EQ(t.style.drawn.size(), 1u);
        EXPECT_EQ(t.style.drawn[0].r.left, t.inset + 210);
        // Inclusive, so 210..213 is the 4 pixel separator.
        EXPECT_EQ(t.style.drawn[0].r.right, t.inset + 213);
        EXPECT_EQ(t.style.drawn[0].r.top, t.inset);
        EXPECT_EQ(t.style.drawn[0].direction, 2);
        EXPECT_TRUE(t.style.drawn[0].pressed);
        Send(s, Mouse(ZSystemEvent::LeftButtonUp, grab + 10, 45));
        EXPECT_EQ(s.draggedColumn, -1);
        // Moves 40 pixels on after the release, which would change the sizes if the drag were
        // still held.
        Send(s, Mouse(ZSystemEvent::MouseMove, grab + 50, 45));
        EXPECT_EQ(Sizes(s.columns), (std::vector<double>{210, 190})) << "released";
        // A press beside the separators drags nothing.
        Send(s, Mouse(ZSystemEvent::LeftButtonDown, t.inset + 50, 20));
        EXPECT_EQ(s.draggedColumn, -1);
    }
}

TEST(SplitterDrag, OneColumnHasNoSeparatorAndMinimumsComeFromTheCells) {
    SplitterStyle style;
    ZSplitter s(nullptr, ZString("s"));
    s.SetStyle(&style);
    s.SetGridSize(1, 2);
    ZControl top(&s, ZString("t"));
    top.minSizeY = 20;
    top.keepMinimalSize = true;
    s.SetCellControl(0, 0, &top);
    // Three rows of bad indexes are not needed: one column too far and one negative row must both
    // leave the grid and its one filled cell as they are.
    s.SetCellControl(5, 0, &top); // outside the grid: left alone
    s.SetCellControl(0, -1, &top);
    s.sizeX = 100;
    s.sizeY = 100;
    s.Place();
    // A line's minimum is its cell's minimal size plus 1: 20 + 1 here, and 1 + 1 for the empty
    // cell below.
    EXPECT_EQ(s.rows[0].minimum, 21);
    EXPECT_EQ(s.rows[1].minimum, 2) << "an empty cell counts 1 by 1";
    int32_t w = 0, h = 0;
    s.GetContentSize(w, h);
    EXPECT_EQ(w, 2);
    // The rows' minimums and the one separator of 3 between them.
    EXPECT_EQ(h, 21 + 2 + 3);
    Send(s, Mouse(ZSystemEvent::LeftButtonDown, 50, 20));
    EXPECT_EQ(s.draggedColumn, -1);
    // A grid of no cells must survive Place, which has neither lines nor controls to work on.
    s.SetGridSize(0, 0);
    s.Place(); // nothing to share
    EXPECT_TRUE(s.cells.empty());
}

TEST(SplitterMarkup, ColumnsRowsBackgroundAndTheChildrenInTheCells) {
    // Called before any markup is loaded, as the cases rely on panel elements becoming child
    // controls.
    ZInstallControlMarkupTags();
    struct Case {
        const char* markup;
        // Without attributes the grid is 1 by 1, so the second panel finds no cell. Counts are
        // held to 0..256: 100000 columns become 256 and -3 rows become 0, and no rows means no
        // cells to fill.
        int32_t columns, rows, filled;
    } cases[] = {
        {"<splitter><panel/><panel/></splitter>", 1, 1, 1},
        {"<splitter columns=\"2\" rows=\"1\"><panel/><panel/><panel/></splitter>", 2, 1, 2},
        {"<splitter columns=\"2\" rows=\"0\"><panel/></splitter>", 2, 0, 0},
        {"<splitter columns=\"100000\" rows=\"-3\"/>", 256, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        ZSplitter s(nullptr, ZString("s"), true);
        s.LoadFromXml(*Parse(c.markup));
        EXPECT_EQ(int32_t(s.columns.size()), c.columns);
        EXPECT_EQ(int32_t(s.rows.size()), c.rows);
        int32_t filled = 0;
        for (const ZSplitter::Cell& cell : s.cells)
            filled += cell.control != nullptr;
        EXPECT_EQ(filled, c.filled);
        // Children go into the cells in their order, so the first one is in cell 0.
        if (c.filled) EXPECT_EQ(s.cells[0].control, s.GetChildren()[0]);
        EXPECT_EQ(s.controlType, ZControl::TypePanel) << "framed, no background attribute";
    }
    ZSplitter framed(nullptr, ZString("s"), true);
    framed.LoadFromXml(*Parse("<splitter background=\"0\"/>"));
    EXPECT_EQ(framed.controlType, 1) << "unpainted even when framed";
    framed.LoadFromXml(*Parse("<splitter background=\"1\"/>"));
    EXPECT_EQ(framed.controlType, ZControl::TypeControl);
    ZSplitter plain(nullptr, ZString("p"));
    EXPECT_EQ(plain.controlType, 1);
    EXPECT_FALSE(plain.clickTransparent) << "it takes the clicks on its separators";
}

TEST(SplitterState, SavedWeightsComeBackExactlyAndUnusableOnesKeepTheWeight) {
    ZSplitter s(nullptr, ZString("s"));
    s.SetGridSize(3, 2);
    // A fraction, so that saving whole pixels only would be noticed; 250.5 is exact in binary and
    // can be compared with ==.
    s.columns[1].size = 250.5;
    ZXmlItem saved;
    s.SaveState(saved);
    for (const char* key : {"row0", "row1", "columns0", "columns1", "columns2"})
        EXPECT_TRUE(saved.HasAttribute(ZString(key))) << key;
    // Spoils the weight after saving, so the check below passes only if LoadState puts it back.
    s.columns[1].size = 7;
    s.LoadState(saved);
    EXPECT_EQ(s.columns[1].size, 250.5);

    auto state = Parse(
        "<s columns0=\"nan\" columns1=\"-4\" columns2=\"1e300\" row0=\"0\" row1=\"inf\" columns3=\"5\"/>");
    s.columns = {{10}, {20}, {30}};
    s.rows = {{40}, {50}};
    s.LoadState(*state);
    // NaN and -4 leave 10 and 20 alone, while 1e300 is a usable number and is only capped at 1e9.
    // The key for a fourth column has no column to go to and is ignored.
    EXPECT_EQ(Sizes(s.columns), (std::vector<double>{10, 20, 1e9}));
    // A weight of 0 is refused like infinity, so both rows keep theirs.
    EXPECT_EQ(Sizes(s.rows), (std::vector<double>{40, 50}));
    auto empty = Parse("<s/>");
    s.LoadState(*empty);
    EXPECT_EQ(Sizes(s.rows), (std::vector<double>{40, 50})) << "missing keys keep the weights";
}

} // namespace

namespace {

// A cell's control deleted by the window's code (a view replaced) leaves its cell empty: placing,
// measuring and asking the fill flags never reach the deleted control.
TEST(SplitterCells, ADeletedCellControlLeavesItsCellEmpty) {
    SplitterStyle style;
    ZSplitter s(nullptr, ZString("s"));
    s.SetStyle(&style);
    s.SetGridSize(2, 1);
    ZControl left(&s, ZString("l"));
    auto* right = new ZControl(&s, ZString("r"));
    right->minSizeX = 60;
    right->keepMinimalSize = true;
    s.SetCellControl(0, 0, &left);
    s.SetCellControl(1, 0, right);
    s.sizeX = 404;
    s.sizeY = 50;
    s.Place();
    // Proves that the control counted before it was deleted: 60 + 1.
    ASSERT_EQ(s.columns[1].minimum, 61);
    delete right;
    // Asked before the next Place on purpose, so the fill flags must cope with the deleted control
    // without a layout to tidy up first.
    EXPECT_EQ(s.GetFillFlags(), 3) << "the left control alone stretches";
    s.Place();
    EXPECT_EQ(s.GetCell(1, 0).control, nullptr);
    EXPECT_EQ(s.columns[1].minimum, 2) << "an empty cell counts 1 by 1";
    int32_t w = 0, h = 0;
    s.GetContentSize(w, h);
    // The left cell's minimum, the empty cell's 2 and the separator's 4.
    EXPECT_EQ(w, left.minSizeX + 1 + 2 + 4);
    EXPECT_EQ(s.GetCell(0, 0).control, &left);
    // The empty column still takes its equal share: 404 - 4 leaves 400, so 200 for the left
    // control.
    EXPECT_EQ(left.sizeX, 200);
}

} // namespace
