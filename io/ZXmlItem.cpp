/*
 * Keeps a tree of XML items consistent while it is loaded, searched, edited, copied and walked.
 * Sub-items are held by a list and by sibling links, and both have to change together; attributes
 * stay sorted because the lookup is a binary search. Changes report to the item that owns the
 * arena, which decides whether loaded content can be dropped in one go. The two caches carry a
 * result from a Has call to the matching Get call, so removals have to empty them. The iterators
 * and the walker keep indexes into the live lists.
 */
#include "io/ZXmlItem.h"

#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZRandomState.h"
#include "core/ZTranslate.h"

namespace {

bool SameName(const ZString& a, const ZString& b) {
    return ZString::CompareNoCase(a, b) == 0;
}

[[noreturn]] void ThrowNotInitialized() {
    ZThrow(ZTranslate("XML item iterator has not been initialized."), ZException::General);
}

} // namespace

ZXmlItem::~ZXmlItem() {
    cachedAttribute_ = nullptr;
    cachedSubItem_ = nullptr;
    // Loaded content has to go while the arena still exists. The members destroyed after this body
    // find their lists empty, and arena_ goes last.
    if (arena_) ReleaseContent();
    if (attachedKind_ == AttachedOwned) delete attachedObject_;
    attachedObject_ = nullptr;
}

void ZListElementDeleter<ZXmlItem>::Delete(ZXmlItem* item) {
    if (item->inArena_)
        item->~ZXmlItem();
    else
        delete item;
}

// Call this only when nothing from an earlier load is left: clearing the flag promises that no
// item in the arena holds memory of its own, and a changed item left over would then be dropped
// without its destructor.
ZArena& ZXmlItem::LoadArena() {
    if (!arena_) {
        // An item of another arena with an arena of its own must be destroyed to free it.
        NoteChange();
        arena_ = std::make_unique<ZArena>();
    }
    arenaChanged_ = false;
    return *arena_;
}

// The search starts at the parent because an arena of this item's own serves the items below it,
// not the item itself.
void ZXmlItem::NoteChangeInArena() {
    // The owner is the nearest item above with an arena: items are made only below the item
    // that loaded them, and an item that loads again has lost its earlier sub-items first.
    for (ZXmlItem* above = parent_; above; above = above->parent_) {
        if (above->arena_) {
            above->arenaChanged_ = true;
            return;
        }
    }
}

void ZXmlItem::ReleaseContent() {
    if (!arenaChanged_) {
        // The sub-items made in the arena, and everything below them, hold nothing of their
        // own; items added to this one since are destroyed as usual.
        for (int32_t i = 0; i < subItems_.GetCount(); ++i)
            if (!subItems_[i]->inArena_) ZListElementDeleter<ZXmlItem>::Delete(subItems_[i]);
        // The list lets go of its pointers without deleting: the sub-items from outside the arena
        // were deleted above, and the others vanish with the arena. After a change this branch is
        // skipped and the plain Clear below destroys each sub-item.
        subItems_.Clear(true);
    }
    attributes_.Clear();
    subItems_.Clear();
    text_.Clear();
}

// ---- attributes ----------------------------------------------------------------------

int32_t ZXmlItem::FindAttributeIndex(const ZString& name) const {
    // Probe the lower middle of an even range, the middle of an odd one.
    int32_t first = 0;
    int32_t last = attributes_.GetCount() - 1;
    while (first <= last) {
        int32_t n = last - first + 1;
        // Four attributes give n = 4 and probe index 1, five give probe index 2. The choice
        // matters only among equal names, where the one probed first is found.
        int32_t probe = (n & 1) ? first + n / 2 : first + n / 2 - 1;
        int32_t c = ZString::CompareNoCase(attributes_[probe]->name, name);
        if (c == 0) return probe;
        if (c < 0)
            first = probe + 1;
        else
            last = probe - 1;
    }
    return -1;
}

void ZXmlItem::SetAttribute(const ZString& name, const ZString& value) {
    NoteChange();
    int32_t found = FindAttributeIndex(name);
    if (found >= 0) {
        attributes_[found]->value = value;
        return;
    }
    // The new attribute goes before the first greater name, which keeps the order the binary
    // search needs: "name" added to "id" and "type" lands at index 1.
    int32_t i = 0;
    int32_t count = attributes_.GetCount();
    while (i < count && ZString::CompareNoCase(attributes_[i]->name, name) < 0)
        ++i;
    attributes_.Insert(i, new ZAttribute(name, value));
}

void ZXmlItem::SetAttribute(const ZString& name, int32_t value) {
    SetAttribute(name, ZString::FromInt64(value, 10));
}

void ZXmlItem::SetAttribute(const ZString& name, int64_t value) {
    SetAttribute(name, ZString::FromInt64(value, 10));
}

void ZXmlItem::SetAttribute(const ZString& name, uint64_t value) {
    SetAttribute(name, ZString::FromUInt64(value, 10));
}

void ZXmlItem::SetAttribute(const ZString& name, float value) {
    SetAttribute(name, ZString::FromDouble(value, 6));
}

void ZXmlItem::SetAttribute(const ZString& name, double value) {
    SetAttribute(name, ZString::FromDouble(value, 12));
}

bool ZXmlItem::HasAttribute(const ZString& name) {
    int32_t found = FindAttributeIndex(name);
    // The cache points at the attribute itself, so a SetAttribute on the same name between this
    // call and GetAttribute is seen by the latter.
    cachedAttribute_ = found >= 0 ? attributes_[found] : nullptr;
    return cachedAttribute_ != nullptr;
}

ZString ZXmlItem::GetAttribute() const {
    if (!cachedAttribute_)
        ZThrow(ZTranslate("There is no attribute in the cache. Previous call to HasAttribute probably did "
                          "not succeed."),
               ZException::General);
    return cachedAttribute_->value;
}

ZString ZXmlItem::GetAttribute(const ZString& name, const ZString& defaultValue) const {
    int32_t found = FindAttributeIndex(name);
    return found >= 0 ? attributes_[found]->value : defaultValue;
}

ZString ZXmlItem::GetRequiredAttribute(const ZString& name) const {
    int32_t found = FindAttributeIndex(name);
    if (found < 0)
        ZThrow(ZFormat(ZTranslate("Could not find required attribute ({0}).")).Arg(name).ToString(),
               ZException::General);
    return attributes_[found]->value;
}

void ZXmlItem::RemoveAttribute(const ZString& name) {
    int32_t found = FindAttributeIndex(name);
    if (found < 0) return;
    NoteChange(); // the list may move to storage of its own
    // The cache is compared before the removal, which deletes the attribute it may point at.
    if (cachedAttribute_ == attributes_[found]) cachedAttribute_ = nullptr;
    attributes_.RemoveAt(found);
}

// The list must arrive sorted by name, as nothing here checks or restores the order.
void ZXmlItem::TakeAttributes(ZAttributeList& sorted) {
    cachedAttribute_ = nullptr;
    attributes_.Clear();
    sorted.MoveAppendTo(attributes_);
    // Storage borrowed from the arena needs no release, so it does not count as a change; storage
    // of the list's own does, because dropping the arena alone would not free it.
    if (attributes_.GetItems() && !attributes_.HasBorrowedStorage()) NoteChange();
}

// ---- sub-items -----------------------------------------------------------------------

bool ZXmlItem::HasSubItem(const ZString& name) {
    cachedSubItem_ = FindSubItem(name);
    return cachedSubItem_ != nullptr;
}

ZXmlItem* ZXmlItem::GetSubItem() const {
    if (!cachedSubItem_)
        ZThrow(ZTranslate("There is no subitem in the cache. Previous call to HasSubItem probably did not "
                          "succeed."),
               ZException::General);
    return cachedSubItem_;
}

ZXmlItem* ZXmlItem::FindSubItem(const ZString& name) const {
    for (ZXmlItem* sub : subItems_)
        if (SameName(sub->name_, name)) return sub;
    return nullptr;
}

void ZXmlItem::AppendSubItem(ZXmlItem* item) {
    // The last sub-item has to be taken before Add, after which the last one is item itself. Only
    // item gets a new depth, so it should come without sub-items.
    ZXmlItem* last = subItems_.GetCount() > 0 ? subItems_[subItems_.GetCount() - 1] : nullptr;
    item->parent_ = this;
    item->depth_ = depth_ + 1;
    item->previous_ = last;
    item->next_ = nullptr;
    subItems_.Add(item);
    if (last) last->next_ = item;
    if (!item->inArena_ || !subItems_.HasBorrowedStorage()) NoteChange();
}

ZXmlItem* ZXmlItem::AddSubItem(const ZString& name) {
    ZXmlItem* item = new ZXmlItem;
    item->name_ = name;
    AppendSubItem(item);
    return item;
}

ZXmlItem* ZXmlItem::GetOrAddSubItem(const ZString& name) {
    ZXmlItem* found = FindSubItem(name);
    return found ? found : AddSubItem(name);
}

ZXmlItem* ZXmlItem::GetRequiredSubItem(const ZString& name) const {
    ZXmlItem* found = FindSubItem(name);
    if (!found)
        ZThrow(ZFormat(ZTranslate("Could not find required subitem ({0}).")).Arg(name).ToString(),
               ZException::General);
    return found;
}

ZXmlItem* ZXmlItem::FindSubItemByAttribute(const ZString& name, const ZString& attributeName,
                                           const ZString& value) {
    for (ZXmlItem* sub : subItems_) {
        if (!SameName(sub->name_, name)) continue;
        if (sub->HasAttribute(attributeName) && SameName(sub->cachedAttribute_->value, value)) return sub;
    }
    return nullptr;
}

int32_t ZXmlItem::IndexOfSubItem(const ZXmlItem* item) const {
    for (int32_t i = 0; i < subItems_.GetCount(); ++i)
        if (subItems_[i] == item) return i;
    return -1;
}

void ZXmlItem::RemoveSubItemAt(int32_t index) {
    NoteChange(); // the list may move to storage of its own
    ZXmlItem* item = subItems_[index];
    // The neighbours are joined while the item still exists, since RemoveAt deletes it.
    if (item->previous_) item->previous_->next_ = item->next_;
    if (item->next_) item->next_->previous_ = item->previous_;
    if (cachedSubItem_ == item) cachedSubItem_ = nullptr;
    subItems_.RemoveAt(index);
}

void ZXmlItem::RemoveSubItems(const ZString& name) {
    // Going backwards, a removal shifts only sub-items that were already examined.
    for (int32_t i = subItems_.GetCount() - 1; i >= 0; --i)
        if (SameName(subItems_[i]->name_, name)) RemoveSubItemAt(i);
}

// The parent's list does the deleting, so this item no longer exists after RemoveSubItemAt and
// nothing may touch it before the return. An item that its parent does not list is deleted
// directly, like a root.
void ZXmlItem::Delete() {
    if (parent_) {
        int32_t index = parent_->IndexOfSubItem(this);
        if (index >= 0) {
            parent_->RemoveSubItemAt(index);
            return;
        }
    }
    ZListElementDeleter<ZXmlItem>::Delete(this);
}

void ZXmlItem::LinkSubItems() {
    int32_t count = subItems_.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        subItems_[i]->previous_ = i > 0 ? subItems_[i - 1] : nullptr;
        subItems_[i]->next_ = i + 1 < count ? subItems_[i + 1] : nullptr;
    }
}

void ZXmlItem::ClearContent() {
    cachedAttribute_ = nullptr;
    cachedSubItem_ = nullptr;
    // With an arena this already empties everything and the three calls below find nothing;
    // without one they do the work. The arena is reset last because destructors still run on items
    // inside it.
    if (arena_) ReleaseContent();
    attributes_.Clear();
    subItems_.Clear();
    text_.Clear();
    // Nothing made in the arena is left (the name never is one of its texts).
    if (arena_) arena_->Reset();
}

// ---- copies and mixing ---------------------------------------------------------------

ZXmlItem* ZXmlItem::ShallowCopy() const {
    // The copy is made on the heap even when this item lies in an arena, so it can outlive the
    // source tree. It has no parent and depth 0 until its caller places it.
    ZXmlItem* copy = new ZXmlItem;
    copy->name_ = name_;
    copy->text_ = text_;
    copy->attributes_ = attributes_;
    return copy;
}

// The other item must not lie below this one, as ClearContent would delete it before it is copied.
void ZXmlItem::CopyFrom(const ZXmlItem& other) {
    if (&other == this) return; // clearing first would lose what is to be copied
    NoteChange();
    ClearContent();
    name_ = other.name_;
    text_ = other.text_;
    attributes_ = other.attributes_;
    CopyChildren(other, parent_, depth_);
}

// Each copy gets its parent and depth from its own recursive call: with depth 2 here, the copies
// get 3 and their sub-items 4. Sibling links are set once at the end for the whole list. The other
// item must not be this one, since its list is read while this list grows.
void ZXmlItem::CopyChildren(const ZXmlItem& other, ZXmlItem* parent, int32_t depth) {
    NoteChange();
    parent_ = parent;
    depth_ = depth;
    for (const ZXmlItem* sub : other.subItems_) {
        ZXmlItem* copy = sub->ShallowCopy();
        subItems_.Add(copy);
        copy->CopyChildren(*sub, this, depth_ + 1);
    }
    LinkSubItems();
}

void ZXmlItem::MixRandomly(ZXmlItem& other, bool recursive) {
    // A coin is bit 16 of the stepped state, a choice of eight bits 16 to 18.
    NoteChange();
    if (ZRandomState::Step() & 0x10000u) text_ = other.text_;

    for (int32_t i = 0; i < subItems_.GetCount(); ++i) {
        ZXmlItem* own = subItems_[i];
        ZXmlItem* match = other.FindSubItem(own->name_);
        if (!match) continue;
        // Of the eight values, 0 keeps the own sub-item, 1 replaces it by the match, and 2 to 7
        // mix the two when recursive, or else keep the own one.
        uint32_t k = (ZRandomState::Step() >> 16) & 7u;
        if (k == 1)
            own->CopyFrom(*match);
        else if (k >= 2 && recursive)
            own->MixRandomly(*match, true);
        // The match goes whatever was drawn, so a second own sub-item of the same name meets the
        // next match, and only sub-items without a partner are left for the loop below.
        other.RemoveSubItemAt(other.IndexOfSubItem(match));
    }

    // Each leftover has an even chance of being added, with its name, text and attributes but
    // without its sub-items.
    for (const ZXmlItem* rest : other.subItems_)
        if (ZRandomState::Step() & 0x10000u) AppendSubItem(rest->ShallowCopy());

    for (const ZAttribute* attribute : other.attributes_)
        if (ZRandomState::Step() & 0x10000u) SetAttribute(attribute->name, attribute->value);
}

// ---- iterators -----------------------------------------------------------------------

ZXmlItemIterator::ZXmlItemIterator(const ZXmlItem* item, const ZString& name) : item_(item), name_(name) {}

ZXmlItem* ZXmlItemIterator::Next() {
    int32_t count = item_ ? item_->GetSubItemCount() : 0;
    // From -1 the first call moves to index 0. At the end the index stops at count, so further
    // calls on an unchanged list keep returning null.
    if (index_ < count) ++index_;
    while (index_ < count) {
        ZXmlItem* sub = item_->GetSubItemAt(index_);
        if (SameName(sub->Name(), name_)) return current_ = sub;
        ++index_;
    }
    return current_ = nullptr;
}

ZXmlItem* ZXmlItemIterator::GetItem() const {
    if (!current_) ThrowNotInitialized();
    return current_;
}

ZXmlItemPrefixIterator::ZXmlItemPrefixIterator(const ZXmlItem* item, const ZString& prefix)
    : item_(item), prefix_(prefix) {}

ZXmlItem* ZXmlItemPrefixIterator::Next() {
    int32_t count = item_ ? item_->GetSubItemCount() : 0;
    int32_t length = prefix_.GetLength();
    if (index_ < count) ++index_;
    while (index_ < count) {
        ZXmlItem* sub = item_->GetSubItemAt(index_);
        // The length is tested first, so a name shorter than the prefix, such as "os" for "osc",
        // is passed over without a comparison.
        if (sub->Name().GetLength() >= length &&
            ZString::CompareNoCase(sub->Name(), 0, prefix_, 0, length) == 0)
            return current_ = sub;
        ++index_;
    }
    return current_ = nullptr;
}

ZXmlItem* ZXmlItemPrefixIterator::GetItem() const {
    if (!current_) ThrowNotInitialized();
    return current_;
}

// The root is current until the first Next, which moves on to its first sub-item; index -1 stands
// for the place before that.
void ZXmlItemWalker::Begin(ZXmlItem* root) {
    entries_.Clear();
    entries_.Add(Entry{root, -1});
    current_ = root;
    hold_ = 0;
}

// The entries form a stack, each with the index of the sub-item last yielded. For a root holding a
// and c, with b inside a, the steps yield a, b and c, and a's entry is popped between b and c.
ZXmlItem* ZXmlItemWalker::Next() {
    while (entries_.GetCount() > 0) {
        Entry& top = entries_[entries_.GetCount() - 1];
        if (hold_)
            hold_ = 0; // the deleted item's follower now holds its place
        else
            ++top.index;
        if (top.index < top.item->GetSubItemCount()) {
            current_ = top.item->GetSubItemAt(top.index);
            // An item with neither sub-items nor attributes gets no entry, so sub-items given to
            // it after this step are not walked.
            if (current_->GetSubItemCount() > 0 || current_->GetAttributeCount() > 0)
                entries_.Add(Entry{current_, -1});
            return current_;
        }
        Pop(entries_.GetCount() - 1);
    }
    return current_ = nullptr;
}

ZXmlItem* ZXmlItemWalker::GetItem() const {
    if (!current_) ThrowNotInitialized();
    return current_;
}

void ZXmlItemWalker::DeleteCurrent() {
    if (!current_) ThrowNotInitialized();
    int32_t count = entries_.GetCount();
    // An entry of the current item would point at deleted memory. Without it the parent's entry is
    // on top, and hold_ keeps its index: after deleting index 1 of three, the former third
    // sub-item sits at index 1 and comes next.
    if (count > 0 && entries_[count - 1].item == current_) Pop(count - 1);
    hold_ = 1;
    ZXmlItem* doomed = current_;
    // With no current item, a second deletion before the next step throws instead of deleting
    // twice.
    current_ = nullptr;
    doomed->Delete();
}

void ZXmlItemWalker::Pop(int32_t index) {
    entries_.RemoveAt(index);
}

void ZXmlItem::CollectSubItems(const ZString& name, ZArray<ZXmlItem*>& list) const {
    for (int32_t i = 0; i < subItems_.GetCount(); ++i) {
        ZXmlItem* sub = subItems_[i];
        if (ZString::CompareNoCase(sub->name_, name) == 0) list.Add(sub);
        // The search also goes on below a match, so nested items of the same name are all
        // collected. The item it starts from is not tested itself.
        sub->CollectSubItems(name, list);
    }
}
