#pragma once
// The editors of special objects as the host parameters see them: their change events and the
// refresh hooks the parameters call.
//
// Unfinished: stand-in until the editors (editors/, on the control core of controls/) land the
// controls; Actualise and Refresh here only count their calls, in place of the control core's
// refresh of the display.

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "editors/grapheditor/ZGraphEditor.h"

class ZEnvelope;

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
};

class ZADSREditor : public ZSpecialEditorBase {
public:
    ZNotifyEvent changed;
};

// An editor of envelope points: a visible point range that refreshing resets to the whole envelope.
class ZEnvelopeEditorBase : public ZSpecialEditorBase {
public:
    ZNotifyEvent changed;
    int32_t firstVisiblePoint = 0;
    int32_t lastVisiblePoint = -1;

    void ShowWholeEnvelope(const ZEnvelope* envelope);
};

// The envelope graph: edits a ZEnvelope and is itself edited by a ZGraphEditor.
class ZEnvelopeGraph : public ZEnvelopeEditorBase {
public:
    ZEnvelope* envelope = nullptr;
    ZEnvelope* GetEnvelope() const { return envelope; }
};
