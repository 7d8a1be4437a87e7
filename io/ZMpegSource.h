#pragma once
// The MPEG audio decoder's byte sources: the adapter over a ZStream, a sub-range view, the
// MPEG-1 system-stream demultiplexer, and the probe of the first frame header.

#include <cstdint>
#include <vector>

class ZStream;

namespace mp3dec {

// A readable, forward-only byte source.
class binfile {
public:
    virtual ~binfile();
    // Up to n bytes; the count delivered, 0 at the end.
    virtual int32_t Read(void* buffer, int32_t n) = 0;
    // Up to n bytes that the next Read delivers again.
    virtual int32_t Peek(void* buffer, int32_t n);
    // Skips up to n bytes forward; the count skipped.
    virtual int64_t Skip(int64_t n);
    // The length when known, else -1.
    virtual int64_t GetLength() { return -1; }
    virtual void Close() {}

protected:
    // The peeked bytes not yet read again (for sources without their own peek).
    int32_t TakePeeked(uint8_t*& buffer, int32_t& n);
    std::vector<uint8_t> peeked_;
};

// The adapter over a ZStream it does not own; its length is the stream's size at construction.
class binfileZStream : public binfile {
public:
    explicit binfileZStream(ZStream& stream);
    int32_t Read(void* buffer, int32_t n) override;
    // Read, then a seek back by the count read.
    int32_t Peek(void* buffer, int32_t n) override;
    int64_t Skip(int64_t n) override;
    int64_t GetLength() override { return length_; }
    // Seek to an absolute position; answers the position reached.
    int64_t SeekTo(int64_t position);
    int64_t GetPosition();

private:
    ZStream& stream_;
    int64_t length_ = -1;
};

// length bytes of another source from its current position.
class binfileSubRange : public binfile {
public:
    binfileSubRange(binfile& source, int64_t length);
    int32_t Read(void* buffer, int32_t n) override;
    int64_t GetLength() override { return length_; }

private:
    binfile& source_;
    int64_t length_;
    int64_t left_;
};

// The payload of the packets of one audio stream of an MPEG-1 (or MPEG-2 program) system
// stream that begins with a pack start code.
class binfileSystemStream : public binfile {
public:
    binfileSystemStream(binfile& source, uint8_t streamId);
    // Finds the first packet of the stream; false when there is none.
    bool Open();
    int32_t Read(void* buffer, int32_t n) override;

private:
    // Moves to the payload of the next packet of the stream; false at the end.
    bool NextPacket();
    bool ReadByte(uint8_t& byte);

    binfile& source_;
    uint8_t streamId_;
    int64_t payloadLeft_ = 0;
    bool ended_ = false;
};

// What the probe reads from the first frame header.
struct ZMpegFrameInfo {
    int32_t version = 0; // 1 MPEG-1, 2 MPEG-2, 25 MPEG-2.5
    int32_t layer = 0;   // 1 to 3
    int32_t sampleRate = 0;
    bool stereo = false;
    int32_t bitRate = 0; // bits per second
};

// Parses a frame header of four bytes; false for no sync, a reserved version, layer or rate
// index, MPEG-2.5 with a layer other than III, and a free-format or bad bit rate.
bool ZParseMpegHeader(const uint8_t header[4], ZMpegFrameInfo& info);
// Peeks the first four bytes of the source and parses them.
bool ZProbeMpegHeader(binfile& source, ZMpegFrameInfo& info);

} // namespace mp3dec
