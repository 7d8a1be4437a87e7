// The installer's container: a program file with the payload library appended, its trailer
// read and the library's index opened from the payload window.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "fuzz/FuzzInput.h"
#include "installer/ZLargeResourceLibrary.h"
#include "installer/ZSfx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzz::TempFolder("fuzz-container") + "/container.exe";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    fuzz::Quietly([&] {
        ZSfx payload{ZString::Copy8Bit(path.c_str())};
        if (!payload.IsOpen()) return;
        ZLargeResourceLibrary library;
        library.Open(&payload);
    });
    std::remove(path.c_str());
    return 0;
}
