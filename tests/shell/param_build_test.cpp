// Building the host parameter list from the effect's descriptions, and its golden order.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/ZException.h"
#include "shell/objects/ZEnvelope.h"
#include "tests/shell/ParamShellFixture.h"
#include "values/parameters/ZObjectParameters.h"
#include "values/parameters/ZParameterAdapters.h"

namespace {

ParameterMainBase* Main(ZAudioEffectPluginToAudioPluginAdapter& s, int32_t k) {
    return dynamic_cast<ParameterMainBase*>(s.GetAdapter(k));
}

// Slurps the whole fixture. A file that cannot be opened gives an empty string, so a wrong name
// shows up as a golden list mismatch, not as a read error.
std::string ReadFixture(const char* name) {
    std::ifstream in(std::string(VANDREL_SOURCE_DIR) + "/tests/shell/fixtures/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Field k (0-based) of line g of a host list.
std::string Field(const std::string& list, int32_t g, int32_t k) {
    std::istringstream lines(list);
    std::string line;
    for (int32_t i = 0; i <= g; ++i)
        std::getline(lines, line);
    std::istringstream fields(line);
    // Once the fields are used up, getline leaves f untouched: on a line with only the fields "a"
    // and "b", k = 5 returns "b", not an empty string.
    std::string f;
    for (int32_t i = 0; i <= k; ++i)
        std::getline(fields, f, '\t');
    return f;
}

// The effect's parameters and the multiparameters', numbered, without the other modulation
// groups (their place in the whole list is checked by the shell's group tests).
void BuildEffectAndMultiParameters(FixtureShell& f) {
    // The index is rebuilt last because host positions are numbered over the finished adapter
    // list.
    f.shell.CreateParameters(f.host, &f.effect, f.shell.table, &f.shell.panel, ZString());
    f.shell.CreateMultiParameterParameters();
    f.shell.RebuildParameterIndex();
}

} // namespace

TEST(BuildParams, DescriptionsGroupsAndTable) {
    FixtureShell f;
    f.effect.description.specials.clear();
    f.shell.CreateParameters(f.host, &f.effect, f.shell.table, &f.shell.panel, ZString());
    ASSERT_EQ(f.shell.GetAdapterCount(), 4);
    // Description 3 gets no adapter, so adapter 3 is bound to description 4. The table is keyed by
    // description index, not by position in the adapter list.
    const int32_t indexes[] = {0, 1, 2, 4};
    const char* groups[] = {"", "Band", "", ""};
    for (int32_t k = 0; k < 4; ++k) {
        auto* p = dynamic_cast<ParameterBase*>(f.shell.GetAdapter(k));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->index, indexes[k]);
        EXPECT_EQ(Utf8(p->groupName), groups[k]);
        EXPECT_EQ(f.shell.table.Find(indexes[k]), p);
        EXPECT_EQ(f.shell.table.GetBucket(indexes[k]).GetCount(), 1);
    }
    EXPECT_EQ(f.shell.table.GetCount(), 4);
    EXPECT_NE(dynamic_cast<ParameterGroupT*>(f.shell.GetAdapter(1)), nullptr);
    // The effect now works under the shell's processing lock and reads its transport state.
    EXPECT_EQ(f.effect.GetLockInUse(), &f.shell.GetProcessingLock());
    EXPECT_EQ(f.effect.description.adapterStateInUse, &f.shell.transportState);
    EXPECT_EQ(f.shell.transportState.analyzerActive, 1) << "on from the record's reset";
}

TEST(BuildParams, HeaderWithoutSwitchOnlyNamesTheGroup) {
    FixtureShell f;
    f.effect.description.specials.clear();
    // With no state to switch, the header gets no adapter (3 in all instead of 4) and its name
    // goes to the next one, bound to description 2. That description loses FlagNewGroup so that it
    // does not open a group of its own.
    f.effect.description.parameters[1].v.group.state = nullptr;
    f.effect.description.parameters[2].flags &= ~uint32_t(ZPluginParameterInfo::FlagNewGroup);
    f.shell.CreateParameters(f.host, &f.effect, f.shell.table, &f.shell.panel, ZString());
    ASSERT_EQ(f.shell.GetAdapterCount(), 3);
    EXPECT_EQ(Utf8(Main(f.shell, 1)->groupName), "Band");
    EXPECT_EQ(dynamic_cast<ParameterBase*>(f.shell.GetAdapter(1))->index, 2);
}

TEST(BuildParams, ExternalListsReadOnlyWithTheirFlag) {
    FixtureShell f;
    f.effect.description.specials.clear();
    ZPluginParameterInfo bad;
    bad.kind = 6; // would throw if it were read
    // The list is filled but ListHasExternal stays unset, so the adapter count must remain the 4
    // of the effect's own descriptions.
    f.effect.description.externalParameters.push_back(&bad);
    f.shell.CreateParameters(f.host, &f.effect, f.shell.table, &f.shell.panel, ZString());
    EXPECT_EQ(f.shell.GetAdapterCount(), 4);
    EXPECT_FALSE(f.shell.externalParameters);
}

TEST(BuildParams, InvalidKindsThrow) {
    for (int32_t kind : {6, 8}) {
        FixtureShell f;
        // Description 3 makes no adapter in the plain build, so it is marked automatable here to
        // have its kind looked at. Descriptions 0, 1 and 2 come before it and account for the 3
        // adapters found after the throw.
        f.effect.description.parameters[3].kind = kind;
        f.effect.description.parameters[3].flags |= ZPluginParameterInfo::FlagAutomatable;
        try {
            f.shell.CreateParameters(f.host, &f.effect, f.shell.table, &f.shell.panel, ZString());
            ADD_FAILURE() << kind;
        } catch (const ZException& e) {
            EXPECT_EQ(Utf8(e.GetMessage()), "Invalid plugin parameter type.");
        }
        // What was made before stays listed and in the table.
        EXPECT_EQ(f.shell.GetAdapterCount(), 3);
        EXPECT_EQ(f.shell.table.GetCount(), 3);
    }
}

TEST(BuildParams, SpecialAdaptersCountsAndTags) {
    // One special becomes several adapters, and an adapter can stand for many host parameters, so
    // the adapters and the sum of their counts are checked separately: kind 1 gives 6 adapters but
    // 224 parameters.
    for (auto [kind, adapters, parameters] : {std::tuple{1, 6, 224}, std::tuple{0, 5, 86}}) {
        FixtureShell f;
        f.effect.description.parameters.clear();
        f.effect.description.specials.resize(1);
        f.effect.description.specials[0].kind = kind;
        f.shell.CreateParameters(f.host, &f.effect, f.shell.table, &f.shell.panel, ZString());
        EXPECT_EQ(f.shell.GetAdapterCount(), adapters);
        int32_t total = 0;
        for (int32_t k = 0; k < f.shell.GetAdapterCount(); ++k)
            total += f.shell.GetAdapter(k)->count;
        EXPECT_EQ(total, parameters);
        // Specials have no index among the parameter descriptions, so they stay out of the table.
        EXPECT_EQ(f.shell.table.GetCount(), 0);
    }
    // The first adapter sorts by the tag itself. The second fits the larger of the tag and 78: tag
    // 5 gives 78, tag 100 gives 100.
    for (auto [tag, detail] : {std::pair{5, 78}, std::pair{100, 100}}) {
        FixtureShell f;
        f.effect.description.parameters.clear();
        f.effect.description.specials.resize(1);
        f.effect.description.specials[0].tag = tag;
        f.shell.CreateParameters(f.host, &f.effect, f.shell.table, &f.shell.panel, ZString());
        EXPECT_EQ(f.shell.GetAdapter(0)->sortKey, tag);
        EXPECT_EQ(f.shell.GetAdapter(1)->sortKey, detail);
    }
}

TEST(BuildParams, EnvelopeKindsAndUnknownKinds) {
    // The cases share this envelope and graph, which are declared outside the loop so that they
    // outlive each shell editing them.
    ZEnvelope envelope;
    envelope.points = {{0.0, 0.0}, {0.5, 0.25}, {1.0, 1.0}};
    ZEnvelopeGraph graph;
    graph.SetEnvelope(&envelope);
    int32_t extra = 0;
    struct Case {
        int32_t kind;
        void* object;
        int32_t adapters, parameters;
    };
    // The last case, an unknown special kind, is passed over without an adapter or an exception,
    // unlike an invalid parameter kind.
    const Case cases[] = {{ZPluginSpecialParameterInfo::Envelope, &envelope, 1, 20},
                          {ZPluginSpecialParameterInfo::EnvelopeGraph, &graph, 1, 20},
                          {6, &envelope, 0, 0}};
    for (const Case& c : cases) {
        FixtureShell f;
        f.effect.description.parameters.clear();
        f.effect.description.specials.resize(1);
        ZPluginSpecialParameterInfo& s = f.effect.description.specials[0];
        s.kind = c.kind;
        s.name = "Curve";
        s.object = c.object;
        s.extra = &extra;
        f.shell.CreateParameters(f.host, &f.effect, f.shell.table, &f.shell.panel, ZString());
        ASSERT_EQ(f.shell.GetAdapterCount(), c.adapters) << c.kind;
        if (!c.adapters) continue;
        using EnvelopeAdapter =
            ParameterEnvelopeT<ParameterEnvelopeBase_EnvelopeT<ZEnvelope, ZEnvelopeGraph>>;
        if (auto* a = dynamic_cast<EnvelopeAdapter*>(f.shell.GetAdapter(0))) EXPECT_EQ(a->extra, &extra);
        f.shell.RebuildParameterIndex();
        EXPECT_EQ(f.shell.GetTotalParameterCount(), c.parameters);
        // Point numbers in the IDs start at 1, so "Point 2 Y" is points[1].y, 0.25 at the start.
        EXPECT_EQ(Utf8(f.shell.GetParameterID(5)), "Curve - Point 2 Y");
        // Both kinds edit the envelope itself: directly, or the one the graph shows.
        EXPECT_DOUBLE_EQ(f.shell.GetParameter(5), 0.25);
        f.shell.SetParameter(5, 0.75, false);
        EXPECT_DOUBLE_EQ(envelope.points[1].y, 0.75);
        // The next case reads the same envelope and expects 0.25 again.
        envelope.points[1].y = 0.25;
    }
}

namespace {

struct ReadyMade : ZAudioPlugin::AutomationAdapter {
    // Shows its lifetime through the caller's flag, which must therefore outlive the object.
    explicit ReadyMade(bool& alive) : alive_(alive) { alive_ = true; }
    ~ReadyMade() override { alive_ = false; }
    bool& alive_;
};

} // namespace

TEST(BuildParams, ReadyMadeAdapterStaysTheEffects) {
    bool alive = false;
    auto* own = new ReadyMade(alive);
    {
        FixtureShell f;
        f.effect.description.specials.resize(1);
        f.effect.description.specials[0].kind = ZPluginSpecialParameterInfo::ReadyMadeAdapter;
        f.effect.description.specials[0].object = own;
        f.effect.description.specials[0].tag = 9;
        f.shell.CreateParameters(f.host, &f.effect, f.shell.table, &f.shell.panel, ZString("Fx"));
        ASSERT_EQ(f.shell.GetAdapterCount(), 5);
        EXPECT_EQ(f.shell.GetAdapter(4), own);
        EXPECT_FALSE(own->owned);
        EXPECT_EQ(own->sortKey, 9);
        EXPECT_EQ(Utf8(own->name), "Fx");
    }
    // The shell is gone by now, so a flag still set proves that its teardown left the unowned
    // adapter alone; the test frees it.
    EXPECT_TRUE(alive);
    delete own;
}

TEST(BuildParams, MultiParameters) {
    FixtureShell f;
    f.effect.description.parameters.clear();
    f.effect.description.specials.clear();
    f.shell.CreateMultiParameterParameters();
    // 4 multiparameters with 14 adapters each: the value (k = 0), four more of its own (1 to 4),
    // then three rows of three (5 to 13).
    ASSERT_EQ(f.shell.GetAdapterCount(), 56);
    for (int32_t i = 0; i < 4; ++i) {
        const std::string n = "MultiParameter " + std::to_string(i + 1);
        for (int32_t k = 0; k < 14; ++k) {
            auto* p = dynamic_cast<ParameterBaseCustom*>(f.shell.GetAdapter(14 * i + k));
            ASSERT_NE(p, nullptr);
            // Row k of the further targets carries k; the others carry the multiparameter's number.
            EXPECT_EQ(p->GetUserDataKind(), 1);
            // From k = 5 the integer division gives the row, whatever i is: 5 to 7 give 0, 8 to 10
            // give 1, 11 to 13 give 2.
            EXPECT_EQ(p->GetUserData(), k < 5 ? i : (k - 5) / 3);
            EXPECT_EQ(Utf8(k == 0 ? p->parameterName : p->name), n);
            EXPECT_EQ(p->IsRandomizable(), k >= 5) << k;
            EXPECT_EQ(p->sortKey, k == 0 ? 0 : k < 5 ? 3 : 71);
            // Every change refreshes the editor: the counting handler and the shell's refresh.
            EXPECT_EQ(p->changeEvent.GetHandlerCount(), 2);
            EXPECT_EQ(p->editorUpdate, 1);
        }
        EXPECT_EQ(f.shell.multiParameters[i].valueParameter, f.shell.GetAdapter(14 * i));
    }
    // A value change reaches the shell's handler at once.
    f.shell.RebuildParameterIndex();
    // Host index 0 is the first multiparameter's value only because the effect's own lists were
    // cleared above.
    f.shell.SetParameter(0, 0.3, false);
    EXPECT_EQ(f.shell.events.multiParameterValueChanges, 1);
}

TEST(BuildParams, GoldenHostLists) {
    for (bool mode : {true, false}) {
        FixtureShell f(mode);
        BuildEffectAndMultiParameters(f);
        const std::string list = f.HostList();
        const char* file = mode ? "param_host_list_compat.txt" : "param_host_list_plain.txt";
        // The text must match character for character, so a deliberate change to an ID, a default
        // or the order needs the stored files updated too.
        EXPECT_EQ(list, ReadFixture(file)) << file;
        // 4 effect parameters, 11 of "Env", 224 of "Osc" and 4 * 14 = 56 of the multiparameters
        // make 295. The mode changes their order, not their number.
        EXPECT_EQ(f.shell.GetParameterCount(), 295);
    }
    // The fixed points of both orders.
    FixtureShell on(true);
    BuildEffectAndMultiParameters(on);
    const std::string a = on.HostList();
    // This order splits the multiparameters and "Osc" into parts: 15 to 18 hold the four values
    // (sort key 0), 19 to 34 their 4 * 4 further parameters (key 3), 35 to 38 the start of "Osc",
    // 39 to 74 the 4 * 9 row parameters (key 71), and the rest of "Osc" runs from 75. A null type
    // or default is not checked.
    const std::tuple<int32_t, const char*, const char*, const char*> points[] = {
        {0, "Frequency", "1", "0.47060620375098798"},
        {1, "Band - Band", "4", "0.5"},
        {3, "Mode", "3", "0"},
        {4, "Env - Delay", nullptr, nullptr},
        {14, "Env - Reserved", nullptr, nullptr},
        {15, "MultiParameter 1", "1", "0.5"},
        {19, "MultiParameter 1 - Value", nullptr, nullptr},
        {22, "MultiParameter 1 - Switch time", nullptr, "0.12909944487358055"},
        {35, "Osc - Shape", nullptr, nullptr},
        {39, "MultiParameter 1 - Parameter 2 Value", nullptr, nullptr},
        {75, "Osc - Step sequencer - Value 1", nullptr, nullptr},
        {107, "Osc - Step sequencer - Shape 1", nullptr, nullptr},
        {294, "Osc - Harmonics - Phase 64", nullptr, nullptr},
    };
    for (auto [g, id, type, def] : points) {
        EXPECT_EQ(Field(a, g, 1), id) << g;
        if (type) EXPECT_EQ(Field(a, g, 2), type) << g;
        if (def) EXPECT_NEAR(std::stod(Field(a, g, 3)), std::stod(def), 1e-15) << g;
    }
    FixtureShell off(false);
    BuildEffectAndMultiParameters(off);
    const std::string b = off.HostList();
    // In this order each block stays whole: "Osc" takes 4 to 227, "Env" 228 to 238, the
    // multiparameters 239 to 294.
    EXPECT_EQ(Field(b, 4, 1), "Osc - Shape");
    EXPECT_EQ(Field(b, 228, 1), "Env - Delay");
    EXPECT_EQ(Field(b, 239, 1), "MultiParameter 1");
}

TEST(BuildParams, HostResetRestoresDefaults) {
    FixtureShell f;
    BuildEffectAndMultiParameters(f);
    // The default comes on the host's scale, about 0.4706, and must convert back to 1000 in the
    // parameter's own units.
    f.shell.SetParameter(0, f.shell.GetParameterDefaultValue(0), false);
    EXPECT_NEAR(f.effect.description.parameters[0].v.real.value, 1000, 1e-9);
    // Position 22 is this switch time in the compat order only (the plain order has "Osc" there),
    // so the test depends on the fixture's default mode.
    f.shell.SetParameter(22, f.shell.GetParameterDefaultValue(22), false);
    EXPECT_NEAR(f.shell.multiParameters[0].switchTime.v.real.value, 1.0, 1e-12);
}
