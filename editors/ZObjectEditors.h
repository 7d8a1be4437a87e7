#pragma once
// The editors of whole objects (generators, ADSR envelopes, free envelopes) as the host parameters see
// them: their change events and the refresh hooks the parameters call.
//
// Unfinished: stand-in until the editors (editors/, on the control core of controls/) land the
// controls; Actualise and Refresh here only count their calls, in place of the control core's
// refresh of the display.

#include <cstdint>

#include "analyzer/graphs/ZEnvelopeGraph.h"
#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "shell/objects/ZADSR.h"
#include "shell/objects/ZEnvelope.h"

class ZControl;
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

    // The signal-type menu ("SignalTypeMenu"): the generator's signal types (ids from 0), then
    // "Presets" (100) and "Randomize" (101). A type sets the bound value when it differs, refreshes
    // the type selector, sets the generator's type, renders, repaints the view and posts the
    // editor's change once; "Presets" opens the generator's preset window over the parent control,
    // "Randomize" blends new settings from the presets. Closed (-1), an id no type has, or any
    // other id: nothing.
    void OnSignalTypeMenu(int32_t id);
    enum : int32_t { MenuPresets = 100, MenuRandomize = 101 };
    // The harmonics page's "Randomize": with Ctrl held the harmonics settings move by a random
    // step of up to 0.1, otherwise new ones are drawn; the harmonics are generated from them,
    // the table rendered, the view repainted, the harmonics generator's change (the host
    // parameters' automation) and the editor's change posted.
    void OnRandomizeHarmonics();
    // The markup attribute "type": the index of the built-in shape of that name, compared
    // without regard to case. Throws "Invalid caption type identifier to parse ({0})." for a
    // name no shape has.
    // Unfinished: LoadFromXml, which sets the generator's shape position from it, comes with the
    // editor's controls.
    static int32_t ParseShapeType(const ZString& text);
    // Unfinished: stand-ins until the editor's controls exist: the bound signal-type value, the
    // type selector refreshed after a change and the control the preset window opens over.
    int32_t* signalType = nullptr;
    ZControl* typeSelector = nullptr;
    ZControl* parentControl = nullptr;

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
