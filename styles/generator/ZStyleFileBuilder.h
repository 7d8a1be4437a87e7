#pragma once
// Builds a style resource file: the definition as the index root, pictures stored as uncompressed
// 32-bit TGA (top-left origin, 8 alpha bits) and other resources as they are, written through the
// resource container.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/ZString.h"
#include "core/module/ZStyleResources.h"
#include "graphics/ZBitmap.h"

class ZStream;
class ZXmlItem;

// The bytes of a 32-bit TGA of the bitmap: 18-byte header (type 2, 32 bits, descriptor 0x28),
// then the pixels row by row from the top, blue, green, red, alpha.
std::string ZWriteTGA(const ZBitmap& bitmap);

class ZStyleFileBuilder {
public:
    ZStyleFileBuilder();

    // The definition root (its "resources" item is filled by Write).
    ZXmlItem& GetDefinition() { return resources_.GetIndex(); }

    // Stores a resource under the id with more attributes of its index entry.
    void AddResource(const std::string& id, const std::string& bytes,
                     const std::map<std::string, std::string>& attributes = {});
    void AddPicture(const std::string& id, const ZBitmap& bitmap,
                    const std::map<std::string, std::string>& attributes = {});
    bool HasResource(const std::string& id) const;

    // Writes the container: header, the compressed index, the data block.
    void Write(ZStream& out);

private:
    struct Entry {
        std::string id;
        int32_t offset;
        int32_t size;
        std::map<std::string, std::string> attributes;
    };
    ZStyleResources resources_;
    std::vector<Entry> entries_;
    std::string data_;
};
