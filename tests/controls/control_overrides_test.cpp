// What standard controls do in the control slots the layouts and the pointer use: the
// splitter's cells and separators, the scroller's bars and container, the tab set's pointer and
// the keys it hands to its selected page, the selector's placing, and the file list's path.

#include <string>

#include <gtest/gtest.h>

#include "controls/ZFileListBox.h"
#include "controls/ZScroller.h"
#include "controls/ZSelector.h"
#include "controls/ZSplitter.h"
#include "controls/ZTabSet.h"
#include "tests/controls/ControlsTestStyle.h"
#include "tests/gui/stml/StmlDump.h"
#include "values/ZValue.h"

namespace {

struct Rect {
    int32_t x, y, w, h;
};

void ExpectPlaced(ZControl& c, Rect r) {
    EXPECT_EQ(c.posX, r.x) << StmlUtf8(c.name);
    EXPECT_EQ(c.posY, r.y) << StmlUtf8(c.name);
    EXPECT_EQ(c.sizeX, r.w) << StmlUtf8(c.name);
    EXPECT_EQ(c.sizeY, r.h) << StmlUtf8(c.name);
}

// Two columns weighing 100 and 300 by two rows weighing 200 and 300, separators 4 wide and 3
// high: in 404 x 53 the cells are 100 | 300 by 20 | 30.
struct SplitterFixture : ::testing::Test {
    SplitterFixture() {
        style.metrics = {{23, 3}, {24, 4}};
        splitter.SetStyle(&style);
        splitter.SetGridSize(2, 2);
        ZControl* cells[] = {&a, &b, &c, &d};
        const int32_t ratios[][2] = {{100, 200}, {300, 200}, {100, 300}, {300, 300}};
        for (int i = 0; i < 4; ++i) {
            cells[i]->layoutRatioX = ratios[i][0];
            cells[i]->layoutRatioY = ratios[i][1];
            splitter.SetCellControl(i % 2, i / 2, cells[i]);
        }
        splitter.sizeX = 404;
        splitter.sizeY = 53;
        splitter.Place();
    }
    ControlsTestStyle style;
    ZSplitter splitter{nullptr, ZString("splitter")};
    ZControl a{&splitter, ZString("a")}, b{&splitter, ZString("b")};
    ZControl c{&splitter, ZString("c")}, d{&splitter, ZString("d")};
};

TEST_F(SplitterFixture, CellsShareTheClientAndKeepTheirProportions) {
    ExpectPlaced(a, {0, 0, 100, 20});
    ExpectPlaced(b, {104, 0, 300, 20});
    ExpectPlaced(c, {0, 23, 100, 30});
    ExpectPlaced(d, {104, 23, 300, 30});
    // Placed again in twice the width: the sizes are pixels now and keep their proportion.
    splitter.sizeX = 804;
    splitter.Place();
    ExpectPlaced(a, {0, 0, 200, 20});
    ExpectPlaced(b, {204, 0, 600, 20});
    ExpectPlaced(d, {204, 23, 600, 30});
    // Sizes of unequal real parts: each cell spans the truncated sums.
    splitter.SetGridSize(3, 2);
    splitter.columns = {{1.0}, {1.0}, {1.0}};
    splitter.sizeX = 2 * 4 + 100;
    splitter.Place();
    EXPECT_DOUBLE_EQ(splitter.columns[0].size, 100.0 / 3);
    ExpectPlaced(a, {0, 0, 33, 20});
    ExpectPlaced(b, {37, 0, 33, 20}); // 33.3 + 4 to 70.7 - 1
}

TEST_F(SplitterFixture, PointerOverTheSeparators) {
    ZCursor* cursor = nullptr;
    struct Case {
        int32_t x, y, dragColumn, dragRow, cursor;
    } cases[] = {
        {50, 10, -1, -1, ZControl::CursorArrow},
        {100, 10, -1, -1, ZControl::CursorArrowLeftRight},
        {103, 52, -1, -1, ZControl::CursorArrowLeftRight},
        {104, 10, -1, -1, ZControl::CursorArrow},
        {50, 20, -1, -1, ZControl::CursorArrowUpDown},
        {300, 22, -1, -1, ZControl::CursorArrowUpDown},
        {102, 21, -1, -1, ZControl::CursorSize},
        {500, 21, -1, -1, ZControl::CursorArrow}, // outside the client rectangle
        // While dragging, the dragged separators decide wherever the pointer is.
        {50, 10, 0, -1, ZControl::CursorArrowLeftRight},
        {50, 10, -1, 0, ZControl::CursorArrowUpDown},
        {102, 50, 0, 0, ZControl::CursorSize},
    };
    for (const Case& k : cases) {
        splitter.draggedColumn = k.dragColumn;
        splitter.draggedRow = k.dragRow;
        EXPECT_EQ(splitter.GetCursorAt(k.x, k.y, cursor), k.cursor) << k.x << ", " << k.y;
    }
    int32_t column = 0, row = 0;
    splitter.SeparatorAt(102, 21, column, row, true);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(splitter.grabX, 2);
    EXPECT_EQ(splitter.grabY, 1);
    // One column has no column separator.
    splitter.draggedColumn = splitter.draggedRow = -1;
    splitter.SetGridSize(1, 2);
    EXPECT_EQ(splitter.GetCursorAt(100, 10, cursor), ZControl::CursorArrow);
    EXPECT_EQ(splitter.GetCursorAt(100, 21, cursor), ZControl::CursorArrowUpDown);
}

// A frame of 2 pixels around the client rectangle: the cells lie inside it, and each column's
// cell ends just before the separator the pointer finds there.
class FramedStyle : public ControlsTestStyle {
public:
    void GetClientRect(ZControl* control, ZRect& content, ZRect& client) override {
        ControlsTestStyle::GetClientRect(control, content, client);
        client = {client.left + 2, client.top + 2, client.right - 2, client.bottom - 2};
    }
};

TEST(Splitter, AFramedSplitterPlacesItsCellsInItsClientRectangle) {
    FramedStyle style;
    style.metrics = {{23, 3}, {24, 4}};
    ZSplitter splitter(nullptr, ZString("splitter"), true);
    splitter.SetStyle(&style);
    splitter.SetGridSize(2, 2);
    ZControl a(&splitter, ZString("a")), b(&splitter, ZString("b")), d(&splitter, ZString("d"));
    a.layoutRatioX = b.layoutRatioX = d.layoutRatioX = 100;
    a.layoutRatioY = b.layoutRatioY = d.layoutRatioY = 100;
    splitter.SetCellControl(0, 0, &a);
    splitter.SetCellControl(1, 0, &b);
    splitter.SetCellControl(1, 1, &d);
    splitter.sizeX = 4 + 4 + 200;
    splitter.sizeY = 4 + 3 + 60;
    splitter.Place();
    ExpectPlaced(a, {2, 2, 100, 30});
    ExpectPlaced(b, {2 + 104, 2, 100, 30});
    ExpectPlaced(d, {2 + 104, 2 + 33, 100, 30});
    int32_t column = -1, row = -1;
    splitter.SeparatorAt(a.posX + a.sizeX, a.posY, column, row, false);
    EXPECT_EQ(column, 0);
    splitter.SeparatorAt(a.posX + a.sizeX - 1, a.posY + a.sizeY, column, row, false);
    EXPECT_EQ(column, -1);
    EXPECT_EQ(row, 0);
}

TEST(ScrollBar, RangesAndReset) {
    ZScrollBar bar(nullptr, ZString("bar"), 2, 0, 100, 0, 10, 1);
    EXPECT_EQ(bar.controlType, ZScrollBar::TypeVertical);
    struct Case {
        int32_t minimum, maximum, position, page;
        int32_t wantPosition, wantPage;
        bool enabled;
    } cases[] = {
        {0, 99, 95, 10, 90, 10, true},
        {0, 5, 3, 10, 0, 6, false},
        {0, 300, 250, 100, 201, 100, true},
        {10, 20, 0, 5, 10, 5, true},
    };
    for (const Case& c : cases) {
        bar.SetRange(c.minimum, c.maximum, c.position, c.page, false);
        EXPECT_EQ(bar.GetPosition(), c.wantPosition) << c.maximum;
        EXPECT_EQ(bar.GetPage(), c.wantPage) << c.maximum;
        EXPECT_EQ(bar.enabled, c.enabled) << c.maximum;
    }
    bar.SetRange(0, 300, 50, 100, false);
    ASSERT_TRUE(bar.enabled);
    bar.Reset(false);
    EXPECT_EQ(bar.GetMinimum(), 0);
    EXPECT_EQ(bar.GetMaximum(), 100);
    EXPECT_EQ(bar.GetPosition(), 0);
    EXPECT_EQ(bar.GetPage(), 100);
    EXPECT_FALSE(bar.enabled);
}

TEST(Scroller, BarsFollowTheContainer) {
    ZScroller scroller(nullptr, ZString("scroller"), ZScroller::HorizontalBar | ZScroller::VerticalBar);
    ZControl& container = *scroller.GetContainer();
    ZScrollBar& h = *scroller.GetHorizontalBar();
    ZScrollBar& v = *scroller.GetVerticalBar();
    EXPECT_EQ(StmlUtf8(h.name), "hscrollbar");
    EXPECT_EQ(StmlUtf8(v.name), "vscrollbar");
    EXPECT_EQ(StmlUtf8(container.name), "container");
    scroller.sizeX = 100;
    scroller.sizeY = 50;
    container.minSizeX = 300;
    container.minSizeY = 20;
    h.SetRange(0, 300, 50, 100, false);
    scroller.Place();
    // Wider than the client: scrolled by the bar, whose position is kept.
    EXPECT_EQ(h.GetMaximum(), 300);
    EXPECT_EQ(h.GetPage(), 100);
    EXPECT_EQ(h.GetPosition(), 50);
    EXPECT_TRUE(h.enabled);
    EXPECT_EQ(container.posX, -50);
    EXPECT_EQ(container.sizeX, 300);
    // Lower than the client: the bar is reset and disabled, the container as high as the client.
    EXPECT_EQ(v.GetMaximum(), 100);
    EXPECT_EQ(v.GetPage(), 100);
    EXPECT_FALSE(v.enabled);
    EXPECT_EQ(container.posY, 0);
    EXPECT_EQ(container.sizeY, 50);

    // A second placement after the bar moved, then after the container shrank.
    h.SetPosition(120, false);
    scroller.Place();
    EXPECT_EQ(container.posX, -120);
    container.minSizeX = 80;
    scroller.Place();
    EXPECT_FALSE(h.enabled);
    EXPECT_EQ(h.GetPosition(), 0);
    EXPECT_EQ(container.posX, 0);
    EXPECT_EQ(container.sizeX, 100);

    // Without a horizontal bar the container is as wide as the client even when it needs more.
    container.minSizeX = 300;
    h.visible = false;
    scroller.Place();
    EXPECT_EQ(container.sizeX, 100);
    // Without either bar the container simply takes the client.
    v.visible = false;
    container.sizeX = container.sizeY = 7;
    scroller.Place();
    EXPECT_EQ(container.sizeX, 100);
    EXPECT_EQ(container.sizeY, 50);
}

// Inside a frame of 2 pixels: the container starts at the client rectangle's corner, moved by
// the bar's position, with or without the bar.
TEST(Scroller, AFramedScrollerKeepsItsContainerInsideTheFrame) {
    FramedStyle style;
    ZScroller scroller(nullptr, ZString("scroller"), ZScroller::HorizontalBar | ZScroller::VerticalBar);
    scroller.SetStyle(&style);
    ZControl& container = *scroller.GetContainer();
    scroller.sizeX = 104;
    scroller.sizeY = 54;
    container.minSizeX = 300;
    container.minSizeY = 20;
    scroller.GetHorizontalBar()->SetRange(0, 300, 50, 100, false);
    scroller.Place();
    ExpectPlaced(container, {2 - 50, 2, 300, 50});
    scroller.GetHorizontalBar()->visible = false;
    scroller.Place();
    ExpectPlaced(container, {2, 2, 100, 50});
}

// A page that counts the shortcut calls it runs.
class Page : public ZControl {
public:
    using ZControl::ZControl;
    int32_t calls = 0;
    void OnShortcut(ZOnKeyboardShortcutParams*) { ++calls; }
};

TEST(TabSet, PointerOverTabsAndKeysForTheSelectedPage) {
    ZCursor* cursor = nullptr;
    // Edges of 1 and an overlap of 4: tabs 28 and 32 wide span 0..29 and 26..59.
    ControlsTestStyle style;
    style.metrics = {{12, 1}, {13, 1}, {14, 4}};
    ZTabSet tabs(nullptr, ZString("tabs"));
    Page page(nullptr, ZString("page"));
    ZKeyboardShortcut ctrlS;
    ctrlS.keyCode = 'S';
    ctrlS.modifiers = ZKeyboardShortcut::Control;
    page.onKeyboardShortcut.AddHandler(&page, &Page::OnShortcut, ctrlS);
    tabs.SetStyle(&style);
    tabs.contentRect = {0, 0, 59, 15};
    tabs.tabs.resize(2);
    tabs.tabs[0].width = 28;
    tabs.tabs[1].width = 32;
    tabs.tabs[1].page = &page;
    EXPECT_EQ(tabs.TabAtPoint(28, 0), 0) << "the first tab holding the point";
    EXPECT_EQ(tabs.TabAtPoint(59, 15), 1);
    EXPECT_EQ(tabs.TabAtPoint(60, 5), -1);
    EXPECT_EQ(tabs.GetCursorAt(59, 15, cursor), ZTabSet::CursorLink);
    EXPECT_EQ(tabs.GetCursorAt(10, 16, cursor), ZControl::CursorArrow);

    auto key = [](int32_t type, int32_t code, uint8_t state) {
        ZSystemEvent e;
        e.type = type;
        e.key = code;
        e.state = state;
        return e;
    };
    struct Case {
        int32_t selected;
        ZSystemEvent event;
        int32_t handled, calls;
    } cases[] = {
        {1, key(ZSystemEvent::KeyDown, 'S', ZControl::Ctrl), 1, 1},
        {1, key(ZSystemEvent::KeyUp, 'S', ZControl::Ctrl), 1, 0},
        {1, key(ZSystemEvent::KeyDown, 'S', 0), 0, 0},
        {1, key(ZSystemEvent::LeftButtonDown, 'S', ZControl::Ctrl), 0, 0},
        {0, key(ZSystemEvent::KeyDown, 'S', ZControl::Ctrl), 0, 0}, // a tab without a page
        {2, key(ZSystemEvent::KeyDown, 'S', ZControl::Ctrl), 0, 0}, // no such tab
        {-1, key(ZSystemEvent::KeyDown, 'S', ZControl::Ctrl), 0, 0},
    };
    for (Case& c : cases) {
        tabs.selected = c.selected;
        page.calls = 0;
        EXPECT_EQ(tabs.PreviewEvent(nullptr, c.event), c.handled) << c.selected << " " << c.event.type;
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_EQ(page.calls, c.calls) << c.selected << " " << c.event.type;
    }
}

// A value of four steps at a given position.
class Steps : public ZValue {
public:
    double at = 0.0;
    int32_t GetStepCount() const override { return 4; }
    double Get01() const override { return at; }
};

TEST(Selector, PlacingActualisesFromTheBoundValue) {
    ZSelector selector(nullptr, ZString("selector"));
    selector.sizeX = 40;
    selector.sizeY = 10;
    selector.selected = 3;
    int32_t before = selector.GetInvalidateCount();
    selector.Place();
    EXPECT_EQ(selector.selected, 3) << "unbound: kept";
    EXPECT_GT(selector.GetInvalidateCount(), before);
    Steps value;
    selector.value = &value;
    for (double at : {2.0 / 3, 0.0, 1.0}) {
        value.at = at;
        selector.Place();
        EXPECT_EQ(selector.selected, value.GetStepIndex());
    }
    EXPECT_EQ(selector.selected, 3);
    EXPECT_EQ(selector.visibleRect.right, 39) << "and placed";
}

TEST(FileList, CurrentFilePath) {
    ZFileListBox list(nullptr, ZString("files"));
    list.folder = ZString("/home/user/Presets");
    list.AddEntry(ZString("Warm.zpresets"), false);
    list.AddEntry(ZString("Banks"), true);
    struct Case {
        int32_t current;
        const char* name;
        const char* path;
    } cases[] = {
        {0, "Warm.zpresets", "/home/user/Presets/Warm.zpresets"},
        {1, "", ""}, // a folder
        {-1, "", ""},
        {2, "", ""},
    };
    for (const Case& c : cases) {
        list.currentItem = c.current;
        EXPECT_EQ(StmlUtf8(list.GetCurrentFileName()), c.name) << c.current;
        EXPECT_EQ(StmlUtf8(list.GetCurrentFilePath()), c.path) << c.current;
    }
    list.folder = ZString("/home/user/Presets/");
    list.currentItem = 0;
    EXPECT_EQ(StmlUtf8(list.GetCurrentFilePath()), "/home/user/Presets/Warm.zpresets");
}

} // namespace
