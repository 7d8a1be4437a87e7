/*
 * Collects resources in memory and writes them out as one container. Bytes pile up in a single
 * data string while a parallel entry list remembers where each piece lies, and pictures take the
 * same path after conversion to TGA. The index gets its resource list only in Write, so everything
 * must be added before that call.
 */
#include "styles/generator/ZStyleFileBuilder.h"

#include "core/ZException.h"
#include "io/ZXmlItem.h"

std::string ZWriteTGA(const ZBitmap& bitmap) {
    const int32_t width = bitmap.GetWidth();
    const int32_t height = bitmap.GetHeight();
    // The header holds each side in 16 bits, low byte first: a width of 300 is stored as 0x2C,
    // 0x01.
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535 || bitmap.IsIndexed())
        ZThrow(ZString("A style picture must be a 32-bit bitmap of 1 to 65535 pixels on a side."));
    std::string tga(18, '\0');
    tga[2] = 2; // uncompressed true colour
    tga[12] = char(width & 0xFF);
    tga[13] = char(width >> 8);
    tga[14] = char(height & 0xFF);
    tga[15] = char(height >> 8);
    tga[16] = 32;
    tga[17] = 0x28; // top-left origin, 8 alpha bits
    tga.reserve(18 + size_t(width) * size_t(height) * 4);
    for (int32_t y = 0; y < height; ++y) {
        const ZColor* row = bitmap.GetRow(y);
        for (int32_t x = 0; x < width; ++x) {
            const ZColor c = row[x];
            tga += char(c.b);
            tga += char(c.g);
            tga += char(c.r);
            tga += char(c.a);
        }
    }
    return tga;
}

ZStyleFileBuilder::ZStyleFileBuilder() {
    resources_.GetIndex().SetName("style");
}

void ZStyleFileBuilder::AddResource(const std::string& id, const std::string& bytes,
                                    const std::map<std::string, std::string>& attributes) {
    // Checked before anything changes, so a refused duplicate leaves entries and data as they
    // were.
    if (HasResource(id)) ZThrow(ZString("A resource id is stored twice: ") + ZString::Copy8Bit(id.c_str()));
    // The offset is the data size before appending: after a first resource of 100 bytes, the
    // second starts at 100.
    entries_.push_back({id, int32_t(data_.size()), int32_t(bytes.size()), attributes});
    data_ += bytes;
}

void ZStyleFileBuilder::AddPicture(const std::string& id, const ZBitmap& bitmap,
                                   const std::map<std::string, std::string>& attributes) {
    AddResource(id, ZWriteTGA(bitmap), attributes);
}

bool ZStyleFileBuilder::HasResource(const std::string& id) const {
    for (const Entry& e : entries_)
        if (e.id == id) return true;
    return false;
}

void ZStyleFileBuilder::Write(ZStream& out) {
    // Entries are appended to this list, in the order they were added.
    ZXmlItem* list = resources_.GetIndex().GetOrAddSubItem("resources");
    for (const Entry& e : entries_) {
        ZXmlItem* item = list->AddSubItem("resource");
        item->SetAttribute("id", ZString::Copy8Bit(e.id.c_str()));
        item->SetAttribute("offset", e.offset);
        item->SetAttribute("size", e.size);
        for (const auto& [name, value] : e.attributes)
            item->SetAttribute(ZString::Copy8Bit(name.c_str()), ZString::Copy8Bit(value.c_str()));
    }
    resources_.SetData(data_.data(), int32_t(data_.size()));
    resources_.WriteToStream(out);
}
