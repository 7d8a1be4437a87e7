// The vector editor's binding and pointing, the generator viewer's narrow case and pointer, and
// the step sequencer's random and Cancel actions over a set random seed.

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <tuple>

#include "controls/ZButton.h"
#include "controls/ZTracker.h"
#include "core/ZBuffer.h"
#include "core/ZRandomState.h"
#include "editors/widgets/ZSignalGeneratorViewer.h"
#include "editors/widgets/ZStepSequencerActions.h"
#include "editors/widgets/ZVector2DEditor.h"
#include "io/ZXmlItem.h"
#include "shell/ZSignalGenerator.h"
#include "tests/controls/ControlWindowKit.h"
#include "tests/editors/MarkupLoad.h"

namespace {

// Exercises the vector editor, the generator viewer and the step sequencer actions through direct
// calls, markup, saved state and mouse events, and checks the values they write back. Controls are
// given either the address of a test variable, which they then change in place, or a copied value,
// which they keep apart from its source. Notifications are counted after the global event queue
// has run. Where a rectangle matters to the arithmetic, a test sets it by hand or lays the control
// out first, since positions and drag distances are measured against it.
std::string Utf8Of(const ZString& text) {
    const ZBuffer bytes = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

// Tests that need a parent window or the shared style use this fixture; those that work with
// parentless objects alone use plain TEST.
class WidgetsTest : public ControlWindowTest {};

TEST_F(WidgetsTest, VectorIsStoredOfLengthOneWhereverItLives) {
    // Length 5, so 3/5 = 0.6 and 4/5 = 0.8 are expected in the variable itself as soon as the
    // editor is bound to it.
    ZVector2D outside{3, 4};
    auto* editor = new ZVector2DEditor(window, ZString("v"), ZBoundValue<ZVector2D>(&outside));
    EXPECT_DOUBLE_EQ(outside.x, 0.6) << "binding normalises the outside vector";
    EXPECT_DOUBLE_EQ(outside.y, 0.8);
    // A copied value goes into the vector in use, normalised; the same value again does nothing.
    editor->SetVector(ZBoundValue<ZVector2D>(ZVector2D{0, -2}));
    // (0, -2) arrives as a copy, yet the result appears in outside: a copied value replaces the
    // contents of the bound vector, not the binding.
    EXPECT_DOUBLE_EQ(outside.y, -1.0);
    const int32_t repaints = editor->GetInvalidateCount();
    // (0, -1) equals what the previous call stored after normalising, so no repaint may be
    // requested.
    editor->SetVector(ZBoundValue<ZVector2D>(ZVector2D{0, -1}));
    EXPECT_EQ(editor->GetInvalidateCount(), repaints);
    // Empty: back to the own vector, the outside one left alone.
    editor->SetVector(ZBoundValue<ZVector2D>());
    EXPECT_DOUBLE_EQ(editor->GetVector().x, 1.0) << "the own vector starts pointing right";
    EXPECT_DOUBLE_EQ(editor->GetVector().y, 0.0);
    EXPECT_DOUBLE_EQ(outside.y, -1.0);
}

TEST_F(WidgetsTest, PointingSetsTheDirectionFromTheCentre) {
    auto* editor = new ZVector2DEditor(window, ZString("v"));
    Put(*editor, 10, 20, 41, 41);
    // Setting the rectangle and window position by hand fixes the arithmetic: the centre (20, 20)
    // plus (10, 20) is (30, 40) in the coordinates that SetFromPoint takes. The point (33, 44) is
    // then (3, 4) away, length 5, giving (0.6, 0.8), and with y up the sign of y flips to -0.8.
    editor->contentRect = {0, 0, 40, 40}; // centre (20, 20)
    editor->windowPosX = 10;
    editor->windowPosY = 20;
    EventCounter changes;
    changes.Watch(editor->onChange);
    struct Case {
        bool up;
        int32_t x, y;
        double vx, vy;
    } cases[] = {
        {false, 30, 40, 0, 0},     // the exact centre: the zero vector
        {false, 30, 30, 0, -1},    // above the centre, y down
        {true, 30, 30, 0, 1},      // above the centre, y up
        {true, 33, 44, 0.6, -0.8}, // right and below
    };
    for (const Case& c : cases) {
        editor->yAxisUp = c.up;
        editor->SetFromPoint(c.x, c.y);
        EXPECT_DOUBLE_EQ(editor->GetVector().x, c.vx) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(editor->GetVector().y, c.vy) << c.x << "," << c.y;
    }
    ZGlobalEventProcessor.ExecuteEvents();
    // The queue runs once, after the loop, and still delivers one notification for each of the
    // four calls, so they are not merged.
    EXPECT_EQ(changes.notifies, 4);
    EXPECT_TRUE(editor->changed);
}

TEST_F(WidgetsTest, ANarrowViewerDrawsOnlyItsMiddleLine) {
    ZSignalGenerator generator;
    auto* viewer = new ZSignalGeneratorViewer(window, ZString("g"), &generator);
    for (int32_t width : {10, 11, 40}) {
        Put(*viewer, 0, 0, width, 60);
        // Rectangles include their right and bottom edges, so a control of this width ends at
        // width - 1.
        viewer->contentRect = {0, 0, width - 1, 59};
        FillRecorder drawer(viewer, &style);
        viewer->PaintContent(drawer);
        // The curve's columns are filled one by one; a viewer of 10 pixels or less has none.
        EXPECT_EQ(drawer.fills.size(), size_t(width > 10 ? width - 10 : 0))
            << width; // columns 5 .. width - 6
    }
    ZCursor* cursor = nullptr;
    double offset = 0;
    // The cursor is asked for with an offset bound, the state in which the viewer can be dragged;
    // the answer then depends on whether a drag is running.
    viewer->offset = &offset;
    EXPECT_EQ(viewer->GetCursorAt(1, 1, cursor), 12);
    viewer->dragging = true;
    EXPECT_EQ(viewer->GetCursorAt(1, 1, cursor), 13);
}

TEST_F(WidgetsTest, VectorMarkupTakesEitherSeparatorAndTheMouseSetsTheVector) {
    struct Case {
        const char* value;
        double x, y;
    };
    // The last text also has a space after the comma and a length other than 1, so it covers both
    // skipping the blank and normalising (-2, 0) to (-1, 0).
    for (const Case& c : {Case{"3,4", 0.6, 0.8}, Case{"3;4", 0.6, 0.8}, Case{"-2, 0", -1, 0}}) {
        ZVector2DEditor editor(nullptr, ZString("v"));
        ZXmlItem item;
        item.SetName(ZString("vector2deditor"));
        item.SetAttribute(ZString("value"), ZString(c.value));
        editor.LoadFromXml(item);
        EXPECT_DOUBLE_EQ(editor.GetVector().x, c.x) << c.value;
        EXPECT_DOUBLE_EQ(editor.GetVector().y, c.y) << c.value;
    }
    // The tag makes a vector editor with its value.
    auto root = LoadMarkup("<root><vector2deditor value=\"3;4\"/></root>");
    ASSERT_EQ(root->GetChildren().size(), 1u);
    // The cast gives null for any other control class, so this checks which type the tag creates
    // and not just that a child exists.
    auto* loaded = dynamic_cast<ZVector2DEditor*>(root->GetChildren()[0]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_DOUBLE_EQ(loaded->GetVector().x, 0.6);
    EXPECT_DOUBLE_EQ(loaded->GetVector().y, 0.8);
    // Without the attribute the vector stays as it was.
    ZVector2D outside{0, 1};
    // (0, 1) already has length 1, so binding leaves it as it is, and any change seen below could
    // only come from LoadFromXml.
    ZVector2DEditor bound(nullptr, ZString("v"), ZBoundValue<ZVector2D>(&outside));
    ZXmlItem plain;
    plain.SetName(ZString("vector2deditor"));
    bound.LoadFromXml(plain);
    EXPECT_DOUBLE_EQ(outside.y, 1);

    auto* editor = new ZVector2DEditor(window, ZString("v"));
    Put(*editor, 10, 20, 41, 41);
    Lay();
    // Here the rectangle comes from the real layout, so Lay has to run first; the centre is then
    // worked out in window coordinates for the mouse events.
    const ZRect r = editor->GetContentRect();
    const int32_t cx = editor->windowPosX + (r.left + r.right) / 2;
    const int32_t cy = editor->windowPosY + (r.top + r.bottom) / 2;
    EventCounter changes;
    changes.Watch(editor->onChange);
    Mouse(ZSystemEvent::LeftButtonDown, cx + 10, cy);
    EXPECT_DOUBLE_EQ(editor->GetVector().x, 1);
    // A move with the left button held turns it; one without leaves it.
    ZSystemEvent move;
    move.type = ZSystemEvent::MouseMove;
    move.x = cx;
    move.y = cy + 7;
    // The buttons held during a move are carried in state, and this is what separates a turning
    // move from a passing one.
    move.state = ZControl::LeftButton;
    Send(move);
    EXPECT_DOUBLE_EQ(editor->GetVector().y, 1);
    // If this move were taken, the vector would become (-1, 0); y staying at 1 shows that it was
    // ignored.
    move.x = cx - 5;
    move.y = cy;
    move.state = 0;
    Send(move);
    EXPECT_DOUBLE_EQ(editor->GetVector().y, 1);
    // The press points to (1, 0), which is also the starting vector, and it is still counted:
    // pointing notifies even when the direction stays the same. The held move is the second, and
    // the move without a button adds none.
    EXPECT_EQ(changes.notifies, 2);
}

TEST_F(WidgetsTest, TheViewerDragsStepsAndResetsItsOffset) {
    ZSignalGenerator generator;
    auto* viewer = new ZSignalGeneratorViewer(window, ZString("g"), &generator);
    EXPECT_EQ(viewer->generator, &generator);
    Put(*viewer, 0, 0, 100, 60);
    Lay();
    // An inclusive span of 99 means a client width of 100, so one pixel of drag is worth 0.01 in
    // all the figures below.
    ASSERT_EQ(viewer->clientRect.right - viewer->clientRect.left, 99);
    EventCounter changes;
    changes.Watch(viewer->onChange);
    int32_t phaseEvents = 0;
    // phaseChanged is counted separately from onChange, so that the end of the test can compare
    // the two totals.
    struct Counter : ZEventTarget {
        int32_t* n;
        void On(ZOnNotifyParams*) { ++*n; }
    } counter;
    counter.n = &phaseEvents;
    viewer->phaseChanged.AddHandler(&counter, &Counter::On);
    // Without an offset the viewer only paints: a press is not taken.
    ZSystemEvent press;
    press.type = ZSystemEvent::LeftButtonDown;
    // OnEvent answers 0 for an event the viewer does not take and 1 for one it does.
    EXPECT_EQ(viewer->OnEvent(press), 0);
    EXPECT_FALSE(viewer->dragging);

    double phase = 0;
    viewer->offset = &phase;
    ZSystemEvent e;
    // Builds one event, hands it straight to the viewer and runs the queue, so both counters are
    // up to date when it returns. Only moves carry the held left button.
    auto send = [&](int32_t type, int32_t x, int32_t wheel = 0) {
        // Starting from a fresh event keeps the wheel delta or button state of the previous call
        // from leaking into this one.
        e = ZSystemEvent();
        e.type = type;
        e.x = x;
        e.y = 30;
        e.wheelDelta = wheel;
        e.state = type == ZSystemEvent::MouseMove ? ZControl::LeftButton : 0;
        const int32_t answer = viewer->OnEvent(e);
        ZGlobalEventProcessor.ExecuteEvents();
        return answer;
    };
    EXPECT_EQ(send(ZSystemEvent::LeftButtonDown, 20), 1);
    EXPECT_TRUE(viewer->dragging);
    // 50 pixels over a client width of 100: half the range. The headless pointer is put back,
    // so each move counts from the drag's origin.
    send(ZSystemEvent::MouseMove, 70);
    // (70 - 20) / 100 = 0.5, added to the starting phase of 0.
    EXPECT_DOUBLE_EQ(phase, 0.5);
    // Each of these moves is worth (90 - 20) / 100 = 0.7. The first would take 0.5 to 1.2 and is
    // held at 1, and the second must not get past it.
    send(ZSystemEvent::MouseMove, 90);
    send(ZSystemEvent::MouseMove, 90);
    EXPECT_DOUBLE_EQ(phase, 1.0) << "limited";
    send(ZSystemEvent::MouseMove, 10);
    // (10 - 20) / 100 = -0.1, counted from the limited value 1.0. The excess cut off at the limit
    // is not remembered, so dragging back takes effect at once.
    EXPECT_DOUBLE_EQ(phase, 0.9);
    send(ZSystemEvent::LeftButtonUp, 10);
    EXPECT_FALSE(viewer->dragging);
    // A move without the drag is not taken.
    EXPECT_EQ(send(ZSystemEvent::MouseMove, 40), 0);
    EXPECT_DOUBLE_EQ(phase, 0.9);
    // The wheel: three steps add 0.03, and 0.995 with one more step stops at 1.
    phase = 0.1;
    // A wheel delta of 120 is one step of 0.01, so 360 adds 0.03.
    send(ZSystemEvent::MouseWheel, 40, 360);
    EXPECT_NEAR(phase, 0.13, 1e-12);
    phase = 0.995;
    send(ZSystemEvent::MouseWheel, 40, 120);
    EXPECT_DOUBLE_EQ(phase, 1.0);
    // 300 steps down are worth -3, which would take the phase from 1 to -2; the lower limit holds
    // it at -1.
    send(ZSystemEvent::MouseWheel, 40, -120 * 300);
    EXPECT_DOUBLE_EQ(phase, -1.0);
    // The drags and wheel steps have already notified, so the double click is measured as a
    // difference from here.
    const int32_t before = changes.notifies, phasesBefore = phaseEvents;
    send(ZSystemEvent::LeftButtonDoubleClick, 40);
    EXPECT_EQ(phase, 0.0);
    EXPECT_EQ(changes.notifies - before, 1);
    EXPECT_EQ(phaseEvents - phasesBefore, 1);
    // Over the whole test, every change of the offset has to raise both events equally often.
    EXPECT_EQ(changes.notifies, phaseEvents);
}

TEST_F(WidgetsTest, AViewerSqueezedToNoClientWidthKeepsItsOffsetANumberWhileDragged) {
    ZSignalGenerator generator;
    auto* viewer = new ZSignalGeneratorViewer(window, ZString("g"), &generator);
    Put(*viewer, 0, 0, 100, 60);
    Lay();
    // A layout that gives less than the frame leaves no client area.
    viewer->clientRect = ZRect{viewer->clientRect.left, 0, viewer->clientRect.left - 1, 59};
    // The right edge lies one pixel left of the left edge, which makes the inclusive client width
    // 0.
    double phase = 0.25;
    viewer->offset = &phase;
    // Press and move share x = 20, so the drag distance is 0 as well. Dividing it by the width
    // would be 0 / 0, which is NaN, and NaN would then stay in the offset through every later
    // addition.
    for (int32_t type : {int32_t(ZSystemEvent::LeftButtonDown), int32_t(ZSystemEvent::MouseMove)}) {
        ZSystemEvent e;
        e.type = type;
        e.x = 20;
        e.y = 30;
        e.state = type == ZSystemEvent::MouseMove ? ZControl::LeftButton : 0;
        viewer->OnEvent(e);
    }
    ZGlobalEventProcessor.ExecuteEvents();
    // NaN compares unequal to everything, so this check fails for a lost number as well as for a
    // moved one.
    EXPECT_DOUBLE_EQ(phase, 0.25);
}

TEST(SignalGeneratorViewer, AViewerWithoutAnOutsideGeneratorShowsACopyOfItsOwn) {
    ZSignalGenerator given;
    // 0.25 and 0.5 are exact in a float, so the table entries can be compared with EXPECT_EQ.
    given.table[100] = 0.25f;
    ZSignalGeneratorViewer copied(nullptr, ZString("g"), ZBoundValue<ZSignalGenerator>(given));
    ASSERT_NE(copied.generator, nullptr);
    EXPECT_NE(copied.generator, &given);
    EXPECT_EQ(copied.generator->table[100], 0.25f);
    // Changing the source after construction tells a real copy from a shared table.
    given.table[100] = 0.5f;
    EXPECT_EQ(copied.generator->table[100], 0.25f) << "its own copy";
    ZSignalGeneratorViewer own(nullptr, ZString("g"));
    ASSERT_NE(own.generator, nullptr);
    ZSignalGeneratorViewer bound(nullptr, ZString("g"), ZBoundValue<ZSignalGenerator>(&given));
    // Given an address instead of a value, the viewer uses that very generator and makes no copy.
    EXPECT_EQ(bound.generator, &given);
}

TEST(StepSequencerActions, RandomValuesAndShapesFollowTheSeedAndCancelRestoresExactly) {
    float values[32];
    for (int32_t i = 0; i < 32; ++i)
        values[i] = 0.01f * float(i);
    float original[32];
    std::memcpy(original, values, sizeof(values));
    int32_t count = 5;
    ZSignalGenerator generator;
    for (int32_t i = 0; i < 32; ++i)
        generator.stepShapes[i] = uint8_t(i);
    // Cancel goes back to the state found at construction, so the values, the count and the shapes
    // must all be filled in before this line.
    ZStepSequencerActions actions(values, &count, &generator);

    ZRandomState::Set(12345);
    actions.OnRandomValues(nullptr);
    uint32_t state = 12345;
    for (int32_t i = 0; i < 5; ++i) {
        // The test runs the same generator alongside, relying on unsigned 32-bit wrap-around. From
        // 12345 the first state is 2644521496, whose upper half is 40352; masked to 15 bits that
        // gives r = 7584 and a value of (7584 - 16383) / 16384, about -0.537.
        state = state * 214013u + 2531011u;
        const int32_t r = int32_t((state >> 16) & 0x7FFF);
        EXPECT_EQ(values[i], float((r - 16383) / 16384.0)) << i;
        // r runs from 0 to 32767, so the range is lopsided: the lowest value is -16383/16384,
        // while the highest is exactly 1.
        EXPECT_GE(values[i], -16383.0f / 16384.0f);
        EXPECT_LE(values[i], 1.0f);
    }
    EXPECT_EQ(values[5], original[5]) << "steps beyond the count stay";
    actions.OnRandomShapes(nullptr);
    for (int32_t i = 0; i < 5; ++i) {
        // The sequence goes on from the last value drawn, with no new seed, so each step must use
        // up exactly one number in each action.
        state = state * 214013u + 2531011u;
        // Shapes use all upper 16 bits, without the 15-bit mask of the values, before the
        // remainder by 37 brings them to 0 to 36. Masking here as well would give other shapes for
        // the same seed.
        EXPECT_EQ(generator.stepShapes[i], (state >> 16) % 37) << i;
    }
    EXPECT_EQ(generator.stepShapes[5], 5);
    // One repaint request for each action, not one for each step.
    EXPECT_EQ(actions.graphRepaints, 2);

    // The count is moved away from 5 so that its return can be seen; the values and shapes were
    // already changed by the two random actions.
    count = 9;
    actions.OnCancel(nullptr);
    // Compared byte by byte, because Cancel must bring back the stored floats themselves and not
    // recomputed ones.
    EXPECT_EQ(std::memcmp(values, original, sizeof(values)), 0);
    EXPECT_EQ(count, 5);
    for (int32_t i = 0; i < 32; ++i)
        EXPECT_EQ(generator.stepShapes[i], i);
    ZGlobalEventProcessor.ExecuteEvents();

    // Without a target there are no shapes to draw, and a count beyond 32 stays inside the steps.
    ZStepSequencerActions plain(values, &count, nullptr);
    ZRandomState::Set(1);
    plain.OnRandomShapes(nullptr);
    // An unchanged state proves that no number was drawn at all, so a sequencer without shapes
    // does not shift the sequence for later users.
    EXPECT_EQ(ZRandomState::Get(), 1u);
    // The array holds 32 floats, so the action has to limit the count itself before writing. The
    // changed state below shows that it still drew numbers and did not just refuse.
    count = 1000;
    plain.OnRandomValues(nullptr);
    EXPECT_EQ(ZRandomState::Get() != 1u, true);
    ZGlobalEventProcessor.ExecuteEvents();
}

TEST_F(WidgetsTest, TheViewersOwnCopyOutlivesTheGeneratorItWasCopiedFrom) {
    auto given = std::make_unique<ZSignalGenerator>();
    // Kept only to compare addresses and never dereferenced once the generator is gone.
    const ZSynchronizer* gone = given->lock;
    auto* viewer = new ZSignalGeneratorViewer(window, ZString("g"), ZBoundValue<ZSignalGenerator>(*given));
    // The source is destroyed only after the copy exists. Both locks were alive at the same time,
    // so they cannot share an address by reuse of freed memory, and the comparison below means
    // something.
    given.reset();
    ASSERT_NE(viewer->generator, nullptr);
    // The copy paints under a lock of its own, not under the one of the generator that is gone.
    EXPECT_NE(viewer->generator->lock, gone);
    Put(*viewer, 0, 0, 40, 60);
    viewer->contentRect = {0, 0, 39, 59};
    FillRecorder drawer(viewer, &style);
    viewer->PaintContent(drawer);
    // 40 pixels less the 10 margin columns; reaching this count shows that the whole curve was
    // painted from the copy.
    EXPECT_EQ(drawer.fills.size(), size_t(30));
}

TEST_F(WidgetsTest, TheVectorStartsRightAndItsTextsAndStatesNeedTwoFiniteNumbers) {
    ZVector2DEditor fresh(nullptr, ZString("v"));
    EXPECT_EQ(fresh.GetVector().x, 1);
    EXPECT_EQ(fresh.GetVector().y, 0);
    EXPECT_TRUE(fresh.tabStop);
    // Texts that are not two finite numbers leave the vector.
    for (const char* bad : {"", "3", "3,4,5", "a;b", "nan,1", "1;inf", "1e999,1"}) {
        // A fresh editor for each text, so the expected (1, 0) is always the starting vector. The
        // list covers too few and too many numbers, words, NaN, infinity, and 1e999, which is
        // beyond the double range.
        ZVector2DEditor editor(nullptr, ZString("v"));
        ZXmlItem item;
        item.SetName(ZString("vector2deditor"));
        item.SetAttribute(ZString("value"), ZString(bad));
        editor.LoadFromXml(item);
        EXPECT_EQ(editor.GetVector().x, 1) << bad;
        EXPECT_EQ(editor.GetVector().y, 0) << bad;
    }
    // The state round trips; one with only "x" keeps y and is made of length 1 again.
    ZVector2DEditor editor(nullptr, ZString("v"));
    editor.SetVector(ZBoundValue<ZVector2D>(ZVector2D{3, 4}));
    ZXmlItem state;
    state.SetName(ZString("v"));
    ASSERT_TRUE(editor.SaveState(state));
    ZVector2DEditor other(nullptr, ZString("v"));
    other.LoadState(state);
    EXPECT_DOUBLE_EQ(other.GetVector().x, 0.6);
    EXPECT_DOUBLE_EQ(other.GetVector().y, 0.8);
    ZXmlItem onlyX;
    onlyX.SetName(ZString("v"));
    // other holds (0.6, 0.8) here, so replacing x alone gives (0.8, 0.8), of length about 1.131,
    // and normalising makes both parts about 0.707.
    onlyX.SetAttribute(ZString("x"), ZString("0.8"));
    other.LoadState(onlyX);
    EXPECT_DOUBLE_EQ(other.GetVector().x, 0.8 / std::hypot(0.8, 0.8));
    EXPECT_DOUBLE_EQ(other.GetVector().y, 0.8 / std::hypot(0.8, 0.8));
    ZXmlItem broken;
    broken.SetName(ZString("v"));
    broken.SetAttribute(ZString("x"), ZString("much"));
    broken.SetAttribute(ZString("y"), ZString("nan"));
    const ZVector2D before = other.GetVector();
    // Neither attribute is a finite number, so both parts must keep their old values exactly,
    // without another round of normalising.
    other.LoadState(broken);
    EXPECT_EQ(other.GetVector().x, before.x);
    EXPECT_EQ(other.GetVector().y, before.y);
}

// A host that runs under a decimal-comma locale: markup and state numbers still read with ".".
TEST_F(WidgetsTest, DirectionNumbersReadTheSameUnderADecimalCommaLocale) {
    std::string folder = (std::filesystem::temp_directory_path() / "vector-locale-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's writable buffer, and
    // folder holds the real name afterwards.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
    // localedef can return a failure code for mere warnings and still write the locale, so the
    // test is skipped only if the output is missing too.
    if (std::system(command.c_str()) != 0 && !std::filesystem::exists(folder + "/de_DE.UTF-8")) {
        std::filesystem::remove_all(folder);
        GTEST_SKIP() << "de_DE.UTF-8 could not be made here (the locales package is missing)";
    }
    // The C library looks for locales in LOCPATH, so it has to be set before setlocale asks for
    // the new one.
    setenv("LOCPATH", folder.c_str(), 1);
    // Copied into a string, because a later setlocale call may overwrite the text that the
    // returned pointer refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // The outcome is only stored here and asserted after the clean-up; a fatal assertion at this
    // point would leave the process in the comma locale and the folder on disk.
    const bool switched = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    ZVector2DEditor fromMarkup(nullptr, ZString("v")), fromState(nullptr, ZString("v"));
    ZXmlItem item;
    item.SetName(ZString("vector2deditor"));
    // A parser that followed the locale would stop at the "." and read 0 for both numbers, so the
    // direction would be lost.
    item.SetAttribute(ZString("value"), ZString("0.6;0.8"));
    fromMarkup.LoadFromXml(item);
    ZXmlItem state;
    state.SetName(ZString("v"));
    state.SetAttribute(ZString("x"), ZString("0.6"));
    state.SetAttribute(ZString("y"), ZString("0.8"));
    fromState.LoadState(state);
    // The old locale is restored before any comparison, so a failing check cannot carry the comma
    // locale into other tests.
    std::setlocale(LC_ALL, previous.c_str());
    unsetenv("LOCPATH");
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(switched) << "the host locale could not be set";
    for (ZVector2DEditor* editor : {&fromMarkup, &fromState}) {
        EXPECT_DOUBLE_EQ(editor->GetVector().x, 0.6);
        EXPECT_DOUBLE_EQ(editor->GetVector().y, 0.8);
    }
}

// Numbers whose squares leave the double range still give a direction of length 1.
TEST_F(WidgetsTest, HugeAndTinyNumbersStillGiveADirectionOfLengthOne) {
    // Squaring 3e307 overflows to infinity and squaring 3e-200 underflows to 0, so a plain square
    // root of the sum would fail for either text. Both are still 3 to 4 in proportion and must
    // give (0.6, 0.8).
    for (const char* text : {"3e307;4e307", "3e-200,4e-200"}) {
        ZVector2DEditor editor(nullptr, ZString("v"));
        ZXmlItem item;
        item.SetName(ZString("vector2deditor"));
        item.SetAttribute(ZString("value"), ZString(text));
        editor.LoadFromXml(item);
        EXPECT_DOUBLE_EQ(editor.GetVector().x, 0.6) << text;
        EXPECT_DOUBLE_EQ(editor.GetVector().y, 0.8) << text;
    }
    // Parts near the largest double: their squares and hypot overflow, the direction does not.
    // Markup and state alike, and the arrow is painted inside the int range.
    const double h = std::sqrt(0.5);
    // For the second pair the true length is about 1.972e308, above the largest double of about
    // 1.798e308, so the parts have to be scaled down before the length is taken: 1.7 / 1.972 =
    // 0.862 and 1 / 1.972 = 0.507. The third pairs the largest double with the smallest one, whose
    // share vanishes.
    for (const auto& [x, y, wx, wy] :
         {std::tuple{"1.7e308", "1.7e308", h, h}, std::tuple{"-1.7e308", "1e308", -0.862, 0.507},
          std::tuple{"1.7976931348623157e308", "-4.9e-324", 1.0, -0.0}}) {
        ZVector2DEditor editor(nullptr, ZString("v"));
        ZXmlItem state;
        state.SetAttribute(ZString("x"), ZString(x));
        state.SetAttribute(ZString("y"), ZString(y));
        editor.LoadState(state);
        EXPECT_NEAR(editor.GetVector().x, wx, 1e-3) << x << ";" << y;
        EXPECT_NEAR(editor.GetVector().y, wy, 1e-3) << x << ";" << y;
        // The length is held to a much tighter tolerance than the parts, whose expected values are
        // rounded to three digits.
        EXPECT_NEAR(std::hypot(editor.GetVector().x, editor.GetVector().y), 1.0, 1e-12);
        ZXmlItem item;
        item.SetAttribute(ZString("value"), ZString::Copy8Bit((std::string(x) + ";" + y).c_str()));
        editor.LoadFromXml(item);
        EXPECT_NEAR(editor.GetVector().x, wx, 1e-3);
        auto* painted = new ZVector2DEditor(window, ZString("p"));
        painted->LoadState(state);
        Put(*painted, 0, 0, 64, 64);
        painted->contentRect = {0, 0, 63, 63};
        FillRecorder drawer(painted, &style);
        painted->PaintContent(drawer);
    }
}

} // namespace
