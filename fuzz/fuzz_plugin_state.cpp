// The host's state chunk: parsed as the plug-in parses what a host hands it.

#include "fuzz/FuzzInput.h"
#include "io/ZXmlItem.h"
#include "plugin/ZPluginState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quietly([&] {
        ZXmlItem root;
        ZPluginState::Parse(data, int64_t(size), root);
    });
    return 0;
}
