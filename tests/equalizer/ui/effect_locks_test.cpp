// The equalizer's editor objects inside the real effect: the band graph and the band clipboard
// change the bands under the effect's lock (the one that processing, state loads and host
// parameter changes take), a band window closed and waiting for deletion leaves an equalizer
// that is gone alone, and a gesture the editor's closing cuts short does not stay in the sound.

#include <cstring>
#include <memory>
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

// The window's owner goes (the host closed the editor), the window closes and waits in the
// deferred queue; the plug-in is deleted before the queue runs and its memory is used again.
TEST_F(EffectLocks, AClosedBandWindowOutlivingItsEqualizerLeavesThatMemoryAlone) {
    void* memory = ::operator new(sizeof(TorvaneProcessor), std::align_val_t(alignof(TorvaneProcessor)));
    auto* equalizer = new (memory) TorvaneProcessor(true);
    auto* owner = new ZWindow(nullptr, ZString("editor"), ZString("editor"));
    Place(*owner, 50, 50, 400, 300);
    owner->ShowWindow();
    equalizer->editorControl = owner;
    equalizer->OpenBandWindow(2, true);
    ZControl* bandWindow = equalizer->bandWindow;
    ASSERT_NE(bandWindow, nullptr);
    delete owner; // closes the band window shown over it
    EXPECT_EQ(equalizer->bandWindow, nullptr);
    equalizer->ClearEditorControls();
    equalizer->~TorvaneProcessor();

    // Whatever takes the memory next may hold the window's address anywhere.
    auto* bytes = static_cast<unsigned char*>(memory);
    for (size_t i = 0; i + sizeof(bandWindow) <= sizeof(TorvaneProcessor); i += sizeof(bandWindow))
        std::memcpy(bytes + i, &bandWindow, sizeof(bandWindow));
    const std::vector<unsigned char> before(bytes, bytes + sizeof(TorvaneProcessor));
    ZGlobalEventProcessor.ExecuteEvents(); // the band window is deleted here
    EXPECT_EQ(std::memcmp(before.data(), bytes, before.size()), 0)
        << "the deleted window wrote into the memory of the equalizer that was gone";
    ::operator delete(memory, std::align_val_t(alignof(TorvaneProcessor)));
}

// The host closes the editor while a band is held with auto-listen on, or while a listen point
// sounds: the release never comes, yet the equalizer sounds as before the press, and the next
// editor starts without the old drag.
TEST_F(EffectLocks, ClosingTheEditorMidGestureEndsListeningAndTheDrag) {
    effect.engine.autoListen = 1;
    effect.Update();
    const int32_t sections = effect.engine.stage.activeSections;
    const double b0 = effect.engine.stage.sections[0].b0;
    TorvaneBase::BandPoint& band = effect.engine.GetBand(3);
    for (const bool onPoint : {true, false}) {
        SCOPED_TRACE(onPoint ? "band held" : "listen point");
        auto fixture = std::make_unique<EditorFixture>(611, 251);
        fixture->editor.editorFlags = 0;
        effect.engine.AttachGraphs(fixture->editor);
        fixture->Resize(611, 251);
        TorvaneBase::BandGraphType& graph = effect.engine.bandGraph;
        const int32_t x = int32_t(std::lround(graph.PixelX(band.x)));
        const int32_t y = int32_t(std::lround(graph.PixelY(band.y)));
        ASSERT_EQ(fixture->Mouse(ZSystemEvent::LeftButtonDown, onPoint ? x : x + 150, onPoint ? y : y + 60),
                  1);
        EXPECT_TRUE(effect.engine.selectedBand == 3 || effect.engine.pointListening);

        effect.DestroyEditor(0);
        fixture.reset();
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_EQ(effect.engine.selectedBand, -1);
        EXPECT_EQ(effect.engine.pointListening, 0);
        effect.Update();
        EXPECT_EQ(effect.engine.stage.activeSections, sections);
        EXPECT_EQ(effect.engine.stage.sections[0].b0, b0);

        EditorFixture next(611, 251);
        next.editor.editorFlags = 0;
        effect.engine.AttachGraphs(next.editor);
        next.Resize(611, 251);
        const double startX = band.x;
        next.Mouse(ZSystemEvent::MouseMove, x + 80, y);
        EXPECT_EQ(band.x, startX) << "a move without a press dragged the band";
        effect.DestroyEditor(0);
    }
}

} // namespace
