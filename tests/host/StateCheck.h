#pragma once
// What a host can check of a stored state without knowing the effect: the zlib frame, the
// inflated UTF-8 XML text and its root.

#include <string>
#include <vector>
#include <zlib.h>

namespace hoststate {

// The inflated text, or empty when the bytes are no complete zlib stream.
inline std::string Inflate(const std::vector<uint8_t>& bytes) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return {};
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = uInt(bytes.size());
    std::string out;
    char chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof(chunk);
        status = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, sizeof(chunk) - z.avail_out);
    }
    inflateEnd(&z);
    return status == Z_STREAM_END ? out : std::string();
}

// The name of the first element after the declaration.
inline std::string RootName(const std::string& xml) {
    size_t p = 0;
    while ((p = xml.find('<', p)) != std::string::npos) {
        if (xml.compare(p, 2, "<?") == 0 || xml.compare(p, 2, "<!") == 0) {
            ++p;
            continue;
        }
        size_t end = xml.find_first_of(" />\t\r\n", p + 1);
        return xml.substr(p + 1, end == std::string::npos ? std::string::npos : end - p - 1);
    }
    return {};
}

} // namespace hoststate
