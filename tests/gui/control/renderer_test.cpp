// The renderer's bookkeeping: pending rectangles reaching the nearest cached ancestor, freeing
// cached bitmaps, and the drawers it lends.

#include <gtest/gtest.h>

#include "gui/control/ZRenderer.h"
#include "tests/gui/WindowKit.h"

namespace {

bool Same(const ZRect& a, const ZRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Rectangles include their right and bottom edges, so one with right == left is still a pixel
// wide. Only right < left or bottom < top is empty, as in {0, 0, -1, -1}.
bool Empty(const ZRect& r) {
    return r.right < r.left || r.bottom < r.top;
}

// A window holding a cached panel at (10, 5) whose visible part is 50 x 30, an empty group at
// (3, 2) in it, and an empty control at (5, 5) in the group.
struct Tree {
    // Each member takes the address of the one before it as its parent, so the declaration order
    // matters: parents are built first and destroyed last.
    ZControl window{nullptr, ZString("w")};
    ZControl cached{&window, ZString("cached")};
    ZControl group{&cached, ZString("group")};
    ZControl leaf{&group, ZString("leaf")};
    Tree() {
        window.controlType = ZControl::TypeWindow;
        cached.controlType = 4;
        cached.posX = 10;
        cached.posY = 5;
        // Inclusive bounds: columns 0 to 49 and rows 0 to 29 make 50 x 30.
        cached.visibleRect = {0, 0, 49, 29};
        group.controlType = ZControl::TypeEmpty;
        leaf.controlType = ZControl::TypeEmpty;
        group.posX = 3;
        group.posY = 2;
        leaf.posX = 5;
        leaf.posY = 5;
    }
};

class TagStyle : public TestStyle {
public:
    // Packs the index and the state into the colour so that a test can read back what the drawer
    // asked for: index 7 in state 1 gives 0xFF000701.
    void GetControlColor(ZColor& color, int32_t index, ZControl*, uint8_t state) override {
        color = ColorOf(0xFF000000u | uint32_t(index) << 8 | state);
    }
    // The offset of 100 shows which metric was read: 110 means index 10, 111 means index 11.
    int32_t GetMetric(int32_t index) override { return 100 + index; }
};

} // namespace

TEST(Renderer, ARectangleIsAddedOnceAndReachesTheCachedAncestorOnce) {
    Tree t;
    ZRenderer_ZBitmap r;
    // The leaf lies at (5, 5) in the group and the group at (3, 2) in the cached panel, so the
    // rectangle moves by (8, 7). The panel's own position is not added, because its pending
    // rectangle is in its own coordinates.
    EXPECT_TRUE(r.AddPendingRect(&t.leaf, {0, 0, 9, 9}));
    EXPECT_TRUE(t.leaf.pendingPaint);
    EXPECT_TRUE(Same(t.leaf.pendingRect, {0, 0, 9, 9}));
    // Moved by the positions of the leaf and the group; the group itself is passed over.
    EXPECT_TRUE(Same(t.cached.pendingRect, {8, 7, 17, 16}));
    EXPECT_TRUE(Empty(t.group.pendingRect));
    // Emptied by hand so that a second forwarding would show. The leaf still holds {0, 0, 9, 9},
    // which contains the next rectangle, so that call must return false and leave the panel alone.
    t.cached.pendingRect = {0, 0, -1, -1};
    EXPECT_FALSE(r.AddPendingRect(&t.leaf, {2, 2, 5, 5})); // already pending
    EXPECT_TRUE(Empty(t.cached.pendingRect));
    // A control with a cache of its own keeps the rectangle to itself.
    EXPECT_TRUE(r.AddPendingRect(&t.cached, {1, 1, 2, 2}));
    EXPECT_TRUE(Same(t.cached.pendingRect, {1, 1, 2, 2}));
    EXPECT_TRUE(Empty(t.window.pendingRect));
}

TEST(Renderer, TheAncestorGetsTheRectangleClippedToItsVisiblePart) {
    Tree t;
    ZRenderer_ZBitmap r;
    // Moved by (8, 7) this becomes {43, 22, 68, 47}. Clipping to the visible {0, 0, 49, 29} leaves
    // {43, 22, 49, 29}.
    EXPECT_TRUE(r.AddPendingRect(&t.leaf, {35, 15, 60, 40}));
    EXPECT_TRUE(Same(t.cached.pendingRect, {43, 22, 49, 29}));
    // Wholly outside: nothing reaches the ancestor, while the leaf's own rectangle grows.
    t.cached.pendingRect = {0, 0, -1, -1};
    // The result is true although nothing is forwarded: it tells that the leaf's own rectangle
    // grew, not that the ancestor was reached.
    EXPECT_TRUE(r.AddPendingRect(&t.leaf, {100, 100, 110, 110}));
    EXPECT_TRUE(Empty(t.cached.pendingRect));
    // The pending area is one bounding rectangle, so two separate parts also cover the gap between
    // them.
    EXPECT_TRUE(Same(t.leaf.pendingRect, {35, 15, 110, 110}));
    // An empty rectangle leaves a pending one as it is.
    EXPECT_TRUE(r.AddPendingRect(&t.cached, {5, 5, 6, 6}));
    // Empty because right 100 is less than left 200. Joining it by plain minimum and maximum would
    // wrongly widen the pending rectangle to {5, 0, 100, 6}.
    r.AddPendingRect(&t.cached, {200, 0, 100, 0});
    EXPECT_TRUE(Same(t.cached.pendingRect, {5, 5, 6, 6}));
}

TEST(Renderer, FreeingACachedBitmap) {
    ZControl c(nullptr, ZString("c"));
    ZRenderer_ZBitmap r;
    // An entry under another key, there to show that freeing the bitmap touches nothing but the
    // bitmap's own entry.
    c.GetSystemData().Set('OTHR', 0, 42);
    r.ReleaseControlData(&c); // no cached bitmap: nothing changes
    EXPECT_EQ(c.GetSystemData().Lookup('OTHR'), 42);
    auto* bitmap = new ZBitmap;
    bitmap->SetSize(2, 2);
    // The pointer is converted to its ZObject base before it becomes an integer, so code that
    // reads the entry has to cast back through ZObject first. The returned slot lets the test look
    // at the same entry after it is freed.
    const int32_t slot =
        c.GetSystemData().Set(ZCachedBitmapTag, 2, reinterpret_cast<intptr_t>(static_cast<ZObject*>(bitmap)));
    r.OnControlHidden(&c); // deletes it (the sanitizer build sees a leak otherwise)
    // A freed entry stays in its slot, marked by this key and kind 0, so the slot number can still
    // be used here.
    EXPECT_EQ(c.GetSystemData().GetEntry(slot).key, 0xFFFFFFFFu);
    EXPECT_EQ(c.GetSystemData().GetEntry(slot).kind, 0);
    EXPECT_EQ(c.GetSystemData().Lookup('OTHR'), 42);
}

TEST(Renderer, MakesSystemBitmapsAndDropsTheirPreparedCopies) {
    ZRenderer_ZBitmap r;
    ZBitmap b;
    r.CreateBitmap(b, 7, 3);
    EXPECT_EQ(b.GetWidth(), 7);
    EXPECT_EQ(b.GetHeight(), 3);
    EXPECT_NE(b.GetDirectSys(), nullptr);
    ASSERT_TRUE(ZDrawerToZBitmap::PrepareBitmap(b));
    // Has to hold before the update, or the final check for a null copy would pass without
    // UpdateBitmap doing anything.
    ASSERT_NE(b.GetAlphaSys(), nullptr);
    r.UpdateBitmap(b);
    EXPECT_EQ(b.GetAlphaSys(), nullptr) << "made again from the new pixels on the next blend";
}

TEST(Renderer, LentDrawersAnswerFromTheWindowsStyleAndTheControlsState) {
    TagStyle style;
    ZControl window(nullptr, ZString("w"));
    // Only the window gets a style. The drawer lent for the child has to find it through the
    // window.
    window.SetStyle(&style);
    ZControl c(&window, ZString("c"));
    ZRenderer_ZBitmap r;
    ZDrawerToZBitmap* drawer = r.LendDrawer(&c);
    auto* styled = dynamic_cast<ZDrawerUsingStyle*>(drawer);
    ASSERT_NE(styled, nullptr);
    EXPECT_EQ(styled->GetStyle(), &style);
    EXPECT_EQ(drawer->GetColor(7).GetValue(), 0xFF000701u); // state 1: enabled
    EXPECT_EQ(drawer->GetContentAlpha(), 110);
    // The drawer is already lent at this point. Its next answers must use state 0 and metric 11,
    // so the control's state is not frozen at the time of lending.
    c.enabled = false;
    EXPECT_EQ(drawer->GetColor(7).GetValue(), 0xFF000700u);
    EXPECT_EQ(drawer->GetContentAlpha(), 111);
    style.scalePercent = 200;
    EXPECT_EQ(drawer->ScaleX(7), 14);
    r.ReturnDrawer(drawer);
    // Returning null has to be accepted.
    r.ReturnDrawer(nullptr);
    window.SetStyle(nullptr);
}

namespace {

// Fills each control with the colour the test gives it; counts what it draws.
class FillStyle : public TestStyle {
public:
    // 0 means paint nothing, so whatever then shows in a cache came from the renderer and not from
    // the style.
    uint32_t fill = 0;
    int32_t draws = 0;
    // Counts the call even when nothing is filled. The control's rectangle is moved to start at
    // (0, 0), since the drawer works in the control's own coordinates, and Copy replaces the old
    // pixels instead of blending with them.
    void DrawControl(ZControl* control, ZDrawerToZBitmap& drawer) override {
        ++draws;
        if (!fill) return;
        const ZRect r = control->GetRect();
        drawer.FillRectangle({0, 0, r.right - r.left, r.bottom - r.top}, ColorOf(fill), ZColorOp::Copy);
    }
};

class ContentControl : public ZControl {
public:
    using ZControl::ZControl;
    int32_t contents = 0;
    void PaintContent(ZDrawerToZBitmap&) override { ++contents; }
};

// Writes the fields directly and does not call Place(), so visibleRect is not updated. Only the
// last test places its controls before painting them.
void Put(ZControl& c, int32_t x, int32_t y, int32_t w, int32_t h, int32_t type) {
    c.posX = x;
    c.posY = y;
    c.sizeX = w;
    c.sizeY = h;
    c.controlType = type;
}

// Counts the pixels of the bitmap per colour inside and outside a rectangle.
bool AllAre(ZBitmap& b, const ZRect& r, uint32_t inside, uint32_t outside) {
    // Stops at the first pixel with the wrong colour. When the rectangle covers the whole bitmap,
    // the outside colour is never compared, so callers pass 0 for it.
    for (int32_t y = 0; y < b.GetHeight(); ++y)
        for (int32_t x = 0; x < b.GetWidth(); ++x) {
            const bool in = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
            if (b.GetRow(y)[x].GetValue() != (in ? inside : outside)) return false;
        }
    return true;
}

class RendererPaint : public ::testing::Test {
protected:
    // The switch is static and outlasts the test, so TearDown has to set it back for the tests
    // that follow.
    void SetUp() override { ZDrawerToZBitmap::ForceSoftware(true); }
    void TearDown() override { ZDrawerToZBitmap::ForceSoftware(false); }
    FillStyle style;
    ZRenderer_ZBitmap renderer;
};

} // namespace

TEST_F(RendererPaint, ACacheStartsBlackTakesTheAncestorsPictureAndIsKeptUntilTheSizeChanges) {
    ContentControl parent(nullptr, ZString("parent"));
    parent.SetStyle(&style);
    ContentControl child(&parent, ZString("child"));
    Put(parent, 0, 0, 12, 10, 4);
    Put(child, 2, 1, 6, 5, 4);
    style.fill = 0xFFFF0000;
    renderer.DrawControl(&parent, {0, 0, 11, 9});
    ZBitmap* parentCache = ZRenderer_ZBitmap::GetControlBitmap(&parent);
    ASSERT_NE(parentCache, nullptr);
    EXPECT_TRUE(AllAre(*parentCache, {0, 0, 11, 9}, 0xFFFF0000, 0));

    // The child paints nothing itself: the part painted shows the parent's picture, the rest
    // of the new cache is opaque black.
    style.fill = 0;
    // The child lies at (2, 1), so this part shows the parent's pixels from (3, 2) to (4, 4). With
    // fill at 0, red can only come from the parent's cache.
    renderer.DrawControl(&child, {1, 1, 2, 3});
    ZBitmap* cache = ZRenderer_ZBitmap::GetControlBitmap(&child);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->GetWidth(), 6);
    EXPECT_TRUE(AllAre(*cache, {1, 1, 2, 3}, 0xFFFF0000, 0xFF000000));
    EXPECT_EQ(child.contents, 1);

    renderer.DrawControl(&child, {0, 0, 5, 4});
    EXPECT_EQ(ZRenderer_ZBitmap::GetControlBitmap(&child), cache); // same size: kept
    // The child now spans x 2 to 12 of a parent whose last column is 11. Its columns 0 to 9 have
    // the parent behind them and column 10 has nothing, so that one stays black.
    child.sizeX = 11;
    renderer.DrawControl(&child, {0, 0, 10, 4});
    // Fetched again because a change of size replaces the bitmap, after which the earlier pointer
    // must not be used.
    cache = ZRenderer_ZBitmap::GetControlBitmap(&child);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->GetWidth(), 11);
    EXPECT_TRUE(AllAre(*cache, {0, 0, 9, 4}, 0xFFFF0000, 0xFF000000)); // the parent ends at x 11
    parent.SetStyle(nullptr);
}

namespace {

// Answers a text shadow alpha per control type and keeps the level its drawers came with.
class ShadowStyle : public TestStyle {
public:
    uint8_t GetTextShadowAlpha(ZControl* control) override { return uint8_t(40 + control->controlType); }
};

class ShadowProbe : public ZControl {
public:
    using ZControl::ZControl;
    // Starts at -1 so that a control whose content was never painted is not mistaken for one
    // painted with shadow level 0.
    int32_t level = -1;
    void PaintContent(ZDrawerToZBitmap& drawer) override { level = drawer.GetTextShadowLevel(); }
};

} // namespace

// The drawer a control paints with, and the one it borrows, take the style's text shadow alpha
// for the control's type when the control asks for text shadows, and no shadow otherwise.
TEST_F(RendererPaint, TextShadowsComeFromTheStyleForControlsThatAskForThem) {
    ShadowStyle shadows;
    ShadowProbe window(nullptr, ZString("w"));
    window.SetStyle(&shadows);
    ShadowProbe asking(&window, ZString("asking"));
    ShadowProbe plain(&window, ZString("plain"));
    Put(window, 0, 0, 20, 10, ZControl::TypeWindow);
    Put(asking, 0, 0, 5, 5, 3);
    Put(plain, 6, 0, 5, 5, 3);
    asking.textShadows = true;
    for (ShadowProbe* c : {&window, &asking, &plain})
        renderer.DrawControl(c, {0, 0, 4, 4});
    // 40 plus the control type 3.
    EXPECT_EQ(asking.level, 43);
    EXPECT_EQ(plain.level, 0);
    EXPECT_EQ(window.level, 0);
    for (ShadowProbe* c : {&asking, &plain}) {
        // The lent drawer is set up apart from the painting above, so the level is checked on this
        // path too.
        ZDrawerToZBitmap* lent = renderer.LendDrawer(c);
        EXPECT_EQ(lent->GetTextShadowLevel(), c == &asking ? 43 : 0) << (c == &asking ? "asking" : "plain");
        renderer.ReturnDrawer(lent);
    }
    window.SetStyle(nullptr);
}

TEST_F(RendererPaint, EmptyControlsHaveNoCacheParentlessWindowsAreNotCleared) {
    ContentControl empty(nullptr, ZString("empty"));
    empty.SetStyle(&style);
    Put(empty, 0, 0, 5, 5, 0);
    renderer.DrawControl(&empty, {0, 0, 4, 4});
    EXPECT_EQ(ZRenderer_ZBitmap::GetControlBitmap(&empty), nullptr);
    // The style is not even asked to draw a control of type 0.
    EXPECT_EQ(style.draws, 0);
    empty.SetStyle(nullptr);

    // The cast gives both list elements one type, which the braced list needs. Both controls are
    // parentless and differ only in type.
    for (int32_t type : {int32_t(ZControl::TypeWindow), 4}) {
        ContentControl c(nullptr, ZString("c"));
        c.SetStyle(&style);
        Put(c, 0, 0, 6, 4, type);
        style.fill = 0xFF00FF00;
        renderer.DrawControl(&c, {0, 0, 5, 3});
        style.fill = 0;
        // With fill at 0 the style leaves the part as the renderer prepared it: a window keeps the
        // green from the first painting, while the other control is cleared to opaque black.
        renderer.DrawControl(&c, {1, 1, 2, 2});
        ZBitmap* cache = ZRenderer_ZBitmap::GetControlBitmap(&c);
        ASSERT_NE(cache, nullptr);
        EXPECT_TRUE(
            AllAre(*cache, {1, 1, 2, 2}, type == ZControl::TypeWindow ? 0xFF00FF00 : 0xFF000000, 0xFF00FF00))
            << type;
        c.SetStyle(nullptr);
    }
}

TEST_F(RendererPaint, CollapsedControlsSkipTheirContentAndThePaintedPartReachesTheWindow) {
    ZControl window(nullptr, ZString("w"));
    window.SetStyle(&style);
    ContentControl child(&window, ZString("child"));
    Put(window, 0, 0, 10, 8, ZControl::TypeWindow);
    Put(child, 3, 2, 4, 4, 4);
    // Stands for the window's surface. Blue marks the pixels that the painting must not touch.
    ZBitmap back(10, 8);
    back.FillSolid({0, 0, 9, 7}, ColorOf(0xFF0000FF));
    ZDrawerToZBitmap backDrawer(&back);
    renderer.SetWindowDrawer(&backDrawer);
    style.fill = 0xFFFFFF00;
    // Columns 0 to 1 and rows 0 to 3 of a child at (3, 2) land on {3, 2, 4, 5} of the window. The
    // child's other two columns stay blue there.
    renderer.DrawControl(&child, {0, 0, 1, 3});
    EXPECT_EQ(child.contents, 1);
    EXPECT_TRUE(AllAre(back, {3, 2, 4, 5}, 0xFFFFFF00, 0xFF0000FF));
    child.collapsed = true;
    renderer.DrawControl(&child, {0, 0, 1, 1});
    EXPECT_EQ(child.contents, 1);
    // The collapsed control is still drawn by the style; only PaintContent is left out.
    EXPECT_EQ(style.draws, 2);
    // The renderer belongs to the fixture and outlives the local drawer, so it must let go of the
    // pointer here.
    renderer.SetWindowDrawer(nullptr);
    window.SetStyle(nullptr);
}

TEST_F(RendererPaint, HidingAControlFreesTheCachesOfItsShownSubtree) {
    class OwnRenderer : public FillStyle {
    public:
        ZRenderer_ZBitmap* renderer = nullptr;
        // NotifyHidden has to reach the renderer that made the caches, and the style is where a
        // control's renderer comes from.
        ZRenderer* GetControlRenderer(ZControl*) override { return renderer; }
    } own;
    own.renderer = &renderer;
    ContentControl top(nullptr, ZString("top"));
    top.SetStyle(&own);
    ContentControl shown(&top, ZString("shown")), hidden(&top, ZString("hidden"));
    Put(top, 0, 0, 20, 10, 4);
    Put(shown, 0, 0, 5, 5, 4);
    Put(hidden, 6, 0, 5, 5, 4);
    for (ZControl* c :
         {static_cast<ZControl*>(&top), static_cast<ZControl*>(&shown), static_cast<ZControl*>(&hidden)})
        renderer.DrawControl(c, {0, 0, 19, 9});
    // Set directly, without a notification, so this control still has its cache when its parent is
    // hidden.
    hidden.visible = false;
    top.NotifyHidden();
    EXPECT_EQ(ZRenderer_ZBitmap::GetControlBitmap(&top), nullptr);
    EXPECT_EQ(ZRenderer_ZBitmap::GetControlBitmap(&shown), nullptr);
    EXPECT_NE(ZRenderer_ZBitmap::GetControlBitmap(&hidden), nullptr) << "already hidden: not told again";
    top.SetStyle(nullptr);
}

TEST(RendererGuards, ABorrowedDrawerGoesBackAndAWindowPaintsAgainAfterASuspension) {
    class Counting : public ZRenderer_ZBitmap {
    public:
        int32_t returned = 0;
        // Counts the call and then passes it on, so the drawer is really given back.
        void ReturnDrawer(ZDrawerToZBitmap* drawer) override {
            ++returned;
            ZRenderer_ZBitmap::ReturnDrawer(drawer);
        }
    };
    class OwnRenderer : public TestStyle {
    public:
        Counting renderer;
        ZRenderer* GetControlRenderer(ZControl*) override { return &renderer; }
    } style;
    ZControl window(nullptr, ZString("w"));
    window.SetStyle(&style);
    ZControl c(&window, ZString("c"));
    {
        // The guard gives the drawer back at the end of the block, through the renderer that the
        // style names for the control.
        ZControlDrawerGuard guard(&c, style.renderer.LendDrawer(&c));
        EXPECT_NE(guard.GetDrawer(), nullptr);
    }
    EXPECT_EQ(style.renderer.returned, 1);
    window.live = true;
    {
        // Made for the child, yet it acts on the child's window. The nested guard finds the window
        // already suspended and must leave it so when it ends; only the outer one restores live.
        ZSuspendPaintGuard suspend(&c);
        EXPECT_FALSE(window.live);
        { ZSuspendPaintGuard nested(&window); }
        EXPECT_FALSE(window.live);
    }
    EXPECT_TRUE(window.live);
    window.SetStyle(nullptr);
}

TEST_F(RendererPaint, ACacheHoldsOnlyWhatTheControlShows) {
    // A child of 8000 x 8000 in a window of 200 x 100: once placed, its visible part is the
    // window's, and its cache is no larger (it once took 256 MB).
    ContentControl window(nullptr, ZString("window"));
    window.SetStyle(&style);
    ContentControl child(&window, ZString("child"));
    Put(window, 0, 0, 200, 100, ZControl::TypeWindow);
    Put(child, 0, 0, 8000, 8000, 4);
    // The window goes first, because the child's visible part is cut to the window's.
    window.Place();
    child.Place();
    EXPECT_EQ(child.visibleRect, (ZRect{0, 0, 199, 99}));
    style.fill = 0xFF0000FF;
    // Asks for the full 8000 x 8000. At four bytes a pixel that is 256,000,000 bytes, against
    // 80,000 for the 200 x 100 that shows.
    renderer.DrawControl(&child, {0, 0, 7999, 7999});
    ZBitmap* cache = ZRenderer_ZBitmap::GetControlBitmap(&child);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->GetWidth(), 200);
    EXPECT_EQ(cache->GetHeight(), 100);
    EXPECT_TRUE(AllAre(*cache, {0, 0, 199, 99}, 0xFF0000FF, 0));
    window.SetStyle(nullptr);
}
