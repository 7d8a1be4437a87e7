// The window class, painting through the back buffer, window shapes, pointers, the drag frame and
// the GUI root.

#include <cstdlib>
#include <stdexcept>

#include "core/ZThread.h"
#include "graphics/ZGdiObjects.h"
#include "gui/control/ZLabelCreator.h"
#include "gui/events/ZControlInvalidator.h"
#include "gui/win32/ZCursor.h"
#include "gui/win32/ZWindowProc.h"
#include "platform/win32/GdiLog.h"
#include "platform/win32/WinGdi.h"
#include "tests/gui/WindowKit.h"

#include "tests/gui/ReportRecorder.h"

namespace {

// Copies the text unit by unit, so names can be compared with u"" literals and handed to window
// calls that want a char16_t pointer.
std::u16string Units(const ZString& text) {
    std::u16string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out.push_back(text.GetChar(i));
    return out;
}

using PaintTest = WindowTest;

TEST_F(PaintTest, TheWindowClassAndItsRegistration) {
    const std::u16string name = Units(ws->GetClassName());
    // Seven letters of prefix and eight hexadecimal digits make 15, so substr(7) below is exactly
    // the number.
    ASSERT_EQ(name.size(), 15u);
    EXPECT_EQ(name.substr(0, 7), u"ZWindow");
    for (char16_t c : name.substr(7))
        EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')) << "upper-case hexadecimal";
    WNDCLASSEXW wc;
    // The result of the lookup is kept as the class's atom; it must be the very one the back end
    // stored when it registered.
    const ATOM atom = ATOM(GetClassInfoExW(GetModuleHandleW(nullptr), name.c_str(), &wc));
    ASSERT_NE(atom, 0);
    EXPECT_EQ(ws->GetClassAtom(), atom);
    EXPECT_EQ(wc.style, 0x8Bu);
    EXPECT_EQ(wc.lpfnWndProc, &ZWindowProc);
    EXPECT_EQ(wc.hCursor, nullptr);
    // With the null brush the system fills no background of its own before a paint.
    EXPECT_EQ(wc.hbrBackground, GetStockObject(NULL_BRUSH));
    EXPECT_EQ(wc.cbClsExtra, 0);
    EXPECT_EQ(wc.cbWndExtra, 0);
    // A second back end registers a name of its own.
    ZWindowSystemMSWindows second;
    // Initialize answers with the atom of the registered class, so anything but 0 means success.
    EXPECT_NE(second.Initialize(root), 0);
    EXPECT_NE(Ascii(second.GetClassName()), Ascii(ws->GetClassName()));
    // A name taken already: the atom is 0 and nothing is thrown.
    const uint64_t next =
        uint64_t(ZString::ToInt64(ZString(Ascii(second.GetClassName()).substr(7).c_str()), 16)) + 1;
    // The number in the name goes up by one with each back end, so the second's number plus one is
    // what the third will ask for: after ZWindow0000000A comes ZWindow0000000B. The buffer holds
    // those 15 characters and the terminator.
    char taken[16];
    std::snprintf(taken, sizeof taken, "ZWindow%08llX", static_cast<unsigned long long>(next));
    std::u16string takenName(taken, taken + 15);
    WNDCLASSEXW other;
    other.lpfnWndProc = &DefWindowProcW;
    other.lpszClassName = takenName.c_str();
    ASSERT_NE(RegisterClassExW(&other), 0);
    ZWindowSystemMSWindows third;
    EXPECT_EQ(third.Initialize(root), 0);
    // The test registered this class itself, so it also gives the name back.
    UnregisterClassW(takenName.c_str(), nullptr);
}

TEST_F(PaintTest, TheForegroundControlIsNoneForAForeignWindow) {
    ZWindow w(nullptr, ZString("Main"), ZString("Main"));
    Place(w, 10, 10, 50, 50);
    w.ShowWindow();
    w.ActivateWindow();
    EXPECT_EQ(ws->GetForegroundControl(), &w);
    HWND foreign = ForeignWindow(u"Another program", 300, 300);
    SetForegroundWindow(foreign);
    // Once another program's window is in front the answer is null; the control that was active
    // before is not remembered in its place.
    EXPECT_EQ(ws->GetForegroundControl(), nullptr);
    DestroyWindow(foreign);
}

TEST_F(PaintTest, APaintedWindowMatchesTheReviewedGolden) {
    Scene scene(*root);
    Place(scene.window, 200, 200, 120, 90);
    scene.window.ShowWindow();
    Drain();
    ZBitmap shown;
    ASSERT_TRUE(ReadScreen(Handle(scene.window), shown));
    ASSERT_EQ(shown.GetWidth(), 120);
    ASSERT_EQ(shown.GetHeight(), 90);
    // With the variable set, the screen is saved first and then loaded back as the golden. Such a
    // run compares the picture with itself, so it says nothing about whether the picture is right.
    if (std::getenv("VANDREL_UPDATE_GOLDENS")) shown.SavePNGFile(ZString(GoldenPath().c_str()));
    ZBitmap golden;
    golden.LoadPNGFile(ZString(GoldenPath().c_str()));
    // Both sizes are asserted before the loop, which indexes the rows of both bitmaps without a
    // check of its own.
    ASSERT_EQ(golden.GetWidth(), 120);
    ASSERT_EQ(golden.GetHeight(), 90);
    // Pixels are counted and checked once at the end, so a changed picture gives one failure with
    // the extent of the change. There is no tolerance: one step in any channel, alpha included,
    // counts the pixel.
    int differ = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            const ZColor a = golden.GetRow(y)[x], b = shown.GetRow(y)[x];
            differ += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
        }
    EXPECT_EQ(differ, 0);
}

// A window that counts its paints and the area each one covered.
class CountingWindow : public FrameWindow {
public:
    using FrameWindow::FrameWindow;
    std::vector<ZRect> areas;
    // Notes the area before the base class paints, so each call leaves one entry, and no entry
    // means that the tree was never painted.
    void PaintTree(ZDrawerToZBitmap& drawer) override {
        areas.push_back(GetRepaintArea());
        ZWindow::PaintTree(drawer);
    }
};

TEST_F(PaintTest, UpdatesResizesAndTheBackBuffer) {
    CountingWindow w(nullptr, ZString("Main"), ZString("Main"));
    Place(w, 50, 50, 64, 48);
    w.ShowWindow();
    Drain();
    ASSERT_FALSE(w.areas.empty());
    // The descriptor is fetched once and read again after the resize: the back buffer is a member
    // of it, so a new buffer appears under the same pointer.
    ZMSWindowsWindowDescriptor* d = ZWindowSystemMSWindows::GetDescriptor(&w);
    EXPECT_EQ(d->backBuffer.GetWidth(), 64);
    ASSERT_NE(d->backBuffer.GetDirectSys(), nullptr) << "a DIB section, so that GDI copies from it";
    EXPECT_EQ(d->drawer.GetTarget(), &d->backBuffer);
    // An empty update rectangle paints nothing.
    w.areas.clear();
    HDC screen = GetDC(Handle(w));
    ZWin32DC dc(screen, false);
    // Left equals right and top equals bottom, so the rectangle holds no pixel.
    ws->PaintWindow(&w, 5, 5, 5, 5, dc);
    EXPECT_TRUE(w.areas.empty());
    // A part: only that part.
    RECT part{10, 10, 20, 20};
    InvalidateRect(Handle(w), &part, FALSE);
    Drain();
    ASSERT_EQ(w.areas.size(), 1u);
    // A RECT excludes its right and bottom edge while a ZRect includes them, so 10 to 20 becomes
    // 10 to 19.
    EXPECT_EQ(w.areas[0], (ZRect{10, 10, 19, 19}));
    // Resized between two paints: a new back buffer, painted whole.
    w.areas.clear();
    Place(w, 50, 50, 80, 40);
    // The same small part as before is invalidated, yet the first area must be the whole 80 x 40
    // window, 0 to 79 by 0 to 39, because the new buffer holds nothing to copy around the part.
    InvalidateRect(Handle(w), &part, FALSE);
    Drain();
    EXPECT_EQ(d->backBuffer.GetWidth(), 80);
    EXPECT_EQ(d->backBuffer.GetHeight(), 40);
    ASSERT_FALSE(w.areas.empty());
    EXPECT_EQ(w.areas[0], (ZRect{0, 0, 79, 39}));
    // The bottom-right corner: nothing is read or written outside the back buffer (ASan).
    w.areas.clear();
    // Just the last pixel, (79, 39), of the resized window. An inclusive edge taken for an
    // exclusive one, or the other way round, would show here.
    RECT corner{79, 39, 80, 40};
    InvalidateRect(Handle(w), &corner, FALSE);
    Drain();
    EXPECT_EQ(w.areas.size(), 1u);
    ReleaseDC(Handle(w), screen);
}

TEST_F(PaintTest, AFailingTreeIsStillCopied) {
    FrameWindow w(nullptr, ZString("Main"), ZString("Main"));
    Place(w, 0, 0, 32, 24);
    w.ShowWindow();
    Drain();
    ZBitmap* back = ws->GetWindowDrawer(&w);
    // Both kinds of failure must still end in the copy; they differ in the report, which only kind
    // 2 leaves.
    for (int32_t failure : {1, 2}) {
        Reports.clear();
        // A mark in the back buffer that only a copy brings to the screen.
        back->GetRow(5)[6] = ColorOf(0xFF0000FF + uint32_t(failure));
        style.paintFailure = failure;
        w.MarkForRepaint(); // due, so that the paint draws (and fails)
        // The whole window is invalidated, so the copy covers the marked pixel at column 6, row 5.
        InvalidateRect(Handle(w), nullptr, FALSE);
        Drain();
        // Reset at once, so that paints after this one draw normally again.
        style.paintFailure = 0;
        ZBitmap shown;
        ASSERT_TRUE(ReadScreen(Handle(w), shown));
        // Adding the failure carries out of the lowest byte, and the cast wraps in the same way:
        // 0xFF + 1 gives 0 and 0xFF + 2 gives 1. The two rounds therefore leave different marks,
        // and the second cannot pass on the first one's.
        EXPECT_EQ(shown.GetRow(5)[6].b, uint8_t(0xFF + failure)) << failure;
        if (failure == 1)
            EXPECT_TRUE(Reports.empty());
        else
            EXPECT_EQ(Reports,
                      (std::vector<std::string>{"SYSTEM EXCEPTION! ZWindowSystemMSWindows::PaintWindow"}));
    }
}

TEST_F(PaintTest, TheStylesShapeBecomesTheWindowRegion) {
    struct Case {
        std::vector<uint8_t> shape; // 3 x 2
        bool cornerInside;          // pixel (0, 0)
        bool nextInside;            // pixel (1, 0)
    };
    // The values lie row by row, three to a row. A pixel belongs to the window from 100 upwards:
    // 99 in the first case is outside, 100 beside it is inside.
    const Case cases[] = {
        {{99, 100, 255, 255, 255, 255}, false, true},
        {{100, 100, 100, 100, 100, 100}, true, true},
        {{0, 0, 255, 255, 255, 255}, false, false},
    };
    for (const Case& c : cases) {
        // The shape is put into the style before the window is made and shown, since the region
        // comes from the style.
        style.shape = c.shape;
        style.shapeWidth = 3;
        style.shapeHeight = 2;
        FrameWindow w(nullptr, ZString("Shaped"), ZString("Shaped"));
        Place(w, 400, 400, 3, 2);
        w.ShowWindow();
        // The window stands at (400, 400), so screen point (401, 400) is its pixel (1, 0) and
        // (402, 401) its last one, (2, 1). Outside the region the system finds whatever lies
        // beneath.
        EXPECT_EQ(WindowFromPoint({400, 400}) == Handle(w), c.cornerInside);
        EXPECT_EQ(WindowFromPoint({401, 400}) == Handle(w), c.nextInside);
        EXPECT_EQ(WindowFromPoint({402, 401}), Handle(w));
    }
}

TEST_F(PaintTest, ARefusedPointerStoresNothing) {
    ZWindow w(nullptr, ZString("Main"), ZString("Main"));
    ZCursor empty;
    EXPECT_THROW(ws->SetCursor(&w, &empty), ZException);
    // Zero under the tag means that no pointer handle was left with the cursor by the refused
    // call.
    EXPECT_EQ(empty.GetSystemData().Lookup(ZWindowSystemMSWindows::CursorTag), 0);
}

TEST_F(PaintTest, TheDragFrameDrawnTwiceRestoresTheDesktop) {
    HDC desktop = GetDC(nullptr);
    // The four rectangles lie inside each other, one pixel apart, so their corners are at 100,
    // 101, 102 and 103. The second sample is the corner of the innermost.
    const COLORREF before = GetPixel(desktop, 100, 100), inside = GetPixel(desktop, 103, 103);
    ws->DrawDragFrame(nullptr, 100, 100, 50, 30, true);
    EXPECT_NE(GetPixel(desktop, 100, 100), before);
    EXPECT_NE(GetPixel(desktop, 103, 103), inside) << "four nested rectangles";
    // The same call with the same values takes the frame away again, so every drawing needs its
    // exact counterpart.
    ws->DrawDragFrame(nullptr, 100, 100, 50, 30, true);
    EXPECT_EQ(GetPixel(desktop, 100, 100), before);
    EXPECT_EQ(GetPixel(desktop, 103, 103), inside);

    // Without a screen context the frame is refused with the system's text, the desktop untouched.
    Win32GdiFailNext("GetDC", 1);
    try {
        ws->DrawDragFrame(nullptr, 100, 100, 50, 30, true);
        ADD_FAILURE() << "no exception";
    } catch (const ZException& e) {
        EXPECT_EQ(Ascii(e.GetMessage()), "Could not create device context for a window.");
    }
    Win32GdiFailNone();
    // One successful drawing would have left the frame standing, so an unchanged pixel shows that
    // the refusal came before any drawing.
    EXPECT_EQ(GetPixel(desktop, 100, 100), before);
    ReleaseDC(nullptr, desktop);
}

// Adds one to the test's counter when it is deleted. The counter is only pointed to, so it must
// outlive every back end that was given it.
class CountedBackEnd : public ZWindowSystemMSWindows {
public:
    explicit CountedBackEnd(int32_t* deleted) : deleted_(deleted) {}
    ~CountedBackEnd() override { ++*deleted_; }

private:
    int32_t* deleted_;
};

// The style the factory made last, kept so that a test can compare it with the root's. The root
// owns it and deletes it, so the pointer is good only while that root lives.
TestStyle* MadeStyle = nullptr;
ZStyle* MakeStyle() {
    MadeStyle = new TestStyle;
    return MadeStyle;
}

TEST_F(PaintTest, TheRootTakesOrMakesItsBackEndAndStyleAndStartsItsThreads) {
    EXPECT_EQ(ZControlInvalidatorThread::Get().GetPriority(), ZThread::Idle);
    EXPECT_EQ(root->GetForceExecuteThread().GetPriority(), ZThread::Low);
    EXPECT_EQ(ZThread::PriorityValue(ZThread::Idle), -15);
    EXPECT_EQ(ZThread::PriorityValue(ZThread::Low), -1);
    EXPECT_EQ(root->GetDefaultStyle(), &style);
    EXPECT_EQ(style.loads, 1) << "the style loads itself for the root";
    // A given back end is taken; setting another deletes it first.
    ZGlobalWindows = nullptr;
    // The fixture's root goes first, and the global pointer is cleared before it, so nothing finds
    // the old root through it meanwhile.
    delete root;
    int32_t deleted = 0;
    auto* given = new CountedBackEnd(&deleted);
    ZSetStyleFactory(&MakeStyle);
    // The null style makes the root call the factory; the back end is handed over and belongs to
    // the root from here.
    root = new ZWindows(nullptr, nullptr, given);
    ZGlobalWindows = root;
    EXPECT_EQ(root->GetWindowSystem(), given);
    EXPECT_NE(given->GetClassAtom(), 0);
    ASSERT_NE(MadeStyle, nullptr);
    EXPECT_EQ(root->GetDefaultStyle(), MadeStyle) << "made by the installed factory";
    EXPECT_EQ(MadeStyle->loads, 1);
    // Setting the one in use again keeps it (nothing deleted, nothing left dangling).
    const std::string className = Ascii(given->GetClassName());
    // Deleting the old back end before comparing would destroy the very one being set.
    root->SetWindowSystem(given);
    EXPECT_EQ(deleted, 0);
    ASSERT_EQ(root->GetWindowSystem(), given);
    EXPECT_EQ(Ascii(given->GetClassName()), className) << "its class stays registered as it was";
    // The replacement counts into the same counter: 1 for the back end it displaces, 2 once the
    // root deletes the replacement as well.
    root->SetWindowSystem(new CountedBackEnd(&deleted));
    EXPECT_EQ(deleted, 1);
    EXPECT_NE(root->GetWindowSystem(), given);
    ZSetStyleFactory(nullptr);
    ZGlobalWindows = nullptr;
    delete root; // deletes the back end and the style it made (ASan)
    EXPECT_EQ(deleted, 2);
    // The fixture's members are set up again with its own style. The back end pointer must be read
    // anew, since the old one was deleted with the first root.
    root = new ZWindows(nullptr, &style, nullptr);
    ZGlobalWindows = root;
    ws = root->GetWindowSystem();
}

// A style whose definition cannot be read.
class UnreadableStyle : public TestStyle {
public:
    // Throws from inside the root's constructor, which is where a root loads its style.
    void LoadStyle(ZWindows*) override { ZThrow(ZString("Could not find required attribute (fonts)."), 0); }
};

ZStyle* MakeUnreadableStyle() {
    return new UnreadableStyle;
}

TEST_F(PaintTest, ARootWhoseStyleCannotLoadLeavesNothingBehind) {
    ZGlobalWindows = nullptr;
    delete root;
    root = nullptr;
    ASSERT_EQ(ZWindows::GetLiveRoot(), nullptr);
    int32_t deleted = 0;
    UnreadableStyle given;
    // A constructor that throws gets no call of its own class's destructor, so the live root must
    // be cleared and the back end deleted on the way out of it. The given style is a local object
    // and must not be deleted.
    EXPECT_THROW(new ZWindows(nullptr, &given, new CountedBackEnd(&deleted)), ZException);
    EXPECT_EQ(ZWindows::GetLiveRoot(), nullptr) << "no live root pointing at the freed one";
    EXPECT_EQ(deleted, 1) << "the back end it took is deleted";
    // A style the factory made is deleted too (LeakSanitizer).
    ZSetStyleFactory(&MakeUnreadableStyle);
    EXPECT_THROW(new ZWindows(nullptr, nullptr, nullptr), ZException);
    ZSetStyleFactory(nullptr);
    EXPECT_EQ(ZWindows::GetLiveRoot(), nullptr);
    root = new ZWindows(nullptr, &style, nullptr);
    ZGlobalWindows = root;
    ws = root->GetWindowSystem();
    ZWindow w(nullptr, ZString("Main"), ZString("Main"));
    EXPECT_TRUE(root->HasWindow(&w)) << "a root made afterwards works as before";
}

} // namespace
