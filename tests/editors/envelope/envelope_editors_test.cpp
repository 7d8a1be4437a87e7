// The envelope editor control and window: their percent axes, the control without an envelope and
// its later one, the change event forwarded from the graph, Cancel restoring everything under the
// envelope's lock, and the caption buttons stepping through the "zenvelope" presets of a real
// presets file.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "controls/ZButton.h"
#include "core/ZBuffer.h"
#include "editors/envelope/ZEnvelopeEditor.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/events/ZControlInvalidator.h"
#include "tests/gui/WindowKit.h"
#include "values/parameters/ZObjectParameters.h"

namespace {

namespace fs = std::filesystem;
using Point = ZEnvelope::Point;

// Runs the envelope editor control and the separate editor window against envelopes that the tests
// own. The fixture gives each test a temporary data folder and a host window. A test then builds
// an editor around an envelope, acts on it through its graph, buttons or bound parameters, and
// reads the envelope and the axes back. Changes and clicks travel as events, so the tests run
// ZGlobalEventProcessor before they look at the outcome. An editor works on the test's envelope
// itself, which is why the envelope is declared first and outlives it.
std::string Utf8Of(const ZString& text) {
    const ZBuffer bytes = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

// Counts deliveries and ignores their parameters, so a test can tell one notification from none or
// from a repeated one.
struct Counter : ZEventTarget {
    int32_t count = 0;
    void On(ZOnNotifyParams*) { ++count; }
};

// Records locking without blocking anybody. depth is back at 0 once each Lock has had its Unlock,
// while taken never falls, so a rise between two readings proves the lock was used in between.
struct CountingLock : ZSynchronizer {
    int32_t depth = 0, taken = 0;
    int32_t Lock(int32_t) override {
        ++depth;
        ++taken;
        return 0;
    }
    void Unlock() override { --depth; }
};

class EnvelopeEditors : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // mkdtemp overwrites the trailing XXXXXX in place, so the pattern has to be a writable
        // string and not a literal.
        std::string pattern = (fs::temp_directory_path() / "vandrel-envelope-XXXXXX").string();
        data_ = mkdtemp(pattern.data());
        // Points the user data folder at the temporary one, replacing a value already set, so the
        // presets file a test writes below data_ is the one the editor finds. It has to happen
        // before a test builds its controls.
        setenv("XDG_DATA_HOME", data_.c_str(), 1);
        host = new ZWindow(nullptr, ZString("Host"), ZString("Host"));
    }
    void TearDown() override {
        // The host goes first and the events still queued are run after it, before the base class
        // takes its own set-up down.
        delete host;
        ZGlobalEventProcessor.ExecuteEvents();
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(data_, ignored);
        WindowTest::TearDown();
    }
    fs::path data_;
    ZWindow* host = nullptr;
};

TEST_F(EnvelopeEditors, PercentAxesFollowTheRangesRoundedHalfUp) {
    struct Case {
        double minimum, maximum;
        std::vector<std::string> ends; // first and last label; empty: none
    };
    // Each end is turned into a whole percent first, and labels then stand at steps of 20 inside
    // that range. For 0 to 0.994 the upper end becomes 99, so the last step that fits is 80.
    const Case cases[] = {
        {0, 2, {"0", "200"}},
        {-1, 1, {"-100", "100"}},
        {0.995, 2.004, {"100", "200"}}, // 99.5 % rounds up to 100, 200.4 % down to 200
        {0, 0.994, {"0", "80"}},        // 99.4 % rounds down: no 100 % label
        {0, 0.004, {}},                 // 0..0: no labels
        {0, std::nan(""), {}},
    };
    for (const Case& c : cases) {
        ZEnvelopePercentAxis axis(c.minimum, c.maximum);
        if (c.ends.empty()) {
            EXPECT_EQ(axis.GetCount(), 0) << c.maximum;
            // Without expected labels, ends[0] and ends[1] below would read past an empty vector.
            continue;
        }
        ASSERT_GT(axis.GetCount(), 0) << c.maximum;
        // rfind with position 0 tests for a prefix: the label must begin with the number, and what
        // follows it is left unchecked.
        EXPECT_EQ(Utf8Of(axis.GetLabel(0)->text.GetText()).rfind(c.ends[0], 0), 0u) << c.maximum;
        EXPECT_EQ(Utf8Of(axis.GetLabel(axis.GetCount() - 1)->text.GetText()).rfind(c.ends[1], 0), 0u)
            << c.maximum;
    }
    // 0 to 200 in steps of 20 makes 200 / 20 + 1 = 11 labels, both ends included.
    ZEnvelopePercentAxis two(0, 2);
    EXPECT_EQ(two.GetCount(), 11) << "every 20 %";
}

TEST_F(EnvelopeEditors, AControlWithoutAnEnvelopeIsDisabledUntilItGetsOne) {
    // Given no envelope, the control's graph still holds one that it owns, with xMax 1, so code
    // that reads the graph's envelope finds one even while the control is disabled.
    ZEnvelopeEditorControl control(host, ZString("Shape"), nullptr);
    EXPECT_FALSE(control.enabled);
    ASSERT_NE(control.editor, nullptr);
    EXPECT_EQ(Utf8Of(control.editor->name), "Graph");
    EXPECT_EQ(control.editor->bottomAxis, nullptr) << "the editor's numeric labels";
    EXPECT_EQ(control.editor->leftAxis, nullptr);
    ASSERT_NE(control.graph.GetEnvelope(), nullptr);
    EXPECT_TRUE(control.graph.TestFlag(ZEnvelopeGraph::FlagOwnsEnvelope));
    EXPECT_EQ(control.graph.GetEnvelope()->xMax, 1.0);

    ZEnvelope shape;
    shape.xMax = 2;
    // The graph now refers to the test's envelope and drops its owning flag; with the flag left
    // on, it would claim an object that lives on this stack.
    control.SetEnvelope(&shape);
    EXPECT_TRUE(control.enabled);
    EXPECT_EQ(control.graph.GetEnvelope(), &shape);
    EXPECT_FALSE(control.graph.TestFlag(ZEnvelopeGraph::FlagOwnsEnvelope));
    EXPECT_EQ(control.editor->bottomAxis, nullptr) << "the axes stay as built";
    control.SetEnvelope(nullptr);
    EXPECT_FALSE(control.enabled);
    // After the reset the graph must have let go of shape, or it would keep a pointer to an
    // envelope the caller may destroy.
    EXPECT_NE(control.graph.GetEnvelope(), &shape);

    // Built with an envelope: its axes, and the graph's change reaches the control's event.
    ZEnvelopeEditorControl shown(host, ZString("Shown"), &shape);
    EXPECT_TRUE(shown.enabled);
    EXPECT_EQ(shown.editor->bottomAxis, &shown.xAxis);
    EXPECT_EQ(shown.xAxis.GetCount(), 11);
    Counter changes;
    shown.onChange.AddHandler(&changes, &Counter::On);
    shown.graph.NotifyChanged();
    // The change goes from the graph to the control and from there to the counter. The second
    // round delivers what the first one may have posted, and a count of exactly 1 also rules out a
    // repeat.
    ZGlobalEventProcessor.ExecuteEvents();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(changes.count, 1);
    std::vector<std::string> names;
    for (const ZCaptionButton* b : shown.GetCaptionButtonList())
        names.push_back(Utf8Of(b->name));
    EXPECT_EQ(names, (std::vector<std::string>{"presetbutton", "presetprevious", "presetnext"}));
}

// A host's write to the envelope's parameters while an editor shows it marks the editor's graph for
// the invalidator thread, which repaints it.
TEST_F(EnvelopeEditors, AHostWriteRepaintsTheEditorThatShowsTheEnvelope) {
    using Parameters = ParameterEnvelopeT<ParameterEnvelopeBase_EnvelopeT<ZEnvelope, ZEnvelopeGraph>>;
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window ? "the window" : "the control");
        ZEnvelope envelope;
        envelope.AddEndPoints(0.25, 0.75);
        // Bind receives the address of this pointer, so the parameters see later changes to it. It
        // stays null until an editor's graph can be named.
        ZEnvelopeGraph* place = nullptr;
        Parameters parameters;
        parameters.Bind(nullptr, &envelope, &place);
        auto* editorWindow =
            window ? new ZEnvelopeEditor(ZString("Edit"), ZString("Edit"), &envelope) : nullptr;
        auto* control = window ? nullptr : new ZEnvelopeEditorControl(host, ZString("Shape"), &envelope);
        ZEnvelopeGraph& graph = window ? editorWindow->graph : control->graph;
        ZControlInvalidator& invalidator = *(window ? editorWindow->invalidator : control->invalidator);
        ZGraphEditor* editor = window ? editorWindow->editor : control->editor;
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(invalidator.GetControl(), editor);
        editor->sizeX = 120;
        editor->sizeY = 80;
        place = &graph;
        // Parameter 1 is the y of the first point, which AddEndPoints had set to 0.25.
        parameters.SetValue(1, 0.5, true);
        EXPECT_DOUBLE_EQ(envelope.points[0].y, 0.5);
        EXPECT_TRUE(parameters.RefreshEditor());
        EXPECT_TRUE(invalidator.IsMarked());
        EXPECT_TRUE(PumpUntil([&] { return !invalidator.IsMarked(); })) << "the GUI thread takes the mark";
        // One of the two pointers is null in each round, and deleting null does nothing.
        delete editorWindow;
        delete control;
        // The graph was a member of the editor just deleted, so the pointer the parameters follow
        // must not keep naming it.
        place = nullptr;
    }
}

// A range whose rounded percents are 0..0 leaves no labels, and the graph maps it without a NaN.
TEST_F(EnvelopeEditors, ATinyRangeGivesNoLabelsAndNoNaN) {
    // 0.004 is 0.4 %, which rounds to 0, so both ends of the percent range coincide although the
    // envelope's own range is not empty.
    ZEnvelope tiny;
    tiny.xMax = 0.004;
    tiny.points = {Point(0, 0), Point(0.004, 1)};
    ZEnvelopeEditorControl control(host, ZString("Tiny"), &tiny);
    EXPECT_EQ(control.xAxis.GetCount(), 0);
    // The plot area is set by hand, so the pixel mapping has a known rectangle to work with.
    control.editor->graphArea = ZRect{40, 5, 339, 194};
    control.graph.Attach(*control.editor);
    for (const Point& p : tiny.points) {
        EXPECT_TRUE(std::isfinite(control.graph.XToPixel(p.x)));
        EXPECT_TRUE(std::isfinite(control.graph.YToPixel(p.y)));
    }
}

TEST_F(EnvelopeEditors, CancelRestoresEverythingUnderTheLockAndTellsTheUsers) {
    ZEnvelope shape;
    shape.xMin = 0;
    shape.xMax = 2;
    shape.yMin = -1;
    shape.yMax = 1;
    shape.points = {Point(0, -1), Point(1, 0.5), Point(2, 1)};
    // Starts at 1 where SnapToGridX starts at 0. The edits flip both, so Cancel has to bring one
    // flag back up and the other back down.
    shape.SnapToGridY = 1;
    // A copy taken before the window opens, so the comparison does not depend on what the window
    // itself remembers.
    const ZEnvelope opened = shape;
    CountingLock lock;
    ZEnvelopeEditor window(ZString("EnvelopeEditor"), ZString("Envelope"), &shape, &lock);
    EXPECT_EQ(window.editor->bottomAxis, &window.xAxis);
    EXPECT_EQ(window.xAxis.GetCount(), 11) << "0 % to 200 %";
    EXPECT_EQ(window.yAxis.GetCount(), 11) << "-100 % to 100 %";
    Counter changes;
    window.onChange.AddHandler(&changes, &Counter::On);
    // Edits of everything Cancel returns.
    shape.points.pop_back();
    shape.points[1].y = 0.9;
    shape.xMin = -3;
    shape.xMax = 5;
    shape.yMin = -7;
    shape.yMax = 9;
    shape.DrawingMode = 1;
    shape.SnapToGridX = 1;
    shape.SnapToGridY = 0;
    // Building the window may already have taken the lock, so only a rise from here on counts for
    // Cancel.
    const int32_t takenBefore = lock.taken;
    window.buttons.cancel->Click(0, 0);
    ZGlobalEventProcessor.ExecuteEvents();
    ZGlobalEventProcessor.ExecuteEvents();
    // Stops the test if the removed point did not return, since the loop below indexes three
    // points.
    ASSERT_EQ(shape.GetPointCount(), 3);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(shape.points[i].x, opened.points[i].x);
        EXPECT_EQ(shape.points[i].y, opened.points[i].y);
    }
    EXPECT_EQ(shape.xMin, 0.0);
    EXPECT_EQ(shape.xMax, 2.0);
    EXPECT_EQ(shape.yMin, -1.0);
    EXPECT_EQ(shape.yMax, 1.0);
    EXPECT_EQ(shape.DrawingMode, 0);
    EXPECT_EQ(shape.SnapToGridX, 0);
    EXPECT_EQ(shape.SnapToGridY, 1);
    EXPECT_GT(lock.taken, takenBefore) << "restored under the envelope's lock";
    EXPECT_EQ(lock.depth, 0);
    EXPECT_EQ(changes.count, 1) << "the users rebuild from the restored envelope";
    EXPECT_EQ(window.buttons.ok->modalValue, int32_t(ZControl::ModalOk));
}

// The caption buttons step through the "zenvelope" presets of a presets file, wrapping around.
TEST_F(EnvelopeEditors, TheCaptionButtonsStepThroughEnvelopePresets) {
    // The file is in place before the control is built, in the folder that XDG_DATA_HOME now
    // names.
    const fs::path file = data_ / "Orvanel" / "zenvelopepresets.xml";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<zenvelopepresets>"
                           "<preset name=\"One\"><Point x=\"0.5\" y=\"0.1\" Flags=\"12\"/></preset>"
                           "<preset name=\"Two\"><Point x=\"0.2\" Flags=\"12\"/><Point x=\"0.8\" y=\"1\" "
                           "Flags=\"12\"/></preset>"
                           "<Directory Name=\"More\"><preset name=\"Three\"><Point Flags=\"12\"/><Point "
                           "x=\"0.5\" Flags=\"12\"/>"
                           "<Point x=\"1\" Flags=\"12\"/></preset></Directory></zenvelopepresets>";
    ZEnvelope shape;
    ZEnvelopeEditorControl control(host, ZString("Shape"), &shape);
    ZCaptionButton* previous = nullptr;
    ZCaptionButton* next = nullptr;
    for (ZCaptionButton* b : control.GetCaptionButtonList()) {
        if (Utf8Of(b->name) == "presetprevious") previous = b;
        if (Utf8Of(b->name) == "presetnext") next = b;
    }
    ASSERT_NE(previous, nullptr);
    ASSERT_NE(next, nullptr);
    // Posts the button's click event directly, without a mouse, and returns the point count. The
    // count identifies the loaded preset, because One, Two and Three hold one, two and three
    // points.
    auto click = [&](ZCaptionButton* b) {
        ZOnItemParams<ZCaptionButton*> params;
        params.sender = &control;
        params.item = b;
        b->onClick.Post(&ZGlobalEventProcessor, params);
        ZGlobalEventProcessor.ExecuteEvents();
        return shape.GetPointCount();
    };
    // The first step lands on Two, then come Three and One; stepping back from One wraps to Three.
    EXPECT_EQ(click(next), 2);
    EXPECT_EQ(click(next), 3) << "a folder's presets follow";
    EXPECT_EQ(click(next), 1) << "wrapping around";
    EXPECT_EQ(click(previous), 3);
    // Confirms Three by content as well: its points lie at x 0, 0.5 and 1.
    EXPECT_DOUBLE_EQ(shape.points[1].x, 0.5);
}

} // namespace
