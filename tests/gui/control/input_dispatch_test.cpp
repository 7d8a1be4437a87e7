// Routing input through a window's tree: presses, releases and clicks, disabled children, the
// mouse capture, the focus on double clicks, F1 help and the caption rule.

#include <gtest/gtest.h>

#include "core/ZArray.h"
#include "tests/gui/WindowKit.h"

namespace {

// Counts clicks of a control, with their positions.
class ClickProbe : public ZEventTarget {
public:
    explicit ClickProbe(ZControl& c) {
        c.onLeftClick.AddHandler(this, &ClickProbe::Click);
        c.onLeftDoubleClick.AddHandler(this, &ClickProbe::Click);
    }
    void Click(ZOnClickParams* p) { clicks.push_back({p->x, p->y}); }
    std::vector<std::pair<int32_t, int32_t>> clicks;
};

// The focus notices of every control, in the order they arrived.
std::vector<std::pair<ZControl*, int32_t>> FocusNotices;

class HelpControl : public FocusControl {
public:
    using FocusControl::FocusControl;
    int32_t helps = 0;
    void ShowHelp(int32_t, ZControl*) override { ++helps; }
    int32_t OnEvent(ZSystemEvent& e) override {
        if (e.type == ZSystemEvent::FocusGained || e.type == ZSystemEvent::FocusLost)
            FocusNotices.push_back({this, e.type});
        return FocusControl::OnEvent(e);
    }
};

class InputDispatchTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window = new RecWindow(nullptr, ZString("w"), ZString("w"));
        Place(*window, 100, 100, 200, 150);
        window->ShowWindow();
        a = new HelpControl(window, "a");
        b = new HelpControl(window, "b");
        a->posX = 20;
        a->posY = 30;
        b->posX = 80;
        b->posY = 30;
        // They take what reaches them, as real controls do; a press nothing takes would go on
        // to the window, which takes the capture itself.
        a->eventResult = b->eventResult = 1;
        window->PlaceTree(); // the children's visible areas
        window->events.clear();
    }
    void TearDown() override {
        delete window;
        WindowTest::TearDown();
    }
    int32_t Mouse(int32_t type, int32_t x, int32_t y) {
        ZSystemEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        const int32_t r = window->DispatchEvent(e);
        ZGlobalEventProcessor.ExecuteEvents();
        return r;
    }
    RecWindow* window = nullptr;
    HelpControl* a = nullptr;
    HelpControl* b = nullptr;
};

} // namespace

TEST_F(InputDispatchTest, AReleaseCountsOnlyOnTheControlItWasPressedOnAndInsideItsContent) {
    ClickProbe clicksA(*a), clicksB(*b);
    Mouse(ZSystemEvent::LeftButtonUp, 85, 35); // never pressed on b
    EXPECT_EQ(b->Count(ZSystemEvent::LeftButtonUp), 0);
    EXPECT_TRUE(clicksB.clicks.empty());

    Mouse(ZSystemEvent::LeftButtonDown, 25, 35);
    EXPECT_TRUE(a->leftPressed);
    EXPECT_EQ(window->GetFocus(), a);
    Mouse(ZSystemEvent::LeftButtonUp, 27, 36);
    EXPECT_FALSE(a->leftPressed);
    ASSERT_EQ(clicksA.clicks.size(), 1u);
    EXPECT_EQ(clicksA.clicks[0], std::make_pair(27, 36)) << "window coordinates";

    // A content rectangle smaller than the control: a release outside it posts no click.
    a->contentRect = {2, 2, 9, 7};
    Mouse(ZSystemEvent::LeftButtonDown, 25, 35);
    Mouse(ZSystemEvent::LeftButtonUp, 21, 31);
    EXPECT_EQ(clicksA.clicks.size(), 1u);
    Mouse(ZSystemEvent::LeftButtonDown, 25, 35);
    Mouse(ZSystemEvent::LeftButtonUp, 23, 33);
    EXPECT_EQ(clicksA.clicks.size(), 2u);
    // Its edges: the content's first and last column and row count, one pixel past them not.
    const struct {
        int32_t x, y;
        bool counts;
    } edges[] = {
        {22, 34, true}, {29, 34, true}, {21, 34, false}, {30, 34, false},
        {25, 32, true}, {25, 37, true}, {25, 31, false}, {25, 38, false},
    };
    for (const auto& e : edges) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y);
        const size_t before = clicksA.clicks.size();
        Mouse(ZSystemEvent::LeftButtonDown, 25, 35);
        Mouse(ZSystemEvent::LeftButtonUp, e.x, e.y);
        EXPECT_EQ(clicksA.clicks.size(), before + (e.counts ? 1 : 0));
    }
}

// A child that takes no focus takes no mouse input either: the press goes to its parent.
TEST_F(InputDispatchTest, ThePressOnAChildThatTakesNoFocusGoesToTheParent) {
    a->focusable = false;
    Mouse(ZSystemEvent::LeftButtonDown, 25, 35);
    EXPECT_EQ(a->Count(ZSystemEvent::LeftButtonDown), 0);
    EXPECT_EQ(window->Count(ZSystemEvent::LeftButtonDown), 1);
    Mouse(ZSystemEvent::LeftButtonUp, 25, 35);
    EXPECT_EQ(a->Count(ZSystemEvent::LeftButtonUp), 0);
    // Its sibling still takes its own.
    Mouse(ZSystemEvent::LeftButtonDown, 85, 35);
    EXPECT_EQ(b->Count(ZSystemEvent::LeftButtonDown), 1);
    Mouse(ZSystemEvent::LeftButtonUp, 85, 35);
}

TEST_F(InputDispatchTest, ThePressOnADisabledChildGoesToTheParent) {
    a->enabled = false;
    Mouse(ZSystemEvent::LeftButtonDown, 25, 35);
    EXPECT_EQ(a->Count(ZSystemEvent::LeftButtonDown), 0);
    EXPECT_EQ(window->Count(ZSystemEvent::LeftButtonDown), 1);
    EXPECT_EQ(window->GetChosenCursor(), ZControl::CursorArrow) << "the parent picks the cursor";
    EXPECT_EQ(a->GetChosenCursor(), -1);
    Mouse(ZSystemEvent::LeftButtonUp, 25, 35);
}

TEST_F(InputDispatchTest, TheCapturingControlGetsTheMovesOverItsSiblings) {
    Mouse(ZSystemEvent::LeftButtonDown, 25, 35);
    EXPECT_TRUE(a->HasMouseCapture());
    Mouse(ZSystemEvent::MouseMove, 85, 35);
    EXPECT_EQ(a->Count(ZSystemEvent::MouseMove), 1);
    EXPECT_EQ(b->Count(ZSystemEvent::MouseMove), 0);
    ClickProbe clicksA(*a);
    Mouse(ZSystemEvent::LeftButtonUp, 85, 35); // released over b: a's, but outside its content
    EXPECT_EQ(a->Count(ZSystemEvent::LeftButtonUp), 1);
    EXPECT_EQ(b->Count(ZSystemEvent::LeftButtonUp), 0);
    EXPECT_TRUE(clicksA.clicks.empty());
    EXPECT_FALSE(a->HasMouseCapture());
    Mouse(ZSystemEvent::MouseMove, 85, 35);
    EXPECT_EQ(b->Count(ZSystemEvent::MouseMove), 1);
}

TEST_F(InputDispatchTest, ADoubleClickLeavesTheFocusWhereItWas) {
    b->SetFocus();
    ClickProbe clicksA(*a);
    Mouse(ZSystemEvent::LeftButtonDoubleClick, 25, 35);
    EXPECT_EQ(window->GetFocus(), b);
    EXPECT_EQ(clicksA.clicks.size(), 1u);
    Mouse(ZSystemEvent::LeftButtonUp, 25, 35);
}

TEST_F(InputDispatchTest, F1ShowsTheHelpOfTheControlUnderThePointerAndStaysUnhandled) {
    b->SetFocus();
    b->eventResult = 0; // the focused control does not take the key
    ZSystemEvent f1;
    f1.type = ZSystemEvent::KeyDown;
    f1.key = 0x70;
    f1.x = 25;
    f1.y = 35;
    EXPECT_EQ(window->DispatchEvent(f1), 0);
    EXPECT_EQ(a->helps, 1);
    EXPECT_EQ(b->helps, 0);
    window->f1Help = false;
    window->DispatchEvent(f1);
    EXPECT_EQ(a->helps, 1);
}

TEST_F(InputDispatchTest, PressesOnACaptionOnlyWindowReportHandled) {
    window->resizableX = window->resizableY = false;
    window->movable = false;
    EXPECT_EQ(Mouse(ZSystemEvent::RightButtonDown, 150, 100), 1);
    Mouse(ZSystemEvent::RightButtonUp, 150, 100);
    window->moveByCaptionOnly = false;
    EXPECT_EQ(Mouse(ZSystemEvent::RightButtonDown, 150, 100), 0);
    Mouse(ZSystemEvent::RightButtonUp, 150, 100);
}

TEST_F(InputDispatchTest, DisablingTheFocusedControlMovesTheFocusOnOrKeepsIt) {
    window->BuildTabOrder();
    a->SetFocus();
    FocusNotices.clear();
    a->SetEnabled(false);
    EXPECT_EQ(window->GetFocus(), b);
    ASSERT_EQ(b->Types(), (std::vector<int32_t>{ZSystemEvent::FocusGained}));
    ASSERT_EQ(a->Types().back(), ZSystemEvent::FocusLost);
    // The lost notice comes before the gained one; each names the other control.
    using Notice = std::pair<ZControl*, int32_t>;
    EXPECT_EQ(FocusNotices,
              (std::vector<Notice>{{a, ZSystemEvent::FocusLost}, {b, ZSystemEvent::FocusGained}}));
    EXPECT_EQ(a->events.back().otherControl, b);
    EXPECT_EQ(b->events.back().otherControl, a);
    // No other control accepts it: it stays.
    b->SetEnabled(false);
    EXPECT_EQ(window->GetFocus(), b);
    a->SetEnabled(true);
    b->SetEnabled(true);
    // Disabling a parent of the focused control moves it out of the parent.
    HelpControl inner(a, "inner");
    window->BuildTabOrder();
    inner.SetFocus();
    ASSERT_EQ(window->GetFocus(), &inner);
    a->SetEnabled(false);
    EXPECT_EQ(window->GetFocus(), b);
}

TEST_F(InputDispatchTest, ForwardingMovesTheMouseIntoTheOtherWindow) {
    RecWindow other(nullptr, ZString("other"), ZString("other"));
    Place(other, 300, 120, 100, 100);
    other.ShowWindow();
    ZSystemEvent move;
    move.type = ZSystemEvent::MouseMove;
    move.x = 5;
    move.y = 6;
    a->ForwardEvent(&other, move);
    ASSERT_EQ(other.Count(ZSystemEvent::MouseMove), 1);
    // a's (5, 6) is (125, 136) on the screen, (-175, 16) in the other window.
    EXPECT_EQ(other.events.back().x, 100 + 20 + 5 - 300);
    EXPECT_EQ(other.events.back().y, 100 + 30 + 6 - 120);
}

namespace {

// A back end that does not report the pointer leaving windows by itself.
class NoLeaveReports : public ZWindowSystemMSWindows {
public:
    void GetCapabilities(int32_t& capabilities) override { capabilities = 2; }
};

} // namespace

TEST_F(InputDispatchTest, HoverFollowsThePointerOverTheChildren) {
    window->mouseOver = true;
    Mouse(ZSystemEvent::MouseMove, 25, 35);
    EXPECT_EQ(window->GetHoveredChild(), a);
    EXPECT_TRUE(a->mouseOver);
    EXPECT_EQ(a->Count(ZSystemEvent::MouseEnter), 1);
    Mouse(ZSystemEvent::MouseMove, 26, 35);
    EXPECT_EQ(a->Count(ZSystemEvent::MouseEnter), 1) << "once";
    Mouse(ZSystemEvent::MouseMove, 85, 35);
    EXPECT_EQ(window->GetHoveredChild(), b);
    EXPECT_EQ(a->mouseLeaves, 1) << "the previous child is told";
    EXPECT_TRUE(b->mouseOver);
    // While a control holds the capture the hover stays.
    Mouse(ZSystemEvent::LeftButtonDown, 85, 35);
    Mouse(ZSystemEvent::MouseMove, 25, 35);
    EXPECT_EQ(window->GetHoveredChild(), b);
    EXPECT_EQ(a->Count(ZSystemEvent::MouseEnter), 1);
    Mouse(ZSystemEvent::LeftButtonUp, 25, 35);
}

TEST_F(InputDispatchTest, WithoutLeaveReportsTheControlTestsThePointItself) {
    delete window;
    window = nullptr;
    root->SetWindowSystem(new NoLeaveReports);
    ws = root->GetWindowSystem();
    window = new RecWindow(nullptr, ZString("w"), ZString("w"));
    Place(*window, 100, 100, 200, 150);
    window->ShowWindow();
    window->mouseOver = true;
    a = new HelpControl(window, "a");
    a->posX = 20;
    a->posY = 30;
    a->eventResult = 1;
    a->visibleRect = {0, 0, 9, 4}; // only the top half of it shows
    Mouse(ZSystemEvent::MouseMove, 25, 31);
    EXPECT_TRUE(a->mouseOver);
    EXPECT_EQ(a->Count(ZSystemEvent::MouseEnter), 1);
    Mouse(ZSystemEvent::MouseMove, 25, 37); // on a, outside its visible part
    EXPECT_EQ(a->mouseLeaves, 1);
}

TEST_F(InputDispatchTest, TheBaseForgetsThePointerWhenItLeaves) {
    ZControl plain(window, ZString("plain"));
    plain.posX = 140;
    plain.posY = 30;
    plain.sizeX = plain.sizeY = 10;
    ZControl inner(&plain, ZString("inner"));
    inner.sizeX = inner.sizeY = 5;
    window->PlaceTree();
    window->mouseOver = true;
    Mouse(ZSystemEvent::MouseMove, 141, 31);
    EXPECT_TRUE(plain.mouseOver);
    EXPECT_TRUE(inner.mouseOver);
    EXPECT_EQ(plain.GetHoveredChild(), &inner);
    Mouse(ZSystemEvent::MouseMove, 25, 35);
    EXPECT_FALSE(plain.mouseOver);
    EXPECT_FALSE(inner.mouseOver) << "the hovered children leave with it";
    EXPECT_EQ(plain.GetHoveredChild(), nullptr);
    EXPECT_EQ(window->GetHoveredChild(), a);
}

namespace {

class ShortcutProbe : public ZEventTarget {
public:
    void Run(ZOnKeyboardShortcutParams* p) { keys.push_back(p->keyCode); }
    std::vector<int32_t> keys;
};

} // namespace

TEST_F(InputDispatchTest, AShortcutsKeyDownIsQueuedAndItsKeyUpConsumed) {
    ShortcutProbe probe;
    ZKeyboardShortcut ctrlS;
    ctrlS.keyCode = 'S';
    ctrlS.modifiers = ZControl::Ctrl;
    window->onKeyboardShortcut.AddHandler(&probe, &ShortcutProbe::Run, ctrlS);
    window->BuildTabOrder();
    a->SetFocus();
    a->eventResult = 0; // the focused control leaves the keys alone
    auto key = [&](int32_t type, int32_t code, uint8_t state) {
        ZSystemEvent e;
        e.type = type;
        e.key = code;
        e.state = state;
        return window->DispatchEvent(e);
    };
    EXPECT_EQ(key(ZSystemEvent::KeyDown, 'S', ZControl::Ctrl), 1);
    EXPECT_TRUE(probe.keys.empty()) << "queued, not called within the dispatch";
    EXPECT_EQ(a->Count(ZSystemEvent::KeyDown), 1) << "the focused control saw it first";
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(probe.keys, std::vector<int32_t>{'S'});
    EXPECT_EQ(key(ZSystemEvent::KeyUp, 'S', ZControl::Ctrl), 1) << "its release is consumed too";
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(probe.keys.size(), 1u) << "the release runs nothing";
    // Other modifiers, another key: not the shortcut's.
    EXPECT_EQ(key(ZSystemEvent::KeyDown, 'S', ZControl::Ctrl | ZControl::Shift), 0);
    EXPECT_EQ(key(ZSystemEvent::KeyUp, 'D', ZControl::Ctrl), 0);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(probe.keys.size(), 1u);
}

namespace {

// A default control of the window that records what nothing else handled.
class DefaultProbe : public FocusControl {
public:
    using FocusControl::FocusControl;
    int32_t OnUnhandledEvent(ZSystemEvent& e) override {
        unhandled.push_back(e.type);
        return answer;
    }
    std::vector<int32_t> unhandled;
    int32_t answer = 0;
};

} // namespace

TEST_F(InputDispatchTest, AnEventTheWindowPreviewedStillReachesTheDefaultControls) {
    auto& button = *new DefaultProbe(window, "button"); // the window's, as a's and b's
    button.posX = 150;
    button.MakeDefault();
    window->moveByCaptionOnly = false;
    // A move of the window by the mouse is under way: its moves and its end are the window's.
    window->BeginMove(50, 5);
    ASSERT_TRUE(window->moving);
    EXPECT_EQ(Mouse(ZSystemEvent::MouseMove, 60, 9), 0) << "reported unhandled";
    EXPECT_EQ(window->Count(ZSystemEvent::MouseMove), 1) << "the window's OnEvent saw it";
    EXPECT_EQ(a->Count(ZSystemEvent::MouseMove), 0);
    EXPECT_EQ(button.unhandled, std::vector<int32_t>{ZSystemEvent::MouseMove});
    button.answer = 1;
    EXPECT_EQ(Mouse(ZSystemEvent::LeftButtonUp, 60, 9), 1) << "a default control answered";
    EXPECT_FALSE(window->dragging);
    EXPECT_EQ(button.unhandled.back(), ZSystemEvent::LeftButtonUp);
    button.answer = 0;

    // The window stays the first of its default controls after its children (the button too)
    // were deleted: a press on its caption that nothing takes starts a move.
    window->moveByCaptionOnly = true;
    window->captionType = 3;
    window->DeleteChildren(0);
    a = b = nullptr;
    EXPECT_EQ(Mouse(ZSystemEvent::LeftButtonDown, 100, 8), 1); // below the top edge's grip
    EXPECT_TRUE(window->moving);
    window->EndDrag(100, 8);
}

TEST_F(InputDispatchTest, DroppedFilesGoToTheNearestAcceptingControlUnlessAWindowIsShownOver) {
    RecPanel outer(window, ZString("outer"), true);
    outer.posX = 100;
    outer.posY = 60;
    outer.sizeX = outer.sizeY = 60;
    ZControl middle(&outer, ZString("middle"));
    middle.sizeX = middle.sizeY = 40;
    ZControl inner(&middle, ZString("inner"));
    inner.sizeX = inner.sizeY = 20;
    window->acceptsFiles = true;
    outer.acceptsFiles = true;
    middle.acceptsFiles = true; // takes files through the base, which hands them on upwards
    window->PlaceTree();
    const std::vector<ZString> files{ZString("/tmp/a.vpreset")};
    Win32InputMouseMove(100 + 100 + 5, 100 + 60 + 5); // over inner
    EXPECT_TRUE(window->DropFiles(files));
    ASSERT_EQ(outer.drops.size(), 1u) << "from the accepting middle to its parent";
    EXPECT_TRUE(window->drops.empty());
    // A window shown over it refuses the drop.
    RecWindow dialog(window, ZString("dialog"), ZString("dialog"));
    Place(dialog, 400, 400, 50, 50);
    dialog.Show(window);
    EXPECT_FALSE(window->DropFiles(files));
    EXPECT_EQ(outer.drops.size(), 1u);
    dialog.Close();
    // Outside the panels only the window itself accepts; refused files answer false.
    Win32InputMouseMove(100 + 5, 100 + 140);
    window->acceptDrop = false;
    EXPECT_FALSE(window->DropFiles(files));
    EXPECT_EQ(window->drops.size(), 1u);
    // A control that accepts nothing passes the drop over to the nearest one that does.
    middle.acceptsFiles = false;
    Win32InputMouseMove(100 + 100 + 5, 100 + 60 + 5);
    EXPECT_TRUE(window->DropFiles(files));
    EXPECT_EQ(outer.drops.size(), 2u);
}

TEST_F(InputDispatchTest, TheFocusWalkFollowsTheTabRingAndEndsOnABrokenOne) {
    auto& c = *new HelpControl(window, "c"); // the window's, as a's and b's
    auto& c1 = *new HelpControl(&c, "c1");
    window->BuildTabOrder(); // window, a, b, c, c1
    b->SetFocus();
    EXPECT_EQ(b->FindNextFocusable(), &c);
    EXPECT_EQ(a->FindPreviousFocusable(), &c1) << "backwards past the window, which takes no focus";
    c.visible = false; // hidden with its child: both passed over
    EXPECT_EQ(b->FindNextFocusable(), a);
    EXPECT_EQ(a->FindPreviousFocusable(), b);
    c.visible = true;
    ZArray<ZControl*> others;
    others.Add(a);
    others.Add(&c);
    others.Add(&c1);
    ZControl::SetEnabledAll(others, false);
    EXPECT_FALSE(c1.enabled);
    EXPECT_EQ(b->FindNextFocusable(), b) << "the walk came back to where it started";
    b->FocusNext();
    EXPECT_EQ(window->GetFocus(), b);
    ZControl::SetEnabledAll(others, true);
    // A control that joined after the ring was built is on no ring.
    auto& late = *new HelpControl(window, "late");
    EXPECT_EQ(late.FindNextFocusable(), nullptr);
    // A part of the ring linked anew leaves the window's ring, which closes without it; deleting
    // that part later leaves nothing pointing at it.
    c.BuildTabOrder();
    EXPECT_EQ(c1.GetNextInRing(), &c);
    EXPECT_EQ(b->GetNextInRing(), window);
    EXPECT_EQ(window->GetPreviousInRing(), b);
    EXPECT_EQ(b->FindNextFocusable(), a);
    delete &c;
    EXPECT_EQ(b->FindNextFocusable(), a);
    EXPECT_EQ(a->FindPreviousFocusable(), b);
}

TEST_F(InputDispatchTest, FocusOnAWindowActivatesItAndCapturingMovesTheHover) {
    RecWindow other(nullptr, ZString("other"), ZString("other"));
    Place(other, 300, 120, 100, 100);
    other.ShowWindow();
    ::SetFocus(Handle(other));
    window->SetFocus();
    EXPECT_EQ(::GetFocus(), Handle(*window));
    // The capture taken for a child makes it the hovered child; the one hovered before leaves.
    window->mouseOver = true;
    Mouse(ZSystemEvent::MouseMove, 85, 35);
    ASSERT_EQ(window->GetHoveredChild(), b);
    window->CaptureMouseFor(a);
    EXPECT_EQ(window->GetHoveredChild(), a);
    EXPECT_EQ(b->mouseLeaves, 1);
    window->ReleaseMouseFor();
}

namespace {

// Records which child its previews of moves and key presses name, and may take the events itself.
class PreviewWindow : public RecWindow {
public:
    using RecWindow::RecWindow;
    int32_t PreviewEvent(ZControl* child, ZSystemEvent& e) override {
        if (e.type == ZSystemEvent::MouseMove || e.type == ZSystemEvent::KeyDown) children.push_back(child);
        return answer ? answer : RecWindow::PreviewEvent(child, e);
    }
    std::vector<ZControl*> children;
    int32_t answer = 0;
};

} // namespace

TEST_F(InputDispatchTest, APreviewNamesTheChildTheEventGoesToAndItsAnswerEndsAKey) {
    PreviewWindow w(nullptr, ZString("p"), ZString("p"));
    Place(w, 100, 100, 200, 150);
    w.ShowWindow();
    HelpControl& c = *new HelpControl(&w, "c");
    c.posX = 20;
    c.posY = 30;
    w.PlaceTree();
    w.BuildTabOrder();
    ZSystemEvent e;
    e.type = ZSystemEvent::MouseMove;
    e.x = 25;
    e.y = 35;
    w.DispatchEvent(e);
    e.x = 150;
    w.DispatchEvent(e);
    e.type = ZSystemEvent::KeyDown;
    e.key = 'A';
    w.DispatchEvent(e); // no focus yet
    c.SetFocus();
    w.answer = 7;
    EXPECT_EQ(w.DispatchEvent(e), 7) << "the preview's own answer";
    EXPECT_EQ(c.Count(ZSystemEvent::KeyDown), 0);
    EXPECT_EQ(w.children, (std::vector<ZControl*>{&c, nullptr, nullptr, &c}));
}

TEST_F(InputDispatchTest, TheControlUnderThePointerIsTheFirstChildWhoseVisibleAreaHoldsIt) {
    // b is moved over a's right half: a comes first in child order.
    b->posX = 25;
    window->PlaceTree();
    EXPECT_EQ(window->ChildAt(27, 35), a);
    EXPECT_EQ(window->FindDeepestChildAt(27, 35), a);
    Mouse(ZSystemEvent::LeftButtonDown, 27, 35);
    EXPECT_EQ(a->Count(ZSystemEvent::LeftButtonDown), 1);
    Mouse(ZSystemEvent::LeftButtonUp, 27, 35);
    // Where the style says a does not show, the point is b's.
    a->visibleRect = {0, 0, 4, 9};
    EXPECT_EQ(window->ChildAt(27, 35), b);
    EXPECT_EQ(window->FindDeepestChildAt(27, 35), b);
    EXPECT_EQ(window->FindDeepestChildAt(22, 35), a);
}

// A control deleted while it holds the mouse capture releases it up the chain, as DeleteChildren
// does, so the ancestors stop routing the mouse to its parent.
TEST_F(InputDispatchTest, DeletingTheCapturingControlReleasesTheCaptureUpToTheWindow) {
    RecPanel panel(window, ZString("panel"), true);
    panel.posX = 100;
    panel.posY = 60;
    panel.sizeX = panel.sizeY = 60;
    auto* inner = new HelpControl(&panel, "inner");
    inner->eventResult = 1;
    window->PlaceTree();
    Mouse(ZSystemEvent::LeftButtonDown, 105, 65);
    ASSERT_TRUE(inner->HasMouseCapture());
    delete inner;
    EXPECT_FALSE(panel.HasMouseCapture());
    Mouse(ZSystemEvent::LeftButtonDown, 25, 35);
    EXPECT_EQ(a->Count(ZSystemEvent::LeftButtonDown), 1) << "the press reaches the control under it";
    EXPECT_EQ(panel.Count(ZSystemEvent::LeftButtonDown), 0);
    Mouse(ZSystemEvent::LeftButtonUp, 25, 35);
}

namespace {

// Framed panels with children keep a border of 4 pixels around their client rectangle.
class InsetStyle : public TestStyle {
public:
    void GetClientRect(ZControl* control, ZRect& content, ZRect& client) override {
        TestStyle::GetClientRect(control, content, client);
        if (!control->IsWindow() && !control->GetChildren().empty())
            client = {4, 4, client.right - 4, client.bottom - 4};
    }
};

} // namespace

// The hit tests find a control where it is drawn: a child not laid out moves by its parent's
// client rectangle's corner, a laid-out one by its placement offset.
TEST_F(InputDispatchTest, AChildIsFoundWhereItIsDrawnInsideItsParentsClientRectangle) {
    InsetStyle inset;
    window->SetStyle(&inset);
    RecPanel panel(window, ZString("panel"), true);
    panel.posX = 100;
    panel.posY = 60;
    panel.sizeX = panel.sizeY = 60;
    HelpControl& inner = *new HelpControl(&panel, "inner");
    inner.posX = inner.posY = 10;
    inner.sizeX = inner.sizeY = 10;
    inner.eventResult = 1;
    window->PlaceTree();
    EXPECT_EQ(inner.GetWindowX(), 14);
    // Drawn at (114, 74) to (123, 83) of the window.
    EXPECT_EQ(window->FindDeepestChildAt(122, 82), &inner);
    EXPECT_EQ(window->FindDeepestChildAt(111, 71), &panel);
    ClickProbe clicks(inner);
    Mouse(ZSystemEvent::LeftButtonDown, 122, 82);
    Mouse(ZSystemEvent::LeftButtonUp, 122, 82);
    EXPECT_EQ(clicks.clicks.size(), 1u);
    window->SetStyle(nullptr);
}
