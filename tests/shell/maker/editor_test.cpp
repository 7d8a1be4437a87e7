// The product's plug-in with its editor on the headless window system: the editor window it makes,
// the owner of the gain correction's progress window, the idle repaint, and the order in which
// the plug-in takes its editor and its update thread down.

#include <chrono>
#include <memory>
#include <thread>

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
        for (int i = 0; i < 400 && thread.posts.load() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_GT(thread.posts.load(), 0);
    }
    // The request still queued runs nothing of the destroyed plug-in.
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(refreshes, 0);
}
