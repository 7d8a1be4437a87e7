#pragma once
// The host side as the plug-in sees it; the two format adapters implement it. The plug-in keeps a
// pointer to its adapter and calls these operations, in this order of slots.

#include <cstdint>

class ZAudioPluginAdapter {
public:
    virtual ~ZAudioPluginAdapter() = default;
    // A normalised parameter value to the host.
    virtual void SendAutomation(int32_t index, double value) = 0;
    // A normalised value as the host holds it: a host of single-precision values sees two
    // values that round to the same float as one.
    virtual double AsHostHoldsIt(double value) const { return value; }
    // The bypass switch changed.
    virtual void SendBypassAutomation(bool on) {}
    // An outgoing MIDI message at a sample offset of the block (four bytes).
    virtual void GenerateMIDIEvent(int32_t deltaFrames, const unsigned char* bytes) = 0;
    // The total latency changed.
    virtual void ReportLatency() {}
    // Asks the host to give the editor's window a new size; true when it was asked.
    virtual bool ChangeEditorSize(int32_t width, int32_t height) { return false; }
};
