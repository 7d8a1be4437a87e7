#pragma once
// What the signal generator editor's tests share: texts as UTF-8, and listeners that count the
// editor's notify events and record its item events.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/ZBuffer.h"
#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "core/ZString.h"

namespace generatoreditortest {

inline std::string Utf8Of(const ZString& text) {
    const ZBuffer bytes = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

struct Counter : ZEventTarget {
    int32_t calls = 0;
    void On(ZOnNotifyParams*) { ++calls; }
};

// Item events as ('L', item) for levels and magnitudes, ('P', item) for phases.
struct ItemRecorder : ZEventTarget {
    std::vector<std::pair<char, int32_t>> heard;
    void OnLevel(ZOnItemParams<int32_t>* p) { heard.push_back({'L', p->item}); }
    void OnPhase(ZOnItemParams<int32_t>* p) { heard.push_back({'P', p->item}); }
};

} // namespace generatoreditortest
