// Host parameters over single descriptions: conversions, texts and notifications.

#include <gtest/gtest.h>

#include <cmath>

#include "core/ZEventTarget.h"
#include "editors/panel/ZPluginParameters.h"
#include "gui/ZGlobalWindows.h"
#include "tests/plugin/ParamTestSupport.h"
#include "values/ZParameterText.h"
#include "values/parameters/ZCreateCustomParameter.h"
#include "values/parameters/ZParameterAdapters.h"

namespace {

// The tests pick choice entries by position in these arrays, so both order and length matter: four
// names make bands a quarter wide, two give the simplest parse case, and one leaves no span
// between first and last index.
const char* const FourNames[] = {"Zero", "One", "Two", "Three"};
const char* const OffOn[] = {"Off", "On"};
const char* const OneName[] = {"Only"};

// The description borrows the names array, so the array must outlive it; count has to match its
// length because the bands are computed from it.
ZPluginParameterInfo ChoiceOf(const char* const* names, int32_t count) {
    ZPluginParameterInfo d;
    d.kind = ZPluginParameterInfo::KindChoice;
    d.v.choice.names = names;
    d.v.choice.count = count;
    return d;
}

// An effect parameter bound to description index 3, with or without a panel place.
template <class A>
struct Bound {
    // The adapter keeps a pointer to d, which is why the tests can read results straight from
    // their own description. Declare d before the Bound so it outlives the adapter.
    explicit Bound(ZPluginParameterInfo& d, ZPluginParameters** place = nullptr) {
        a.Attach(&plugin, &effect, place, &d, 3, ZString("Group"));
    }
    ZAudioPlugin plugin;
    RecordingEffect effect;
    // Declared last so that it is destroyed first, while the plugin and effect it was attached to
    // still exist.
    A a;
};

} // namespace

TEST(ParamAdapters, RealConversions) {
    ZPluginParameterInfo d;
    d.SetFloat("Frequency", "f", "", 20, 20000, 1000);
    d.v.real.scale = ZPluginParameterInfo::ScaleFourth;
    Bound<ParameterFloatT<ParameterBase>> p(d);
    // The fourth-power scale applies to the normalized value before the range: 0.5^4 = 0.0625, and
    // 20 + 19980 * 0.0625 = 1268.75.
    p.a.SetValue(0, 0.5, true);
    EXPECT_DOUBLE_EQ(d.v.real.value, 1268.75);
    EXPECT_NEAR(p.a.GetValue(0), 0.5, 1e-15);
    // A host reset to the default sets the default again.
    const double def = p.a.GetDefaultValue(0);
    // The inverse takes the fourth root of the position in the range: (1000 - 20) / 19980 is about
    // 0.04905, whose fourth root is about 0.4706.
    EXPECT_NEAR(def, 0.470606203750988, 1e-14);
    p.a.SetValue(0, def, true);
    EXPECT_NEAR(d.v.real.value, 1000, 1e-9);
    EXPECT_EQ(p.a.GetType(0), 1);
    EXPECT_TRUE(p.a.GetUnitsName(0).IsEmpty());

    // Parse goes through the scale's root.
    EXPECT_NEAR(p.a.ParseValueName(0, ZString("1268.75")), 0.5, 1e-12);
}

TEST(ParamAdapters, IntegerTruncates) {
    ZPluginParameterInfo d;
    d.SetInt("n", "n", "", 0, 10, 4);
    Bound<ParameterIntT<ParameterBase>> p(d);
    // The scaled value is cut, not rounded: 0.95 * 10 = 9.5 gives 9, and 0.999 still gives 9, so
    // the maximum is reached at exactly 1.0. Keep 0.0 last, because the value name read after the
    // loop relies on the stored 0.
    const std::pair<double, int32_t> cases[] = {{0.95, 9}, {1.0, 10}, {0.999, 9}, {0.0, 0}};
    for (auto [x, v] : cases) {
        p.a.SetValue(0, x, true);
        EXPECT_EQ(d.v.integer.value, v) << x;
    }
    EXPECT_DOUBLE_EQ(p.a.GetDefaultValue(0), 0.4);
    EXPECT_EQ(Utf8(p.a.GetValueName(0)), "0");
    EXPECT_EQ(Utf8(p.a.GetValueNameFrom01(0, 0.95)), "9");
    EXPECT_DOUBLE_EQ(p.a.ParseValueName(0, ZString("5")), 0.5);
}

TEST(ParamAdapters, ChoiceBands) {
    ZPluginParameterInfo d = ChoiceOf(FourNames, 4);
    Bound<ParameterEnumT<ParameterBase>> p(d);
    // Setting splits 0..1 into equal bands, index = x * 4 cut to an integer: 0.249 gives 0.996 and
    // so 0, while 0.25 starts band 1. An x of 1.0 would give 4 and is held at the last index, 3.
    const std::pair<double, int32_t> cases[] = {{0.249, 0}, {0.25, 1}, {0.5, 2},
                                                {0.75, 3},  {1.0, 3},  {0.0, 0}};
    for (auto [x, i] : cases) {
        p.a.SetValue(0, x, true);
        EXPECT_EQ(d.v.choice.value, i) << x;
    }
    d.v.choice.value = 2;
    // Reading divides by count - 1 instead of count, so the last choice reads as 1.0. The two
    // formulas differ but still round-trip: index 2 reads as 2/3, and 2/3 * 4 = 2.67 falls back
    // into band 2.
    EXPECT_DOUBLE_EQ(p.a.GetValue(0), 2.0 / 3);
    p.a.SetValue(0, p.a.GetValue(0), true);
    EXPECT_EQ(d.v.choice.value, 2);
    d.v.choice.value = 1;
    p.a.SetValue(0, p.a.GetValue(0), true);
    EXPECT_EQ(d.v.choice.value, 1);
    EXPECT_EQ(Utf8(p.a.GetValueName(0)), "One");
    EXPECT_EQ(Utf8(p.a.GetValueNameFrom01(0, 0.8)), "Three");
    EXPECT_EQ(p.a.GetType(0), 3);

    ZPluginParameterInfo onOff = ChoiceOf(OffOn, 2);
    Bound<ParameterEnumT<ParameterBase>> q(onOff);
    // Name matching ignores case, and a text that matches no name falls back to 0.0, the first
    // choice.
    EXPECT_DOUBLE_EQ(q.a.ParseValueName(0, ZString("on")), 1.0);
    EXPECT_DOUBLE_EQ(q.a.ParseValueName(0, ZString("maybe")), 0.0);
    // An index outside the names shows nothing.
    onOff.v.choice.value = 9;
    EXPECT_EQ(Utf8(q.a.GetValueName(0)), "");
}

TEST(ParamAdapters, BoolAndGroupTexts) {
    ZPluginParameterInfo d;
    d.SetBool("b", "b", "", false);
    Bound<ParameterBoolT<ParameterBase>> p(d);
    // The switch point is 0.5 and belongs to On, for the text as well as for the stored value.
    EXPECT_EQ(Utf8(p.a.GetValueNameFrom01(0, 0.3)), "Off");
    EXPECT_EQ(Utf8(p.a.GetValueNameFrom01(0, 0.5)), "On");
    p.a.SetValue(0, 0.5, true);
    EXPECT_EQ(d.v.boolean.value, 1);
    EXPECT_DOUBLE_EQ(p.a.GetDefaultValue(0), 0.5);
    EXPECT_EQ(p.a.GetType(0), 4);

    // A group keeps its state in a byte outside the description, reached by pointer, so that byte
    // must outlive the adapter. Setting 0.7 writes 1 there, and the text is read back from it.
    uint8_t state = 0;
    ZPluginParameterInfo g;
    g.kind = ZPluginParameterInfo::KindGroup;
    g.name = "Band";
    g.v.group.state = &state;
    Bound<ParameterGroupT> q(g);
    q.a.SetValue(0, 0.7, true);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(Utf8(q.a.GetValueName(0)), "On");
}

TEST(ParamAdapters, DisplayTextSources) {
    ZPluginParameterInfo withCallback;
    // Both a format and a callback are given here on purpose: the callback wins, so 0.25 shows as
    // "25.0%" and not with "units". With no callback the format is used, and with neither the
    // plain number.
    withCallback.SetFloat("p", "p", "", 0, 1, 0.25, ZString("{0;.1} units"), &ZParameterTextPercent);
    ZPluginParameterInfo withFormat;
    withFormat.SetFloat("p", "p", "", 0, 10, 2.5, ZString("{0;.1} dB"));
    ZPluginParameterInfo plain;
    plain.SetFloat("p", "p", "", 0, 10, 2.5);
    Bound<ParameterFloatT<ParameterBase>> a(withCallback), b(withFormat), c(plain);
    EXPECT_EQ(Utf8(a.a.GetValueName(0)), "25.0%");
    EXPECT_EQ(Utf8(b.a.GetValueName(0)), "2.5 dB");
    EXPECT_EQ(Utf8(c.a.GetValueName(0)), Utf8(ZString::FromDouble(2.5, 6)));
    // The text for x goes through a copy: the description keeps its value.
    EXPECT_EQ(Utf8(a.a.GetValueNameFrom01(0, 0.5)), "50.0%");
    EXPECT_EQ(withCallback.v.real.value, 0.25);
    // Parsing through the callback leaves the description alone too.
    EXPECT_DOUBLE_EQ(a.a.ParseValueName(0, ZString("75")), 0.75);
    EXPECT_EQ(withCallback.v.real.value, 0.25);
}

TEST(ParamAdapters, InterpolationWritesTheInterpolatedValue) {
    ZPluginParameterInfo d;
    d.SetFloat("p", "p", "", 0, 1, 0.2);
    d.flags |= ZPluginParameterInfo::FlagInterpolated;
    Bound<ParameterFloatT<ParameterBase>> p(d);
    EXPECT_TRUE(p.a.IsInterpolated(0));
    p.a.SetInterpolating(0, true);
    // While interpolating, a set value goes to the interpolated field and leaves the base value
    // alone, and GetValue keeps reporting the base.
    p.a.SetValue(0, 0.6, true);
    EXPECT_DOUBLE_EQ(d.v.real.interpolated, 0.6);
    EXPECT_DOUBLE_EQ(d.v.real.value, 0.2);
    EXPECT_DOUBLE_EQ(p.a.GetValue(0), 0.2);
    p.a.SetInterpolating(0, false);
    // Ending interpolation copies the base value back over the interpolated one, 0.6 to 0.2, and
    // clears the interpolating flag.
    EXPECT_DOUBLE_EQ(d.v.real.interpolated, 0.2);
    EXPECT_FALSE(d.HasFlag(ZPluginParameterInfo::FlagInterpolating));
}

// With min equal to max, or a single choice, the normalizing divisor is zero: 5 - 5, 3 - 3 and 1 -
// 1. Each conversion must then return 0.0; a NaN from 0/0 would fail these exact comparisons.
TEST(ParamAdapters, DegenerateRangesGiveZero) {
    ZPluginParameterInfo r;
    r.SetFloat("r", "r", "", 5, 5, 5);
    r.v.real.scale = ZPluginParameterInfo::ScaleSquare;
    ZPluginParameterInfo n;
    n.SetInt("n", "n", "", 3, 3, 3);
    ZPluginParameterInfo c = ChoiceOf(OneName, 1);
    Bound<ParameterFloatT<ParameterBase>> a(r);
    Bound<ParameterIntT<ParameterBase>> b(n);
    Bound<ParameterEnumT<ParameterBase>> e(c);
    for (ZAudioPlugin::AutomationAdapter* x :
         {(ZAudioPlugin::AutomationAdapter*)&a.a, (ZAudioPlugin::AutomationAdapter*)&b.a,
          (ZAudioPlugin::AutomationAdapter*)&e.a}) {
        EXPECT_EQ(x->GetValue(0), 0.0);
        EXPECT_EQ(x->GetDefaultValue(0), 0.0);
        EXPECT_EQ(x->ParseValueName(0, ZString("5")), 0.0);
    }
}

// A host whose table has four reals, for a panel to show.
class PanelHost : public ZPluginHost {
public:
    // The table is filled before description points at it. That pointer refers to a member of this
    // same object, so a copied host would still point into the original. Four entries are needed
    // because the tests bind to index 3.
    PanelHost() {
        table.parameters.resize(4);
        for (ZPluginParameterInfo& d : table.parameters)
            d.SetFloat("p", "p", "", 0, 1, 0.5);
        description = &table;
    }
    bool Attach() override { return false; }
    ZPluginDescription table;
};

TEST(ParamAdapters, EffectParameterNotifications) {
    PanelHost host;
    ZPluginParameters panel(nullptr, ZString("panel"), false, false);
    panel.SetPlugin(&host);
    ZControl* control = panel.GetParameterControl(3);
    ASSERT_NE(control, nullptr);
    // The adapter gets the address of this pointer, not its value, so the test can open a panel
    // later by assigning it without attaching again.
    ZPluginParameters* place = nullptr;
    ZPluginParameterInfo d;
    d.SetFloat("p", "p", "", 0, 1, 0.5);
    Bound<ParameterFloatT<ParameterBase>> p(d, &place);

    p.a.SetValue(0, 0.1, true); // quiet: nothing reported
    EXPECT_TRUE(p.effect.changes.empty());
    EXPECT_EQ(p.plugin.GetPendingEditorUpdateCount(), 0);

    // Cleared so that the update request checked below can come only from the loud changes. Each
    // of those is reported to the effect with index 3, while the editor update is queued once.
    p.effect.description.flags[1] = 0;
    for (double x : {0.2, 0.3, 0.4})
        p.a.SetValue(0, x, false);
    EXPECT_EQ(p.effect.changes, (std::vector<int32_t>{3, 3, 3}));
    EXPECT_TRUE(p.effect.IsUpdateNeeded());               // bit 5 is set on a new record
    EXPECT_EQ(p.plugin.GetPendingEditorUpdateCount(), 1); // queued once however often

    // Without this flag a loud change no longer asks the effect for an update.
    d.flags &= ~uint32_t(ZPluginParameterInfo::FlagUpdateEffect);
    p.effect.description.flags[1] = 0;
    p.a.SetValue(0, 0.5, false);
    EXPECT_FALSE(p.effect.IsUpdateNeeded());

    // The panel control is refreshed only while a panel is open.
    const int32_t invalidated = control->GetInvalidateCount();
    p.a.UpdateEditor();
    EXPECT_EQ(control->GetInvalidateCount(), invalidated);
    place = &panel;
    p.a.UpdateEditor();
    EXPECT_EQ(control->GetInvalidateCount(), invalidated + 1);

    uint8_t state = 1;
    ZPluginParameterInfo g;
    g.kind = ZPluginParameterInfo::KindGroup;
    g.v.group.state = &state;
    Bound<ParameterGroupT> group(g, &place);
    const int32_t refreshed = panel.GetRefreshCount();
    // A group refreshes the whole panel instead of invalidating one control, so the control's
    // count stays where the previous step left it.
    group.a.UpdateEditor();
    EXPECT_EQ(panel.GetRefreshCount(), refreshed + 1);
    EXPECT_EQ(control->GetInvalidateCount(), invalidated + 1);
}

namespace {

struct Listener : ZEventTarget {
    // Callbacks arrive through a static function with the target as base type; the cast holds
    // because the test registers it with a Listener as target.
    static void Heard(ZEventTarget* target, intptr_t, ZOnNotifyParams& params) {
        auto* self = static_cast<Listener*>(target);
        self->senders.push_back(params.sender);
        self->processors.push_back(params.processor);
    }
    // Empty because the test watches the event's pending count, not what the handler does.
    void Posted(ZOnNotifyParams*) {}
    std::vector<ZObject*> senders;
    std::vector<ZEventProcessor*> processors;
};

} // namespace

TEST(ParamAdapters, CustomParameterNotifications) {
    ZAudioPlugin plugin;
    ZPluginParameterInfo d;
    d.SetFloat("Value", "v", "", 0, 1, 0.5);
    // The factory links both ways: the description points to the new parameter, and the plugin
    // counts it among its adapters. The test never deletes it.
    ParameterBaseCustom* p = ZCreateCustomParameter(plugin, d, ZString("MultiParameter 1"), 3);
    EXPECT_EQ(d.customParameter, p);
    EXPECT_EQ(p->sortKey, 3);
    EXPECT_EQ(Utf8(p->name), "MultiParameter 1");
    ASSERT_EQ(plugin.GetAdapterCount(), 1);

    Listener listener;
    p->changeCallbacks.Add(&listener, 0, &Listener::Heard);
    p->editorUpdate = 1;
    p->SetValue(0, 0.25, true);
    p->SetValue(0, 0.75, false);
    // Change callbacks run for quiet and loud changes alike, with the parameter as sender and no
    // processor; the quiet flag holds back just the editor update.
    EXPECT_EQ(listener.senders, (std::vector<ZObject*>{p, p}));
    EXPECT_EQ(listener.processors, (std::vector<ZEventProcessor*>{nullptr, nullptr}));
    EXPECT_EQ(plugin.GetPendingEditorUpdateCount(), 1); // only the loud change

    // The change event is posted only while the window system exists.
    p->changeEvent.AddHandler(&listener, &Listener::Posted);
    p->UpdateEditor();
    EXPECT_EQ(p->changeEvent.GetPendingCount(), 0);
    int dummy = 0;
    // Any non-null pointer stands for an existing window system here. It refers to a plain int, so
    // it must not be used as a window object and is reset right after the call.
    ZGlobalWindows = reinterpret_cast<ZWindows*>(&dummy);
    p->UpdateEditor();
    ZGlobalWindows = nullptr;
    EXPECT_EQ(p->changeEvent.GetPendingCount(), 1);
    // Posting only queues the event; running the global processor delivers it and brings the
    // pending count back to 0.
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(p->changeEvent.GetPendingCount(), 0);
}

TEST(ParamAdapters, CustomFactoryRefusesOtherKinds) {
    ZAudioPlugin plugin;
    for (int32_t kind : {0, 5, 6, 7, 8}) {
        ZPluginParameterInfo d;
        d.kind = kind;
        try {
            // The call has to throw for these kinds; reaching the next line is the failure. The
            // adapter count afterwards shows that a refused description leaves nothing registered.
            ZCreateCustomParameter(plugin, d, ZString(), 0);
            ADD_FAILURE() << kind;
        } catch (const ZException& e) {
            EXPECT_EQ(Utf8(e.GetMessage()), "Invalid plugin parameter type.");
        }
    }
    EXPECT_EQ(plugin.GetAdapterCount(), 0);
}

TEST(ParamAdapters, IdentifierParts) {
    ZPluginParameterInfo d;
    d.SetFloat("Gain", "g", "", 0, 1, 0.5);
    d.firstNamePart = "Band 1";
    d.secondNamePart = "Low";
    Bound<ParameterFloatT<ParameterBase>> p(d);
    p.a.namePrefix = "Pre";
    EXPECT_EQ(Utf8(p.a.GetName(0)), "Gain");
    EXPECT_EQ(Utf8(p.a.GetLabel(0)), "Gain");
    // The prefix joins four parts with " - ", from outer to inner: the adapter's own prefix, the
    // two name parts of the description, and the group name that Bound passed to Attach. The
    // parameter's own name is not part of it.
    EXPECT_EQ(Utf8(p.a.GetNamePrefix(0)), "Pre - Band 1 - Low - Group");
}
