#include "editors/ZObjectEditors.h"

#include "core/ZString.h"
#include "shell/objects/ZEnvelope.h"

const char* const ZADSREditor::ValueNames[ZADSR::ValueCount] = {
    "Delay",   "Attack",    "Hold",         "Decay",       "Release",
    "Sustain", "Smoothing", "Attack shape", "Decay shape", "Release shape"};

void ZADSREditor::Place() {
    for (int32_t i = 0; i < ZADSR::ValueCount; ++i)
        bindings[i] = adsr ? &adsr->values[i] : &ownValues[i];
    Actualise();
}

void ZADSREditor::OnValueChange(ZOnNotifyParams*) {
    ZOnNotifyParams params;
    params.sender = this;
    changed.Call(params);
    if (adsr) adsr->UpdateEnvelope();
    Actualise();
}

double* ZADSREditor::GetBinding(const ZString& name) const {
    for (int32_t i = 0; i < ZADSR::ValueCount; ++i)
        if (ZString::CompareNoCase(name, ZString(ValueNames[i])) == 0) return bindings[i];
    return nullptr;
}
