#pragma once
// The editors of whole objects (generators, ADSR envelopes, free envelopes) as the host parameters see
// them: their change events and the refresh hooks the parameters call.

#include <cstdint>

#include "analyzer/graphs/ZEnvelopeGraph.h"
#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "editors/generator/ZSignalGeneratorEditor.h"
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
