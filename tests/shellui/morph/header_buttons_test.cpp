// The header's "Bypass" and "!" buttons of the product instance: the bypass reaches a host through
// the real VST 3 adapter as its bypass parameter (tag 32767) and through the VST 2.4 adapter not
// at all; the reset prepares processing again under the three locks and lets the next block jump
// to the parameter values.

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "apps/plugin/entries/ZPluginEntries.h"
#include "plugin/ZAudioPluginVST3Adapter.h"
#include "plugin/ZAudioPluginVSTAdapter.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "tests/host/Vst3HostKit.h"
#include "tests/shell/effect/StateFixture.h"

namespace {

std::vector<int32_t> vst2Opcodes;

intptr_t Vst2Host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    vst2Opcodes.push_back(opcode);
    return opcode == audioMasterVersion ? 2400 : 0;
}

TEST(HeaderButtons, BypassReachesTheVst3HostAsItsBypassParameterAndTheVst2HostNot) {
    shelltest::UseFreshDataFolder();
    {
        auto* plugin = dynamic_cast<ZAudioEffectPluginToAudioPluginAdapter*>(ZCreateOrvanelPlugin());
        ASSERT_NE(plugin, nullptr);
        auto* adapter = new ZAudioPluginVST3Adapter(plugin);
        host3::Application application;
        host3::Handler handler;
        ASSERT_EQ(adapter->initialize(&application), Vst3::kResultOk);
        adapter->setComponentHandler(&handler);
        for (bool on : {true, false}) {
            plugin->bypass = on; // the button toggled it
            plugin->OnBypassButton();
        }
        ASSERT_EQ(handler.edits.size(), 2u);
        EXPECT_EQ(handler.edits[0].first, 32767u);
        EXPECT_EQ(handler.edits[0].second, 1.0);
        EXPECT_EQ(handler.edits[1].first, 32767u);
        EXPECT_EQ(handler.edits[1].second, 0.0);
        adapter->setComponentHandler(nullptr);
        adapter->terminate();
        static_cast<Vst3::IComponent*>(adapter)->release();
    }
    {
        auto* plugin = dynamic_cast<ZAudioEffectPluginToAudioPluginAdapter*>(ZCreateOrvanelPlugin());
        ASSERT_NE(plugin, nullptr);
        auto* adapter = new Vst2::ZAudioPluginVSTAdapter(&Vst2Host, plugin);
        vst2Opcodes.clear();
        plugin->bypass = true;
        plugin->OnBypassButton();
        EXPECT_TRUE(vst2Opcodes.empty());
        AEffect* e = adapter->getAeffect();
        e->dispatcher(e, effClose, 0, 0, nullptr, 0);
    }
    // Without a host adapter nothing happens.
    statetest::Rig<ZOrvanelAudioEffectPlugin> rig;
    rig.plugin.bypass = true;
    rig.plugin.OnBypassButton();
}

class CountingPlugin : public ZOrvanelAudioEffectPlugin {
public:
    void InitProcessing() override {
        // The three locks are held here: another thread gets none of them.
        heldAll = true;
        std::thread([this] {
            for (ZLock* lock : {&GetStateLock(), &GetEditorLock(), static_cast<ZLock*>(&GetProcessingLock())})
                if (lock->Lock(0) == 0) {
                    lock->Unlock();
                    heldAll = false;
                }
        }).join();
        ++inits;
        ZOrvanelAudioEffectPlugin::InitProcessing();
    }
    int32_t inits = 0;
    bool heldAll = false;
};

TEST(HeaderButtons, ResetPreparesProcessingUnderTheLocksAndTheNextBlockDoesNotGlide) {
    statetest::Rig<CountingPlugin> rig;
    CountingPlugin& p = rig.plugin;
    rig.Block();
    p.interpolationReset = false;
    const int32_t before = p.inits;
    p.OnResetButton();
    EXPECT_EQ(p.inits, before + 1);
    EXPECT_TRUE(p.heldAll);
    EXPECT_TRUE(p.interpolationReset);
    EXPECT_FALSE(p.IsProcessingLockHeldHere());
    EXPECT_TRUE(rig.Block());
    EXPECT_FALSE(p.interpolationReset) << "the next block took it";
}

} // namespace
