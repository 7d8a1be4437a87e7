// The editor opened and closed while audio blocks run on another thread: the pointers the audio
// side reads are written under the effect lock (a thread-sanitizer build reports any that is not).
// The host's messages 5 and 6 carry the editor record here as the parameter panel sends them; the
// panel's own building is left out (it writes the effect's parameter descriptions unlocked).

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "gui/control/ZPanel.h"
#include "tests/equalizer/torvane/EditorKit.h"

using namespace torvanetest;

TEST_F(EqualizerEditorTest, OpeningAndClosingWhileBlocksRunRecordsTheGraphEditorUnderTheEffectLock) {
    effect->analyzer.enabled = true;
    effect->SetFormat(2, 48000);
    effect->Update();
    std::atomic<bool> stop{false};
    std::atomic<int32_t> blocks{0}, seenOpen{0};
    std::thread audio([&] {
        constexpr int32_t n = 256;
        std::vector<float> left(n), right(n), outLeft(n), outRight(n);
        float* inputs[2] = {left.data(), right.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        int64_t t = 0;
        while (!stop.load()) {
            for (int32_t i = 0; i < n; ++i, ++t)
                left[size_t(i)] = right[size_t(i)] = float(0.5 * std::sin(0.05 * double(t)));
            effect->Process(nullptr, inputs, outputs, n);
            // What the audio side reads of the editor, as it reads it: under the effect lock.
            {
                ZSynchronizerGuard guard(effect->GetEffectLock());
                if (effect->editor && effect->analyzer.GetGraphEditor() == effect->editor) ++seenOpen;
            }
            ++blocks;
        }
    });
    auto* container = new ZPanel(window, ZString("user"), false);
    window->SetOverlayControl(container);
    ZControl* record = container;
    for (int32_t round = 0; round < 6; ++round) {
        const int32_t before = blocks.load();
        host->OpenEditor(&record);
        ZGlobalEventProcessor.ExecuteEvents();
        ZGraphEditor* graph = dynamic_cast<ZGraphEditor*>(Named(container, "Graph"));
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(effect->editor, graph);
        // Let blocks run against the open editor, then close it under them.
        while (blocks.load() < before + 20)
            std::this_thread::yield();
        host->CloseEditor(&record);
        container->DeleteChildren(0);
        container->ClearLayouts();
        container->SetOverlayControl(nullptr);
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_EQ(effect->analyzer.GetGraphEditor(), nullptr);
    }
    stop = true;
    audio.join();
    EXPECT_GT(seenOpen.load(), 0) << "the audio side saw the open editor";
}
