#pragma once
// Values that hold one member of a fixed enumeration and show and store it by its name. The
// names and the lookup of a name come from the enumeration's name table. The bound index is
// read and written as single indivisible accesses, and only ever holds a member: the audio thread
// and the host's threads read it while the editor sets it, and the other way round.

#include <cstdint>

#include "core/ZRelaxedAtomic.h"
#include "gui/ZContentRef.h"
#include "io/ZXmlItem.h"
#include "values/ZBoundValue.h"
#include "values/ZValue.h"
#include "values/ZValueDefinition.h"
#include "values/ZValueList.h"
#include "values/names/ZEnumNameTable.h"

template <class E>
class ZValueEnum : public ZValue {
public:
    using Names = ZEnumNameTable<E>;
    static constexpr int32_t Count = Names::Count;

    // The binding is taken as given (no clamping); its index becomes the default.
    explicit ZValueEnum(ZBoundValue<int32_t> bound) : binding_(ZBoundValue<int32_t>::Embed(bound)) {
        default_ = ZRelaxedLoad(*binding_.target);
    }
    ~ZValueEnum() override = default;

    // An enumeration stores what it shows (the text callback's text when it has one).
    ZString GetText() const override { return GetDisplayText(); }
    void SetText(const ZString& text) override { SetFromDisplayText(text); }
    bool SetToDefault() override { return AssignClamped(default_); }
    void Load(ZXmlItem& item) override {
        ZValue::Load(item);
        Clamp();
    }

    // "id", then the members named by "default" and "value" (an empty or unknown name gives the
    // enumeration's fallback member), then Clamp.
    void LoadDefinition(ZXmlItem& item) override {
        ZValue::LoadDefinition(item);
        ZString text;
        const bool hasDefault = ZValueDefinition::GetAttribute(item, "default", text);
        if (hasDefault) {
            default_ = static_cast<int32_t>(Names::Find(text));
            Assign(default_);
        }
        if (ZValueDefinition::GetAttribute(item, "value", text)) {
            Assign(static_cast<int32_t>(Names::Find(text)));
            if (!hasDefault) default_ = ZRelaxedLoad(*binding_.target);
        }
        Clamp();
    }

    ZString FormatValue() const override { return Names::GetName(GetIndex()); }

    ZContentRef GetDisplayContentAt01(double x) const override {
        if (Count <= 0) return ZContentRef();
        return MakeContent(
            Names::GetName(ZValueIndexSteps::Limit(ZValueIndexSteps::IndexAt01(x, Count), Count)));
    }

    // The member of the name; never fails (the fallback member for an empty or unknown name).
    bool ParseText(const ZString& text) override {
        const int32_t before = GetIndex();
        Assign(static_cast<int32_t>(Names::Find(text)));
        return GetIndex() != before;
    }

    void Clamp() override {
        const int32_t v = GetIndex();
        const int32_t limited = ZValueIndexSteps::Limit(v, Count);
        if (limited != v) {
            ZRelaxedStore(*binding_.target, limited);
            binding_.assigned = true;
        }
    }

    bool Step(int32_t n, int32_t) override { return AssignClamped(int64_t(GetIndex()) + n); }
    bool StepBy(int32_t n) override { return AssignClamped(int64_t(GetIndex()) + n); }
    double Get01() const override { return ZValueIndexSteps::Get01(GetIndex(), Count); }
    bool Set01(double x) override { return AssignClamped(ZValueIndexSteps::IndexAt01(x, Count)); }
    int32_t GetStepCount() const override { return Count; }

    ZContentRef GetStepContent(int32_t i) const override {
        if (i < 0 || i >= Count) return ZContentRef();
        return MakeContent(Names::GetName(i));
    }

    // Menus of steps pass only indexes of members; any other index is limited like Clamp.
    bool SetStep(int32_t i) override { return AssignClamped(i); }

    int32_t GetIndex() const { return ZRelaxedLoad(*binding_.target); }
    E GetMember() const { return static_cast<E>(GetIndex()); }
    bool IsAssigned() const { return binding_.assigned; }
    int32_t GetDefault() const { return default_; }

private:
    void Assign(int32_t index) {
        ZRelaxedStore(*binding_.target, index);
        binding_.assigned = true;
    }
    // The index limited to the members first, then written once: a reader never meets a value
    // outside the enumeration on its way in.
    bool AssignClamped(int64_t index) {
        const int32_t before = GetIndex();
        Assign(ZValueIndexSteps::Limit(index, Count));
        return GetIndex() != before;
    }

    ZBoundValue<int32_t> binding_;
    int32_t default_;
};
