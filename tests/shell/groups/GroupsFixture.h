#pragma once
// A shell around the pass-through test effect (no parameters of its own), prepared at 44.1 kHz,
// with helpers that find host parameters by identifier.

#include <string>

#include "core/ZBuffer.h"
#include "editors/ZObjectEditors.h"
#include "tests/shell/effect/ShellFixture.h"

namespace groupstest {

inline std::string Utf8(const ZString& s) {
    const ZBuffer b = s.ToUTF8();
    return std::string(reinterpret_cast<const char*>(b.GetData()), size_t(b.GetSize()));
}

// The host index of an identifier, -1 when missing.
inline int32_t IndexOf(ZAudioPlugin& p, const std::string& id) {
    for (int32_t g = 0; g < p.GetParameterCount(); ++g)
        if (Utf8(p.GetParameterID(g)) == id) return g;
    return -1;
}

} // namespace groupstest
