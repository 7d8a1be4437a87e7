#pragma once
// An envelope graph in the 400 x 200 graph area of an editor without labels or zoom bars
// (envelope x 0..1 over columns 5..405, y 0..1 over rows 205..5), its lock, and counters of its
// two change events.

#include <vector>

#include "analyzer/graphs/ZEnvelopeGraph.h"
#include "core/ZLock.h"
#include "tests/editors/grapheditor/GraphTestKit.h"

struct EnvelopeChangeCounter : ZEventTarget {
    int32_t first = 0, second = 0;
    void OnFirst(ZOnNotifyParams*) { ++first; }
    void OnSecond(ZOnNotifyParams*) { ++second; }
};

struct EnvelopeFixture : EditorFixture {
    ZEnvelope envelope;
    ZLock lock;
    ZEnvelopeGraph graph;
    EnvelopeChangeCounter counter;

    EnvelopeFixture() : EditorFixture(411, 211) {
        editor.editorFlags = 0;
        graph.SetEnvelope(&envelope);
        graph.lock = &lock;
        editor.AddGraph(&graph, true);
        Resize(411, 211);
        graph.changed.AddHandler(&counter, &EnvelopeChangeCounter::OnFirst);
        graph.secondChanged.AddHandler(&counter, &EnvelopeChangeCounter::OnSecond);
        ZGlobalEventProcessor.ExecuteEvents();
    }
    ~EnvelopeFixture() { ZGlobalEventProcessor.ExecuteEvents(); }
    // Runs the posted change events; answers how many first events came.
    int32_t Posted() {
        const int32_t before = counter.first;
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_EQ(counter.first, counter.second) << "both events go together";
        return counter.first - before;
    }
    ZEnvelope::Point& Add(double x, double y, int32_t type = 0,
                          uint8_t flags = ZEnvelope::Point::DefaultFlags) {
        ZEnvelope::Point p(x, y);
        p.type = type;
        p.flags = flags;
        envelope.points.push_back(p);
        return envelope.points.back();
    }
    int32_t Count() const { return envelope.GetPointCount(); }
    int32_t Col(double x) const { return graph.ToScreenX(x); }
    int32_t Row(double y) const { return graph.ToScreenY(y); }
};
