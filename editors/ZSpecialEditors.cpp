/*
 * Makes all envelope points visible: five points give the range 0 to 4.
 */
#include "editors/ZSpecialEditors.h"

#include "shell/objects/ZEnvelope.h"

void ZEnvelopeEditorBase::ShowWholeEnvelope(const ZEnvelope* envelope) {
    firstVisiblePoint = 0;
    lastVisiblePoint = envelope ? envelope->GetPointCount() - 1 : -1;
}
