#pragma once
// Text codecs: ZString text to bytes and back, for whole texts and line by line for
// the text reader and writer.

#include <cstdint>

#include "core/ZBuffer.h"
#include "core/ZCodePages.h"
#include "core/ZString.h"

class ZStream;
class ZTextReader;
class ZWriteBuffer;

class ZEncoding {
public:
    // A codec keeps no state of its own; the state of line reading and writing lies in
    // the reader's byte window and the writer's byte buffer. Codecs are process-wide
    // objects and are never deleted.
    class Codec {
    public:
        // The codec's name, as a literal.
        virtual ZString GetName() const = 0;
        // Decodes bytes up to a NUL character or the end of the block.
        virtual ZString Decode(const ZBuffer& bytes) const = 0;
        // A new block with the text; terminate appends one NUL of the target width.
        virtual ZBuffer Encode(const ZString& text, bool terminate) const = 0;
        // Reads (and checks) the file header directly from the stream.
        virtual void ReadHeader(ZStream& stream) const = 0;
        // Writes the file header directly to the stream.
        virtual void WriteHeader(ZStream& stream) const = 0;
        // One line from the reader's window, without its line end; CR is skipped
        // anywhere, LF or NUL ends the line. False when nothing was left.
        virtual bool ReadLine(ZTextReader& window, ZString& line) const = 0;
        // The text encoded into the writer's buffer.
        virtual void Write(ZWriteBuffer& buffer, const ZString& text) const = 0;
        // The text and one line feed, through Write.
        virtual void WriteLine(ZWriteBuffer& buffer, const ZString& text) const;

    protected:
        constexpr Codec() = default;
        ~Codec() = default;
    };

    // 8-bit text: bytes widened by sign extension; Encode folds accented letters and
    // cuts to 8 bits, Write only cuts.
    class ASCIICodec final : public Codec {
    public:
        constexpr ASCIICodec() = default;
        ZString GetName() const override;
        ZString Decode(const ZBuffer& bytes) const override;
        ZBuffer Encode(const ZString& text, bool terminate) const override;
        void ReadHeader(ZStream& stream) const override;
        void WriteHeader(ZStream& stream) const override;
        bool ReadLine(ZTextReader& window, ZString& line) const override;
        void Write(ZWriteBuffer& buffer, const ZString& text) const override;
        static const ASCIICodec Instance;
    };

    // UTF-8 without a byte-order mark (one is skipped on input).
    class UTF8Codec final : public Codec {
    public:
        constexpr UTF8Codec() = default;
        ZString GetName() const override;
        ZString Decode(const ZBuffer& bytes) const override;
        ZBuffer Encode(const ZString& text, bool terminate) const override;
        void ReadHeader(ZStream& stream) const override;
        void WriteHeader(ZStream& stream) const override;
        bool ReadLine(ZTextReader& window, ZString& line) const override;
        void Write(ZWriteBuffer& buffer, const ZString& text) const override;
        void WriteLine(ZWriteBuffer& buffer, const ZString& text) const override;
        static const UTF8Codec Instance;
    };

    // Little-endian UTF-16 with the byte-order mark FF FE.
    class UTF16Codec final : public Codec {
    public:
        constexpr UTF16Codec() = default;
        ZString GetName() const override;
        ZString Decode(const ZBuffer& bytes) const override;
        ZBuffer Encode(const ZString& text, bool terminate) const override;
        void ReadHeader(ZStream& stream) const override;
        void WriteHeader(ZStream& stream) const override;
        bool ReadLine(ZTextReader& window, ZString& line) const override;
        void Write(ZWriteBuffer& buffer, const ZString& text) const override;
        static const UTF16Codec Instance;
    };

    struct CodePageTable;

    // One of the built-in 8-bit code pages; reached through GetCodec.
    class TableCodec final : public Codec {
    public:
        explicit constexpr TableCodec(CodePageTable* table) : table_(table) {}
        ZString GetName() const override;
        ZString Decode(const ZBuffer& bytes) const override;
        ZBuffer Encode(const ZString& text, bool terminate) const override;
        void ReadHeader(ZStream& stream) const override;
        void WriteHeader(ZStream& stream) const override;
        bool ReadLine(ZTextReader& window, ZString& line) const override;
        void Write(ZWriteBuffer& buffer, const ZString& text) const override;

        const ZCodePage& GetCodePage() const;
        // Builds the reverse lookup of the code page once (safe from several threads).
        void BuildReverseTable() const;
        // The byte of a unit of 0x80 or more, or -1 when the code page has none.
        int32_t FindByte(char16_t unit) const;

    private:
        CodePageTable* table_;
    };

    // The codec for an encoding name (any case): empty -> ASCII, "utf8"/"utf-8",
    // "utf16"/"utf-16", or a name or alias of a built-in code page. Anything else throws
    // "No codec found for encoding {0}." (code 0). The codec is shared; never delete it.
    static const Codec* GetCodec(const ZString& name);

    // The 28 code-page codecs, in table order.
    static int32_t GetTableCodecCount();
    static const TableCodec* GetTableCodec(int32_t index);
};
