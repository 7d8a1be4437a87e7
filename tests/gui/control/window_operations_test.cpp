// Window operations of the control core: the resize zones and pointers of the frame, the
// pointer moved by a control, minimising along the owners, timers, and messages that name a
// control destroyed before they arrived.

#include <gtest/gtest.h>

#include "gui/ZWindowSystemHooks.h"
#include "gui/win32/ZCursor.h"
#include "gui/win32/ZLiveControls.h"
#include "platform/win32/WinGdi.h"
#include "tests/gui/WindowKit.h"

namespace {

class WindowOperationsTest : public WindowTest {};

} // namespace

TEST_F(WindowOperationsTest, FrameEdgesAndTheirPointers) {
    FrameWindow w(nullptr, ZString("w"), ZString("w"));
    Place(w, 0, 0, 400, 300);
    ASSERT_EQ(w.sizeX, 400);
    ASSERT_EQ(w.frameGrip, 6);
    ZCursor* none = nullptr;
    const struct {
        int32_t x, y;
        uint8_t edges;
        int32_t cursor;
    } cases[] = {
        {2, 150, ZControl::EdgeLeft, 12},
        {200, 298, ZControl::EdgeBottom, 11},
        {20, 20, ZControl::EdgeLeft | ZControl::EdgeTop, 10}, // four grips wide near a corner
        {20, 150, 0, 0},
        {397, 150, ZControl::EdgeRight, 12},
        {380, 290, ZControl::EdgeRight | ZControl::EdgeBottom, 10},
        {200, 5, ZControl::EdgeTop, 11},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(int(w.GetFrameEdgesAt(c.x, c.y)), int(c.edges)) << c.x << "," << c.y;
        EXPECT_EQ(w.GetCursorAt(c.x, c.y, none), c.cursor) << c.x << "," << c.y;
    }

    // An embedded window resizes only at its right and bottom edges.
    w.embedded = true;
    EXPECT_EQ(w.GetFrameEdgesAt(2, 150), 0);
    EXPECT_EQ(w.GetFrameEdgesAt(20, 20), 0);
    EXPECT_EQ(w.GetFrameEdgesAt(397, 298), ZControl::EdgeRight | ZControl::EdgeBottom);
    w.embedded = false;

    // A child under the point, a collapsed window, a bitmap window, a window resizable in no
    // direction: no edge.
    {
        ZControl child(&w, ZString("child"));
        child.sizeX = 10;
        child.sizeY = 10;
        w.PlaceTree();
        EXPECT_EQ(w.GetFrameEdgesAt(2, 5), 0);
        EXPECT_EQ(w.GetFrameEdgesAt(2, 150), ZControl::EdgeLeft);
        // Where the child's visible area is clipped away (by the window's frame) the point is
        // the frame's.
        child.visibleRect = {3, 3, 9, 9};
        EXPECT_EQ(w.GetFrameEdgesAt(2, 5), ZControl::EdgeLeft | ZControl::EdgeTop);
        EXPECT_EQ(w.GetCursorAt(2, 5, none), 10);
        EXPECT_EQ(w.GetFrameEdgesAt(4, 5), 0);
    }
    w.collapsed = true;
    EXPECT_EQ(w.GetFrameEdgesAt(2, 150), 0);
    w.collapsed = false;
    ZBitmap picture(4, 4);
    w.backgroundBitmap = &picture;
    EXPECT_EQ(w.GetFrameEdgesAt(2, 150), 0);
    w.backgroundBitmap = nullptr;
    w.resizableX = w.resizableY = false;
    EXPECT_EQ(w.GetFrameEdgesAt(2, 150), 0);
    w.resizableX = true;
    EXPECT_EQ(w.GetFrameEdgesAt(200, 298), 0); // only across now
    EXPECT_EQ(w.GetFrameEdgesAt(2, 150), ZControl::EdgeLeft);

    // A maximised window neither shows resize pointers nor starts a drag.
    w.resizableY = true;
    w.ShowWindow();
    w.Maximize();
    EXPECT_EQ(w.GetFrameEdgesAt(2, 150), 0);
    EXPECT_EQ(w.GetCursorAt(2, 150, none), 0);
    ZSystemEvent press;
    press.type = ZSystemEvent::LeftButtonDown;
    press.x = 2;
    press.y = 150;
    w.OnUnhandledEvent(press);
    EXPECT_FALSE(w.dragging);
    w.Restore();
    EXPECT_EQ(w.GetFrameEdgesAt(2, 150), ZControl::EdgeLeft);
}

TEST_F(WindowOperationsTest, PassiveControlsAnswerWhatTheirParentAnswers) {
    FrameWindow w(nullptr, ZString("w"), ZString("w"));
    Place(w, 0, 0, 400, 300);
    ZControl child(&w, ZString("child"));
    child.posX = 100;
    child.posY = 280;
    child.sizeX = 50;
    child.sizeY = 20;
    w.PlaceTree();
    ZCursor* none = nullptr;
    EXPECT_EQ(child.GetCursorAt(10, 18, none), 0);
    child.passive = true;
    // (110, 298) of the window lies over the child: no edge there.
    EXPECT_EQ(child.GetCursorAt(10, 18, none), 0);
    child.sizeY = 10;
    child.posY = 270;
    w.PlaceTree();
    EXPECT_EQ(child.GetCursorAt(10, 28, none), 11); // (110, 298): the bottom edge, not over the child
}

TEST_F(WindowOperationsTest, MaximisingRestoringAndMinimisingEndADrag) {
    RecWindow owner(nullptr, ZString("owner"), ZString("owner"));
    Place(owner, 10, 10, 300, 200);
    owner.ShowWindow();
    RecWindow w(&owner, ZString("w"), ZString("w"));
    Place(w, 50, 50, 200, 150);
    w.ShowWindow();
    w.BeginMove(20, 8);
    ASSERT_TRUE(w.moving);
    w.Maximize();
    EXPECT_FALSE(w.moving);
    EXPECT_TRUE(ws->IsMaximized(&w));
    w.Restore();
    EXPECT_FALSE(ws->IsMaximized(&w));
    w.BeginResize(199, 100, ZControl::EdgeRight);
    ASSERT_NE(w.resizeEdges, 0);
    EXPECT_TRUE(w.CanMinimize());
    EXPECT_TRUE(w.Minimize());
    EXPECT_EQ(w.resizeEdges, 0);
    EXPECT_TRUE(IsIconic(Handle(w)));
    EXPECT_TRUE(IsIconic(Handle(owner))) << "the owners go with it";

    // Under an embedded owner nothing is minimised.
    RecWindow other(&owner, ZString("other"), ZString("other"));
    Place(other, 50, 50, 100, 100);
    other.ShowWindow();
    owner.embedded = true;
    EXPECT_FALSE(other.CanMinimize());
    EXPECT_FALSE(other.Minimize());
    EXPECT_FALSE(IsIconic(Handle(other)));
    owner.embedded = false;
}

TEST_F(WindowOperationsTest, TabletModeLeavesThePointerWhereItIs) {
    FrameWindow w(nullptr, ZString("w"), ZString("w"));
    Place(w, 100, 50, 200, 150);
    ZControl child(&w, ZString("child"));
    child.posX = 30;
    child.posY = 20;
    w.ShowWindow();
    const uint8_t saved = ZTabletMode;
    Win32InputMouseMove(5, 5);
    ZTabletMode = 1;
    EXPECT_FALSE(child.SetCursorPosition(4, 3));
    POINT p{0, 0};
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 5);
    ZTabletMode = 0;
    EXPECT_TRUE(child.SetCursorPosition(4, 3));
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 134);
    EXPECT_EQ(p.y, 73);
    ZTabletMode = saved;
}

TEST_F(WindowOperationsTest, TheBaseTimerRepaintsALiveWindowsControl) {
    class Timed : public ZControl {
    public:
        using ZControl::ZControl;
        int32_t ticks = 0;
        void OnTimer() override {
            ++ticks;
            ZControl::OnTimer();
        }
    };
    FrameWindow w(nullptr, ZString("w"), ZString("w"));
    Place(w, 0, 0, 100, 100);
    Timed t(&w, ZString("t"));
    t.sizeX = t.sizeY = 10;
    t.StopTimer(); // none running: nothing happens
    EXPECT_EQ(t.GetInvalidateCount(), 0);
    w.ShowWindow();
    w.live = true;
    const int64_t start = 0;
    ZClock::SetTimeOffsetMS(start);
    t.StartTimer(50);
    const int32_t before = t.GetInvalidateCount();
    ZClock::SetTimeOffsetMS(start + 120);
    EXPECT_TRUE(PumpUntil([&] { return t.ticks >= 2; }));
    EXPECT_GE(t.GetInvalidateCount() - before, 2);
    t.StopTimer();
    t.StopTimer();
    const int32_t ticks = t.ticks;
    ZClock::SetTimeOffsetMS(start + 400);
    PumpUntil([] { return false; }, 50);
    EXPECT_EQ(t.ticks, ticks);
}

TEST_F(WindowOperationsTest, AControlDestroyedWithARepaintPostedAndItsTimerDueIsForgotten) {
    FrameWindow w(nullptr, ZString("w"), ZString("w"));
    Place(w, 0, 0, 100, 100);
    w.ShowWindow();
    auto* doomed = new Recording<ZControl>(&w, ZString("doomed"));
    doomed->StartTimer(10);
    ws->InvalidateRect(doomed, {0, 0, 5, 5}, false); // a repaint posted as WM_USER+2
    ASSERT_GE(Win32GetQueuedMessageCount(), 1);
    const int32_t live = ZLiveControls::GetCount();
    delete doomed;
    EXPECT_EQ(ZLiveControls::GetCount(), live - 1);
    ZClock::SetTimeOffsetMS(100);
    PumpUntil([] { return false; }, 50); // nothing reaches the freed control
    EXPECT_EQ(ZLiveControls::Find(reinterpret_cast<intptr_t>(doomed)), nullptr);
}

TEST(WheelSteps, WholeNotchesTruncatePartNotchesStepBySign) {
    const std::pair<int32_t, int32_t> cases[] = {{240, 2}, {-360, -3}, {-60, -1}, {0, 0},
                                                 {60, 1},  {119, 1},   {359, 2}};
    for (const auto& [delta, steps] : cases)
        EXPECT_EQ(ZControlEvent::GetWheelSteps(delta), steps) << delta;
}

TEST_F(WindowOperationsTest, ResizingStopsAtTheMinimalAndMaximalSizes) {
    FrameWindow w(nullptr, ZString("w"), ZString("w"));
    Place(w, 100, 100, 200, 150);
    w.ShowWindow();
    w.minSizeX = 80;
    w.minSizeY = 60;
    w.maxSizeX = 300;
    w.BeginResize(2, 75, ZControl::EdgeLeft);
    // The left edge dragged past the minimal width stops at px + sx - mx; the right edge stays.
    ZRect r = w.ComputeResizedRect(190, 75);
    EXPECT_EQ(r.left, 100 + 200 - 80);
    EXPECT_EQ(r.right, 299);
    r = w.ComputeResizedRect(-500, 75);
    EXPECT_EQ(r.right - r.left + 1, 300) << "the maximal width limits a resizable axis";
    EXPECT_EQ(r.right, 299);
    w.EndDrag(2, 75);
    // Not resizable across: the width stays at its minimum.
    w.resizableX = false;
    w.BeginResize(199, 149, ZControl::EdgeRight | ZControl::EdgeBottom);
    r = w.ComputeResizedRect(400, 400);
    EXPECT_EQ(r.right - r.left + 1, 80);
    EXPECT_EQ(r.bottom - r.top + 1, 400); // the pointer's distance from the top
    w.EndDrag(199, 149);
}

TEST_F(WindowOperationsTest, TheMouseKeysStateOfInjectedInput) {
    EXPECT_EQ(ZControl::GetMouseKeysState(), 0);
    Win32InputMouseButton(0, true);
    Win32InputKey(VK_SHIFT, true);
    EXPECT_EQ(ZControl::GetMouseKeysState(), ZControl::LeftButton | ZControl::Shift);
    EXPECT_EQ(ZControl::GetMouseKeysState(), 65);
    Win32InputKey(VK_SHIFT, false);
    Win32InputMouseButton(0, false);
    EXPECT_EQ(ZControl::GetMouseKeysState(), 0);
}

TEST_F(WindowOperationsTest, ActivationLandsOnTheTopmostWindowShownOverTheWindow) {
    RecWindow main(nullptr, ZString("main"), ZString("main"));
    Place(main, 0, 0, 300, 200);
    main.ShowWindow();
    // A window merely owned (not shown over its owner) blocks nothing and climbs to its owner.
    RecWindow plain(&main, ZString("plain"), ZString("plain"));
    Place(plain, 20, 20, 100, 80);
    plain.ShowWindow();
    main.ActivateWindow();
    EXPECT_EQ(::GetFocus(), Handle(main));
    EXPECT_TRUE(main.HasNoVisibleOwnedWindow());

    RecWindow hidden(&main, ZString("hidden"), ZString("hidden"));
    RecWindow dialog(&main, ZString("dialog"), ZString("dialog"));
    RecWindow second(&main, ZString("second"), ZString("second"));
    dialog.Show(&main);
    second.Show(&main);
    EXPECT_EQ(main.FindVisibleOwnedWindow(), &dialog) << "list order; the unshown one passed over";
    main.ActivateWindow();
    EXPECT_EQ(::GetFocus(), Handle(dialog));
    // A dialog over the dialog is the one on top, for every window below it.
    RecWindow inner(&dialog, ZString("inner"), ZString("inner"));
    inner.Show(&dialog);
    EXPECT_EQ(main.FindTopOwnedWindow(), &inner);
    for (ZControl* from :
         {static_cast<ZControl*>(&main), static_cast<ZControl*>(&plain), static_cast<ZControl*>(&dialog)}) {
        ::SetFocus(Handle(main));
        from->ActivateWindow();
        EXPECT_EQ(::GetFocus(), Handle(inner)) << Ascii(from->GetName());
    }
    EXPECT_EQ(inner.GetActiveTarget(), nullptr) << "nothing over the top";
    inner.Close();
    dialog.Close();
    main.ActivateWindow();
    EXPECT_EQ(::GetFocus(), Handle(second));
    second.Close();
    // Depth first below a window that is only owned.
    RecWindow overPlain(&plain, ZString("overPlain"), ZString("overPlain"));
    overPlain.Show(&plain);
    EXPECT_EQ(main.FindVisibleOwnedWindow(), &overPlain);
    main.ActivateWindow();
    EXPECT_EQ(::GetFocus(), Handle(overPlain));
    overPlain.Close();
    main.ActivateWindow();
    EXPECT_EQ(::GetFocus(), Handle(main));
}

namespace {

// Answers the link pointer with a pointer object of its own, and remembers where it was asked.
class PointerControl : public ZControl {
public:
    PointerControl(ZControl* parent, ZCursor* own) : ZControl(parent, ZString("pointer")), own_(own) {}
    int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) override {
        asked.push_back({x, y});
        cursor = own_;
        return 4;
    }
    std::vector<ZPoint> asked;

private:
    ZCursor* own_;
};

ZCursor* MakeCursor() {
    auto* cursor = new ZCursor;
    auto* bitmap = new ZBitmap(4, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            bitmap->GetRow(y)[x].a = 255;
    cursor->SetBitmap(bitmap, 1, 1, 128);
    return cursor;
}

} // namespace

TEST_F(WindowOperationsTest, TheDeepestControlUnderThePointerChoosesThePointer) {
    FrameWindow w(nullptr, ZString("w"), ZString("w"));
    Place(w, 100, 50, 200, 150);
    ZPanel panel(&w, ZString("panel"), false);
    panel.posX = 20;
    panel.posY = 10;
    panel.sizeX = 100;
    panel.sizeY = 100;
    ZCursor* own = MakeCursor();
    PointerControl pointer(&panel, own);
    pointer.posX = 30;
    pointer.posY = 20;
    pointer.sizeX = pointer.sizeY = 10;
    w.ShowWindow();
    w.ActivateWindow();
    Drain();
    ASSERT_TRUE(w.active);
    ::SetCursor(nullptr);
    pointer.asked.clear();

    Win32InputMouseMove(100 + 20 + 30 + 4, 50 + 10 + 20 + 6);
    w.UpdateCursor();
    ASSERT_EQ(pointer.asked.size(), 1u);
    EXPECT_EQ(pointer.asked[0].x, 4) << "in its own coordinates";
    EXPECT_EQ(pointer.asked[0].y, 6);
    EXPECT_EQ(pointer.GetChosenCursor(), 4);
    EXPECT_NE(GetCursor(), nullptr) << "its own pointer object is shown";

    // The root's override stands for the control's choice.
    root->SetCursorOverride(1);
    EXPECT_EQ(pointer.GetChosenCursor(), 1);
    EXPECT_EQ(pointer.asked.size(), 1u);
    root->RestoreCursor();
    EXPECT_EQ(pointer.GetChosenCursor(), 4);

    // Over the window's frame the window chooses; outside its visible area nobody does.
    Win32InputMouseMove(100 + 199, 50 + 75);
    w.UpdateCursor();
    EXPECT_EQ(w.GetChosenCursor(), ZControl::CursorArrowLeftRight);
    const size_t asked = pointer.asked.size();
    Win32InputMouseMove(100 + 20 + 30 + 4, 50 + 10 + 20 + 6);
    w.visibleRect = {0, 0, 9, 9};
    w.UpdateCursor();
    EXPECT_EQ(pointer.asked.size(), asked);

    // An inactive window shows the arrow without asking.
    w.visibleRect = {0, 0, 199, 149};
    ZSystemEvent lost;
    lost.type = ZSystemEvent::Activation;
    lost.active = 0;
    w.DispatchEvent(lost);
    EXPECT_FALSE(w.active);
    w.UpdateCursor();
    EXPECT_EQ(pointer.GetChosenCursor(), ZControl::CursorArrow);
    EXPECT_EQ(pointer.asked.size(), asked);
    delete own;
}

TEST_F(WindowOperationsTest, PointerPositionsInTheControlAndTheControlOnTheScreen) {
    FrameWindow w(nullptr, ZString("w"), ZString("w"));
    Place(w, 100, 50, 200, 150);
    ZPanel panel(&w, ZString("panel"), false);
    panel.posX = 20;
    panel.posY = 10;
    panel.sizeX = panel.sizeY = 100;
    ZControl child(&panel, ZString("child"));
    child.posX = 30;
    child.posY = 20;
    w.ShowWindow();
    Win32InputMouseMove(157, 93);
    EXPECT_EQ(ZControl::GetCursorScreenPosition().x, 157);
    const ZPoint local = child.GetLocalCursorPosition();
    EXPECT_EQ(local.x, 157 - 100 - 20 - 30);
    EXPECT_EQ(local.y, 93 - 50 - 10 - 20);
    // The same wherever the pointer is.
    for (const ZPoint at : {ZPoint{157, 93}, ZPoint{3, 400}}) {
        Win32InputMouseMove(at.x, at.y);
        const ZPoint origin = child.GetScreenPosition();
        EXPECT_EQ(origin.x, 150);
        EXPECT_EQ(origin.y, 80);
    }
}

namespace {

// A back end whose windows do not follow the mouse live while dragged.
class FrameDragging : public ZWindowSystemMSWindows {
public:
    void GetCapabilities(int32_t& capabilities) override { capabilities = 1; }
};

} // namespace

TEST_F(WindowOperationsTest, AnEmbeddedWindowIsResizedAtItsRightAndBottomAndNeverMoved) {
    for (const bool live : {true, false}) {
        SCOPED_TRACE(live);
        if (!live) {
            root->SetWindowSystem(new FrameDragging);
            ws = root->GetWindowSystem();
        }
        HWND host = ForeignWindow(u"host", 300, 200);
        // Goes after the editor, also when an assertion ends the test early.
        struct HostWindow {
            HWND hwnd;
            ~HostWindow() { DestroyWindow(hwnd); }
        } hostWindow{host};
        FrameWindow editor(nullptr, ZString("editor"), ZString("editor"));
        editor.EmbedInNativeWindow(host);
        EXPECT_TRUE(editor.embedded);
        EXPECT_EQ(GetParent(Handle(editor)), host);
        Place(editor, 0, 0, 200, 150);
        ZRect placed;
        ws->GetWindowRect(placed, &editor);
        editor.moveToScreenCenter = true; // the host places it: not centred on the screen
        editor.ShowWindow();
        ZRect before;
        ws->GetWindowRect(before, &editor);
        EXPECT_EQ(before.left, placed.left);
        EXPECT_EQ(before.top, placed.top);

        // Neither the left edge nor the caption takes a press.
        ZSystemEvent press;
        press.type = ZSystemEvent::LeftButtonDown;
        press.x = 1;
        press.y = 75;
        EXPECT_EQ(editor.OnUnhandledEvent(press), 0);
        press.x = 100;
        press.y = 5;
        EXPECT_EQ(editor.OnUnhandledEvent(press), 0);
        EXPECT_FALSE(editor.dragging);

        press.x = 198;
        press.y = 148;
        ASSERT_EQ(editor.OnUnhandledEvent(press), 1);
        ASSERT_EQ(editor.resizeEdges, ZControl::EdgeRight | ZControl::EdgeBottom);
        EXPECT_TRUE(editor.DragTo(240, 170));
        if (live) {
            EXPECT_EQ(editor.sizeX, 240);
            EXPECT_EQ(editor.sizeY, 170);
        }
        const int32_t repaints = editor.GetInvalidateCount();
        EXPECT_TRUE(editor.EndDrag(250, 160));
        EXPECT_EQ(editor.sizeX, 250);
        EXPECT_EQ(editor.sizeY, 160);
        EXPECT_GT(editor.GetInvalidateCount(), repaints) << "repainted";
        EXPECT_FALSE(editor.dragging);
        ZRect after;
        ws->GetWindowRect(after, &editor);
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.top, before.top);
        EXPECT_EQ(after.right - after.left + 1, 250);

        editor.EmbedInNativeWindow(nullptr);
        EXPECT_FALSE(editor.embedded);
        EXPECT_EQ(GetParent(Handle(editor)), nullptr);
        editor.HideWindow();
    }
}

TEST_F(WindowOperationsTest, AWindowTakesNoMouseInputWhileAWindowIsShownOverIt) {
    RecWindow main(nullptr, ZString("main"), ZString("main"));
    Place(main, 0, 0, 300, 200);
    main.ShowWindow();
    main.ActivateWindow();
    RecWindow dialog(&main, ZString("dialog"), ZString("dialog"));
    Place(dialog, 400, 0, 100, 100);
    dialog.Show(&main); // not modal: the owner's own loop keeps running
    Drain();
    main.events.clear();
    Win32InputMouseMove(150, 100);
    Win32InputMouseButton(0, true);
    Win32InputMouseButton(0, false);
    Drain();
    EXPECT_EQ(main.Count(ZSystemEvent::LeftButtonDown), 0);
    EXPECT_EQ(::GetFocus(), Handle(dialog)) << "the press activates the dialog, not the owner";
    dialog.Close();
    ZClock::SetTimeOffsetMS(200); // past the presses dropped right after a window was hidden
    main.ActivateWindow();
    Drain();
    Win32InputMouseButton(0, true);
    Win32InputMouseButton(0, false);
    Drain();
    EXPECT_EQ(main.Count(ZSystemEvent::LeftButtonDown), 1);
}

TEST_F(WindowOperationsTest, AWindowNeverComesToStandOverItselfThroughItsOwners) {
    RecWindow main(nullptr, ZString("main"), ZString("main"));
    Place(main, 0, 0, 300, 200);
    main.ShowWindow();
    RecWindow dialog(&main, ZString("dialog"), ZString("dialog"));
    Place(dialog, 20, 20, 100, 80);
    RecWindow inner(&dialog, ZString("inner"), ZString("inner"));
    Place(inner, 40, 40, 50, 40);
    dialog.Show(&main);
    inner.Show(&dialog);
    // Shown over a window that stands over it, directly or further up: the owner stays as it
    // was, and the walks along the owners and the owned windows end.
    main.Show(&inner);
    EXPECT_EQ(main.GetOwnerWindow(), nullptr);
    dialog.SetOwner(&inner);
    EXPECT_EQ(dialog.GetOwnerWindow(), &main);
    EXPECT_EQ(main.FindTopOwnedWindow(), &inner);
    EXPECT_EQ(inner.GetActiveTarget(), nullptr);
    ::SetFocus(Handle(main));
    main.ActivateWindow();
    EXPECT_EQ(::GetFocus(), Handle(inner));
    EXPECT_TRUE(inner.CanMinimize());
    main.Close();
    EXPECT_FALSE(inner.IsVisible()) << "closed with the windows below it";
}

TEST_F(WindowOperationsTest, AMoveKeepsThePressPointUnderThePointer) {
    FrameWindow w(nullptr, ZString("w"), ZString("w"));
    Place(w, 100, 100, 200, 150);
    w.ShowWindow();
    w.BeginMove(50, 5);
    // The pointer at (160, 109), then (170, 109) on the screen, each time in the coordinates of
    // the window where it then stands.
    const struct { int32_t x, y, left, top; } steps[] = {{60, 9, 110, 104}, {60, 5, 120, 104}};
    ZRect r;
    for (const auto& s : steps) {
        EXPECT_TRUE(w.DragTo(s.x, s.y));
        ws->GetWindowRect(r, &w);
        EXPECT_EQ(r.left, s.left);
        EXPECT_EQ(r.top, s.top);
        EXPECT_EQ(r.right - r.left + 1, 200);
    }
    EXPECT_TRUE(w.EndDrag(60, 5));
    EXPECT_FALSE(w.DragTo(70, 5)) << "ended";
    ws->GetWindowRect(r, &w);
    EXPECT_EQ(r.left, 120);
}

namespace {

// The screen's pixels in a rectangle (inclusive), row by row.
std::vector<COLORREF> ScreenPixels(const ZRect& r) {
    HDC screen = GetDC(nullptr);
    std::vector<COLORREF> out;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x)
            out.push_back(GetPixel(screen, x, y));
    ReleaseDC(nullptr, screen);
    return out;
}

} // namespace

TEST_F(WindowOperationsTest, AResizeShownByItsFrameLeavesTheScreenAsItWas) {
    root->SetWindowSystem(new FrameDragging);
    ws = root->GetWindowSystem();
    FrameWindow w(nullptr, ZString("w"), ZString("w"));
    Place(w, 100, 100, 200, 150);
    w.ShowWindow();
    Drain();
    const ZRect area{90, 90, 350, 280};
    const std::vector<COLORREF> before = ScreenPixels(area);
    w.BeginResize(199, 149, ZControl::EdgeRight | ZControl::EdgeBottom);
    EXPECT_NE(ScreenPixels(area), before) << "the frame shows";
    for (const ZPoint p : {ZPoint{239, 169}, ZPoint{150, 120}, ZPoint{239, 169}}) {
        ASSERT_TRUE(w.DragTo(p.x, p.y));
        EXPECT_NE(ScreenPixels(area), before);
    }
    EXPECT_EQ(w.sizeX, 200) << "only the frame follows the pointer";
    // Ended at the size it had: every frame drawn on the way is gone.
    ASSERT_TRUE(w.EndDrag(200, 150));
    EXPECT_EQ(w.sizeX, 200);
    EXPECT_EQ(w.sizeY, 150);
    Drain();
    EXPECT_EQ(ScreenPixels(area), before);
}

// Maximising, restoring or minimising during a resize shown by its frame removes the frame
// before it ends the drag.
TEST_F(WindowOperationsTest, MaximisingDuringAResizeShownByItsFrameRemovesTheFrame) {
    root->SetWindowSystem(new FrameDragging);
    ws = root->GetWindowSystem();
    FrameWindow w(nullptr, ZString("w"), ZString("w"));
    Place(w, 100, 100, 200, 150);
    w.ShowWindow();
    Drain();
    const ZRect area{90, 90, 350, 280};
    const std::vector<COLORREF> before = ScreenPixels(area);
    w.BeginResize(199, 149, ZControl::EdgeRight | ZControl::EdgeBottom);
    w.Maximize();
    w.Restore();
    Drain();
    EXPECT_EQ(ScreenPixels(area), before);
}

TEST_F(WindowOperationsTest, AnEditorEmbeddedInAHostWindowTakesTheMouseWhileItHasTheFocus) {
    HWND host = ForeignWindow(u"host", 300, 200);
    RecWindow editor(nullptr, ZString("editor"), ZString("editor"));
    editor.EmbedInNativeWindow(host);
    Place(editor, 0, 0, 80, 60);
    editor.ShowWindow();
    editor.ActivateWindow(); // the host's window comes to the front, the editor takes the focus
    Drain();
    ASSERT_EQ(GetForegroundWindow(), host);
    ASSERT_TRUE(editor.active);
    editor.events.clear();
    // A press, a drag and the release over the editor, away from its frame and caption.
    Win32InputMouseMove(320, 230);
    Win32InputMouseButton(0, true);
    Win32InputMouseMove(325, 232);
    Win32InputMouseButton(0, false);
    Drain();
    EXPECT_EQ(editor.Count(ZSystemEvent::MouseMove), 2);
    EXPECT_EQ(editor.Count(ZSystemEvent::LeftButtonDown), 1);
    EXPECT_EQ(editor.Count(ZSystemEvent::LeftButtonUp), 1);
    // Once the focus went to another window, moves only choose the pointer again.
    ::SetFocus(host);
    Drain();
    ASSERT_FALSE(editor.active);
    Win32InputMouseMove(330, 235);
    Drain();
    EXPECT_EQ(editor.Count(ZSystemEvent::MouseMove), 2);
    editor.HideWindow();
    DestroyWindow(host);
}
