#pragma once
// The host's side of the VST 2.4 interface for the tests and the render tool: a callback that
// answers version 2400 and a transport, and records what the plug-in asks and tells.

#include <cstdint>
#include <vector>

#include "platform/vst2/ZVst2Interface.h"

namespace host2 {

struct Host {
    VstTimeInfo time{};
    std::vector<intptr_t> timeMasks;
    std::vector<std::pair<int32_t, float>> automated;
    std::vector<VstMidiEvent> received;
    int32_t wantMidi = -1;
    int32_t ioChanged = 0;
};

// The host all instances talk to (one per process is enough here).
inline Host& TheHost() {
    static Host host;
    return host;
}

inline intptr_t Callback(AEffect*, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    Host& h = TheHost();
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterGetTime:
        h.timeMasks.push_back(value);
        return reinterpret_cast<intptr_t>(&h.time);
    case audioMasterAutomate:
        h.automated.emplace_back(index, opt);
        return 0;
    case audioMasterProcessEvents: {
        const auto* events = static_cast<const VstEvents*>(ptr);
        for (int32_t i = 0; events && i < events->numEvents; ++i)
            h.received.push_back(*reinterpret_cast<const VstMidiEvent*>(events->events[i]));
        return 1;
    }
    case audioMasterWantMidi:
        h.wantMidi = int32_t(value);
        return 1;
    case audioMasterIOChanged:
        ++h.ioChanged;
        return 1;
    case audioMasterGetSampleRate:
        return 44100;
    case audioMasterGetBlockSize:
        return 512;
    default:
        return 0;
    }
}

inline intptr_t Call(AEffect* e, int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                     float opt = 0) {
    return e->dispatcher(e, opcode, index, value, ptr, opt);
}

// The start of a host's session: open, rate, block size, resume, start.
inline void Start(AEffect* e, float rate = 44100, int32_t block = 512) {
    Call(e, effOpen);
    Call(e, effSetSampleRate, 0, 0, nullptr, rate);
    Call(e, effSetBlockSize, 0, block);
    Call(e, effMainsChanged, 0, 1);
    Call(e, effStartProcess);
}

inline void Stop(AEffect* e) {
    Call(e, effStopProcess);
    Call(e, effMainsChanged, 0, 0);
    Call(e, effClose);
}

// The plug-in's state chunk, empty when it gives none.
inline std::vector<uint8_t> Chunk(AEffect* e) {
    void* data = nullptr;
    const intptr_t size = Call(e, effGetChunk, 0, 0, &data);
    if (size <= 0 || !data) return {};
    return std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

} // namespace host2
