// The step sequencer's window over a real signal generator and without one: its controls, the
// count and base with their labels, stamping shapes while drawing bars, the waveform overlay,
// its presets (including counts and values a presets file should not hold), random values and
// shapes, and Cancel.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "controls/ZButton.h"
#include "controls/ZTracker.h"
#include "core/ZBuffer.h"
#include "core/ZRandomState.h"
#include "editors/ZObjectEditors.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "editors/stepsequencer/ZStepSequencerEditor.h"
#include "gui/control/ZCaptionButton.h"
#include "io/ZXmlItem.h"
#include "shell/ZSignalGenerator.h"
#include "tests/controls/ControlWindowKit.h"

namespace {

// Operates the step sequencer's window through its buttons, tracker value, graph mouse handler and
// presets, and checks the storage it edits in place: the caller's count and 32 values, and the
// generator's shapes. Most tests use GeneratorWindow, which ties that storage, the generator's
// editor and two event recorders to one window. Buttons and editor events work through the global
// queue, so a test runs ExecuteEvents between an action and the check of its result. Painting is
// checked through recorded fills, and random results against a sequence the test computes itself.
std::string Utf8Of(const ZString& text) {
    const ZBuffer bytes = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

// Keeps the list's order, so a text's index is also its label's index.
std::vector<std::string> Labels(const ZAxisRendererList& list) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        texts.push_back(Utf8Of(list.GetLabel(i)->text.GetText()));
    return texts;
}

class StepSequencerWindow : public ControlWindowTest {};

// Keeps order and duplicates, so comparing with {1, 2, 3} also proves that each step was reported
// once.
struct ItemRecorder : ZEventTarget {
    std::vector<int32_t> items;
    void On(ZOnItemParams<int32_t>* p) { items.push_back(p->item); }
};

// A window over a generator with its editor, the graph area placed by hand.
struct GeneratorWindow {
    // The recorders are connected before the window exists, so they also hear anything the window
    // causes while it is being built.
    GeneratorWindow() {
        for (int32_t i = 0; i < 32; ++i)
            values[i] = 0.25f;
        editor.StepValueChanged.AddHandler(&valueEvents, &ItemRecorder::On);
        editor.StepTypeChanged.AddHandler(&shapeEvents, &ItemRecorder::On);
        window = std::make_unique<ZStepSequencerEditor>(
            ZString("StepSequencerEditor"), ZString("Step sequencer"), &count, values, &generator, &editor);
        // The rectangle's edges are inclusive: 89 - 10 + 1 = 80 columns for 8 steps, so bar i
        // starts at x = 10 + 10 * i.
        window->graphEditor->graphArea = ZRect{10, 10, 89, 109}; // 80 x 100: bars of 10 pixels
    }
    // Hands the event straight to the graph, without a window system or hit testing, so x and y
    // are in the same coordinates as graphArea.
    int32_t Mouse(int32_t type, int32_t x, int32_t y, uint8_t state) {
        ZSystemEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.state = state;
        return window->graph.OnMouse(*window->graphEditor, e);
    }
    int32_t count = 8;
    float values[32];
    ZSignalGenerator generator;
    ZSignalGeneratorEditor editor{nullptr, ZString("editor"), ZBoundValue<ZSignalGenerator>(&generator)};
    ItemRecorder valueEvents, shapeEvents;
    // Declared last and so destroyed first: the window holds pointers to the count, values,
    // generator and editor above.
    std::unique_ptr<ZStepSequencerEditor> window;
};

TEST_F(StepSequencerWindow, ItsControlsWithAndWithoutAGenerator) {
    float values[32] = {};
    ZStepSequencerEditor plain(ZString("EnvelopeStepSequencerEditor"), ZString("Step sequencer"), nullptr,
                               values, nullptr, nullptr);
    EXPECT_EQ(plain.baseButton, nullptr);
    EXPECT_EQ(plain.types, nullptr);
    EXPECT_EQ(plain.randomValues, nullptr);
    EXPECT_EQ(plain.shapeButtons[0], nullptr);
    EXPECT_EQ(Utf8Of(plain.graphEditor->name), "graph");
    EXPECT_EQ(plain.graphEditor->editorFlags & (ZGraphEditor::FlagZoomX | ZGraphEditor::FlagZoomY), 0u);
    EXPECT_EQ(plain.graph.baseValue, 0.0) << "bars from the middle";
    EXPECT_EQ(Labels(plain.yLabels).front(), Utf8Of(plain.yLabels.GetLabel(0)->text.GetText()));
    EXPECT_EQ(plain.yLabels.GetCount(), 11) << "-100 % to 100 %";

    GeneratorWindow g;
    ZStepSequencerEditor& w = *g.window;
    ASSERT_NE(w.baseButton, nullptr);
    EXPECT_EQ(Utf8Of(w.baseButton->name), "StepBaseLowest");
    ASSERT_NE(w.types, nullptr);
    EXPECT_EQ(Utf8Of(w.types->name), "Types");
    for (int32_t k = 0; k < 37; ++k) {
        ASSERT_NE(w.shapeButtons[k], nullptr);
        EXPECT_EQ(Utf8Of(w.shapeButtons[k]->name), "Type" + std::to_string(k));
        // All 37 buttons share this one integer as their group. Switching button k on writes k
        // into it and switching it off writes -1, so the integer can name one shape at most.
        EXPECT_EQ(w.shapeButtons[k]->GetGroup(), &w.graph.currentStepType);
        EXPECT_EQ(w.shapeButtons[k]->GetSwitchedValue(), k);
        EXPECT_EQ(w.shapeButtons[k]->GetUnswitchedValue(), -1);
    }
    EXPECT_EQ(w.graph.currentStepType, -1);
    w.shapeButtons[5]->SetSwitched(true);
    EXPECT_EQ(w.graph.currentStepType, 5);
    w.shapeButtons[9]->SetSwitched(true);
    EXPECT_EQ(w.graph.currentStepType, 9) << "one shape at most";
    w.shapeButtons[9]->SetSwitched(false);
    EXPECT_EQ(w.graph.currentStepType, -1) << "switched off: none";
}

TEST_F(StepSequencerWindow, TheCountAndTheBaseSetTheLabels) {
    GeneratorWindow g;
    ZStepSequencerEditor& w = *g.window;
    // n steps need n + 1 labels because the labels mark the edges of the bars: with n = 8, label 4
    // sits at 4 / 8 = 0.5 and label 8 at the right end.
    auto expectLabels = [&](int32_t n) {
        const std::vector<std::string> texts = Labels(w.xLabels);
        // A failed assertion leaves this lambda but not the test, and it compiles here because the
        // lambda returns nothing.
        ASSERT_EQ(texts.size(), size_t(n + 1));
        for (int32_t i = 0; i <= n; ++i) {
            EXPECT_EQ(texts[size_t(i)], std::to_string(i));
            EXPECT_DOUBLE_EQ(w.xLabels.GetLabel(i)->position, double(i) / n);
        }
    };
    expectLabels(8);
    // The tracker's moves: to either end and past it, then a step in between.
    struct Move {
        std::function<void()> move;
        int32_t count;
    };
    // The order matters, as each step starts from the count the move before it left: -5 from 2
    // stays at 2, and +3 from 32 stays at 32. The range 2 to 32 spans 30, so 3.0 / 30 gives 2 + 3
    // = 5.
    const Move moves[] = {
        {[&] { w.countValue->Set01(0); }, 2},        {[&] { w.countValue->StepBy(-5); }, 2},
        {[&] { w.countValue->Set01(1); }, 32},       {[&] { w.countValue->StepBy(3); }, 32},
        {[&] { w.countValue->Set01(3.0 / 30); }, 5},
    };
    for (const Move& m : moves) {
        m.move();
        // The moves change the value object and not the tracker, so the tracker's change event is
        // posted by hand.
        w.countTracker->onChange.Post(&ZGlobalEventProcessor, ZOnNotifyParams());
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_EQ(g.count, m.count);
        expectLabels(m.count);
    }

    // "Base on 0%" on (the generator's default): 0 % to 100 %, bars from the bottom.
    ASSERT_EQ(g.generator.stepBaseLowest, 1);
    // The stored values still run from -1 to 1. With the base on 0% the axis reads 0 to 1 instead,
    // so a bar of value -1 is the one at 0%.
    EXPECT_EQ(w.graph.baseValue, -1.0);
    EXPECT_EQ(w.graphEditor->fullY[0], 0.0);
    EXPECT_EQ(w.yLabels.GetCount(), 6);
    EXPECT_EQ(w.graphEditor->leftAxis, &w.yLabels);
    ASSERT_NE(w.baseButton->GetCheckedTarget(), nullptr);
    *w.baseButton->GetCheckedTarget() = false;
    // Writing the checked state by hand is not a click, so the click event that makes the window
    // take it over is posted separately.
    w.baseButton->onClick.Post(&ZGlobalEventProcessor, ZOnItemParams<ZCaptionButton*>());
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(g.generator.stepBaseLowest, 0);
    EXPECT_EQ(w.graph.baseValue, 0.0);
    EXPECT_EQ(w.graphEditor->fullY[0], -1.0);
    EXPECT_EQ(w.graphEditor->fullY[1], 1.0);
    EXPECT_EQ(w.yLabels.GetCount(), 11);
}

// Selecting shape k and drawing over three bars gives those steps shape k, and the generator's
// editor hears of each step's value and shape once.
TEST_F(StepSequencerWindow, DrawingWithAShapeStampsItOnEveryEditedStep) {
    GeneratorWindow g;
    ZStepSequencerEditor& w = *g.window;
    w.shapeButtons[12]->SetSwitched(true);
    // Bars are 10 pixels wide from x = 10, so x = 25, 35 and 45 fall in the middle of bars 1, 2
    // and 3.
    EXPECT_EQ(g.Mouse(ZSystemEvent::LeftButtonDown, 25, 10, 1), 1); // bar 1, top
    g.Mouse(ZSystemEvent::MouseMove, 35, 60, 1);                    // bar 2
    g.Mouse(ZSystemEvent::MouseMove, 45, 110, 1);                   // bar 3, bottom
    ZGlobalEventProcessor.ExecuteEvents();
    // A second run takes in whatever the handlers of the first run may have posted.
    ZGlobalEventProcessor.ExecuteEvents();
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(g.generator.stepShapes[i], (i >= 1 && i <= 3) ? 12 : 0) << i;
    EXPECT_FLOAT_EQ(g.values[1], 1.0f);
    // The area has 100 rows for a range of 2, so one row is worth about 0.02; y = 60 can only come
    // that close to zero. The last move, at y = 110, lies one row below the area and is clamped to
    // -1.
    EXPECT_NEAR(g.values[2], 0.0f, 0.03f);
    EXPECT_FLOAT_EQ(g.values[3], -1.0f);
    EXPECT_EQ(g.valueEvents.items, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(g.shapeEvents.items, (std::vector<int32_t>{1, 2, 3}));

    // No shape selected: values only.
    w.shapeButtons[12]->SetSwitched(false);
    // x = 55 is bar 4. Its value event is the fourth, while the shape events stay at three.
    g.Mouse(ZSystemEvent::LeftButtonDown, 55, 10, 1);
    ZGlobalEventProcessor.ExecuteEvents();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(g.generator.stepShapes[4], 0);
    EXPECT_FLOAT_EQ(g.values[4], 1.0f);
    EXPECT_EQ(g.shapeEvents.items.size(), 3u);
    EXPECT_EQ(g.valueEvents.items.size(), 4u);
}

// The overlay follows the generator's rendered steps column by column: one fill per column from
// the base row to the sample's row, in the graph colour at (alpha + 1) x 100 / 256.
TEST_F(StepSequencerWindow, TheOverlayFollowsTheRenderedSteps) {
    GeneratorWindow g;
    ZStepSequencerEditor& w = *g.window;
    // Rising values and a different shape per step, so that a column taken from the wrong step
    // would give a different row.
    for (int32_t i = 0; i < 8; ++i) {
        g.values[i] = -1.0f + 0.25f * float(i);
        g.generator.stepShapes[i] = uint8_t(i * 4);
    }
    for (const uint8_t base : {uint8_t(1), uint8_t(0)}) {
        g.generator.stepBaseLowest = base;
        // The base was written into the generator directly and not through the button, so the
        // window has to be told to read it again.
        w.UpdateBase();
        FillRecorder recorder(w.graphEditor, w.graphEditor->GetStyle());
        w.graph.Paint(*w.graphEditor, recorder);
        const ZRect& a = w.graphEditor->graphArea;
        const int32_t width = a.right - a.left + 1;
        ASSERT_GE(recorder.fills.size(), size_t(width));
        // 8192 intervals and their end point. Column c of 80 reads sample c * 8192 / 80: column 40
        // reads 4096, the middle, and the last column reads 8089.
        std::vector<float> steps(8193);
        ZSignalGenerator::RenderSteps(steps.data(), g.values, g.generator.stepShapes, 8, 1.0, base != 0);
        // Maps a value to a pixel row, rounding to the nearest: in the area from 10 to 109, -1
        // gives row 109, 0 gives 109 - 50 = 59 and 1 gives row 10.
        auto row = [&](double v) {
            const double u = (std::clamp(v, -1.0, 1.0) + 1) / 2;
            return a.bottom - int32_t(std::floor(u * (a.bottom - a.top) + 0.5));
        };
        const int32_t baseRow = row(base ? -1.0 : 0.0);
        ZColor color;
        w.graph.GetColor(color, *w.graphEditor, recorder);
        // The overlay is painted last, so its fills, one per column, are counted back from the
        // end; whatever was filled before them is ignored.
        const size_t first = recorder.fills.size() - size_t(width);
        for (int32_t c = 0; c < width; ++c) {
            const FillRecorder::Fill& f = recorder.fills[first + size_t(c)];
            const int32_t r = row(steps[size_t(c * 8192 / width)]);
            EXPECT_EQ(f.rect.left, a.left + c);
            EXPECT_EQ(f.rect.right, a.left + c);
            // A sample can lie on either side of the base row. With the base in the middle at row
            // 59, a sample of -1 fills 59 to 109 and a sample of 1 fills 10 to 59.
            EXPECT_EQ(f.rect.top, std::min(r, baseRow)) << c;
            EXPECT_EQ(f.rect.bottom, std::max(r, baseRow)) << c;
            // An opaque colour, alpha 255, becomes 256 * 100 / 256 = 100.
            EXPECT_EQ(f.color.a, uint8_t((color.a + 1) * 100 / 256));
        }
    }
}

// Cancel after random shapes and values restores both, but a changed "Base on 0%" stays.
TEST_F(StepSequencerWindow, CancelKeepsAChangedBase) {
    GeneratorWindow g;
    g.generator.stepShapes[1] = 4;
    // The window takes its copy for Cancel at opening: one opened over the shape set now.
    g.window.reset();
    // The first window is gone by now, so two windows never edit the same count, values and shapes
    // at once.
    g.window =
        std::make_unique<ZStepSequencerEditor>(ZString("StepSequencerEditor"), ZString("Step sequencer"),
                                               &g.count, g.values, &g.generator, &g.editor);
    ZStepSequencerEditor& fresh = *g.window;
    *fresh.baseButton->GetCheckedTarget() = false;
    fresh.baseButton->onClick.Post(&ZGlobalEventProcessor, ZOnItemParams<ZCaptionButton*>());
    // The random state is global; a fixed seed makes the run repeatable.
    ZRandomState::Set(99);
    fresh.randomShapes->Click(0, 0);
    fresh.randomValues->Click(0, 0);
    ZGlobalEventProcessor.ExecuteEvents();
    // Makes sure the base change has gone through, since otherwise the check after Cancel would
    // prove nothing.
    ASSERT_EQ(g.generator.stepBaseLowest, 0);
    fresh.cancel->Click(0, 0);
    ZGlobalEventProcessor.ExecuteEvents();
    // The 4 was set before the window opened, so getting it back shows that the copy is taken at
    // opening and not from a default of 0.
    EXPECT_EQ(g.generator.stepShapes[1], 4);
    EXPECT_EQ(g.generator.stepShapes[0], 0);
    EXPECT_EQ(g.values[3], 0.25f);
    EXPECT_EQ(g.generator.stepBaseLowest, 0) << "the base switch is not part of Cancel";
    EXPECT_EQ(fresh.graph.baseValue, 0.0);
}

TEST_F(StepSequencerWindow, PresetsRoundTripAndKeepTheirNumbersInRange) {
    GeneratorWindow g;
    ZStepSequencerEditor& w = *g.window;
    g.count = 5;
    // Multiples of 1/64 are exact in a float, and each of the 32 values is different, so a swapped
    // item would show.
    for (int32_t i = 0; i < 32; ++i)
        g.values[i] = float(i) / 64;
    for (int32_t i = 0; i < 5; ++i)
        g.generator.stepShapes[i] = uint8_t(30 + i);
    ZXmlItem saved;
    saved.SetName("preset");
    ASSERT_TRUE(w.SavePreset(saved, 0, &w, true));
    EXPECT_EQ(Utf8Of(saved.GetAttribute(ZString("Count"), ZString())), "5");
    EXPECT_TRUE(saved.HasAttribute(ZString("Item0")));
    // All 32 values are saved although the count is 5, so steps beyond the count survive a round
    // trip too.
    EXPECT_TRUE(saved.HasAttribute(ZString("Item31")));

    // Over other settings: everything returns.
    g.count = 9;
    // Cleared, so that matching values afterwards can only come from the preset.
    std::fill(g.values, g.values + 32, 0.0f);
    std::fill(g.generator.stepShapes, g.generator.stepShapes + 32, uint8_t(0));
    ASSERT_TRUE(w.LoadPreset(saved, &w));
    EXPECT_EQ(g.count, 5);
    for (int32_t i = 0; i < 32; ++i)
        EXPECT_FLOAT_EQ(g.values[i], float(i) / 64) << i;
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(g.generator.stepShapes[i], 30 + i);
    EXPECT_EQ(Labels(w.xLabels).size(), 6u);

    struct Case {
        const char* count; // null: no "Count"
        int32_t loaded;
    };
    // The count is held to 2 to 32: 100 becomes 32, while 0, -5 and 1 become 2. A preset without a
    // count leaves the current one, here 7.
    for (const Case c : {Case{"100", 32}, Case{"0", 2}, Case{"-5", 2}, Case{nullptr, 7}, Case{"1", 2}}) {
        // Set again for each case, because the case before has left its own count.
        g.count = 7;
        ZXmlItem item;
        item.SetName("preset");
        if (c.count) item.SetAttribute(ZString("Count"), ZString(c.count));
        // Values that are not finite load as 0, and the others are clamped to -1 to 1, so 5
        // becomes 1 and -7 becomes -1.
        item.SetAttribute(ZString("Item0"), ZString("nan"));
        item.SetAttribute(ZString("Item1"), ZString("5"));
        item.SetAttribute(ZString("Item2"), ZString("-7"));
        item.SetAttribute(ZString("Item3"), ZString("inf"));
        item.SetAttribute(ZString("Types0"), ZString("200"));
        ASSERT_TRUE(w.LoadPreset(item, &w)) << (c.count ? c.count : "none");
        EXPECT_EQ(g.count, c.loaded) << (c.count ? c.count : "none");
        EXPECT_EQ(g.values[0], 0.0f);
        EXPECT_EQ(g.values[1], 1.0f);
        EXPECT_EQ(g.values[2], -1.0f);
        EXPECT_EQ(g.values[3], 0.0f);
        // Shapes are numbered 0 to 36. The test asks for a number in that range and leaves open
        // which one 200 turns into.
        EXPECT_LE(g.generator.stepShapes[0], 36);
        EXPECT_EQ(Labels(w.xLabels).size(), size_t(c.loaded + 1));
    }
}

// The generator's lock, noting the shapes at every take and release: a change between a take and
// its release happened under the lock, one between a release and the next take did not.
class ShapeWatchLock : public ZSynchronizer {
public:
    // The first comparison needs a starting picture, so the 32 shapes are copied here. The array
    // is watched through a pointer and has to outlive the lock.
    explicit ShapeWatchLock(const uint8_t* shapes) : shapes_(shapes) { std::memcpy(seen_, shapes, 32); }
    // The inner lock is taken before the depth and the copy are touched, so both belong to the
    // holder. Nested takes only raise the depth; the outermost one compares, and a difference
    // there was written while nobody held the lock.
    int32_t Lock(int32_t timeout) override {
        inner_.Lock(timeout);
        if (depth_++ == 0) {
            if (std::memcmp(seen_, shapes_, 32) != 0) ++outside;
            std::memcpy(seen_, shapes_, 32);
        }
        return 0;
    }
    // Mirrors the take: the outermost release compares while the inner lock is still held, so a
    // difference was written by the holder. Copying the shapes again keeps that change from being
    // counted as an outside one at the next take.
    void Unlock() override {
        if (--depth_ == 0) {
            if (std::memcmp(seen_, shapes_, 32) != 0) ++inside;
            std::memcpy(seen_, shapes_, 32);
        }
        inner_.Unlock();
    }
    // These count takes and releases that found a change, not the number of shapes changed.
    int inside = 0, outside = 0;

private:
    const uint8_t* shapes_;
    uint8_t seen_[32];
    int depth_ = 0;
    ZLock inner_;
};

TEST_F(StepSequencerWindow, APresetLoadWritesTheShapesUnderTheGeneratorsLock) {
    GeneratorWindow g;
    ZStepSequencerEditor& w = *g.window;
    g.count = 4;
    for (int32_t i = 0; i < 4; ++i)
        g.generator.stepShapes[i] = uint8_t(10 + i);
    ZXmlItem saved;
    saved.SetName("preset");
    ASSERT_TRUE(w.SavePreset(saved, 0, &w, true));
    // Cleared before the watch takes its copy, so that loading 10 to 13 is a visible change.
    std::fill(g.generator.stepShapes, g.generator.stepShapes + 32, uint8_t(0));
    ShapeWatchLock watch(g.generator.stepShapes);
    // The watch is a local that goes before the generator does, so the generator's own lock has to
    // be put back at the end.
    ZSynchronizer* own = g.generator.lock;
    g.generator.lock = &watch;
    ASSERT_TRUE(w.LoadPreset(saved, &w));
    // The final release compares what the load left.
    watch.Lock(-1);
    watch.Unlock();
    g.generator.lock = own;
    EXPECT_EQ(g.generator.stepShapes[3], 13);
    // At least one change must be seen under the lock; otherwise zero outside changes could also
    // mean that the load wrote no shapes at all.
    EXPECT_GE(watch.inside, 1);
    EXPECT_EQ(watch.outside, 0) << "shapes written without the generator's lock";
}

TEST_F(StepSequencerWindow, TheStepSequencerWindowsButtonsEditInPlaceAndCancelRestores) {
    float values[32];
    for (int32_t i = 0; i < 32; ++i)
        values[i] = -0.5f + 0.03f * float(i);
    float original[32];
    std::memcpy(original, values, sizeof(values));
    int32_t count = 4;
    ZSignalGenerator generator;
    // A shape other than the default 0, so that Cancel's restoring can be told from its clearing.
    generator.stepShapes[2] = 7;
    ZStepSequencerEditor window(ZString("StepSequencerEditor"), ZString("Step sequencer"), &count, values,
                                &generator, nullptr);
    EventCounter changes;
    changes.Watch(window.onChange);
    ASSERT_NE(window.randomValues, nullptr);
    ASSERT_NE(window.randomShapes, nullptr);
    EXPECT_EQ(Utf8Of(window.randomValues->name), "RandomValues");
    EXPECT_EQ(Utf8Of(window.randomShapes->name), "RandomShapes");
    EXPECT_EQ(window.countTracker->GetValue(), window.countValue);
    EXPECT_EQ(window.countValue->GetMinimum(), 2);
    EXPECT_EQ(window.countValue->GetMaximum(), 32);

    // A second round of each works on the values the first one left.
    ZRandomState::Set(777);
    for (int32_t round = 0; round < 2; ++round) {
        window.randomValues->Click(0, 0);
        window.randomShapes->Click(0, 0);
    }
    ZGlobalEventProcessor.ExecuteEvents();
    // Two rounds of two clicks, each click announcing one change.
    EXPECT_EQ(changes.notifies, 4);
    // Repeats the random sequence by hand from the same seed. Each round draws four values and
    // then four shapes, as the clicks do, so the shape draws must be stepped over even though
    // their results are not kept here.
    uint32_t state = 777;
    float expected[4];
    for (int32_t round = 0; round < 2; ++round) {
        for (float& v : expected) {
            state = state * 214013u + 2531011u;
            // Fifteen bits become a number from just above -1 up to 1. The first draw from 777
            // gives state 168819112, whose upper part is 2575, so the value is (2575 - 16383) /
            // 16384, about -0.843.
            v = float((int32_t((state >> 16) & 0x7FFF) - 16383) / 16384.0);
        }
        for (int32_t i = 0; i < 4; ++i)
            state = state * 214013u + 2531011u;
    }
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(values[i], expected[i]) << i;
    // The count is 4, so step 4 lies just past the steps that the random buttons may change.
    EXPECT_EQ(values[4], original[4]);
    // After the loops the state is that of the sixteenth draw, the one for shape 3 in the second
    // round.
    EXPECT_EQ(generator.stepShapes[3], (state >> 16) % 37);

    // Cancel: the values, the count and the shapes as the window found them.
    count = 12;
    window.cancel->Click(0, 0);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(std::memcmp(values, original, sizeof(values)), 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(generator.stepShapes[2], 7);
    EXPECT_EQ(generator.stepShapes[3], 0);
    // Cancel announces its restoring as one change, after the four from the random buttons.
    EXPECT_EQ(changes.notifies, 5);

    // Without a generator: no random buttons; a null count is the window's own.
    ZStepSequencerEditor plain(ZString("EnvelopeStepSequencerEditor"), ZString("Step sequencer"), nullptr,
                               values, nullptr, nullptr);
    EXPECT_EQ(plain.randomValues, nullptr);
    EXPECT_EQ(plain.randomShapes, nullptr);
    EXPECT_EQ(plain.GetCount(), 2);
}

TEST_F(StepSequencerWindow, CancelInAWindowWithoutAnOutsideCountKeepsItsOwnCount) {
    float values[32] = {};
    // The window is built over storage that is not zero, as a heap block may be.
    alignas(ZStepSequencerEditor) unsigned char storage[sizeof(ZStepSequencerEditor)];
    // A field that the constructor leaves unset would now hold this pattern and not a convenient
    // zero, so a saved count that was not filled in would differ from 2.
    std::memset(storage, 0x5A, sizeof(storage));
    // Built in place in the buffer, which keeps the pattern in view of the constructor; a plain
    // local or a heap block would not promise that.
    auto* plain = new (storage) ZStepSequencerEditor(
        ZString("EnvelopeStepSequencerEditor"), ZString("Step sequencer"), nullptr, values, nullptr, nullptr);
    // With no outside count, the copy for Cancel must come from the window's own count, which
    // starts at the minimum of 2.
    EXPECT_EQ(plain->actions.savedCount, 2);
    plain->cancel->Click(0, 0);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(plain->GetCount(), 2);
    // The storage is a plain byte array, so nothing else runs the destructor, and delete would not
    // fit memory that did not come from the heap.
    plain->~ZStepSequencerEditor();
}

} // namespace
