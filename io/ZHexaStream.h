#pragma once
// A filter that writes bytes to its target as upper-case hexadecimal digits and reads
// them back (in either case). Positions and sizes are half the target's.

#include <cstdint>

#include "io/ZDispatchStream.h"

class ZHexaStream : public ZDispatchStream {
public:
    explicit ZHexaStream(ZStream* target) : ZDispatchStream(target) {}

    void Write(const void* data, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    // Offset and origin go to the target unchanged (the offset counts digits).
    void Seek(int64_t offset, int32_t origin) override;
    int64_t GetPosition() override;
    void Flush() override;
    bool IsEndOfStream() override;
    int64_t GetSize() override;
    bool IsOpen() override { return target_ != nullptr; }
};
