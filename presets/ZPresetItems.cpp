// Presets documents as a whole: preset order, compression, numbering, merging and the plain form
// of stored presets.

#include <algorithm>
#include <vector>

#include <zlib.h>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZTranslate.h"
#include "presets/ZPresetData.h"
#include "presets/ZPresetDocument.h"
#include "presets/ZPresetManagerBase.h"

namespace {

// The overload of LoadFromStream used here answers false rather than throwing, so ZLoadPresetXml
// turns that answer into this exception, and ZMergePresetFiles raises it for a source without a
// root name.
void ThrowNoElements() {
    ZThrow(ZTranslate("The XML does not contain any elements."));
}

// Removes attributes, text and sub-items.
void ClearItem(ZXmlItem& item) {
    // Both loops take the first entry until the count reaches zero, because each removal shortens
    // the list that an advancing index would walk.
    while (item.GetAttributeCount() > 0) {
        const ZString attribute = item.GetAttributes()[0]->name; // a copy: the attribute goes
        item.RemoveAttribute(attribute);
    }
    while (item.GetSubItemCount() > 0)
        item.GetSubItemAt(0)->Delete();
    item.SetText(ZString());
}

// A copy of source appended as the last sub-item of target.
ZXmlItem* AppendCopy(ZXmlItem& target, const ZXmlItem& source) {
    ZXmlItem* copy = target.AddSubItem(source.Name());
    copy->CopyFrom(source);
    return copy;
}

// Scans the attribute list itself, so it also serves the const item that GetPresetContent
// receives. Case is ignored, so "Compressed" counts as "compressed".
bool HasAttributeNamed(const ZXmlItem& item, const char* name) {
    for (const ZAttribute* attribute : item.GetAttributes())
        if (ZString::CompareNoCase(attribute->name, ZString(name)) == 0) return true;
    return false;
}

bool IsNamed(const ZXmlItem& item, const char* name) {
    return ZString::CompareNoCase(item.Name(), ZString(name)) == 0;
}

// Names compared without case or accents.
struct NameLess {
    bool operator()(const ZString& a, const ZString& b) const { return ZString::CompareNoCase(a, b) < 0; }
};

} // namespace

bool ZIsPresetItem(const ZXmlItem& item) {
    return IsNamed(item, "preset");
}

bool ZIsDirectoryItem(const ZXmlItem& item) {
    return IsNamed(item, "Directory");
}

namespace {

// Inflates the whole of bytes into out. True when they are one complete zlib stream (its checksum
// included); false when they are no zlib stream or one cut short. Throws when the inflated data
// would pass limit bytes.
bool InflateWithin(ZMemoryStream& bytes, ZMemoryStream& out, int64_t limit) {
    z_stream zlib{};
    if (inflateInit(&zlib) != Z_OK) ZThrow(ZTranslate("Could not initialize inflating."));
    const uint8_t* data = bytes.GetData();
    int64_t left = bytes.GetSize();
    uint8_t chunk[16384];
    int result = Z_OK;
    try {
        // Z_BUF_ERROR: no input left for the output still owed, so the stream was cut short.
        while (result == Z_OK) {
            if (zlib.avail_in == 0 && left > 0) {
                // The length is 64-bit but zlib counts input in a uInt, so at most 1 GiB is handed
                // over at a time; the next piece follows once avail_in is back to 0.
                const uInt piece = uInt(left < (int64_t(1) << 30) ? left : (int64_t(1) << 30));
                zlib.next_in = const_cast<Bytef*>(data);
                zlib.avail_in = piece;
                data += piece;
                left -= piece;
            }
            zlib.next_out = chunk;
            zlib.avail_out = uInt(sizeof chunk);
            result = inflate(&zlib, Z_NO_FLUSH);
            const int32_t produced = int32_t(sizeof chunk - zlib.avail_out);
            // Checked before the write, so out never holds more than limit bytes; exactly limit
            // bytes still pass.
            if (out.GetSize() + produced > limit)
                ZThrow(ZTranslate("The preset data is too large."), ZException::InvalidData);
            if (produced > 0) out.Write(chunk, produced);
        }
    } catch (...) {
        // zlib's state has no destructor, so it must be released here before the exception goes
        // on.
        inflateEnd(&zlib);
        throw;
    }
    inflateEnd(&zlib);
    // Damaged data, a missing dictionary or empty input also end the loop with something other
    // than Z_STREAM_END and give false. out may then hold partial data.
    return result == Z_STREAM_END;
}

} // namespace

void ZLoadPresetXml(ZMemoryStream& bytes, ZXmlItem& out, int64_t limit) {
    // The whole stream is inflated here rather than parsed through a zlib stream: the document
    // ends exactly where the zlib data ends, and a cut or damaged stream must not pass for one.
    ZMemoryStream inflated;
    const bool isZlib = InflateWithin(bytes, inflated, limit);
    // Bytes that are no complete zlib stream are parsed as they came, which lets a body stored as
    // plain XML load too. Partial output in inflated is ignored.
    ZMemoryStream& source = isZlib ? inflated : bytes;
    source.Seek(0, ZStream::FromStart);
    if (!out.LoadFromStream(source)) ThrowNoElements();
}

bool ZIsValidPresetBody(const ZString& hex, int64_t limit) {
    const int32_t length = hex.GetLength();
    // Two hex digits make one byte: "3C3" fails for its odd length, and "3C3F" counts as 2 bytes
    // against the limit. The same limit later bounds the inflated size.
    if (length == 0 || length % 2 != 0 || length / 2 > limit) return false;
    for (int32_t i = 0; i < length; ++i) {
        const char16_t c = hex[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
    }
    try {
        ZMemoryStream bytes;
        bytes.WriteHexText(hex);
        ZXmlItem body;
        // Decoding is the real test: the text must inflate or parse, and its root must be a
        // preset. Oversized data throws a ZException and so also ends as false.
        ZLoadPresetXml(bytes, body, limit);
        return ZIsPresetItem(body);
    } catch (const ZException&) {
        return false;
    }
}

// An index on the item itself wins over one inside the compressed body. CompressPresetItems moves
// all attributes but the name into the body, while NumberPresetsForExchange writes outside it.
// value stays unchanged when the answer is false.
bool ZFindExchangeIndex(ZXmlItem& preset, ZString& value) {
    if (preset.HasAttribute("ExchangeIndex")) {
        value = preset.GetAttribute();
        return true;
    }
    if (!preset.HasAttribute("compressed")) return false;
    try {
        ZXmlItem plain;
        ZPresetManagerBase::GetPresetContent(preset, plain);
        if (!plain.HasAttribute("ExchangeIndex")) return false;
        value = plain.GetAttribute();
        return true;
    } catch (const ZException&) {
        return false;
    }
}

void ZCollectPresetItems(ZXmlItem& element, ZArray<ZXmlItem*>& list) {
    const int32_t count = element.GetSubItemCount();
    // Two passes put the presets of a level before those of its folders: preset A, folder with B,
    // preset C gives A, C, B at 0, 1, 2. currentPresetIndex counts in this order, so changing it
    // would make stored indexes point elsewhere. The list is appended to, not cleared.
    for (int32_t i = 0; i < count; ++i) {
        ZXmlItem* sub = element.GetSubItemAt(i);
        if (ZIsPresetItem(*sub)) list.Add(sub);
    }
    for (int32_t i = 0; i < count; ++i) {
        ZXmlItem* sub = element.GetSubItemAt(i);
        if (ZIsDirectoryItem(*sub)) ZCollectPresetItems(*sub, list);
    }
}

int32_t ZPresetManagerBase::NumberPresetsForExchange(ZXmlItem& element, bool all, const ZString& value) {
    int32_t count = 0;
    const int32_t n = element.GetSubItemCount();
    for (int32_t i = 0; i < n; ++i) {
        ZXmlItem* sub = element.GetSubItemAt(i);
        if (!ZIsPresetItem(*sub)) continue;
        ZString known;
        // With all set, the search is skipped and no body needs inflating; an existing index is
        // overwritten. Otherwise a preset whose index lies only in its compressed body counts as
        // numbered and is left alone.
        if (all || !ZFindExchangeIndex(*sub, known)) {
            sub->SetAttribute("ExchangeIndex", value);
            ++count;
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        ZXmlItem* sub = element.GetSubItemAt(i);
        if (ZIsDirectoryItem(*sub)) count += NumberPresetsForExchange(*sub, all, value);
    }
    return count;
}

int32_t ZPresetManagerBase::CompressPresetItems(ZXmlItem& root) {
    int32_t count = 0;
    ZXmlItemWalker walker;
    walker.Begin(&root);
    for (ZXmlItem* item = walker.Next(); item; item = walker.Next()) {
        if (!ZIsPresetItem(*item)) continue;
        // Tested before the compressed mark, so a nameless preset ends the pass even when it is
        // already compressed.
        if (!item->HasAttribute("name")) return 0;
        // GetAttribute reads the attribute found by the last HasAttribute, so the name is taken
        // before "compressed" is looked up.
        const ZString name = item->GetAttribute();
        if (item->HasAttribute("compressed")) continue;
        ZMemoryStream packed;
        // The whole item, attributes included, must be packed before ClearItem empties it. The
        // name is then repeated outside the body so that lists can show it without inflating.
        item->WriteCompressedToStream(packed, "utf-8");
        ClearItem(*item);
        item->SetAttribute("name", name);
        item->SetAttribute("compressed", "1");
        item->SetText(packed.ReadAllAsHex(true));
        ++count;
    }
    return count;
}

void ZPresetManagerBase::GetPresetContent(const ZXmlItem& preset, ZXmlItem& out) {
    // The mere presence of the attribute decides; its value is not read.
    if (!HasAttributeNamed(preset, "compressed")) {
        out.CopyFrom(preset);
        return;
    }
    ZMemoryStream bytes;
    preset.GetTextToStream(bytes, false);
    ZLoadPresetXml(bytes, out, MaxDataBytes);
}

int32_t ZMergePresetItems(ZXmlItem& target, ZXmlItem& source, int32_t exchangeIndex, bool strict) {
    const ZString indexText = ZString::FromInt64(exchangeIndex);
    int32_t count = 0;

    // Presets: the names already at this level (nameless presets stay out of the set).
    std::vector<ZString> names;
    // The names are gathered before anything is appended and not extended later. With "Bass" in
    // target, a source of "bass", "Lead", "Lead" adds both "Lead" presets and returns 2.
    for (int32_t i = 0; i < target.GetSubItemCount(); ++i) {
        ZXmlItem* sub = target.GetSubItemAt(i);
        if (!ZIsPresetItem(*sub)) continue;
        if (strict) sub->GetRequiredAttribute("name");
        if (sub->HasAttribute("name")) names.push_back(sub->GetAttribute());
    }
    // binary_search below relies on this order, so both must use NameLess.
    std::sort(names.begin(), names.end(), NameLess());
    const int32_t sourceCount = source.GetSubItemCount();
    for (int32_t i = 0; i < sourceCount; ++i) {
        ZXmlItem* preset = source.GetSubItemAt(i);
        if (!ZIsPresetItem(*preset)) continue;
        if (strict) preset->GetRequiredAttribute("name");
        // A nameless preset cannot match and is appended at every merge that is not strict.
        if (preset->HasAttribute("name") &&
            std::binary_search(names.begin(), names.end(), preset->GetAttribute(), NameLess()))
            continue;
        // The index is set on the outer item, where ZFindExchangeIndex looks first, so it
        // overrides one carried inside a compressed body.
        AppendCopy(target, *preset)->SetAttribute("ExchangeIndex", indexText);
        ++count;
    }

    // Folders: the first folder of a name receives a source folder of that name.
    std::vector<std::pair<ZString, ZXmlItem*>> folders;
    for (int32_t i = 0; i < target.GetSubItemCount(); ++i) {
        ZXmlItem* sub = target.GetSubItemAt(i);
        if (!ZIsDirectoryItem(*sub)) continue;
        if (strict) sub->GetRequiredAttribute("Name");
        if (sub->HasAttribute("Name")) folders.emplace_back(sub->GetAttribute(), sub);
    }
    for (int32_t i = 0; i < sourceCount; ++i) {
        ZXmlItem* folder = source.GetSubItemAt(i);
        if (!ZIsDirectoryItem(*folder)) continue;
        if (strict) folder->GetRequiredAttribute("Name");
        // Stays null for a nameless folder or a new name; the folder is then copied whole and its
        // presets are counted by the numbering.
        ZXmlItem* known = nullptr;
        if (folder->HasAttribute("Name")) {
            const ZString name = folder->GetAttribute();
            for (auto& [folderName, item] : folders)
                if (ZString::CompareNoCase(folderName, name) == 0) {
                    known = item;
                    break;
                }
        }
        if (known)
            count += ZMergePresetItems(*known, *folder, exchangeIndex, strict);
        else
            count +=
                ZPresetManagerBase::NumberPresetsForExchange(*AppendCopy(target, *folder), true, indexText);
    }
    return count;
}

int32_t ZMergePresetFiles(const ZString& targetPath, const ZString& sourcePath, int32_t exchangeIndex) {
    ZXmlItem source;
    // The source is read first because its root name is given to the target file, and a source
    // that fails to load throws before the target is opened.
    source.LoadFromFile(sourcePath);
    if (source.Name().IsEmpty()) ThrowNoElements();
    ZPresetFile target(targetPath, source.Name());
    const int32_t count = ZMergePresetItems(target.GetRoot(), source, exchangeIndex);
    if (count > 0) target.Save(false);
    return count;
}
