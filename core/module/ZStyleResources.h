#pragma once
// The resource container: a 12-byte header {0, L, D} (little-endian uint32), an XML index of L
// bytes (plain or zlib-compressed UTF-8) that names each resource and places it in a data block,
// and the data block of D bytes. Style files and the plug-in's built-in block use it alike.
//
// Every child of the index's "resources" element whose name begins with "resource" (without
// regard to case or accents) is one resource: "id", "offset" and "size" are required, "compressed"
// is optional (default 0). Offsets and sizes are checked against the data block: a resource that
// does not lie inside it is rejected like a missing attribute.

#include <cstdint>

#include "core/ZList.h"
#include "core/ZString.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "io/ZZLibStream.h"

class ZStream;

// One entry of a container. It borrows the container's data block and must not outlive it.
class ZResource {
public:
    ZResource(const ZString& id, uint8_t compressed, ZXmlItem* element, uint8_t* data, int32_t size);
    ZResource(const ZResource&) = delete;
    ZResource& operator=(const ZResource&) = delete;
    ~ZResource();

    const ZString& GetId() const { return id_; }
    bool IsCompressed() const { return compressed_ != 0; }
    ZXmlItem* GetElement() const { return element_; }
    int32_t GetSize() const { return size_; }

    // The memory stream over the resource's bytes, rewound to 0. A compressed resource throws
    // "Attempt to attach compressed resource using memory-stream." (code 0).
    ZMemoryStream& GetMemoryStream();
    // The stream a reader reads the resource from: the rewound memory stream, or for a
    // compressed resource the zlib stream opened for decompression on it.
    ZStream& OpenReadStream();
    // Puts the memory stream back to the resource's first byte.
    void Rewind();

private:
    ZString id_;
    ZMemoryStream memory_;
    ZZLibStream zlib_;
    uint8_t compressed_;
    ZXmlItem* element_;
    int32_t size_;
};

class ZStyleResources {
public:
    ZStyleResources();
    ZStyleResources(const ZStyleResources&) = delete;
    ZStyleResources& operator=(const ZStyleResources&) = delete;
    ~ZStyleResources();

    // Deletes the resources, empties the index and frees the data block when it is owned
    // (memory read without copying belongs to the caller and is only forgotten).
    void Clear();
    // Reads a container at the stream's position without copying: the data block stays in the
    // stream's memory, which must outlive the container's use of it.
    void LoadFromMemoryStream(ZMemoryStream& stream);
    // Reads a container at the stream's position into memory of the container's own.
    void ReadResourceBlock(ZStream& stream);
    // Opens the file for reading and reads the container from it.
    void LoadFromFile(const ZString& path);
    // Builds the resource list from the index.
    void BuildResources();
    // Writes the container: header, the index compressed, the data block.
    void WriteToStream(ZStream& stream) const;

    // The first resource with the id (CompareNoCase), its stream rewound; throws "Cannot find
    // requested resource ({0})." (code 0) when there is none.
    ZResource& GetResource(const ZString& id);
    bool Contains(const ZString& id) const;

    ZXmlItem& GetIndex() { return index_; }
    const ZXmlItem& GetIndex() const { return index_; }
    // True while the index holds no sub-item and no attribute.
    bool IsIndexEmpty() const;
    int32_t GetResourceCount() const { return resources_.GetCount(); }
    ZResource* GetResourceAt(int32_t index) const { return resources_[index]; }
    const uint8_t* GetData() const { return data_; }
    int32_t GetDataLength() const { return length_; }
    bool IsDataOwned() const { return data_ && !notOwned_; }

    // For a container built in memory (the writer's side): the data block, copied.
    void SetData(const void* data, int32_t length);

private:
    // Frees an owned block and forgets any block.
    void ReleaseData();

    ZXmlItem index_;
    ZList<ZResource, 2> resources_;
    uint8_t* data_ = nullptr;
    int32_t length_ = 0;
    bool notOwned_ = false;
};

// The built-in resource block of the deliverable: {pointer, size}, null until registered.
struct ZGlobalResourceBlockInfo {
    const uint8_t* data = nullptr;
    int32_t size = 0;
};
extern ZGlobalResourceBlockInfo ZGlobalResourceBlock;

// Stores the address and size of the built-in block (the deliverable's static initialiser).
void ZRegisterGlobalResourceBlob(const void* data, int32_t size);

// Loads the built-in block, when one is registered, into the container of the module object
// without copying it. Errors are swallowed (others reported as "SYSTEM EXCEPTION!").
void ZLoadGlobalResources();
