#pragma once
// Shared pieces of the harmonics generator tests: texts as UTF-8 and the tone fixtures.

#include <memory>
#include <string>

#include "core/ZBuffer.h"
#include "core/ZString.h"
#include "io/ZAudioSample.h"

namespace generatortest {

inline std::string Str(const ZString& text) {
    ZBuffer utf8 = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(utf8.GetData()), size_t(utf8.GetSize()));
}

inline std::string Fixture(const std::string& name) {
    return std::string(VANDREL_SOURCE_DIR) + "/tests/shell/generator/fixtures/" + name;
}

inline std::shared_ptr<const ZAudioSample> LoadFixture(const std::string& name) {
    auto sample = std::make_shared<ZAudioSample>();
    sample->LoadFromFile(ZString::Copy8Bit(Fixture(name).c_str()));
    return sample;
}

} // namespace generatortest
