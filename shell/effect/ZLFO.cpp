/*
 * Brings a modulator from construction to a state its processing can run on. The constructor
 * resets the settings and then adds the first target row; SetSampleRate has to follow before any
 * processing, because the follower, envelope and pitch detectors are set up from the rate. MIDI
 * arrives through ZLFOTrigger, whose resets move the oscillator phase and whose notes drive the
 * envelope gate. One static lock covers the target rows of all modulators, while the shape,
 * follower and envelope use the processing lock of the owning plug-in.
 */
#include "shell/effect/ZLFO.h"

#include <cmath>

#include "core/ZFormat.h"
#include "core/ZStaticInit.h"
#include "values/ZParameterText.h"

// Constant data: in place before the first row and never torn down.
constinit ZLock ZLFO::TargetLock ZSTARTUP_ROW(ZStartupRow::ModulatorLock);
ZModulatorUIHooks* ZModulatorUI = nullptr;

namespace {

// The bandpass and pitch frequency descriptions hold log10 of the frequency, not Hz, so their
// bounds run from about 1.301 (20 Hz) to 4.301 (20000 Hz). A linear step is then an equal ratio:
// the middle of the range, about 2.801, is about 632 Hz. Code that needs Hz has to raise 10 to the
// value.
const double Log20 = std::log10(20.0);
const double Log50 = std::log10(50.0);
const double Log2000 = std::log10(2000.0);
const double Log20000 = std::log10(20000.0);

// A real description with its name as its key.
void Real(ZPluginParameterInfo& d, const char* name, double minimum, double maximum, double defaultValue,
          int32_t scale, ZParameterTextCallback text, const char* format = "") {
    d.SetFloat(ZString(name), ZString(name), ZString(), minimum, maximum, defaultValue, ZString(format),
               text);
    // Written after SetFloat, so the scale chosen by the caller is the one that stays.
    d.v.real.scale = scale;
}

// The default is fixed at 0, so a range passed here has to contain 0, as -10 to 10 and -24 to 24
// do.
void Integer(ZPluginParameterInfo& d, const char* name, int32_t minimum, int32_t maximum,
             const char* format) {
    d.SetInt(ZString(name), ZString(name), ZString(), minimum, maximum, 0, ZString(format));
}

constexpr int32_t Linear = ZPluginParameterInfo::ScaleLinear;
constexpr int32_t Square = ZPluginParameterInfo::ScaleSquare;
constexpr int32_t Fourth = ZPluginParameterInfo::ScaleFourth;

} // namespace

// The base class gets the event first. The event is not const, so OnNote sees it as the base left
// it, and a Reset the base makes during the call moves the phase before the envelope hears of the
// note.
void ZLFOTrigger::ProcessNote(ZMIDINoteEvent& event) {
    ZMIDIResetProcessor::ProcessNote(event);
    modulator.OnNote(event);
}

void ZLFOTrigger::Reset() {
    modulator.OnRetrigger();
}

// Reset runs while the row list is still empty, which is why it checks the count before touching
// row 0. The row is added afterwards and has to be disabled separately.
ZLFO::ZLFO() : Container(TargetLock) {
    Reset();
    Add(NewRow())->parameterEnabled = false;
}

ZLFO::~ZLFO() = default;

ZLFO::Row* ZLFO::NewRow() {
    Row* row = new Row;
    row->valueBackup = -1.0;
    return row;
}

// Reset calls this each time, so ranges and defaults are defined anew and not only at
// construction. The source prefix keeps the keys apart, since several sources have a phase, an
// interval size and an LFO modulation.
void ZLFO::DefineDescriptions() {
    enabledInfo.SetBool(ZString("Enabled"), ZString("Enabled"), ZString(), false);
    Real(frequency, "Frequency", 0.001, 1.0, 0.1, Linear, &ZParameterTextFrequency);
    sideChain.SetBool(ZString("Side-chain"), ZString("Side-chain"), ZString(), false);
    Real(automatedValue, "Automated value", 0, 1, 0.5, Linear, &ZParameterTextPercent);

    Follower& f = follower;
    Real(f.lfoModulation, "Follower - LFO modulation", 0, 1, 0, Linear, &ZParameterTextPercent);
    // Descriptions without a text callback pass a format string instead; the others leave the
    // format empty.
    Real(f.levelMin, "Follower - Level min", -120, 0, -50, Linear, nullptr, "{+0.2} dB");
    Real(f.levelMax, "Follower - Level max", -120, 0, 0, Linear, nullptr, "{+0.2} dB");
    Real(f.attack, "Follower - Attack", 0, 1, 0.01, Square, &ZParameterTextTimeMS);
    Real(f.release, "Follower - Release", 0, 1, 0.1, Square, &ZParameterTextTimeMS);
    Real(f.hold, "Follower - Hold", 0, 1, 0, Square, &ZParameterTextTimeMS);
    Real(f.rmsLength, "Follower - RMS length", 0, 0.01, 0, Square, &ZParameterTextTimeMS);
    Real(f.phase, "Follower - Phase", 0, 1, 0.75, Linear, &ZParameterTextDegrees);
    Real(f.intervalSize, "Follower - Interval size", 0, 2, 0.5, Linear, &ZParameterTextDegrees);
    Real(f.threshold, "Follower - Threshold", 0, 1, 0.025, Linear, &ZParameterTextVolume);
    Real(f.bandpassMin, "Follower - Bandpass min", Log20, Log20000, Log20, Linear,
         &ZParameterTextFrequencyLog);
    Real(f.bandpassMax, "Follower - Bandpass max", Log20, Log20000, Log20000, Linear,
         &ZParameterTextFrequencyLog);
    Real(f.bandpassQ, "Follower - Bandpass Q", 0.05, 10, 0.7071067811865476, Fourth, nullptr, "{0.2}");

    Envelope& e = envelope;
    Real(e.lfoModulation, "Envelope - LFO modulation", 0, 1, 0, Linear, &ZParameterTextPercent);
    // The defaults are about 0.178 for on and 0.056 for off, which as amplitudes are -15 dB and
    // -25 dB, leaving a 10 dB band between them. Both ranges are 0 to 1 and nothing here keeps on
    // above off.
    Real(e.thresholdOn, "Envelope - Threshold on", 0, 1, std::pow(10.0, -0.75), Square,
         &ZParameterTextVolume);
    Real(e.thresholdOff, "Envelope - Threshold off", 0, 1, std::pow(10.0, -1.25), Square,
         &ZParameterTextVolume);
    Real(e.rmsLength, "Envelope - RMS length", 0, 0.1, 0.01, Square, &ZParameterTextTimeMS);
    Real(e.phase, "Envelope - Phase", 0, 1, 0.75, Linear, &ZParameterTextDegrees);
    Real(e.intervalSize, "Envelope - Interval size", 0, 2, 0.5, Linear, &ZParameterTextDegrees);

    Random& r = random;
    Real(r.lfoModulation, "Randomizer - LFO modulation", 0, 1, 0, Linear, &ZParameterTextPercent);
    Real(r.speed, "Randomizer - Speed", -10, 10, 0, Linear, &ZParameterTextPercent);
    Real(r.smoothness, "Randomizer - Smoothness", 0, 1, 1.0, Linear, &ZParameterTextPercent);
    Real(r.phase, "Randomizer - Phase", 0, 1, 0.75, Linear, &ZParameterTextDegrees);
    Real(r.intervalSize, "Randomizer - Interval size", 0, 2, 0.5, Linear, &ZParameterTextDegrees);

    Pitch& p = pitch;
    Real(p.lfoModulation, "Pitch - LFO modulation", 0, 1, 0, Linear, &ZParameterTextPercent);
    Integer(p.shiftOctaves, "Pitch - Shift octaves", -10, 10, "{+0}");
    Integer(p.shiftSemitones, "Pitch - Shift semitones", -24, 24, "{+0}");
    Real(p.shiftCents, "Pitch - Shift cents", -100, 100, 0, Linear, nullptr, "{+0.1}");
    Real(p.minFrequency, "Pitch - Min frequency", Log20, Log20000, Log20, Linear,
         &ZParameterTextFrequencyLog);
    Real(p.maxFrequency, "Pitch - Max frequency", Log20, Log20000, Log20000, Linear,
         &ZParameterTextFrequencyLog);
    // The recognized range defaults to 50 to 2000 Hz, narrower than the 20 to 20000 Hz of the min
    // and max frequency above.
    Real(p.minRecognized, "Pitch - Min recognized frequency", Log20, Log20000, Log50, Linear,
         &ZParameterTextFrequencyLog);
    Real(p.maxRecognized, "Pitch - Max recognized frequency", Log20, Log20000, Log2000, Linear,
         &ZParameterTextFrequencyLog);
    Real(p.stabilization, "Pitch - Stabilization", 0, 1, 0.01, Square, &ZParameterTextTimeMS);
    Real(p.speed, "Pitch - Speed", 0, 1, 0.75, Linear, &ZParameterTextPercent);
    Real(p.threshold, "Pitch - Threshold", 0, 1, 0.1, Linear, &ZParameterTextVolume);
    Real(p.accuracy, "Pitch - Detection accuracy", 0, 1, 0.8, Linear, &ZParameterTextPercent);
    Real(p.autoTuneSpeed, "Pitch - Auto-tune speed", 0, 1, 0.5, Linear, &ZParameterTextPercent);
    Real(p.autoTuneDepth, "Pitch - Auto-tune depth", 0, 1, 0.5, Linear, &ZParameterTextPercent);
}

// Returns the settings to their defaults but leaves the sample rate, the envelope gate and
// position and the random position alone; SetSampleRate handles those. The kept row loses only its
// enabled flag, so a parameter it is bound to stays bound and HasTargets can still be true
// afterwards.
void ZLFO::Reset() {
    {
        // The lock is held for the row list only and is released at the end of this block, before
        // the descriptions are redefined.
        ZSynchronizerGuard guard(TargetLock);
        rows.Truncate(1);
        if (rows.GetCount() > 0) rows[0]->parameterEnabled = false;
    }
    DefineDescriptions();
    enableSwitch = 0;
    learning = false;
    hiSpeed = 0;
    mode = ZLFOModeNormal;
    follower.project = 0;
    follower.maximize = 0;
    follower.mode = ZLFOFollowerLogarithmic;
    envelope.project = 0;
    envelope.source = ZLFOEnvelopeAudio;
    random.project = 0;
    pitch.autoTuneEnable = 0;
    pitchOutput = 0;
    restoreWhenDisabled = 0;
    phase = 0;
    followerLevel = 0;
    envelopeValue = 0;
    phaseSyncGroup = 0;
    automationR = 0;
    automationW = 0;
    follower.settings.SetDefaults();
    ZDynamicsProcessorFollower::ResetState(follower.output);
    follower.sideChain.Reset();
    // The synchronization is handed the addresses of this object's own descriptions, which fits a
    // class that cannot be copied. Enabled is cleared after Initialize, and UpdateRate comes last
    // so that it works from the final state.
    hostSync.Initialize(&syncInfo[0], &syncInfo[1], &syncInfo[2], &syncInfo[3], ZString(), false);
    hostSync.enabled = 0;
    hostSync.UpdateRate();
    presets.SetOwner(this);
    presets.name = ZString("Kelsor");
}

// Stores the rate first because ApplyDetectorSettings reads it from the member. Clearing
// wasEnabled makes a modulator that is on count as off in the previous block.
void ZLFO::SetSampleRate(double rate) {
    sampleRate = rate;
    wasEnabled = 0;
    // Without an owner there is no processing lock to share, and the three lock pointers keep what
    // they had.
    if (owner) {
        ZSynchronizer* lock = &owner->GetProcessingLock();
        shape.lock = lock;
        follower.processor.lock = lock;
        envelope.adsr.lock = lock;
    }
    ZDynamicsProcessorFollower::ResetState(follower.output);
    follower.sideChain.EnabledSideChain = 1;
    follower.sideChain.SetSampleRate(rate);
    for (ZSideChainSettings::ChannelState& s : follower.states)
        follower.sideChain.Reset(s);
    ApplyDetectorSettings();

    envelope.adsr.SampleRate = rate;
    // Both position values return to what the header initializes them with. The gate goes to 0
    // along with them, so the next counted note-on starts the envelope again even if notes were
    // held across the rate change.
    envelope.position.x = 1e50;
    envelope.position.hold = 1e50;
    envelope.gate = 0;
    envelope.power = 0;
    envelope.adsr.UpdateEnvelope();

    random.position = 0;

    // The detector takes a whole rate, so a fraction is cut off (44100.5 becomes 44100), while the
    // smoother gets the full value.
    pitch.detector.Initialize(int32_t(rate));
    // The accuracy description runs from 0 to 1, so -1 cannot be mistaken for a setting in that
    // range after the detector has been initialized again.
    pitch.accuracyInUse = -1;
    pitch.smoother.SetSampleRate(rate);
    pitchOutput = 0;
}

// Needs the sampleRate member to be set already; it is 0 until SetSampleRate has run.
void ZLFO::ApplyDetectorSettings() {
    // The follower settings hold the values as they are; the detector's preparation uses the
    // times within their ranges, so a stored RMS length of any size sizes no more than the
    // longest window.
    ZDynamicsProcessorFollower& s = follower.settings;
    s.SampleRate = sampleRate;
    s.Attack = follower.attack.v.real.value;
    s.Release = follower.release.v.real.value;
    s.PeakHold = follower.hold.v.real.value;
    s.RMSLength = follower.rmsLength.v.real.value;
    // Prepare is given the settings as they stand, so all the fields above have to be filled in
    // before it.
    follower.processor.Prepare(s);
    follower.processor.Attach(follower.output);
    follower.sideChain.EnabledSideChain = 1;
    follower.sideChain.Prepare(sampleRate);
}

// A disabled modulator keeps its phase when a retrigger arrives.
void ZLFO::OnRetrigger() {
    if (enabled) phase = trigger.Phase;
}

// The gate counts channels with held notes, not notes. With a first note on channel 1 (channelHeld
// 1) the gate goes from 0 to 1 and the envelope retriggers; a second note there (channelHeld 2) is
// ignored. A note on channel 2 raises the gate to 2 without a retrigger. When channel 1 has let go
// of both notes the gate is 1, and the last release on channel 2 takes it to 0 and releases the
// envelope.
void ZLFO::OnNote(const ZMIDINoteEvent& event) {
    if (mode != ZLFOModeMIDIEnvelope || envelope.source != ZLFOEnvelopeMIDI) return;
    if (event.on) {
        if (event.channelHeld > 1) return;
        // Tested before the increment, so only the step from no held channel to one restarts the
        // envelope.
        if (envelope.gate == 0) envelope.adsr.Retrigger(envelope.position, 0);
        ++envelope.gate;
    } else {
        // A note-off without a counted note-on (the mode changed while notes were held) leaves
        // the counter at 0 instead of taking it below.
        if (event.channelHeld > 0 || envelope.gate <= 0) return;
        if (--envelope.gate == 0) envelope.adsr.ReleaseNote(envelope.position, 0);
    }
}
