#pragma once
// Small helpers of a VST 3 component and controller: the bus lists with their arrangements and
// activation, and the parameter container with its id lookup.

#include <map>
#include <string>
#include <vector>

#include "platform/vst3/ZVst3Interface.h"

namespace Vst3 {

// Copies UTF-16 text into a 128-unit field, zero-filled and always terminated.
void ZVst3CopyString128(String128 field, const std::u16string& text);
// ASCII text widened.
std::u16string ZVst3Widen(const char* text);

struct Bus {
    std::u16string name;
    MediaType mediaType = kAudio;
    BusDirection direction = kInput;
    int32 busType = kMain;
    uint32 flags = kDefaultActive;
    bool active = false;                // hosts activate what they use, whatever the flags say
    SpeakerArrangement arrangement = 0; // audio buses
    int32 channels = 0;                 // event buses

    int32 GetChannelCount() const {
        return mediaType == kAudio ? SpeakerArr::getChannelCount(arrangement) : channels;
    }
    void GetInfo(BusInfo& info) const;
};

class BusList {
public:
    BusList(MediaType type, BusDirection direction) : type_(type), direction_(direction) {}
    Bus& Add(const std::u16string& name, int32 busType, uint32 flags);
    int32 GetCount() const { return int32(buses_.size()); }
    // Null outside the list.
    Bus* Get(int32 index) { return index >= 0 && index < GetCount() ? &buses_[size_t(index)] : nullptr; }
    void Clear() { buses_.clear(); }

private:
    MediaType type_;
    BusDirection direction_;
    std::vector<Bus> buses_;
};

struct Parameter {
    ParameterInfo info{};
    ParamValue value = 0.0;
};

class ParameterContainer {
public:
    Parameter& Add(const std::u16string& title, int32 stepCount, ParamValue defaultValue, int32 flags,
                   ParamID tag, UnitID unit = kRootUnitId);
    int32 GetCount() const { return int32(parameters_.size()); }
    Parameter* GetByIndex(int32 index) {
        return index >= 0 && index < GetCount() ? &parameters_[size_t(index)] : nullptr;
    }
    // Null when no parameter has the id.
    Parameter* Get(ParamID id);
    void Clear() {
        parameters_.clear();
        index_.clear();
    }

private:
    std::vector<Parameter> parameters_;
    std::map<ParamID, size_t> index_;
};

} // namespace Vst3
