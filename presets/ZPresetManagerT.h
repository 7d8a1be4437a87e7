#pragma once
// The preset manager of one managed kind T: the base's operations with T's save and load hooks.
//
// A kind offers its hooks as members
//     bool SavePreset(ZXmlItem& item, int32_t count, ZControl* parent, bool noPrompt);
//     bool LoadPreset(ZXmlItem& item, ZControl* context);
// and, for kinds that show a preview instead of a preset's name,
//     bool CreatePresetPreview(ZXmlItem& item, ZContentRef& content, ZControl* control);
// or specialises ZPresetKindT<T> with static Save and Load functions of the same meaning (and
// LoadAlwaysChanges for kinds whose loads always count as a change). A kind without hooks keeps
// its manager's name, owner and index; the operations that need the hooks throw.

#include <concepts>
#include <type_traits>

#include "core/ZEventTarget.h"
#include "presets/ZPresetManagerBase.h"

template <class T>
class ZPresetManagerT;

template <class T>
concept ZPresetSavingObject = requires(T& object, ZXmlItem& item, int32_t count, ZControl* parent, bool b) {
    { object.SavePreset(item, count, parent, b) } -> std::convertible_to<bool>;
};

template <class T>
concept ZPresetLoadingObject = requires(T& object, ZXmlItem& item, ZControl* context) {
    { object.LoadPreset(item, context) } -> std::convertible_to<bool>;
};

template <class T>
concept ZPresetPreviewObject = requires(T& object, ZXmlItem& item, ZContentRef& content, ZControl* control) {
    { object.CreatePresetPreview(item, content, control) } -> std::convertible_to<bool>;
};

template <class T>
struct ZPresetKindT {
    static constexpr bool LoadAlwaysChanges = false;

    static bool Save(ZPresetManagerT<T>&, T& object, ZXmlItem& item, int32_t count, ZControl* parent,
                     bool noPrompt) requires ZPresetSavingObject<T> {
        return object.SavePreset(item, count, parent, noPrompt);
    }
    static bool Load(ZPresetManagerT<T>&, T& object, ZXmlItem& item,
                     ZControl* context) requires ZPresetLoadingObject<T> {
        return object.LoadPreset(item, context);
    }
    static bool Content(ZPresetManagerT<T>&, T& object, ZXmlItem& item, ZContentRef& content,
                        ZControl* control) requires ZPresetPreviewObject<T> {
        return object.CreatePresetPreview(item, content, control);
    }
};

// The owner as a typed field over the base's untyped one.
template <class T>
class ZPresetOwnerRef {
public:
    explicit ZPresetOwnerRef(void*& slot) : slot_(slot) {}
    ZPresetOwnerRef(const ZPresetOwnerRef&) = delete;
    ZPresetOwnerRef& operator=(const ZPresetOwnerRef&) = delete;
    ZPresetOwnerRef& operator=(T* object) {
        slot_ = object;
        return *this;
    }
    operator T*() const { return static_cast<T*>(slot_); }
    T* operator->() const { return static_cast<T*>(slot_); }

private:
    void*& slot_;
};

template <class T>
class ZPresetManagerT : public ZPresetManagerBase {
public:
    // The preset window of the manager (the preset windows define it).
    class PresetWindow;

    ZPresetManagerT() { kind = &Kind(); }
    ~ZPresetManagerT() override = default;

    void SetOwner(T* object) { ZPresetManagerBase::owner = object; }
    T* GetOwner() const { return static_cast<T*>(ZPresetManagerBase::owner); }

    ZPresetOwnerRef<T> owner{ZPresetManagerBase::owner};

private:
    using Traits = ZPresetKindT<T>;

    static T& ObjectOf(ZPresetManagerBase& manager) {
        return *static_cast<T*>(manager.ZPresetManagerBase::owner);
    }
    static bool SaveHook(ZPresetManagerBase& manager, ZXmlItem& item, int32_t count, ZControl* parent,
                         bool noPrompt) {
        return Traits::Save(static_cast<ZPresetManagerT&>(manager), ObjectOf(manager), item, count, parent,
                            noPrompt);
    }
    static bool LoadHook(ZPresetManagerBase& manager, ZXmlItem& item, ZControl* context) {
        return Traits::Load(static_cast<ZPresetManagerT&>(manager), ObjectOf(manager), item, context);
    }
    static bool ContentHook(ZPresetManagerBase& manager, ZXmlItem& item, ZContentRef& content,
                            ZControl* control) {
        return Traits::Content(static_cast<ZPresetManagerT&>(manager), ObjectOf(manager), item, content,
                               control);
    }
    // The sender of the change event. An object with more than one ZObject base (the effect
    // shell is an event target and a MIDI processor) is named through its event-target part.
    static ZObject* ObjectHook(ZPresetManagerBase& manager) {
        T* object = static_cast<T*>(manager.ZPresetManagerBase::owner);
        if constexpr (std::is_convertible_v<T*, ZEventTarget*>)
            return static_cast<ZEventTarget*>(object);
        else if constexpr (std::is_convertible_v<T*, ZObject*>)
            return object;
        else
            return nullptr;
    }
    static const ZPresetKind& Kind() {
        static const ZPresetKind table = [] {
            ZPresetKind k;
            if constexpr (requires(ZPresetManagerT & m, T & o, ZXmlItem & i, ZControl * c) {
                              Traits::Save(m, o, i, int32_t(0), c, false);
                          })
                k.save = &SaveHook;
            if constexpr (requires(ZPresetManagerT & m, T & o, ZXmlItem & i, ZControl * c) {
                              Traits::Load(m, o, i, c);
                          })
                k.load = &LoadHook;
            if constexpr (requires(ZPresetManagerT & m, T & o, ZXmlItem & i, ZContentRef & r, ZControl * c) {
                              Traits::Content(m, o, i, r, c);
                          })
                k.content = &ContentHook;
            k.object = &ObjectHook;
            k.loadAlwaysChanges = Traits::LoadAlwaysChanges;
            return k;
        }();
        return table;
    }
};
