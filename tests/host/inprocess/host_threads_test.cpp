// The host's threads against the editor's, through the VST 2.4 adapter with the editor open.
//
// Host writes that met the processing lock held wait for it and are applied by whichever thread
// takes or lets go of it next: the editor's own thread too, which takes it to show a value. There
// they are applied as values only; what they invalidate (a modulator's envelope, the followers'
// preparation) and their change handlers are left to the GUI's next pass, which runs them
// without the processing lock, so that a block never waits for the editor's work.
//
// A state load on a host thread refreshes no control there: the editor's views follow on the GUI
// thread.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/ZERWLock.h"
#include "core/ZEventTarget.h"
#include "plugin/ZAudioPluginEditor.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "tests/core/LockWaitProbe.h"
#include "tests/support/InProcessPlugin.h"
#include "values/parameters/ZParameterAdapters.h"

namespace {

using inprocess::Text;

// A change handler of the test's own: how often it ran, and whether the processing lock was
// held then.
struct HandlerProbe : ZEventTarget {
    ZAudioPlugin* plugin = nullptr;
    int calls = 0;
    int underLock = 0;
    static void OnChange(ZEventTarget* target, intptr_t, ZOnNotifyParams&) {
        auto* probe = static_cast<HandlerProbe*>(target);
        ++probe->calls;
        if (probe->plugin->IsProcessingLockHeldHere()) ++probe->underLock;
    }
};

// A VST 2.4 instance, switched on but not processing, its editor open on this thread.
class EditorAndHostThreads : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(inprocess::SetUpPluginProcess("vandrel-host-threads")); }

    void SetUp() override {
        instance = std::make_unique<inprocess::InProcessPlugin>(
            inprocess::InProcessPlugin::Options{.vst3 = false, .startProcessing = false});
        ASSERT_TRUE(instance->Ready());
        effect = instance->effect;
        shell = instance->shell;
        Settle();
    }
    void TearDown() override { instance.reset(); }

    void Settle() {
        inprocess::RunGuiEvents();
        shell->OnAutomationUpdateRequest();
    }
    int32_t Find(const std::string& id) {
        for (int32_t g = 0; g < shell->GetParameterCount(); ++g)
            if (Text(shell->GetParameterID(g)) == id) return g;
        ADD_FAILURE() << "no parameter " << id;
        return -1;
    }
    // Another value than the parameter's present one.
    double Other(int32_t g) { return shell->GetParameter(g) < 0.5 ? 0.8 : 0.2; }

    std::unique_ptr<inprocess::InProcessPlugin> instance;
    AEffect* effect = nullptr;
    ZOrvanelAudioEffectPlugin* shell = nullptr;
};

} // namespace

TEST_F(EditorAndHostThreads, AppliedOnTheEditorsThreadTheyLeaveRebuildingAndHandlersToItsNextPass) {
    const int32_t attack = Find("LFO 1 - Envelope - Attack");
    const int32_t frequency = Find("LFO 1 - Frequency");
    const int32_t follower = Find("LFO 2 - Follower - Attack");
    ASSERT_GE(attack, 0);
    ASSERT_GE(frequency, 0);
    ASSERT_GE(follower, 0);
    int32_t local = 0;
    auto* rate = dynamic_cast<ParameterBaseCustom*>(shell->FindAdapter(frequency, local));
    ASSERT_NE(rate, nullptr);
    HandlerProbe probe;
    probe.plugin = shell;
    rate->changeCallbacks.Add(&probe, 0, &HandlerProbe::OnChange);

    const ZADSR& adsr = shell->modulators[0].envelope.adsr;
    const double attackEnd = adsr.AttackEnd;
    const int32_t preparations = shell->modulationRefreshes.sampleRates;
    const double values[3] = {Other(attack), Other(frequency), Other(follower)};
    {
        // This thread holds the processing lock (as it does to show a value) while the host's
        // thread writes: the writes wait, and letting go of the lock applies them here.
        ZSynchronizerGuard processing(shell->GetProcessingLock(), -1);
        std::thread host([&] {
            effect->setParameter(effect, attack, float(values[0]));
            effect->setParameter(effect, frequency, float(values[1]));
            effect->setParameter(effect, follower, float(values[2]));
        });
        host.join();
        EXPECT_TRUE(shell->HasParameterWritesWaiting());
    }
    EXPECT_FALSE(shell->HasParameterWritesWaiting());
    EXPECT_NEAR(shell->GetParameter(attack), values[0], 1e-6);
    EXPECT_NEAR(shell->GetParameter(frequency), values[1], 1e-6);
    EXPECT_NEAR(shell->GetParameter(follower), values[2], 1e-6);
    // Nothing of the handlers' work was done while the lock was held for the values.
    EXPECT_EQ(adsr.AttackEnd, attackEnd);
    EXPECT_EQ(probe.calls, 0);
    EXPECT_EQ(shell->modulationRefreshes.sampleRates, preparations);

    // The GUI's next pass does it, without the processing lock around the handlers.
    shell->OnAutomationUpdateRequest();
    EXPECT_NE(adsr.AttackEnd, attackEnd);
    EXPECT_EQ(probe.calls, 1);
    EXPECT_EQ(probe.underLock, 0);
    EXPECT_EQ(shell->modulationRefreshes.sampleRates, preparations + 1);
    rate->changeCallbacks.RemoveTarget(&probe);
}

// A multiparameter the host moves while the editor is open: the GUI's pass writes its targets
// under the processing lock and runs their handlers (an envelope rebuilt, the followers prepared
// again, a test handler) after letting it go, each target's once though two rows write it. A
// thread that takes the processing lock every 0.5 ms, as the blocks do, never waits longer than
// 0.2 ms for a pass (the fewest long waits of five runs of 40 takings count).
TEST_F(EditorAndHostThreads, AMultiparametersTargetsRunTheirHandlersOncePerPassOutsideTheLock) {
    const int32_t attack = Find("LFO 1 - Envelope - Attack");
    const int32_t frequency = Find("LFO 1 - Frequency");
    const int32_t follower = Find("LFO 2 - Follower - Attack");
    ASSERT_GE(attack, 0);
    ASSERT_GE(frequency, 0);
    ASSERT_GE(follower, 0);
    ZMultiParameter& mp = shell->multiParameters[0];
    ASSERT_NE(mp.valueParameter, nullptr);
    {
        ZSynchronizerGuard processing(shell->GetProcessingLock(), -1);
        ZSynchronizerGuard targets(ZMultiParameter::TargetLock());
        const int32_t rows[4] = {attack, frequency, follower, frequency};
        for (int32_t r = 0; r < 4; ++r) {
            if (mp.rows.GetCount() <= r) mp.Add(new ZMultiParameter::Row());
            mp.rows[r]->Bind(rows[r], *shell);
            mp.rows[r]->parameterEnabled = true;
        }
    }
    int32_t local = 0;
    auto* rate = dynamic_cast<ParameterBaseCustom*>(shell->FindAdapter(frequency, local));
    ASSERT_NE(rate, nullptr);
    HandlerProbe probe;
    probe.plugin = shell;
    rate->changeCallbacks.Add(&probe, 0, &HandlerProbe::OnChange);
    // The follower's handler refreshes the open modulator windows.
    shell->OpenModulatorEditor(1);
    Settle();

    const ZADSR& adsr = shell->modulators[0].envelope.adsr;
    const int32_t value = mp.valueParameter->first;
    int32_t passes = 0;
    const auto pass = [&] {
        const float v = passes % 2 ? 0.9f : 0.1f;
        std::thread host([&] { effect->setParameter(effect, value, v); });
        host.join();
        shell->OnAutomationUpdateRequest();
        ++passes;
    };
    const double attackEnd = adsr.AttackEnd;
    const int32_t preparations = shell->modulationRefreshes.sampleRates;
    pass();
    EXPECT_NEAR(shell->GetParameter(frequency), 0.1, 1e-6);
    EXPECT_NE(adsr.AttackEnd, attackEnd) << "the envelope follows its attack";
    EXPECT_EQ(shell->modulationRefreshes.sampleRates, preparations + 1);
    EXPECT_EQ(probe.calls, 1);

    LockWaitProbe blocks(shell->GetProcessingLock());
    EXPECT_EQ(blocks.BestOf(5, 40, pass).longWaits, 0) << "a block waited for the GUI's pass";
    EXPECT_EQ(probe.calls, passes);
    EXPECT_EQ(probe.underLock, 0);
    EXPECT_EQ(shell->modulationRefreshes.sampleRates, preparations + passes);
    rate->changeCallbacks.RemoveTarget(&probe);
}

// A write the editor's thread makes itself under the lock (a morph of the settings) keeps running
// its handlers at once: only the writes that waited for the lock are left to the next pass.
TEST_F(EditorAndHostThreads, TheEditorsOwnWriteUnderTheLockRunsItsHandlersAtOnce) {
    const int32_t frequency = Find("LFO 1 - Frequency");
    ASSERT_GE(frequency, 0);
    int32_t local = 0;
    auto* rate = dynamic_cast<ParameterBaseCustom*>(shell->FindAdapter(frequency, local));
    ASSERT_NE(rate, nullptr);
    HandlerProbe probe;
    probe.plugin = shell;
    rate->changeCallbacks.Add(&probe, 0, &HandlerProbe::OnChange);
    {
        ZSynchronizerGuard processing(shell->GetProcessingLock(), -1);
        shell->SetParameter(frequency, Other(frequency), false);
        EXPECT_EQ(probe.calls, 1);
    }
    rate->changeCallbacks.RemoveTarget(&probe);
}

// The load waits for no window: with the editor's window lock held here, as the GUI thread holds
// it while it paints, a load on the host's thread comes to its end; the active-preset view and
// the editor follow once this thread runs its events.
TEST_F(EditorAndHostThreads, AStateLoadOnAHostThreadTouchesNoControl) {
    // An editor with the active-preset views (one preset listed) and a modulator's window open.
    shell->SetEditorOpen(false);
    shell->DestroyEditor();
    shell->activePresetList.Add(ZString("First"), ZString());
    ASSERT_TRUE(shell->CreateEditor());
    shell->PrepareEditorForHost();
    shell->SetEditorOpen(true);
    ASSERT_NE(shell->activePresetList.controls[0], nullptr);
    shell->OpenModulatorEditor(0);
    Settle();
    void* data = nullptr;
    const intptr_t size = effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0);
    ASSERT_GT(size, 0);
    std::vector<char> chunk(static_cast<char*>(data), static_cast<char*>(data) + size);
    for (int round = 0; round < 2; ++round) {
        ZERWLock* windowLock = shell->GetEditor()->GetLock();
        ASSERT_NE(windowLock, nullptr);
        std::mutex lock;
        std::condition_variable ended;
        bool done = false;
        windowLock->Acquire(1);
        std::thread host([&] {
            effect->dispatcher(effect, effSetChunk, 0, intptr_t(chunk.size()), chunk.data(), 0);
            std::lock_guard<std::mutex> hold(lock);
            done = true;
            ended.notify_all();
        });
        bool inTime;
        {
            std::unique_lock<std::mutex> hold(lock);
            inTime = ended.wait_for(hold, std::chrono::seconds(60), [&] { return done; });
        }
        windowLock->Release(1);
        host.join();
        EXPECT_TRUE(inTime) << "round " << round << ": the load waited for the editor's window lock";
        // The views are brought up to date here.
        Settle();
        EXPECT_EQ(shell->guiRefreshPending.load(), 0u);
    }
}
