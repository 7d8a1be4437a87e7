#pragma once
// MIDI control of plug-in parameters without the host's automation: controller entries map a
// controller, aftertouch, pitch bend or note velocity onto one parameter through a range rule;
// note-controller entries map notes onto a parameter (pitch tracking, gates and toggles); the
// previous/next-preset controller steps through the preset list.
//
// Sources: 0-127 a controller number, 128 channel aftertouch, 129 pitch bend, 130 the velocity of
// every note event, 131 the velocity of note-ons only. Channels are 1-16; 0 in an entry means any.
// The whole state stores the entries (ZShellStore.cpp) through their Stores here.
//
// The MIDI settings window writes single fields of an entry while the audio thread reads them at
// its next MIDI message without a lock: those fields are read and written here as one
// indivisible access each (ZRelaxedAtomic.h), the real values through ZReadEntryValue and
// ZWriteEntryValue.

#include <cstdint>

#include "core/ZRelaxedAtomic.h"
#include "core/ZString.h"
#include "io/ZStoreArchive.h"
#include "values/ZEnumNames.h"
#include "values/ZPluginParameterInfo.h"

class ZAudioPlugin;

// A real field of an entry (its interpolated value when the description interpolates).
inline double ZReadEntryValue(const ZPluginParameterInfo& d) {
    return ZRelaxedLoad(d.HasFlag(ZPluginParameterInfo::FlagInterpolating) ? d.v.real.interpolated
                                                                           : d.v.real.value);
}
inline void ZWriteEntryValue(ZPluginParameterInfo& d, double x) {
    ZRelaxedStore(d.v.real.value, x);
    if (d.HasFlag(ZPluginParameterInfo::FlagInterpolating)) ZRelaxedStore(d.v.real.interpolated, x);
}

namespace ZMIDISource {
constexpr int32_t Aftertouch = 128;
constexpr int32_t PitchBend = 129;
constexpr int32_t Velocity = 130;   // note-on and note-off
constexpr int32_t VelocityOn = 131; // note-on only
} // namespace ZMIDISource

// The frequency of note 60 in every note-to-frequency conversion.
double ZNoteFrequencyReference();

class ZControllerEntry {
public:
    ZControllerEntry();

    bool IsEnabled() const { return ZRelaxedLoad(enabled.v.boolean.value) != 0; }
    void SetEnabled(bool on) { ZRelaxedStore(enabled.v.boolean.value, on ? 1 : 0); }
    void Disable() { SetEnabled(false); }
    // Whether the entry listens to this 1-based channel and source.
    bool Takes(int32_t aChannel, int32_t aSource) const {
        const int32_t c = ZRelaxedLoad(channel);
        return IsEnabled() && (c == 0 || c == aChannel) && ZRelaxedLoad(source) == aSource;
    }
    // The target value of an input u in 0..1 by the range rule.
    double Map(double u) const;
    // The entry's attributes on the archive's item; loading resolves the name through the owner.
    void Store(const ZStoreArchive& archive);

    ZPluginParameterInfo enabled; // "Enabled"
    int32_t parameterIndex = 0;
    ZString parameterName;         // the target's parameter identifier
    ZPluginParameterInfo value;    // "Value" 0..1, default 0
    ZPluginParameterInfo maxValue; // "MaxValue" 0..1, default 1
    ZPluginParameterInfo range;    // "Range" 0..1, default 1
    int32_t rangeMode = ZRangeModeInterval;
    ZPluginParameterInfo invert; // "Invert"
    int32_t channel = 0;
    int32_t source = 1;
    ZAudioPlugin* owner = nullptr;
};

class ZNoteControllerEntry {
public:
    using Mode = ZNoteControllerMode;

    ZNoteControllerEntry();

    bool IsEnabled() const { return ZRelaxedLoad(enabled.v.boolean.value) != 0; }
    void SetEnabled(bool on) { ZRelaxedStore(enabled.v.boolean.value, on ? 1 : 0); }
    void Disable() { SetEnabled(false); }
    bool TakesChannel(int32_t aChannel) const {
        const int32_t c = ZRelaxedLoad(channel);
        return IsEnabled() && (c == 0 || c == aChannel);
    }
    // The pitch-tracking value of a frequency: Value + t (MaxValue - Value) with t its place
    // between 20 Hz and 20 kHz, logarithmic in mode 1 and linear in mode 0. Not limited to 0..1.
    double MapFrequency(double frequency) const;
    // The same for note n played with a bend of that many semitones.
    double MapNote(double note, double bendSemitones) const;
    void Store(const ZStoreArchive& archive);

    ZPluginParameterInfo enabled;  // "Enabled"
    ZPluginParameterInfo value;    // "Value" 0..1, default 0
    ZPluginParameterInfo maxValue; // "MaxValue" 0..1, default 1
    int32_t parameterIndex = 0;
    ZString parameterName;
    int32_t mode = ZNoteControllerLogarithmic;
    ZAudioPlugin* owner = nullptr;
    int32_t channel = 0;
    int32_t note = 48;
};
