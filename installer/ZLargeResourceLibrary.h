#pragma once
// The installer's container: file contents, each compressed on its own (or raw), then the setup
// definition as an XML index and a 28-byte footer (MD5 of the index text, the stored index size
// and the flags). Once opened, the library is the root item of the setup definition.

#include <cstdint>
#include <memory>

#include "installer/ZSizeStream.h"
#include "io/ZStdFileStream.h"
#include "io/ZXmlItem.h"

class ZSHA256Stream;

// The stream of one file entry; owns its decompressor and, when opened with duplication, its
// own file handle.
class ZLargeResourceLibraryStream : public ZSizeStream {
public:
    ZLargeResourceLibraryStream();
    ~ZLargeResourceLibraryStream() override;

    // As the window's, but an entry whose source ends before its size was delivered throws
    // "Source compressed stream has invalid content." (code 256), and the read that delivers
    // the last byte of an entry with a digest throws "Resource library file is corrupt." when
    // the content read from the start does not match it.
    int32_t Read(void* buffer, int32_t count) override;

    // Takes ownership of a file handle opened for this entry.
    void AdoptDuplicate(ZStream* file) { duplicate_ = file; }
    // The SHA-256 the whole content must have.
    void ExpectDigest(const uint8_t digest[32]);

private:
    ZStream* duplicate_ = nullptr;
    std::unique_ptr<ZSHA256Stream> hash_; // null without a digest to check
    uint8_t expected_[32] = {};
    int64_t hashed_ = 0; // bytes from the start that went into the hash
};

class ZLargeResourceLibrary : public ZXmlItem {
public:
    // Footer flags.
    enum : uint32_t { ContentsCompressed = 1, IndexCompressed = 2, Bzip2 = 4 };
    static constexpr int64_t MaxIndexSize = 2097152;
    // The most a compressed index may grow to: a setup definition is a few kilobytes of XML.
    static constexpr int64_t MaxIndexTextSize = 16777216;
    static constexpr int32_t FooterSize = 28;

    ZLargeResourceLibrary() = default;

    // Reads, checks and parses the index from a seekable source (remembered, not owned).
    // Throws "Could not read required data from stream." (code 256) for a cut footer or index,
    // "Invalid large resource library format." for an index size out of range and "Resource
    // library file is corrupt." when the index does not match its digest.
    void Open(ZStream* source);
    // A new stream of one entry's decompressed content (the caller owns it). duplicate asks for
    // a file handle of its own, which only the library's own file stream can give ("Cannot
    // duplicate nonfile stream."). "filestart" and "filesize" must describe an entry before the
    // index, else "Resource library file is corrupt.". An entry's "sha256" (64 hexadecimal
    // digits, written by the packer) is checked as the stream is read; a malformed one is
    // "Resource library file is corrupt." at once.
    ZLargeResourceLibraryStream* OpenFile(const ZXmlItem& item, bool duplicate);

    // The library's own file stream: open it on a library file and pass it to Open to allow
    // duplication.
    ZStdFileStream& GetFileStream() { return file_; }
    ZStream* GetSource() const { return source_; }
    bool AreContentsCompressed() const { return contentsCompressed_; }
    bool IsBzip2() const { return bzip2_; }

private:
    ZStdFileStream file_;
    ZStream* source_ = nullptr;
    bool contentsCompressed_ = false;
    bool bzip2_ = false;
    int64_t indexStart_ = 0; // where the stored index begins: no entry reaches beyond it
};
