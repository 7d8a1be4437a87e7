// The control object: its window and lock, deleting children, the focus ring, name paths, the
// state byte, painting a bitmap window, giving back style data and the system data table.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "core/ZERWLock.h"
#include "core/ZException.h"
#include "core/module/ZWindowsModule.h"
#include "gui/control/ZRenderer.h"
#include "gui/layout/ZLayout.h"
#include "tests/gui/WindowKit.h"

namespace {

// The test style with a renderer, counting what it is asked to draw.
class RenderingStyle : public TestStyle {
public:
    ZRenderer_ZBitmap renderer;
    int32_t draws = 0;
    // Hands out the same renderer for each control. It is a member of the style, so the style must
    // outlive the controls that use it.
    ZRenderer* GetControlRenderer(ZControl*) override { return &renderer; }
    void DrawControl(ZControl*, ZDrawerToZBitmap&) override { ++draws; }
};

// An object that says when it is deleted.
class Tracked : public ZObject {
public:
    // Keeps a reference to the caller's flag, which must still exist when the object is deleted.
    explicit Tracked(bool& deleted) : deleted_(deleted) {}
    ~Tracked() override { deleted_ = true; }

private:
    bool& deleted_;
};

// Stores a Tracked under ZCachedBitmapTag with kind 2, the owning kind, so the flag tells when the
// control's cached data is freed. The pointer is stored as a ZObject*, the type it is deleted
// through.
void GiveCache(ZControl& c, bool& deleted) {
    c.GetSystemData().Set(ZCachedBitmapTag, 2,
                          reinterpret_cast<intptr_t>(static_cast<ZObject*>(new Tracked(deleted))));
}

class ControlObjectTest : public WindowTest {};

} // namespace

TEST_F(ControlObjectTest, AParentlessControlIsItsOwnWindowWithoutALockAndAWindowLocksItsTree) {
    ZControl solo(nullptr, ZString("solo"));
    EXPECT_EQ(solo.GetWindow(), &solo);
    EXPECT_EQ(solo.GetLock(), nullptr);
    {
        // Without a lock to take, both guards must cope with the null that GetLock returns; the
        // control stays usable and its state is just the enabled bit, 1.
        ZWindowLock write(&solo, true);
        ZWindowLock read(&solo, false);
        EXPECT_EQ(solo.GetState(), 1);
    }

    ZWindow window(nullptr, ZString("w"), ZString("w"));
    ZControl child(&window, ZString("child"));
    ASSERT_NE(window.GetLock(), nullptr);
    EXPECT_EQ(child.GetLock(), window.GetLock());
    // Re-entrant on the holding thread; another thread waits for the writer.
    bool taken = false;
    {
        // Three nested holds on one thread, a read inside two writes and through both the child
        // and the window, would deadlock here if the lock were not re-entrant or not shared by the
        // tree.
        ZWindowLock write(&child, true);
        ZWindowLock again(&window, true);
        ZWindowLock read(&child, false);
        // Acquire answers 0 when it got the lock. The thread is joined inside the scope, so its
        // whole attempt falls while the write lock is held and must time out.
        std::thread other([&] { taken = window.GetLock()->Acquire(1, 50) == 0; });
        other.join();
    }
    EXPECT_FALSE(taken);
    // The guards are gone by now, so the same attempt succeeds. The thread that took the lock
    // gives it back itself, since the hold belongs to that thread.
    std::thread after([&] {
        taken = window.GetLock()->Acquire(1, 50) == 0;
        if (taken) window.GetLock()->Release(1);
    });
    after.join();
    EXPECT_TRUE(taken);
}

TEST_F(ControlObjectTest, DeletingChildrenResetsTheFocusAndKeepsTheWindowMovable) {
    RecWindow window(nullptr, ZString("w"), ZString("w"));
    Place(window, 100, 100, 200, 150);
    // The children are made with new because DeleteChildren deletes them; stack objects would be
    // destroyed twice.
    auto* a = new FocusControl(&window, "a");
    auto* a1 = new FocusControl(a, "a1");
    new FocusControl(&window, "b");
    a1->SetFocus();
    ASSERT_EQ(window.GetFocus(), a1);
    // A value other than 0, so that the reset below can be seen.
    window.placementOffsetX = 5;

    // Past the last child only the reset steps run: no child goes, the focus is reset.
    EXPECT_FALSE(window.DeleteChildren(7));
    // Index 7 is past the two children, a and b. The call deletes nothing, yet it still clears the
    // placement offset and the focus.
    EXPECT_EQ(window.GetChildren().size(), 2u);
    EXPECT_EQ(window.placementOffsetX, 0);
    EXPECT_EQ(window.GetFocus(), nullptr);
    a1->SetFocus();

    // From index 1 the first child stays.
    EXPECT_FALSE(window.DeleteChildren(1));
    // The call removed b, at index 1, and kept a with its child a1. The focus was inside a, which
    // stays, and the answer was false; the call below, which deletes the focused subtree, answers
    // true.
    ASSERT_EQ(window.GetChildren().size(), 1u);
    EXPECT_EQ(window.GetChildren()[0], a);
    a1->SetFocus();

    // Index 0 over the focused subtree leaves no focused control.
    EXPECT_TRUE(window.DeleteChildren(0));
    EXPECT_TRUE(window.GetChildren().empty());
    EXPECT_EQ(window.GetFocus(), nullptr);

    // The window is still first among its default controls: a press on it starts a move.
    ZSystemEvent press;
    press.type = ZSystemEvent::LeftButtonDown;
    press.x = 50;
    press.y = 8; // on the caption, below the top edge's grip
    EXPECT_EQ(window.OnUnhandledEvent(press), 1);
    EXPECT_TRUE(window.moving);
    // Ends the move at the point where it began, so the window does not stay in a drag when the
    // test is over.
    window.EndDrag(50, 8);
}

TEST_F(ControlObjectTest, TheTabRingIsAPreOrderWalkClosedBackToTheWindow) {
    ZWindow window(nullptr, ZString("w"), ZString("w"));
    // Declared after the window and with a1 last, so each child is destroyed before its parent and
    // leaves the tree by itself.
    FocusControl a(&window, "a"), b(&window, "b");
    FocusControl a1(&a, "a1");
    a1.enabled = false; // stays in the ring
    Place(window, 0, 0, 100, 100);
    window.ShowWindow();
    window.BuildTabOrder();
    // Pre-order puts a1 between a and b. The window stands at both ends, so the four neighbouring
    // pairs also cover the closing link from b back to the window, in both directions.
    const std::vector<ZControl*> forward{&window, &a, &a1, &b, &window};
    for (size_t i = 0; i + 1 < forward.size(); ++i) {
        EXPECT_EQ(forward[i]->GetNextInRing(), forward[i + 1]) << i;
        EXPECT_EQ(forward[i + 1]->GetPreviousInRing(), forward[i]) << i;
    }
    // The focus walk passes the disabled control over.
    a.SetFocus();
    // From a the next in the ring is a1, which is disabled, so the walk goes on to b.
    window.FocusNext();
    EXPECT_EQ(window.GetFocus(), &b);
}

TEST_F(ControlObjectTest, DeletedChildrenLeaveTheFocusRingClosedBehindThem) {
    ZWindow window(nullptr, ZString("w"), ZString("w"));
    Place(window, 0, 0, 100, 100);
    window.ShowWindow();
    auto* a = new FocusControl(&window, "a");
    new FocusControl(a, "a1");
    new FocusControl(a, "a2");
    auto* b = new FocusControl(&window, "b");
    window.BuildTabOrder();

    // The panel's own children go: the panel leaves the ring too, which closes around them.
    a->DeleteChildren(0);
    // The ring was window, a, a1, a2, b. Deleting a1 and a2 also unlinks a, the control whose
    // children went, which leaves window and b pointing at each other.
    EXPECT_EQ(a->GetNextInRing(), nullptr);
    EXPECT_EQ(window.GetNextInRing(), b);
    EXPECT_EQ(b->GetPreviousInRing(), &window);
    EXPECT_EQ(b->GetNextInRing(), &window);
    EXPECT_EQ(window.GetPreviousInRing(), b);
    // Both walks end on live controls.
    b->SetFocus();
    // The window itself takes no focus, so in a ring of window and b a step either way comes round
    // to b again.
    window.FocusNext();
    EXPECT_EQ(window.GetFocus(), b);
    window.FocusPrevious();
    EXPECT_EQ(window.GetFocus(), b);

    window.BuildTabOrder();
    // Added after the ring was built, so b1 is on no ring. Deleting b must cope with a child that
    // has no links.
    new FocusControl(b, "b1");
    window.DeleteChildren(1);
    // What is left of the ring closes around the one control that stays.
    EXPECT_EQ(window.GetNextInRing(), nullptr);
    // The rebuilt ring was window, a, b. b was deleted and the window left as the control whose
    // children went, so a is its own neighbour on both sides.
    EXPECT_EQ(a->GetNextInRing(), a);
    EXPECT_EQ(a->GetPreviousInRing(), a);
}

TEST_F(ControlObjectTest, TimerAndPointerCallsWaitForAWriterHoldingTheWindowLock) {
    ZWindow window(nullptr, ZString("w"), ZString("w"));
    Place(window, 0, 0, 100, 100);
    ZControl c(&window, ZString("c"));
    // The timer is started before it is stopped, so the last case also ends the timer that the one
    // before it set.
    const struct {
        const char* what;
        std::function<void()> call;
    } cases[] = {
        {"GetCursorPosition", [&] { c.GetCursorPosition(); }},
        {"StartTimer", [&] { c.StartTimer(1000); }},
        {"StopTimer", [&] { c.StopTimer(); }},
    };
    for (const auto& k : cases) {
        // New flags for each case, atomic because the writer sets them while this thread reads
        // them.
        std::atomic<bool> held{false}, released{false};
        std::thread writer([&] {
            ZWindowLock lock(&window, true);
            held = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // Setting this before the guard goes out of scope makes the check exact: a call that
            // waited for the lock must see true, and one that ran through during the 100 ms sleep
            // sees false.
            released = true; // set while the lock is still held
        });
        // Waits until the writer really has the lock; otherwise the call could run first and prove
        // nothing.
        while (!held)
            std::this_thread::yield();
        k.call();
        EXPECT_TRUE(released) << k.what << " ran while another thread held the write lock";
        writer.join();
    }
}

TEST_F(ControlObjectTest, AWindowCannotBeShownOverAWindowShownOverIt) {
    ZWindow a(nullptr, ZString("a"), ZString("a")), b(nullptr, ZString("b"), ZString("b")),
        c(nullptr, ZString("c"), ZString("c"));
    ZControl inC(&c, ZString("inC"));
    // Builds the chain a, b over a, c over b. Giving a an owner from this chain, itself included,
    // would close it into a loop.
    b.SetOwner(&a);
    c.SetOwner(&b);
    // Directly, through a chain and through a child of the owned window: refused.
    for (ZControl* owner : {static_cast<ZControl*>(&a), static_cast<ZControl*>(&b), &inC}) {
        a.SetOwner(owner);
        EXPECT_EQ(a.GetOwnerWindow(), nullptr) << Ascii(owner->GetName());
    }
    b.SetOwner(&c);
    // A refused call leaves the earlier owner in place rather than clearing it: b still belongs to
    // a, and a still lists b.
    EXPECT_EQ(b.GetOwnerWindow(), &a);
    EXPECT_EQ(a.GetOwnedWindows(), std::vector<ZControl*>{&b});
    // The owned-window walks end.
    EXPECT_EQ(a.FindVisibleOwnedWindow(), nullptr);
    EXPECT_TRUE(c.CanMinimize());
    // Moving a window over another is still allowed.
    c.SetOwner(&a);
    EXPECT_EQ(c.GetOwnerWindow(), &a);
    // Moving c to a also takes it off b's list, so a window is listed by one owner at a time.
    EXPECT_TRUE(b.GetOwnedWindows().empty());
}

TEST_F(ControlObjectTest, ADefaultButtonIsBoldAndOfferedUnhandledEventsOnce) {
    class Offered : public ZControl {
    public:
        using ZControl::ZControl;
        int32_t offers = 0;
        // Counts key presses alone, so other events that arrive do not disturb the number, and
        // answers 0 to leave the event unhandled.
        int32_t OnUnhandledEvent(ZSystemEvent& e) override {
            if (e.type == ZSystemEvent::KeyDown) ++offers;
            return 0;
        }
    };
    ZWindow window(nullptr, ZString("w"), ZString("w"));
    Place(window, 0, 0, 100, 100);
    Offered ok(&window, ZString("ok"));
    ok.MakeDefault();
    // The second call must not enter the button again among the window's default controls, or one
    // key press would be offered to it twice.
    ok.MakeDefault();
    EXPECT_TRUE(ok.defaultButton);
    EXPECT_EQ(ok.fontIndex, 1);
    ZSystemEvent enter;
    enter.type = ZSystemEvent::KeyDown;
    // 13 is the Enter key. No control was given the focus, so the press goes unhandled until it is
    // offered to the default controls.
    enter.key = 13;
    window.DispatchEvent(enter);
    EXPECT_EQ(ok.offers, 1);
}

TEST_F(ControlObjectTest, NamePaths) {
    ZControl editor(nullptr, ZString("editor"));
    ZControl panel(&editor, ZString("panel"));
    ZControl knob(&panel, ZString("knob"));
    // The limit applies to each name, not to the whole path. With 5, "editor" is cut to "edito"
    // while "panel" and "knob" fit; -1 cuts nothing, and 0 empties the names but keeps both
    // separators.
    const struct {
        int32_t max;
        const char* path;
    } cases[] = {{3, "edi_pan_kno"}, {-1, "editor_panel_knob"}, {0, "__"}, {5, "edito_panel_knob"}};
    for (const auto& c : cases)
        EXPECT_EQ(Ascii(knob.GetNamePath(c.max)), c.path) << c.max;
    EXPECT_EQ(Ascii(editor.GetNamePath(3)), "edi");
}

TEST_F(ControlObjectTest, TheStateByte) {
    ZWindow window(nullptr, ZString("w"), ZString("w"));
    FocusControl parent(&window, "parent");
    FocusControl c(&parent, "c");
    // The byte is a sum: 1 enabled, 2 focused, 4 hovered, 8 pressed. Enabled needs the parent
    // enabled too; hover and press count only if the control shows them. The sixth row is enabled
    // and pressed, 1 + 8 = 9; its hover is left out because showsHover is false.
    const struct {
        bool enabled, parentEnabled, focused, showsHover, mouseOver, leftPressed, showsPressed;
        uint8_t state;
    } cases[] = {
        {true, true, false, false, false, false, true, 1},  {false, true, true, false, false, false, true, 2},
        {true, false, false, false, false, false, true, 0}, {true, true, true, false, false, false, true, 3},
        {true, true, false, true, true, false, true, 5},    {true, true, false, false, true, true, true, 9},
        {true, true, false, false, true, true, false, 1},   {true, true, false, true, false, true, false, 1},
        {true, true, true, true, true, true, true, 15},
    };
    for (const auto& k : cases) {
        // The focus is given while everything is enabled; disabling afterwards keeps it.
        c.enabled = parent.enabled = true;
        // The controls are reused from row to row, so an unfocused row has to move the focus to
        // the parent to take it away from c.
        if (k.focused)
            c.SetFocus();
        else
            parent.SetFocus();
        c.enabled = k.enabled;
        parent.enabled = k.parentEnabled;
        c.showsHover = k.showsHover;
        c.mouseOver = k.mouseOver;
        c.leftPressed = k.leftPressed;
        c.showsPressed = k.showsPressed;
        EXPECT_EQ(int(c.GetState()), int(k.state)) << &k - cases;
    }
}

TEST_F(ControlObjectTest, ABackgroundBitmapWindowPaintsTheBitmapNotTheStyle) {
    RenderingStyle rendering;
    // A static switch that outlasts this test, hence the call with false at the end.
    ZDrawerToZBitmap::ForceSoftware(true);
    ZWindow window(nullptr, ZString("w"), ZString("w"));
    window.SetStyle(&rendering);
    ZBitmap picture;
    picture.SetSize(4, 3);
    // Rectangles include their right and bottom edges: 0 to 3 and 0 to 2 cover the full 4 x 3
    // picture.
    picture.FillSolid({0, 0, 3, 2}, ColorOf(0x80112233));
    ZBitmap target;
    target.SetSize(6, 5);
    target.FillSolid({0, 0, 5, 4}, ColorOf(0xFF000000));
    ZDrawerToZBitmap drawer(&target);

    window.Paint(drawer);
    EXPECT_EQ(rendering.draws, 1); // no bitmap: the style draws

    window.backgroundBitmap = &picture;
    window.Paint(drawer);
    EXPECT_EQ(rendering.draws, 1);
    // The 4 x 3 corner holds the picture's value with its 0x80 alpha unchanged, so the pixels are
    // copied, not blended with the black below. The rest of the 6 x 5 target keeps its fill.
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 6; ++x)
            EXPECT_EQ(target.GetRow(y)[x].GetValue(), x < 4 && y < 3 ? 0x80112233u : 0xFF000000u)
                << x << "," << y;
    window.SetStyle(nullptr);
    ZDrawerToZBitmap::ForceSoftware(false);
}

TEST_F(ControlObjectTest, StyleDataAreGivenBackOnlyWhereTheyWereAttached) {
    RenderingStyle rendering;
    ZWindow window(nullptr, ZString("w"), ZString("w"));
    window.SetStyle(&rendering);
    ZControl a(&window, ZString("a")), b(&window, ZString("b"));
    ZControl a1(&a, ZString("a1"));
    bool bFreed = false, a1Freed = false;
    GiveCache(b, bFreed);
    GiveCache(a1, a1Freed);
    // Forgets what was recorded during the set-up, so the list below holds just the releases under
    // test.
    rendering.destroyed.clear();
    // The flags are set by hand on window, b and a1 but not on a. The walk down the tree ends at a
    // control without the flag, so a hides a1.
    window.hasStyleData = b.hasStyleData = a1.hasStyleData = true;

    window.ReleaseStyleData();
    EXPECT_EQ(rendering.destroyed, (std::vector<ZControl*>{&window, &b}));
    EXPECT_TRUE(bFreed);
    EXPECT_FALSE(a1Freed); // below a control without data: left alone
    EXPECT_TRUE(a1.hasStyleData);
    EXPECT_FALSE(b.hasStyleData);
    window.ReleaseStyleData(); // nothing attached any more
    EXPECT_EQ(rendering.destroyed.size(), 2u);
    // a1 still owns its Tracked, which refers to a1Freed. That flag is declared after a1 and so is
    // gone before a1 is destroyed; the data must be cleared while the flag still exists.
    a1.GetSystemData().Clear();
    window.SetStyle(nullptr);
}

TEST_F(ControlObjectTest, OwnedSystemDataGoWithTheControlReferencedOnesStay) {
    bool owned = false, referenced = false;
    // Lives on the stack, so a control that deleted it would do so wrongly. It outlasts the
    // control's scope, and its flag stays false until the test ends.
    Tracked kept(referenced);
    {
        ZControl c(nullptr, ZString("c"));
        // Kind 2 hands the object to the control, which deletes it in its destructor; kind 1, used
        // below, only stores the pointer.
        c.GetSystemData().Set('TST2', 2,
                              reinterpret_cast<intptr_t>(static_cast<ZObject*>(new Tracked(owned))));
        c.GetSystemData().Set('TST1', 1, reinterpret_cast<intptr_t>(&kept));
    }
    EXPECT_TRUE(owned);
    EXPECT_FALSE(referenced);
}

TEST_F(ControlObjectTest, EveryControlCopiesTheDefaultFlag) {
    // The flag is shared by the whole process, so the old value is put back at the end for the
    // tests that follow.
    const uint8_t saved = ZControlDefaultFlag;
    for (uint8_t flag : {0, 1}) {
        ZControlDefaultFlag = flag;
        // The flag is copied during construction, so it has to be set first. The three controls
        // cover the ways to make one: with a null parent, with a parent and with no arguments.
        ZControl parentless(nullptr, ZString("p"));
        ZControl child(&parentless, ZString());
        ZControl plain;
        EXPECT_EQ(parentless.defaultFlag, flag != 0);
        EXPECT_EQ(child.defaultFlag, flag != 0);
        EXPECT_EQ(plain.defaultFlag, flag != 0);
    }
    ZControlDefaultFlag = saved;
}

TEST_F(ControlObjectTest, WindowPositionsInTheParent) {
    ZControl parent(nullptr, ZString("parent"));
    parent.clientRect = {4, 3, 50, 40};
    ZControl c(&parent, ZString("c"));
    c.posX = 10;
    c.posY = 20;
    c.placementOffsetX = 100;
    c.placementOffsetY = 200;
    // The sums for the last two rows: 10 + 100 = 110 and 20 + 200 = 220; then the client corner
    // (4, 3) is added, giving 114 and 223.
    const struct {
        bool overlay, laidOut, absolute;
        int32_t x, y;
    } cases[] = {
        {true, true, false, 10, 20},    // over the parent: the position as it stands
        {false, true, true, 10, 20},    // laid out and absolute
        {false, true, false, 110, 220}, // laid out: with the placement offset
        {false, false, false, 114, 223} // not laid out: also from the client rectangle's corner
    };
    for (const auto& k : cases) {
        c.overlay = k.overlay;
        c.layoutMember = k.laidOut;
        c.absolute = k.absolute;
        EXPECT_EQ(c.GetWindowX(), k.x) << &k - cases;
        EXPECT_EQ(c.GetWindowY(), k.y) << &k - cases;
    }
    parent.placementOffsetX = 7;
    EXPECT_EQ(parent.GetWindowX(), 7) << "without a parent: offset and position";
}

TEST_F(ControlObjectTest, TheBaseSizeSlots) {
    ZControl c(nullptr, ZString("c"));
    int32_t w = 70, h = 80;
    c.GetContentSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    // A control whose content keeps what the caller offers still starts from 0 x 0.
    class Keeping : public ZControl {
    public:
        using ZControl::ZControl;
        // Adds to what it is given, so the result shows the starting value: 5 x 6 from zero, but
        // 75 x 86 if the caller's 70 x 80 were passed on.
        void GetContentSize(int32_t& width, int32_t& height) override {
            width += 5;
            height += 6;
        }
    } k(nullptr, ZString("k"));
    w = 70;
    h = 80;
    k.GetMinimalContentSize(w, h);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 6);
    // The base class throws for this size. FAIL catches a call that returns normally, and both the
    // text and the code of the exception are checked.
    try {
        c.ComputePlasticSize(0, 100);
        FAIL() << "no exception";
    } catch (const ZException& e) {
        EXPECT_EQ(ZString::Compare(e.GetMessage(),
                                   ZString("Service \"compute plastic control size\" is not implemented.")),
                  0);
        EXPECT_EQ(e.GetCode(), ZException::NotImplemented);
    }
}

TEST_F(ControlObjectTest, AControlHasACacheOfItsOwnByDefaultAWindowIsAWindow) {
    ZWindow w(nullptr, ZString("w"), ZString("w"));
    ZControl plain(&w, ZString("plain"));
    ZControl empty(&w, ZString("empty"));
    empty.controlType = ZControl::TypeEmpty;
    EXPECT_EQ(plain.controlType, ZControl::TypeControl);
    EXPECT_EQ(w.controlType, ZControl::TypeWindow);
    EXPECT_EQ(plain.captionButtons, 15);
    for (ZControl* c : {&plain, &empty}) {
        c->sizeX = c->sizeY = 10;
        // Puts the two 10 x 10 controls side by side at x = 0 and x = 20, so their areas in the
        // window cannot be confused.
        c->posX = c == &plain ? 0 : 20;
    }
    Place(w, 0, 0, 40, 30);
    w.ShowWindow();
    Drain();
    EXPECT_NE(ZRenderer_ZBitmap::GetControlBitmap(&plain), nullptr);
    EXPECT_EQ(ZRenderer_ZBitmap::GetControlBitmap(&empty), nullptr);
    // An empty control's repaint is the window's: its area becomes due in the window's cache.
    w.pendingRect = {0, 0, -1, -1};
    // Right and bottom edges are included, so -1 for both marks an empty rectangle. Both are
    // emptied first, so what is found later comes from this one request.
    empty.pendingRect = {0, 0, -1, -1};
    EXPECT_TRUE(empty.AddPendingPaintRect({0, 0, 9, 9}));
    // The 10 x 10 area is moved by the control's position, x = 20: 0 to 9 becomes 20 to 29, and y
    // is unchanged.
    EXPECT_EQ(w.pendingRect, (ZRect{20, 0, 29, 9}));
}

TEST_F(ControlObjectTest, ClearedLayoutsLetTheirControlsGoAndTheExtensionGoesWithTheControl) {
    ZWindow w(nullptr, ZString("w"), ZString("w"));
    ZControl member(&w, ZString("member"));
    new ZLayoutGrid(&w, 1, 0);
    new ZLayoutSwitch(&w);
    // Takes the grid, the first layout made. Joining it is what sets layoutMember, and clearing
    // the layouts must undo that without touching the parent link.
    w.GetLayouts().front()->AddControl(&member);
    ASSERT_TRUE(member.layoutMember);
    w.ClearLayouts();
    EXPECT_TRUE(w.GetLayouts().empty());
    EXPECT_FALSE(member.layoutMember);
    EXPECT_EQ(member.GetParent(), &w) << "the controls stay";

    bool deleted = false;
    {
        ZControl c(&w, ZString("c"));
        // The control deletes its extension object when it is destroyed, so the object has to come
        // from new and must not be deleted elsewhere.
        c.extensionObject = new Tracked(deleted);
    }
    EXPECT_TRUE(deleted);
}
