// The value interface shared by every value class: steps, display and parsing through a text
// callback, storage, the three binding forms, attached data and the notification list.

#include <gtest/gtest.h>

#include <vector>

#include "ValueTestSupport.h"
#include "core/ZEventTarget.h"
#include "gui/ZContentRef.h"
#include "io/ZXmlItem.h"
#include "values/ZCallback.h"
#include "values/ZStorable.h"
#include "values/ZValue.h"
#include "values/ZValueNumber.h"

namespace {

// A value whose step count and position the test sets, recording what the shared operations
// ask of it.
class ProbeValue : public ZValue {
public:
    int32_t steps = 0;
    double position = 0;
    double askedAt = -1;
    double setTo = -1;
    int32_t clamps = 0;
    int32_t defaults = 0;
    ZString parsed;

    int32_t GetStepCount() const override { return steps; }
    double Get01() const override { return position; }
    bool Set01(double x) override {
        setTo = x;
        return false;
    }
    ZContentRef GetDisplayContentAt01(double x) const override {
        const_cast<ProbeValue*>(this)->askedAt = x;
        return MakeContent("at");
    }
    ZString FormatValue() const override { return "own"; }
    bool ParseText(const ZString& text) override {
        parsed = text;
        return false;
    }
    void Clamp() override { ++clamps; }
    bool SetToDefault() override {
        ++defaults;
        return true;
    }
};

TEST(ValueInterface, StepIndexRoundsHalfUp) {
    struct Case {
        int32_t steps;
        double position;
        int32_t index;
    } cases[] = {{5, 0.625, 3},
                 {5, 0.6, 2},
                 {5, 0.0, 0},
                 {5, 1.0, 4},
                 {1, 1.0, 0},
                 {0, 0.7, 0},
                 {2, 0.5, 1},
                 // a position outside 0..1 (a value held outside its range) names an end step
                 {5, 4.25, 4},
                 {5, -0.5, 0},
                 {5, 1e300, 4}};
    for (const Case& c : cases) {
        ProbeValue v;
        v.steps = c.steps;
        v.position = c.position;
        EXPECT_EQ(v.GetStepIndex(), c.index) << c.steps << " steps at " << c.position;
    }
}

TEST(ValueInterface, StepsMapToPositions) {
    ProbeValue v;
    v.steps = 0; // continuous: both use position 0
    EXPECT_EQ(Utf8(v.GetStepContent(3).GetText()), "at");
    EXPECT_EQ(v.askedAt, 0.0);
    v.SetStep(3);
    EXPECT_EQ(v.setTo, 0.0);

    v.steps = 5;
    v.GetStepContent(3);
    EXPECT_DOUBLE_EQ(v.askedAt, 0.75);
    v.SetStep(2);
    EXPECT_DOUBLE_EQ(v.setTo, 0.5);
    EXPECT_EQ(v.GetMenuColumns(), 0);
    EXPECT_EQ(v.GetStepContent(1).GetTextFlags(), 24);
    EXPECT_EQ(v.GetStepContent(1).GetFont(), -1);
}

ZString seenText;
int32_t callbackCalls = 0;
ZString& DisplayCallback(ZString& result, ZValue&, const ZString& text) {
    ++callbackCalls;
    seenText = text;
    result = "from callback";
    return result;
}

TEST(ValueInterface, TextCallbackReplacesDisplayAndParsing) {
    ProbeValue v;
    EXPECT_EQ(Utf8(v.GetDisplayText()), "own");
    EXPECT_FALSE(v.SetFromDisplayText("typed")); // own parsing answers
    EXPECT_EQ(Utf8(v.parsed), "typed");
    EXPECT_EQ(v.clamps, 1);

    v.SetTextCallback(DisplayCallback);
    callbackCalls = 0;
    EXPECT_EQ(Utf8(v.GetDisplayText()), "from callback");
    EXPECT_TRUE(seenText.IsEmpty());
    EXPECT_EQ(Utf8(v.GetDisplayContent().GetText()), "from callback");
    // The callback leaves the value as it was, yet the answer is true; the own parser is skipped.
    v.parsed = ZString();
    EXPECT_TRUE(v.SetFromDisplayText("12"));
    EXPECT_EQ(Utf8(seenText), "12");
    EXPECT_TRUE(v.parsed.IsEmpty());
    EXPECT_EQ(v.clamps, 2);
    EXPECT_EQ(callbackCalls, 3);
}

TEST(ValueInterface, StorableStoresUnderValueAndLoadsDefault) {
    ZStorable s;
    ZXmlItem item;
    EXPECT_TRUE(s.Store(item));
    EXPECT_TRUE(item.HasAttribute("value"));
    EXPECT_EQ(Utf8(s.GetName()), "value");

    ProbeValue v;
    ZXmlItem empty;
    v.Load(empty);
    EXPECT_EQ(v.defaults, 1);
}

TEST(ValueInterface, BindingForms) {
    // Bound: the value lives in the outside variable, which the constructor corrects.
    double outside = 150;
    ZValueNumber<double, double, 0, 0> bound(ZBoundValue<double>(&outside), 0, 100);
    EXPECT_EQ(outside, 100);
    EXPECT_EQ(bound.GetDefault(), 100);
    bound.Set01(0.25);
    EXPECT_EQ(outside, 25);
    EXPECT_TRUE(bound.IsBound());

    // Copied: own storage starting from the copy; a copy outside the range stays the default.
    ZValueNumber<double, double, 0, 0> copied(ZBoundValue<double>(150.0), 0, 100);
    EXPECT_FALSE(copied.IsBound());
    EXPECT_EQ(copied.GetValue(), 100);
    EXPECT_EQ(copied.GetDefault(), 150);
    EXPECT_TRUE(copied.IsAssigned());

    // Empty: own storage, nothing taken, not assigned until an operation assigns.
    ZValueNumber<double, double, 0, 0> empty(ZBoundValue<double>(), 0, 100);
    EXPECT_EQ(empty.GetValue(), 0);
    EXPECT_FALSE(empty.IsAssigned());
    empty.SetText("5");
    EXPECT_FALSE(empty.IsAssigned()); // the plain storage text leaves the flag alone
    empty.StepBy(1);
    EXPECT_TRUE(empty.IsAssigned());

    // A copied holder keeps pointing at its own copy.
    ZBoundValue<double> holder(3.0);
    ZBoundValue<double> other = holder;
    EXPECT_EQ(other.target, &other.copy);
    EXPECT_EQ(other.Get(), 3.0);
}

class Watched : public ZObject {
public:
    explicit Watched(int32_t* deaths) : deaths_(deaths) {}
    ~Watched() override { ++*deaths_; }

private:
    int32_t* deaths_;
};

TEST(ValueInterface, AttachedObjectsDieWithTheirHolder) {
    int32_t deaths = 0;
    {
        ZStorable s;
        s.GetAttached().AttachObject(new Watched(&deaths));
        EXPECT_EQ(s.GetAttached().GetKind(), ZAttachedData::OwnedObject);
        // Attaching a word releases the owned object first.
        s.GetAttached().AttachWord(42);
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(s.GetAttached().GetWord(), 42);
        EXPECT_EQ(s.GetAttached().GetObject(), nullptr);
        s.GetAttached().AttachObject(new Watched(&deaths));
    }
    EXPECT_EQ(deaths, 2);
    {
        ZValueNumber<int32_t, int32_t, 1, 0> v;
        v.GetAttached().AttachObject(new Watched(&deaths));
    }
    EXPECT_EQ(deaths, 3);
}

struct Target : ZEventTarget {
    int32_t id = 0;
};

std::vector<std::pair<int32_t, intptr_t>> calls;
ZObject* lastSender = nullptr;
void Record(ZEventTarget* target, intptr_t user, ZOnNotifyParams& params) {
    calls.emplace_back(static_cast<Target*>(target)->id, user);
    lastSender = params.sender;
    EXPECT_EQ(params.processor, nullptr);
}

TEST(ValueInterface, CallbackRemoveTargetKeepsOthersInOrder) {
    Target a, b, c;
    a.id = 1;
    b.id = 2;
    c.id = 3;
    ZNotifyCallback list;
    ZStorable sender;
    calls.clear();
    EXPECT_FALSE(list.Call(&sender)); // nobody listens

    list.Add(&a, 10, Record);
    list.Add(&b, 20, Record);
    list.Add(&a, 11, Record);
    list.Add(&c, 30, Record);
    list.RemoveTarget(&a);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_TRUE(list.Call(&sender));
    EXPECT_EQ(calls, (std::vector<std::pair<int32_t, intptr_t>>{{2, 20}, {3, 30}}));
    EXPECT_EQ(lastSender, &sender);
}

} // namespace
