#pragma once
// The process-wide registry of markup creators: tag names of controls and layouts, and the type
// names of value items, each mapped to the object that creates what the name stands for.
//
// Names live in hash buckets (32 for tags, 8 for value types) chosen by the case-folded hash of
// the name, each bucket sorted by the case-insensitive comparison and searched by halving, so a
// tag written Grid finds "grid". The registry fills itself once, on the first lookup, from any
// thread; afterwards it never changes. The controls of controls/, dialogs/ and editors/ join it
// through one registration hook that runs during that filling.

#include <cstdint>
#include <mutex>

#include "core/ZList.h"
#include "core/ZString.h"
#include "gui/ZControl.h"
#include "gui/layout/ZLayout.h"

class ZValue;
class ZXmlItem;

class ZControl::ZXmlLoader {
public:
    enum : int32_t { TagBuckets = 32, ValueBuckets = 8 };

    // Makes the object of one markup tag under a parent control.
    class Creator {
    public:
        explicit Creator(const char* tag) : name(tag) {}
        virtual ~Creator() = default;
        virtual void Create(ZControl* parent, ZXmlItem& item, bool attach) = 0;
        ZString name; // literal: the static tag text, not copied
    };
    // Makes the value of one value type; the caller owns the result.
    class ValueCreator {
    public:
        explicit ValueCreator(const char* type) : name(type) {}
        virtual ~ValueCreator() = default;
        virtual ZValue* Create(ZXmlItem& item) = 0;
        ZString name;
    };

    // A control class: made under the parent with an empty name by the given maker, reads its
    // item (its children included), then, with attach set and unless it became the parent's
    // overlay control, joins the parent's last layout, which reads its per-item attributes.
    template <class T>
    class Control : public Creator {
    public:
        using Maker = T* (*)(ZControl* parent);
        Control(const char* tag, Maker maker) : Creator(tag), maker_(maker) {}
        void Create(ZControl* parent, ZXmlItem& item, bool attach) override {
            T* control = maker_(parent);
            control->LoadFromXml(item);
            ZControl::ZXmlLoader::Attach(parent, control, item, attach);
        }

    private:
        Maker maker_;
    };
    // A layout class: appended to the owner's layouts by the maker, reads its item, then the
    // controls of the item become the owner's children in this layout.
    template <class T>
    class Layout : public Creator {
    public:
        using Maker = T* (*)(ZControl* owner);
        Layout(const char* tag, Maker maker) : Creator(tag), maker_(maker) {}
        void Create(ZControl* owner, ZXmlItem& item, bool) override {
            T* layout = maker_(owner);
            layout->LoadFromXml(item);
            ZControl::ZXmlLoader::CreateChildren(owner, item, true);
        }

    private:
        Maker maker_;
    };

    // Empty (allocates nothing); installs the base markup reader's hooks.
    ZXmlLoader();
    // The value table first, then the tag table; uninstalls the hooks.
    ~ZXmlLoader();
    ZXmlLoader(const ZXmlLoader&) = delete;
    ZXmlLoader& operator=(const ZXmlLoader&) = delete;

    // The library's registry.
    static ZXmlLoader& Instance();
    // Registers every creator on the first call; later calls return at once.
    static void RegisterAll();
    // The creator of the item's name (or of a name), or null.
    static Creator* FindCreator(const ZXmlItem& item);
    static Creator* FindCreator(const ZString& name);
    // A new value for a value item (attribute "type", required), or null for an unknown type.
    static ZValue* CreateValue(ZXmlItem& item);
    // Creates the object of every sub-item under the parent, in document order; sub-items of
    // no registered tag are skipped with everything inside them.
    static void CreateChildren(ZControl* parent, ZXmlItem& item, bool attach);

    // Where controls outside gui/ register their tags: called once while the registry fills,
    // after the layouts and "control". Install it before the first lookup.
    using TagsHook = void (*)(ZXmlLoader& loader);
    static void SetTagsHook(TagsHook hook);

    // Takes ownership; a name equal to one present goes in front of it.
    void Add(Creator* creator);
    void Add(ValueCreator* creator);
    // Registers a control class under a tag, made by new T(parent, "") unless a maker is given.
    template <class T>
    void AddControl(const char* tag, typename Control<T>::Maker maker) {
        Add(new Control<T>(tag, maker));
    }
    template <class T>
    void AddControl(const char* tag) {
        Add(new Control<T>(tag, [](ZControl* parent) { return new T(parent, ZString()); }));
    }

    // Searches one table of this registry (without filling it).
    Creator* FindTag(const ZString& name) const;
    ValueCreator* FindValueType(const ZString& name) const;
    int32_t GetCreatorCount() const { return creatorCount_; }
    int32_t GetValueCreatorCount() const { return valueCreatorCount_; }
    bool IsRegistered() const { return registered_; }
    const ZList<Creator>& GetBucket(int32_t index) const { return tags_[index]; }
    const ZList<ValueCreator>& GetValueBucket(int32_t index) const { return values_[index]; }
    static int32_t TagBucketOf(const ZString& name) { return int32_t(name.HashNoCase() & 31); }
    static int32_t ValueBucketOf(const ZString& name) { return int32_t(name.HashNoCase() & 7); }

    // The search inside one sorted bucket: the index of the equal name or -1; firstProbe, when
    // given, receives the first index compared (-1 for an empty bucket).
    template <class C>
    static int32_t Search(const ZList<C>& bucket, const ZString& key, int32_t* firstProbe = nullptr);

    // The attach step of Control<T>::Create.
    static void Attach(ZControl* parent, ZControl* control, ZXmlItem& item, bool attach);

private:
    void Fill();

    ZList<Creator> tags_[TagBuckets];
    int32_t creatorCount_ = 0;
    ZList<ValueCreator> values_[ValueBuckets];
    int32_t valueCreatorCount_ = 0;
    bool registered_ = false;
    std::once_flag once_;
};

template <class C>
int32_t ZControl::ZXmlLoader::Search(const ZList<C>& bucket, const ZString& key, int32_t* firstProbe) {
    int32_t start = 0;
    int32_t end = bucket.GetCount() - 1;
    if (firstProbe) *firstProbe = -1;
    bool first = true;
    while (end >= start) {
        const int32_t size = end - start + 1;
        int32_t probe = start;
        if (size > 1) probe = size % 2 == 0 ? start + size / 2 - 1 : start + size / 2;
        if (first && firstProbe) *firstProbe = probe;
        first = false;
        const int32_t c = ZString::CompareNoCase(bucket[probe]->name, key);
        if (c == 0) return probe;
        if (size == 1) return -1;
        if (c < 0)
            start = probe + 1;
        else
            end = probe - 1;
    }
    return -1;
}
