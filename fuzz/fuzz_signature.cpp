// A downloaded package's signature: the input's last 64 bytes checked as the signature of the
// bytes before them.

#include "fuzz/FuzzInput.h"
#include "installer/system/ZCodeSignature.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int64_t signature = size < 64 ? int64_t(size) : 64;
    fuzz::Quietly([&] {
        ZCodeSignature::Verify(data, int64_t(size) - signature, data + size - signature, signature);
    });
    return 0;
}
