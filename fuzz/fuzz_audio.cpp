// One media reader of ZAudioSample (FUZZ_READER names it: ReadWav, ReadAiff, ReadFlac, ReadMpeg
// or ReadZaf), over the input as a file's bytes.

#include "fuzz/FuzzInput.h"
#include "io/ZAudioSample.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    fuzz::Quietly([&] {
        ZAudioSample sample;
        sample.FUZZ_READER(*input);
    });
    return 0;
}
