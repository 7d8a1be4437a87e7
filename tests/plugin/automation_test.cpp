// The plug-in's adapter list, its global index, the parameter operations and the lookups.

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "core/ZException.h"
#include "core/ZRandomState.h"
#include "tests/plugin/ParamTestSupport.h"

namespace {

// n parameters named prefix + i, values kept here; records every call it gets.
class Block : public ZAudioPlugin::AutomationAdapter {
public:
    // A block starts at 0.5 throughout, so a test can tell an untouched parameter from one it has
    // set. The key and the temporary flag default to a plain visible adapter.
    Block(int32_t n, const char* names, int32_t key = 0, bool temp = false) : prefix(names) {
        count = n;
        sortKey = key;
        temporary = temp;
        values.assign(size_t(n), 0.5);
    }
    // Runs on deletion by the plug-in or at the end of a scope. A test that wants to know points
    // deleted at its own flag, and that flag has to outlive the adapter.
    ~Block() override {
        if (deleted) *deleted = true;
    }
    // at() throws on an index outside the block instead of writing past it, and sets grows after
    // the store, so it counts successful writes.
    void SetValue(int32_t i, double v, bool) override {
        values.at(size_t(i)) = v;
        ++sets;
    }
    double GetValue(int32_t i) override { return values.at(size_t(i)); }
    ZString GetName(int32_t i) override { return ZString(prefix.c_str()) + ZString::FromInt64(i); }
    std::string prefix;
    std::vector<double> values;
    int32_t sets = 0;
    bool* deleted = nullptr;
};

// Leaves count at the base value, which the tests need to be 1: placed after a Block of three it
// takes index 3, and the next adapter starts at 4.
class Throwing : public ZAudioPlugin::AutomationAdapter {
public:
    // Chooses between the framework's own exception and a standard one, since the plug-in has to
    // stop both kinds.
    explicit Throwing(bool framework) : framework_(framework) {}
    double GetValue(int32_t) override {
        if (framework_) ZThrow(ZString("no"));
        throw std::runtime_error("no");
    }
    // GetValue throws before either text is chosen, so asking for the identifier fails in the same
    // way as asking for the value.
    ZString GetName(int32_t) override { return GetValue(0) ? ZString("x") : ZString(); }

private:
    bool framework_;
};

} // namespace

// A takes 0 and 1 and C takes 2 to 4. The empty adapter takes no index, so its first equals that
// of the adapter behind it.
TEST(ParamAutomation, IndexCoversEachAdapterOnce) {
    ZAudioPlugin plugin;
    auto* a = new Block(2, "A");
    auto* empty = new Block(0, "E");
    auto* c = new Block(3, "C");
    for (auto* b : {a, empty, c})
        plugin.AddAutomationAdapter(b);
    plugin.RebuildParameterIndex();
    EXPECT_EQ(a->first, 0);
    EXPECT_EQ(empty->first, 2);
    EXPECT_EQ(c->first, 2);
    EXPECT_EQ(plugin.GetTotalParameterCount(), 5);
    EXPECT_EQ(plugin.GetParameterCount(), 5);
    // The local index is the global one less the adapter's first: 4 - 2 = 2 gives "C2". Index 2
    // must pass over the empty adapter, although that one starts at 2 as well.
    const std::pair<int32_t, const char*> ids[] = {{0, "A0"}, {1, "A1"}, {2, "C0"}, {4, "C2"}};
    for (auto [g, id] : ids)
        EXPECT_EQ(Utf8(plugin.GetParameterID(g)), id);
    // Indexes outside the list give the neutral results and reach no adapter.
    for (int32_t g : {-1, 5, 1 << 30}) {
        plugin.SetParameter(g, 0.9, false);
        EXPECT_EQ(plugin.GetParameter(g), 0.0);
        EXPECT_EQ(plugin.GetParameterType(g), 1);
        EXPECT_EQ(plugin.GetParameterDefaultValue(g), 0.5);
        EXPECT_TRUE(plugin.GetParameterID(g).IsEmpty());
    }
    EXPECT_EQ(a->sets + empty->sets + c->sets, 0);
}

// The default a host is told is where the instance stood when it was captured, whatever the
// host or a state does later; adapters added afterwards answer their own default, and a
// value that throws while being captured takes the adapter's default.
TEST(ParamAutomation, DefaultsAreTheCapturedStartValues) {
    ZAudioPlugin plugin;
    auto* a = new Block(3, "A");
    // Three different values, none of them 0.5, so a mixed-up index or a fallback to the adapter's
    // default would show.
    a->values = {0.0, 0.25, 1.0};
    plugin.AddAutomationAdapter(a);
    plugin.AddAutomationAdapter(new Throwing(true));
    plugin.RebuildParameterIndex();
    EXPECT_EQ(plugin.GetParameterDefaultValue(1), 0.5); // before the capture: the adapter's
    plugin.CaptureParameterDefaults();
    // Moves the live values away from the captured ones; a default read from the adapter now would
    // come back as 0.75.
    for (int32_t g = 0; g < 3; ++g)
        plugin.SetParameter(g, 0.75, false);
    EXPECT_EQ(plugin.GetParameterDefaultValue(0), 0.0);
    EXPECT_EQ(plugin.GetParameterDefaultValue(1), 0.25);
    EXPECT_EQ(plugin.GetParameterDefaultValue(2), 1.0);
    EXPECT_EQ(plugin.GetParameterDefaultValue(3), 0.5);
    auto* later = new Block(1, "L");
    // Stands at 0.9 but was added after the capture, so index 4 must answer 0.5. The rebuild that
    // numbers it must also leave the earlier captured values usable.
    later->values = {0.9};
    plugin.AddAutomationAdapter(later);
    plugin.RebuildParameterIndex();
    EXPECT_EQ(plugin.GetParameterDefaultValue(4), 0.5);
}

TEST(ParamAutomation, TemporaryAdaptersComeAfterTheVisibleOnes) {
    ZAudioPlugin plugin;
    auto* temp = new Block(4, "T", 0, true);
    auto* visible = new Block(10, "V", 5);
    plugin.AddAutomationAdapter(temp); // listed first and with the smaller key
    plugin.AddAutomationAdapter(visible);
    plugin.RebuildParameterIndex();
    // The total counts all 10 + 4 parameters, while GetParameterCount leaves the temporary ones
    // out. Numbering those last keeps the visible ones on 0 to 9 whether or not temporary adapters
    // exist.
    EXPECT_EQ(plugin.GetTotalParameterCount(), 14);
    EXPECT_EQ(plugin.GetParameterCount(), 10);
    EXPECT_EQ(visible->first, 0);
    EXPECT_EQ(temp->first, 10);
}

TEST(ParamAutomation, CompatibilityModeSortsByKey) {
    for (bool mode : {true, false}) {
        ZAudioPlugin plugin;
        plugin.SetAutomationCompatibilityMode(mode);
        // Two adapters share key 1 to show that the sort is stable: E stays before F, and L with
        // key 9 goes last. With the mode off the keys are ignored and the order of adding holds.
        auto* late = new Block(1, "L", 9);
        auto* early1 = new Block(1, "E", 1);
        auto* early2 = new Block(1, "F", 1);
        for (auto* b : {late, early1, early2})
            plugin.AddAutomationAdapter(b);
        plugin.RebuildParameterIndex();
        const std::string order =
            Utf8(plugin.GetParameterID(0)) + Utf8(plugin.GetParameterID(1)) + Utf8(plugin.GetParameterID(2));
        EXPECT_EQ(order, mode ? "E0F0L0" : "L0E0F0");
    }
}

TEST(ParamAutomation, SetIfChangedThreshold) {
    ZAudioPlugin plugin;
    auto* b = new Block(1, "B");
    plugin.AddAutomationAdapter(b);
    plugin.RebuildParameterIndex();
    // A difference of 1e-8 counts as no change and 1e-6 as a change, so the threshold lies between
    // them. The dropped call leaves 0.5 in place, and the second difference is measured from
    // there.
    plugin.SetParameterIfChanged(0, 0.5 + 1e-8, false);
    EXPECT_EQ(b->sets, 0);
    plugin.SetParameterIfChanged(0, 0.5 + 1e-6, false);
    EXPECT_EQ(b->sets, 1);
}

TEST(ParamAutomation, AutomationToTheHost) {
    ZAudioPlugin plugin;
    RecordingHost host;
    plugin.SetHostAdapter(&host);
    // Fills the indexes 0 to 2, so b's local 0 and 1 must reach the host as 3 and 4.
    auto* pad = new Block(3, "P");
    auto* b = new Block(2, "B");
    plugin.AddAutomationAdapter(pad);
    plugin.AddAutomationAdapter(b);
    plugin.RebuildParameterIndex();
    b->SendAutomationValue(0, 0.3); // no plug-in yet: nothing is sent
    EXPECT_TRUE(host.sent.empty());
    b->plugin = &plugin;
    // Sends two values for one call, first a neighbour 1e-10 away and then the wanted one, so the
    // host sees a change. The neighbour lies below the value, except that 0.0 has no room below
    // and takes 1e-10 instead.
    b->SendAutomationValueWithChange(0, 0.0);
    b->SendAutomationValueWithChange(1, 0.5);
    ASSERT_EQ(host.sent.size(), 4u);
    EXPECT_EQ(host.sent[0], std::make_pair(3, 1e-10));
    EXPECT_EQ(host.sent[1], std::make_pair(3, 0.0));
    EXPECT_EQ(host.sent[2].first, 4);
    EXPECT_DOUBLE_EQ(host.sent[2].second, 0.4999999999);
    EXPECT_EQ(host.sent[3], std::make_pair(4, 0.5));
    host.sent.clear();
    // Written straight into the adapter, so the plug-in hears nothing of it. SendAllAutomation
    // reads the present values and sends each once, without the neighbour.
    b->values = {0.1, 0.2};
    b->SendAllAutomation();
    EXPECT_EQ(host.sent, (std::vector<std::pair<int32_t, double>>{{3, 0.1}, {4, 0.2}}));
}

TEST(ParamAutomation, RandomizeWithinAmount) {
    ZAudioPlugin plugin;
    auto* b = new Block(3, "B");
    plugin.AddAutomationAdapter(b);
    // A fixed seed makes the draws the same on every run, so the inequality below cannot fail by
    // chance now and then.
    ZRandomState::Set(321);
    // The amount 0 must give back the old values exactly, not merely close to them.
    b->Randomize(0);
    EXPECT_EQ(b->values, (std::vector<double>{0.5, 0.5, 0.5}));
    b->Randomize(1);
    EXPECT_NE(b->values, (std::vector<double>{0.5, 0.5, 0.5}));
    for (double v : b->values)
        EXPECT_TRUE(v >= 0 && v <= 1);
}

TEST(ParamAutomation, DestroyTemporaryAdapters) {
    ZAudioPlugin plugin;
    // These flags die before the plug-in does, so the adapters that point at them have to go
    // first: the owned one through the destroy call, the detached one at the end of the scope.
    bool ownedGone = false, detachedGone = false;
    auto* owned = new Block(1, "O", 0, true);
    owned->deleted = &ownedGone;
    // Lives on the stack, so owned is cleared to keep the plug-in from deleting it. The destroy
    // call takes it off the list all the same.
    Block detached(1, "D", 0, true);
    detached.owned = false;
    detached.deleted = &detachedGone;
    auto* keep = new Block(1, "K");
    for (auto* b : {owned, &detached, keep})
        plugin.AddAutomationAdapter(b);
    plugin.RebuildParameterIndex();
    // Asking twice for the same adapter leaves one pending entry. Destroying the adapter must drop
    // that entry too, or it would point at a deleted object.
    plugin.NeedUpdateEditor(owned);
    plugin.NeedUpdateEditor(owned);
    EXPECT_EQ(plugin.GetPendingEditorUpdateCount(), 1);
    plugin.DestroyTemporaryAutomationAdapters();
    EXPECT_TRUE(ownedGone);
    EXPECT_FALSE(detachedGone);
    EXPECT_EQ(plugin.GetAdapterCount(), 1);
    EXPECT_EQ(plugin.GetPendingEditorUpdateCount(), 0);
    // Until renumbered no index reaches the removed adapters.
    EXPECT_EQ(plugin.GetParameter(0), 0.0);
    plugin.RebuildParameterIndex();
    EXPECT_EQ(Utf8(plugin.GetParameterID(0)), "K0");
}

TEST(ParamAutomation, ExceptionsGiveNeutralResults) {
    for (bool framework : {true, false}) {
        ZAudioPlugin plugin;
        plugin.AddAutomationAdapter(new Throwing(framework));
        plugin.RebuildParameterIndex();
        EXPECT_EQ(plugin.GetParameter(0), 0.0);
        EXPECT_TRUE(plugin.GetParameterID(0).IsEmpty());
        // The comparison needs the current value, and reading it throws. There is nothing to
        // compare afterwards: the test passes if no exception leaves the call.
        plugin.SetParameterIfChanged(0, 1, false);
    }
}

namespace {

// Identifiers given as texts.
class Named : public ZAudioPlugin::AutomationAdapter {
public:
    // The count is taken from ids_, since the parameter has been moved from by then. The pointers
    // are kept and not the texts, so the texts must outlive their use by the adapter.
    explicit Named(std::vector<const char*> ids) : ids_(std::move(ids)) { count = int32_t(ids_.size()); }
    ZString GetName(int32_t i) override { return ZString(ids_.at(size_t(i))); }

private:
    std::vector<const char*> ids_;
};

} // namespace

TEST(ParamAutomation, FindByIdentifierAndOlderNames) {
    ZAudioPlugin plugin;
    plugin.AddAutomationAdapter(
        new Named({"Output", "Band 1 Frequency", "Left Gain", "Osc - Shape - Shape Mix"}));
    plugin.RebuildParameterIndex();
    // The match ignores case.
    EXPECT_EQ(plugin.FindParameterByID(ZString("left gain")), 2);
    EXPECT_EQ(plugin.FindParameterByID(ZString("Frequency")), 1); // "Band 1 " in front
    EXPECT_EQ(plugin.FindParameterByID(ZString("Nothing")), -1);
    EXPECT_EQ(plugin.FindParameterByID(ZString()), 0);
    ZString found;
    // The word in brackets moves to the front, so "Gain (Left)" finds "Left Gain", and found
    // receives the identifier as the adapter spells it.
    EXPECT_EQ(plugin.FindParameterByName(ZString("Gain (Left)"), &found), 2);
    EXPECT_EQ(Utf8(found), "Left Gain");
    // Here the dashes become blanks and the doubled "Shape" is written once.
    EXPECT_EQ(plugin.FindParameterByName(ZString("Osc Shape Mix")), 3);
    // Nothing similar at all: parameter 0 and its identifier.
    found = ZString();
    EXPECT_EQ(plugin.FindParameterByName(ZString("qqqq"), &found), 0);
    EXPECT_EQ(Utf8(found), "Output");
}

TEST(ParamAutomation, FindByNameNearestAndDashForms) {
    ZAudioPlugin plugin;
    // Against the name looked up first, index 1 shares the three words "Band 2 High", index 2
    // starts with two, and index 3 shares the four words "Band 2 High Gain" and wins.
    plugin.AddAutomationAdapter(
        new Named({"Output", "Band 2 High Frequency", "Band 2 Low Gain", "Band 2 High Gain", "Band 3 - Q"}));
    plugin.RebuildParameterIndex();
    ZString found;
    // No name matches: the identifier sharing the most words in a row wins over earlier, weaker ones.
    EXPECT_EQ(plugin.FindParameterByName(ZString("Mid Band 2 High Gain Q"), &found), 3);
    EXPECT_EQ(Utf8(found), "Band 2 High Gain");
    // The older form of " - " is a plain blank.
    EXPECT_EQ(plugin.FindParameterByName(ZString("Band 3 Q"), &found), 4);
    EXPECT_EQ(Utf8(found), "Band 3 - Q");
}

TEST(ParamAutomation, LookupsForgetTemporaryAdaptersOnceTheyGo) {
    ZAudioPlugin plugin;
    plugin.AddAutomationAdapter(new Named({"Keep"}));
    auto* temp = new Named({"Extra - Depth"});
    temp->temporary = true;
    plugin.AddAutomationAdapter(temp);
    plugin.RebuildParameterIndex();
    // These two lookups fill both tables while the temporary parameter is still there; without
    // them the checks after the destroy call would find no old entry to trip over.
    EXPECT_EQ(plugin.FindParameterByID(ZString("Extra - Depth")), 1);
    EXPECT_EQ(plugin.FindParameterByName(ZString("Extra Depth")), 1);
    plugin.DestroyTemporaryAutomationAdapters();
    // Both tables are built anew: no lookup lands on the removed parameter.
    EXPECT_EQ(plugin.FindParameterByID(ZString("Extra - Depth")), -1);
    // The lookup by name falls back to parameter 0 where the lookup by identifier says -1, so 0
    // here means that nothing was found.
    EXPECT_EQ(plugin.FindParameterByName(ZString("Extra Depth")), 0);
    plugin.RebuildParameterIndex();
    EXPECT_EQ(plugin.FindParameterByID(ZString("Keep")), 0);
    EXPECT_EQ(plugin.FindParameterByID(ZString("Extra - Depth")), -1);
}

TEST(ParamAutomation, TablesBuiltOnceUnderConcurrentLookups) {
    ZAudioPlugin plugin;
    std::vector<std::string> names;
    for (int i = 0; i < 400; ++i)
        names.push_back("Param " + std::to_string(i));
    std::vector<const char*> ids;
    // A second loop, because growing names can move its strings and leave earlier c_str() pointers
    // dangling.
    for (const std::string& n : names)
        ids.push_back(n.c_str());
    plugin.AddAutomationAdapter(new Named(ids));
    plugin.RebuildParameterIndex();
    // -2 is not a lookup result, so a thread that stored nothing would show. Each thread writes
    // its own element and the vector keeps its size, so the results need no lock.
    std::vector<int32_t> results(8, -2);
    std::vector<std::thread> threads;
    // No lookup has run yet, so the threads compete to build the table. "Param 399" is the last
    // entry, which a half-built table would lack.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] { results[size_t(t)] = plugin.FindParameterByID(ZString("Param 399")); });
    for (std::thread& t : threads)
        t.join();
    for (int32_t r : results)
        EXPECT_EQ(r, 399);
}

namespace {

class Interpolated : public Block {
public:
    Interpolated() : Block(2, "I") {}
    // Marks one of the two parameters, so the test can tell a choice by parameter from one by
    // adapter.
    bool IsInterpolated(int32_t i) override { return i == 1; }
};

} // namespace

TEST(ParamAutomation, InterpolationRecords) {
    ZAudioPlugin plugin;
    plugin.AddAutomationAdapter(new Block(3, "B"));
    auto* in = new Interpolated();
    in->values = {0.1, 0.7};
    plugin.AddAutomationAdapter(in);
    plugin.RebuildParameterIndex();
    // The block holds 0 to 2 and this adapter 3 and 4, so its local 1 is global 4.
    EXPECT_EQ(plugin.GetInterpolatedList(), (std::vector<int32_t>{4}));
    // The records cover all five parameters, interpolated or not, and are indexed by the global
    // number.
    ASSERT_EQ(plugin.GetInterpolationRecords().size(), 5u);
    const ZAudioPlugin::InterpolationRecord& r = plugin.GetInterpolationRecords()[4];
    // The position in the adapter list, not a parameter index: this is the second adapter added.
    EXPECT_EQ(r.adapter, 1);
    EXPECT_EQ(r.local, 1);
    // The rebuild starts previous at the adapter's current value, so there is no jump to smooth at
    // first.
    EXPECT_DOUBLE_EQ(r.previous, 0.7);

    ZAudioPlugin plain;
    plain.AddAutomationAdapter(new Block(3, "B"));
    plain.RebuildParameterIndex();
    // With no interpolated parameter the records are left out altogether, so callers must not
    // index them by parameter without looking at the size.
    EXPECT_TRUE(plain.GetInterpolationRecords().empty());
}
