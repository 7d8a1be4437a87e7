// The band graph of a real equalizer in a graph editor: the gestures on band points and width
// handles with the band values they leave and what reaches the host, the painting of points and
// handles, the cursors and hints, and the band graph staying out of the editor's window state.

#include <cmath>

#include "equalizer/engine/TorvaneBandImages.h"
#include "equalizer/filters/ZAudioFilters.h"
#include "equalizer/filters/ZBandMapping.h"
#include "io/ZXmlItem.h"
#include "tests/equalizer/ui/EqualizerGraphKit.h"
#include "values/ZFormatUnits.h"

namespace {

using Band = TorvaneBase::BandPoint;
constexpr double Range = TorvaneBase::MaxPosition - TorvaneBase::MinPosition;

class BandGraph : public ::testing::Test, public EqualizerGraphFixture {
protected:
    // Band 4 (index 3) is the one enabled band after construction.
    int32_t X3() const { return Col(engine.GetBand(3).x); }
    int32_t Y3() const { return Row(engine.GetBand(3).y); }
    static int32_t opened;
    static int32_t openedBand;
    static void Opener(TorvaneBase&, int32_t band, bool withOwner) {
        ++opened;
        openedBand = band;
        EXPECT_TRUE(withOwner);
    }
    void SetUp() override {
        opened = 0;
        openedBand = -1;
        TorvaneBase::bandWindowOpener = &Opener;
    }
    void TearDown() override { TorvaneBase::bandWindowOpener = nullptr; }
};
int32_t BandGraph::opened = 0;
int32_t BandGraph::openedBand = -1;

TEST_F(BandGraph, FirstMoveSendsAllSevenParametersThenOnlyTheChangedOnes) {
    const int32_t x = X3(), y = Y3();
    Mouse(ZSystemEvent::LeftButtonDown, x, y);
    EXPECT_EQ(engine.selectedBand, 3);
    Mouse(ZSystemEvent::MouseMove, x + 20, y - 10);
    ASSERT_EQ(Deliver(), 7u) << "the cache starts at -1: every parameter of the band goes";
    for (int32_t k = 0; k < 7; ++k)
        EXPECT_EQ(plugin.sent[size_t(k)].index, 4 + 21 + k);
    Mouse(ZSystemEvent::MouseMove, x, y - 20, Shift);
    ASSERT_EQ(Deliver(), 1u) << "with Shift only the gain moved";
    EXPECT_EQ(plugin.sent.back().index, 4 + 21 + 2);
    Mouse(ZSystemEvent::LeftButtonUp, x, y - 20);
    EXPECT_EQ(Deliver(), 0u) << "the release re-sends nothing unchanged";
    EXPECT_EQ(engine.selectedBand, -1);
}

// One drag per row: the modifier, the pointer's move in pixels, and where the band ends.
TEST_F(BandGraph, DragGestures) {
    struct Case {
        const char* name;
        uint8_t state;
        int32_t dx, dy;
        double x, y; // expected band position after the move (log10 Hz, dB)
    };
    const Band start = engine.GetBand(3);
    const double px = Range / 600, py = 48.0 / 240;
    const Case cases[] = {
        {"plain jumps to the pointer", 0, 30, -25, start.x + 30 * px, start.y + 25 * py},
        {"Shift keeps x", Shift, 30, -25, start.x, start.y + 25 * py},
        {"Alt keeps y", Alt, 30, -25, start.x + 30 * px, start.y},
        {"Ctrl moves 0.0005 of the range a pixel", Ctrl, 30, -25, start.x + 30 * 0.0005 * Range,
         start.y + 25 * 0.0005 * 48},
        {"beyond 20 kHz and +24 dB stays at the limit", 0, 900, -400, TorvaneBase::MaxPosition, 24},
    };
    for (const Case& c : cases) {
        engine.GetBand(3) = start;
        const int32_t x = X3(), y = Y3();
        ASSERT_EQ(Mouse(ZSystemEvent::LeftButtonDown, x, y), 1) << c.name;
        Mouse(ZSystemEvent::MouseMove, x + c.dx, y + c.dy, c.state);
        // Within the half pixel the start was rounded to.
        EXPECT_NEAR(engine.GetBand(3).x, c.x, 0.6 * px) << c.name;
        EXPECT_NEAR(engine.GetBand(3).y, c.y, 0.6 * py) << c.name;
        if (c.state == Shift) EXPECT_EQ(engine.GetBand(3).x, start.x) << c.name;
        if (c.state == Alt) EXPECT_EQ(engine.GetBand(3).y, start.y) << c.name;
        if (c.state == Ctrl) EXPECT_NEAR(engine.GetBand(3).x, c.x, 1e-12) << c.name;
        Mouse(ZSystemEvent::LeftButtonUp, x + c.dx, y + c.dy);
        Deliver();
    }
    EXPECT_NEAR(plugin.sent.back().value, 1.0, 1e-12) << "the host hears the limited gain";
}

TEST_F(BandGraph, ADisabledPointIsTakenOnlyWithoutAnEnabledOneInReach) {
    Band& disabled = engine.GetBand(2);
    disabled.x = engine.GetBand(3).x;
    disabled.y = engine.GetBand(3).y + 1.0; // 5 pixels higher: both within the radius
    Mouse(ZSystemEvent::LeftButtonDown, X3(), Y3() - 3);
    EXPECT_EQ(engine.selectedBand, 3);
    Mouse(ZSystemEvent::LeftButtonUp, X3(), Y3() - 3);
    Deliver();
    Mouse(ZSystemEvent::LeftButtonDown, X3(), Y3() - 9); // band 4 is 9 pixels away: out of reach
    EXPECT_EQ(engine.selectedBand, 2);
    Mouse(ZSystemEvent::LeftButtonUp, X3(), Y3() - 9);
    Deliver();
}

TEST_F(BandGraph, DoubleClicks) {
    // On a point: toggles it.
    EXPECT_EQ(Mouse(ZSystemEvent::LeftButtonDoubleClick, X3(), Y3()), 1);
    EXPECT_EQ(engine.GetBand(3).enabled, 0);
    Mouse(ZSystemEvent::LeftButtonDoubleClick, X3(), Y3());
    EXPECT_EQ(engine.GetBand(3).enabled, 1);
    Deliver();

    // Empty space with every band enabled: nothing.
    for (int32_t i = 0; i < 6; ++i)
        engine.GetBand(i).enabled = 1;
    EXPECT_EQ(Mouse(ZSystemEvent::LeftButtonDoubleClick, 300, 40), 0);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(engine.GetBand(i).enabled, 1);

    // Two disabled: the nearer in (log10 Hz, dB) comes, reset, to the click and is dragged on.
    Band& far = engine.GetBand(0);
    Band& near = engine.GetBand(5);
    far.enabled = near.enabled = 0;
    near.type = ZAudioFilters::Notch;
    near.order = 3;
    const int32_t x = Col(3.9), y = Row(10);
    EXPECT_EQ(Mouse(ZSystemEvent::LeftButtonDoubleClick, x, y), 1);
    EXPECT_EQ(far.enabled, 0);
    EXPECT_EQ(near.enabled, 1);
    EXPECT_EQ(near.type, ZAudioFilters::Peak);
    EXPECT_EQ(near.order, 0);
    EXPECT_NEAR(near.x, 3.9, Range / 600);
    EXPECT_NEAR(near.y, 10, 0.2);
    EXPECT_EQ(engine.selectedBand, 5);
    Mouse(ZSystemEvent::MouseMove, x, y - 25);
    EXPECT_NEAR(near.y, 15, 0.2) << "the following move drags it on";
    Mouse(ZSystemEvent::LeftButtonUp, x, y - 25);
    EXPECT_GT(Deliver(), 0u);
}

TEST_F(BandGraph, RightClicks) {
    Band& b = engine.GetBand(3);
    b.q = 0.3;
    const int32_t handle = X3() + 5 + 10 + 20; // on the right handle's bar
    // On a width handle: Q back to 0.7071.
    EXPECT_EQ(Mouse(ZSystemEvent::RightButtonDown, handle, Y3()), 1);
    EXPECT_EQ(Mouse(ZSystemEvent::RightButtonUp, handle, Y3()), 1);
    EXPECT_NEAR(b.q, ZDefaultNormalizedQ, 1e-9);
    EXPECT_NEAR(ZQFromNormalized(b.q), 0.7071, 1e-4);
    EXPECT_GT(Deliver(), 0u);
    EXPECT_EQ(opened, 0);
    // On a point: the band window is asked for.
    Mouse(ZSystemEvent::RightButtonDown, X3(), Y3());
    Mouse(ZSystemEvent::RightButtonUp, X3(), Y3());
    Deliver();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(openedBand, 3);
    // Pressed on a point, released elsewhere: nothing.
    b.q = 0.3;
    Mouse(ZSystemEvent::RightButtonDown, X3(), Y3());
    Mouse(ZSystemEvent::RightButtonUp, X3(), Y3() + 60);
    Deliver();
    EXPECT_EQ(opened, 1);
    EXPECT_DOUBLE_EQ(b.q, 0.3);
}

TEST_F(BandGraph, WheelAndWidthDrag) {
    Band& b = engine.GetBand(3);
    b.q = 0.5;
    EXPECT_EQ(Mouse(ZSystemEvent::MouseWheel, X3(), Y3(), 0, 120), 1);
    EXPECT_NEAR(b.q, 0.525, 1e-12);
    Mouse(ZSystemEvent::MouseWheel, X3(), Y3(), Ctrl, -240);
    EXPECT_NEAR(b.q, 0.524, 1e-12);
    Deliver();
    // A low-pass of 6 dB per octave has no width: the wheel does nothing.
    b.type = ZAudioFilters::LowPass6;
    Mouse(ZSystemEvent::MouseWheel, X3(), Y3(), 0, 120); // the editor zooms instead
    EXPECT_NEAR(b.q, 0.524, 1e-12);

    // The headless editor has no window to warp the pointer in: the drag goes on from the
    // pointer's new position, each step narrowing further.
    b.type = ZAudioFilters::Peak;
    b.q = 0.5;
    const int32_t handle = X3() + 5 + 10 + 20;
    ASSERT_EQ(Mouse(ZSystemEvent::LeftButtonDown, handle, Y3()), 1);
    Mouse(ZSystemEvent::MouseMove, handle - 10, Y3());
    EXPECT_NEAR(b.q, 0.45, 1e-12);
    Mouse(ZSystemEvent::MouseMove, handle - 20, Y3());
    EXPECT_NEAR(b.q, 0.40, 1e-12);
    Mouse(ZSystemEvent::MouseMove, handle - 20, Y3(), Ctrl);
    EXPECT_NEAR(b.q, 0.40, 1e-12) << "no move, no change";
    Mouse(ZSystemEvent::LeftButtonUp, handle - 20, Y3());
    EXPECT_GT(Deliver(), 0u);
    // On the left handle moving left widens.
    const int32_t left = X3() - 5 - 10 - 16;
    ASSERT_EQ(Mouse(ZSystemEvent::LeftButtonDown, left, Y3()), 1);
    Mouse(ZSystemEvent::MouseMove, left - 10, Y3());
    EXPECT_NEAR(b.q, 0.45, 1e-12);
    Mouse(ZSystemEvent::LeftButtonUp, left - 10, Y3());
    Deliver();
}

TEST_F(BandGraph, CursorsHintsAndHelp) {
    Band& b = engine.GetBand(3);
    const int32_t handle = X3() + 5 + 10 + 20;
    EXPECT_EQ(graph.GetCursor(editor, X3(), Y3(), 0), 9);
    EXPECT_EQ(graph.GetCursor(editor, handle, Y3(), 0), 12);
    EXPECT_EQ(graph.GetCursor(editor, 300, 20, 0), -1);
    Mouse(ZSystemEvent::LeftButtonDown, handle, Y3());
    EXPECT_EQ(graph.GetCursor(editor, 300, 20, 0), 13);
    Paint();
    EXPECT_EQ(Utf8(editor.GetValueHint()), "Q\n" + Utf8(ZFormatQ(b.q, b.type)));
    Mouse(ZSystemEvent::LeftButtonUp, handle, Y3());
    Mouse(ZSystemEvent::LeftButtonDown, X3(), Y3());
    EXPECT_EQ(graph.GetCursor(editor, 300, 20, 0), 9);
    Mouse(ZSystemEvent::LeftButtonUp, X3(), Y3());
    Deliver();

    std::vector<ZString> help;
    graph.AddHelpItems(help);
    ASSERT_EQ(help.size(), 4u);
    EXPECT_EQ(Utf8(help[1]),
              "<control>Left mouse button double-click</control> enables or disables the point.");
    EXPECT_EQ(Utf8(help[3]),
              "<control>Right mouse button</control> can be used to change filter type of a band.");
}

TEST_F(BandGraph, PaintsHandleBarsAtTheirWidthAndNumberedCirclesWithoutImages) {
    engine.displayModeFlags[0] = 0; // the curve off: only the points are drawn
    engine.ApplyDisplayMode();
    for (int32_t i = 0; i < 6; ++i)
        engine.GetBand(i).enabled = 0;
    Band& b = engine.GetBand(3);
    b.enabled = 1;
    b.q = 0.25;
    b.y = 0;
    graph.ClearFlag(ZGraph::FlagVisible);
    const ZBitmap grid = Paint(); // the editor's own grid without the points
    graph.SetFlag(ZGraph::FlagVisible);
    const ZBitmap picture = Paint();
    const int32_t o = X3(), h = Y3();
    const int32_t bar = int32_t(std::floor(5 + 10 + 40 * 0.25 + 0.5)); // 25
    auto painted = [&](int32_t x, int32_t y) { return !(picture.GetRow(y)[x] == grid.GetRow(y)[x]); };
    // The bar ends in a 3 x 7 post at o + B; beyond it nothing.
    EXPECT_TRUE(painted(o + bar, h - 3));
    EXPECT_TRUE(painted(o + bar + 1, h + 3));
    EXPECT_FALSE(painted(o + bar + 2, h));
    EXPECT_FALSE(painted(o + bar, h - 4));
    EXPECT_TRUE(painted(o + 10, h + 1));
    EXPECT_FALSE(painted(o + 10, h + 2)) << "the bar is three rows high";
    EXPECT_TRUE(painted(o - bar, h));
    // The point itself: a circle of radius 5 with its number.
    EXPECT_TRUE(painted(o - 4, h));
    EXPECT_FALSE(painted(o, h - 7));
    // Exact blends on the plain bitmap: the handle colour's alpha is 255 x 221 / 256 x 256 / 256
    // = 220 for an enabled point, and a disabled one's point alpha is 255 x 51 / 256.
    auto blend = [](ZColor c, int32_t a, ZColor p) {
        auto ch = [&](uint8_t cc, uint8_t pp) { return uint8_t((cc * a + pp * (255 - a)) >> 8); };
        return ZColor(ch(c.r, p.r), ch(c.g, p.g), ch(c.b, p.b), p.a);
    };
    const ZColor band4 = TorvaneBandColors()[3];
    const int32_t enabledA = (255 * 221 / 256 * 256 / 256) * 256 >> 8; // coverage 255
    EXPECT_EQ(picture.GetRow(h)[o + 10], blend(band4, enabledA, grid.GetRow(h)[o + 10])) << "handle bar";
    // A band type without a width shows no handles.
    b.type = ZAudioFilters::LowPass6;
    const ZBitmap plain = Paint();
    EXPECT_TRUE(plain.GetRow(h - 3)[o + bar] == grid.GetRow(h - 3)[o + bar]);
    // A disabled point is drawn at 51/256 of the alpha: lighter than the enabled one.
    b.enabled = 0;
    const ZBitmap dim = Paint();
    auto sum = [](ZColor c) { return int(c.r) + c.g + c.b; };
    EXPECT_GT(sum(dim.GetRow(h)[o - 4]), sum(plain.GetRow(h)[o - 4]));
    const int32_t dimA = ((255 * 51 / 256) * 221 / 256 * 256 / 256) * 256 >> 8;
    EXPECT_EQ(dim.GetRow(h)[o - 4], blend(band4, dimA, grid.GetRow(h)[o - 4])) << "disabled point";
}

TEST_F(BandGraph, PointsArePaintedLastToFirstSoBandOneLiesOnTop) {
    engine.displayModeFlags[0] = 0;
    engine.ApplyDisplayMode();
    for (int32_t i = 0; i < 6; ++i)
        engine.GetBand(i).enabled = 0;
    graph.ClearFlag(ZGraph::FlagVisible);
    const ZBitmap grid = Paint();
    graph.SetFlag(ZGraph::FlagVisible);
    Band& one = engine.GetBand(0);
    Band& two = engine.GetBand(1);
    one.enabled = two.enabled = 1;
    one.type = two.type = ZAudioFilters::LowPass6; // no handles in the way
    two.x = one.x;
    two.y = one.y = 0;
    const ZBitmap picture = Paint();
    const int32_t o = Col(one.x) - 4, h = Row(0);
    auto blend = [](ZColor c, int32_t a, ZColor p) {
        auto ch = [&](uint8_t cc, uint8_t pp) { return uint8_t((cc * a + pp * (255 - a)) >> 8); };
        return ZColor(ch(c.r, p.r), ch(c.g, p.g), ch(c.b, p.b), p.a);
    };
    const ZColor under = blend(TorvaneBandColors()[1], 220, grid.GetRow(h)[o]);
    EXPECT_EQ(picture.GetRow(h)[o], blend(TorvaneBandColors()[0], 220, under));
}

// The bands are the plug-in's state: the editor's window state neither keeps them nor brings
// another project's bands back.
TEST_F(BandGraph, TheWindowStateLeavesTheBandsAlone) {
    ZXmlItem state;
    EXPECT_FALSE(graph.Save(state));
    EqualizerGraphFixture other;
    other.engine.GetBand(0).y = 12;
    ZXmlItem otherState;
    other.editor.SaveState(otherState);
    const double before = engine.GetBand(0).y;
    editor.LoadState(otherState);
    EXPECT_EQ(engine.GetBandCount(), 6);
    EXPECT_EQ(engine.GetBand(0).y, before);
}

} // namespace
