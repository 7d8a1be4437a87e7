/*
 * Opens a resource library from its end: a fixed-size footer gives the digest, size and flags of
 * an XML index lying just before it, and the index gives the place and size of the entries in
 * front. Open checks and parses the index and must succeed before OpenFile can rely on source_,
 * indexStart_ and the two compression flags. OpenFile turns an index item into a stream limited to
 * that entry, unpacked as it is read. If the item has a SHA-256 digest, the stream hashes what it
 * delivers in order and compares at the last byte.
 */
#include "installer/ZLargeResourceLibrary.h"

#include <cstring>
#include <memory>
#include <vector>

#include "core/ZException.h"
#include "core/ZTranslate.h"
#include "installer/ZBZIPStream.h"
#include "installer/ZLittleEndian.h"
#include "io/ZMD5Stream.h"
#include "io/ZMemoryStream.h"
#include "io/ZZLibStream.h"
#include "io/sha256/ZSHA256Stream.h"

namespace {

[[noreturn]] void ThrowCorrupt() {
    ZThrow(ZTranslate("Resource library file is corrupt."));
}

// Inflates the whole index, refusing one that grows beyond the limit.
void InflateIndex(ZStream& decompressor, ZMemoryStream& plain) {
    char chunk[65536];
    int64_t total = 0;
    for (int32_t got; (got = decompressor.Read(chunk, int32_t(sizeof chunk))) > 0;) {
        total += got;
        // Tested before the chunk is stored, so plain never holds more than the limit; exactly the
        // limit still passes.
        if (total > ZLargeResourceLibrary::MaxIndexTextSize)
            ZThrow(ZTranslate("The index of the resource library is too large."));
        plain.Write(chunk, got);
    }
}

[[noreturn]] void ThrowInvalidContent() {
    ZThrow(ZTranslate("Source compressed stream has invalid content."), ZException::InvalidData);
}

// A decimal attribute that must be there and be a whole number.
int64_t RequiredNumber(const ZXmlItem& item, const char* name) {
    ZString text = item.GetRequiredAttribute(ZString(name));
    text.Trim();
    int32_t used = 0;
    int64_t value = ZString::ToInt64(text, 10, &used);
    // Text such as "12x" fails here, as the parse uses 2 of its 3 characters. The sign is left for
    // OpenFile to check.
    if (text.IsEmpty() || used != text.GetLength()) ThrowCorrupt();
    return value;
}

int HexDigit(char16_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The entry's "sha256", when it has one.
bool EntryDigest(const ZXmlItem& item, uint8_t digest[32]) {
    // The packer writes no empty digest: an empty one counts as none.
    const ZString text = item.GetAttribute("sha256", ZString());
    if (text.IsEmpty()) return false;
    if (text.GetLength() != 64) ThrowCorrupt();
    for (int32_t i = 0; i < 32; ++i) {
        const int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) ThrowCorrupt();
        // Two digits make a byte, the high one first: "aF" gives 10 * 16 + 15 = 175.
        digest[i] = uint8_t(high * 16 + low);
    }
    return true;
}

} // namespace

ZLargeResourceLibraryStream::ZLargeResourceLibraryStream() = default;

// Has to come before the first Read, as hashing counts from byte 0. The digest is copied because
// OpenFile passes a local array.
void ZLargeResourceLibraryStream::ExpectDigest(const uint8_t digest[32]) {
    std::memcpy(expected_, digest, 32);
    hash_ = std::make_unique<ZSHA256Stream>();
    hashed_ = 0;
}

ZLargeResourceLibraryStream::~ZLargeResourceLibraryStream() {
    ReleaseStream(); // the decompressor reads from the duplicate: it goes first
    delete duplicate_;
}

int32_t ZLargeResourceLibraryStream::Read(void* buffer, int32_t count) {
    const int64_t before = position_;
    int32_t got = ZSizeStream::Read(buffer, count);
    // Getting nothing before size_ is reached means the data ran out early; at size_ itself a 0 is
    // the normal end.
    if (got <= 0 && count > 0 && position_ < size_) ThrowInvalidContent();
    // Only what follows on from the start counts; after a seek elsewhere the hash waits until
    // reading comes back to where it stopped.
    if (hash_ && got > 0 && before == hashed_) {
        hash_->Write(buffer, got);
        hashed_ += got;
        // For 100 bytes read as 60 and 40, the second call starts at hashed_ = 60, brings it to
        // 100 and compares. The hash is dropped first, so seeking back and reading again does not
        // repeat the comparison.
        if (hashed_ == size_) {
            ZMemoryStream digest;
            hash_->WriteDigest(digest);
            hash_.reset();
            if (std::memcmp(digest.GetData(), expected_, 32) != 0) ThrowCorrupt();
        }
    }
    return got;
}

// Keeps the pointer for OpenFile to read from later, so the source must outlive that use.
void ZLargeResourceLibrary::Open(ZStream* source) {
    source_ = source;
    const int64_t size = source->GetSize();
    if (size < FooterSize) ZThrowStreamReadError();
    source->Seek(-FooterSize, ZStream::FromEnd);
    uint8_t footer[FooterSize];
    ZReadRequired(*source, footer, FooterSize);
    const int64_t stored = ZReadInt64LE(footer + 16);
    const uint32_t flags = ZReadUInt32LE(footer + 24);
    // A negative size has its upper bits set when taken as unsigned, so the first test refuses it
    // too.
    if ((uint64_t(stored) >> 32) != 0 || stored > MaxIndexSize)
        ZThrow(ZTranslate("Invalid large resource library format."));
    if (stored > size - FooterSize) ZThrowStreamReadError();
    contentsCompressed_ = (flags & ContentsCompressed) != 0;
    // One flag picks the method for the index and the entries alike.
    bzip2_ = (flags & Bzip2) != 0;
    // In a file of 10000 bytes with 500 stored, the index starts at 9500 - FooterSize.
    indexStart_ = size - FooterSize - stored;

    // The size was checked above: nothing larger is ever allocated for the index.
    std::vector<uint8_t> bytes(size_t(stored) + 1);
    source->Seek(-(stored + FooterSize), ZStream::FromEnd);
    if (ZReadFully(*source, bytes.data(), int32_t(stored)) != int32_t(stored)) ZThrowStreamReadError();
    ZMemoryStream packed;
    packed.Attach(bytes.data(), int32_t(stored));
    packed.Seek(0, ZStream::FromStart);

    ZMemoryStream plain;
    ZMemoryStream* index = &packed;
    if (flags & IndexCompressed) {
        if (bzip2_) {
            ZBZIPStream decompressor(&packed, false, 100);
            InflateIndex(decompressor, plain);
            decompressor.Close();
        } else {
            ZZLibStream decompressor(&packed, false, 100);
            InflateIndex(decompressor, plain);
            decompressor.Close();
        }
        index = &plain;
    }
    index->Seek(0, ZStream::FromStart);

    // The footer's digest covers the index text after any unpacking, and it is compared before the
    // XML is parsed.
    ZMD5Stream md5(0);
    md5.Write(index->GetData(), int32_t(index->GetSize()));
    md5.Finish();
    ZMemoryStream digest;
    md5.WriteDigest(digest);
    if (digest.GetSize() != 16 || std::memcmp(digest.GetData(), footer, 16) != 0) ThrowCorrupt();

    if (!LoadFromStream(*index)) ZThrow(ZTranslate("The XML does not contain any elements."));
}

ZLargeResourceLibraryStream* ZLargeResourceLibrary::OpenFile(const ZXmlItem& item, bool duplicate) {
    const int64_t start = RequiredNumber(item, "filestart");
    const int64_t size = RequiredNumber(item, "filesize");
    if (!source_) ThrowCorrupt();
    // Entries lie before the index: a raw one wholly, a compressed one at least by its start.
    if (start < 0 || size < 0) ThrowCorrupt();
    // With the index at 1000, a raw entry at 900 may have 100 bytes but not 101. Subtracting
    // avoids the overflow that start + size could cause. A compressed entry's end cannot be tested
    // this way, because its size counts unpacked bytes.
    if (contentsCompressed_ ? start >= indexStart_ && size > 0 : size > indexStart_ - start) ThrowCorrupt();

    uint8_t digest[32];
    const bool checked = EntryDigest(item, digest);
    auto entry = std::make_unique<ZLargeResourceLibraryStream>();
    ZStream* base = source_;
    if (duplicate) {
        // A duplicate is a second handle opened by path, with a position of its own, so it needs
        // the library to have been read from file_.
        if (source_ != &file_) ZThrow(ZTranslate("Cannot duplicate nonfile stream."));
        auto* copy = new ZStdFileStream();
        // Handed over before it is opened, so that the entry's destructor deletes it if Open
        // throws.
        entry->AdoptDuplicate(copy);
        copy->Open(file_.GetPath(), ZStdFileStream::OpenRead);
        base = copy;
    }
    if (size == 0) {
        // Nothing to read: the entry never touches its source.
        if (checked) {
            // The stream compares its digest only after delivering bytes, which an empty entry
            // never does, so it is compared here.
            uint8_t empty[32];
            ZSHA256Stream::Digest("", 0, empty);
            if (std::memcmp(empty, digest, 32) != 0) ThrowCorrupt();
        }
        entry->SetWindow(base, false, true, 0, 0);
        return entry.release();
    }
    if (checked) entry->ExpectDigest(digest);
    // The decompressor starts reading wherever base stands, so the seek comes first.
    base->Seek(start, ZStream::FromStart);
    if (contentsCompressed_) {
        ZStream* decompressor = bzip2_ ? static_cast<ZStream*>(new ZBZIPStream(base, false, 100))
                                       : static_cast<ZStream*>(new ZZLibStream(base, false, 100));
        entry->SetWindow(decompressor, true, true, decompressor->GetPosition(), size);
    } else {
        entry->SetWindow(base, false, true, base->GetPosition(), size);
    }
    return entry.release();
}
