// The envelope point menu through its real window on the headless back end: the controls it is
// built with, what each handler does to the listed points, the results of "Insert point" and
// "Clear points", a menu closed without a button, and the point list rewritten while it runs.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "controls/ZButton.h"
#include "controls/ZCheckBox.h"
#include "controls/ZSelector.h"
#include "core/ZRandomState.h"
#include "editors/ZEnvelopeGraphMenu.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "editors/stepsequencer/ZStepSequencerEditor.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "platform/win32/WindowEmulation.h"
#include "tests/analyzer/graphs/HandOverLock.h"
#include "tests/gui/WindowKit.h"
#include "values/parameters/ZObjectParameters.h"

namespace {

using Point = ZEnvelope::Point;

// Drives the point menu of an envelope graph inside a real window and checks what it leaves in the
// envelope. The fixture links editor, graph, envelope and lock; a test fills the point list, then
// builds a menu on indices into that list. Some tests go through Run, which opens the menu modally
// and acts from an idle step, while others call a handler directly on a menu that is never opened.
// Change events are posted, so ZGlobalEventProcessor.ExecuteEvents has to run before their effects
// can be checked.
class EnvelopeMenu : public WindowTest {
protected:
    // The graph gets its envelope and lock before it is added to the editor, and the editor is
    // placed before the window is shown, so ToScreenX and ToScreenY have a laid-out area to work
    // on when a test computes a click position.
    void SetUp() override {
        WindowTest::SetUp();
        window = new ZWindow(nullptr, ZString("Main"), ZString("Main"));
        ws->SetRect(window, {0, 0, 499, 299});
        editor = new ZGraphEditor(window, ZString("Envelope"));
        editor->editorFlags = 0;
        editor->sizeX = 411;
        editor->sizeY = 211;
        graph.SetEnvelope(&envelope);
        graph.lock = &lock;
        editor->AddGraph(&graph, true);
        editor->Place();
        window->ShowWindow();
        window->ActivateWindow();
        // The failure count is not reset here, so its value at the start is kept and TearDown
        // compares against it instead of against zero.
        idleFailures = Win32GetIdleFailures();
        ZEnvelopeGraphMenu::Install();
    }
    // The order matters: leftover idle steps go first because their lambdas refer to locals of a
    // test that has ended. The window is then deleted, and events still queued run while the
    // graph, envelope and lock, being fixture members, still exist.
    void TearDown() override {
        EXPECT_EQ(Win32GetIdleFailures(), idleFailures) << "every run ended by its input";
        Win32ClearIdleSteps();
        ZEnvelopeGraph::pointMenuRunner = nullptr;
        delete window;
        ZGlobalEventProcessor.ExecuteEvents();
        WindowTest::TearDown();
    }
    // Appends without sorting, so callers add points in rising x. The flags replace the defaults
    // instead of adding to them: a point added with FixedX alone has none of the other default
    // flags, which is why a test that needs SymmetricSmoothing next to Locked passes both.
    void Add(double x, double y, uint8_t flags = Point::DefaultFlags) {
        Point p(x, y);
        p.flags = flags;
        envelope.points.push_back(p);
    }
    // Sends a left press and release to the middle of the control through the menu's own dispatch,
    // so a disabled control is tested as a user would meet it. PlaceTree comes first because the
    // window rectangle is read right after it and must match the current layout. The state is 1
    // while the button is down and 0 on release.
    static void Click(ZWindowMenu& menu, ZControl& control) {
        menu.PlaceTree();
        const ZRect r = control.GetWindowRect();
        ZSystemEvent e;
        e.type = ZSystemEvent::LeftButtonDown;
        e.x = (r.left + r.right) / 2;
        e.y = (r.top + r.bottom) / 2;
        e.state = 1;
        menu.DispatchEvent(e);
        e.type = ZSystemEvent::LeftButtonUp;
        e.state = 0;
        menu.DispatchEvent(e);
    }
    // Runs the menu for the points; the step acts inside the modal run.
    int32_t Run(std::vector<int32_t> points, bool insert, std::function<void(ZEnvelopeGraphMenu&)> step,
                ZPoint at = {100, 100}) {
        ZEnvelopeGraphMenu menu(editor, &graph, at, points, insert);
        // The step is queued before ExecuteMenu because that call does not return until the menu
        // has ended. The lambda captures locals by reference, which works since they outlive the
        // modal run.
        Win32AddIdleStep([&] {
            step(menu);
            ZGlobalEventProcessor.ExecuteEvents();
            // Ends the run when the step pressed no command button, so the loop cannot wait for
            // input that never comes. After a command button has closed the menu, this is skipped
            // and the button's own value remains the result.
            if (menu.IsVisible()) menu.EndModal(ZControl::ModalCancel);
        });
        return menu.ExecuteMenu();
    }
    ZWindow* window = nullptr;
    ZGraphEditor* editor = nullptr;
    // Declared before the graph that points to it, as is the lock. Members are destroyed in
    // reverse order, so the graph goes first and its pointers stay valid to the end.
    ZEnvelope envelope;
    ZLock lock;
    ZEnvelopeGraph graph;
    int32_t idleFailures = 0;
};

// Three menus over the same three points. The check box for locking is on when all listed points
// are locked: points 0 and 1 give on with a lockedCount of 2, and adding the unlocked point 2
// gives off.
TEST_F(EnvelopeMenu, TheControlsItIsBuiltWith) {
    Add(0.0, 0.0, Point::FixedX | Point::Locked);
    Add(0.5, 0.5, Point::Locked);
    Add(1.0, 1.0, Point::FixedX);
    {
        ZEnvelopeGraphMenu menu(editor, &graph, {0, 0}, {}, true);
        EXPECT_EQ(Ascii(menu.name), "EnvelopeMenu");
        EXPECT_EQ(Ascii(menu.GetCaption()), "Point properties");
        EXPECT_NE(menu.drawingMode, nullptr);
        EXPECT_NE(menu.locked, nullptr);
        EXPECT_NE(menu.insertButton, nullptr);
        EXPECT_EQ(menu.insertButton->modalValue, 10);
        EXPECT_EQ(menu.snapX, nullptr) << "the editor has no grid";
        EXPECT_EQ(menu.randomizeButton, nullptr) << "no points listed";
        EXPECT_EQ(menu.curvature, nullptr);
    }
    // The menu looks at the editor's grid while it is being built, so the grid must be set before
    // the next constructor. Only the x grid gets a line, hence a snapX box and still no snapY box.
    editor->gridX = {0.5};
    {
        ZEnvelopeGraphMenu menu(editor, &graph, {0, 0}, {0, 1}, false);
        EXPECT_EQ(Ascii(menu.GetCaption()), "Properties of 2 points");
        EXPECT_NE(menu.snapX, nullptr);
        EXPECT_EQ(menu.snapY, nullptr);
        EXPECT_EQ(menu.insertButton, nullptr);
        EXPECT_EQ(menu.distributeButton, nullptr) << "fewer than three";
        EXPECT_EQ(menu.clearButton->modalValue, 12);
        EXPECT_EQ(menu.locked->GetCheckState(), ZCheckBoxOn) << "every listed point locked";
        EXPECT_EQ(menu.lockedCount, 2);
        EXPECT_EQ(Ascii(menu.curvature->name), "Value");
        EXPECT_EQ(Ascii(menu.curvature->GetParent()->name), "Curvature");
        EXPECT_EQ(Ascii(menu.fasterSmoothing->name), "FasterSmoothness");
    }
    {
        ZEnvelopeGraphMenu menu(editor, &graph, {0, 0}, {0, 1, 2}, false);
        EXPECT_EQ(Ascii(menu.GetCaption()), "Properties of all points");
        EXPECT_NE(menu.distributeButton, nullptr);
        EXPECT_EQ(menu.locked->GetCheckState(), ZCheckBoxOff);
    }
}

// "Clear points" deletes only listed points that are neither fixed nor locked, from the last one,
// and stops at the graph's minimum point count.
TEST_F(EnvelopeMenu, ClearPointsKeepsFixedAndLockedPointsAndTheMinimumCount) {
    // With minimum 0, the points at 0.75 and 0.6 go, since the others are fixed or locked; being
    // fixed in y alone is enough to keep 0.5. With minimum 5, the point at 1.0 is skipped, 0.75 is
    // deleted, and the count of 5 stops the loop before 0.6. Listing just index 3 removes 0.6
    // alone.
    struct Case {
        int32_t minimum;
        std::vector<int32_t> listed;
        std::vector<double> left;
    };
    const Case cases[] = {
        {0, {0, 1, 2, 3, 4, 5}, {0.0, 0.25, 0.5, 1.0}},
        {5, {0, 1, 2, 3, 4, 5}, {0.0, 0.25, 0.5, 0.6, 1.0}},
        {6, {0, 1, 2, 3, 4, 5}, {0.0, 0.25, 0.5, 0.6, 0.75, 1.0}}, // the button is disabled
        {0, {3}, {0.0, 0.25, 0.5, 0.75, 1.0}},
    };
    for (const Case& c : cases) {
        // The fixture's envelope is shared by all cases, so the six points are rebuilt each time;
        // the previous case may have deleted some.
        envelope.points.clear();
        Add(0.0, 0.0, Point::FixedX);
        Add(0.25, 0.5, Point::Locked);
        Add(0.5, 0.5, Point::FixedY);
        Add(0.6, 0.5);
        Add(0.75, 0.5);
        Add(1.0, 1.0, Point::FixedX);
        graph.minimumPoints = c.minimum;
        // With a minimum of 6 and six points the button is disabled, so the click does nothing and
        // Run closes the menu with ModalCancel. In the other cases the click ends the run with the
        // button's modal value, 12.
        EXPECT_EQ(Run(c.listed, false, [&](ZEnvelopeGraphMenu& m) { Click(m, *m.clearButton); }),
                  c.minimum < 6 ? 12 : int32_t(ZControl::ModalCancel));
        ASSERT_EQ(envelope.GetPointCount(), int32_t(c.left.size())) << c.minimum;
        for (size_t i = 0; i < c.left.size(); ++i)
            EXPECT_DOUBLE_EQ(envelope.points[i].x, c.left[i]) << c.minimum << " " << i;
    }
}

TEST_F(EnvelopeMenu, InsertPointInsertsAtTheClick) {
    Add(0.0, 0.0, Point::FixedX);
    Add(1.0, 1.0, Point::FixedX);
    // The click position is in whole pixels, so the inserted point cannot match 0.25 and 0.75
    // exactly. The editor is 411 by 211, which makes one pixel at least about 0.0024 in x and
    // 0.0048 in y; the tolerances below leave room for that rounding.
    const ZPoint at{graph.ToScreenX(0.25), graph.ToScreenY(0.75)};
    EXPECT_EQ(Run(
                  {0, 1}, true, [&](ZEnvelopeGraphMenu& m) { Click(m, *m.insertButton); }, at),
              10);
    ASSERT_EQ(envelope.GetPointCount(), 3);
    EXPECT_NEAR(envelope.points[1].x, 0.25, 0.003);
    EXPECT_NEAR(envelope.points[1].y, 0.75, 0.006);
}

// A click flips a check box from the state read from the point: locked goes on, while lockSides
// starts on through the default flags and goes off. The proportional box is not touched, so
// SmoothingAroundPoint must survive. The point is locked by the first click, yet its type,
// curvature and smoothness still change afterwards.
TEST_F(EnvelopeMenu, HandlersThroughTheWindow) {
    Add(0.0, 0.0, Point::FixedX);
    Add(0.25, 0.5);
    Add(1.0, 1.0, Point::FixedX);
    envelope.points[1].curvature = 0.5;
    envelope.points[1].smoothness1 = envelope.points[1].smoothness2 = 0.5;
    const int32_t result = Run({1}, false, [&](ZEnvelopeGraphMenu& m) {
        Click(m, *m.locked);
        Click(m, *m.lockSides);
        Click(m, *m.fasterSmoothing);
        ZGlobalEventProcessor.ExecuteEvents();
        // The second argument makes the selector report the change, so the type reaches the point
        // without a direct call of the handler.
        m.curvature->SetSelected(7, true);
        Click(m, *m.clearCurvatureButton);
        Click(m, *m.clearSmoothingButton);
    });
    EXPECT_EQ(result, ZControl::ModalCancel) << "closed without a command button";
    const Point& p = envelope.points[1];
    EXPECT_TRUE(p.flags & Point::Locked);
    EXPECT_FALSE(p.flags & Point::SymmetricSmoothing);
    EXPECT_TRUE(p.flags & Point::SmoothingAroundPoint);
    EXPECT_EQ(p.smoothingType, 1);
    EXPECT_EQ(p.type, 7);
    EXPECT_EQ(p.curvature, 0.0);
    EXPECT_EQ(p.smoothness1, 0.0);
    EXPECT_EQ(p.smoothness2, 0.0);
    EXPECT_EQ(envelope.points[0].type, ZEnvelopePointMode2) << "an unlisted point stays";
    EXPECT_EQ(envelope.GetPointCount(), 3);
}

// All points are listed and insertion is offered, so both the insert and the clear command are
// available, and neither may act when the menu is merely closed.
TEST_F(EnvelopeMenu, ClosingWithoutAButtonChangesNothing) {
    Add(0.0, 0.0, Point::FixedX);
    Add(0.5, 0.5);
    Add(1.0, 1.0, Point::FixedX);
    const std::vector<Point> before = envelope.points;
    EXPECT_EQ(Run({0, 1, 2}, true, [](ZEnvelopeGraphMenu&) {}), ZControl::ModalCancel);
    ASSERT_EQ(envelope.GetPointCount(), 3);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(envelope.points[i].x, before[i].x);
        EXPECT_EQ(envelope.points[i].y, before[i].y);
        EXPECT_EQ(envelope.points[i].flags, before[i].flags);
    }
}

// SnapToGridX starts at 1 while the menu has no snapX box. A missing box must not be read as an
// unchecked one, or the setting would fall to 0 here.
TEST_F(EnvelopeMenu, GlobalChangeWithoutSnapBoxesSetsOnlyTheDrawingMode) {
    Add(0.5, 0.5);
    envelope.SnapToGridX = 1;
    ZEnvelopeGraphMenu menu(editor, &graph, {0, 0}, {0}, false);
    ASSERT_EQ(menu.snapX, nullptr);
    menu.drawingMode->SetCheckState(ZCheckBoxOn);
    menu.OnGlobalChange(nullptr);
    EXPECT_EQ(envelope.DrawingMode, 1);
    EXPECT_EQ(envelope.SnapToGridX, 1);
    EXPECT_EQ(envelope.SnapToGridY, 0);
}

// The first and last listed points stay and those between are spread evenly. For {1, 2, 3} the
// ends are 0.1 and 0.7, so the middle one goes to 0.4; for all five the step is 0.25. Two points
// have nothing between them, and the empty list must be accepted too, although the menu has no
// button for either.
TEST_F(EnvelopeMenu, Distribute) {
    struct Case {
        std::vector<int32_t> listed;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {{}, {0.0, 0.1, 0.2, 0.7, 1.0}},
        {{1, 3}, {0.0, 0.1, 0.2, 0.7, 1.0}},
        {{0, 1, 2, 3, 4}, {0.0, 0.25, 0.5, 0.75, 1.0}},
        {{1, 2, 3}, {0.0, 0.1, 0.4, 0.7, 1.0}},
    };
    for (const Case& c : cases) {
        envelope.points.clear();
        for (const double x : {0.0, 0.1, 0.2, 0.7, 1.0})
            Add(x, 0.5);
        ZEnvelopeGraphMenu menu(editor, &graph, {0, 0}, c.listed, false);
        menu.OnDistribute(nullptr);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_NEAR(envelope.points[i].x, c.expected[i], 1e-12) << c.listed.size();
    }
}

// Distributing a selection whose new places pass unlisted points, or with locked and x-fixed
// points among the listed ones: those keep their x and the list stays strictly increasing.
TEST_F(EnvelopeMenu, DistributeKeepsLockedPointsAndTheOrder) {
    // The field kept is the index of the point that must not move, and flags is what holds it
    // there; 0 means it stays because it is not listed. In the first case the target of point 1 is
    // halfway between 0.0 and 1.0, giving 0.0, 0.2, 0.5, 0.7, 1.0.
    struct Case {
        std::vector<int32_t> listed;
        size_t kept;
        uint8_t flags;
    };
    const Case cases[] = {
        {{0, 1, 4}, 2, 0},                            // 0.1 goes to 0.5, past 0.2
        {{0, 1, 2, 3, 4}, 2, uint8_t(Point::Locked)}, // 0.2 stays between 0.25 and 0.75
        {{0, 1, 2, 3, 4}, 1, uint8_t(Point::FixedX)}, // 0.1 stays
    };
    for (const Case& c : cases) {
        envelope.points.clear();
        for (const double x : {0.0, 0.1, 0.2, 0.7, 1.0})
            Add(x, 0.5);
        // The x is remembered, not the index, because a point that passes another changes the
        // indices. The loop below therefore searches for the value anywhere in the list.
        const double keptX = envelope.points[c.kept].x;
        if (c.flags) envelope.points[c.kept].flags |= c.flags;
        ZEnvelopeGraphMenu menu(editor, &graph, {0, 0}, c.listed, false);
        menu.OnDistribute(nullptr);
        bool found = false;
        for (int32_t i = 0; i < envelope.GetPointCount(); ++i) {
            // Strictly greater, so two points landing on the same x would fail as well as two in
            // the wrong order.
            if (i > 0) {
                EXPECT_GT(envelope.points[size_t(i)].x, envelope.points[size_t(i - 1)].x) << c.kept;
            }
            found |= envelope.points[size_t(i)].x == keptX;
        }
        EXPECT_TRUE(found) << "the point at " << keptX << " keeps its place";
    }
}

// Repeats the menu's arithmetic next to it: each draw advances the generator once and shifts y by
// up to a tenth of the value range, limited to 0..1. Fixing a point in x does not protect its y,
// so the first point moves too.
TEST_F(EnvelopeMenu, RandomizeFromAFixedSeed) {
    Add(0.0, 0.5, Point::FixedX);
    Add(0.5, 1.0);
    Add(1.0, 0.25, Point::FixedX | Point::Locked);
    envelope.yMax = 1.0;
    ZRandomState::Set(7);
    uint32_t seed = 7;
    std::vector<double> expected;
    for (const double y : {0.5, 1.0, 0.25}) {
        // The unsigned 32-bit product wraps as the generator needs. From 7 the seed becomes
        // 4029102, whose upper bits give 61, so r is -16322 and 0.5 becomes about 0.4004. The
        // second draw gives r = 1039, which would lift 1.0 to about 1.006 and is cut back to 1.0.
        seed = seed * 214013u + 2531011u;
        const int32_t r = int32_t((seed >> 16) & 0x7FFF) - 16383;
        expected.push_back(std::clamp(y + 1.0 * 0.1 * r / 16384, 0.0, 1.0));
    }
    expected[2] = 0.25; // the locked point takes its draw but keeps its value
    ZEnvelopeGraphMenu menu(editor, &graph, {0, 0}, {0, 1, 2}, false);
    menu.OnRandomize(nullptr);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(envelope.points[i].y, expected[i]) << i;
        EXPECT_LE(envelope.points[i].y, 1.0);
    }
    // Equal after three steps only if the locked point consumed a draw as well. Skipping it would
    // leave the generator one step behind.
    EXPECT_EQ(ZRandomState::Get(), seed);
}

// The point list is rewritten while the menu runs: a host write and a preset load posted
// meanwhile leave two points of six. The menu's later commands skip the listed points that are
// gone.
TEST_F(EnvelopeMenu, PointsRewrittenWhileTheMenuRunsAreSkipped) {
    for (const double x : {0.0, 0.2, 0.4, 0.6, 0.8, 1.0})
        Add(x, 0.5);
    // Stands for work that arrives through the event queue while the menu is open. It first writes
    // through a host parameter set, then replaces the whole list by loading a stored two-point
    // shape, so the menu's indices 2 to 5 no longer exist.
    struct Rewrite : ZEventTarget {
        ZEnvelopeGraph* graph;
        void Run(ZOnNotifyParams*) {
            // The host moves point 2's x, as the host parameters of the graph do.
            ParameterEnvelopeT<ParameterEnvelopeBase_GraphT<ZEnvelopeGraph, ZGraphEditor>> host;
            // Bind takes the address of an editor pointer; a null one here means the parameter set
            // has no editor to refresh.
            ZGraphEditor* noEditor = nullptr;
            host.Bind(nullptr, graph, &noEditor);
            host.SetValue(4, 0.9, false);
            ZEnvelope shape;
            shape.AddEndPoints(0.1, 0.9);
            ZXmlItem item;
            shape.Store(ZStoreArchive(ZStoreArchive::Save, &item));
            graph->Load(item);
        }
    } rewrite;
    rewrite.graph = &graph;
    ZEvent<ZOnNotifyParams, ZHandlerNoAdditionals> load;
    load.AddHandler(&rewrite, &Rewrite::Run);
    const int32_t result = Run({1, 2, 3, 4, 5}, false, [&](ZEnvelopeGraphMenu& m) {
        // Posted and executed inside the modal step, so the list shrinks after the menu has read
        // its points and before its buttons are pressed.
        load.Post(&ZGlobalEventProcessor, ZOnNotifyParams());
        ZGlobalEventProcessor.ExecuteEvents();
        Click(m, *m.distributeButton);
        Click(m, *m.randomizeButton);
        Click(m, *m.clearButton);
    });
    // The clear button still closes the menu with its value although nothing is left to delete: of
    // the listed indices just 1 remains, and that point is fixed in x. Only the x values are
    // compared below, since the randomize click works on y.
    EXPECT_EQ(result, 12);
    ASSERT_EQ(envelope.GetPointCount(), 2) << "both loaded points are x fixed";
    EXPECT_DOUBLE_EQ(envelope.points[0].x, 0.0);
    EXPECT_DOUBLE_EQ(envelope.points[1].x, 1.0);
}

// A state load empties the point list the moment the menu's set-up lets go of the lock: the
// controls take their states from the point read under it.
TEST_F(EnvelopeMenu, ItsControlsReadThePointUnderTheLock) {
    Add(0.0, 0.0, Point::FixedX);
    Add(0.5, 0.5, Point::Locked | Point::SymmetricSmoothing);
    envelope.points[1].type = 7;
    HandOverLock handOver;
    graph.lock = &handOver;
    // Assigning a new vector, unlike clear(), also gives up the old storage. A menu that kept a
    // reference to the point past the release would read freed memory, not merely an outdated
    // value.
    handOver.onRelease = [&] { envelope.points = std::vector<Point>(); };
    ZEnvelopeGraphMenu menu(editor, &graph, {0, 0}, {1}, false);
    EXPECT_EQ(envelope.GetPointCount(), 0);
    ASSERT_NE(menu.curvature, nullptr);
    EXPECT_EQ(menu.curvature->GetSelected(), 7);
    EXPECT_EQ(menu.lockSides->GetCheckState(), ZCheckBoxOn);
    EXPECT_EQ(menu.locked->GetCheckState(), ZCheckBoxOn);
    // The graph is a fixture member and outlives the local lock, so it must point to the fixture's
    // lock again before this scope ends.
    graph.lock = &lock;
}

// The lines come from a static hook that the editors supply. With the hook set to null the graph
// adds nothing and must not call it. Searching backwards from position 0 makes rfind a test for
// the beginning of the line.
TEST_F(EnvelopeMenu, TheGraphsHelpLines) {
    std::vector<ZString> lines;
    graph.AddHelpItems(lines);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(Ascii(lines[5]).rfind("<control>Ctrl+A</control>", 0), 0u);
    ZEnvelopeGraph::helpItemsWriter = nullptr;
    lines.clear();
    graph.AddHelpItems(lines);
    EXPECT_TRUE(lines.empty()) << "without the editors nothing";
}

TEST_F(EnvelopeMenu, ARightClickInTheGraphOpensIt) {
    Add(0.0, 0.0, Point::FixedX);
    Add(0.5, 0.5);
    Add(1.0, 1.0, Point::FixedX);
    std::string name, caption;
    // Queued before the click because OnEvent returns after the menu has ended. Name and caption
    // are copied into strings inside the step, while the menu still exists, and compared later.
    Win32AddIdleStep([&] {
        ZControl* menu = window->FindTopOwnedWindow();
        ASSERT_NE(menu, nullptr);
        name = Ascii(menu->name);
        caption = Ascii(menu->GetCaption());
        menu->EndModal(ZControl::ModalCancel);
    });
    ZSystemEvent e;
    e.type = ZSystemEvent::RightButtonUp;
    // ToScreenX and ToScreenY count from the editor, whereas the event uses window coordinates, so
    // the editor's position is added.
    e.x = editor->windowPosX + graph.ToScreenX(0.5);
    e.y = editor->windowPosY + graph.ToScreenY(0.5);
    EXPECT_EQ(editor->OnEvent(e), 1);
    EXPECT_EQ(name, "EnvelopeMenu");
    EXPECT_EQ(caption, "Point properties");
}

} // namespace

namespace {

// Stores the senders in order of arrival. Comparing the whole list checks in one go who sent an
// event and how many were sent.
struct ChangeRecorder : ZEventTarget {
    std::vector<const ZObject*> senders;
    void On(ZOnNotifyParams* p) { senders.push_back(p->sender); }
};

// One table of (listed points, envelope) against the controls the menu is built with.
TEST_F(EnvelopeMenu, ControlsByListedPointsAndLimits) {
    for (const double x : {0.0, 0.5, 1.0})
        Add(x, 0.5);
    // The envelope has three points throughout. Inserting needs a count below the maximum, so 3 of
    // 3 disables it; clearing needs a count above the minimum, so minimum 3 disables it and 2 does
    // not. For a case without the insert button, insertEnabled is not looked at.
    struct Case {
        std::vector<int32_t> listed;
        bool insert;
        int32_t minimum, maximum;
        const char* caption;
        bool distribute, insertEnabled, clearEnabled;
    };
    const Case cases[] = {
        {{}, true, 0, 10, "Point properties", false, true, false},
        {{}, true, 0, 3, "Point properties", false, false, false},
        {{1}, false, 0, 10, "Point properties", false, false, true},
        {{0, 1}, false, 0, 10, "Properties of 2 points", false, false, true},
        {{0, 1, 2}, false, 3, 10, "Properties of all points", true, false, false},
        {{0, 1, 2}, true, 2, 10, "Properties of all points", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        graph.minimumPoints = c.minimum;
        graph.maximumPoints = c.maximum;
        ZEnvelopeGraphMenu menu(editor, &graph, {0, 0}, c.listed, c.insert);
        EXPECT_EQ(Ascii(menu.GetCaption()), c.caption);
        ASSERT_NE(menu.stepSequencerButton, nullptr);
        EXPECT_EQ(Ascii(menu.stepSequencerButton->name), "StepSequencer");
        EXPECT_EQ(menu.insertButton != nullptr, c.insert);
        if (menu.insertButton) {
            EXPECT_EQ(menu.insertButton->enabled, c.insertEnabled);
        }
        EXPECT_EQ(menu.distributeButton != nullptr, c.distribute);
        EXPECT_EQ(menu.clearButton != nullptr, !c.listed.empty());
        if (menu.clearButton) {
            EXPECT_EQ(menu.clearButton->enabled, c.clearEnabled);
        }
        EXPECT_EQ(menu.curvature != nullptr, !c.listed.empty());
    }
}

// Each handler changes its own field of every listed point and posts the graph's first change
// event (sender the graph) and its second (sender the menu) once each.
TEST_F(EnvelopeMenu, EachHandlerChangesItsFieldAndPostsBothEventsOnce) {
    ChangeRecorder first, second;
    graph.changed.AddHandler(&first, &ChangeRecorder::On);
    graph.secondChanged.AddHandler(&second, &ChangeRecorder::On);
    // act sets a control and calls its handler, and changed tells whether a point shows the
    // result. The values start away from what each handler writes, such as 0.5 for the curvature,
    // so a handler that did nothing would be noticed.
    struct Case {
        const char* what;
        std::function<void(ZEnvelopeGraphMenu&)> act;
        std::function<bool(const Point&)> changed;
    };
    const Case cases[] = {
        {"locked",
         [](ZEnvelopeGraphMenu& m) {
             m.locked->SetCheckState(ZCheckBoxOn);
             m.OnLockChange(nullptr);
         },
         [](const Point& p) { return (p.flags & Point::Locked) != 0; }},
        {"lock sides",
         [](ZEnvelopeGraphMenu& m) {
             m.lockSides->SetCheckState(ZCheckBoxOff);
             m.OnLockSidesChange(nullptr);
         },
         [](const Point& p) { return !(p.flags & Point::SymmetricSmoothing); }},
        {"proportional",
         [](ZEnvelopeGraphMenu& m) {
             m.proportional->SetCheckState(ZCheckBoxOff);
             m.OnProportionalChange(nullptr);
         },
         [](const Point& p) { return !(p.flags & Point::SmoothingAroundPoint); }},
        {"faster",
         [](ZEnvelopeGraphMenu& m) {
             m.fasterSmoothing->SetCheckState(ZCheckBoxOn);
             m.OnSmoothnessCheckChange(nullptr);
         },
         [](const Point& p) { return p.smoothingType == 1; }},
        {"type",
         [](ZEnvelopeGraphMenu& m) {
             // False keeps the selector from reporting the change itself. The handler is then
             // called by hand on the next line, and the events are still posted once.
             m.curvature->SetSelected(9, false);
             m.OnCurvatureChange(nullptr);
         },
         [](const Point& p) { return p.type == 9; }},
        {"clear curvature", [](ZEnvelopeGraphMenu& m) { m.OnClearCurvature(nullptr); },
         [](const Point& p) { return p.curvature == 0 && p.cx == 0; }},
        {"clear smoothing", [](ZEnvelopeGraphMenu& m) { m.OnClearSmoothing(nullptr); },
         [](const Point& p) { return p.smoothness1 == 0 && p.smoothness2 == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        envelope.points.clear();
        for (const double x : {0.0, 0.25, 0.5, 0.75}) {
            Add(x, 0.5);
            envelope.points.back().curvature = envelope.points.back().cx = 0.5;
            envelope.points.back().smoothness1 = envelope.points.back().smoothness2 = 0.3;
        }
        const std::vector<Point> before = envelope.points;
        // The recorders stay attached for all cases, so what the previous case recorded is dropped
        // first.
        first.senders.clear();
        second.senders.clear();
        ZEnvelopeGraphMenu menu(editor, &graph, {0, 0}, {1, 3}, false);
        c.act(menu);
        // The handler has only posted the events; both recorders are empty until the queue runs.
        ZGlobalEventProcessor.ExecuteEvents();
        for (const int32_t i : {1, 3})
            EXPECT_TRUE(c.changed(envelope.points[size_t(i)])) << i;
        // The unlisted points lie before and between the listed ones, so a handler that treated
        // the list as a range would be caught at index 2.
        for (const int32_t i : {0, 2}) {
            EXPECT_EQ(envelope.points[size_t(i)].flags, before[size_t(i)].flags) << i;
            EXPECT_EQ(envelope.points[size_t(i)].type, before[size_t(i)].type) << i;
            EXPECT_EQ(envelope.points[size_t(i)].curvature, 0.5) << i;
        }
        // One entry each although two points changed: the event is sent per command, not per
        // point.
        EXPECT_EQ(first.senders, (std::vector<const ZObject*>{&graph}));
        EXPECT_EQ(second.senders, (std::vector<const ZObject*>{static_cast<ZObject*>(&menu)}));
    }
}

// The step sequencer of the menu: 8 steps at the base value the first time, OK replaces the points
// by "Stairs" steps, the count and values stay for the next use, Cancel changes nothing.
TEST_F(EnvelopeMenu, TheStepSequencerMakesStairsAndRemembersItsSteps) {
    envelope.xMin = 1;
    envelope.xMax = 3;
    envelope.yMin = -2;
    envelope.yMax = 2;
    Add(1.0, 0.0);
    Add(3.0, 1.0);
    graph.stepBase = 0.5;
    // Builds a new menu for each use, so a count or value that survives from one run to the next
    // must be held by the graph and not by the menu. The idle step is queued first because
    // OnStepSequencer blocks until the window ends, and seen proves that the step really met the
    // window.
    auto run = [&](int32_t answer, std::function<void(ZStepSequencerEditor&)> edit) {
        ZEnvelopeGraphMenu menu(editor, &graph, {0, 0}, {0, 1}, false);
        bool seen = false;
        Win32AddIdleStep([&] {
            auto* window = dynamic_cast<ZStepSequencerEditor*>(menu.stepSequencer);
            ASSERT_NE(window, nullptr);
            seen = true;
            EXPECT_EQ(Ascii(window->name), "EnvelopeStepSequencerEditor");
            EXPECT_EQ(window->graph.minimumValue, -2.0);
            EXPECT_EQ(window->graph.maximumValue, 2.0);
            EXPECT_EQ(window->graph.baseValue, 0.5);
            edit(*window);
            window->EndModal(answer);
        });
        menu.OnStepSequencer(nullptr);
        EXPECT_TRUE(seen);
    };
    // The edit made here is cancelled, which leaves the envelope alone but keeps the -1 for the
    // second run to find.
    run(ZControl::ModalCancel, [](ZStepSequencerEditor& w) {
        EXPECT_EQ(w.GetCount(), 8);
        EXPECT_EQ(w.graph.values[7], 0.5f);
        w.graph.values[0] = -1;
    });
    ASSERT_EQ(envelope.GetPointCount(), 2) << "Cancel changes nothing";
    run(ZControl::ModalOk, [](ZStepSequencerEditor& w) {
        EXPECT_EQ(w.GetCount(), 8) << "the count stays";
        EXPECT_EQ(w.graph.values[0], -1.0f) << "the values stay";
        *w.graph.count = 4;
        for (int32_t i = 0; i < 4; ++i)
            w.graph.values[i] = float(i) / 2;
    });
    ASSERT_EQ(envelope.GetPointCount(), 4);
    // Four steps share the x range of 1 to 3, so each is 0.5 wide and the points start at 1.0,
    // 1.5, 2.0 and 2.5. The last step begins at 2.5, and no further point is placed at 3. The
    // values 0, 0.5, 1 and 1.5 are taken over unscaled.
    for (int32_t i = 0; i < 4; ++i) {
        const Point& p = envelope.points[size_t(i)];
        EXPECT_DOUBLE_EQ(p.x, 1.0 + 2.0 * i / 4);
        EXPECT_DOUBLE_EQ(p.y, i / 2.0);
        EXPECT_EQ(p.type, ZEnvelopePointStairs);
        EXPECT_EQ(p.flags, Point::DefaultFlags);
    }
    EXPECT_EQ(graph.stepCount, 4);
}

} // namespace
