// The installer's resource library: its index read, checked and parsed from the input.

#include "fuzz/FuzzInput.h"
#include "installer/ZLargeResourceLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    fuzz::Quietly([&] {
        ZLargeResourceLibrary library;
        library.Open(&*input);
    });
    return 0;
}
