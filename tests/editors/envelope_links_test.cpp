// Host parameters over an envelope graph: every change of the graph sends the 20 values to the
// host once, and host writes repaint the editor through its invalidator from any thread.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "analyzer/graphs/ZEnvelopeGraph.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "gui/events/ZControlInvalidator.h"
#include "tests/gui/GuiTestKit.h"
#include "values/parameters/ZObjectParameters.h"

namespace {

using GraphParameters = ParameterEnvelopeT<ParameterEnvelopeBase_GraphT<ZEnvelopeGraph, ZGraphEditor>>;

// A plug-in whose host records what it is sent; its parameters are the one adapter's.
class RecordingPlugin : public ZAudioPlugin {
public:
    void SendAutomationToHost(int32_t index, double value) override { sent.push_back({index, value}); }
    double GetParameter(int32_t g) override { return adapter ? adapter->GetValue(g - adapter->first) : 0; }
    struct Sent {
        int32_t index;
        double value;
    };
    std::vector<Sent> sent;
    ZAudioPlugin::AutomationAdapter* adapter = nullptr;
};

struct RecordingEditor : ZGraphEditor {
    RecordingEditor() : ZGraphEditor(nullptr, ZString("Envelope")) {}
    void InvalidateRect(const ZRect& rect) override {
        invalidated.push_back(rect);
        ZGraphEditor::InvalidateRect(rect);
    }
    std::vector<ZRect> invalidated;
};

class EnvelopeLinks : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        envelope.AddEndPoints(0.25, 0.75);
        graph.SetEnvelope(&envelope);
        plugin.adapter = &parameters;
        parameters.plugin = &plugin;
        parameters.first = 4;
        parameters.Bind(nullptr, &graph, &editorPlace);
    }
    ZEnvelope envelope;
    ZEnvelopeGraph graph;
    RecordingPlugin plugin;
    GraphParameters parameters;
    ZGraphEditor* editorPlace = nullptr;
};

TEST_F(EnvelopeLinks, AGraphChangeSendsAllTwentyValuesOnce) {
    parameters.AttachToObject();
    parameters.AttachToObject(); // attached again: still one registration
    graph.NotifyChanged();
    ZGlobalEventProcessor.ExecuteEvents();
    ASSERT_EQ(plugin.sent.size(), 20u);
    for (int32_t i = 0; i < 20; ++i)
        EXPECT_EQ(plugin.sent[size_t(i)].index, 4 + i);
    EXPECT_DOUBLE_EQ(plugin.sent[1].value, 0.25) << "point 1 Y";
    EXPECT_DOUBLE_EQ(plugin.sent[4].value, 1.0) << "point 2 X";
    // An edit of the graph posts the change too.
    plugin.sent.clear();
    ZGraphEditor editor(nullptr, ZString("Envelope"));
    editor.AddGraph(&graph, true);
    editor.sizeX = 200;
    editor.sizeY = 100;
    editor.Place();
    graph.InsertPoint(editor, 100, 50, 0);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(plugin.sent.size(), 20u);
}

// Host values outside 0..1 are limited to it, and one that is not a number counts as 0, so the
// envelope the audio thread reads keeps finite points inside its ranges.
TEST_F(EnvelopeLinks, HostWritesOutsideTheUnitRangeStayInTheEnvelopesRanges) {
    envelope.points.insert(envelope.points.begin() + 1, ZEnvelope::Point(0.5, 0.5));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        int32_t index; // point 2's X, Y, curvature, smoothness
        double written, expected;
    };
    const Case cases[] = {{5, 1.5, 1.0},  {5, -0.5, 0.0}, {5, nan, 0.0},  {5, inf, 1.0}, {6, 7.0, 1.0},
                          {6, -inf, 0.0}, {7, nan, 0.0},  {7, -3.0, 0.0}, {4, nan, 0.0}, {4, 2.0, 1.0}};
    for (const Case& c : cases) {
        parameters.SetValue(4, 0.5, true);
        parameters.SetValue(c.index, c.written, true);
        const ZEnvelope::Point& p = envelope.points[1];
        for (const double v : {p.x, p.y, p.curvature, p.smoothness1, p.smoothness2})
            EXPECT_TRUE(std::isfinite(v)) << c.index << " " << c.written;
        EXPECT_GE(p.x, envelope.xMin);
        EXPECT_LE(p.x, envelope.xMax);
        EXPECT_GE(p.y, envelope.yMin);
        EXPECT_LE(p.y, envelope.yMax);
        EXPECT_GE(p.curvature, -1.0);
        EXPECT_LE(p.curvature, 1.0);
        EXPECT_NEAR(parameters.GetValue(c.index), c.expected, 1e-6) << c.index << " " << c.written;
    }
}

// The parameter set goes before the graph, or the graph before the set: the link goes with it.
TEST_F(EnvelopeLinks, TheChangeLinkGoesWithEitherSide) {
    {
        GraphParameters gone;
        gone.plugin = &plugin;
        gone.Bind(nullptr, &graph, &editorPlace);
        gone.AttachToObject();
        graph.NotifyChanged(); // posted, then the set is destroyed before the call runs
    }
    ZGlobalEventProcessor.ExecuteEvents();
    graph.NotifyChanged();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_TRUE(plugin.sent.empty());
    {
        auto* shortLived = new ZEnvelopeGraph;
        parameters.Bind(nullptr, shortLived, &editorPlace);
        parameters.AttachToObject();
        shortLived->NotifyChanged();
        delete shortLived;
    }
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_TRUE(plugin.sent.empty());
}

TEST_F(EnvelopeLinks, RefreshFromAnotherThreadMarksTheWholeEditor) {
    RecordingEditor editor;
    editor.sizeX = 240;
    editor.sizeY = 120;
    ZControlInvalidator invalidator(&editor);
    graph.SetInvalidator(&invalidator);
    // Without the editor nothing is marked.
    EXPECT_FALSE(parameters.RefreshEditor());
    editorPlace = &editor;
    bool marked = false;
    std::thread([&] { marked = parameters.RefreshEditor(); }).join();
    EXPECT_TRUE(marked);
    EXPECT_TRUE(invalidator.IsMarked());
    EXPECT_TRUE(editor.invalidated.empty()) << "the host's thread repaints nothing itself";
    ASSERT_TRUE(PumpUntil([&] { return !editor.invalidated.empty(); }));
    EXPECT_EQ(editor.invalidated[0], (ZRect{0, 0, 239, 119}));
    // Without the window root nothing is marked either.
    ZWindows* saved = ZGlobalWindows;
    ZGlobalWindows = nullptr;
    EXPECT_FALSE(parameters.RefreshEditor());
    ZGlobalWindows = saved;
    EXPECT_FALSE(invalidator.IsMarked());
    // The editor unlinks before its invalidator goes; refreshes meanwhile mark nothing.
    graph.SetInvalidator(nullptr);
    EXPECT_FALSE(parameters.RefreshEditor());
    editorPlace = nullptr;
}

TEST_F(EnvelopeLinks, RefreshesWhileTheEditorComesAndGoes) {
    editorPlace = reinterpret_cast<ZGraphEditor*>(&graph); // only tested for null
    std::atomic<bool> stop{false};
    std::thread host([&] {
        while (!stop)
            parameters.RefreshEditor();
    });
    for (int32_t i = 0; i < 200; ++i) {
        auto* editor = new RecordingEditor;
        editor->sizeX = editor->sizeY = 10;
        auto* invalidator = new ZControlInvalidator(editor);
        graph.SetInvalidator(invalidator);
        graph.SetInvalidator(nullptr);
        delete invalidator;
        delete editor;
    }
    stop = true;
    host.join();
    editorPlace = nullptr;
}

} // namespace
