/*
 * Turns raw MIDI messages into typed calls and passes them to sub-processors, filtered by channel.
 * A message is decoded first; a note then updates the held counters before it is dispatched, so
 * handlers receive counts that already include it. Note-offs under the sustain pedal leave the
 * held count alone and are tallied apart, and lifting the pedal or an all-notes-off turns what is
 * still held into releases. The decoder, the note path and the controller path catch exceptions
 * themselves.
 */
#include "plugin/ZMIDIProcessor.h"

#include "core/ZException.h"

// Dispatch to the sub-processors.

bool ZMIDIProcessorBase::TakesChannel(int32_t channel) const {
    if (enabled && !*enabled) return false;
    // The mask has 32 bits, so a channel outside 0 to 31 has none of its own and passes only when
    // the mask is -1.
    if (channel < 0 || channel > 31) return channelMask == -1;
    // The cast makes the shift unsigned. With mask 5, channel 2 gives 5 >> 2 = 1 and is taken,
    // while channel 1 gives 2, whose low bit is 0, and is not.
    return ((uint32_t(channelMask) >> channel) & 1u) != 0;
}

void ZMIDIProcessorBase::ProcessNote(ZMIDINoteEvent& event) {
    for (ZMIDIProcessorBase* p : subProcessors)
        if (p->TakesChannel(event.channel)) p->ProcessNote(event);
}

// There is no channel or enabled test here, so a sub-processor that is switched off still gets the
// call and can drop notes it began earlier.
void ZMIDIProcessorBase::ProcessAllNotesOff(int32_t d, double pos) {
    for (ZMIDIProcessorBase* p : subProcessors)
        p->ProcessAllNotesOff(d, pos);
}

void ZMIDIProcessorBase::ProcessAllNotesOffChannel(int32_t d, double pos, int32_t ch) {
    for (ZMIDIProcessorBase* p : subProcessors)
        if (p->TakesChannel(ch)) p->ProcessAllNotesOffChannel(d, pos, ch);
    ProcessAllNotesOff(d, pos);
}

void ZMIDIProcessorBase::ProcessAftertouch(int32_t d, double pos, int32_t ch, int32_t note, double value) {
    for (ZMIDIProcessorBase* p : subProcessors)
        if (p->TakesChannel(ch)) p->ProcessAftertouch(d, pos, ch, note, value);
}

void ZMIDIProcessorBase::ProgramChange(int32_t d, double pos, int32_t ch, int32_t program) {
    for (ZMIDIProcessorBase* p : subProcessors)
        if (p->TakesChannel(ch)) p->ProgramChange(d, pos, ch, program);
}

void ZMIDIProcessorBase::ProcessVolume(int32_t d, double pos, int32_t ch, double value) {
    // Stored before the channel test, so it holds the latest value from any channel, even when no
    // sub-processor takes it. Pan and pitch bend do the same.
    lastVolume = value;
    for (ZMIDIProcessorBase* p : subProcessors)
        if (p->TakesChannel(ch)) p->ProcessVolume(d, pos, ch, value);
}

void ZMIDIProcessorBase::ProcessPan(int32_t d, double pos, int32_t ch, double value) {
    lastPan = value;
    for (ZMIDIProcessorBase* p : subProcessors)
        if (p->TakesChannel(ch)) p->ProcessPan(d, pos, ch, value);
}

void ZMIDIProcessorBase::ProcessPitchBend(int32_t d, double pos, int32_t ch, double value) {
    lastPitchBend = value;
    for (ZMIDIProcessorBase* p : subProcessors)
        if (p->TakesChannel(ch)) p->ProcessPitchBend(d, pos, ch, value);
}

bool ZMIDIProcessorBase::ProcessMIDIController(int32_t d, double pos, int32_t ch, int32_t controller,
                                               double value) {
    bool used = false;
    // The loop does not stop at the first handler that uses the controller; each one that takes
    // the channel gets it.
    for (ZMIDIProcessorBase* p : subProcessors)
        if (p->TakesChannel(ch) && p->ProcessMIDIController(d, pos, ch, controller, value)) used = true;
    return used;
}

// Decoding and the note state.

bool ZMIDIProcessor::ProcessMIDIEvent(int32_t d, const unsigned char* message) {
    try {
        if (!message) return false;
        // Offsets above 0 move one sample earlier, so 0 and 1 both become 0. The beat position
        // below is derived from the lowered offset.
        if (d > 0) --d;
        double pos = beatPosition;
        // Samples become quarter notes: at tempo 120 and 44100 Hz, 22050 samples give 22050 x 120
        // / 2646000 = 1. With no rate the event keeps the position of the block start.
        if (processingSampleRate > 0) pos += d * tempo / (double(processingSampleRate) * 60.0);
        const int32_t status = message[0];
        const int32_t type = status & 0xF0;
        const int32_t ch = status & 0x0F;
        // A first byte below 0x80 is data without a status, and 0xF0 and above are system messages
        // that carry no channel.
        if (type < 0x80 || type == 0xF0) return false;
        switch (type) {
        case 0x80:
        case 0x90: {
            // Velocity 1 maps to 0.0 and 127 to 126/127, so the event's velocity stays just below
            // 1.
            const int32_t v = message[2] & 0x7F;
            ZMIDINoteEvent event;
            event.deltaFrames = d;
            event.position = pos;
            event.channel = uint8_t(ch);
            event.note = uint8_t(message[1] & 0x7F);
            // The lowest velocity counts as silence.
            event.velocity = v > 0 ? (v - 1) / 127.0 : 0.0;
            // A note-on with velocity 0 is a note-off by the MIDI convention. Velocity 1 is still
            // a note-on, although its scaled velocity is 0.0.
            event.on = type == 0x90 && message[2] != 0;
            ProcessNotePerform(event);
            return true;
        }
        case 0xA0:
            ProcessAftertouch(d, pos, ch, message[1], (message[2] & 0x7F) / 127.0);
            return true;
        case 0xB0:
            return ProcessMIDIController(d, pos, ch, message[1], (message[2] & 0x7F) / 127.0);
        case 0xC0:
            ProgramChange(d, pos, ch, message[1]);
            return false;
        case 0xD0:
            ProcessAftertouch(d, pos, ch, -1, (message[1] & 0x7F) / 127.0);
            return true;
        default: { // 0xE0
            // The low seven bits come first in the message. The range 0 to 16383 maps to -1 to 1,
            // so the wheel's centre, 8192, gives 1/16383 and not exactly 0.
            const int32_t v = message[2] * 128 + message[1];
            ProcessPitchBend(d, pos, ch, v * 2.0 / 16383.0 - 1.0);
            return true;
        }
        }
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZMIDIProcessor::ProcessMIDIEvent");
    }
    return false;
}

void ZMIDIProcessor::ProcessNotePerform(ZMIDINoteEvent& event) {
    try {
        // Outside the tables nothing is counted or dispatched.
        if (event.channel >= ChannelSlots || event.note >= NoteCount) return;
        const int32_t ch = event.channel;
        // One row of 128 notes per channel: channel 1, note 60 is entry 188.
        const int32_t i = ch * NoteCount + event.note;
        if (event.on) {
            // These are counts, not flags: striking a note twice without a release gives 2, and it
            // then takes two note-offs to reach 0.
            ++held[i];
            ++heldPerChannel[ch];
        } else {
            // A note-off for a note that is not held is dropped without a dispatch, which keeps
            // the counters from going negative here.
            if (held[i] < 1) return;
            // Under the pedal the note stays counted as held and the off is remembered. It is
            // still dispatched, with sustain set and the held count unchanged, so a handler can
            // tell it from a real release.
            if (sustain) {
                ++sustained[i];
            } else {
                --held[i];
                --heldPerChannel[ch];
            }
        }
        event.heldCount = held[i];
        event.channelHeld = heldPerChannel[ch];
        event.sustain = sustain;
        ProcessNote(event);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZMIDIProcessor::ProcessNotePerform");
    }
}

// Sends a note-off straight to ProcessNote. The caller has already lowered the counters, so going
// through ProcessNotePerform would count the release twice. The event's sustain stays false, which
// marks it as final.
void ZMIDIProcessor::ReleaseNote(int32_t d, double pos, int32_t ch, int32_t note) {
    ZMIDINoteEvent off;
    off.deltaFrames = d;
    off.position = pos;
    off.channel = uint8_t(ch);
    off.note = uint8_t(note);
    off.heldCount = held[ch * NoteCount + note];
    off.channelHeld = heldPerChannel[ch];
    ProcessNote(off);
}

bool ZMIDIProcessor::ProcessMIDIController(int32_t d, double pos, int32_t ch, int32_t controller,
                                           double value) {
    try {
        // Sub-processors see the raw controller first, so for volume and pan they get both this
        // call and the specific one below.
        ZMIDIProcessorBase::ProcessMIDIController(d, pos, ch, controller, value);
        switch (controller) {
        case 7:
            ProcessVolume(d, pos, ch, value);
            return true;
        case 10:
            ProcessPan(d, pos, ch, 2 * value - 1);
            return true;
        case 64:
            // Data byte 64 gives 64/127 = 0.504 and presses the pedal; 63 gives 0.496 and lifts
            // it.
            sustain = value >= 0.5;
            if (!sustain && ch >= 0 && ch < ChannelSlots) {
                for (int32_t n = 0; n < NoteCount; ++n) {
                    const int32_t i = ch * NoteCount + n;
                    // One release per remembered off, with the counters lowered before the event
                    // is built. A note struck and released twice under the pedal sends held counts
                    // 1 and then 0.
                    while (sustained[i] > 0) {
                        --sustained[i];
                        --held[i];
                        --heldPerChannel[ch];
                        ReleaseNote(d, pos, ch, n);
                    }
                }
            }
            return true;
        case 123:
            ProcessAllNotesOff(d, pos);
            return true;
        case 126:
            ProcessAllNotesOffChannel(d, pos, ch);
            return true;
        default:
            return false;
        }
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZMIDIProcessor::ProcessMIDIController");
    }
    return false;
}

void ZMIDIProcessor::ProcessAllNotesOff(int32_t d, double pos) {
    try {
        ZMIDIProcessorBase::ProcessAllNotesOff(d, pos);
        for (int32_t ch = 0; ch < ChannelSlots; ++ch) {
            for (int32_t n = 0; n < NoteCount; ++n) {
                const int32_t i = ch * NoteCount + n;
                // Remembered offs are cleared too; otherwise the next pedal lift would release
                // these notes again and push the counters below 0.
                sustained[i] = 0;
                while (held[i] > 0) {
                    --held[i];
                    --heldPerChannel[ch];
                    ReleaseNote(d, pos, ch, n);
                }
            }
        }
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZMIDIProcessor::ProcessAllNotesOff");
    }
}

void ZMIDIProcessor::SendNote(int32_t d, int32_t channel, int32_t note, double velocity, bool on) {
    // The velocity is truncated, so 0.5 sends 63, and channel 16 wraps to 0. The bytes live on the
    // stack, so an override of SendMIDIEvent must copy them if it keeps them beyond the call.
    const unsigned char bytes[4] = {uint8_t((on ? 0x90 : 0x80) | (channel & 0x0F)), uint8_t(note),
                                    uint8_t(int32_t(velocity * 127)), 1};
    SendMIDIEvent(d, bytes);
}
