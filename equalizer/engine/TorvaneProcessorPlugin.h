#pragma once
// The engine bound to its effect: the effect's global parameters by index, the host function that
// hears of updates and band changes, the channel states and the saturator, and the engine's part
// of the effect's block processing.
// The output gain runs through the plug-in base's gain stage.

#include <cstdint>
#include <memory>

#include "core/module/ZModule.h"
#include "equalizer/dsp/ZSaturator.h"
#include "equalizer/engine/TorvaneProcessor.h"
#include "plugin/ZPlugin.h"
#include "values/ZPluginParameterInfo.h"

class TorvaneProcessorPlugin : public TorvaneProcessor {
public:
    // The engine's slots for the indices of the effect's global parameters; -1 = stage absent.
    enum ParameterSlot : int32_t { SlotGain = 0, SlotDryWet = 1, SlotSaturation = 2, SlotParallelMode = 3 };
    static constexpr int32_t SlotCount = 6;
    static constexpr int32_t HostUpdated = 1;
    static constexpr int32_t HostBandChanged = 3;

    TorvaneProcessorPlugin();
    ~TorvaneProcessorPlugin() override;

    // Host function code 3 with the band index as the first argument.
    void OnBandChanged(int32_t band) override;
    // Host function code 1, then the section-list update.
    void Update() override;

    // Binds the effect's parameter array and the index of each global parameter in it.
    void SetParameters(ZPluginParameterInfo* parameterArray, int32_t gain, int32_t dryWet, int32_t saturation,
                       int32_t parallelMode);
    // The settings of an update from the current parameter values.
    Settings MakeSettings(double rate) const;

    // Fills the group record "Bands" and the descriptions of every bound global parameter (the
    // identifiers followed by the prefix), then sets up the saturator.
    void DefineParameters(ZPluginSpecialParameterInfo& bandsGroup, const ZString& prefix);

    // Frees the band-section states of the first `channels` channel states (format change).
    void FreeChannelStates(int32_t channels);
    TorvaneChannelState& GetChannelState(int32_t c) { return channels_[size_t(c)]; }

    // The engine's processing of one sub-block: every channel through its channel cascade (the
    // engine keeps eight; further channels pass unchanged), then the output gain and the soft
    // saturation when their parameters are bound.
    void ProcessChannels(const float* const* inputs, float* const* outputs, int32_t channelCount, int32_t n);

    ZObject* effect = nullptr; // back-pointer to the effect, not owned
    ZHostCallback host;
    ZPluginParameterInfo* parameters = nullptr;
    int32_t parameterIndex[SlotCount] = {-1, -1, -1, -1, -1, -1};
    ZSaturator saturator;

private:
    ZPluginParameterInfo* Parameter(ParameterSlot slot) const {
        return parameters && parameterIndex[slot] >= 0 ? &parameters[parameterIndex[slot]] : nullptr;
    }

    std::unique_ptr<TorvaneChannelState[]> channels_;
};
