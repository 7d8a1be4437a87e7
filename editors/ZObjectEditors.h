#pragma once
// The editors of whole objects (generators, ADSR envelopes, free envelopes) as the host parameters see
// them: their change events and the refresh hooks the parameters call.
//
// Unfinished: stand-in until the editors (editors/, on the control core of controls/) land the
// controls; Actualise and Refresh here only count their calls, in place of the control core's
// refresh of the display.

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "shell/objects/ZADSR.h"
#include "shell/objects/ZEnvelope.h"

class ZSignalGenerator;
class ZSynchronizer;

using ZItemEvent = ZEvent<ZOnItemParams<int32_t>, ZHandlerNoAdditionals>;
using ZNotifyEvent = ZEvent<ZOnNotifyParams, ZHandlerNoAdditionals>;

// What every editor of a special object offers: its own display refresh and its view control's.
class ZSpecialEditorBase : public ZEventTarget {
public:
    // Re-reads the display from the object.
    void Actualise() { ++actualiseCalls; }
    // Re-places and repaints the view control.
    void RefreshView() { ++refreshViewCalls; }

    int32_t actualiseCalls = 0;
    int32_t refreshViewCalls = 0;
};

class ZSignalGeneratorEditor : public ZSpecialEditorBase {
public:
    ZNotifyEvent generatorChanged;
    ZItemEvent stepValueChanged;
    ZItemEvent stepShapeChanged;
    ZNotifyEvent transformationChanged;
    ZNotifyEvent phaseChanged;
    ZItemEvent shapeHarmonicLevelChanged;
    ZItemEvent shapeHarmonicPhaseChanged;
    ZNotifyEvent harmonicsSettingsChanged;
    ZItemEvent harmonicLevelChanged;
    ZItemEvent harmonicPhaseChanged;

    // Bound to the advanced window's harmonic notify event, which every harmonic tracker relays
    // its change into. The tracker's user value v (system data under tag 0) is 2k for the level
    // of row k and 2k + 1 for its phase: the shape-harmonic level or phase event is called at once
    // with item k (the advanced window's rows are the shape harmonics, not the generator's).
    // A sender that is not a control is ignored.
    void OnHarmonicChanged(ZOnNotifyParams* record);
    // The values of the editor's four trackers, in order.
    // Unfinished: plain values until the editor's tracker controls exist.
    enum Tracker : int32_t { ShapeTracker = 0, EnvelopeDepthTracker, StepDepthTracker, SmoothnessTracker };
    double trackerValues[4] = {5, 0, 0, 0};

    // Bound to the trackers' change: the four values go into the generator's shape position,
    // custom-shape depth, step depth and smoothness; the wave table is rendered anew, the view
    // repainted and the editor's change posted.
    void OnTrackersChange(ZOnNotifyParams* params);
    // Bound to the change of the editor's envelope graph: render, repaint, post the change.
    void OnGraphChange(ZOnNotifyParams* params);

    // The value text of the shape tracker: the mix of shapes at the generator's current shape
    // position (the given value without a generator).
    static ZString ShapeText(ZSignalGeneratorEditor& editor, double value);

    ZSignalGenerator* generator = nullptr; // edited in place, not owned; null: nothing to edit

private:
    void GeneratorChanged();
};

// The ADSR panel: its value controls show the edited ADSR's settings.
class ZADSREditor : public ZSpecialEditorBase {
public:
    ZNotifyEvent changed;

    // The value controls' names, by the ADSR's value index.
    static const char* const ValueNames[ZADSR::ValueCount];

    // Binds every value control to the ADSR's field of its name, or without an ADSR to its own
    // storage; then the placement and the display refresh.
    // Unfinished: the bindings are the places the value controls will show; the controls and
    // the base placement come with the editors' owner.
    void Place();
    // Bound to the value controls' change: the panel's change is called at once, then the ADSR's
    // curve is rebuilt and the display refreshed.
    void OnValueChange(ZOnNotifyParams* params);
    // Where the control of that name shows its value; null for a name that is no control here.
    double* GetBinding(const ZString& name) const;

    ZADSR* adsr = nullptr; // not owned
    double* bindings[ZADSR::ValueCount] = {};
    double ownValues[ZADSR::ValueCount] = {};
};

// An editor of envelope points: a visible point range that refreshing resets to the whole envelope.
class ZEnvelopeEditorBase : public ZSpecialEditorBase {
public:
    ZNotifyEvent changed;
    int32_t firstVisiblePoint = 0;
    int32_t lastVisiblePoint = -1;

    void ShowWholeEnvelope(const ZEnvelope* envelope);
};

// The envelope editor window edits a working copy; its own change event is bound to CopyBack,
// which hands the copy over to the edited envelope.
// Unfinished: the window and its graph come with the editors' owner.
class ZEnvelopeEditor : public ZSpecialEditorBase {
public:
    ZNotifyEvent changed;
    // Copies the working envelope's points, ranges, drawing mode and snap switches into the
    // edited envelope.
    void CopyBack(ZOnNotifyParams* params);

    ZEnvelope working;
    ZEnvelope* edited = nullptr; // not owned; null: nothing to copy into
};

// The envelope graph: edits a ZEnvelope and is itself edited by a ZGraphEditor.
class ZEnvelopeGraph : public ZEnvelopeEditorBase {
public:
    ZEnvelope* envelope = nullptr;
    ZEnvelope* GetEnvelope() const { return envelope; }

    // Envelope pointing (bodies in editors/ZEnvelopeGraphPointing.cpp).
    // Unfinished: the graph contract (painting, mouse editing, the menu) comes with the envelope
    // graph's owner; the lookups below take the envelope's lock (the owner's, null: none) and
    // answer -1 when nothing is found.
    ZEnvelopeGraph() = default;
    ZEnvelopeGraph(const ZEnvelopeGraph&) = delete;
    ZEnvelopeGraph& operator=(const ZEnvelopeGraph&) = delete;
    ~ZEnvelopeGraph();
    // Shows the envelope without owning it; null gives the graph an empty envelope of its own.
    void SetEnvelope(ZEnvelope* shown);
    // A new empty envelope of the graph's own, ranges 0 to 1.
    void CreateOwnEnvelope();
    void GetRanges(double& x0, double& x1, double& y0, double& y1) const;
    // The mapping from envelope values to the editor's pixels over its graph area and visible
    // range (a visible range narrower than 1e-8 counts as 1e-8).
    void Attach(ZGraphEditor& editor);
    int32_t ToScreenX(double x) const { return int32_t((x + xOffset) * xScale + xBase); }
    int32_t ToScreenY(double y) const { return int32_t((y + yOffset) * yScale + yBase); }
    double PixelToX(double px) const { return (px - xBase) * xScaleInverse - xOffset; }
    double PixelToY(double py) const { return yScale != 0 ? (py - yBase) / yScale - yOffset : 0; }
    // The first point within 5 pixels of the mouse in both directions.
    int32_t FindPointAt(ZGraphEditor& editor, int32_t mx, int32_t my);
    // The curvature handle of segment i (point i to i + 1); false for no such segment.
    bool GetCurvatureHandle(int32_t i, double& x, double& y);
    // Whether the segment starting at point i has a curvature handle.
    bool HasHandle(int32_t i) const;
    // The first segment with a handle within 4 pixels of the mouse in both directions.
    int32_t FindHandleAt(ZGraphEditor& editor, int32_t mx, int32_t my);
    // The segment under the mouse when the curve passes within 2 pixels of it.
    int32_t FindSegmentAt(ZGraphEditor& editor, int32_t mx, int32_t my);
    // The point whose smoothing controller lies under the mouse; left tells the side.
    int32_t FindSmoothingAt(ZGraphEditor& editor, int32_t mx, int32_t my, bool& left);
    // The pointer for the mouse (modifier bits 4 Ctrl, 5 Alt), -1 to let the editor answer.
    int32_t GetCursor(ZGraphEditor& editor, int32_t mx, int32_t my, uint32_t modifiers);

    double xOffset = 0, xScale = 1, xScaleInverse = 1, xBase = 0;
    double yOffset = 0, yScale = 1, yBase = 0;
    int32_t dragMode = 0; // 0 none, 1 and 2 points, 3 a handle, 4 a segment, 5 and 6 a smoothing
    bool dragging = false;
    ZSynchronizer* envelopeLock = nullptr; // not owned
    ZEnvelope* ownEnvelope = nullptr;      // owned
    bool enabled = true;                   // false while the graph shows its own empty envelope
};
