#pragma once
// The host side as the plug-in sees it; the two format adapters implement it.

#include <cstdint>

class ZAudioPluginAdapter {
public:
    virtual ~ZAudioPluginAdapter() = default;
    // A normalised parameter value to the host.
    virtual void SendAutomation(int32_t index, double value) = 0;
    virtual void SendBypassAutomation() {}
    // An outgoing MIDI message.
    virtual void GenerateMIDIEvent(int32_t deltaFrames, const unsigned char* bytes) = 0;
    // The total latency changed.
    virtual void ReportLatency() {}
    // Asks the host for a new editor size (width, height).
    virtual bool ChangeEditorSize(const int32_t* size) { return false; }
};
