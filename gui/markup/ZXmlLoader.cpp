/*
 * Turns markup items into controls, layouts and values by looking up a creator for each name. The
 * static registry installs its hooks when it is constructed, and the first lookup through
 * FindCreator or CreateValue fills the tables once. CreateChildren then hands each sub-item to its
 * creator, which builds the object and lets it read its item; a layout's creator calls
 * CreateChildren again for the controls inside. Attach finally puts a control into its parent's
 * last layout. A tags hook has to be set before the first lookup, because the filling reads it
 * only once.
 */
#include "gui/markup/ZXmlLoader.h"

#include <atomic>

#include "core/ZStaticInit.h"
#include "gui/layout/ZLayoutGrid.h"
#include "io/ZXmlItem.h"
#include "values/ZEnumNames.h"
#include "values/ZValue.h"
#include "values/ZValueDefinition.h"

namespace {

// Kept outside the registry and initialized at compile time, so SetTagsHook works even from a
// static initializer that runs before TheXmlLoader is constructed. The release store pairs with
// the acquire load in Fill, which lets the filling thread see what was written before the hook was
// set.
std::atomic<ZControl::ZXmlLoader::TagsHook> TagsHookSlot{nullptr};

void CreateChildrenHook(ZControl* parent, ZXmlItem& item, bool attach) {
    ZControl::ZXmlLoader::CreateChildren(parent, item, attach);
}

int32_t FindNameHook(int32_t list, const ZString& text) {
    switch (list) {
    case ZControl::MarkupNameControlType:
        return ZEnumNameTable<ZControlType>::Find(text);
    case ZControl::MarkupNameFont:
        return ZEnumNameTable<ZStdFont>::Find(text);
    case ZControl::MarkupNameCaptionType:
        return ZEnumNameTable<ZCaptionType>::Find(text);
    default:
        // A list without a case of its own yields 0 and no error, so a new list needs a case here.
        return 0;
    }
}

// A value type of the values' own table, by its position there.
class TableValue : public ZControl::ZXmlLoader::ValueCreator {
public:
    // The name serves the lookup and the index the creation, so the positions in the value table
    // must not change once the registry is filled.
    explicit TableValue(int32_t index) : ValueCreator(ZValueDefinition::GetTagName(index)), index_(index) {}
    ZValue* Create(ZXmlItem& item) override { return ZValueDefinition::CreateAt(index_, item); }

private:
    int32_t index_;
};

template <class C>
void InsertSorted(ZList<C>& bucket, C* creator) {
    int32_t i = 0;
    const int32_t count = bucket.GetCount();
    // The order must come from the same comparison that Search uses, or halving the bucket would
    // miss names.
    while (i < count && ZString::CompareNoCase(bucket[i]->name, creator->name) < 0)
        ++i;
    bucket.Insert(i, creator);
}

template <class T>
using LayoutOf = ZControl::ZXmlLoader::Layout<T>;

} // namespace

ZControl::ZXmlLoader TheXmlLoader ZSTARTUP_ROW(ZStartupRow::XmlLoader);

ZControl::ZXmlLoader::ZXmlLoader() {
    MarkupHooks hooks;
    hooks.createChildren = CreateChildrenHook;
    hooks.findName = FindNameHook;
    // Only the library's registry installs the hooks, so constructing another instance leaves them
    // alone; the destructor makes the same test.
    if (this == &TheXmlLoader) ZControl::SetMarkupHooks(hooks);
}

ZControl::ZXmlLoader::~ZXmlLoader() {
    // The hooks go first, so the base reader can no longer reach the tables while they are being
    // emptied.
    if (this == &TheXmlLoader) ZControl::SetMarkupHooks(MarkupHooks());
    valueCreatorCount_ = 0;
    for (ZList<ValueCreator>& bucket : values_)
        bucket.Clear();
    creatorCount_ = 0;
    for (ZList<Creator>& bucket : tags_)
        bucket.Clear();
}

ZControl::ZXmlLoader& ZControl::ZXmlLoader::Instance() {
    return TheXmlLoader;
}

void ZControl::ZXmlLoader::SetTagsHook(TagsHook hook) {
    TagsHookSlot.store(hook, std::memory_order_release);
}

void ZControl::ZXmlLoader::Add(Creator* creator) {
    InsertSorted(tags_[TagBucketOf(creator->name)], creator);
    ++creatorCount_;
}

void ZControl::ZXmlLoader::Add(ValueCreator* creator) {
    InsertSorted(values_[ValueBucketOf(creator->name)], creator);
    ++valueCreatorCount_;
}

void ZControl::ZXmlLoader::RegisterAll() {
    ZXmlLoader& loader = Instance();
    // Threads arriving during the filling wait until it is done. Code that runs inside Fill, the
    // tags hook included, must use Add on the loader it is given and not FindCreator, whose
    // call_once on the same flag would wait for itself.
    std::call_once(loader.once_, [&loader] { loader.Fill(); });
}

void ZControl::ZXmlLoader::Fill() {
    // Set on entry, so IsRegistered already answers true while creators are still being added.
    registered_ = true;
    // One column and no rows are only the starting state; LoadFromXml then reads the item's own
    // counts.
    Add(new LayoutOf<ZLayoutGrid>("grid", [](ZControl* o) { return new ZLayoutGrid(o, 1, 0); }));
    Add(new LayoutOf<ZLayoutTop>("top", [](ZControl* o) { return new ZLayoutTop(o); }));
    Add(new LayoutOf<ZLayoutLeft>("left", [](ZControl* o) { return new ZLayoutLeft(o); }));
    Add(new LayoutOf<ZLayoutRight>("right", [](ZControl* o) { return new ZLayoutRight(o); }));
    Add(new LayoutOf<ZLayoutBottom>("bottom", [](ZControl* o) { return new ZLayoutBottom(o); }));
    Add(new LayoutOf<ZLayoutCorner>("corner", [](ZControl* o) { return new ZLayoutCorner(o); }));
    Add(new LayoutOf<ZLayoutVertical>("vertical", [](ZControl* o) { return new ZLayoutVertical(o); }));
    Add(new LayoutOf<ZLayoutHorizontal>("horizontal", [](ZControl* o) { return new ZLayoutHorizontal(o); }));
    // The tag "overlay" makes the layout that shows one item at a time; it is unrelated to the
    // overlay control that Attach leaves out.
    Add(new LayoutOf<ZLayoutSwitch>("overlay", [](ZControl* o) { return new ZLayoutSwitch(o); }));
    Add(new LayoutOf<ZLayoutOccupyBorder>(
        "occupyborder", [](ZControl* o) { return new ZLayoutOccupyBorder(o, 0, 0, 0, 0); }));
    AddControl<ZControl>("control");
    if (TagsHook hook = TagsHookSlot.load(std::memory_order_acquire)) hook(*this);
    for (int32_t i = 0; i < ZValueDefinition::GetTagCount(); ++i)
        Add(new TableValue(i));
}

ZControl::ZXmlLoader::Creator* ZControl::ZXmlLoader::FindTag(const ZString& name) const {
    const ZList<Creator>& bucket = tags_[TagBucketOf(name)];
    const int32_t i = Search(bucket, name);
    return i < 0 ? nullptr : bucket[i];
}

ZControl::ZXmlLoader::ValueCreator* ZControl::ZXmlLoader::FindValueType(const ZString& name) const {
    const ZList<ValueCreator>& bucket = values_[ValueBucketOf(name)];
    const int32_t i = Search(bucket, name);
    return i < 0 ? nullptr : bucket[i];
}

ZControl::ZXmlLoader::Creator* ZControl::ZXmlLoader::FindCreator(const ZString& name) {
    // FindTag does not fill the tables itself, so the registration has to come first.
    RegisterAll();
    return Instance().FindTag(name);
}

ZControl::ZXmlLoader::Creator* ZControl::ZXmlLoader::FindCreator(const ZXmlItem& item) {
    return FindCreator(item.Name());
}

ZValue* ZControl::ZXmlLoader::CreateValue(ZXmlItem& item) {
    RegisterAll();
    const ZString type = item.GetRequiredAttribute(ZString("type"));
    ValueCreator* creator = Instance().FindValueType(type);
    return creator ? creator->Create(item) : nullptr;
}

void ZControl::ZXmlLoader::CreateChildren(ZControl* parent, ZXmlItem& item, bool attach) {
    const int32_t count = item.GetSubItemCount();
    for (int32_t i = 0; i < count; ++i) {
        ZXmlItem* sub = item.GetSubItemAt(i);
        if (Creator* creator = FindCreator(*sub)) creator->Create(parent, *sub, attach);
    }
}

void ZControl::ZXmlLoader::Attach(ZControl* parent, ZControl* control, ZXmlItem& item, bool attach) {
    if (!attach || !parent || parent->GetOverlayControl() == control) return;
    const std::vector<ZLayout*>& layouts = parent->GetLayouts();
    if (layouts.empty()) return;
    // The last layout is the one most recently appended to the parent, which is how controls
    // inside a layout's item end up in that layout.
    ZLayout* layout = layouts.back();
    // Adding comes before reading the attributes because the grid assigns the cell and moves its
    // cursor by one here, and "hspan" then moves it by the rest: a span of 3 makes 1 + 2 cells.
    layout->AddControl(control);
    layout->LoadItemFromXml(control, item);
}
