/*
 * Connects the engine to the effect's parameters and host function. SetParameters binds the array
 * and indices that the other methods read through Parameter, which gives null for an unbound slot,
 * so each stage or description is then left out. MakeSettings turns parameter values into engine
 * settings, while ProcessChannels reads gain and saturation directly for each block. Audio passes
 * through the section cascade, then the gain, then the saturator, in the output buffers.
 */
#include "equalizer/engine/TorvaneProcessorPlugin.h"

#include <algorithm>
#include <cmath>

#include "core/ZVector.h"
#include "equalizer/engine/TorvaneBandAdapter.h"
#include "equalizer/engine/ZPercentDisplay.h"
#include "plugin/ZApplyGainParameter.h"

namespace {

// The order must match the stage's ParallelMode values, because MakeSettings hands the choice
// index on as the mode.
const char* const ParallelModeNames[] = {"Serial", "Parallel", "Parallel (not compensated)"};

const char* const DryWetHelp =
    "<name>Dry/wet</name> defines ratio between dry and wet signals. 100% means fully processed, 0% means no "
    "processing at all. In normal mode only peak and shelf filters are affected correctly, other filters are "
    "left "
    "at 100% unless the ratio is set to 0%, in which case the equalizer is bypassed.";
const char* const GainHelp = "<name>Gain</name> defines output gain applied after the equalization.";
const char* const SaturationHelp =
    "<name>Soft saturation</name> defines amount of saturation simulating analog equalizers.";
const char* const ParallelModeHelp =
    "<name>Parallel mode</name> defines if the bands are processed serially and parallely, which may provide "
    "interesting phasing effects.";

} // namespace

TorvaneProcessorPlugin::TorvaneProcessorPlugin()
    : TorvaneProcessor(true), channels_(std::make_unique<TorvaneChannelState[]>(TorvaneMaxChannels)) {
    saturator.Init(0, 0);
    saturator.evenHarmonicWeight = 0.8;
}

TorvaneProcessorPlugin::~TorvaneProcessorPlugin() = default;

void TorvaneProcessorPlugin::OnBandChanged(int32_t band) {
    ZServiceParams params;
    // The field named pointer carries the plain band index here.
    params.pairs[0].pointer = band;
    host.Call(HostBandChanged, &params);
}

void TorvaneProcessorPlugin::Update() {
    ZServiceParams params;
    // The host function is called before the base class takes the lock and rebuilds the table, so
    // engine settings it changes still enter this update.
    host.Call(HostUpdated, &params);
    TorvaneProcessor::Update();
}

// Keeps only the pointer, so the array must outlive its use here. A negative index leaves that
// slot unbound.
void TorvaneProcessorPlugin::SetParameters(ZPluginParameterInfo* parameterArray, int32_t gain, int32_t dryWet,
                                           int32_t saturation, int32_t parallelMode) {
    parameters = parameterArray;
    parameterIndex[SlotGain] = gain;
    parameterIndex[SlotDryWet] = dryWet;
    parameterIndex[SlotSaturation] = saturation;
    parameterIndex[SlotParallelMode] = parallelMode;
}

TorvaneBase::Settings TorvaneProcessorPlugin::MakeSettings(double rate) const {
    Settings s;
    s.sampleRate = rate;
    // An unbound slot leaves the default that Settings starts with.
    if (const ZPluginParameterInfo* p = Parameter(SlotDryWet)) s.wet = p->v.real.value;
    if (const ZPluginParameterInfo* p = Parameter(SlotParallelMode)) s.parallelMode = p->v.choice.value;
    return s;
}

void TorvaneProcessorPlugin::DefineParameters(ZPluginSpecialParameterInfo& bandsGroup,
                                              const ZString& prefix) {
    bandsGroup.kind = ZPluginSpecialParameterInfo::ReadyMadeAdapter;
    bandsGroup.name = "Bands";
    // The shell registers the ready-made adapter; the engine keeps owning it.
    bandsGroup.object = static_cast<ZAudioPlugin::AutomationAdapter*>(&GetAutomationAdapter());

    if (ZPluginParameterInfo* p = Parameter(SlotDryWet)) {
        // The range is 0 to 1 with default 1, fully processed; ZPercentDisplay shows it as a
        // percentage.
        p->SetFloat("Dry/wet", ZString("depth") + prefix, DryWetHelp, 0, 1, 1, ZString(), ZPercentDisplay);
        p->flags |= 0x02;
    }
    if (ZPluginParameterInfo* p = Parameter(SlotGain)) {
        p->SetFloat("Gain", ZString("gain") + prefix, GainHelp, -24, 24, 0, "{+0.2} dB");
        p->flags &= ~uint32_t(0x20 | 0x40);
        p->flags |= 0x02u << 16;
    }
    if (ZPluginParameterInfo* p = Parameter(SlotSaturation))
        p->SetFloat("Soft saturation", ZString("SoftSaturation") + prefix, SaturationHelp, 0, 1, 0, ZString(),
                    ZPercentDisplay);
    if (ZPluginParameterInfo* p = Parameter(SlotParallelMode)) {
        p->kind = ZPluginParameterInfo::KindChoice;
        p->name = "Parallel mode";
        p->key = ZString("mode") + prefix;
        p->help = ParallelModeHelp;
        p->v.choice.names = ParallelModeNames;
        // Must equal the number of entries in ParallelModeNames, which is a bare array without a
        // length of its own.
        p->v.choice.count = 3;
        p->v.choice.defaultIndex = 0;
        // The current value is set along with the default, so the parameter starts in serial mode.
        p->v.choice.value = 0;
    }
    saturator.Init(0, 0);
    saturator.evenHarmonicWeight = 0.8;
}

void TorvaneProcessorPlugin::FreeChannelStates(int32_t channels) {
    // A count of 12 is cut to the 8 states that exist; a negative count frees nothing.
    const int32_t k = std::min(channels, TorvaneMaxChannels);
    for (int32_t c = 0; c < k; ++c)
        FreeChannelFilterStates(channels_[size_t(c)]);
}

void TorvaneProcessorPlugin::ProcessChannels(const float* const* inputs, float* const* outputs,
                                             int32_t channelCount, int32_t n) {
    if (n <= 0 || channelCount <= 0) return;
    const int32_t engineChannels = std::min(channelCount, TorvaneMaxChannels);
    TorvaneProcessor::ProcessChannels(channels_.get(), inputs, outputs, engineChannels, n);
    // With 12 channels, 8 to 11 are copied here; a channel processed in place already holds its
    // signal.
    for (int32_t c = engineChannels; c < channelCount; ++c)
        if (inputs[c] != outputs[c]) std::copy(inputs[c], inputs[c] + n, outputs[c]);
    if (ZPluginParameterInfo* gain = Parameter(SlotGain)) {
        const double unity = 1.0;
        // Works on all channelCount outputs, including those the cascade left unchanged. The cast
        // only drops the const of the pointer array.
        ZApplyGainParameter(*gain, const_cast<float**>(outputs), channelCount, n, &unity);
    }
    if (ZPluginParameterInfo* saturation = Parameter(SlotSaturation)) {
        const double s = saturation->v.real.value;
        // At zero the saturator is skipped altogether and the outputs stay as the gain stage left
        // them.
        if (s - 1e-20 > 0) {
            saturator.wetWeight = s;
            // The two weights add up to 1: a setting of 0.25 mixes a quarter saturated with three
            // quarters dry.
            saturator.dryWeight = 1 - s;
            for (int32_t c = 0; c < channelCount; ++c)
                saturator.Process(outputs[c], n);
        }
    }
}
