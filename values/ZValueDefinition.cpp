/*
 * Turns a markup tag into a new value object through one static table that pairs each tag name
 * with a creator function. Create finds the entry by name and CreateAt by position; both then go
 * through CreateFrom, which makes the value in its starting state and lets its virtual
 * LoadDefinition read the item over it. The attribute helpers are called back from those
 * LoadDefinition operations. The table is constant, so lookups share no changing state.
 */
#include "values/ZValueDefinition.h"

#include "core/ZThread.h"
#include "io/ZXmlItem.h"
#include "values/ZEnumNames.h"
#include "values/ZValue.h"
#include "values/ZValueEnum.h"
#include "values/ZValueNumber.h"
#include "values/ZValueUnits.h"

bool ZValueDefinition::GetAttribute(ZXmlItem& item, const char* name, ZString& text) {
    const ZString key(name);
    // Asking for presence first keeps a missing attribute apart from an empty one; when it is
    // missing, the caller's text is left untouched.
    if (!item.HasAttribute(key)) return false;
    text = item.GetAttribute(key, ZString());
    return true;
}

void ZValueDefinition::ReadId(ZValue& value, ZXmlItem& item) {
    ZString text;
    // Without an "id" the value keeps the name it already has, which is "value" for a fresh
    // ZStorable.
    if (GetAttribute(item, "id", text)) value.SetName(text);
}

namespace {

using Creator = ZValue* (*)();

template <class V, class T>
ZValue* MakeNumber(T initial, T minimum, T maximum) {
    return new V(ZBoundValue<T>(initial), minimum, maximum);
}

// The quantised real starts from the steps of the plain real over 0 to 100, not from those its
// constructor derives from the quantisation step.
ZValue* MakeStepDouble() {
    auto* v = new ZValueStepDouble(ZBoundValue<double>(0.0), 0.01, 0, 100);
    // A plain real over 0 to 100 gets 100 * 0.001 = 0.1 as its fine step and ten times that, 1, as
    // its coarse step; the same pair is set here.
    v->SetSteps(0.1, 1);
    return v;
}

template <class E>
ZValue* MakeEnum() {
    // The index starts at 0, the first member; the item's "default" and "value" attributes can
    // then replace it.
    return new ZValueEnum<E>(ZBoundValue<int32_t>(0));
}

struct Tag {
    const char* name;
    Creator create;
};

// The position of an entry is the index that GetTagName and CreateAt take, so inserting or
// reordering entries changes what an index means to callers. The lambdas capture nothing, which
// lets them convert to the plain Creator function pointer.
const Tag tags[] = {
    {"int", [] { return MakeNumber<ZValueNumber<int32_t, int32_t, 1, 0>, int32_t>(0, 0, 100); }},
    {"int32", [] { return MakeNumber<ZValueNumber<int32_t, int32_t, 1, 0>, int32_t>(0, 0, 100); }},
    {"int64", [] { return MakeNumber<ZValueNumber<int64_t, int64_t, 1, 0>, int64_t>(0, 0, 100); }},
    {"int16", [] { return MakeNumber<ZValueNumber<int16_t, int32_t, 1, 0>, int16_t>(0, 0, 100); }},
    {"float", [] { return MakeNumber<ZValueNumber<float, double, 0, 0>, float>(0, 0, 100); }},
    {"double", [] { return MakeNumber<ZValueNumber<double, double, 0, 0>, double>(0, 0, 100); }},
    {"stepdouble", MakeStepDouble},
    {"percents", [] { return MakeNumber<ZValuePercents, double>(0, 0, 1); }},
    {"signalgeneratorshape", [] { return MakeNumber<ZValueSignalGeneratorShape, double>(5, 0, 15); }},
    {"frequency", [] { return MakeNumber<ZValueFrequency, double>(1000, 20, 20000); }},
    {"frequencylog",
     [] { return MakeNumber<ZValueFrequencyLog, double>(2, 1.3010299956639813, 4.301029995663981); }},
    {"frequencylinear", [] { return MakeNumber<ZValueFrequencyLinear, double>(1000, 20, 20000); }},
    {"volume", [] { return MakeNumber<ZValueVolume, double>(1, 0, 1); }},
    {"panorama", [] { return MakeNumber<ZValuePan, double>(0, -1, 1); }},
    {"pitch", [] { return MakeNumber<ZValuePitch, double>(1, 0.25, 4); }},
    {"timems", [] { return MakeNumber<ZValueTimeMS, double>(1, 0, 1); }},
    {"stdicon", MakeEnum<ZStdIcon>},
    {"stdbitmap", MakeEnum<ZStdBitmap>},
    {"stdcursor", MakeEnum<ZStdCursor>},
    {"stdfont", MakeEnum<ZStdFont>},
    {"stdcolor", MakeEnum<ZStdColor>},
    {"horizontalobjectlayout", MakeEnum<ZHorizontalObjectLayout>},
    {"verticalobjectlayout", MakeEnum<ZVerticalObjectLayout>},
    {"language", MakeEnum<ZLocaleLanguage>},
    {"country", MakeEnum<ZLocaleCountry>},
    {"threadpriority", MakeEnum<ZThread::Priority>},
    {"controltype", MakeEnum<ZControlType>},
    {"captiontype", MakeEnum<ZCaptionType>},
    {"modalvalue", MakeEnum<ZModalValue>},
    {"checkboxstate", MakeEnum<ZCheckBoxState>},
};

const Tag* FindTag(const ZString& tag) {
    // The search is linear and ignores case, so of two entries whose names differ only in case the
    // later one could never be found.
    for (const Tag& t : tags)
        if (ZString::CompareNoCase(tag, ZString(t.name)) == 0) return &t;
    return nullptr;
}

} // namespace

bool ZValueDefinition::IsValueTag(const ZString& tag) {
    return FindTag(tag) != nullptr;
}

int32_t ZValueDefinition::GetTagCount() {
    return int32_t(sizeof(tags) / sizeof(tags[0]));
}

const char* ZValueDefinition::GetTagName(int32_t index) {
    return index >= 0 && index < GetTagCount() ? tags[index].name : nullptr;
}

namespace {

ZValue* CreateFrom(const Tag& t, ZXmlItem& item) {
    ZValue* value = t.create();
    try {
        value->LoadDefinition(item);
    } catch (...) {
        // Until the return nobody else owns the new value, so it is deleted here before the
        // exception continues to the caller.
        delete value;
        throw;
    }
    return value;
}

} // namespace

ZValue* ZValueDefinition::CreateAt(int32_t index, ZXmlItem& item) {
    if (index < 0 || index >= GetTagCount()) return nullptr;
    return CreateFrom(tags[index], item);
}

ZValue* ZValueDefinition::Create(const ZString& tag, ZXmlItem& item) {
    const Tag* t = FindTag(tag);
    if (!t) return nullptr;
    return CreateFrom(*t, item);
}
