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
#include "editors/generator/ZSignalGeneratorEditor.h"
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
