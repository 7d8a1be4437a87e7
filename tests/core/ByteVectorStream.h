#pragma once
// A small stream over a byte vector for the core tests (the stream family lives in io/).
// It records the size of every Write call and can hand out reads in small pieces.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/ZStream.h"

// The code units of a text (literal bytes widened as the string reads them).
inline std::u16string UnitsOf(const ZString& text) {
    std::u16string units;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        units.push_back(text.GetChar(i));
    return units;
}

// The bytes of a block.
inline std::vector<uint8_t> BytesOf(const ZBuffer& block) {
    const uint8_t* p = block.GetData();
    return p ? std::vector<uint8_t>(p, p + block.GetSize()) : std::vector<uint8_t>();
}

// A block over a copy of the bytes.
inline ZBuffer BlockOf(const std::vector<uint8_t>& bytes) {
    ZBuffer block = ZBuffer::WithSize(int32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(block.GetData(), bytes.data(), bytes.size());
    return block;
}

class ByteVectorStream : public ZStream {
public:
    using ZStream::ReadLine;

    ByteVectorStream() = default;
    explicit ByteVectorStream(std::vector<uint8_t> bytes) : bytes(std::move(bytes)) {}
    explicit ByteVectorStream(const std::string& text) : bytes(text.begin(), text.end()) {}

    void Write(const void* data, int32_t count) override {
        writes.push_back(count);
        if (count > 0) {
            const uint8_t* p = static_cast<const uint8_t*>(data);
            bytes.insert(bytes.end(), p, p + count);
        }
    }
    int32_t Read(void* buffer, int32_t count) override {
        ++reads;
        int64_t left = int64_t(bytes.size()) - position;
        int32_t n = int32_t(std::min<int64_t>({int64_t(count), left, int64_t(maxRead)}));
        if (n <= 0) return 0;
        std::memcpy(buffer, bytes.data() + position, size_t(n));
        position += n;
        return n;
    }
    int64_t GetPosition() override { return position; }
    int64_t GetSize() override { return int64_t(bytes.size()); }

    std::string Text() const { return std::string(bytes.begin(), bytes.end()); }

    std::vector<uint8_t> bytes;
    std::vector<int32_t> writes;  // the count of every Write call
    int64_t position = 0;         // next byte a Read hands out
    int32_t maxRead = 0x7FFFFFFF; // largest piece a Read hands out
    int32_t reads = 0;
};
