#pragma once
// Shared pieces of the audio reader tests: fixtures, memory streams over bytes, and the
// robustness sweeps (every truncation, seeded header corruptions).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "StreamTestSupport.h"
#include "core/ZException.h"
#include "io/ZAudioSample.h"
#include "io/ZMemoryStream.h"

namespace audiotest {

using streamtest::Bytes;

inline std::string FixturePath(const std::string& name) {
    return std::string(VANDREL_SOURCE_DIR) + "/tests/io/fixtures/" + name;
}

inline Bytes Fixture(const std::string& name) {
    Bytes bytes = streamtest::ReadFile(FixturePath(name));
    EXPECT_FALSE(bytes.empty()) << name;
    return bytes;
}

// A memory stream holding a copy of the bytes, at position 0.
class BytesStream : public ZMemoryStream {
public:
    explicit BytesStream(const Bytes& bytes) {
        if (!bytes.empty()) Write(bytes.data(), int32_t(bytes.size()));
        Seek(0, FromStart);
    }
};

typedef void (ZAudioSample::*Reader)(ZStream&);

inline void ReadBytes(ZAudioSample& sample, Reader reader, const Bytes& bytes) {
    BytesStream stream(bytes);
    (sample.*reader)(stream);
}

// The message of the ZException the call throws, or "" when it does not throw.
inline std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const ZException& e) {
        return streamtest::Utf8(e.GetMessage());
    }
    return std::string();
}

inline void PutLE32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}
inline void AppendLE32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
inline void AppendLE16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void AppendBE32(Bytes& b, uint32_t v) {
    for (int i = 3; i >= 0; --i)
        b.push_back(uint8_t(v >> (8 * i)));
}
inline void AppendBE16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
inline void Append(Bytes& b, const std::string& text) {
    b.insert(b.end(), text.begin(), text.end());
}
inline void Append(Bytes& b, const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
}

// The sample's shape is one a file of this size can give.
// frameLimit < 0: no limit on the frame count.
inline void ExpectWithinBounds(const ZAudioSample& sample, int64_t frameLimit) {
    ASSERT_GE(sample.GetChannelCount(), 1);
    ASSERT_LE(sample.GetChannelCount(), 8);
    ASSERT_GE(sample.GetFrameCount(), 0);
    if (frameLimit >= 0) {
        EXPECT_LE(sample.GetFrameCount(), frameLimit);
    }
    if (sample.GetFrameCount() > 0) {
        // The guards are readable and 0.
        for (int c = 0; c < sample.GetChannelCount(); ++c) {
            EXPECT_EQ(sample.GetData(c)[-1], 0.0f);
            EXPECT_EQ(sample.GetData(c)[sample.GetFrameCount()], 0.0f);
        }
    }
}

// Every truncation of the file must end in a ZException (strict) or, when shorterAllowed, in
// a ZException or a sample no longer than the whole file's.
inline void SweepTruncations(Reader reader, const Bytes& file, bool shorterAllowed, size_t step = 1) {
    ZAudioSample whole;
    ReadBytes(whole, reader, file);
    for (size_t n = 0; n < file.size(); n += (n < 256 ? 1 : step)) {
        Bytes cut(file.begin(), file.begin() + n);
        ZAudioSample sample;
        bool threw = false;
        try {
            ReadBytes(sample, reader, cut);
        } catch (const ZException&) {
            threw = true;
        }
        if (!shorterAllowed) {
            EXPECT_TRUE(threw) << "truncation at " << n << " of " << file.size() << " loaded";
        } else if (!threw) {
            EXPECT_LE(sample.GetFrameCount(), whole.GetFrameCount()) << "truncation at " << n;
            ExpectWithinBounds(sample, whole.GetFrameCount());
        }
    }
}

// Seeded corruptions of the first headerBytes bytes: a ZException or a result within bounds
// (at most frameLimit frames; -1 for no limit).
inline void SweepCorruptions(Reader reader, const Bytes& file, size_t headerBytes, int rounds, uint32_t seed,
                             int64_t frameLimit) {
    uint32_t state = seed;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int round = 0; round < rounds; ++round) {
        Bytes bad = file;
        const int changes = 1 + int(next() % 4);
        for (int k = 0; k < changes; ++k)
            bad[next() % (headerBytes < bad.size() ? headerBytes : bad.size())] = uint8_t(next());
        ZAudioSample sample;
        try {
            ReadBytes(sample, reader, bad);
        } catch (const ZException&) {
            continue;
        }
        ExpectWithinBounds(sample, frameLimit);
    }
}

} // namespace audiotest
