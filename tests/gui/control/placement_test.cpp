// Placing controls: alignment in a layout cell, the visible rectangle a parent leaves a child,
// sizes that do not change, and windows moved into and centred on a work area.

#include <gtest/gtest.h>

#include <thread>

#include "core/ZERWLock.h"

#include "gui/ZWindowSystemHooks.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/control/ZRenderer.h"
#include "gui/layout/ZLayout.h"
#include "platform/win32/WindowEmulation.h"
#include "tests/gui/WindowKit.h"

namespace {

bool IsEmpty(const ZRect& r) {
    return r.right < r.left || r.bottom < r.top;
}

class PlacementTest : public WindowTest {
protected:
    void TearDown() override {
        Win32ResetMonitors();
        WindowTest::TearDown();
    }
};

} // namespace

TEST_F(PlacementTest, ACellAlignsOrFillsTheControl) {
    ZWindow w(nullptr, ZString("w"), ZString("w"));
    const ZRect cell{10, 0, 109, 19};
    const struct {
        uint8_t placement;
        int32_t ratio, border;
        int32_t x, width;
    } cases[] = {
        {ZControl::PlaceLeft, 0, 0, 10, 20},
        {ZControl::PlaceRight, 0, 0, 89, 20}, // ends one pixel before the cell's right edge
        {0, 0, 0, 50, 20},                    // centred, truncating
        {ZControl::PlaceLeft, 0, 3, 13, 20},
        {ZControl::PlaceRight, 0, 3, 86, 20}, // the border on the right as on the left
        {0, 100, 2, 12, 96},                  // a ratio fills the cell minus the borders
    };
    for (const auto& c : cases) {
        ZControl child(&w, ZString("c"));
        child.sizeX = 20;
        child.sizeY = 8;
        child.placement = c.placement;
        child.layoutRatioX = c.ratio;
        child.layoutRatioY = 0; // keeps its height (the default ratio 100 would fill the cell)
        child.layoutBorderX = c.border;
        child.PlaceInCell(cell);
        EXPECT_EQ(child.posX, c.x) << int(c.placement) << " " << c.ratio;
        EXPECT_EQ(child.sizeX, c.width) << int(c.placement) << " " << c.ratio;
        EXPECT_EQ(child.posY, 6); // centred vertically: (20 - 8) / 2
    }

    // The same vertically: the border at the top and at the bottom.
    const struct {
        uint8_t placement;
        int32_t border, y;
    } rows[] = {
        {ZControl::PlaceTop, 0, 0},
        {ZControl::PlaceTop, 2, 2},
        {ZControl::PlaceBottom, 0, 11}, // ends one pixel before the cell's bottom edge
        {ZControl::PlaceBottom, 2, 9},
    };
    for (const auto& c : rows) {
        ZControl child(&w, ZString("r"));
        child.sizeX = 20;
        child.sizeY = 8;
        child.placement = c.placement;
        child.layoutRatioX = child.layoutRatioY = 0;
        child.layoutBorderY = c.border;
        child.PlaceInCell(cell);
        EXPECT_EQ(child.posY, c.y) << int(c.placement) << " " << c.border;
        EXPECT_EQ(child.sizeY, 8);
    }

    // A plastic control fills both axes; a collapsed one keeps its height, its width is set.
    ZControl plastic(&w, ZString("p"));
    plastic.plastic = true;
    plastic.PlaceInCell(cell);
    EXPECT_EQ(plastic.GetRect(), cell);
    ZControl folded(&w, ZString("f"));
    folded.sizeX = 20;
    folded.sizeY = 8;
    folded.collapsed = true;
    folded.collapsedSizeY = 4;
    folded.layoutRatioX = folded.layoutRatioY = 100;
    folded.PlaceInCell(cell);
    EXPECT_EQ(folded.sizeX, 100);
    EXPECT_EQ(folded.sizeY, 8);
}

TEST_F(PlacementTest, TheVisibleRectangleIsClippedByTheParent) {
    ZWindow w(nullptr, ZString("w"), ZString("w"));
    w.sizeX = 100;
    w.sizeY = 80;
    ZControl panel(&w, ZString("panel"));
    panel.sizeX = 60;
    panel.sizeY = 40;
    panel.posX = 50;
    panel.posY = 50;
    ZControl inside(&panel, ZString("in"));
    inside.posX = inside.posY = 5;
    inside.sizeX = inside.sizeY = 10;
    ZControl outside(&panel, ZString("out"));
    outside.posX = 70;
    outside.sizeX = outside.sizeY = 10;
    w.PlaceTree();

    EXPECT_EQ(w.visibleRect, (ZRect{0, 0, 99, 79}));
    // The panel reaches past the window's right and bottom edges.
    EXPECT_EQ(panel.visibleRect, (ZRect{0, 0, 49, 29}));
    EXPECT_EQ(inside.visibleRect, (ZRect{0, 0, 9, 9}));
    EXPECT_TRUE(IsEmpty(outside.visibleRect));

    // A laid-out child is clipped by the full client rectangle, not by what the layouts left;
    // an overlay control only by the parent's visible rectangle.
    panel.clientRect = {0, 30, 59, 39};
    outside.layoutMember = true;
    outside.posX = 10;
    outside.Place();
    EXPECT_EQ(outside.visibleRect, (ZRect{0, 0, 9, 9}));
    outside.layoutMember = false;
    outside.Place();
    EXPECT_TRUE(IsEmpty(outside.visibleRect)); // above what the layouts left
    outside.overlay = true;
    outside.posX = 45;
    outside.Place();
    EXPECT_EQ(outside.visibleRect, (ZRect{0, 0, 4, 9}));
}

TEST_F(PlacementTest, ASizeThatDoesNotChangeReachesNothing) {
    RecWindow w(nullptr, ZString("w"), ZString("w"));
    Place(w, 0, 0, 200, 100);
    w.resizes.clear();
    w.SetSize(200, 100);
    EXPECT_TRUE(w.resizes.empty());
    w.SetSize(210, 100);
    EXPECT_FALSE(w.resizes.empty());
    EXPECT_EQ(w.sizeX, 210);
}

TEST_F(PlacementTest, WindowsAreMovedIntoAndCentredOnTheWorkArea) {
    ZWindow w(nullptr, ZString("w"), ZString("w"));
    Place(w, 100, 100, 400, 300);
    w.CenterOnOwner();
    EXPECT_EQ(w.posX, 759);
    EXPECT_EQ(w.posY, 369);

    // Clamped into the work area; a window wider than it starts at its left edge.
    const struct {
        int32_t width, x, y, ex, ey;
    } cases[] = {
        {400, 1800, 900, 1520, 740},
        {400, -50, -10, 0, 0},
        {2000, 300, 10, 0, 10},
    };
    for (const auto& c : cases) {
        Place(w, 0, 0, c.width, 300);
        w.MoveOnScreen(c.x, c.y);
        EXPECT_EQ(w.posX, c.ex) << c.x;
        EXPECT_EQ(w.posY, c.ey) << c.y;
        ZRect screen;
        ws->GetWindowRect(screen, &w);
        EXPECT_EQ(screen.left, c.ex);
    }

    // The work area without a control is the primary monitor's, the same the plug-in reads.
    Win32SetMonitors(
        {{{1920, 0, 3840, 1200}, {1920, 0, 3840, 1170}}, {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}});
    ZRect primary, hooked;
    ZControl::GetWorkArea(primary, nullptr);
    ASSERT_TRUE(ZGetWorkArea(hooked));
    EXPECT_EQ(primary, hooked);
    EXPECT_EQ(primary, (ZRect{1920, 0, 3839, 1169}));
}

TEST_F(PlacementTest, ARepaintRequestReachesTheWindowSystemOncePerPaint) {
    RecWindow w(nullptr, ZString("w"), ZString("w"));
    Place(w, 0, 0, 200, 150);
    ws->ShowWindow(&w);
    w.visible = true;
    Drain();
    ZControl child(&w, ZString("child"));
    child.posX = child.posY = 10;
    child.sizeX = child.sizeY = 20;
    ZControl away(&w, ZString("away"));
    away.posX = 300;
    away.sizeX = away.sizeY = 20;
    w.PlaceTree();
    const HWND h = Handle(w);
    auto due = [&](RECT& update) { return GetUpdateRect(h, &update, FALSE) != 0; };
    RECT update;

    // Before the window is laid out a request is dropped.
    w.live = false;
    ValidateRect(h, nullptr);
    child.Invalidate();
    EXPECT_FALSE(due(update));
    w.live = true;

    child.Invalidate();
    ASSERT_TRUE(due(update));
    EXPECT_EQ(update.left, 10); // exclusive at the right and bottom
    EXPECT_EQ(update.top, 10);
    EXPECT_EQ(update.right, 30);
    EXPECT_EQ(update.bottom, 30);
    ValidateRect(h, nullptr);
    child.Invalidate(); // already due
    child.InvalidateRect({2, 2, 5, 5});
    EXPECT_FALSE(due(update));

    // A child outside its parent's client area is never invalidated.
    away.Invalidate();
    EXPECT_FALSE(due(update));

    // After the paint the next request asks again.
    RECT part{0, 0, 1, 1};
    InvalidateRect(h, &part, FALSE);
    UpdateWindow(h);
    EXPECT_FALSE(due(update));
    child.Invalidate();
    ASSERT_TRUE(due(update));
    EXPECT_EQ(update.right, 30);
}

TEST_F(PlacementTest, ThePaintRegionsJoinWhatIsDueAndClipItToTheChildren) {
    ZWindow w(nullptr, ZString("w"), ZString("w"));
    w.sizeX = 100;
    w.sizeY = 80;
    w.visible = true;
    ZControl a(&w, ZString("a"));
    a.posX = 10;
    a.posY = 10;
    a.sizeX = a.sizeY = 20;
    ZControl b(&w, ZString("b"));
    b.posX = 60;
    b.sizeX = b.sizeY = 20;
    ZControl hidden(&w, ZString("hidden"));
    hidden.sizeX = hidden.sizeY = 20;
    w.pendingRect = {0, 0, 14, 14};
    w.pendingPaint = true;
    b.pendingRect = {1, 1, 2, 2};
    b.pendingPaint = true;
    hidden.pendingRect = {0, 0, 5, 5};
    hidden.pendingPaint = true;
    hidden.visible = false;

    const ZRect region{20, 20, 40, 30};
    w.UpdatePaintRegions(&region);
    EXPECT_TRUE(w.paintPending);
    EXPECT_EQ(w.paintRect, (ZRect{0, 0, 40, 30})); // the smallest rectangle holding both
    EXPECT_TRUE(a.paintPending);
    EXPECT_EQ(a.paintRect, (ZRect{0, 0, 19, 19})); // in its own coordinates, clipped to it
    // Outside the window's paint rectangle: only what was due of the child itself.
    EXPECT_TRUE(b.paintPending);
    EXPECT_EQ(b.paintRect, (ZRect{1, 1, 2, 2}));
    EXPECT_FALSE(hidden.pendingPaint);
    EXPECT_TRUE(IsEmpty(hidden.pendingRect));
    for (ZControl* c : {static_cast<ZControl*>(&w), static_cast<ZControl*>(&a), static_cast<ZControl*>(&b)}) {
        EXPECT_FALSE(c->pendingPaint);
        EXPECT_TRUE(IsEmpty(c->pendingRect));
    }

    // Nothing due and no region: nothing is painted.
    w.UpdatePaintRegions(nullptr);
    EXPECT_FALSE(w.paintPending);
    EXPECT_FALSE(a.paintPending);
    EXPECT_TRUE(IsEmpty(a.paintRect));
}

namespace {

// Takes the top rows of what is left and places its one control there, as a side layout does.
class TopRows : public ZLayout {
public:
    TopRows(ZControl* owner, int32_t rows) : ZLayout(owner), rows_(rows) {}
    ZRect Arrange(ZControl*, const ZRect& rect) override {
        for (ZControl* c : items_)
            c->PlaceInCell({rect.left, rect.top, rect.right, rect.top + rows_ - 1});
        return {rect.left, rect.top + rows_, rect.right, rect.bottom};
    }
    void Measure(ZControl*, Accumulator& accumulator, const SizeComputer&) override {
        accumulator.sumH += rows_;
    }

private:
    int32_t rows_;
};

// A control whose decoration takes a frame of two pixels off the client rectangle.
class Decorated : public ZControl {
public:
    using ZControl::ZControl;
    void AddDecorationSize(ZRect& content, ZRect& client) override {
        client = {client.left + 2, client.top + 2, client.right - 2, client.bottom - 2};
        content = {content.left + 1, content.top + 1, content.right - 1, content.bottom - 1};
    }
};

// Records what the style and its renderer are told about placed controls.
class PlacingStyle : public TestStyle {
public:
    struct Renderer : ZRenderer_ZBitmap {
        std::vector<ZControl*> prepared;
        void PrepareControl(ZControl* c) override { prepared.push_back(c); }
    } renderer;
    std::vector<ZControl*> placed;
    void OnControlPlaced(ZControl* c) override { placed.push_back(c); }
    ZRenderer* GetControlRenderer(ZControl*) override { return &renderer; }
};

} // namespace

TEST_F(PlacementTest, APlacePassBuildsTheRectanglesTheLayoutsCutAndTheOverlayFillsTheRest) {
    PlacingStyle placing;
    ZWindow w(nullptr, ZString("w"), ZString("w"));
    w.SetStyle(&placing);
    w.sizeX = 200;
    w.sizeY = 100;
    Decorated panel(&w, ZString("panel"));
    panel.posX = 10;
    panel.posY = 20;
    panel.sizeX = 100;
    panel.sizeY = 60;
    ZControl top(&panel, ZString("top"));
    top.sizeX = 20;
    top.sizeY = 5;
    top.layoutRatioX = 100;
    top.layoutRatioY = 0; // keeps its height, centred in its rows
    TopRows* rows = new TopRows(&panel, 10);
    rows->AddControl(&top);
    ZControl fill(&panel, ZString("fill"));
    fill.layoutRatioX = fill.layoutRatioY = 100;
    ZControl previous(&panel, ZString("previous"));
    panel.SetOverlayControl(&previous);
    panel.SetOverlayControl(&fill);
    EXPECT_TRUE(previous.layoutMember) << "the previous overlay control keeps its laid-out mark";
    ZControl folded(&panel, ZString("folded"));
    folded.collapsed = true;
    folded.sizeX = folded.sizeY = 30;
    ZControl free(&panel, ZString("free"));
    free.posX = 3;
    free.posY = 4;
    free.sizeX = free.sizeY = 5;
    w.PlaceTree();

    EXPECT_EQ(panel.fullClientRect, (ZRect{2, 2, 97, 57}));
    EXPECT_EQ(panel.clientRect, (ZRect{2, 12, 97, 57}));  // what the layout left
    EXPECT_EQ(panel.contentRect, (ZRect{2, 12, 97, 57})); // the decoration's, cut to it
    EXPECT_EQ(top.GetRect(), (ZRect{2, 4, 97, 8}));       // centred in rows 2 to 11
    EXPECT_EQ(fill.GetRect(), panel.clientRect);
    EXPECT_EQ(fill.visibleRect, (ZRect{0, 0, 95, 45}));
    // Window positions add up through the tree; a free child sits in what the layouts left.
    EXPECT_EQ(panel.windowPosX, 10);
    EXPECT_EQ(top.windowPosY, 24);
    EXPECT_EQ(free.windowPosX, 15);
    EXPECT_EQ(free.windowPosY, 36);
    // A collapsed child takes the style's caption height, its width left to its own.
    EXPECT_EQ(folded.collapsedSizeX, 0);
    EXPECT_EQ(folded.collapsedSizeY, 14);
    EXPECT_EQ(folded.GetRect().bottom - folded.GetRect().top + 1, 14);
    // Every placed control was shown to the style and its renderer, and keeps style data.
    EXPECT_EQ(placing.placed.size(), 7u);
    EXPECT_EQ(placing.renderer.prepared, placing.placed);
    EXPECT_TRUE(free.hasStyleData);
    w.SetStyle(nullptr);
}

TEST_F(PlacementTest, TheHelpButtonStaysOnlyWhereThereIsHelp) {
    struct HelpfulWindow : ZWindow {
        using ZWindow::ZWindow;
        bool described = false;
        bool HasDescription() override { return described; }
    };
    const struct {
        const char* what;
        bool ownHelp, described, buttonHelp, buttonShown, childHelp, childShown, marker, parentHelp;
        bool kept;
    } cases[] = {
        {"no help anywhere", false, false, false, true, false, true, false, false, false},
        {"its own help text", true, false, false, true, false, true, false, false, true},
        {"a description", false, true, false, true, false, true, false, false, true},
        {"a shown caption button's help", false, false, true, true, false, true, false, false, true},
        {"a hidden caption button's help", false, false, true, false, false, true, false, false, false},
        {"a shown child's help", false, false, false, true, true, true, false, false, true},
        {"a hidden child's help", false, false, false, true, true, false, false, false, false},
        {"the window's marker skips the search", false, false, true, true, true, true, true, false, false},
        {"the parent's help: not pruned", false, false, false, true, false, true, false, true, true},
    };
    for (const auto& c : cases) {
        HelpfulWindow w(nullptr, ZString("w"), ZString("w"));
        w.sizeX = w.sizeY = 50;
        w.captionType = 3;
        w.captionButtons = ZControl::CloseButton | ZControl::HelpButton;
        w.described = c.described;
        w.helpMarker = c.marker;
        w.useParentHelp = c.parentHelp;
        if (c.ownHelp) w.SetHelp(ZString("help"));
        auto* button = new ZCaptionButton(ZString(c.buttonHelp ? "button help" : ""));
        if (!c.buttonShown) button->flags &= uint16_t(~ZCaptionButton::Visible);
        w.AddCaptionButton(button);
        ZControl child(&w, ZString("child"));
        child.visible = c.childShown;
        if (c.childHelp) child.help = ZString("child help");
        w.Place();
        EXPECT_EQ((w.captionButtons & ZControl::HelpButton) != 0, c.kept) << c.what;
        EXPECT_TRUE(w.captionButtons & ZControl::CloseButton) << c.what;
    }
}

TEST_F(PlacementTest, CaptionButtonsAreInsertedAtAClampedIndexAndOwnedAndCaptionContentReplaced) {
    ZWindow w(nullptr, ZString("w"), ZString("w"));
    ZContentRef first(ZString("first"), 0), second(ZString("second"), 0);
    w.SetCaptionContent(first);
    EXPECT_EQ(first.GetUseCount(), 2);
    w.SetCaptionContent(second);
    EXPECT_EQ(first.GetUseCount(), 1) << "the previous caption content is released";
    EXPECT_EQ(Ascii(w.GetCaptionContent().GetText()), "second");

    auto* a = new ZCaptionButton(ZString("a"));
    auto* b = new ZCaptionButton(ZString("b"));
    auto* c = new ZCaptionButton(ZString("c"));
    w.AddCaptionButton(a);
    w.InsertCaptionButton(-5, b);
    w.InsertCaptionButton(99, c);
    EXPECT_EQ(w.GetCaptionButtonList(), (std::vector<ZCaptionButton*>{b, a, c}));
    w.ClearCaptionButtons();
    EXPECT_TRUE(w.GetCaptionButtonList().empty());
    w.AddCaptionButton(new ZCaptionButton(ZString("left to the destructor"))); // no leak (ASan)
}

TEST_F(PlacementTest, MarkingForRepaintCoversTheWholeControlAndTheWorkAreaIsItsWindows) {
    ZWindow w(nullptr, ZString("w"), ZString("w"));
    Place(w, 100, 100, 64, 48);
    w.pendingRect = {0, 0, -1, -1};
    w.MarkForRepaint();
    EXPECT_EQ(w.pendingRect, (ZRect{0, 0, 63, 47}));
    EXPECT_TRUE(w.pendingPaint);
    ZRect area, primary;
    w.GetWindowWorkArea(area);
    ZControl::GetWorkArea(primary, nullptr);
    EXPECT_EQ(area, primary);
}

namespace {

// Counts its placings and repaint requests, and the resizes the window system reported.
template <class Base>
class Counting : public Base {
public:
    using Base::Base;
    int32_t places = 0, invalidates = 0;
    std::vector<std::pair<int32_t, int32_t>> resized;
    void Place() override {
        ++places;
        Base::Place();
    }
    void Invalidate() override {
        ++invalidates;
        Base::Invalidate();
    }
    void OnWindowResized(int32_t w, int32_t h) override { resized.push_back({w, h}); }
};

// Shifts every content rectangle by (1, 2), as a pressed button's look does.
class ShiftingStyle : public TestStyle {
public:
    void AdjustContentRect(ZControl*, ZRect& r) override {
        r = {r.left + 1, r.top + 2, r.right + 1, r.bottom + 2};
    }
};

} // namespace

TEST_F(PlacementTest, ANewSizeRefreshesTheWindowOrRepaintsWhatTheChildCovers) {
    Counting<ZWindow> w(nullptr, ZString("w"), ZString("w"));
    Counting<ZControl> laidOut(&w, ZString("laidOut"));
    Counting<ZControl> free(&w, ZString("free"));
    laidOut.layoutMember = true;
    for (ZControl* c : {static_cast<ZControl*>(&laidOut), static_cast<ZControl*>(&free)})
        c->sizeX = c->sizeY = 10;
    // Not live yet: stored, nothing else.
    free.SetSize(12, 12);
    EXPECT_EQ(free.invalidates, 0);
    Place(w, 0, 0, 100, 80);
    w.ShowWindow();
    Drain();
    ASSERT_TRUE(w.live);

    const int32_t refreshes = w.GetRefreshCount();
    w.resized.clear();
    w.SetSize(120, 90);
    EXPECT_EQ(w.GetRefreshCount(), refreshes + 1);
    EXPECT_EQ(w.resized, (std::vector<std::pair<int32_t, int32_t>>{{120, 90}}));
    ZRect screen;
    ws->GetWindowRect(screen, &w);
    EXPECT_EQ(screen.right - screen.left + 1, 120);

    // A laid-out child has its parent placed again and repainted; another child repaints itself.
    w.places = w.invalidates = laidOut.invalidates = free.invalidates = 0;
    laidOut.SetSize(20, 15);
    EXPECT_EQ(w.places, 1);
    EXPECT_EQ(w.invalidates, 1);
    EXPECT_EQ(laidOut.invalidates, 0);
    free.SetSize(20, 15);
    EXPECT_EQ(free.invalidates, 1);
    EXPECT_EQ(w.places, 1);
}

TEST_F(PlacementTest, LaidOutControlsTakeTheStylesDefaultSizeOnceTheWindowDetectsItsSizes) {
    ZWindow w(nullptr, ZString("w"), ZString("w"));
    w.autoDetectMinimalSize = true;
    ZControl taking(&w, ZString("taking")), keeping(&w, ZString("keeping")), free(&w, ZString("free"));
    new ZLayoutGrid(&w, 1, 0);
    w.GetLayouts().back()->AddControl(&taking);
    w.GetLayouts().back()->AddControl(&keeping);
    keeping.useDefaultSize = false;
    for (ZControl* c : {&taking, &keeping, &free})
        c->sizeX = c->sizeY = 7;
    Place(w, 0, 0, 200, 150);
    w.ShowWindow();
    EXPECT_EQ(taking.sizeY, 20); // the test style's default size is 40 x 20
    EXPECT_EQ(keeping.sizeY, 7);
    EXPECT_EQ(free.sizeX, 7);
    EXPECT_EQ(free.sizeY, 7);
}

TEST_F(PlacementTest, TheContentRectangleAsTheStyleAdjustsIt) {
    ShiftingStyle shifting;
    ZWindow w(nullptr, ZString("w"), ZString("w"));
    w.SetStyle(&shifting);
    ZControl c(&w, ZString("c"));
    c.posX = 3;
    c.posY = 4;
    c.sizeX = c.sizeY = 10;
    w.sizeX = w.sizeY = 50;
    w.PlaceTree();
    EXPECT_EQ(c.contentRect, (ZRect{0, 0, 9, 9}));
    EXPECT_EQ(c.GetContentRect(), (ZRect{1, 2, 10, 11}));
    EXPECT_EQ(c.GetPosition().x, 3);
    EXPECT_EQ(c.GetPosition().y, 4);
    w.SetStyle(nullptr);
}

namespace {

ZERWLock* HeldLock = nullptr;
bool WriterRefused = false, ReaderAdmitted = false;

bool SystemWorkArea(ZRect& area) {
    ZWindows::GetLiveRoot()->GetWindowSystem()->GetWorkArea(area, nullptr);
    return true;
}

// Asked for the work area while the window centres itself: another thread tries the lock.
bool ProbingWorkArea(ZRect& area) {
    std::thread other([] {
        WriterRefused = HeldLock->Acquire(1, 20) != 0;
        if (!WriterRefused) HeldLock->Release(1);
        ReaderAdmitted = HeldLock->Acquire(0, 20) == 0;
        if (ReaderAdmitted) HeldLock->Release(0);
    });
    other.join();
    return SystemWorkArea(area);
}

} // namespace

TEST_F(PlacementTest, CentringHoldsTheWindowsReadLock) {
    ZWindow w(nullptr, ZString("w"), ZString("w"));
    Place(w, 100, 100, 400, 300);
    HeldLock = w.GetLock();
    ASSERT_NE(HeldLock, nullptr);
    ZSetWorkAreaHook(&ProbingWorkArea);
    w.CenterOnOwner();
    ZSetWorkAreaHook(&SystemWorkArea);
    EXPECT_TRUE(WriterRefused);
    EXPECT_TRUE(ReaderAdmitted);
    EXPECT_EQ(w.posX, 759);
}

TEST_F(PlacementTest, AChildInsideItsParentsClientAreaIsRepaintedAndHitWhereItIsDrawn) {
    ZWindow w(nullptr, ZString("w"), ZString("w"));
    Decorated panel(&w, ZString("panel")); // its client area starts at (2, 2)
    panel.posX = 10;
    panel.posY = 20;
    panel.sizeX = panel.sizeY = 60;
    ZControl child(&panel, ZString("child"));
    child.posX = 3;
    child.posY = 4;
    child.sizeX = child.sizeY = 5;
    Place(w, 0, 0, 100, 100);
    w.ShowWindow();
    Drain();
    EXPECT_EQ(child.GetWindowRect(), (ZRect{15, 26, 19, 30}));
    EXPECT_EQ(child.windowPosX, 15);
    EXPECT_EQ(w.FindDeepestChildAt(15, 26), &child);
    EXPECT_EQ(w.FindDeepestChildAt(14, 26), &panel);

    const HWND h = Handle(w);
    ValidateRect(h, nullptr);
    child.Invalidate();
    RECT update;
    ASSERT_TRUE(GetUpdateRect(h, &update, FALSE));
    EXPECT_EQ(update.left, 15);
    EXPECT_EQ(update.top, 26);
    EXPECT_EQ(update.right, 20);
    EXPECT_EQ(update.bottom, 31);
}
