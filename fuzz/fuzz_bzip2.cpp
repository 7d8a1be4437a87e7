// The installer's bzip2 stream, read to its end or to 16 MiB.

#include "fuzz/FuzzInput.h"
#include "installer/ZBZIPStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    fuzz::Quietly([&] {
        ZBZIPStream stream(&*input, false);
        uint8_t piece[65536];
        for (int64_t total = 0; total < (int64_t(16) << 20);) {
            const int32_t got = stream.Read(piece, int32_t(sizeof piece));
            if (got <= 0) break;
            total += got;
        }
    });
    return 0;
}
