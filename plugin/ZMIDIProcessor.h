#pragma once
// MIDI input: the handler interface with its sub-processors, the held-note and sustain state and
// the decoder of raw MIDI messages. The plug-in base is a ZMIDIProcessor; the shell and the
// modulators' retrigger filters override the dispatch operations.

#include <cstdint>
#include <vector>

#include "core/ZObject.h"

// One note as the dispatch sees it.
struct ZMIDINoteEvent {
    int32_t deltaFrames = 0; // position of the event within the block
    double position = 0.0;   // quarter notes
    uint8_t channel = 0;     // 0 .. 15, 16 for events without a channel
    uint8_t note = 0;        // 0 .. 127
    double velocity = 0.0;   // 0 .. 1
    bool on = false;
    int32_t heldCount = 0;   // how often the note is held after the event
    int32_t channelHeld = 0; // notes held on the channel after the event
    bool sustain = false;    // the sustain pedal at the time
};

class ZMIDIProcessorBase : public ZObject {
public:
    static constexpr int32_t ChannelSlots = 17; // 16 MIDI channels and one for events without one
    static constexpr int32_t NoteCount = 128;

    // The base operations forward to the sub-processors that take the channel.
    virtual void ProcessNote(ZMIDINoteEvent& event);
    virtual void ProcessAllNotesOff(int32_t deltaFrames, double position);
    virtual void ProcessAllNotesOffChannel(int32_t deltaFrames, double position, int32_t channel);
    // note -1: channel pressure.
    virtual void ProcessAftertouch(int32_t deltaFrames, double position, int32_t channel, int32_t note,
                                   double value);
    virtual void ProgramChange(int32_t deltaFrames, double position, int32_t channel, int32_t program);
    virtual void ProcessVolume(int32_t deltaFrames, double position, int32_t channel, double value);
    // value -1 .. 1.
    virtual void ProcessPan(int32_t deltaFrames, double position, int32_t channel, double value);
    // value -1 .. 1.
    virtual void ProcessPitchBend(int32_t deltaFrames, double position, int32_t channel, double value);
    // value 0 .. 1; true when some sub-processor used it.
    virtual bool ProcessMIDIController(int32_t deltaFrames, double position, int32_t channel,
                                       int32_t controller, double value);
    virtual bool ProcessMIDIEvent(int32_t deltaFrames, const unsigned char* message) = 0;

    // Whether the handler takes events of the channel: enabled, and its bit in the mask.
    bool TakesChannel(int32_t channel) const;
    // Appends a sub-processor (not owned).
    void AddSubProcessor(ZMIDIProcessorBase* processor) { subProcessors.push_back(processor); }

    double lastVolume = 0.5;
    double lastPan = 0.0;
    double lastPitchBend = 0.0;
    std::vector<ZMIDIProcessorBase*> subProcessors;
    int32_t channelMask = -1;      // bit c: events of channel c; -1 every channel
    const bool* enabled = nullptr; // null: always enabled
};

// The host time information and the note counters.
struct ZMIDIState {
    double tempo = 120.0;
    double beatPosition = 0.0; // quarter notes at the start of the block
    double barStart = 0.0;
    int32_t numerator = 4;
    int32_t denominator = 4;
    int32_t processingSampleRate = 44100;
    double cycleStart = -1.0;
    double cycleEnd = -1.0;
    bool sustain = false;
    int32_t sustained[ZMIDIProcessorBase::ChannelSlots * ZMIDIProcessorBase::NoteCount] = {};
    int32_t held[ZMIDIProcessorBase::ChannelSlots * ZMIDIProcessorBase::NoteCount] = {};
    int32_t heldPerChannel[ZMIDIProcessorBase::ChannelSlots] = {};
};

class ZMIDIProcessor : public ZMIDIProcessorBase, public ZMIDIState {
public:
    // Decodes one message (status byte and its data bytes; no running status). Notes, aftertouch,
    // controllers and pitch bend answer true, program changes false, anything else is ignored.
    bool ProcessMIDIEvent(int32_t deltaFrames, const unsigned char* message) override;
    // Updates the counters, then dispatches. Channels above 16 and notes above 127 are dropped.
    void ProcessNotePerform(ZMIDINoteEvent& event);
    // Volume, pan, sustain, all notes off and mono mode after the base forwarding.
    bool ProcessMIDIController(int32_t deltaFrames, double position, int32_t channel, int32_t controller,
                               double value) override;
    // Releases every held note of every channel; the sustain flag stays.
    void ProcessAllNotesOff(int32_t deltaFrames, double position) override;

    // Builds {0x90 or 0x80 | channel, note, velocity x 127, 1} and sends it.
    virtual void SendNote(int32_t deltaFrames, int32_t channel, int32_t note, double velocity, bool on);
    virtual void SendMIDIEvent(int32_t deltaFrames, const unsigned char* bytes) {}

private:
    void ReleaseNote(int32_t deltaFrames, double position, int32_t channel, int32_t note);
};
