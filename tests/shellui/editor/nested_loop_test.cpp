// A host that deletes the plug-in from a message one of the plug-in's own loops dispatched (a
// modal selector or message box over the editor, a progress window's pump): the code around the
// loop still has its plug-in when the loop returns, and the plug-in goes once that handler is
// done. Without a loop running, the host's close deletes it at once.

#include <gtest/gtest.h>

#include "gui/ZWindow.h"
#include "gui/win32/ZNestedLoops.h"
#include "plugin/ZAudioPluginVSTAdapter.h"
#include "plugin/ZPluginInstances.h"
#include "gui/ZWindows.h"
#include "tests/gui/WindowKit.h"
#include "tests/shellui/editor/EditorFixture.h"

namespace {

using namespace editortest;

intptr_t Host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

intptr_t Call(AEffect* e, int32_t opcode) {
    return e->dispatcher(e, opcode, 0, 0, nullptr, 0);
}

class WatchedPlugin : public ZOrvanelAudioEffectPlugin {
public:
    explicit WatchedPlugin(bool& gone) : gone_(gone) {
        Initialize("Vandrel", "Orvanel", ZOrvanelEffectInterface, 600, 580);
    }
    ~WatchedPlugin() override { gone_ = true; }

private:
    bool& gone_;
};

class NestedLoopTest : public WindowTest {
protected:
    void SetUp() override {
        // The test root takes the test style, never the textured one the plug-in's style library
        // offers to roots made without a style where the build links it in.
        ZSetStyleFactory(nullptr);
        WindowTest::SetUp();
        shelltest::UseFreshDataFolder();
        ZInstallPluginUserInterface();
    }
    void TearDown() override {
        Win32ClearIdleSteps();
        WindowTest::TearDown();
    }
};

TEST_F(NestedLoopTest, TheHostsCloseInsideAModalRunDeletesThePluginOnlyAfterTheHandlerAroundIt) {
    bool gone = false;
    auto* plugin = new WatchedPlugin(gone);
    AEffect* e = (new Vst2::ZAudioPluginVSTAdapter(&Host, plugin))->getAeffect();
    Call(e, effOpen);
    ASSERT_TRUE(plugin->CreateEditor());

    // A handler of the editor runs a modal box; the host closes the editor and the effect from a
    // message that the box's loop dispatches.
    ZWindow box(nullptr, ZString("Box"), ZString("Box"));
    Place(box, 40, 40, 120, 80);
    Win32AddIdleStep([&] {
        EXPECT_EQ(ZNestedLoopDepth(), 1);
        Call(e, effEditClose);
        Call(e, effClose);
        box.EndModal(1);
    });
    EXPECT_EQ(box.ShowModal(nullptr), 1);
    EXPECT_FALSE(gone) << "the handler around the loop still has its plug-in";
    EXPECT_EQ(plugin->GetHostAdapter(), nullptr) << "the host is gone for it";
    EXPECT_GT(plugin->GetParameterCount(), 0);
    EXPECT_EQ(ZNestedLoopDepth(), 0);
    EXPECT_EQ(ZGetPluginInstanceCount(ZPluginInstanceKind::Vst2), 1) << "counted until it goes";
    // The handler returned: the global event processor runs what waited.
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_TRUE(gone);
    EXPECT_EQ(ZGetPluginInstanceCount(ZPluginInstanceKind::Vst2), 0);
}

TEST_F(NestedLoopTest, TheHostsCloseOutsideAnyLoopDeletesThePluginAtOnce) {
    bool gone = false;
    auto* plugin = new WatchedPlugin(gone);
    AEffect* e = (new Vst2::ZAudioPluginVSTAdapter(&Host, plugin))->getAeffect();
    Call(e, effOpen);
    ASSERT_TRUE(plugin->CreateEditor());
    Call(e, effEditClose);
    Call(e, effClose);
    EXPECT_TRUE(gone);
}

TEST_F(NestedLoopTest, WorkWaitsForTheOutermostOfTwoLoops) {
    int32_t ran = 0;
    {
        ZNestedLoopScope outer;
        {
            ZNestedLoopScope inner;
            ZWhenNestedLoopsEnd([&] { ++ran; });
        }
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_EQ(ran, 0) << "the outer loop still runs";
    }
    EXPECT_EQ(ran, 0) << "posted, not run inside the handler";
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(ran, 1);
    ZWhenNestedLoopsEnd([&] { ++ran; });
    EXPECT_EQ(ran, 2) << "without a loop at once";
}

} // namespace
