#include "core/module/ZStyleResources.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZStream.h"
#include "core/ZTranslate.h"
#include "core/module/ZModule.h"
#include "io/ZStdFileStream.h"

namespace {

// Pieces in which data of a stream whose size is not known is read, so that a header announcing
// more than the stream holds never makes a block of that size.
constexpr int32_t ReadPiece = 64 * 1024;

uint32_t ReadHeaderWord(ZStream& stream) {
    uint8_t bytes[4];
    if (stream.Read(bytes, 4) < 4) ZThrowStreamReadError();
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void WriteWord(ZStream& stream, uint32_t value) {
    uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    stream.Write(bytes, 4);
}

// The bytes left in the stream, or -1 when the stream cannot tell.
int64_t RemainingBytes(ZStream& stream) {
    try {
        int64_t size = stream.GetSize();
        int64_t position = stream.GetPosition();
        if (size < 0 || position < 0) return -1;
        return size > position ? size - position : 0;
    } catch (const ZException&) {
        return -1;
    }
}

// A length announced by the header, as a count the stream must still hold. Lengths that no
// stream of the framework can hold and lengths beyond a known end are short reads.
int32_t CheckedLength(ZStream& stream, uint32_t length) {
    if (length > 0x7FFFFFFFu) ZThrowStreamReadError();
    int64_t remaining = RemainingBytes(stream);
    if (remaining >= 0 && int64_t(length) > remaining) ZThrowStreamReadError();
    return int32_t(length);
}

// Reads exactly count bytes into a block made with malloc; a short read frees it and throws.
uint8_t* ReadBlock(ZStream& stream, int32_t count, bool sizeKnown) {
    if (count == 0) return nullptr;
    int32_t capacity = sizeKnown ? count : std::min(count, ReadPiece);
    uint8_t* block = static_cast<uint8_t*>(std::malloc(size_t(capacity)));
    if (!block) ZThrow(ZTranslate("Out of memory."));
    int32_t done = 0;
    while (done < count) {
        if (done == capacity) {
            int32_t grown = count - capacity > capacity ? capacity * 2 : count;
            uint8_t* larger = static_cast<uint8_t*>(std::realloc(block, size_t(grown)));
            if (!larger) {
                std::free(block);
                ZThrow(ZTranslate("Out of memory."));
            }
            block = larger;
            capacity = grown;
        }
        int32_t got;
        try {
            got = stream.Read(block + done, capacity - done);
        } catch (...) {
            std::free(block);
            throw;
        }
        if (got <= 0) {
            std::free(block);
            ZThrowStreamReadError();
        }
        done += got;
    }
    return block;
}

[[noreturn]] void ThrowInvalidPlacement(const ZString& id) {
    ZString message = ZTranslate("Invalid file contents. ");
    message += ZFormat(ZTranslate("Invalid resource offset or size ({0}).")).Arg(id).ToString();
    ZThrow(message, ZException::InvalidData);
}

// The largest index a container's compressed index may inflate to. A real index names a few
// hundred resources in some tens of kilobytes; the limit keeps a small file from making millions
// of index elements (a few kilobytes of zlib data can inflate to hundreds of megabytes).
constexpr size_t MaxIndexBytes = 1 << 20;

[[noreturn]] void ThrowIndexTooLarge() {
    ZString message = ZTranslate("Invalid file contents. ");
    message += ZFormat(ZTranslate("The resource index is larger than {0} bytes."))
                   .Arg(int64_t(MaxIndexBytes))
                   .ToString();
    ZThrow(message, ZException::InvalidData);
}

// Reads the index from its L bytes: zlib data inflated to at most MaxIndexBytes, or, when the
// bytes are no zlib data (or inflate to no XML), the bytes themselves as plain XML.
void LoadIndex(ZXmlItem& index, uint8_t* bytes, int32_t length) {
    ZMemoryStream packed;
    packed.Attach(bytes, length);
    struct Detach {
        ZMemoryStream& stream;
        ~Detach() { stream.Clear(); }
    } detach{packed};
    std::vector<uint8_t> plain;
    bool inflated = false, tooLarge = false;
    try {
        ZZLibStream zlib(&packed, false, 100);
        uint8_t piece[16384];
        for (;;) {
            const int32_t got = zlib.Read(piece, int32_t(sizeof piece));
            if (got <= 0) break;
            if (plain.size() + size_t(got) > MaxIndexBytes) {
                tooLarge = true;
                break;
            }
            plain.insert(plain.end(), piece, piece + got);
        }
        inflated = !tooLarge;
    } catch (const ZException&) {
        // No zlib data: read below as plain XML.
    }
    if (tooLarge) ThrowIndexTooLarge();
    if (inflated) {
        ZMemoryStream text;
        text.Attach(plain.data(), int32_t(plain.size()));
        Detach again{text};
        try {
            if (index.LoadFromStream(text)) return;
        } catch (const ZException&) {
        }
    }
    packed.Seek(0, ZStream::FromStart);
    index.LoadFromStream(packed);
}

// A decimal attribute value as a 64-bit number (the reader of every number of the index).
int64_t DecimalValue(const ZString& text) {
    return ZString::ToInt64(text, 10);
}

} // namespace

// ---- ZResource -----------------------------------------------------------------------------

ZResource::ZResource(const ZString& id, uint8_t compressed, ZXmlItem* element, uint8_t* data, int32_t size)
    : id_(id), compressed_(compressed), element_(element), size_(size) {
    memory_.Attach(data, size);
}

ZResource::~ZResource() = default;

void ZResource::Rewind() {
    memory_.Seek(0, ZStream::FromStart);
}

ZMemoryStream& ZResource::GetMemoryStream() {
    if (compressed_) ZThrow("Attempt to attach compressed resource using memory-stream.");
    memory_.Seek(0, ZStream::FromStart);
    return memory_;
}

ZStream& ZResource::OpenReadStream() {
    memory_.Seek(0, ZStream::FromStart);
    if (!compressed_) return memory_;
    zlib_.Open(&memory_, false, 100);
    return zlib_;
}

// ---- ZStyleResources -----------------------------------------------------------------------

ZStyleResources::ZStyleResources() = default;

ZStyleResources::~ZStyleResources() {
    resources_.Clear();
    ReleaseData();
}

void ZStyleResources::ReleaseData() {
    if (data_ && !notOwned_) std::free(data_);
    data_ = nullptr;
    length_ = 0;
    notOwned_ = false;
}

void ZStyleResources::Clear() {
    resources_.Clear();
    index_.ClearContent();
    ReleaseData();
}

bool ZStyleResources::IsIndexEmpty() const {
    return index_.GetSubItemCount() == 0 && index_.GetAttributeCount() == 0;
}

void ZStyleResources::LoadFromMemoryStream(ZMemoryStream& stream) {
    Clear();
    try {
        ReadHeaderWord(stream); // reserved
        uint32_t indexLength = ReadHeaderWord(stream);
        uint32_t dataLength = ReadHeaderWord(stream);

        int32_t L = CheckedLength(stream, indexLength);
        LoadIndex(index_, stream.GetCurrentData(), L);
        stream.Seek(L, ZStream::FromCurrent);

        int32_t D = CheckedLength(stream, dataLength);
        data_ = D ? stream.GetCurrentData() : nullptr;
        length_ = D;
        notOwned_ = true;
    } catch (...) {
        // A container that could not be read is left empty.
        Clear();
        throw;
    }
    BuildResources();
}

void ZStyleResources::ReadResourceBlock(ZStream& stream) {
    Clear();
    try {
        ReadHeaderWord(stream); // reserved
        uint32_t indexLength = ReadHeaderWord(stream);
        uint32_t dataLength = ReadHeaderWord(stream);

        int32_t L = CheckedLength(stream, indexLength);
        {
            uint8_t* bytes = ReadBlock(stream, L, RemainingBytes(stream) >= 0);
            try {
                LoadIndex(index_, bytes, L);
            } catch (...) {
                std::free(bytes);
                throw;
            }
            std::free(bytes);
        }

        int32_t D = CheckedLength(stream, dataLength);
        data_ = ReadBlock(stream, D, RemainingBytes(stream) >= 0);
        length_ = D;
        notOwned_ = false;
    } catch (...) {
        Clear();
        throw;
    }
    BuildResources();
}

void ZStyleResources::LoadFromFile(const ZString& path) {
    ZStdFileStream file(path, ZStdFileStream::OpenRead);
    ReadResourceBlock(file);
    file.Close();
}

void ZStyleResources::BuildResources() {
    ZXmlItem* resources = index_.GetOrAddSubItem("resources");
    ZXmlItemPrefixIterator children(resources, "resource");
    while (ZXmlItem* element = children.Next()) {
        ZString id = element->GetRequiredAttribute("id");
        uint8_t compressed = uint8_t(DecimalValue(element->GetAttribute("compressed", "0")));
        int64_t size = DecimalValue(element->GetRequiredAttribute("size"));
        int64_t offset = DecimalValue(element->GetRequiredAttribute("offset"));
        // The bytes must lie inside the data block.
        if (offset < 0 || size < 0 || offset > length_ || size > length_ - offset) ThrowInvalidPlacement(id);
        resources_.Add(
            new ZResource(id, compressed, element, data_ ? data_ + offset : nullptr, int32_t(size)));
    }
}

void ZStyleResources::WriteToStream(ZStream& stream) const {
    ZMemoryStream index;
    index_.WriteCompressedToStream(index);
    int32_t L = int32_t(index.GetSize());
    WriteWord(stream, 0);
    WriteWord(stream, uint32_t(L));
    WriteWord(stream, uint32_t(length_));
    if (L) stream.Write(index.GetData(), L);
    if (length_) stream.Write(data_, length_);
}

ZResource& ZStyleResources::GetResource(const ZString& id) {
    for (ZResource* resource : resources_) {
        if (ZString::CompareNoCase(resource->GetId(), id) == 0) {
            resource->Rewind();
            return *resource;
        }
    }
    ZThrow(ZFormat(ZTranslate("Cannot find requested resource ({0}).")).Arg(id).ToString());
}

bool ZStyleResources::Contains(const ZString& id) const {
    for (ZResource* resource : resources_)
        if (ZString::CompareNoCase(resource->GetId(), id) == 0) return true;
    return false;
}

void ZStyleResources::SetData(const void* data, int32_t length) {
    resources_.Clear();
    ReleaseData();
    if (length <= 0) return;
    data_ = static_cast<uint8_t*>(std::malloc(size_t(length)));
    if (!data_) ZThrow(ZTranslate("Out of memory."));
    std::memcpy(data_, data, size_t(length));
    length_ = length;
}

// ---- the built-in block --------------------------------------------------------------------

ZGlobalResourceBlockInfo ZGlobalResourceBlock;

void ZRegisterGlobalResourceBlob(const void* data, int32_t size) {
    ZGlobalResourceBlock.data = static_cast<const uint8_t*>(data);
    ZGlobalResourceBlock.size = data ? size : 0;
}

void ZLoadGlobalResources() {
    try {
        if (!ZGlobalResourceBlock.data || !ZModuleInstance) return;
        ZMemoryStream block;
        // Read only: the container never writes through the attached memory.
        block.Attach(const_cast<uint8_t*>(ZGlobalResourceBlock.data), ZGlobalResourceBlock.size);
        ZModuleInstance->GetResources().LoadFromMemoryStream(block);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZLoadGlobalResources");
    }
}
