// The renderer's bookkeeping: pending rectangles reaching the nearest cached ancestor, freeing
// cached bitmaps, and the drawers it lends.

#include <gtest/gtest.h>

#include "gui/control/ZRenderer.h"
#include "tests/gui/WindowKit.h"

namespace {

bool Same(const ZRect& a, const ZRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool Empty(const ZRect& r) {
    return r.right < r.left || r.bottom < r.top;
}

// A window holding a cached panel at (10, 5) whose visible part is 50 x 30, an empty group at
// (3, 2) in it, and an empty control at (5, 5) in the group.
struct Tree {
    ZControl window{nullptr, ZString("w")};
    ZControl cached{&window, ZString("cached")};
    ZControl group{&cached, ZString("group")};
    ZControl leaf{&group, ZString("leaf")};
    Tree() {
        window.controlType = ZControl::TypeWindow;
        cached.controlType = 4;
        cached.posX = 10;
        cached.posY = 5;
        cached.visibleRect = {0, 0, 49, 29};
        group.posX = 3;
        group.posY = 2;
        leaf.posX = 5;
        leaf.posY = 5;
    }
};

class TagStyle : public TestStyle {
public:
    void GetControlColor(ZColor& color, int32_t index, ZControl*, uint8_t state) override {
        color = ColorOf(0xFF000000u | uint32_t(index) << 8 | state);
    }
    int32_t GetMetric(int32_t index) override { return 100 + index; }
};

} // namespace

TEST(Renderer, ARectangleIsAddedOnceAndReachesTheCachedAncestorOnce) {
    Tree t;
    ZRenderer_ZBitmap r;
    EXPECT_TRUE(r.AddPendingRect(&t.leaf, {0, 0, 9, 9}));
    EXPECT_TRUE(t.leaf.pendingPaint);
    EXPECT_TRUE(Same(t.leaf.pendingRect, {0, 0, 9, 9}));
    // Moved by the positions of the leaf and the group; the group itself is passed over.
    EXPECT_TRUE(Same(t.cached.pendingRect, {8, 7, 17, 16}));
    EXPECT_TRUE(Empty(t.group.pendingRect));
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
    EXPECT_TRUE(r.AddPendingRect(&t.leaf, {35, 15, 60, 40}));
    EXPECT_TRUE(Same(t.cached.pendingRect, {43, 22, 49, 29}));
    // Wholly outside: nothing reaches the ancestor, while the leaf's own rectangle grows.
    t.cached.pendingRect = {0, 0, -1, -1};
    EXPECT_TRUE(r.AddPendingRect(&t.leaf, {100, 100, 110, 110}));
    EXPECT_TRUE(Empty(t.cached.pendingRect));
    EXPECT_TRUE(Same(t.leaf.pendingRect, {35, 15, 110, 110}));
    // An empty rectangle leaves a pending one as it is.
    EXPECT_TRUE(r.AddPendingRect(&t.cached, {5, 5, 6, 6}));
    r.AddPendingRect(&t.cached, {200, 0, 100, 0});
    EXPECT_TRUE(Same(t.cached.pendingRect, {5, 5, 6, 6}));
}

TEST(Renderer, FreeingACachedBitmap) {
    ZControl c(nullptr, ZString("c"));
    ZRenderer_ZBitmap r;
    c.GetSystemData().Set('OTHR', 0, 42);
    r.ReleaseControlData(&c); // no cached bitmap: nothing changes
    EXPECT_EQ(c.GetSystemData().Lookup('OTHR'), 42);
    auto* bitmap = new ZBitmap;
    bitmap->SetSize(2, 2);
    const int32_t slot =
        c.GetSystemData().Set(ZCachedBitmapTag, 2, reinterpret_cast<intptr_t>(static_cast<ZObject*>(bitmap)));
    r.OnControlHidden(&c); // deletes it (the sanitizer build sees a leak otherwise)
    EXPECT_EQ(c.GetSystemData().GetEntry(slot).key, 0xFFFFFFFFu);
    EXPECT_EQ(c.GetSystemData().GetEntry(slot).kind, 0);
    EXPECT_EQ(c.GetSystemData().Lookup('OTHR'), 42);
}

TEST(Renderer, LentDrawersAnswerFromTheWindowsStyleAndTheControlsState) {
    TagStyle style;
    ZControl window(nullptr, ZString("w"));
    window.SetStyle(&style);
    ZControl c(&window, ZString("c"));
    ZRenderer_ZBitmap r;
    ZDrawerToZBitmap* drawer = r.LendDrawer(&c);
    auto* styled = dynamic_cast<ZDrawerUsingStyle*>(drawer);
    ASSERT_NE(styled, nullptr);
    EXPECT_EQ(styled->GetStyle(), &style);
    EXPECT_EQ(drawer->GetColor(7).GetValue(), 0xFF000701u); // state 1: enabled
    EXPECT_EQ(drawer->GetContentAlpha(), 110);
    c.enabled = false;
    EXPECT_EQ(drawer->GetColor(7).GetValue(), 0xFF000700u);
    EXPECT_EQ(drawer->GetContentAlpha(), 111);
    style.scalePercent = 200;
    EXPECT_EQ(drawer->ScaleX(7), 14);
    r.ReturnDrawer(drawer);
    r.ReturnDrawer(nullptr);
    window.SetStyle(nullptr);
}
