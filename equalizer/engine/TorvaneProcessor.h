#pragma once
// The engine with its section-list update: turns the six bands into the band section table.

#include "equalizer/engine/TorvaneBase.h"

class TorvaneProcessor : public TorvaneBase {
public:
    explicit TorvaneProcessor(bool parallelSupport) : TorvaneBase(parallelSupport) {}

    // Under the engine lock: the graph cascades, then the band section list.
    void Update() override;
    virtual void FreeChannelFilterStates(TorvaneChannelState& state) { FreeFilterStates(state); }

    // Appends the sections of one band at table[n], n += the count appended; never writes past
    // the end of the table.
    void AddBandSections(const BandPoint& band, ZAudioFilters::Filter<double>* table, int32_t& n, double wet);

    // The channel cascade of one channel (input may be output).
    void ProcessChannel(TorvaneChannelState& state, const float* input, float* output, int n) {
        stage.enabled = engineEnabled != 0;
        stage.ProcessChannel(state, input, output, n);
    }
    // The channel cascades of channels 0 to count - 1 side by side (states[c] for channel c).
    void ProcessChannels(TorvaneChannelState* states, const float* const* inputs, float* const* outputs,
                         int count, int n) {
        stage.enabled = engineEnabled != 0;
        stage.ProcessChannels(states, inputs, outputs, count, n);
    }
};
