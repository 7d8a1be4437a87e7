#pragma once
// What every fuzz target shares: the input as a memory stream (attached, not copied) and the
// rule that a reader's own ZException is its answer to bad input, never a finding; a folder of
// the run's own for readers that need files.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "core/ZString.h"
#include "io/ZClipboard.h"
#include "io/ZMemoryStream.h"

namespace fuzz {

// A folder of the run's own, made once under $TMPDIR (tools/fuzz.sh points it into the fuzz
// build) or /tmp, and removed with what it holds when the run ends.
inline std::string TempFolder(const char* prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    static std::vector<std::string> made;
    if (made.empty())
        std::atexit([] {
            for (const std::string& folder : made) {
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
            }
        });
    made.push_back(pattern);
    return pattern;
}

// A memory stream over the input for the scope; detached at its end so it frees nothing.
class Input {
public:
    Input(const uint8_t* data, size_t size) { stream_.Attach(const_cast<uint8_t*>(data), int32_t(size)); }
    ~Input() { stream_.Clear(); }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    ZMemoryStream& operator*() { return stream_; }

private:
    ZMemoryStream stream_;
};

// Runs the reader; its ZException ends the run quietly.
template <class F>
void Quietly(F&& reader) {
    try {
        reader();
    } catch (const ZException&) {
    }
}

// The input as the clipboard's only data of the named format (an empty input leaves the
// format absent); the format's number.
inline int32_t OnClipboard(const char* format, const uint8_t* data, size_t size) {
    const int32_t number = ZClipboard::RegisterFormat(ZString(format));
    ZBuffer bytes;
    bytes.Allocate(int32_t(size));
    for (size_t i = 0; i < size; ++i)
        bytes.GetData()[i] = data[i];
    ZClipboard::SetText(ZString());
    ZClipboard::SetData(number, bytes);
    return number;
}

} // namespace fuzz
