// The product's plug-in with its editor on the headless window system: the editor window it makes,
// the owner of the gain correction's progress window, the idle repaint, and the order in which
// the plug-in takes its editor and its update thread down.

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "plugin/ZAudioPluginEditor.h"
#include "tests/gui/WindowKit.h"
#include "tests/shell/maker/MakerFixture.h"

using namespace makertest;

namespace {

class Refreshing : public ZAudioPlugin::AutomationAdapter {
public:
    void UpdateEditor() override { ++*refreshes; }
    int32_t* refreshes = nullptr;
};

class MakerEditor : public WindowTest {};

} // namespace

TEST_F(MakerEditor, TheEditorOwnsTheProgressWindowWhileOpenAndRepaintsWhenIdle) {
    Maker m;
    m.plugin->OnEditorIdle(); // no editor: nothing
    ASSERT_TRUE(m.plugin->CreateEditor());
    m.plugin->PrepareEditorForHost();
    auto* editor = m.plugin->GetEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetPlugin(), m.plugin.get());
    EXPECT_EQ(m.plugin->agcWindowOwner, nullptr);
    m.plugin->SetEditorOpen(true);
    EXPECT_EQ(m.plugin->agcWindowOwner, editor);
    const int32_t before = editor->GetInvalidateCount();
    m.plugin->OnEditorIdle();
    EXPECT_EQ(editor->GetInvalidateCount(), before + 1);
    m.plugin->SetEditorOpen(false);
    EXPECT_EQ(m.plugin->agcWindowOwner, nullptr);
    m.plugin->SetEditorOpen(true);
    m.plugin->DestroyEditor();
    EXPECT_EQ(m.plugin->agcWindowOwner, nullptr);
    EXPECT_EQ(m.plugin->GetEditor(), nullptr);
}

TEST_F(MakerEditor, DestroyingThePlugInTakesTheEditorAndTheUpdateThreadFirst) {
    int32_t refreshes = 0;
    Refreshing adapter;
    adapter.refreshes = &refreshes;
    {
        Maker m;
        ASSERT_TRUE(m.plugin->CreateEditor());
        auto& thread = m.plugin->GetAutomationUpdateThread();
        ASSERT_TRUE(thread.HasSystemThread());
        m.plugin->NeedUpdateEditor(&adapter);
        // The thread's next cycle posts the request; the GUI thread does not run it yet.
        // A generous minute: a loaded machine may be slow to run the thread's cycle.
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             thread.posts.load() == 0 && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_GT(thread.posts.load(), 0);
    }
    // The request still queued runs nothing of the destroyed plug-in.
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(refreshes, 0);
}

namespace {

// A level meter that lives in the editor, as the product's peak meters do. Its end-of-block call
// waits, inside the audio thread's block, until the test has begun destroying the editor, then
// looks whether the meter was destroyed under it.
std::atomic<bool> meterEntered{false}, destroyStarted{false}, meterGone{false}, goneWhileInside{false};

class EditorMeter : public ZControl, public ZLevelMeterInterface {
public:
    EditorMeter(ZControl* parent) : ZControl(parent, ZString("meter")) {}
    ~EditorMeter() override { meterGone = true; }
    void SetChannelCount(int32_t) override {}
    void SetTimeBase(double) override {}
    void SetValue(int32_t, double, int32_t) override {}
    void SetBlock(int32_t, const float*, int32_t) override {}
    void Reset() override {}
    void ClearMaximum() override {}
    void SetGroup(ZMeterGroup*) override {}
    void EndOfBlock() override {
        if (meterEntered.exchange(true)) return;
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             !destroyStarted && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        goneWhileInside = meterGone.load();
    }
};

} // namespace

TEST_F(MakerEditor, DestroyingTheEditorWaitsForTheBlockThatFeedsItsMeters) {
    Maker m;
    ASSERT_TRUE(m.plugin->CreateEditor());
    auto* editor = m.plugin->GetEditor();
    auto* meter = new EditorMeter(editor);
    // Only the last slot, so that the block reads the meter once.
    m.plugin->meterGroup.meters[ZMeterGroup::ChannelValues] = meter;
    m.plugin->meterGroup.invalidator.Attach(editor);
    std::vector<float> in[2], out[2];
    float* inputs[16] = {};
    float* outputs[16] = {};
    for (int c = 0; c < 2; ++c) {
        in[c].assign(256, 0.1f);
        out[c].assign(256, 0.0f);
        inputs[c] = in[c].data();
        outputs[c] = out[c].data();
    }
    std::thread audio([&] { m.plugin->ProcessBlock(inputs, outputs, 256, true); });
    // A generous minute for the audio thread to reach the meter on a loaded machine.
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         !meterEntered && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(meterEntered);
    destroyStarted = true;
    m.plugin->DestroyEditor();
    audio.join();
    EXPECT_TRUE(meterGone);
    EXPECT_FALSE(goneWhileInside);
    for (ZLevelMeterInterface* p : m.plugin->meterGroup.meters)
        EXPECT_EQ(p, nullptr);
    // The next block finds no meter.
    m.plugin->ProcessBlock(inputs, outputs, 256, true);
}
