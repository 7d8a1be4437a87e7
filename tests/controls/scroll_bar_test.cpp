// Scroll bars and zoomers: ranges, keys and the wheel, markup and saved state (hand-made files
// with figures out of range), the zoomer's mapping onto its bar, its buttons and its clamps.

#include <cmath>

#include <gtest/gtest.h>

#include "controls/ZButton.h"
#include "controls/ZScrollBar.h"
#include "controls/ZZoomer.h"
#include "io/ZXmlItem.h"
#include "tests/controls/ControlWindowKit.h"

namespace {

// Feeds scroll bars and zoomers with ranges, events, markup and saved state, and compares the
// page, position and size that come back with worked figures. A zoomer keeps a window (start and
// size) in doubles and shows it through an inner bar with an integer scale, so a change on either
// side has to reach the other. Change notifications are counted after
// ZGlobalEventProcessor.ExecuteEvents has run. The drag test also needs pixels, so it places its
// bar with Put and Lay before it sends mouse events.
class ScrollBarTest : public ControlWindowTest {};

// The last position is the one where a whole page still fits: for 0..99 with page 10 that is 99 -
// 10 + 1 = 90, so 95 is pulled back to 90. On 0..5 there are only 6 values, so page 10 shrinks to
// 6, nothing is left to scroll and the bar is disabled. A reversed range (10 to 5) ends at its
// minimum with page 0.
TEST_F(ScrollBarTest, RangesAndInput) {
    struct Range {
        int32_t minimum, maximum, position, page;
        int32_t wantPage, wantPosition;
        bool enabled;
    } ranges[] = {{0, 99, 95, 10, 10, 90, true}, {0, 5, 3, 10, 6, 0, false}, {10, 5, 7, 3, 0, 10, false}};
    ZScrollBar bar(window, ZString("v"), 2, 0, 100, 0, 10, 1);
    for (const Range& r : ranges) {
        bar.SetRange(r.minimum, r.maximum, r.position, r.page, false);
        EXPECT_EQ(bar.GetPage(), r.wantPage) << r.maximum;
        EXPECT_EQ(bar.GetPosition(), r.wantPosition) << r.maximum;
        EXPECT_EQ(bar.enabled, r.enabled) << r.maximum;
    }

    // Input on 0..999 from position 500 (page 10): the move it makes.
    struct Input {
        // The wheel moves step * delta / 120, but at least one step: with step 10 a delta of 30
        // would give 2.5 and still moves 10. With step 3 a delta of 180 gives 4.5, rounded to 5.
        // The same delta has opposite signs for direction 1 and direction 2. End (35) stops at 999
        // - 10 + 1 = 990, a move of 490.
        int32_t direction, step, type, value; // value: the wheel delta or the key
        int32_t move;
    } inputs[] = {
        {2, 10, ZSystemEvent::MouseWheel, 120, -10}, {2, 10, ZSystemEvent::MouseWheel, 30, -10},
        {2, 10, ZSystemEvent::MouseWheel, 240, -20}, {2, 10, ZSystemEvent::MouseWheel, -30, 10},
        {1, 10, ZSystemEvent::MouseWheel, 120, 10},  {1, 10, ZSystemEvent::MouseWheel, 240, 20},
        {2, 3, ZSystemEvent::MouseWheel, -60, 3},    {2, 3, ZSystemEvent::MouseWheel, 180, -5},
        {2, 3, ZSystemEvent::MouseWheel, 0, 0},      {2, 3, ZSystemEvent::KeyDown, 37, 3},
        {1, 3, ZSystemEvent::KeyDown, 39, -3},       {2, 3, ZSystemEvent::KeyDown, 38, -3},
        {2, 3, ZSystemEvent::KeyDown, 40, 3},        {2, 3, ZSystemEvent::KeyDown, 33, -10},
        {2, 3, ZSystemEvent::KeyDown, 34, 10},       {2, 3, ZSystemEvent::KeyDown, 36, -500},
        {2, 3, ZSystemEvent::KeyDown, 35, 490},      {2, 3, ZSystemEvent::KeyUp, 40, 0},
    };
    // A new bar and counter for each input keep the start at 500 and the count at zero, so one row
    // cannot disturb the next.
    for (const Input& in : inputs) {
        ZScrollBar b(window, ZString("b"), in.direction, 0, 999, 500, 10, in.step);
        EventCounter counter;
        counter.Watch(b.onChange);
        ZSystemEvent e;
        e.type = in.type;
        // The one table value goes into both fields; the event type decides which of them matters.
        e.wheelDelta = in.value;
        e.key = in.value;
        EXPECT_EQ(b.OnEvent(e), 1) << in.type << " " << in.value;
        // The queue has to run before the count is read, or a notification still waiting in it
        // would be missed.
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_EQ(b.GetPosition() - 500, in.move) << in.type << " " << in.value << " step " << in.step;
        // An input that moves nothing must not notify, though OnEvent still answers 1 for it.
        EXPECT_EQ(counter.notifies, in.move ? 1 : 0) << in.type << " " << in.value;
    }
    ZScrollBar end(window, ZString("e"), 2, 0, 99, 0, 10, 1);
    // The end is the last full page, 90, not the range's maximum of 99.
    end.ToMaximum(false);
    EXPECT_EQ(end.GetPosition(), 90);
}

TEST_F(ScrollBarTest, MarkupAndAHandMadeStateFile) {
    ZScrollBar bar(window, ZString("b"), 1, 0, 100, 0, 10, 1);
    EXPECT_EQ(bar.controlType, ZScrollBar::TypeHorizontal);
    ZXmlItem markup;
    markup.SetAttribute(ZString("mmax"), "200");
    markup.SetAttribute(ZString("pagesize"), "20");
    markup.SetAttribute(ZString("increase"), "4");
    // The bar was built horizontal, so this load has to switch the type and the layout ratios as
    // well as the figures.
    bar.LoadFromXml(markup);
    EXPECT_EQ(bar.controlType, ZScrollBar::TypeVertical) << "without \"vertical\" it is vertical";
    EXPECT_EQ(bar.layoutRatioX, 0);
    EXPECT_EQ(bar.layoutRatioY, 100);
    EXPECT_EQ(bar.GetMaximum(), 200);
    EXPECT_EQ(bar.GetStep(), 4);
    markup.SetAttribute(ZString("vertical"), "0");
    bar.LoadFromXml(markup);
    EXPECT_EQ(bar.controlType, ZScrollBar::TypeHorizontal);

    struct Saved {
        const char *pos, *page;
        // The markup left the range at 0..200, which is 201 values. Position 500 with page 20 is
        // cut to 200 - 20 + 1 = 181, and page 900 is cut to 201, which leaves 0 as the only
        // position.
        int32_t position, pageWant;
    } saved[] = {{"500", "20", 181, 20}, {"-9", "20", 0, 20}, {"50", "900", 0, 201}};
    for (const Saved& s : saved) {
        ZXmlItem state;
        state.SetAttribute(ZString("pos"), s.pos);
        state.SetAttribute(ZString("pagesize"), s.page);
        bar.LoadState(state);
        EXPECT_EQ(bar.GetPosition(), s.position) << s.pos << " " << s.page;
        EXPECT_EQ(bar.GetPage(), s.pageWant) << s.pos << " " << s.page;
    }
}

// A drag whose press the window drops (no release will come) ends, so the next press on an
// arrow steps instead of grabbing the thumb.
TEST_F(ScrollBarTest, ADragTheWindowDropsEnds) {
    auto* bar = new ZScrollBar(window, ZString("h"), 1, 0, 99, 0, 10, 1);
    Put(*bar, 10, 10, 120, 16);
    Lay();
    // Must come before thumbStart is read, because the press is aimed at the thumb's place.
    bar->PlaceThumb(10, 8);
    ZSystemEvent press;
    press.type = ZSystemEvent::LeftButtonDown;
    // thumbStart counts from the bar's own edge, so the bar's x of 10 is added; one more pixel
    // puts the press inside the thumb.
    press.x = 10 + bar->thumbStart + 1;
    press.y = 15;
    ASSERT_TRUE(bar->HandleMouse(10, press));
    ASSERT_TRUE(bar->draggingThumb);
    ZSystemEvent leave;
    leave.type = ZSystemEvent::MouseLeave;
    // The leave event goes straight to the bar with no release before it, which is the only sign
    // the bar gets that the drag is over.
    bar->OnEvent(leave);
    EXPECT_FALSE(bar->draggingThumb);
    EXPECT_EQ(bar->dragOffset, -1);
    // The bar is 120 wide, so its pixel 115 lies in the arrow at the right end. The event is still
    // a left press; only x changes.
    press.x = 10 + 115; // the far arrow
    bar->HandleMouse(10, press);
    EXPECT_EQ(bar->GetPosition(), 1);
}

// The page is size / range * ScrollScale with the fraction dropped: 0.5 of the range gives
// 536870912. The position comes out one below the exact share of the scale: a start of 0.25 gives
// 268435455, which is 0.25 * (ScrollScale - 1) cut to an integer. In the third case size 0.01 is
// first raised to the minimum 0.1, hence page 107374182 and no further zooming in.
TEST_F(ScrollBarTest, ZoomerMapsItsWindowOntoTheBar) {
    struct Case {
        double minimum, maximum, start, size, minimumSize;
        int32_t page, position;
        bool zoomIn, zoomOut;
    } cases[] = {
        {0, 1, 0.25, 0.5, 0.1, 536870912, 268435455, true, true},
        {20, 20000, 20, 19980, 0.1, ZZoomer::ScrollScale, 0, true, false},
        {0, 1, 0.5, 0.01, 0.1, 107374182, 536870911, false, true},
        {3, 3, 3, 1, 0.1, 107374182, 0, false, false}, // an empty range: factor 1
    };
    for (const Case& c : cases) {
        // Mask 7 makes the three buttons, which the checks below use without testing for null.
        ZZoomer z(window, ZString("z"), 1, 0, 1, 7, c.minimumSize);
        z.SetRange(c.minimum, c.maximum, c.start, c.size, false);
        ZScrollBar* bar = z.GetScrollBar();
        EXPECT_EQ(bar->GetPage(), c.page) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(bar->GetPosition(), c.position) << c.minimum << ".." << c.maximum;
        EXPECT_GE(z.GetSize(), c.minimumSize);
        EXPECT_EQ(z.GetZoomInButton()->enabled, c.zoomIn) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(z.GetZoomOutButton()->enabled, c.zoomOut) << c.minimum << ".." << c.maximum;
        // The default button shares the zoom-out condition: both have something to do only while
        // less than the whole range is shown.
        EXPECT_EQ(z.GetZoomDefaultButton()->enabled, c.zoomOut) << c.minimum << ".." << c.maximum;
    }
    // A reversed range is turned round, one that is no number leaves the zoomer as it is.
    ZZoomer z(window, ZString("z"), 1, 0, 1, 7, 0.1);
    z.SetRange(10, 2, 4, 2, false);
    EXPECT_EQ(z.GetMinimum(), 2);
    EXPECT_EQ(z.GetMaximum(), 10);
    // Comparisons with NaN are false, so a test for reversed limits alone would let it through and
    // spoil the later arithmetic.
    z.SetRange(std::nan(""), 5, 0, 1, false);
    EXPECT_EQ(z.GetMaximum(), 10);
    EXPECT_TRUE(std::isfinite(z.GetStart()));
}

// Limits whose distance is more than a double holds would divide the mapping by infinity:
// code, markup and a hand-made state file all leave the range as it was.
TEST_F(ScrollBarTest, AZoomerRangeWiderThanTheLargestDoubleIsRefused) {
    // Both limits are finite, but their distance of 2e308 overflows to infinity. The constructor
    // has no earlier range to keep, so 0..1 stands.
    ZZoomer z(window, ZString("z"), 1, -1e308, 1e308, 7, 0.1);
    EXPECT_EQ(z.GetMinimum(), 0);
    EXPECT_EQ(z.GetMaximum(), 1);
    // A range other than 0..1 is set first, so that keeping the old range can be told from falling
    // back to the default.
    z.SetRange(2, 10, 2, 8, false);
    z.SetRange(-1e308, 1e308, 0, 1e308, false);
    EXPECT_EQ(z.GetMinimum(), 2);
    EXPECT_EQ(z.GetMaximum(), 10);
    ZXmlItem state;
    state.SetAttribute(ZString("mmin"), "-1e308");
    state.SetAttribute(ZString("mmax"), "1e308");
    z.LoadState(state);
    EXPECT_EQ(z.GetMaximum(), 10);

    ZZoomer m(window, ZString("m"));
    ZXmlItem markup;
    markup.SetAttribute(ZString("mmin"), "-1e308");
    markup.SetAttribute(ZString("mmax"), "1e308");
    m.LoadFromXml(markup);
    EXPECT_EQ(m.GetMinimum(), 0);
    EXPECT_EQ(m.GetMaximum(), 1);
    // The mapping is used in both directions after the refusal: with 0..1 still in place the start
    // is 0 and the page fills the scale.
    m.ZoomDefault();
    m.OnScroll(0);
    EXPECT_EQ(m.GetStart(), 0);
    EXPECT_EQ(m.GetScrollBar()->GetPage(), ZZoomer::ScrollScale);
}

TEST_F(ScrollBarTest, ZoomerButtonsBarAndBindings) {
    auto* z =
        new ZZoomer(window, ZString("z"), 1, 0, 100, ZZoomer::ZoomInButton | ZZoomer::ZoomDefaultButton, 1);
    EXPECT_NE(z->GetZoomInButton(), nullptr);
    EXPECT_EQ(z->GetZoomOutButton(), nullptr) << "only the mask's buttons";
    EXPECT_NE(z->GetZoomDefaultButton(), nullptr);
    EXPECT_EQ(z->GetOverlayControl(), z->GetScrollBar());
    // No valid start or end here is -1, so the later values prove that the bound variables were
    // written.
    double start = -1, end = -1;
    z->BindStartEnd(&start, &end);
    ZControl view(window, ZString("view"));
    z->linkedView = &view;
    EventCounter counter;
    counter.Watch(z->onChange);
    // Taken just before zooming, since the view may have been invalidated earlier; only the
    // increase matters.
    const int32_t repaints = view.GetInvalidateCount();
    // Zooming in halves the window about its middle: 0..100 becomes size 50 around 50, so start 25
    // and end 75.
    z->ZoomIn();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_DOUBLE_EQ(z->GetStart(), 25);
    EXPECT_DOUBLE_EQ(z->GetSize(), 50);
    EXPECT_EQ(start, 25);
    EXPECT_EQ(end, 75);
    EXPECT_EQ(counter.notifies, 1);
    EXPECT_GT(view.GetInvalidateCount(), repaints);
    // Moving the inner bar moves the window.
    z->GetScrollBar()->SetPosition(ZZoomer::ScrollScale / 2, true);
    ZGlobalEventProcessor.ExecuteEvents();
    // The bar's position is an integer, and one step of it is about 1e-7 on this range of 100, so
    // the result is compared with a tolerance.
    EXPECT_NEAR(z->GetStart(), 50, 1e-6);
    EXPECT_NEAR(end, 100, 1e-6);
    // A click on "ZoomDefault" shows the whole range.
    ZButton* whole = z->GetZoomDefaultButton();
    whole->Click(0, 0);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_DOUBLE_EQ(z->GetSize(), 100);
    // With the whole range in view there is nothing left to reset, so the button goes dead after
    // its own click.
    EXPECT_FALSE(whole->enabled);
}

TEST_F(ScrollBarTest, ZoomerMarkupAndAHandMadeStateFile) {
    ZZoomer z(window, ZString("z"));
    EXPECT_EQ(z.GetScrollBar(), nullptr) << "no children before the markup";
    ZXmlItem markup;
    markup.SetAttribute(ZString("vertical"), "0");
    markup.SetAttribute(ZString("mmin"), "100");
    markup.SetAttribute(ZString("mmax"), "-100"); // reversed
    markup.SetAttribute(ZString("minpagesize"), "500");
    markup.SetAttribute(ZString("pagesize"), "50");
    // Too large for a double. The window ends as wide as the range, so -100 is the only start that
    // fits.
    markup.SetAttribute(ZString("position"), "1e400");
    z.LoadFromXml(markup);
    EXPECT_EQ(z.GetMinimum(), -100);
    EXPECT_EQ(z.GetMaximum(), 100);
    EXPECT_EQ(z.minimalSize, 200) << "no window larger than the range";
    // The minimum of 500 is cut to the range's 200 first, and the asked size of 50 is then raised
    // to it.
    EXPECT_EQ(z.GetSize(), 200);
    EXPECT_EQ(z.GetStart(), -100);
    EXPECT_EQ(z.GetScrollBar()->controlType, ZScrollBar::TypeHorizontal);
    // The markup says nothing about buttons, and the three are there all the same.
    EXPECT_NE(z.GetZoomInButton(), nullptr);
    EXPECT_NE(z.GetZoomOutButton(), nullptr);
    EXPECT_NE(z.GetZoomDefaultButton(), nullptr);

    ZZoomer small(window, ZString("s"), 2, 0, 10, 7, 2);
    EXPECT_EQ(small.GetScrollBar()->controlType, ZScrollBar::TypeVertical);
    struct Saved {
        const char *pos, *page;
        // The size is settled first and the start then fitted to it: size 3 in 0..10 allows a
        // start up to 7, so 9 becomes 7. Size 0.5 rises to the minimum 2, and 30 drops to the
        // range's 10, which leaves only start 0.
        double start, size;
    } saved[] = {{"1", "0.5", 1, 2}, {"9", "3", 7, 3}, {"-5", "30", 0, 10}, {"nan", "4", 0, 4}};
    for (const Saved& s : saved) {
        ZXmlItem state;
        state.SetAttribute(ZString("pos"), s.pos);
        state.SetAttribute(ZString("pagesize"), s.page);
        small.LoadState(state);
        EXPECT_DOUBLE_EQ(small.GetStart(), s.start) << s.pos << " " << s.page;
        EXPECT_DOUBLE_EQ(small.GetSize(), s.size) << s.pos << " " << s.page;
    }
}

} // namespace
