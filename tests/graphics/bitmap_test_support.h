/*
 * Supplies image tests with input bytes, a readable memory stream, caught error texts and colour
 * checks. Fixture bytes typically pass through BytesStream into a loader, and the resulting bitmap
 * is read with PixelAt and compared by SameColor against SourcePixel.
 */
#pragma once
// Shared pieces of the bitmap, mask, TGA and PNG tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "io/ZMemoryStream.h"
#include "tests/io/StreamTestSupport.h"

namespace bitmaptest {

using streamtest::Bytes;

inline std::string FixturePath(const std::string& name) {
    return std::string(VANDREL_SOURCE_DIR) + "/tests/graphics/fixtures/" + name;
}

inline Bytes Fixture(const std::string& name) {
    Bytes bytes = streamtest::ReadFile(FixturePath(name));
    // EXPECT, since ASSERT cannot be used in a function that returns a value; the caller still
    // receives the empty bytes.
    EXPECT_FALSE(bytes.empty()) << name;
    return bytes;
}

class BytesStream : public ZMemoryStream {
public:
    explicit BytesStream(const Bytes& bytes) {
        if (!bytes.empty()) Write(bytes.data(), int32_t(bytes.size()));
        // Writing leaves the position at the end, so it is rewound for the reader.
        Seek(0, FromStart);
    }
    Bytes Contents() { return Bytes(GetData(), GetData() + GetSize()); }
};

// An empty result means no ZException was thrown; other exception types pass through to the test.
inline std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const ZException& e) {
        return streamtest::Utf8(e.GetMessage());
    }
    return std::string();
}

// The colour at (x, y) of a 32-bit or indexed bitmap.
inline ZColor PixelAt(const ZBitmap& b, int x, int y) {
    // Rows are packed without padding; widening y first keeps the product out of int.
    if (b.IsIndexed()) return b.GetPalette()[b.GetIndices()[size_t(y) * b.GetWidth() + x]];
    return b.GetPixels()[size_t(y) * b.GetWidth() + x];
}

inline ::testing::AssertionResult SameColor(ZColor a, ZColor b) {
    if (a == b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << a.GetValue() << " != " << b.GetValue();
}

// The 6 x 4 RGBA picture the fixture script draws (red, green, blue, alpha).
inline ZColor SourcePixel(int x, int y) {
    // Example: (5, 3) gives (255, 255, 55, 210).
    return ZColor(uint8_t((x * 51) & 255), uint8_t((y * 85) & 255), uint8_t((255 - x * 40) & 255),
                  uint8_t(y < 2 ? 255 : 60 + x * 30));
}

inline void AppendLE16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void AppendLE32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

} // namespace bitmaptest
