// A colour on the clipboard: the data as the colour paste reads it, and through the paste.

#include "editors/color/ZColorClipboard.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZColor colour;
    ZColorClipboard::ParseData(data, size > 0x7fffffff ? 0x7fffffff : int32_t(size), colour);
    fuzz::OnClipboard("OrvanelColor", data, size);
    fuzz::Quietly([&] { ZColorClipboard::Paste(colour); });
    return 0;
}
