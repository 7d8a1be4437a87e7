// The vector editor's binding and pointing, the generator viewer's narrow case and pointer, and
// the step sequencer's random and Cancel actions over a set random seed.

#include <cstring>

#include <gtest/gtest.h>

#include "core/ZRandomState.h"
#include "editors/widgets/ZSignalGeneratorViewer.h"
#include "editors/widgets/ZStepSequencerActions.h"
#include "editors/widgets/ZVector2DEditor.h"
#include "shell/ZSignalGenerator.h"
#include "tests/controls/ControlWindowKit.h"

namespace {

class WidgetsTest : public ControlWindowTest {};

TEST_F(WidgetsTest, VectorIsStoredOfLengthOneWhereverItLives) {
    ZVector2D outside{3, 4};
    auto* editor = new ZVector2DEditor(window, ZString("v"), ZBoundValue<ZVector2D>(&outside));
    EXPECT_DOUBLE_EQ(outside.x, 0.6) << "binding normalises the outside vector";
    EXPECT_DOUBLE_EQ(outside.y, 0.8);
    // A copied value goes into the vector in use, normalised; the same value again does nothing.
    editor->SetVector(ZBoundValue<ZVector2D>(ZVector2D{0, -2}));
    EXPECT_DOUBLE_EQ(outside.y, -1.0);
    const int32_t repaints = editor->GetInvalidateCount();
    editor->SetVector(ZBoundValue<ZVector2D>(ZVector2D{0, -1}));
    EXPECT_EQ(editor->GetInvalidateCount(), repaints);
    // Empty: back to the own vector, the outside one left alone.
    editor->SetVector(ZBoundValue<ZVector2D>());
    EXPECT_DOUBLE_EQ(editor->GetVector().x, 0.0);
    EXPECT_DOUBLE_EQ(editor->GetVector().y, 0.0) << "the own zero vector stays zero";
    EXPECT_DOUBLE_EQ(outside.y, -1.0);
}

TEST_F(WidgetsTest, PointingSetsTheDirectionFromTheCentre) {
    auto* editor = new ZVector2DEditor(window, ZString("v"));
    Put(*editor, 10, 20, 41, 41);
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
    EXPECT_EQ(changes.notifies, 4);
    EXPECT_TRUE(editor->changed);
}

TEST_F(WidgetsTest, ANarrowViewerDrawsOnlyItsMiddleLine) {
    ZSignalGenerator generator;
    auto* viewer = new ZSignalGeneratorViewer(window, ZString("g"), &generator);
    for (int32_t width : {10, 11, 40}) {
        Put(*viewer, 0, 0, width, 60);
        viewer->contentRect = {0, 0, width - 1, 59};
        FillRecorder drawer(viewer, &style);
        viewer->PaintContent(drawer);
        // The curve's columns are filled one by one; a viewer of 10 pixels or less has none.
        EXPECT_EQ(drawer.fills.size(), size_t(width > 10 ? width - 10 : 0))
            << width; // columns 5 .. width - 6
    }
    ZCursor* cursor = nullptr;
    double offset = 0;
    viewer->offset = &offset;
    EXPECT_EQ(viewer->GetCursorAt(1, 1, cursor), 12);
    viewer->dragging = true;
    EXPECT_EQ(viewer->GetCursorAt(1, 1, cursor), 13);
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
    ZStepSequencerActions actions(values, &count, &generator);

    ZRandomState::Set(12345);
    actions.OnRandomValues(nullptr);
    uint32_t state = 12345;
    for (int32_t i = 0; i < 5; ++i) {
        state = state * 214013u + 2531011u;
        const int32_t r = int32_t((state >> 16) & 0x7FFF);
        EXPECT_EQ(values[i], float((r - 16383) / 16384.0)) << i;
        EXPECT_GE(values[i], -16383.0f / 16384.0f);
        EXPECT_LE(values[i], 1.0f);
    }
    EXPECT_EQ(values[5], original[5]) << "steps beyond the count stay";
    actions.OnRandomShapes(nullptr);
    for (int32_t i = 0; i < 5; ++i) {
        state = state * 214013u + 2531011u;
        EXPECT_EQ(generator.stepShapes[i], (state >> 16) % 37) << i;
    }
    EXPECT_EQ(generator.stepShapes[5], 5);
    EXPECT_EQ(actions.graphRepaints, 2);

    count = 9;
    actions.OnCancel(nullptr);
    EXPECT_EQ(std::memcmp(values, original, sizeof(values)), 0);
    EXPECT_EQ(count, 5);
    for (int32_t i = 0; i < 32; ++i)
        EXPECT_EQ(generator.stepShapes[i], i);
    ZGlobalEventProcessor.ExecuteEvents();

    // Without a target there are no shapes to draw, and a count beyond 32 stays inside the steps.
    ZStepSequencerActions plain(values, &count, nullptr);
    ZRandomState::Set(1);
    plain.OnRandomShapes(nullptr);
    EXPECT_EQ(ZRandomState::Get(), 1u);
    count = 1000;
    plain.OnRandomValues(nullptr);
    EXPECT_EQ(ZRandomState::Get() != 1u, true);
    ZGlobalEventProcessor.ExecuteEvents();
}

} // namespace
