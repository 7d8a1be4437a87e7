#pragma once
// What the update tests and benchmarks share: the digests the update server's items and the
// mirrors' indexes carry, as hexadecimal text (standard MD5 as md5sum writes it, SHA-256), and
// XML written with single quotes.

#include <cstdint>
#include <cstdio>
#include <string>

#include "io/ZMD5Stream.h"
#include "io/ZMemoryStream.h"
#include "io/sha256/ZSHA256Stream.h"

namespace updatekit {

// XML written in the tests with single quotes, which stand for double ones.
inline std::string Q(std::string xml) {
    for (char& c : xml)
        if (c == '\'') c = '"';
    return xml;
}

inline std::string Hex(const uint8_t* bytes, size_t count) {
    std::string out;
    char two[3];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(two, sizeof(two), "%02x", bytes[i]);
        out += two;
    }
    return out;
}

inline std::string Md5(const std::string& bytes) {
    ZMD5Stream md5(0);
    md5.Write(bytes.data(), int32_t(bytes.size()));
    md5.Finish();
    ZMemoryStream digest;
    md5.WriteDigest(digest);
    return Hex(digest.GetData(), 16);
}

inline std::string Sha256(const std::string& bytes) {
    uint8_t digest[32];
    ZSHA256Stream::Digest(bytes.data(), int64_t(bytes.size()), digest);
    return Hex(digest, 32);
}

} // namespace updatekit
