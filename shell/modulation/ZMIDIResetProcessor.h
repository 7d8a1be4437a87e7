#pragma once
// The modulators' MIDI retrigger filter: decides which note events restart a modulator.
//
// Unfinished: the base MIDI processor (sub-processor list, channel mask, forwarding of the other
// MIDI calls), the Store and the modulator's overrides come with the host adapters and the
// modulators; until then ProcessNote has no base processing to run first.

#include <cstdint>

#include "core/ZObject.h"

// Unfinished: stand-in until the host adapters land their note event.
struct ZMIDINoteEvent {
    int32_t channel = 0;   // 0 .. 15
    int32_t note = 60;     // 0 .. 127
    double velocity = 1.0; // 0 .. 1
    bool on = true;        // note-on, else note-off
    int32_t heldNotes = 0; // notes held on the event's channel after the event
};

class ZMIDIResetProcessor : public ZObject {
public:
    // The base processing, then Reset when the event passes the filter.
    virtual void ProcessNote(const ZMIDINoteEvent& event);
    // The retrigger action; nothing here, the modulator decides.
    virtual void Reset() {}

    // Whether the event retriggers with the current settings.
    bool Passes(const ZMIDINoteEvent& event) const;

    uint8_t Enabled = 0;
    uint8_t NoteOn = 1;
    uint8_t NoteOnOnlyFirst = 0;
    uint8_t NoteOff = 0;
    uint8_t NoteOffOnlyLast = 0;
    double MinVelocity = 0;
    double MaxVelocity = 1;
    int32_t MinNote = 0;
    int32_t MaxNote = 127;
    int32_t Channel = 0; // 0 any, else 1 .. 16
    double Phase = 0;
};
