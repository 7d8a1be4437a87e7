/*
 * Supplies the MPEG decoder with bytes from a stream, a part of another source or the packets of
 * one audio stream, and parses frame headers. Sources can be stacked: the sub-range and the
 * demultiplexer read through a source they only refer to, which must outlive them and advances as
 * they read. Their Peek keeps looked-at bytes in peeked_, and their Read must deliver those first.
 * The ZStream adapter leaves peeked_ unused and seeks back instead.
 */
#include "io/ZMpegSource.h"

#include <cstring>

#include "core/ZException.h"
#include "core/ZStream.h"

namespace mp3dec {

binfile::~binfile() = default;

// Moves the caller's buffer and n past the bytes delivered, so the caller goes on with only the
// rest: with 4 peeked and n = 10, it returns 4 and leaves n at 6.
int32_t binfile::TakePeeked(uint8_t*& buffer, int32_t& n) {
    if (peeked_.empty() || n <= 0) return 0;
    const int32_t count = n < int32_t(peeked_.size()) ? n : int32_t(peeked_.size());
    std::memcpy(buffer, peeked_.data(), size_t(count));
    peeked_.erase(peeked_.begin(), peeked_.begin() + count);
    buffer += count;
    n -= count;
    return count;
}

int32_t binfile::Peek(void* buffer, int32_t n) {
    if (n <= 0) return 0;
    // Top up the peeked bytes to n from the source itself (Read would deliver them first).
    while (int32_t(peeked_.size()) < n) {
        std::vector<uint8_t> saved;
        // Read takes from peeked_ first, so it must be empty here or the same bytes would come
        // round again. With 2 peeked and n = 4, the 2 are set aside, 2 more are read and both
        // parts are put back in order.
        saved.swap(peeked_);
        const int32_t want = n - int32_t(saved.size());
        std::vector<uint8_t> more(static_cast<size_t>(want));
        const int32_t got = Read(more.data(), want);
        saved.insert(saved.end(), more.begin(), more.begin() + (got > 0 ? got : 0));
        peeked_.swap(saved);
        // The source has ended; what was gathered stays peeked and the count comes out short.
        if (got <= 0) break;
    }
    const int32_t count = n < int32_t(peeked_.size()) ? n : int32_t(peeked_.size());
    if (count > 0) std::memcpy(buffer, peeked_.data(), size_t(count)); // empty: no buffer at all
    return count;
}

// Skips by reading, for sources that cannot seek: 10000 bytes go as 4096, 4096 and 1808. The
// result is smaller than n when the source ends early.
int64_t binfile::Skip(int64_t n) {
    uint8_t scratch[4096];
    int64_t done = 0;
    while (done < n) {
        const int32_t piece =
            n - done < int64_t(sizeof(scratch)) ? int32_t(n - done) : int32_t(sizeof(scratch));
        const int32_t got = Read(scratch, piece);
        if (got <= 0) break;
        done += got;
    }
    return done;
}

// ---- over a ZStream --------------------------------------------------------------------------

binfileZStream::binfileZStream(ZStream& stream) : stream_(stream) {
    try {
        length_ = stream.GetSize();
    } catch (const ZException&) {
        // A stream that cannot tell its size is still readable; -1 turns off the length limit in
        // Skip.
        length_ = -1;
    }
}

int32_t binfileZStream::Read(void* buffer, int32_t n) {
    if (n <= 0) return 0;
    const int32_t got = stream_.Read(buffer, n);
    return got > 0 ? got : 0;
}

int32_t binfileZStream::Peek(void* buffer, int32_t n) {
    const int32_t got = Read(buffer, n);
    // Needs a stream that can seek backwards, since the bytes are not kept here.
    if (got > 0) stream_.Seek(-int64_t(got), ZStream::FromCurrent);
    return got;
}

int64_t binfileZStream::Skip(int64_t n) {
    if (n <= 0) return 0;
    const int64_t before = GetPosition();
    // Without a known position there is no target to seek to, so the bytes are read and dropped.
    if (before < 0) return binfile::Skip(n);
    int64_t target = before + n;
    if (length_ >= 0 && target > length_) target = length_;
    // The distance is worked out from the position reached, so a seek that stops short is reported
    // as such.
    return SeekTo(target) - before;
}

int64_t binfileZStream::SeekTo(int64_t position) {
    stream_.Seek(position, ZStream::FromStart);
    return GetPosition();
}

int64_t binfileZStream::GetPosition() {
    try {
        return stream_.GetPosition();
    } catch (const ZException&) {
        return -1;
    }
}

// ---- a sub-range -----------------------------------------------------------------------------

binfileSubRange::binfileSubRange(binfile& source, int64_t length)
    : source_(source), length_(length < 0 ? 0 : length), left_(length_) {}

// left_ counts bytes not yet taken from the source, and peeked ones are already off it. For a
// range of 10 with 4 peeked, left_ is 6, and a Read of 20 gives 4 + 6 = 10.
int32_t binfileSubRange::Read(void* buffer, int32_t n) {
    uint8_t* p = static_cast<uint8_t*>(buffer);
    int32_t done = TakePeeked(p, n);
    if (n > left_) n = int32_t(left_);
    if (n > 0) {
        const int32_t got = source_.Read(p, n);
        if (got > 0) {
            left_ -= got;
            done += got;
        }
    }
    return done;
}

// ---- the system-stream demultiplexer ---------------------------------------------------------

binfileSystemStream::binfileSystemStream(binfile& source, uint8_t streamId)
    : source_(source), streamId_(streamId) {}

bool binfileSystemStream::ReadByte(uint8_t& byte) {
    return source_.Read(&byte, 1) == 1;
}

bool binfileSystemStream::Open() {
    return NextPacket();
}

// Must start with the current payload used up, or audio bytes would be searched for start codes;
// Read sees to that. On success payloadLeft_ is above 0, and once ended_ is set each later call
// fails at once.
bool binfileSystemStream::NextPacket() {
    if (ended_) return false;
    uint32_t code = 0xFFFFFFFFu;
    uint8_t byte;
    for (;;) {
        // Find the next start code 00 00 01 xx.
        if (!ReadByte(byte)) {
            ended_ = true;
            return false;
        }
        code = (code << 8) | byte;
        if ((code & 0xFFFFFF00u) != 0x00000100u) continue;
        const uint8_t id = uint8_t(code);
        // Reset so that bytes of this code cannot form part of the next match.
        code = 0xFFFFFFFFu;
        if (id == 0xB9) { // end code
            ended_ = true;
            return false;
        }
        if (id == 0xBA) { // pack header
            uint8_t first;
            if (!ReadByte(first)) continue;
            if ((first & 0xC0) == 0x40) {
                // MPEG-2 program stream: 10 bytes in all, then the stuffing the last one counts.
                uint8_t rest[9];
                if (source_.Read(rest, 9) < 9) continue;
                source_.Skip(rest[8] & 7);
            } else {
                // An MPEG-1 pack header has 8 bytes after the start code, and one has been read.
                source_.Skip(7);
            }
            continue;
        }
        if (id < 0xBB) continue; // a video or slice start code: not a packet
        uint8_t lengthBytes[2];
        if (source_.Read(lengthBytes, 2) < 2) {
            ended_ = true;
            return false;
        }
        int64_t length = (int64_t(lengthBytes[0]) << 8) | lengthBytes[1];
        if (id != streamId_) {
            // Skipping the whole packet keeps its contents from being mistaken for start codes.
            source_.Skip(length);
            continue;
        }
        // The packet header: stuffing, the buffer field and the time stamps (MPEG-1), or the
        // MPEG-2 header with its own length.
        if (!ReadByte(byte)) continue;
        // From here length falls with each header byte passed, so that what remains is the
        // payload.
        --length;
        if ((byte & 0xC0) == 0x80) {
            uint8_t flags[2];
            if (source_.Read(flags, 2) < 2) continue;
            length -= 2;
            // The second flag byte counts the header bytes still to come: a length of 100 with a
            // count of 5 leaves 100 - 1 - 2 - 5 = 92.
            source_.Skip(flags[1]);
            length -= flags[1];
        } else {
            // MPEG-1 header, its parts told apart by their top bits. A length of 20 with two
            // stuffing bytes, the 2-byte buffer field and one 5-byte time stamp leaves 11.
            while (byte == 0xFF && length > 0) {
                if (!ReadByte(byte)) break;
                --length;
            }
            if ((byte & 0xC0) == 0x40) {
                uint8_t extra[2];
                source_.Read(extra, 1);
                length -= 1;
                if (!ReadByte(byte)) continue;
                --length;
                (void)extra;
            }
            if ((byte & 0xF0) == 0x20) {
                // One time stamp takes 5 bytes and two take 10; the first byte has been read in
                // both cases.
                source_.Skip(4);
                length -= 4;
            } else if ((byte & 0xF0) == 0x30) {
                source_.Skip(9);
                length -= 9;
            }
            // 0x0F: no time stamps; anything else is taken as the same.
        }
        // Nothing but header: the search goes on, as Read relies on a payload it can take bytes
        // from.
        if (length <= 0) continue;
        payloadLeft_ = length;
        return true;
    }
}

int32_t binfileSystemStream::Read(void* buffer, int32_t n) {
    uint8_t* p = static_cast<uint8_t*>(buffer);
    int32_t done = TakePeeked(p, n);
    // Joins payloads across packets, so a frame split between two packets reaches the decoder
    // whole. The first Read also finds a packet by itself if Open was not called.
    while (n > 0) {
        if (payloadLeft_ <= 0 && !NextPacket()) break;
        const int32_t piece = n < payloadLeft_ ? n : int32_t(payloadLeft_);
        const int32_t got = source_.Read(p, piece);
        if (got <= 0) {
            // The source ended inside a packet, so no further packet is looked for.
            ended_ = true;
            payloadLeft_ = 0;
            break;
        }
        payloadLeft_ -= got;
        p += got;
        n -= got;
        done += got;
    }
    return done;
}

// ---- the header probe ------------------------------------------------------------------------

bool ZParseMpegHeader(const uint8_t h[4], ZMpegFrameInfo& info) {
    if (h[0] != 0xFF || h[1] < 0xE0) return false;
    const int32_t versionBits = (h[1] >> 3) & 3; // 0 MPEG-2.5, 1 reserved, 2 MPEG-2, 3 MPEG-1
    const int32_t layerBits = (h[1] >> 1) & 3;   // 0 reserved, 1 III, 2 II, 3 I
    if (versionBits == 1 || layerBits == 0) return false;
    const int32_t version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    const int32_t layer = 4 - layerBits;
    if (version == 25 && layer != 3) return false;
    const int32_t rateIndex = (h[2] >> 2) & 3;
    // Index 3 here, like 15 for the bit rate below, would read past the end of its table.
    if (rateIndex == 3) return false;
    const int32_t bitrateIndex = h[2] >> 4;
    if (bitrateIndex == 0 || bitrateIndex == 15) return false;

    static const int32_t rates[3] = {44100, 48000, 32000};
    static const int16_t bitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    info.version = version;
    info.layer = layer;
    // The table holds the MPEG-1 rates; MPEG-2 halves them and MPEG-2.5 quarters them, so 44100
    // becomes 22050 or 11025.
    info.sampleRate = rates[rateIndex] / (version == 1 ? 1 : version == 2 ? 2 : 4);
    // Channel mode 3 is mono; the other three carry two channels.
    info.stereo = (h[3] >> 6) != 3;
    info.bitRate = bitrates[version == 1 ? 0 : 1][layer - 1][bitrateIndex] * 1000;
    return true;
}

bool ZProbeMpegHeader(binfile& source, ZMpegFrameInfo& info) {
    uint8_t header[4];
    // Peeking leaves the header in place, since the decoder needs the frame from its first byte.
    if (source.Peek(header, 4) < 4) return false;
    return ZParseMpegHeader(header, info);
}

} // namespace mp3dec
