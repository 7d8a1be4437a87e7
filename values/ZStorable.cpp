/*
 * Holds one attached word or owned object, and gives named values their default way through an XML
 * item: Store writes GetText under the name; Load passes that attribute to SetText, or calls
 * SetToDefault when it is absent.
 */
#include "values/ZStorable.h"

#include "io/ZXmlItem.h"

void ZAttachedData::AttachWord(intptr_t word) {
    Release();
    kind_ = Word;
    datum_ = word;
}

void ZAttachedData::AttachObject(ZObject* object) {
    // Deletes an object attached earlier, so attaching null simply empties the holder.
    Release();
    if (!object) return;
    kind_ = OwnedObject;
    datum_ = reinterpret_cast<intptr_t>(object);
}

void ZAttachedData::Release() {
    Kind kind = kind_;
    intptr_t datum = datum_;
    // Cleared first, so a destructor that reaches back into the holder finds nothing attached.
    kind_ = None;
    datum_ = 0;
    if (kind == OwnedObject) delete reinterpret_cast<ZObject*>(datum);
}

ZStorable::~ZStorable() = default;

ZString ZStorable::GetText() const {
    return ZString();
}

void ZStorable::SetText(const ZString&) {}

bool ZStorable::SetToDefault() {
    return false;
}

bool ZStorable::Store(ZXmlItem& item) {
    item.SetAttribute(name_, GetText());
    return true;
}

void ZStorable::Load(ZXmlItem& item) {
    if (item.HasAttribute(name_))
        SetText(item.GetAttribute(name_, ZString()));
    else
        SetToDefault();
}
