// A parameter the host sets queues its adapter for an editor refresh on the host's own thread:
// that queueing allocates nothing, from the first change after the plug-in is made and after
// every hand-over of the queue to the GUI thread.
#include <gtest/gtest.h>

#include <vector>

#include "plugin/ZAudioPlugin.h"
#include "plugin/ZAudioPluginVSTAdapter.h"

#include "tests/plugin/CountingAllocator.h"

namespace {

using Vst2::ZAudioPluginVSTAdapter;

// Two parameters that ask for an editor refresh whenever they change, as the effect's do.
class Refreshed : public ZAudioPlugin::AutomationAdapter {
public:
    Refreshed() { count = 2; }
    void SetValue(int32_t i, double value, bool) override {
        values[i] = value;
        if (plugin) plugin->NeedUpdateEditor(this);
    }
    double GetValue(int32_t i) override { return values[i]; }
    void UpdateEditor() override { ++refreshes; }
    double values[2] = {0, 0};
    int32_t refreshes = 0;
};

class RefreshedPlugin : public ZAudioPlugin {
public:
    static constexpr int32_t AdapterCount = 12;
    RefreshedPlugin() {
        for (int32_t k = 0; k < AdapterCount; ++k) {
            auto* a = new Refreshed;
            a->plugin = this;
            a->owned = false;
            AddAutomationAdapter(a);
            adapters.push_back(a);
        }
        RebuildParameterIndex();
    }
    ~RefreshedPlugin() override {
        ClearAutomationAdapters();
        for (Refreshed* a : adapters)
            delete a;
    }
    void Process(float**, float**, int32_t) override {}
    std::vector<Refreshed*> adapters;
};

intptr_t Callback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

} // namespace

TEST(EditorUpdateQueue, HostChangesAllocateNothingAcrossHandOvers) {
#ifndef VANDREL_COUNT_ALLOCATIONS
    GTEST_SKIP() << "the sanitizer owns the allocator";
#else
    auto* plugin = new RefreshedPlugin;
    auto* adapter = new ZAudioPluginVSTAdapter(Callback, plugin);
    AEffect* effect = adapter->getAeffect();
    ASSERT_EQ(effect->numParams, 2 * RefreshedPlugin::AdapterCount);

    // Round 0 is the first change after construction; each later one follows a hand-over.
    for (int32_t round = 0; round < 4; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        allocations = 0;
        counting = true;
        // Every parameter, then half of them again (already queued adapters stay queued once).
        for (int32_t p = 0; p < effect->numParams; ++p)
            effect->setParameter(effect, p, float(round + 1) / 8.0f);
        for (int32_t p = 0; p < effect->numParams; p += 2)
            effect->setParameter(effect, p, float(round + 2) / 8.0f);
        counting = false;
        EXPECT_EQ(allocations.load(), 0);
        EXPECT_EQ(plugin->GetPendingEditorUpdateCount(), RefreshedPlugin::AdapterCount);

        // The GUI's hand-over refreshes each adapter once and empties the queue.
        plugin->OnAutomationUpdateRequest();
        EXPECT_EQ(plugin->GetPendingEditorUpdateCount(), 0);
        for (Refreshed* a : plugin->adapters) {
            EXPECT_EQ(a->refreshes, round + 1);
            EXPECT_FLOAT_EQ(float(a->values[0]), float(round + 2) / 8.0f);
            EXPECT_FLOAT_EQ(float(a->values[1]), float(round + 1) / 8.0f);
        }
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
#endif
}
