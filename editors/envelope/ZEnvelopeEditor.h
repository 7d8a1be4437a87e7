#pragma once
// The two ready-made envelope editors: an envelope graph in a graph editor with percent axes and
// the presets of envelope shapes ("zenvelope") on the caption bar.
//
// ZEnvelopeEditorControl is a child control that editor windows embed; it edits the envelope in
// place, or, without one, shows an empty envelope of its own and is disabled. ZEnvelopeEditor is a
// top-level window that edits an envelope in place and returns it, under the envelope's lock, to
// what it was at opening when Cancel is chosen. Both post their change event whenever the graph
// raises its first change event. Each links an invalidator of its graph editor to the graph, so
// that a host's writes to the envelope's parameters repaint the editor from any thread.

#include <memory>

#include "analyzer/graph/ZAxisRenderer.h"
#include "analyzer/graphs/ZEnvelopeGraph.h"
#include "controls/ZButtonBars.h"
#include "gui/ZWindow.h"
#include "gui/events/ZControlInvalidator.h"

class ZGraphEditor;

// Percent labels every 20 % between the range's ends times 100, rounded half up.
class ZEnvelopePercentAxis : public ZAxisRendererPercents {
public:
    ZEnvelopePercentAxis(double minimum, double maximum);
};

class ZEnvelopeEditorControl : public ZControl {
public:
    // envelope: edited in place and outliving the control; null: an empty envelope of the graph's
    // own, the control disabled and the editor's numeric labels.
    ZEnvelopeEditorControl(ZControl* parent, const ZString& name, ZEnvelope* envelope);
    ~ZEnvelopeEditorControl() override;

    // Shows another envelope (null: an empty one of the graph's own, and the control disabled);
    // the axes keep what they were built with.
    void SetEnvelope(ZEnvelope* envelope);

    ZEnvelopePercentAxis xAxis;
    ZEnvelopePercentAxis yAxis;
    ZEnvelopeGraph graph;
    ZEnvelopeGraphPresetManager presets;
    ZGraphEditor* editor = nullptr;
    // Marks the graph editor for the invalidator thread; linked to the graph while both live.
    std::unique_ptr<ZControlInvalidator> invalidator;

private:
    void OnGraphChanged(ZOnNotifyParams* params);
};

class ZEnvelopeEditor : public ZWindow {
public:
    // A window without owner over the envelope, which it edits in place; lock: the lock the
    // envelope's other users take (null: none).
    ZEnvelopeEditor(const ZString& name, const ZString& caption, ZEnvelope* envelope,
                    ZSynchronizer* lock = nullptr);
    ~ZEnvelopeEditor() override;

    ZOkCancelBar buttons;
    // The envelope as it was at opening: points, both ranges and the three switches.
    ZEnvelope backup;
    ZEnvelopePercentAxis xAxis;
    ZEnvelopePercentAxis yAxis;
    ZEnvelopeGraph graph;
    ZEnvelopeGraphPresetManager presets;
    ZGraphEditor* editor = nullptr;
    std::unique_ptr<ZControlInvalidator> invalidator;

private:
    void OnGraphChanged(ZOnNotifyParams* params);
    // Restores the envelope from the backup under its lock and posts the window's change, so
    // every user of the envelope rebuilds from it.
    void OnCancel(ZOnClickParams* params);
};
