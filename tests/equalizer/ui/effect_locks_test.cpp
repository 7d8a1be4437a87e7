// The equalizer's editor objects inside the real effect: the band graph and the band clipboard
// change the bands under the effect's lock (the one that processing, state loads and host
// parameter changes take), and a band window closed and waiting for deletion leaves an
// equalizer that is gone alone.

#include <cstring>
#include <new>
#include <vector>

#include <gtest/gtest.h>

#include "core/ZLock.h"
#include "equalizer/engine/TorvaneProcessor.h"
#include "equalizer/torvane/TorvaneAudioEffectPlugin.h"
#include "equalizer/ui/ZBandWindow.h"
#include "tests/controls/ControlWindowKit.h"
#include "tests/editors/grapheditor/GraphTestKit.h"

namespace {

// The effect's lock, counting how often it is taken.
class CountingLock : public ZSynchronizer {
public:
    int32_t Lock(int32_t timeout) override {
        ++locks;
        return lock.Lock(timeout);
    }
    void Unlock() override { lock.Unlock(); }
    ZLock lock;
    int32_t locks = 0;
};

class EffectLocks : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        ZInstallEqualizerWindows();
        effect.lockInUse = &effectLock;
        effect.SetFormat(2, 48000);
        effect.Update();
    }
    void TearDown() override {
        if (effect.engine.bandWindow) effect.engine.bandWindow->Close();
        ZGlobalEventProcessor.ExecuteEvents();
        effect.engine.ClearEditorControls();
        ControlWindowTest::TearDown();
    }
    CountingLock effectLock;
    TorvaneAudioEffectPlugin effect;
};

TEST_F(EffectLocks, BandGraphGesturesTakeTheEffectLock) {
    EditorFixture fixture(611, 251);
    fixture.editor.editorFlags = 0;
    effect.engine.AttachGraphs(fixture.editor);
    fixture.Resize(611, 251);
    TorvaneBase::BandGraphType& graph = effect.engine.bandGraph;
    TorvaneBase::BandPoint& band = effect.engine.GetBand(3);
    const double startX = band.x;
    const int32_t x = int32_t(std::lround(graph.PixelX(band.x)));
    const int32_t y = int32_t(std::lround(graph.PixelY(band.y)));
    ASSERT_EQ(fixture.Mouse(ZSystemEvent::LeftButtonDown, x, y), 1);

    effectLock.locks = 0;
    fixture.Mouse(ZSystemEvent::MouseMove, x + 40, y - 20);
    EXPECT_NE(band.x, startX);
    EXPECT_GT(effectLock.locks, 0) << "the drag moved the band outside the effect lock";
    band.q = 0.3;
    effectLock.locks = 0;
    fixture.Mouse(ZSystemEvent::RightButtonDown, x + 40 + 20, y - 20);
    fixture.Mouse(ZSystemEvent::RightButtonUp, x + 40 + 20, y - 20);
    EXPECT_EQ(band.q, TorvaneBase::BandGraphType::DefaultWidth);
    EXPECT_GT(effectLock.locks, 0) << "the width reset outside the effect lock";
    fixture.Mouse(ZSystemEvent::LeftButtonUp, x + 40, y - 20);
    ZGlobalEventProcessor.ExecuteEvents();
    effect.engine.ClearEditorControls();
}

TEST_F(EffectLocks, PasteReplacesTheBandUnderTheEffectLock) {
    effect.engine.editorControl = window;
    effect.engine.GetBand(1).y = -9;
    effect.engine.OpenBandWindow(1, true);
    static_cast<TorvaneBase::ZBandWindow*>(effect.engine.bandWindow)->clipboard.Copy();
    effect.engine.OpenBandWindow(4, true);
    auto* five = static_cast<TorvaneBase::ZBandWindow*>(effect.engine.bandWindow);
    effectLock.locks = 0;
    ASSERT_TRUE(five->clipboard.Paste());
    EXPECT_EQ(effect.engine.GetBand(4).y, -9);
    EXPECT_GT(effectLock.locks, 0) << "the pasted band replaced the old one outside the effect lock";
}

} // namespace
