/*
 * Keeps a byte sequence in one growable block, with a single position shared by reading and
 * writing. The methods hold position_ within 0..size_ and size_ within the block's size, so writes
 * leave no gap. Write separates the block from other holders before it changes or grows it; Attach
 * and SetBuffer replace the contents and start again at position 0.
 */
#include "io/ZMemoryStream.h"

#include <algorithm>
#include <cstring>

#include "core/ZException.h"
#include "core/ZTranslate.h"

ZMemoryStream::ZMemoryStream() = default;

ZMemoryStream::~ZMemoryStream() {
    Clear();
}

void ZMemoryStream::Write(const void* data, int32_t count) {
    if (count <= 0) return;
    // Summed in 64 bits so that the limit check sees the true size and not an overflowed one.
    int64_t needed = std::max<int64_t>(int64_t(position_) + count, size_);
    if (needed > INT32_MAX) ZThrow(ZTranslate("Out of memory."));
    // The source may lie inside our own block; unsharing and growing keep the leading
    // bytes where they were, so its offset stays valid across both.
    const uint8_t* source = static_cast<const uint8_t*>(data);
    const uint8_t* block = buffer_.GetData();
    int64_t inside = -1;
    if (block && source >= block && source < block + buffer_.GetSize()) inside = source - block;
    buffer_.Unshare();
    if (buffer_.GetSize() < needed) Reserve(int32_t(needed));
    if (inside >= 0) source = buffer_.GetData() + inside;
    // Source and destination may overlap when the source is our own block, so memcpy would not do.
    std::memmove(buffer_.GetData() + position_, source, count);
    position_ += count;
    size_ = std::max(size_, position_);
}

int32_t ZMemoryStream::Read(void* buffer, int32_t count) {
    if (count <= 0) return 0;
    int32_t available = std::min(count, size_ - position_);
    if (available <= 0) return 0;
    std::memcpy(buffer, buffer_.GetData() + position_, available);
    position_ += available;
    return available;
}

// Drops each '\r' and ends at '\n' or at the end of the data. With size 4, "abc\n" gives "abc" and
// LineBufferFull; the next call meets the '\n' and gives an empty line with LineRead.
int32_t ZMemoryStream::ReadLine(char* buffer, int32_t size) {
    if (position_ >= size_) {
        if (size > 0) buffer[0] = 0;
        return LineNoData;
    }
    if (size <= 1) {
        if (size == 1) buffer[0] = 0;
        return LineBufferFull;
    }
    const uint8_t* data = buffer_.GetData();
    int32_t stored = 0;
    while (position_ < size_) {
        uint8_t byte = data[position_++];
        if (byte == '\n') {
            buffer[stored] = 0;
            return LineRead;
        }
        if (byte == '\r') continue;
        buffer[stored++] = char(byte);
        if (stored == size - 1) {
            buffer[stored] = 0;
            return LineBufferFull;
        }
    }
    buffer[stored] = 0;
    return LineRead;
}

void ZMemoryStream::Seek(int64_t offset, int32_t origin) {
    // The low half is taken as signed, so 0xFFFFFFFF means -1.
    int64_t low = int32_t(uint32_t(uint64_t(offset)));
    int64_t target;
    switch (origin) {
    case FromStart:
        target = low;
        break;
    case FromCurrent:
        target = position_ + low;
        break;
    case FromEnd:
        target = size_ + low;
        break;
    default:
        ZThrow(ZTranslate("Invalid seek origin."), ZException::InvalidArgument);
    }
    position_ = int32_t(std::clamp<int64_t>(target, 0, size_));
}

// At the end of the data this points past the last byte; a later Write or Reserve may move the
// block.
uint8_t* ZMemoryStream::GetCurrentData() {
    return buffer_.GetData() + position_;
}

void ZMemoryStream::Attach(void* data, int32_t count) {
    Clear();
    if (count < 0) count = 0;
    buffer_.Attach(data, count);
    size_ = count;
}

// The block stays shared until a Write; a null buffer just leaves the stream empty.
void ZMemoryStream::SetBuffer(const ZBuffer& buffer) {
    Clear();
    if (buffer.IsNull()) return;
    buffer_ = buffer;
    size_ = std::max<int32_t>(buffer_.GetSize(), 0);
}

void ZMemoryStream::Clear() {
    buffer_ = ZBuffer();
    size_ = 0;
    position_ = 0;
}

void ZMemoryStream::Reserve(int32_t request) {
    request = std::max<int32_t>(request, 0);
    int64_t capacity = buffer_.GetSize();
    if (request == capacity) return;
    if (capacity == 0) {
        capacity = request;
    } else {
        // Capacity 100 and request 250 go 200, then 400; 64 bits keep the doubling from
        // overflowing.
        while (capacity < request)
            capacity *= 2;
        capacity = std::min<int64_t>(capacity, INT32_MAX);
    }
    buffer_.Resize(int32_t(capacity));
    size_ = std::min(size_, request);
    position_ = std::min(position_, request);
}

void ZMemoryStream::Compact() {
    if (size_ == 0) {
        Clear();
        return;
    }
    if (buffer_.GetSize() != size_) buffer_.Resize(size_);
}
