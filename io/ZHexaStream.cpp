/*
 * Turns bytes into upper-case hexadecimal text on the target stream and reads such text back, two
 * characters per byte, in pieces that fit a stack buffer. GetPosition and GetSize halve the
 * target's figures, so they count bytes, not characters.
 */
#include "io/ZHexaStream.h"

#include <algorithm>

namespace {
const char kDigits[] = "0123456789ABCDEF";
constexpr int32_t kPiece = 128;
} // namespace

void ZHexaStream::Write(const void* data, int32_t count) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    char text[2 * kPiece];
    while (count > 0) {
        int32_t piece = std::min(count, kPiece);
        for (int32_t i = 0; i < piece; ++i) {
            // The high half comes first: 0x3F gives 3 and 15, written as "3F".
            text[2 * i] = kDigits[bytes[i] >> 4];
            text[2 * i + 1] = kDigits[bytes[i] & 15];
        }
        target_->Write(text, 2 * piece);
        bytes += piece;
        count -= piece;
    }
}

int32_t ZHexaStream::Read(void* buffer, int32_t count) {
    if (count < 1) return 0;
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    char text[2 * kPiece];
    int32_t total = 0;
    while (total < count) {
        int32_t piece = std::min(count - total, kPiece);
        int32_t got = target_->Read(text, 2 * piece);
        int32_t pairs = got > 0 ? got / 2 : 0;
        for (int32_t i = 0; i < pairs; ++i)
            bytes[total + i] = uint8_t((ZString::HexDigitValue(char16_t(uint8_t(text[2 * i]))) << 4) |
                                       ZString::HexDigitValue(char16_t(uint8_t(text[2 * i + 1]))));
        total += pairs;
        // Fewer pairs than asked for mean the target has no more to give for now, so Read returns
        // the bytes decoded so far instead of asking again.
        if (pairs < piece) break;
    }
    return total;
}

void ZHexaStream::Seek(int64_t offset, int32_t origin) {
    target_->Seek(offset, origin);
}

int64_t ZHexaStream::GetPosition() {
    return target_->GetPosition() / 2;
}

void ZHexaStream::Flush() {
    target_->Flush();
}

bool ZHexaStream::IsEndOfStream() {
    return target_->IsEndOfStream();
}

int64_t ZHexaStream::GetSize() {
    return target_->GetSize() / 2;
}
