#pragma once
// The XML element tree every document of the system is held in.
//
// An item has a name, a text (its character data), attributes kept sorted by name and an
// ordered list of sub-items linked as siblings. Names (and the attribute values matched by
// FindSubItemByAttribute) compare with ZString::CompareNoCase. An item owns its attributes,
// its sub-items and, when the kind is AttachedOwned, its attached object; it is owned by its
// parent or, for a root, by whoever made it.
//
// Writing, loading and binary data in item texts live in ZXmlWrite.cpp, the event parser in
// ZXmlParser.h and the reader that loading uses in ZXmlTreeReader.h.
//
// Loading makes the loaded items, their attributes and their texts in an arena (ZArena.h)
// that the loading item owns and frees with its content: such items are marked, so deleting
// one (from its parent's list or by Delete) runs its destructor and frees nothing, and their names and texts
// are borrowed views (ZString), of which any copy or move is a text of its own. Items are never moved between
// trees, so every item made in an arena dies before the item that owns the arena.
//
// While no item made in the arena has been changed since the load, none of them holds anything
// but arena memory, and the owner lets go of all of them at once with the arena instead of
// destroying them one by one. Every change to such an item (through the item's own methods,
// the only way to change one) tells the owner, which then destroys them one by one again. The
// attribute lists hand out their attributes: a text moved or swapped out of one stays sound, but
// a text of its own given to a loaded attribute that way, rather than through SetAttribute, is
// not seen and would not be freed with the tree.

#include <cstdint>
#include <memory>

#include "core/ZArena.h"
#include "core/ZArray.h"
#include "core/ZList.h"
#include "core/ZObject.h"
#include "core/ZString.h"
#include "io/ZXmlAttribute.h"

class ZStream;
class ZTextWriter;
class ZXmlEscaper;

class ZXmlItem;

namespace ZLibraryInternals {
class ZXmlTreeBuilder;
}

template <>
struct ZListElementDeleter<ZXmlItem> {
    static void Delete(ZXmlItem* item);
};

class ZXmlItem {
public:
    using SubItemList = ZList<ZXmlItem, 2>;
    enum : int32_t { AttachedNone = 0, AttachedOwned = 2 };

    ZXmlItem() = default;
    // Deletes attributes, sub-items and an owned attached object; does not unlink from a
    // parent (Delete does).
    ~ZXmlItem();
    ZXmlItem(const ZXmlItem&) = delete;
    ZXmlItem& operator=(const ZXmlItem&) = delete;

    // Name and text.
    ZString GetName() const { return name_; }
    ZString GetText() const { return text_; }
    const ZString& Name() const { return name_; }
    const ZString& Text() const { return text_; }
    void SetName(const ZString& name) {
        NoteChange();
        name_ = name;
    }
    void SetText(const ZString& text) {
        NoteChange();
        text_ = text;
    }

    // Links.
    ZXmlItem* GetParent() const { return parent_; }
    ZXmlItem* GetNext() const { return next_; }
    ZXmlItem* GetPrevious() const { return previous_; }
    int32_t GetDepth() const { return depth_; }
    const SubItemList& GetSubItems() const { return subItems_; }
    int32_t GetSubItemCount() const { return subItems_.GetCount(); }
    ZXmlItem* GetSubItemAt(int32_t index) const { return subItems_[index]; }
    const ZAttributeList& GetAttributes() const { return attributes_; }
    int32_t GetAttributeCount() const { return attributes_.GetCount(); }

    // Attached user object: kind AttachedOwned deletes it with the item; any other kind
    // leaves it to its owner. The previous object is not released.
    void SetAttachedObject(ZObject* object, int32_t kind) {
        NoteChange();
        attachedObject_ = object;
        attachedKind_ = kind;
    }
    ZObject* GetAttachedObject() const { return attachedObject_; }
    int32_t GetAttachedKind() const { return attachedKind_; }

    // Attributes. An existing attribute keeps the spelling of its name; a new one goes to
    // its sorted place.
    void SetAttribute(const ZString& name, const ZString& value);
    void SetAttribute(const ZString& name, const char* value) { SetAttribute(name, ZString(value)); }
    void SetAttribute(const ZString& name, int32_t value);
    void SetAttribute(const ZString& name, int64_t value);
    void SetAttribute(const ZString& name, uint64_t value);
    void SetAttribute(const ZString& name, float value);  // six decimals: 0.500000
    void SetAttribute(const ZString& name, double value); // twelve significant digits: 0.5
    // Binary search; the cache holds the found attribute or is emptied.
    bool HasAttribute(const ZString& name);
    // The cached attribute's value; throws (code 0) when the cache is empty.
    ZString GetAttribute() const;
    // The value, or the default; the cache is not touched.
    ZString GetAttribute(const ZString& name, const ZString& defaultValue) const;
    // The value; throws "Could not find required attribute ({0})." (code 0) when absent.
    ZString GetRequiredAttribute(const ZString& name) const;
    void RemoveAttribute(const ZString& name);

    // Sub-items (lookups by name take the first match in document order).
    bool HasSubItem(const ZString& name);
    // The cached sub-item; throws (code 0) when the cache is empty.
    ZXmlItem* GetSubItem() const;
    ZXmlItem* FindSubItem(const ZString& name) const;
    ZXmlItem* GetOrAddSubItem(const ZString& name);
    // Throws "Could not find required subitem ({0})." (code 0) when absent.
    ZXmlItem* GetRequiredSubItem(const ZString& name) const;
    // The first sub-item of that name whose attribute equals value; every same-named
    // sub-item examined has its attribute cache set by the lookup.
    ZXmlItem* FindSubItemByAttribute(const ZString& name, const ZString& attributeName, const ZString& value);
    void RemoveSubItems(const ZString& name);
    // Appends every descendant of that name (sub-items, theirs and so on, in document order, each
    // before its own descendants) to list.
    void CollectSubItems(const ZString& name, ZArray<ZXmlItem*>& list) const;
    // Appends a new empty sub-item of that name (parent this, depth + 1, linked last).
    ZXmlItem* AddSubItem(const ZString& name);
    // Unlinks the item from its parent and deletes it; a root deletes itself.
    void Delete();

    // Copies and mixing.
    // Replaces attributes, text and sub-items by a deep copy of other's (and takes its
    // name); parent, siblings, depth and attached object stay.
    void CopyFrom(const ZXmlItem& other);
    // Sets parent and depth, then appends deep copies of other's sub-items.
    void CopyChildren(const ZXmlItem& other, ZXmlItem* parent, int32_t depth);
    // Merges other into this item at random through the process-wide random state; the
    // sub-items of other that matched are deleted from it.
    void MixRandomly(ZXmlItem& other, bool recursive);

    // Writing (ZXmlWrite.cpp). The declaration line names the encoding.
    void WriteToStream(ZStream& stream, bool compact, const ZString& encoding = "utf-8") const;
    void WriteIndented(ZTextWriter& writer, const ZXmlEscaper& escaper, int32_t depth) const;
    void WriteCompact(ZTextWriter& writer, const ZXmlEscaper& escaper, int32_t depth) const;
    // Writes a replacement file that takes the old one's place only once it is complete.
    void SaveToFile(const ZString& path, bool compact, const ZString& encoding = "utf-8") const;
    // Compact XML through zlib at level 9; the output starts with 78 DA.
    void WriteCompressedToStream(ZStream& stream, const ZString& encoding = "utf-8") const;
    void SaveCompressedToFile(const ZString& path, const ZString& encoding = "utf-8") const;

    // Loading. LoadFromStream clears attributes, text and sub-items and parses UTF-8 XML:
    // true when an element was read, false when the input held no markup at all; markup
    // without an element throws "The XML does not contain any elements." (code 0).
    bool LoadFromStream(ZStream& stream);
    // The same for a document that must be whole: false also when the data ends inside an
    // element, of which the item then holds what was read.
    bool LoadWholeFromStream(ZStream& stream);
    void LoadFromFile(const ZString& path);
    // Tries the stream as zlib-compressed XML, then from the same position as plain XML.
    void LoadFromCompressedStream(ZStream& stream);

    // Binary data in the text: upper-case hexadecimal, optionally of a zlib stream.
    void SetTextFromStream(ZStream& source, bool compressed);
    void SetTextFromData(const void* bytes, int32_t count, bool compressed);
    // Writes the bytes behind the target's position and seeks back to it.
    void GetTextToStream(ZStream& target, bool compressed) const;
    // Compressed: exactly count bytes or "Value doesn't have correct format." (code 0).
    // Plain: as many bytes as the first 2 * count digits give.
    void GetTextAsData(void* bytes, int32_t count, bool compressed) const;
    // The other item's indented UTF-8 document as binary data of this item's text.
    void SetTextFromItem(const ZXmlItem& other, bool compressed);

    // Used by the parser: empties attributes, text and sub-items (the name stays).
    void ClearContent();
    // Used by the parser: takes the attributes of an already sorted list.
    void TakeAttributes(ZAttributeList& sorted);

private:
    friend class ZLibraryInternals::ZXmlTreeBuilder;
    friend struct ZListElementDeleter<ZXmlItem>;

    // LoadFromStream; whole (when given) tells whether the root's element closed.
    bool ParseStream(ZStream& stream, bool* whole);
    // The arena for loading into this item, made on the first load.
    ZArena& LoadArena();
    // Before a change that may give this item something outside its arena: the owner of the
    // arena it was made in destroys its items one by one from then on.
    void NoteChange() {
        if (inArena_) NoteChangeInArena();
    }
    void NoteChangeInArena();
    // Lets go of the loaded content: at once while no item of the arena was changed.
    void ReleaseContent();
    int32_t FindAttributeIndex(const ZString& name) const;
    int32_t IndexOfSubItem(const ZXmlItem* item) const;
    // Adds an item made elsewhere as the last sub-item.
    void AppendSubItem(ZXmlItem* item);
    // Relinks next/previous over the whole sub-item list.
    void LinkSubItems();
    // Removes the sub-item at index (deleting it), keeping links and caches sound.
    void RemoveSubItemAt(int32_t index);
    // A copy of name, text and attributes (no sub-items, no attached object).
    ZXmlItem* ShallowCopy() const;

    // First, so it is destroyed last, after everything made in it.
    std::unique_ptr<ZArena> arena_;
    ZXmlItem* parent_ = nullptr;
    ZXmlItem* next_ = nullptr;
    ZXmlItem* previous_ = nullptr;
    int32_t depth_ = 0;
    SubItemList subItems_;
    ZString name_;
    ZString text_;
    ZAttributeList attributes_;
    ZAttribute* cachedAttribute_ = nullptr;
    ZXmlItem* cachedSubItem_ = nullptr;
    int32_t attachedKind_ = AttachedNone;
    bool inArena_ = false;
    // Owner of an arena: an item made in it has been changed since the last load.
    bool arenaChanged_ = false;
    ZObject* attachedObject_ = nullptr;
};

// Steps through the sub-items of one name.
class ZXmlItemIterator {
public:
    ZXmlItemIterator(const ZXmlItem* item, const ZString& name);
    ZXmlItem* Next();
    // Throws "XML item iterator has not been initialized." (code 0) without a current item.
    ZXmlItem* GetItem() const;

private:
    const ZXmlItem* item_;
    ZXmlItem* current_ = nullptr;
    ZString name_;
    int32_t index_ = -1;
    uint8_t flag_ = 0;
};

// Steps through the sub-items whose name begins with a prefix (without case).
class ZXmlItemPrefixIterator {
public:
    ZXmlItemPrefixIterator(const ZXmlItem* item, const ZString& prefix);
    ZXmlItem* Next();
    ZXmlItem* GetItem() const;

private:
    const ZXmlItem* item_;
    ZXmlItem* current_ = nullptr;
    ZString prefix_;
    int32_t index_ = -1;
};

// Walks a whole subtree in document order (an item, then its sub-items' subtrees).
class ZXmlItemWalker {
public:
    struct Entry {
        ZXmlItem* item;
        int32_t index;
    };

    void Begin(ZXmlItem* root);
    ZXmlItem* Next();
    ZXmlItem* GetItem() const;
    // Deletes the current item; the next step yields what followed its subtree.
    void DeleteCurrent();
    // Removes the walk entry at index; throws "Index out of range." (code 0) outside.
    void Pop(int32_t index);
    int32_t GetDepthCount() const { return entries_.GetCount(); }

private:
    ZArray<Entry> entries_;
    ZXmlItem* current_ = nullptr;
    uint8_t hold_ = 0;
};
