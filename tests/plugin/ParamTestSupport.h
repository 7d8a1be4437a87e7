#pragma once
// Small fixtures shared by the parameter tests: an effect that records its change reports and a
// host side that records automation.

#include <string>
#include <utility>
#include <vector>

#include "core/ZBuffer.h"
#include "core/ZString.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZAudioPluginAdapter.h"
#include "plugin/ZPlugin.h"

inline std::string Utf8(const ZString& s) {
    const ZBuffer b = s.ToUTF8();
    return std::string(reinterpret_cast<const char*>(b.GetData()), size_t(b.GetSize()));
}

class RecordingEffect : public ZPlugin {
public:
    void OnParameterChanged(int32_t d) override { changes.push_back(d); }
    void Update() override { ++updates; }
    std::vector<int32_t> changes;
    int32_t updates = 0;
};

class RecordingHost : public ZAudioPluginAdapter {
public:
    void SendAutomation(int32_t index, double value) override { sent.emplace_back(index, value); }
    void GenerateMIDIEvent(int32_t, const unsigned char*) override {}
    std::vector<std::pair<int32_t, double>> sent;
};
