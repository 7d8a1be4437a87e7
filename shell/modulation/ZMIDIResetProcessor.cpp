#include "shell/modulation/ZMIDIResetProcessor.h"

bool ZMIDIResetProcessor::Passes(const ZMIDINoteEvent& e) const {
    if (!Enabled) return false;
    if (e.on) {
        if (!NoteOn) return false;
        if (NoteOnOnlyFirst && e.heldNotes > 1) return false;
    } else {
        if (!NoteOff) return false;
        if (NoteOffOnlyLast && e.heldNotes > 0) return false;
    }
    if (e.note < MinNote || e.note > MaxNote) return false;
    if (Channel > 0 && e.channel + 1 != Channel) return false;
    return e.velocity >= MinVelocity - 1e-20 && e.velocity <= MaxVelocity + 1e-20;
}

void ZMIDIResetProcessor::ProcessNote(const ZMIDINoteEvent& event) {
    if (Passes(event)) Reset();
}
