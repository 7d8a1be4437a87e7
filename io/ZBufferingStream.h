#pragma once
// A filter stream that codes data in fixed-size blocks: written bytes are collected into
// plain blocks of P bytes, each full block goes through the block modification processor
// (the chaining mode) and the subclass's block coder, and the C coded bytes go to the
// target. Reading does the reverse. The target is not owned.
//
// Writers call Close after the last write: the destructor drops a pending partial block.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZStream.h"

class ZBufferingStream : public ZStream {
public:
    class BlockModificationProcessor {
    public:
        virtual ~BlockModificationProcessor();
        virtual void SetBlockSizes(int32_t plainSize, int32_t codedSize);
        // Prepares a plain block of length bytes for coding; the base pads it with zeros to
        // P and answers true (code it). False: write the length bytes as they are.
        virtual bool PrepareEncode(uint8_t* plain, int32_t& length);
        virtual void FinishEncode(const uint8_t* coded);
        // Prepares length coded bytes; false: hand them out as they are.
        virtual bool PrepareDecode(uint8_t* coded, int32_t& length);
        virtual void FinishDecode(uint8_t* plain);

    protected:
        int32_t plainSize_ = 0;
        int32_t codedSize_ = 0;
    };

    // Cipher-block chaining with a zero initialisation vector; a final partial block is
    // masked with the plain block before it and keeps its length.
    class CBCBlockModification : public BlockModificationProcessor {
    public:
        void SetBlockSizes(int32_t plainSize, int32_t codedSize) override;
        bool PrepareEncode(uint8_t* plain, int32_t& length) override;
        void FinishEncode(const uint8_t* coded) override;
        bool PrepareDecode(uint8_t* coded, int32_t& length) override;
        void FinishDecode(uint8_t* plain) override;

    private:
        std::vector<uint8_t> previousPlain_;
        std::vector<uint8_t> previousCoded_;
        std::vector<uint8_t> pendingCoded_;
    };

    // processor null: the base processor (no chaining).
    explicit ZBufferingStream(ZStream& target, BlockModificationProcessor* processor = nullptr);
    ~ZBufferingStream() override;
    ZBufferingStream(const ZBufferingStream&) = delete;
    ZBufferingStream& operator=(const ZBufferingStream&) = delete;

    void Write(const void* data, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    // Codes and writes the last, partial plain block.
    virtual void Close();
    virtual void EncodeBlock(const uint8_t* plain, uint8_t* coded) = 0;
    virtual void DecodeBlock(const uint8_t* coded, uint8_t* plain) = 0;

    int32_t GetPlainBlockSize() const { return plainSize_; }
    int32_t GetCodedBlockSize() const { return codedSize_; }

protected:
    // Sizes the blocks (and tells the processor); a size of 0 leaves the stream unusable.
    void SetBlockSizes(int32_t plainSize, int32_t codedSize);
    void SetProcessor(BlockModificationProcessor* processor);

private:
    void CheckInitialized() const;
    void WriteFullBlock();

    ZStream* target_;
    std::unique_ptr<BlockModificationProcessor> processor_;
    std::vector<uint8_t> plain_;
    std::vector<uint8_t> coded_;
    int32_t plainSize_ = 0;
    int32_t codedSize_ = 0;
    int32_t fill_ = 0;        // writing: bytes collected; reading: next unread plain byte
    int32_t plainCount_ = 0;  // reading: valid bytes of the last decoded block
    int32_t rawPosition_ = 0; // reading: next unread byte of an undecodable final block
    int32_t rawCount_ = 0;
};
