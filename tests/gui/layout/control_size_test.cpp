// The sizes controls take from their layouts: the layout size, the detected minimal sizes with
// the options that store and apply them, adapted sizes and the fill flags of a control.

#include <gtest/gtest.h>

#include <functional>

#include "tests/gui/WindowKit.h"
#include "tests/gui/layout/LayoutKit.h"

namespace {

// A control of a fixed content size whose plastic size is height = 120000 / width, on a work area
// of 1200 x 600.
class ContentHost : public Host {
public:
    using Host::Host;
    // Width and height differ, so swapped axes would show; tests overwrite the value to move the
    // content size between calls.
    ZPoint content{33, 44};
    void GetContentSize(int32_t& width, int32_t& height) override {
        width = content.x;
        height = content.y;
    }
    // The axis is ignored because area / size is the same formula both ways; the lower limit of 1
    // avoids a division by zero for an empty control.
    int32_t ComputePlasticSize(int32_t, int32_t size) override { return 120000 / std::max(size, 1); }
    void GetWorkArea(ZRect& area) override { area = {0, 0, 1199, 599}; }
};

} // namespace

// Each case prepares a fresh host of 0 x 0 and a fresh style, runs ComputeLayoutSize once and
// compares the resulting size and the minimal size stored beside it.
TEST(ControlSize, TheLayoutSizeGrowsToWhatTheInsideNeeds) {
    const struct {
        const char* name;
        std::function<void(Host&, LayoutStyle&)> setup;
        ZPoint size, minimal;
    } cases[] = {
        {"a strip only grows the control",
         [](Host& h, LayoutStyle&) {
             // The size is already above the 20 x 10 needed, so it stays at 100 x 100 while the
             // minimal size still records the need.
             h.sizeX = h.sizeY = 100;
             (new ZLayoutTop(&h))->AddControl(new Box(&h, 20, 10));
         },
         {100, 100},
         {20, 10}},
        {"the style's borders give the outer size",
         [](Host& h, LayoutStyle& s) {
             // A border of 3 on both sides adds 6 per axis: 20 + 6 = 26 and 10 + 6 = 16.
             s.border = 3;
             (new ZLayoutTop(&h))->AddControl(new Box(&h, 20, 10));
         },
         {26, 16},
         {26, 16}},
        {"raised to the style's minimal size, then framed with the caption",
         [](Host& h, LayoutStyle& s) {
             // The box needs 20 x 10; the style's least size raises only the width, giving 30 x
             // 10. Framing adds 4 per axis and the caption 20 more in height: 30 + 4 = 34 and 10 +
             // 4 + 20 = 34.
             h.sizeX = h.sizeY = 0;
             s.border = 2;
             s.caption = 20;
             s.minimal = {30, 8};
             (new ZLayoutTop(&h))->AddControl(new Box(&h, 20, 10));
         },
         {34, 34},
         {34, 34}},
        {"the minimal client size is scaled",
         [](Host& h, LayoutStyle& s) {
             // At 200 percent, 30 x 5 becomes 60 x 10, with nothing inside the host to add to it.
             s.scalePercent = 200;
             h.minClientSizeX = 30;
             h.minClientSizeY = 5;
         },
         {60, 10},
         {60, 10}},
        {"free children count by position and size; overlay-marked and hidden ones do not",
         [](Host& h, LayoutStyle&) {
             // The free box reaches 5 + 10 = 15 across and 7 + 10 = 17 down. Had they counted, the
             // overlay-marked box would have given 60 and the hidden one 90.
             Box* free = new Box(&h, 10, 10);
             free->posX = 5;
             free->posY = 7;
             Box* over = new Box(&h, 10, 10);
             over->overlay = true;
             over->posX = over->posY = 50;
             Box* hidden = new Box(&h, 10, 10);
             hidden->visible = false;
             hidden->posX = hidden->posY = 80;
         },
         {15, 17},
         {15, 17}},
        {"with something inside the strip's spacing toward it stays",
         [](Host& h, LayoutStyle&) {
             (new ZLayoutTop(&h))->AddControl(new Box(&h, 20, 10));
             // The strip's 10, the spacing of 4 and this box's 1 make a height of 15. Without a
             // box inside, as in the first case, the strip counts as 10 alone.
             new Box(&h, 1, 1);
         },
         {20, 15},
         {20, 15}},
        {"an overlay control adds its size and borders",
         [](Host& h, LayoutStyle&) {
             // The layout borders count on both sides: 30 + 2 * 2 = 34 and 20 + 2 * 1 = 22.
             Box* o = new Box(&h, 30, 20);
             o->layoutBorderX = 2;
             o->layoutBorderY = 1;
             o->layoutMember = true;
             h.SetOverlayControl(o);
         },
         {34, 22},
         {34, 22}},
        {"a plastic overlay control as wide as needed (B grows 20, A 80)",
         [](Host& h, LayoutStyle&) {
             // Keeping the width 40 needs a height of 1200 / 40 = 30, which is 20 more; keeping
             // the height 10 needs a width of 120, which is 80 more. The smaller growth wins, so
             // the result is 40 x 30.
             h.minClientSizeX = 40;
             h.minClientSizeY = 10;
             h.SetOverlayControl(new Plastic(&h, 1200));
         },
         {40, 30},
         {40, 30}},
        {"a plastic overlay control as high as needed (A grows 14, B 70)",
         [](Host& h, LayoutStyle&) {
             // The mirrored choice: keeping the height 50 needs a width of 1200 / 50 = 24, only 14
             // more, while keeping the width 10 would need a height of 120.
             h.minClientSizeX = 10;
             h.minClientSizeY = 50;
             h.SetOverlayControl(new Plastic(&h, 1200));
         },
         {24, 50},
         {24, 50}},
    };
    for (const auto& c : cases) {
        LayoutStyle style;
        Host host(style, 0, 0);
        c.setup(host, style);
        host.ComputeLayoutSize();
        EXPECT_EQ((ZPoint{host.sizeX, host.sizeY}), c.size) << c.name;
        EXPECT_EQ((ZPoint{host.minSizeX, host.minSizeY}), c.minimal) << c.name;
    }
}

TEST(ControlSize, ContentAndPlasticAdaptation) {
    LayoutStyle style;
    {
        // The minimal content size (the base asks the content size) for the layout size, the
        // content size for the detected one.
        ContentHost host(style, 0, 0);
        host.ComputeLayoutSize();
        EXPECT_EQ((ZPoint{host.sizeX, host.sizeY}), (ZPoint{33, 44}));
        // Changed after the first measure, so the detected 50 x 5 must come from asking again and
        // not from the 33 x 44 already applied.
        host.content = {50, 5};
        host.autoDetectMinimalSize = true;
        host.DetectMinimalSizes();
        EXPECT_EQ((ZPoint{host.minSizeX, host.minSizeY}), (ZPoint{50, 5}));
    }
    {
        // "plasticadaptsize": the aspect size instead of the content (265 x 452 for a content
        // width of 100, worked out in the plastic size tests).
        ContentHost host(style, 0, 0);
        host.content = {100, 0};
        host.plasticAdaptSize = true;
        host.ComputeLayoutSize();
        EXPECT_EQ((ZPoint{host.sizeX, host.sizeY}), (ZPoint{265, 452}));
        // The adaptation works through plasticAdaptSize alone and must leave the control's own
        // plastic flag off.
        EXPECT_FALSE(host.plastic);
    }
}

TEST(ControlSize, DetectedMinimalSizesAndTheirOptions) {
    // The host's top strip holds c, whose own left strip holds a 20 x 10 box: c is detected first
    // (20 x 10, its width 50 kept), then the host measures c's minimal size, not its 50.
    const struct {
        // The expected triples are the host's minimal size, size and layout ratio after detection.
        // A minimal size of 3 x 4 means that the starting value was left untouched.
        const char* name;
        std::function<void(Host&, Box&)> setup;
        ZPoint minimal, size, ratio;
    } cases[] = {
        {"detected and stored", [](Host&, Box&) {}, {20, 10}, {20, 10}, {100, 100}},
        {"without detection nothing is stored",
         [](Host& h, Box&) { h.autoDetectMinimalSize = false; },
         {3, 4},
         {20, 10},
         {100, 100}},
        {"keep-minimal-size applies the present minimal size",
         [](Host& h, Box&) { h.keepMinimalSize = true; },
         {3, 4},
         {3, 4},
         {100, 100}},
        {"ratio-from-minimal-size",
         [](Host& h, Box&) { h.ratioFromMinimalSize = true; },
         {20, 10},
         {20, 10},
         {20, 10}},
        {"a larger size is kept",
         [](Host& h, Box&) { h.sizeX = h.sizeY = 100; },
         {20, 10},
         {100, 100},
         {100, 100}},
        {"size-to-minimum",
         [](Host& h, Box&) {
             // Same start as the case before, but now the host shrinks from 100 x 100 to the
             // detected 20 x 10.
             h.sizeX = h.sizeY = 100;
             h.sizeToMinimum = true;
         },
         {20, 10},
         {20, 10},
         {100, 100}},
        {"no default size: the size stays",
         [](Host& h, Box&) { h.useDefaultSize = false; },
         {20, 10},
         {0, 0},
         {100, 100}},
        {"an overlay-marked control keeps its size",
         [](Host& h, Box&) { h.overlay = true; },
         {20, 10},
         {0, 0},
         {100, 100}},
        {"a window that does not stretch takes the minimum",
         [](Host& h, Box&) {
             // Being a window is enough to shrink the host to 20 x 10; sizeToMinimum stays off
             // here.
             h.isWindow = true;
             h.sizeX = h.sizeY = 100;
         },
         {20, 10},
         {20, 10},
         {100, 100}},
        {"a window that stretches across keeps its width",
         [](Host& h, Box& c) {
             // Flag 1 on the child marks stretching across, so the host keeps its width of 100
             // while its height still drops to 10.
             h.isWindow = true;
             h.sizeX = h.sizeY = 100;
             c.fillFlags = 1;
         },
         {20, 10},
         {100, 10},
         {100, 100}},
    };
    for (const auto& k : cases) {
        LayoutStyle style;
        Host host(style, 0, 0);
        // The width 50 is deliberately larger than the 20 the content needs: if the host measured
        // the child's size instead of its minimal size, it would come out as 50 wide. The height
        // starts at 0 and so grows to 10.
        auto* c = new Box(&host, 50, 0, 100, 100);
        c->autoDetectMinimalSize = true;
        (new ZLayoutLeft(c))->AddControl(new Box(c, 20, 10));
        (new ZLayoutTop(&host))->AddControl(c);
        // These defaults are set before the case's setup runs, so that a case can still override
        // them.
        host.autoDetectMinimalSize = true;
        host.minSizeX = 3;
        host.minSizeY = 4;
        k.setup(host, *c);
        host.DetectMinimalSizes();
        // The child comes out the same in every case: options set on the host must not change how
        // its children are detected.
        EXPECT_EQ((ZPoint{c->minSizeX, c->minSizeY}), (ZPoint{20, 10})) << k.name;
        EXPECT_EQ((ZPoint{c->sizeX, c->sizeY}), (ZPoint{50, 10})) << k.name;
        EXPECT_EQ((ZPoint{host.minSizeX, host.minSizeY}), k.minimal) << k.name;
        EXPECT_EQ((ZPoint{host.sizeX, host.sizeY}), k.size) << k.name;
        EXPECT_EQ((ZPoint{host.layoutRatioX, host.layoutRatioY}), k.ratio) << k.name;
    }
    // Without the layouts' contribution only the content counts.
    LayoutStyle style;
    // This host has no content of its own, so with the layouts left out the 20 x 10 box adds
    // nothing and the minimum is 0 x 0.
    Host host(style, 0, 0);
    (new ZLayoutTop(&host))->AddControl(new Box(&host, 20, 10));
    host.autoDetectMinimalSize = true;
    host.layoutsSetMinimalSize = false;
    host.DetectMinimalSizes();
    EXPECT_EQ((ZPoint{host.minSizeX, host.minSizeY}), (ZPoint{0, 0}));
}

TEST(ControlSize, ACollapsedPanelCountsWithItsCaptionStripOnly) {
    // A 20 x 10 box over a panel that holds a 20 x 50 box: open, the panel's content counts;
    // collapsed, the 7 px strip the style places it with (placing agrees with the measure).
    for (const bool collapsed : {false, true}) {
        LayoutStyle style;
        style.collapsedSize = {0, 7};
        Host host(style, 0, 0);
        host.autoDetectMinimalSize = true;
        auto* stack = new ZLayoutVertical(&host);
        stack->AddControl(new Box(&host, 20, 10));
        auto* panel = new Box(&host, 0, 0, 1, 1);
        panel->autoDetectMinimalSize = true;
        (new ZLayoutTop(panel))->AddControl(new Box(panel, 20, 50));
        stack->AddControl(panel);
        panel->SetCollapsed(collapsed);
        host.DetectMinimalSizes();
        // Collapsing changes only what the parent counts for the panel, not the minimum the panel
        // detects for itself.
        EXPECT_EQ(panel->minSizeY, 50) << "the panel's own minimum is its content's";
        // Open, the stack needs 10 + 4 + 50 = 64; collapsed, it needs 10 + 4 + 7 = 21.
        EXPECT_EQ(host.minSizeY, collapsed ? 10 + 4 + 7 : 10 + 4 + 50) << collapsed;
        // The host gets exactly the measured height, so the panel's lower edge must meet it; a gap
        // or an overflow would mean that placing and measuring use different heights. GetRect's
        // bottom is inclusive, hence the + 1 below.
        host.SetSize(20, host.minSizeY);
        host.ComputeLayout();
        EXPECT_EQ(panel->GetRect().bottom + 1, host.minSizeY) << collapsed;
    }
}

TEST(ControlSize, FillFlagsOfAControl) {
    LayoutStyle style;
    Host host(style);
    Box* o = new Box(&host, 10, 10);
    Box* item = new Box(&host, 10, 10, 100, 100);
    // Flags are combined bit by bit: 2 from the item here, then 1 from the overlay control gives
    // 3.
    item->fillFlags = 2;
    (new ZLayoutLeft(&host))->AddControl(item);
    EXPECT_EQ(host.GetFillFlags(), 2);
    host.SetOverlayControl(o);
    o->fillFlags = 1;
    EXPECT_EQ(host.GetFillFlags(), 3) << "the overlay control's flags join the layouts'";
    // Now the overlay control supplies both bits alone, so hiding it afterwards must bring the
    // result down to 0.
    o->fillFlags = 3;
    item->fillFlags = 0;
    EXPECT_EQ(host.GetFillFlags(), 3);
    o->visible = false;
    EXPECT_EQ(host.GetFillFlags(), 0) << "a hidden overlay control does not count";
}

class AdaptedSizes : public WindowTest {};

TEST_F(AdaptedSizes, TheWindowLayoutAdaptsChildrenFirstOnce) {
    // Locals are destroyed in reverse order, so inner goes before outer and outer before the
    // window that is its parent.
    FrameWindow w(nullptr, ZString("w"), ZString("w"));
    Box outer(&w, 0, 0), inner(&outer, 0, 0);
    EXPECT_TRUE(outer.adaptSize && inner.adaptSize) << "every control takes part when asked";
    (new ZLayoutTop(&w))->AddControl(&outer);
    (new ZLayoutLeft(&outer))->AddControl(&inner);
    (new ZLayoutTop(&inner))->AddControl(new Box(&inner, 20, 10));
    // A window adapts nothing unless it asks by clearing its sizes-adapted mark.
    EXPECT_TRUE(w.sizesAdapted);
    w.RefreshWindow();
    EXPECT_EQ(inner.minSizeX, 0);
    // Clearing the mark makes the next refresh adapt the tree. Had outer been measured first, it
    // would have found inner still at 0 x 0 and missed the 20 x 10.
    w.sizesAdapted = false;
    w.RefreshWindow();
    // inner first: 20 x 10; then outer from inner's new size.
    EXPECT_EQ((ZPoint{inner.minSizeX, inner.minSizeY}), (ZPoint{20, 10}));
    EXPECT_EQ((ZPoint{outer.minSizeX, outer.minSizeY}), (ZPoint{20, 10}));
    EXPECT_TRUE(w.sizesAdapted);
    // The zero serves as a probe: a second adaptation would put the 20 back, but the refresh above
    // has set the mark again.
    inner.minSizeX = 0;
    w.RefreshWindow();
    EXPECT_EQ(inner.minSizeX, 0) << "adapted once per window";
}
