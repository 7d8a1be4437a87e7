/*
 * Decides whether a note event restarts a modulator and keeps the settings of that decision in a
 * store. ProcessNote hands the event to the base, then asks Passes and calls Reset on a match.
 */
#include "shell/modulation/ZMIDIResetProcessor.h"

#include <cmath>

#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "shell/objects/ZObjectStore.h"

namespace {

void StoreByte(const ZStoreArchive& a, const char* name, uint8_t& value, uint8_t defaultValue) {
    if (a.IsSaving()) {
        if (value != defaultValue)
            a.item->SetAttribute(name, int32_t(value));
        else
            a.item->RemoveAttribute(name);
        return;
    }
    const int64_t v = ZObjectStore::ReadInt(*a.item, name, defaultValue);
    // Clamped before narrowing: a stored 300 loads as 255, where a plain cast would wrap to 44.
    value = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

void StoreInt(const ZStoreArchive& a, const char* name, int32_t& value, int32_t defaultValue) {
    if (a.IsSaving()) {
        if (value != defaultValue)
            a.item->SetAttribute(name, value);
        else
            a.item->RemoveAttribute(name);
        return;
    }
    const int64_t v = ZObjectStore::ReadInt(*a.item, name, defaultValue);
    value = int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

void StoreReal(const ZStoreArchive& a, const char* name, double& value, double defaultValue) {
    if (a.IsSaving()) {
        if (value != defaultValue)
            a.item->SetAttribute(name, value);
        else
            a.item->RemoveAttribute(name);
        return;
    }
    value = ZObjectStore::ReadReal(*a.item, name, defaultValue);
}

} // namespace

bool ZMIDIResetProcessor::Passes(const ZMIDINoteEvent& e) const {
    if (!Enabled) return false;
    if (e.on) {
        if (!NoteOn) return false;
        // The limit is 1 here and 0 for note-off, which fits a count that already includes the new
        // note and no longer the released one.
        if (NoteOnOnlyFirst && e.channelHeld > 1) return false;
    } else {
        if (!NoteOff) return false;
        if (NoteOffOnlyLast && e.channelHeld > 0) return false;
    }
    if (e.note < MinNote || e.note > MaxNote) return false;
    // The event's channel counts from 0 and the setting from 1, so setting 1 matches event channel
    // 0.
    if (Channel > 0 && int32_t(e.channel) + 1 != Channel) return false;
    // Both bounds are inclusive; next to 1 the slack vanishes in rounding.
    return e.velocity >= MinVelocity - 1e-20 && e.velocity <= MaxVelocity + 1e-20;
}

void ZMIDIResetProcessor::ProcessNote(ZMIDINoteEvent& event) {
    // The base runs first, even with the filter off, so Passes judges the event as the base leaves
    // it.
    ZMIDIProcessorBase::ProcessNote(event);
    if (Passes(event)) Reset();
}

void ZMIDIResetProcessor::Store(const ZStoreArchive& archive) {
    // The defaults given here must match the member initialisers: a value equal to its default is
    // not saved and returns as that default.
    StoreByte(archive, "Enabled", Enabled, 0);
    StoreByte(archive, "NoteOn", NoteOn, 1);
    StoreByte(archive, "NoteOnOnlyFirst", NoteOnOnlyFirst, 0);
    StoreByte(archive, "NoteOff", NoteOff, 0);
    StoreByte(archive, "NoteOffOnlyLast", NoteOffOnlyLast, 0);
    StoreReal(archive, "MinVelocity", MinVelocity, 0);
    StoreReal(archive, "MaxVelocity", MaxVelocity, 1);
    StoreInt(archive, "Channel", Channel, 0);
    StoreInt(archive, "MinNote", MinNote, 0);
    StoreInt(archive, "MaxNote", MaxNote, 127);
    StoreReal(archive, "Phase", Phase, 0);
}
