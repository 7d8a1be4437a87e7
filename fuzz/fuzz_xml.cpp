// The XML reader under every markup, state, presets and index file.

#include "fuzz/FuzzInput.h"
#include "io/ZXmlItem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    fuzz::Quietly([&] {
        ZXmlItem root;
        root.LoadFromStream(*input);
    });
    return 0;
}
