#pragma once
// The modulators' MIDI retrigger filter: decides which note events restart a modulator. The other
// MIDI calls reach its sub-processors as the base forwards them.

#include <cstdint>

#include "plugin/ZMIDIProcessor.h"

struct ZStoreArchive;

class ZMIDIResetProcessor : public ZMIDIProcessorBase {
public:
    ZMIDIResetProcessor() = default;

    // The base processing (the sub-processors), then Reset when the event passes the filter.
    void ProcessNote(ZMIDINoteEvent& event) override;
    // The filter decodes no raw messages.
    bool ProcessMIDIEvent(int32_t deltaFrames, const unsigned char* message) override { return false; }
    // The retrigger action; nothing here, the modulator decides.
    virtual void Reset() {}

    // Whether the event retriggers with the current settings.
    bool Passes(const ZMIDINoteEvent& event) const;

    // Every key only when it differs from its default (an old attribute is removed otherwise);
    // absent keys load their defaults.
    void Store(const ZStoreArchive& archive);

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
