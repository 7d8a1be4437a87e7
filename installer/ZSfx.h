#pragma once
// The window onto the installer payload: a library appended to the program's own file, followed
// by the magic "ZSFXZSFX" and the library's size as a little-endian signed 64-bit integer.

#include <cstdint>

#include "installer/ZSizeStream.h"
#include "io/ZStdFileStream.h"

class ZSfx : public ZSizeStream {
public:
    // Opens the running program's own file and looks for a payload in it.
    ZSfx();
    // The same for another file.
    explicit ZSfx(const ZString& path);
    ~ZSfx() override;

    // Opens the file for reading and, when its last 16 bytes are the magic and a size that lies
    // inside the file, makes the window the payload. Without the magic the window stays closed
    // (IsOpen false). A cut trailer throws "Could not read required data from stream.", a size
    // beyond the file "Could not perform file seek." (both code 256).
    void OpenPayload(const ZString& path);
    // A new stream on the file's bytes before the payload (the whole file without one); the
    // caller owns it.
    ZStream* OpenExecutablePart();

    // The path of the running program.
    static ZString GetProgramPath();

private:
    ZStdFileStream file_;
    ZString path_;
};
