// A presets document or a stored preset's body: plain XML or one zlib stream, within the
// presets' data limit.

#include "fuzz/FuzzInput.h"
#include "presets/ZPresetData.h"
#include "presets/ZPresetManagerBase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    fuzz::Quietly([&] {
        ZXmlItem out;
        ZLoadPresetXml(*input, out, ZPresetManagerBase::MaxDataBytes);
    });
    return 0;
}
