/*
 * Gives list box and tree tests a headless setup with predictable pixels, input events and event
 * counts. ListTest replaces the base fixture's root window with one that uses ListStyle, whose
 * parts are filled rectangles, so pictures can be compared pixel by pixel. A test creates a
 * control, gives it a size with Lay, dispatches events made by Mouse, Key or Wheel, and reads the
 * counts in Posted. Control events are queued, so Posted::Run has to execute the queue before a
 * count means anything. StateTest adds a folder for saved window states, and PaintPicture feeds
 * ExpectGolden.
 */
#pragma once
// List boxes and trees under the flat test style: rows 20 high, check boxes 10 wide, a scroll
// bar 10 wide; item selection, check boxes, tree lines and open boxes drawn as plain shapes; and
// what the posted events of a control delivered.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ZListBoxT.h"
#include "controls/list/ZListBox.h"
#include "core/ZEvent.h"
#include "graphics/ZColorOp.h"
#include "tests/controls/ControlsTestStyle.h"
#include "tests/gui/GuiTestKit.h"
#include "tests/gui/support/TextFit.h"

// Opaque ARGB values, all different, so that each part can be told apart in a picture.
constexpr uint32_t ItemFill = 0xFF3050A0;     // a selected item
constexpr uint32_t CurrentFrame = 0xFFFFD000; // the current item's marking
constexpr uint32_t CheckFrame = 0xFF000000;
constexpr uint32_t CheckOn = 0xFF20C020;
constexpr uint32_t CheckGrayed = 0xFF909090;
constexpr uint32_t TreeLine = 0xFFA0A0A0;
constexpr uint32_t BoxFrame = 0xFF404040;

class ListStyle : public ControlsTestStyle {
public:
    ListStyle() {
        // Tests click at fixed coordinates and expect fixed sizes worked out from these figures,
        // such as y = 45 for the third row of 20. Changing one means changing those tests as well.
        metrics = {{6, 20}, {7, 10}, {8, 20}, {9, 10}, {10, 255}, {11, 128}, {19, 20}};
        defaultSize = {10, 10};
    }
    void DrawItemSelection(ZControl*, ZDrawerToZBitmap& d, const ZRect& r, uint8_t flags,
                           bool current) override {
        // Bit 8 of the flags marks a selected item. The fill comes first so that the frame of a
        // current item stays visible on top; a current item that is not selected gets the frame
        // alone.
        if (flags & 8) d.FillRectangle(r, ColorOf(ItemFill), ZColorOp::Copy);
        if (current) Frame(d, r, CurrentFrame);
    }
    void DrawItemCheckBox(ZControl*, ZDrawerToZBitmap& d, uint8_t flags, const ZRect& r) override {
        Frame(d, r, CheckFrame);
        // Rectangle edges are inclusive, so starting 2 pixels in leaves a gap of one pixel between
        // frame and mark.
        const ZRect inner{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
        // The two low bits hold the check state: 1 is on, 2 is grayed, and any other value leaves
        // the empty frame.
        if ((flags & 3) == 1) d.FillRectangle(inner, ColorOf(CheckOn), ZColorOp::Copy);
        if ((flags & 3) == 2) d.FillRectangle(inner, ColorOf(CheckGrayed), ZColorOp::Copy);
    }
    // The white fill covers whatever was drawn beneath. The horizontal bar is drawn in both states
    // and the vertical one only when closed, which gives a minus for open and a plus for closed.
    void DrawTreeExpander(ZControl*, ZDrawerToZBitmap& d, const ZRect& r, bool open) override {
        d.FillRectangle(r, ColorOf(0xFFFFFFFF), ZColorOp::Copy);
        Frame(d, r, BoxFrame);
        const int32_t cy = (r.top + r.bottom) / 2, cx = (r.left + r.right) / 2;
        d.FillRectangle({r.left + 2, cy, r.right - 2, cy}, ColorOf(BoxFrame), ZColorOp::Copy);
        if (!open) d.FillRectangle({cx, r.top + 2, cx, r.bottom - 2}, ColorOf(BoxFrame), ZColorOp::Copy);
    }
    void DrawTreeLines(ZControl*, ZDrawerToZBitmap& d, int32_t x1, int32_t y1, int32_t x2,
                       int32_t y2) override {
        // The end points may come in either order, so they are sorted first. A horizontal or
        // vertical line becomes a rectangle one pixel thick; a slanted one would fill its whole
        // bounding box.
        d.FillRectangle({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)},
                        ColorOf(TreeLine), ZColorOp::Copy);
    }
    static void Frame(ZDrawerToZBitmap& d, const ZRect& r, uint32_t argb) {
        const ZColor c = ColorOf(argb);
        d.FillRectangle({r.left, r.top, r.right, r.top}, c, ZColorOp::Copy);
        d.FillRectangle({r.left, r.bottom, r.right, r.bottom}, c, ZColorOp::Copy);
        d.FillRectangle({r.left, r.top, r.left, r.bottom}, c, ZColorOp::Copy);
        d.FillRectangle({r.right, r.top, r.right, r.bottom}, c, ZColorOp::Copy);
    }
};

// Counts the posted calls of the events it listens to, once the posted events ran.
struct Posted : ZEventTarget {
    int32_t selection = 0, checks = 0, firstVisible = 0, dragged = 0, finished = 0, enter = 0, open = 0;
    std::vector<void*> checkedItems, openedItems;
    void Selection(ZOnNotifyParams*) { ++selection; }
    void FirstVisible(ZOnNotifyParams*) { ++firstVisible; }
    void Dragged(ZOnNotifyParams*) { ++dragged; }
    void Finished(ZOnNotifyParams*) { ++finished; }
    void Enter(ZOnNotifyParams*) { ++enter; }
    // Items are kept as untyped pointers so that one Posted can listen to lists of different item
    // types.
    template <class T>
    void Check(ZOnItemParams<T*>* p) {
        ++checks;
        checkedItems.push_back(p->item);
    }
    template <class T>
    void Open(ZOnItemParams<T*>* p) {
        ++open;
        openedItems.push_back(p->item);
    }
    // Enter is left out on purpose of the counts: a list without an Enter listener lets the key
    // pass on, which the input tests check, so they attach that handler themselves.
    template <class List>
    void Listen(List& list) {
        list.onSelectionChanged.AddHandler(this, &Posted::Selection);
        list.onItemCheckChanged.AddHandler(this, &Posted::Check<typename List::Item>);
        list.onFirstVisibleChanged.AddHandler(this, &Posted::FirstVisible);
        list.onItemsDragged.AddHandler(this, &Posted::Dragged);
        list.onDragFinished.AddHandler(this, &Posted::Finished);
    }
    // Runs what was posted; the counts keep adding up until Clear.
    Posted& Run() {
        // The queue is shared, so events of other controls run here too. Returning the object lets
        // a test write posted.Run().selection and read the count after the events ran.
        ZGlobalEventProcessor.ExecuteEvents();
        return *this;
    }
    void Clear() {
        // Pending events run before the counters are reset; otherwise they would be counted by the
        // next Run.
        ZGlobalEventProcessor.ExecuteEvents();
        selection = checks = firstVisible = dragged = finished = enter = open = 0;
        checkedItems.clear();
        openedItems.clear();
    }
};

// A headless root whose default style is the list style.
class ListTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The global is cleared before the old root is deleted, so that it does not point at a
        // dead object in between. The window system is then fetched again, because the one held so
        // far came from the old root.
        ZGlobalWindows = nullptr;
        delete root;
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
    }

public:
    // Sizes the control and places it: its own layouts put the scroll bar at the right.
    template <class C>
    static void Lay(C& control, int32_t width, int32_t height) {
        control.sizeX = width;
        control.sizeY = height;
        control.Place();
    }
    static ZSystemEvent Mouse(int32_t type, int32_t x, int32_t y, uint8_t state = 0) {
        ZSystemEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.state = state;
        return e;
    }
    static ZSystemEvent Key(int32_t type, int32_t key, uint8_t state = 0) {
        ZSystemEvent e;
        e.type = type;
        e.key = key;
        e.state = state;
        return e;
    }
    static ZSystemEvent Wheel(int32_t delta) {
        ZSystemEvent e;
        e.type = ZSystemEvent::MouseWheel;
        e.wheelDelta = delta;
        return e;
    }
    ListStyle style;
};

// Each character is cut to one byte, so this suits ASCII texts only.
inline std::string Text(const ZString& text) {
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out += char(text.GetChar(i));
    return out;
}

// An item of a fixed height of its own (the measured layout asks it), named by its text.
struct Row {
    // 0x24 combines 0x04, an enabled item, with 0x20, an item that has a check box. Selecting adds
    // 8, giving 0x2C.
    uint8_t flags = 0x24;
    int32_t height = 20;
    ZString name;
    bool marker = false;
    ZContentRef GetContent(ZControl*, uint8_t) const { return ZContentRef(name, 24); }
    int32_t Measure(ZControl*, int32_t, bool) const { return height; }
    ZString GetIdentity() const { return name; }
};
using RowList = ZListBoxT<ZList<Row, 2>>;

// Rows named "0", "1", ... of the given heights (one entry per row).
inline void AddRows(RowList& list, const std::vector<int32_t>& heights) {
    // Names come from the item count at the time of adding, so a second call goes on counting:
    // after three rows the next one is "3".
    for (size_t i = 0; i < heights.size(); ++i) {
        auto* row = new Row;
        row->height = heights[i];
        row->name = ZString::FromInt64(int64_t(list.GetItemCount()));
        list.AddItem(row);
    }
}
inline std::vector<int32_t> Heights(int32_t n, int32_t height = 20) {
    return std::vector<int32_t>(size_t(n), height);
}
// The row names in list order.
inline std::string Names(RowList& list) {
    std::string out;
    for (int32_t i = 0; i < list.GetItemCount(); ++i)
        out += Text(list.GetItem(i)->name) + (i + 1 < list.GetItemCount() ? " " : "");
    return out;
}

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "controls/ZControlMarkupTags.h"
#include "gui/ZWindow.h"
#include "gui/markup/ZXmlLoader.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"

inline std::unique_ptr<ZXmlItem> ParseXml(const std::string& text) {
    auto item = std::make_unique<ZXmlItem>();
    ZMemoryStream stream;
    stream.Write(text.data(), int32_t(text.size()));
    // Writing leaves the stream position at the end, so it is moved back before reading. A failed
    // parse is reported but does not stop the test, and the item is returned all the same.
    stream.Seek(0, 0);
    EXPECT_TRUE(item->LoadFromStream(stream)) << text;
    return item;
}

// A file that cannot be opened gives an empty string, not an error.
inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Window states in a folder of the test's own, which is also its XDG_DATA_HOME.
class StateTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        // The test's name is part of the path, and the folder is removed before it is created, so
        // files left by an earlier run cannot be loaded by mistake.
        folder = ::testing::TempDir() + "list-state-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        ZSetWindowStateFolder(ZString::Copy8Bit(folder.c_str()));
        ZInstallControlMarkupTags();
        ZControl::ZXmlLoader::RegisterAll();
    }
    void TearDown() override {
        ZSetWindowStateFolder(ZString());
        std::filesystem::remove_all(folder);
        ListTest::TearDown();
    }
    void WriteState(const char* window, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a window loads it.
        std::ofstream(folder + "/" + window + ".winstate", std::ios::binary) << text;
    }
    std::string ReadState(const char* window) { return ReadText(folder + "/" + window + ".winstate"); }
    std::string folder;
};

#include "gui/control/ZRenderer.h"

// The control's content painted through a drawer of its style on white, as the window's paint
// pass draws it.
template <class C>
ZBitmap PaintPicture(C& control) {
    ZBitmap picture;
    picture.SetSize(control.sizeX, control.sizeY);
    ZDrawerUsingStyle drawer(&control, control.GetStyle(), &picture);
    // Edges are inclusive, hence the - 1: a control 100 wide is painted from 0 to 99. Its size
    // must be set before the call.
    drawer.SetClipRect({0, 0, control.sizeX - 1, control.sizeY - 1});
    drawer.FillRectangle({0, 0, control.sizeX - 1, control.sizeY - 1}, ColorOf(0xFFFFFFFF), ZColorOp::Copy);
    control.PaintContent(drawer);
    return picture;
}

inline int CountDifferences(ZBitmap& a, ZBitmap& b) {
    // A size mismatch gives -1, which fails a comparison with 0 just as differing pixels do.
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return -1;
    int differ = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            const ZColor p = a.GetRow(y)[x], q = b.GetRow(y)[x];
            // A pixel counts once however many of its channels differ.
            differ += p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a;
        }
    return differ;
}

// The picture against its reviewed golden (VANDREL_UPDATE_GOLDENS=1 writes it anew).
inline void ExpectGolden(ZBitmap& picture, const std::string& relative) {
    textfit::ExpectFits(relative);
    const std::string path = std::string(VANDREL_SOURCE_DIR) + "/tests/controls/" + relative;
    // When updating, the picture is written first and then read back by the same comparison below,
    // so a picture that does not survive the PNG file still fails.
    if (std::getenv("VANDREL_UPDATE_GOLDENS")) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        picture.SavePNGFile(ZString::Copy8Bit(path.c_str()));
    }
    ZBitmap golden;
    golden.LoadPNGFile(ZString::Copy8Bit(path.c_str()));
    EXPECT_EQ(CountDifferences(picture, golden), 0) << path;
}
