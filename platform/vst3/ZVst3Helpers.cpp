/*
 * Fills the fixed-size records that describe buses and parameters. Both Add methods return a
 * reference into a vector, so finish setting up an entry before the next Add, which may move it.
 */
#include "platform/vst3/ZVst3Helpers.h"

#include <cstring>

namespace Vst3 {

void ZVst3CopyString128(String128 field, const std::u16string& text) {
    // sizeof names the type because field is only a pointer here.
    std::memset(field, 0, sizeof(String128));
    // Stops at 127 so the last unit stays zero.
    const size_t n = std::min<size_t>(text.size(), 127);
    for (size_t i = 0; i < n; ++i)
        field[i] = text[i];
}

std::u16string ZVst3Widen(const char* text) {
    std::u16string wide;
    // A null pointer gives an empty string. The uint8_t cast keeps byte 0xE9 as 0x00E9 instead of
    // sign-extending it to 0xFFE9.
    for (; text && *text; ++text)
        wide.push_back(char16(uint8_t(*text)));
    return wide;
}

void Bus::GetInfo(BusInfo& info) const {
    std::memset(&info, 0, sizeof(info));
    info.mediaType = mediaType;
    info.direction = direction;
    info.channelCount = GetChannelCount();
    ZVst3CopyString128(info.name, name);
    info.busType = busType;
    info.flags = flags;
}

Bus& BusList::Add(const std::u16string& name, int32 busType, uint32 flags) {
    Bus bus;
    bus.name = name;
    bus.mediaType = type_;
    bus.direction = direction_;
    bus.busType = busType;
    bus.flags = flags;
    buses_.push_back(bus);
    return buses_.back();
}

Parameter& ParameterContainer::Add(const std::u16string& title, int32 stepCount, ParamValue defaultValue,
                                   int32 flags, ParamID tag, UnitID unit) {
    Parameter p;
    p.info.id = tag;
    ZVst3CopyString128(p.info.title, title);
    p.info.stepCount = stepCount < 0 ? 0 : stepCount;
    p.info.defaultNormalizedValue = defaultValue;
    p.info.unitId = unit;
    p.info.flags = flags;
    p.value = defaultValue;
    // Taken before push_back, the size is the new entry's index. A repeated tag then finds the
    // newest entry.
    index_[tag] = parameters_.size();
    parameters_.push_back(p);
    return parameters_.back();
}

Parameter* ParameterContainer::Get(ParamID id) {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &parameters_[it->second];
}

} // namespace Vst3
