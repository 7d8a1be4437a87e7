/*
 * Filters a side-chain signal, one channel's block per call. SetSampleRate designs the prefilter,
 * the phase network and the equalizer, Prepare designs the band limits and decides which are
 * active, and Process runs the stages that are on. The designs are shared between channels while
 * the filter memory lives in each ChannelState. The work buffers belong to the object, so two
 * channels must not be in Process at the same time.
 */
#include "shell/modulation/ZSideChainSettings.h"

#include <algorithm>
#include <cmath>

#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "shell/objects/ZObjectStore.h"

// The A-weighting poles: two at 20.6 Hz, 107.7 and 737.9 Hz together (281.8 Hz, Q 1/3), two at
// 12194 Hz, and +2 dB above a shelf far below the audio band.
const ZSideChainSettings::PrefilterRow ZSideChainSettings::PrefilterTable[PrefilterCount] = {
    {ZAudioFilters::HighPass, 1.3138460743511844, 0.5, 0},
    {ZAudioFilters::HighPass, 2.4500000025204405, 0.3333333350231542, 0},
    {ZAudioFilters::LowPass, 4.086153919164172, 0.5, 0},
    {ZAudioFilters::HighShelf, 1.0, 0.7071067811865476, 2.0},
};

// Found by minimising the largest deviation from 90 degrees over 20 Hz .. 20 kHz at 44.1, 48,
// 88.2 and 96 kHz; each section pairs a low and a high pole of its chain.
const ZSideChainSettings::PhaseStage ZSideChainSettings::ThreePhaseTable[PhaseStageCount] = {
    {423.352308, 0.00607921861, 1588.52147, 0.006419472765},
    {607.6133043, 0.03916580228, 1214.22754, 0.03892285985},
    {610.8079157, 0.1439049298, 1157.357973, 0.1422419473},
    {600.0729351, 0.4124946958, 1139.179604, 0.4115252506},
};

namespace {

void StoreKeptByte(const ZStoreArchive& a, const char* name, uint8_t& value) {
    if (a.IsSaving()) {
        a.item->SetAttribute(name, int32_t(value));
        return;
    }
    // The current value serves as the default, so an absent key changes nothing.
    const int64_t v = ZObjectStore::ReadInt(*a.item, name, value);
    value = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// A section that passes its input (apart from the 1e-15 every section adds).
void SetIdentity(ZAudioFilters::Filter<double>& s) {
    ++s.version;
    s.b0 = 1;
    s.b1 = s.b2 = s.c1 = s.c2 = 0;
}

// A band limit is designed only from a usable frequency and Q; anything else leaves it off.
bool Usable(double frequency, double q) {
    // Infinity would pass the > 0 tests, so finiteness is checked as well.
    return std::isfinite(frequency) && frequency > 0 && std::isfinite(q) && q > 0;
}

} // namespace

ZSideChainSettings::ZSideChainSettings() {
    equalizer.stage.highPassOn = false;
    equalizer.stage.lowPassOn = false;
    prefilter.count = PrefilterCount;
    threePhase.count = ZSideChainChannelState::SplitSectionCount;
    // No rate is known yet, so both cascades pass their input until SetSampleRate designs them.
    for (int32_t i = 0; i < PrefilterCount; ++i)
        SetIdentity(prefilter.sections[i]);
    for (int32_t i = 0; i < ZSideChainChannelState::SplitSectionCount; ++i)
        SetIdentity(threePhase.sections[i]);
    Reset();
}

// The active flags of the band limits are not touched, so these defaults reach the low-pass and
// high-pass only at the next Prepare.
void ZSideChainSettings::Reset() {
    EnabledSideChain = 0;
    SideChainMinF = 20;
    SideChainMaxF = 20000;
    SideChainResonance = 0.707;
    SideChainMaxQ = 0.5;
    DynamicsPsychoAcousticPrefiltering = 0;
    ThreePhaseFiltering = 0;
    SideChainEqEnabled = 0;
}

void ZSideChainSettings::Reset(ChannelState& state) {
    state.bandLimit1.Free();
    state.bandLimit2.Free();
    ZSideChainEqChannelState::Free(state.equalizer.sections, ZSideChainEqChannelState::SectionCount);
    ZSideChainEqChannelState::Free(state.prefilter, ZSideChainChannelState::PrefilterCount);
    ZSideChainEqChannelState::Free(state.threePhase, ZSideChainChannelState::SplitSectionCount);
}

void ZSideChainSettings::Store(const ZStoreArchive& archive, bool withFilter) {
    StoreKeptByte(archive, "EnabledSideChain", EnabledSideChain);
    // Without the filter the four values are neither written nor read, so loading leaves them as
    // they were. Loading designs no band limits; Prepare has to follow for new frequencies to take
    // effect.
    if (withFilter) {
        ZObjectStore::StoreKeptReal(archive, "SideChainMinF", SideChainMinF);
        ZObjectStore::StoreKeptReal(archive, "SideChainMaxF", SideChainMaxF);
        ZObjectStore::StoreKeptReal(archive, "SideChainResonance", SideChainResonance);
        ZObjectStore::StoreKeptReal(archive, "SideChainMaxQ", SideChainMaxQ);
    }
    StoreKeptByte(archive, "DynamicsPsychoAcousticPrefiltering", DynamicsPsychoAcousticPrefiltering);
    StoreKeptByte(archive, "ThreePhaseFiltering", ThreePhaseFiltering);
    StoreKeptByte(archive, "SideChainEqEnabled", SideChainEqEnabled);
    equalizer.Store(archive.SubArchive("SideChainEq"));
}

void ZSideChainSettings::UpdateEqualizer() {
    equalizer.Update();
}

void ZSideChainSettings::Prepare(double rate) {
    sampleRate = rate;
    // Cleared first, so that every path below that designs nothing leaves its band limit off.
    lowPassActive = false;
    highPassActive = false;
    // This switch gates only the band limits; Process reads the other switches without looking at
    // it.
    if (!EnabledSideChain) return;
    // A limit of 19999.5 Hz counts as neutral and stays off, 19999 Hz is designed. The low-pass
    // takes SideChainResonance as its Q and the high-pass SideChainMaxQ.
    if (std::fabs(SideChainMaxF - 20000) >= 1 && Usable(SideChainMaxF, SideChainResonance) && rate > 0) {
        lowPass.Design(ZAudioFilters::LowPass, 0.0, SideChainMaxF, rate, SideChainResonance);
        lowPassActive = true;
    }
    if (std::fabs(SideChainMinF - 20) >= 1 && Usable(SideChainMinF, SideChainMaxQ) && rate > 0) {
        highPass.Design(ZAudioFilters::HighPass, 0.0, SideChainMinF, rate, SideChainMaxQ);
        highPassActive = true;
    }
}

// The band limits are not redesigned here, so a change of rate needs a Prepare with the same rate
// too.
void ZSideChainSettings::SetSampleRate(double rate) {
    sampleRate = rate;
    DesignPrefilter();
    DesignThreePhaseNetwork();
    TorvaneBase::Settings settings;
    settings.sampleRate = rate;
    settings.wet = 1;
    settings.parallelMode = 0;
    equalizer.ApplySettings(settings);
}

void ZSideChainSettings::DesignPrefilter() {
    for (int32_t i = 0; i < PrefilterCount; ++i) {
        const PrefilterRow& row = PrefilterTable[i];
        const double f = std::pow(10.0, row.logFrequency);
        // A section at or above half the rate becomes a pass-through: at 22050 Hz the limit is
        // 11025 Hz, which drops the low-pass near 12194 Hz and keeps the other three.
        if (sampleRate > 0 && f < sampleRate / 2)
            prefilter.sections[i].Design(row.type, row.gain, f, sampleRate, row.q);
        else
            SetIdentity(prefilter.sections[i]);
    }
}

void ZSideChainSettings::DesignThreePhaseNetwork() {
    for (int32_t i = 0; i < PhaseStageCount; ++i) {
        const PhaseStage& s = ThreePhaseTable[i];
        if (sampleRate > 0) {
            threePhase.sections[2 * i].Design(ZAudioFilters::AllPass, 0.0, s.frequency1, sampleRate, s.q1);
            threePhase.sections[2 * i + 1].Design(ZAudioFilters::AllPass, 0.0, s.frequency2, sampleRate,
                                                  s.q2);
        } else {
            SetIdentity(threePhase.sections[2 * i]);
            SetIdentity(threePhase.sections[2 * i + 1]);
        }
    }
}

// When this is false, Process would only copy its input. The band-limit flags come from the last
// Prepare, so the answer is current only after that call.
bool ZSideChainSettings::NeedsProcessing() const {
    return DynamicsPsychoAcousticPrefiltering || ThreePhaseFiltering || lowPassActive || highPassActive ||
           SideChainEqEnabled;
}

float* ZSideChainSettings::Grow(std::vector<float>& buffer, int32_t n) {
    if (buffer.size() < size_t(n)) {
        size_t capacity = 1;
        // Doubling from 1 gives 512 for n = 300, so small changes of the block size cause no new
        // allocation. A resize may move the data, which is why Process fetches the pointers anew
        // for each block.
        while (capacity < size_t(n))
            capacity <<= 1;
        buffer.resize(capacity);
    }
    return buffer.data();
}

void ZSideChainSettings::ProcessEqualizer(ZSideChainEqChannelState& state, const float* in, float* out,
                                          int32_t n) {
    const TorvaneSectionStage& stage = equalizer.stage;
    const float* current = in;
    // The channel state holds memory for SectionCount sections, so a larger active count must not
    // index past it.
    const int32_t k = std::min(stage.activeSections, ZSideChainEqChannelState::SectionCount);
    if (equalizer.engineEnabled && k > 0) {
        // Only the first section reads in; the later ones work in place on out, each on the result
        // of the one before.
        for (int32_t i = 0; i < k; ++i)
            state.sections[i].RunSection(stage.sections[i], i == 0 ? in : out, out, n);
        current = out;
    }
    bool ran = false;
    if (stage.highPassOn) {
        equalizer.stage.highPass.Run(state.first, current, out, n);
        current = out;
        ran = true;
    }
    if (stage.lowPassOn) {
        equalizer.stage.lowPass.Run(state.second, current, out, n);
        current = out;
        ran = true;
    }
    // Needed only when nothing has written to out. After band sections alone, current already
    // equals out and no copy takes place.
    if (!ran && current != out) std::copy(current, current + n, out);
}

void ZSideChainSettings::Process(ChannelState& state, const float* in, float* out, int32_t n) {
    if (n <= 0) return;
    // Points at the newest result: in until a stage has run, out afterwards. Each stage therefore
    // reads what the last active one wrote, and in stays unchanged unless it is the same block as
    // out.
    const float* current = in;
    if (DynamicsPsychoAcousticPrefiltering) {
        for (int32_t i = 0; i < PrefilterCount; ++i) {
            state.prefilter[i].RunSection(prefilter.sections[i], current, out, n);
            current = out;
        }
    }
    if (lowPassActive) {
        state.bandLimit1.RunSection(lowPass, current, out, n);
        current = out;
    }
    if (highPassActive) {
        state.bandLimit2.RunSection(highPass, current, out, n);
        current = out;
    }
    if (SideChainEqEnabled) {
        ProcessEqualizer(state.equalizer, current, out, n);
        current = out;
    }
    if (ThreePhaseFiltering) {
        float* a = Grow(a_, n);
        float* b = Grow(b_, n);
        float* c = Grow(c_, n);
        // The source may be out itself, so the two chains write to work buffers and out is filled
        // only at the end.
        threePhase.RunSplit(state.threePhase, current, a, b, n);
        // Four versions 45 degrees apart, rectified and summed: a magnitude with little ripple.
        const float s1 = float(std::sin(M_PI / 4)), c1 = float(std::cos(M_PI / 4));
        const float s3 = float(std::sin(3 * M_PI / 4)), c3 = float(std::cos(3 * M_PI / 4));
        for (int32_t i = 0; i < n; ++i)
            c[i] = std::fabs(s1 * a[i] + c1 * b[i]) + std::fabs(s3 * a[i] + c3 * b[i]);
        // For a unit sine with a and b 90 degrees apart the result stays between 0.854 (a = 1, b =
        // 0) and 0.924 (22.5 degrees further on).
        for (int32_t i = 0; i < n; ++i)
            out[i] = 0.35355338f * (c[i] + std::fabs(a[i]) + std::fabs(b[i]));
        current = out;
    }
    // Reached with current still at in only when no stage ran; equal blocks need no copy.
    if (current != out) std::copy(current, current + n, out);
}
