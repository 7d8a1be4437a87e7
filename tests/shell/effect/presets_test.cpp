// The shell as the whole-plug-in preset kind: adding, replacing, loading and stepping through the
// presets file store and apply the whole plug-in, and a step asked for inside a block is applied
// after it, off the audio thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/ZArray.h"
#include "dialogs/ZDialogScript.h"
#include "gui/ZGlobalWindows.h"
#include "plugin/ZAudioPluginAdapter.h"
#include "presets/ZPresetDocument.h"
#include "tests/shell/effect/StateFixture.h"

using statetest::Flat;
using statetest::Text;

namespace {

using Shell = ZAudioEffectPluginToAudioPluginAdapter;

// Records what the plug-in reports to the host.
class HostRecorder : public ZAudioPluginAdapter {
public:
    void SendAutomation(int32_t index, double value) override { sent.emplace_back(index, value); }
    void GenerateMIDIEvent(int32_t, const unsigned char*) override {}
    std::vector<std::pair<int32_t, double>> sent;
};

// A shell that notes where its preset load hook runs.
class ProbeShell : public Shell {
public:
    ~ProbeShell() override { deferredWork.Shutdown(); }
    bool LoadPreset(ZXmlItem& item, ZControl* context) override {
        loadThread = std::this_thread::get_id();
        processingHeldAtLoad = IsProcessingLockHeldHere();
        entered.fetch_add(1);
        return Shell::LoadPreset(item, context);
    }
    std::thread::id loadThread;
    bool processingHeldAtLoad = true;
    std::atomic<int32_t> entered{0};
};

class ShellPresets : public ::testing::Test {
protected:
    void SetUp() override { ZDialogScript::Reset(); }
    void TearDown() override {
        ZDialogScript::Reset();
        ZGlobalEventProcessor.ExecuteEvents();
    }
};

std::string ReadBytes(const ZString& path) {
    std::ifstream in(Text(path), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The plain form of every preset of the plug-in's file, in preset order.
std::vector<ZXmlItem> ReadPresets(Shell& shell, ZXmlItem& root) {
    ZLoadPresetsFile(shell.presetManager.GetPresetsFileName(), root, shell.presetManager.GetRootName());
    ZArray<ZXmlItem*> list;
    ZCollectPresetItems(root, list);
    std::vector<ZXmlItem> plain(size_t(list.GetCount()));
    for (int32_t i = 0; i < list.GetCount(); ++i)
        ZPresetManagerBase::GetPresetContent(*list[i], plain[size_t(i)]);
    return plain;
}

// Adds presets named by the texts, the gain of each being its position.
template <class P>
void AddPresets(statetest::Rig<P>& rig, std::initializer_list<const char*> names) {
    double gain = 1.0;
    for (const char* name : names) {
        rig.SetGain(gain);
        gain += 1.0;
        ZDialogScript::AnswerTextPrompt(name);
        ASSERT_TRUE(rig.plugin.presetManager.AddNewPreset()) << name;
    }
}

double StoredGain(const ZXmlItem& preset) {
    return ZString::ToDouble(const_cast<ZXmlItem&>(preset).GetAttribute("parameterGain", "nan"));
}

} // namespace

TEST_F(ShellPresets, AddStoresTheWholePluginAndLoadAppliesIt) {
    statetest::Rig<Shell> rig;
    Shell& s = rig.plugin;
    rig.SetGain(6.0);
    s.modulatorsEnabled = false;
    ZDialogScript::AnswerTextPrompt("Warm");
    ASSERT_TRUE(s.presetManager.AddNewPreset());
    auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ZDialogScript::TextPrompt);
    EXPECT_EQ(Text(shown[0].text), "Preset 1");

    // The stored preset is what the whole-state save writes, under the confirmed name.
    ZXmlItem root;
    std::vector<ZXmlItem> presets = ReadPresets(s, root);
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(Text(root.GetSubItemAt(0)->GetAttribute("compressed", "")), "1");
    ZXmlItem direct;
    direct.SetName("preset");
    direct.SetAttribute("name", ZString("Warm"));
    s.StoreSettings(direct, true);
    EXPECT_EQ(Flat(presets[0]), Flat(direct));
    EXPECT_EQ(StoredGain(presets[0]), 6.0);

    // Loading applies it and reports every parameter to the host.
    rig.SetGain(-3.0);
    s.modulatorsEnabled = true;
    HostRecorder host;
    s.SetHostAdapter(&host);
    struct Listener : ZEventTarget {
        void OnChange(ZOnNotifyParams* params) {
            ++count;
            sender = params ? params->sender : nullptr;
        }
        int32_t count = 0;
        ZObject* sender = nullptr;
    } listener;
    s.presetManager.changeEvent.AddHandler(&listener, &Listener::OnChange);
    ASSERT_TRUE(s.presetManager.LoadPresetByIndex(nullptr, 0));
    s.SetHostAdapter(nullptr);
    EXPECT_EQ(rig.Gain(), 6.0);
    EXPECT_FALSE(s.modulatorsEnabled);
    ASSERT_EQ(int32_t(host.sent.size()), s.GetParameterCount());
    for (size_t g = 0; g < host.sent.size(); ++g) {
        EXPECT_EQ(host.sent[g].first, int32_t(g));
        EXPECT_EQ(host.sent[g].second, s.GetParameter(int32_t(g)));
    }
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(listener.count, 1);
    // The shell names itself as the sender through its event-target part.
    EXPECT_EQ(listener.sender, static_cast<ZObject*>(static_cast<ZEventTarget*>(&s)));
    EXPECT_TRUE(rig.Block()); // processing goes on after the load
}

TEST_F(ShellPresets, CancelledAddLeavesTheFileAndReplaceKeepsTheName) {
    statetest::Rig<Shell> rig;
    Shell& s = rig.plugin;
    AddPresets(rig, {"A", "B"});
    const ZString path = s.presetManager.GetPresetsFileName();
    const std::string before = ReadBytes(path);

    ZDialogScript::CancelTextPrompt();
    EXPECT_FALSE(s.presetManager.AddNewPreset());
    EXPECT_EQ(ReadBytes(path), before);
    ZDialogScript::TakeShown();

    // Replace writes the current state into the current preset without asking for a name.
    s.presetManager.currentPresetIndex = 1;
    rig.SetGain(-7.5);
    ASSERT_TRUE(s.presetManager.ReplaceCurrentPreset(nullptr));
    EXPECT_TRUE(ZDialogScript::TakeShown().empty());
    ZXmlItem root;
    std::vector<ZXmlItem> presets = ReadPresets(s, root);
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(Text(presets[0].GetAttribute("name", "")), "A");
    EXPECT_EQ(StoredGain(presets[0]), 1.0);
    EXPECT_EQ(Text(presets[1].GetAttribute("name", "")), "B");
    EXPECT_EQ(StoredGain(presets[1]), -7.5);

    s.presetManager.currentPresetIndex = 2;
    EXPECT_FALSE(s.presetManager.ReplaceCurrentPreset(nullptr));
}

TEST_F(ShellPresets, StepsWalkThePresetsFileWithWrapAround) {
    statetest::Rig<Shell> rig;
    Shell& s = rig.plugin;
    // Without presets a step changes nothing.
    rig.SetGain(9.0);
    s.LoadPresetByStep(+1);
    EXPECT_EQ(rig.Gain(), 9.0);
    EXPECT_EQ(s.presetManager.currentPresetIndex, 0);

    AddPresets(rig, {"A", "B", "C"});
    s.presetManager.currentPresetIndex = 0;
    const struct {
        int32_t step, index;
        double gain;
    } steps[] = {{-1, 2, 3.0}, {+1, 0, 1.0}, {+1, 1, 2.0}, {+1, 2, 3.0}, {+1, 0, 1.0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        s.LoadPresetByStep(step.step);
        EXPECT_EQ(s.presetManager.currentPresetIndex, step.index);
        EXPECT_EQ(rig.Gain(), step.gain);
    }
}

TEST_F(ShellPresets, StepAskedOnTheAudioThreadIsAppliedAfterTheBlockElsewhere) {
    statetest::Rig<ProbeShell> rig;
    ProbeShell& s = rig.plugin;
    AddPresets(rig, {"A", "B", "C"});
    s.presetManager.currentPresetIndex = 0;
    rig.SetGain(0.0);

    // The host's audio thread: the trigger crosses inside a block.
    std::thread::id audioThread;
    const int64_t before = s.deferredWork.GetCompletedCount();
    std::thread audio([&] {
        audioThread = std::this_thread::get_id();
        rig.Block();
        s.presetTriggerNext.v.real.value = 1.0;
        rig.Block();
    });
    audio.join();
    ASSERT_TRUE(statetest::WaitForDeferred(s.deferredWork, before));
    EXPECT_EQ(s.entered.load(), 1);
    EXPECT_NE(s.loadThread, audioThread);
    EXPECT_FALSE(s.processingHeldAtLoad);
    EXPECT_EQ(s.presetManager.currentPresetIndex, 1);
    EXPECT_EQ(rig.Gain(), 2.0);
    ASSERT_TRUE(rig.Block());
    EXPECT_EQ(rig.effect->seen.back(), 2.0);

    // While a block holds the processing lock the step waits for its end.
    {
        ZSynchronizerGuard block(s.GetProcessingLock(), -1);
        const int64_t pending = s.deferredWork.GetCompletedCount();
        s.LoadPresetByStep(+1); // a step asked for inside a block only records it
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_EQ(rig.Gain(), 2.0);
        EXPECT_EQ(s.deferredWork.GetCompletedCount(), pending);
    }
    ASSERT_TRUE(statetest::WaitForDeferred(s.deferredWork, before + 1));
    EXPECT_EQ(rig.Gain(), 3.0);
    EXPECT_EQ(s.presetManager.currentPresetIndex, 2);
    EXPECT_NE(s.loadThread, std::this_thread::get_id());
}

TEST_F(ShellPresets, StepWithAWindowSystemLoadsOnTheGuiThread) {
    statetest::Rig<ProbeShell> rig;
    ProbeShell& s = rig.plugin;
    AddPresets(rig, {"A", "B"});
    s.presetManager.currentPresetIndex = 0;
    int windows = 0;
    ZGlobalWindows = reinterpret_cast<ZWindows*>(&windows);
    const int64_t before = s.deferredWork.GetCompletedCount();
    s.PostPresetStep(-1);
    // This thread plays the GUI thread: it runs the posted work.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (s.deferredWork.GetCompletedCount() == before && std::chrono::steady_clock::now() < end) {
        ZGlobalEventProcessor.ExecuteEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ZGlobalWindows = nullptr;
    EXPECT_EQ(s.loadThread, std::this_thread::get_id());
    EXPECT_EQ(s.presetManager.currentPresetIndex, 1);
    EXPECT_EQ(rig.Gain(), 2.0);
}
