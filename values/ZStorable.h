#pragma once
// Objects that store themselves as one XML attribute named after them, and that can carry one
// attached user datum.

#include <cstdint>

#include "core/ZObject.h"
#include "core/ZString.h"

class ZXmlItem;

// A user datum attached to an object: nothing, a plain word, or an owned object that is deleted
// with its holder.
class ZAttachedData {
public:
    enum Kind : int32_t { None = 0, Word = 1, OwnedObject = 2 };

    ZAttachedData() = default;
    ZAttachedData(const ZAttachedData&) = delete;
    ZAttachedData& operator=(const ZAttachedData&) = delete;
    ~ZAttachedData() { Release(); }

    // Release the previous datum, then attach the new one.
    void AttachWord(intptr_t word);
    void AttachObject(ZObject* object); // owned; a null object attaches nothing
    // Deletes an owned object, then holds nothing.
    void Release();

    Kind GetKind() const { return kind_; }
    // The plain word (0 unless a word is attached).
    intptr_t GetWord() const { return kind_ == Word ? datum_ : 0; }
    // The owned object (null unless an object is attached).
    ZObject* GetObject() const { return kind_ == OwnedObject ? reinterpret_cast<ZObject*>(datum_) : nullptr; }

private:
    Kind kind_ = None;
    intptr_t datum_ = 0;
};

class ZStorable : public ZObject {
public:
    ZStorable() : name_("value") {}
    ZStorable(const ZStorable&) = delete;
    ZStorable& operator=(const ZStorable&) = delete;
    ~ZStorable() override;

    // The storage text of the object; the empty text here.
    virtual ZString GetText() const;
    // Sets the object from its storage text; nothing here.
    virtual void SetText(const ZString& text);
    // Restores the default; returns whether anything changed (false here).
    virtual bool SetToDefault();
    // Writes the storage text as the attribute of the object's name; true.
    virtual bool Store(ZXmlItem& item);
    // Reads the attribute of the object's name; a missing attribute restores the default.
    virtual void Load(ZXmlItem& item);

    const ZString& GetName() const { return name_; }
    void SetName(const ZString& name) { name_ = name; }

    ZAttachedData& GetAttached() { return attached_; }
    const ZAttachedData& GetAttached() const { return attached_; }

private:
    ZString name_;
    ZAttachedData attached_;
};
