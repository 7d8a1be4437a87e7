#pragma once
// The installer's container: file contents, each compressed on its own (or raw), then the setup
// definition as an XML index and a 28-byte footer (MD5 of the index text, the stored index size
// and the flags). Once opened, the library is the root item of the setup definition.

#include <cstdint>

#include "installer/ZSizeStream.h"
#include "io/ZStdFileStream.h"
#include "io/ZXmlItem.h"

// The stream of one file entry; owns its decompressor and, when opened with duplication, its
// own file handle.
class ZLargeResourceLibraryStream : public ZSizeStream {
public:
    ZLargeResourceLibraryStream() = default;
    ~ZLargeResourceLibraryStream() override;

    // As the window's, but an entry whose source ends before its size was delivered throws
    // "Source compressed stream has invalid content." (code 256).
    int32_t Read(void* buffer, int32_t count) override;

    // Takes ownership of a file handle opened for this entry.
    void AdoptDuplicate(ZStream* file) { duplicate_ = file; }

private:
    ZStream* duplicate_ = nullptr;
};

class ZLargeResourceLibrary : public ZXmlItem {
public:
    // Footer flags.
    enum : uint32_t { ContentsCompressed = 1, IndexCompressed = 2, Bzip2 = 4 };
    static constexpr int64_t MaxIndexSize = 2097152;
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
    // index, else "Resource library file is corrupt.".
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
