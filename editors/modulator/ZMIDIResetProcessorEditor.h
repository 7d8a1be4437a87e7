#pragma once
// The panel that edits a MIDI reset processor: which note events restart the oscillator, the
// velocity and note ranges, the channel and the phase to restart at. Without a parent it is a
// small window of its own.

#include <cstdint>

#include "gui/control/ZPanel.h"

class ZMIDIResetProcessor;

class ZMIDIResetProcessorEditor : public ZPanel {
public:
    // mode: the value-control kind (0 tracker rows, 1 knobs, 2 value-button rows).
    ZMIDIResetProcessorEditor(ZControl* parent, ZMIDIResetProcessor* processor, int32_t mode);

    // The contents follow the processor's "Enabled" (after a load by other means).
    void Actualise() override;

    ZMIDIResetProcessor* processor;

private:
    void OnEnabledClick(ZOnItemParams<ZCaptionButton*>* params);
};

// The panel for the processor, created under the parent; the caller places it.
ZMIDIResetProcessorEditor* ZCreateMIDIResetEditor(ZMIDIResetProcessor& processor, ZControl* parent,
                                                  int32_t mode);
