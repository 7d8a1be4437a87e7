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
#include "gui/control/ZPanel.h"
#include "shell/objects/ZADSR.h"
#include "shell/objects/ZEnvelope.h"
#include "values/ZBoundValue.h"
#include <functional>
#include <vector>

class ZControl;
class ZSignalGenerator;
class ZSynchronizer;
class ZCaptionButton;
class ZLayoutSwitch;
class ZValue;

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

// A number value whose storage can be pointed at another variable after construction (an
// editor's value that follows the object it shows), with its default and fine step settable.
template <class V>
class ZRepointedValueT : public V {
public:
    using V::V;
    // Null: the value's own storage.
    void Point(double* target) { this->binding_ = ZBoundValue<double>::Embed(ZBoundValue<double>(target)); }
    void SetDefault(double value) { this->default_ = value; }
    void SetFineStep(double step) { this->fine_ = step; }
    void SetCoarseStep(double step) { this->coarse_ = step; }
};

// The ADSR panel: the Delay, Attack, Hold, Decay, Sustain and Release stages with the three
// curvatures and the smoothing as value controls over a graph of the resulting envelope, or, in
// the custom shape mode, the drawn attack and release stages.
class ZADSREditor : public ZPanel {
public:
    // adsr: bound, the panel edits that ADSR; otherwise it edits its own copy of the given one.
    // kind: the value-control kind (0 tracker rows, 2 value buttons; knobs become value buttons).
    // vertical: the normal page's graph stands at the right and the custom page's selector is a
    // column. narrow: grids of two columns and the long shape labels. The last argument is kept
    // for callers that pass it and has no use.
    explicit ZADSREditor(ZControl* parent = nullptr, const ZString& name = ZString("ADSR"),
                         const ZBoundValue<ZADSR>& adsr = ZBoundValue<ZADSR>(), int32_t kind = 2,
                         bool vertical = false, bool narrow = false, int32_t reserved = 0);
    ~ZADSREditor() override;

    // The value controls' names, by the ADSR's value index.
    static const char* const ValueNames[ZADSR::ValueCount];
    enum Page : int32_t { PreviewPage = 0, AttackPage = 1, ReleasePage = 2 };

    // Binds every value to the edited ADSR's field (the outside ADSR when set, else the own one),
    // places the panel, then Actualise.
    void Place() override;
    // The custom-shape button and page, the value controls and the display graph follow the ADSR.
    void Actualise() override;
    // Repaints the graph of the page in use.
    void RefreshView();
    // Bound to the value controls' change: the panel's change is called at once, then the ADSR's
    // curve is rebuilt and the display refreshed.
    void OnValueChange(ZOnNotifyParams* params);
    // The CustomShape button or the custom page's selector: the flag follows the button under the
    // ADSR's lock and the curve is rebuilt; then the change, Actualise and a refresh.
    void OnCustomShape(ZOnNotifyParams* params = nullptr);
    // Where the control of that name shows its value; null for a name that is no control here.
    double* GetBinding(const ZString& name) const;
    // The ADSR in use.
    ZADSR& Edited() { return adsr ? *adsr : own; }

    ZNotifyEvent changed;
    ZADSR own;
    double* const ownValues = own.values;
    ZADSR* adsr = nullptr; // the outside ADSR, not owned; null: the own one
    double* bindings[ZADSR::ValueCount] = {};

    ZLayoutSwitch* pages = nullptr;
    ZControl* normalPage = nullptr;
    ZControl* customPage = nullptr;
    ZEnvelopeGraph display;
    ZControl* selector = nullptr; // "Selector" of the custom page
    int32_t selectedPart = PreviewPage;
    ZGraphEditor* normalEditor = nullptr;
    ZGraphEditor* customEditor = nullptr;
    ZCaptionButton* customShapeButton = nullptr;
    bool customShapeShown = false; // the button's checked state
    std::vector<ZControl*> valueControls;
    int32_t kind = 2;
    bool vertical = false;
    bool narrow = false;

    int32_t actualiseCalls = 0;
    int32_t refreshViewCalls = 0;

private:
    void OnCustomShapeClick(ZOnItemParams<ZCaptionButton*>* params);
    void OnDisplayChanged(ZOnNotifyParams* params);
    void AddValue(ZControl* grid, int32_t index, const char* label, int32_t labelFont);
    ZGraphEditor* MakeGraphEditor(ZControl* page);

    // The ten values (owned, deleted after the controls) and how each is pointed at a field.
    ZValue* values_[ZADSR::ValueCount] = {};
    std::function<void(double*)> point_[ZADSR::ValueCount];
};
