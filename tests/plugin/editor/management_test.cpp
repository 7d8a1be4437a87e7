// Editor management on the headless window system: creating, preparing, rebuilding, resizing and
// destroying the editor, and the automation-update road to its controls.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "tests/plugin/editor/EditorKit.h"

using namespace editortest;

namespace {

// The update thread's cycles, driven by the test: the thread waits here until let go.
struct Cycles {
    // Guards both counters; changed is notified whenever either moves.
    std::mutex lock;
    std::condition_variable changed;
    int32_t waiting = 0; // cycles that reached their wait
    int32_t allowed = 0; // cycles the test let go
};
// Shared by the whole file, because DrivenWait receives only the thread and a number it ignores.
// SetUp zeroes the counters for each test.
Cycles cycles;

// Stands in for the update thread's own wait. Each call takes the next number and returns once
// allowed has reached it. After AllowCycle(1) the thread leaves wait 1, does its work and arrives
// at wait 2, so a test that then passes AwaitCycle(2) knows the work in between is finished.
void DrivenWait(ZAudioPlugin::AutomationUpdateRequestThread& thread, int32_t) {
    std::unique_lock<std::mutex> guard(cycles.lock);
    const int32_t mine = ++cycles.waiting;
    cycles.changed.notify_all();
    // Nothing here notifies changed when a stop is requested, so the wait wakes every 5 ms to look
    // for one.
    while (cycles.allowed < mine && !thread.IsStopRequested())
        cycles.changed.wait_for(guard, std::chrono::milliseconds(5));
}

// Waits until the thread stands in its wait number n.
void AwaitCycle(int32_t n) {
    std::unique_lock<std::mutex> guard(cycles.lock);
    // The limit of ten seconds turns a stuck thread into a failed test instead of a hang.
    cycles.changed.wait_for(guard, std::chrono::seconds(10), [&] { return cycles.waiting >= n; });
    ASSERT_GE(cycles.waiting, n);
}

void AllowCycle(int32_t n) {
    std::lock_guard<std::mutex> guard(cycles.lock);
    // Sets the limit rather than adding to it, so every wait numbered up to n may pass.
    cycles.allowed = n;
    cycles.changed.notify_all();
}

class Management : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        std::lock_guard<std::mutex> guard(cycles.lock);
        // Wait numbers start again at 1 in each test.
        cycles.waiting = cycles.allowed = 0;
    }
    // A plug-in whose update thread the test drives.
    std::unique_ptr<EditorPlugin> Driven() {
        auto plugin = std::make_unique<EditorPlugin>();
        // Has to be in place before CreateEditor, which starts the thread; otherwise the first
        // cycle could run with the ordinary wait.
        plugin->GetAutomationUpdateThread().waitHook = &DrivenWait;
        return plugin;
    }
};

} // namespace

TEST_F(Management, EdgeCasesOfTheEditorsLife) {
    struct Case {
        const char* what;
        std::function<void(EditorPlugin&)> run;
    };
    const Case cases[] = {
        {"an adapter queued twice is there once",
         [](EditorPlugin& p) {
             RefreshingAdapter a(1);
             p.NeedUpdateEditor(&a);
             p.NeedUpdateEditor(&a);
             EXPECT_EQ(p.GetPendingEditorUpdateCount(), 1);
             // Called directly on the test's thread, without the update thread or the event queue.
             // It also empties the list before the local adapter goes out of scope.
             p.OnAutomationUpdateRequest();
             EXPECT_EQ(Refreshes(), std::vector<int32_t>{1});
             EXPECT_EQ(p.GetPendingEditorUpdateCount(), 0);
         }},
        {"a second CreateEditor changes nothing",
         [](EditorPlugin& p) {
             ASSERT_TRUE(p.CreateEditor());
             ZControl* first = p.GetEditor();
             EXPECT_FALSE(p.CreateEditor());
             EXPECT_EQ(p.GetEditor(), first);
             EXPECT_EQ(p.contentsBuilt, 1);
         }},
        {"RecreateEditor without an editor creates one",
         [](EditorPlugin& p) {
             EXPECT_TRUE(p.RecreateEditor());
             EXPECT_NE(p.GetEditor(), nullptr);
             EXPECT_EQ(p.contentsBuilt, 1);
             // There was nothing to tear down, so OnEditorDestroy must not run.
             EXPECT_EQ(p.editorDestroyed, 0);
         }},
        {"RecreateEditor with one keeps the window and rebuilds its contents",
         [](EditorPlugin& p) {
             ASSERT_TRUE(p.CreateEditor());
             p.PrepareEditorForHost();
             ZControl* window = p.GetEditor();
             // Called outside any event dispatch, so the rebuild is complete on return. The window
             // pointer stays the same while the old contents are torn down once and built a second
             // time.
             EXPECT_TRUE(p.RecreateEditor());
             EXPECT_EQ(p.GetEditor(), window);
             EXPECT_EQ(p.contentsBuilt, 2);
             EXPECT_EQ(p.editorDestroyed, 1);
             EXPECT_TRUE(p.editorPrepared);
         }},
        {"a stored default size below the minimal size is raised",
         [](EditorPlugin& p) {
             ASSERT_TRUE(p.CreateEditor());
             p.PrepareEditorForHost();
             ZControl* e = p.GetEditor();
             // The stored 100 x 100 is below the 200 pixels the content needs, so both sides end
             // at the detected minimum.
             EXPECT_GE(e->minSizeX, 200);
             EXPECT_EQ(e->sizeX, e->minSizeX);
             EXPECT_EQ(e->sizeY, e->minSizeY);
             EXPECT_TRUE(e->minimalSizesDetected);
         }},
        {"a size the host refuses changes nothing",
         [](EditorPlugin& p) {
             ASSERT_TRUE(p.CreateEditor());
             p.PrepareEditorForHost();
             ZControl* e = p.GetEditor();
             // Kept to compare after the refusal. ResizeEditor asks the host first and applies the
             // size only if it agrees, so the refused call still leaves one entry in asked.
             const int32_t w = e->sizeX, h = e->sizeY;
             p.host.agree = false;
             EXPECT_FALSE(p.ResizeEditor(w + 50, h + 40));
             EXPECT_EQ(e->sizeX, w);
             EXPECT_EQ(e->sizeY, h);
             EXPECT_EQ(p.host.asked.size(), 1u);
             p.host.agree = true;
             EXPECT_TRUE(p.ResizeEditor(w + 50, h + 40));
             EXPECT_EQ(e->sizeX, w + 50);
             EXPECT_EQ(e->sizeY, h + 40);
         }},
        {"no editor is built under the processing lock",
         [](EditorPlugin& p) {
             // This thread holds the lock itself, and CreateEditor must refuse rather than build.
             ZSynchronizerGuard guard(p.GetProcessingLock(), -1);
             EXPECT_FALSE(p.CreateEditor());
             EXPECT_EQ(p.GetEditor(), nullptr);
         }},
    };
    // Smaller than the content on purpose, for the case about raising a stored size.
    StoreDefaultSize("100,100");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record of refreshes is shared by all adapters, so each case starts with it empty and
        // with a plug-in of its own.
        Refreshes().clear();
        EditorPlugin plugin;
        c.run(plugin);
    }
}

TEST_F(Management, PreparingForTheHostSetsTheWindowUpForEmbedding) {
    StoreDefaultSize("600,580");
    EditorPlugin plugin;
    // These become the window's minimal client size when it is prepared, as checked below.
    plugin.minimalEditorSize[0] = 120;
    plugin.minimalEditorSize[1] = 90;
    ASSERT_TRUE(plugin.CreateEditor());
    ZControl* e = plugin.GetEditor();
    // Switched on first, so that finding them off afterwards shows the preparation cleared them.
    e->moveToScreenCenter = e->autoSaveState = e->closeOnEscape = true;
    EXPECT_FALSE(plugin.editorPrepared);
    // The content joins no tab ring until the window is prepared.
    EXPECT_EQ(plugin.content->GetNextInRing(), nullptr);
    plugin.PrepareEditorForHost();
    EXPECT_TRUE(plugin.editorPrepared);
    // The window and its content in one tab ring, before the host ever shows it.
    EXPECT_EQ(e->GetNextInRing(), plugin.content);
    EXPECT_EQ(plugin.content->GetNextInRing(), e);
    EXPECT_FALSE(e->moveToScreenCenter);
    EXPECT_FALSE(e->autoSaveState);
    EXPECT_FALSE(e->closeOnEscape);
    EXPECT_EQ(e->captionButtons, ZControl::HelpButton);
    EXPECT_EQ(e->minClientSizeX, 120);
    EXPECT_EQ(e->minClientSizeY, 90);
    // The stored 600 x 580 is above the minimum on both axes and is taken unchanged.
    EXPECT_EQ(e->sizeX, 600);
    EXPECT_EQ(e->sizeY, 580);
    int32_t w = 0, h = 0;
    EXPECT_TRUE(plugin.GetEditorSize(w, h));
    EXPECT_EQ(w, 600);
    EXPECT_EQ(h, 580);
    // Destroyed only when asked; the update thread goes on.
    plugin.DestroyEditor();
    EXPECT_EQ(plugin.GetEditor(), nullptr);
    EXPECT_EQ(plugin.editorDestroyed, 1);
    EXPECT_FALSE(plugin.GetEditorSize(w, h));
    EXPECT_TRUE(plugin.GetAutomationUpdateThread().HasSystemThread());
}

// A stored default size below the editor's minimal size is raised to it, on each axis alone.
TEST_F(Management, TheHostsDefaultSizeIsRaisedToTheMinimalSize) {
    // Each axis is raised by itself: with "600,40" the width stays 600 while the height goes up to
    // minSizeY.
    const struct {
        const char* stored;
        bool widthRaised, heightRaised;
    } cases[] = {{"60,40", true, true}, {"600,40", false, true}, {"60,580", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        StoreDefaultSize(c.stored);
        EditorPlugin plugin;
        plugin.minimalEditorSize[0] = 120;
        plugin.minimalEditorSize[1] = 90;
        ASSERT_TRUE(plugin.CreateEditor());
        plugin.PrepareEditorForHost();
        ZControl* e = plugin.GetEditor();
        // The minimum may be larger than the 120 x 90 set above, because the content's own needs
        // count too. The sizes are therefore compared with minSizeX and minSizeY, not with fixed
        // numbers.
        ASSERT_GE(e->minSizeX, 120);
        ASSERT_GE(e->minSizeY, 90);
        EXPECT_EQ(e->sizeX, c.widthRaised ? e->minSizeX : 600);
        EXPECT_EQ(e->sizeY, c.heightRaised ? e->minSizeY : 580);
        plugin.DestroyEditor();
    }
}

TEST_F(Management, TheUpdateThreadStartsOnceAtTheFirstEditorAtLowestPriority) {
    EditorPlugin plugin;
    ZAudioPlugin::AutomationUpdateRequestThread& t = plugin.GetAutomationUpdateThread();
    EXPECT_FALSE(t.HasSystemThread());
    // No window system: no editor and no thread.
    ZGlobalWindows = nullptr;
    EXPECT_FALSE(plugin.CreateEditor());
    EXPECT_FALSE(t.HasSystemThread());
    // Restored before the next attempt, which now gets both an editor and its thread.
    ZGlobalWindows = root;
    ASSERT_TRUE(plugin.CreateEditor());
    EXPECT_TRUE(t.HasSystemThread());
    EXPECT_EQ(t.GetPriority(), ZThread::Lowest);
    EXPECT_EQ(t.plugin.load(), &plugin);
    plugin.DestroyEditor();
    // A second editor goes on using the thread that the first one started.
    ASSERT_TRUE(plugin.CreateEditor());
    EXPECT_TRUE(t.HasSystemThread());
    EXPECT_EQ(t.GetResult(), -2); // still the first body, never ended
}

TEST_F(Management, ManyChangesWithinOneCycleGiveOnePostAndOneRefreshPerAdapterInQueueOrder) {
    auto plugin = Driven();
    ASSERT_TRUE(plugin->CreateEditor());
    auto& t = plugin->GetAutomationUpdateThread();
    AwaitCycle(1); // the first cycle found nothing to post
    EXPECT_EQ(t.posts.load(), 0);
    RefreshingAdapter a(1), b(2), c(3);
    std::thread audio([&] {
        // The first three calls queue b, a and c, which gives the refresh order 2, 1, 3. The other
        // 9997 find their adapter already pending and add nothing.
        ZAudioPlugin::AutomationAdapter* order[3] = {&b, &a, &c};
        for (int32_t i = 0; i < 10000; ++i)
            plugin->NeedUpdateEditor(order[i % 3]);
    });
    // All the calls are finished before the cycle is let go, so they count as one cycle's changes.
    audio.join();
    EXPECT_EQ(plugin->GetPendingEditorUpdateCount(), 3);
    AllowCycle(1);
    AwaitCycle(2);
    EXPECT_EQ(t.posts.load(), 1);
    EXPECT_TRUE(Refreshes().empty()); // nothing touched off the GUI thread
    // Runs the posted request on this thread, which plays the GUI thread here.
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(Refreshes(), (std::vector<int32_t>{2, 1, 3}));
    EXPECT_EQ(plugin->GetPendingEditorUpdateCount(), 0);

    // Without a window system nothing is posted; the list waits and is delivered once one exists.
    ZGlobalWindows = nullptr;
    // The update thread is parked in DrivenWait whenever the test switches ZGlobalWindows, so no
    // cycle sees it change halfway. The adapter queued here stays pending through cycle 2 and is
    // posted in cycle 3.
    plugin->NeedUpdateEditor(&c);
    AllowCycle(2);
    AwaitCycle(3);
    EXPECT_EQ(t.posts.load(), 1);
    EXPECT_EQ(plugin->GetPendingEditorUpdateCount(), 1);
    ZGlobalWindows = root;
    AllowCycle(3);
    AwaitCycle(4);
    EXPECT_EQ(t.posts.load(), 2);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(Refreshes(), (std::vector<int32_t>{2, 1, 3, 3}));
    // The adapters were declared after the plug-in and are destroyed before it, so the thread is
    // stopped while they still exist.
    plugin->StopAutomationUpdateThread();
}

TEST_F(Management, AQueuedRequestReachesNoRemovedAdapterAndNoDestroyedPlugin) {
    auto plugin = Driven();
    ASSERT_TRUE(plugin->CreateEditor());
    AwaitCycle(1);
    // Marked temporary so that DestroyTemporaryAutomationAdapters() deletes it; the test must not
    // delete it itself.
    auto* temporary = new RefreshingAdapter(7);
    temporary->temporary = true;
    plugin->AddAutomationAdapter(temporary);
    plugin->RebuildParameterIndex();
    plugin->NeedUpdateEditor(temporary);
    AllowCycle(1);
    AwaitCycle(2);
    // Makes sure the request is really in the queue before the adapter is removed.
    ASSERT_EQ(plugin->GetAutomationUpdateThread().posts.load(), 1);
    // The request waits in the GUI thread's queue while the adapter goes.
    plugin->DestroyTemporaryAutomationAdapters();
    plugin->RebuildParameterIndex();
    // The queued request still runs, but the removed adapter must be gone from the pending list,
    // or UpdateEditor would be called on a deleted object.
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_TRUE(Refreshes().empty());

    // A request still queued when its plug-in goes runs nothing.
    RefreshingAdapter kept(8);
    plugin->NeedUpdateEditor(&kept);
    AllowCycle(2);
    AwaitCycle(3);
    ASSERT_EQ(plugin->GetAutomationUpdateThread().posts.load(), 2);
    // Destroys the plug-in with its second request still queued. The adapter kept outlives it, so
    // a refresh that did run would show up in Refreshes().
    plugin.reset();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_TRUE(Refreshes().empty());
}

TEST_F(Management, TheEditorsTimerUpdatesWhileOpenAndItsSizeRequestsGoToTheHost) {
    StoreDefaultSize("600,580");
    EditorPlugin plugin;
    ASSERT_TRUE(plugin.CreateEditor());
    plugin.PrepareEditorForHost();
    ZAudioPlugin::ZEditor* e = plugin.GetEditor();
    // Called by hand: until SetEditorOpen(true), a timer tick must not reach ProcessUpdate.
    e->OnTimer();
    EXPECT_EQ(plugin.updates, 0); // closed: nothing
    plugin.SetEditorOpen(true);
    e->ShowWindow();
    // The wait below asks for two updates, which shows that the timer repeats.
    e->Place();
    // The 50 ms timer placing started runs ProcessUpdate through the window system.
    EXPECT_TRUE(PumpUntil([&] { return plugin.updates >= 2; }));
    plugin.SetEditorOpen(false);
    // The timer may have run more than twice by now, so the count is taken here instead of
    // assumed.
    const int32_t seen = plugin.updates;
    e->OnTimer();
    EXPECT_EQ(plugin.updates, seen);

    // The request goes to the host, and the window takes the size because the host agrees. The
    // single entry in asked also shows that preparing the editor asked for nothing.
    e->OnEmbeddedSizeRequest(700, 640);
    ASSERT_EQ(plugin.host.asked.size(), 1u);
    EXPECT_EQ(plugin.host.asked[0], std::make_pair(700, 640));
    EXPECT_EQ(e->sizeX, 700);
    EXPECT_EQ(e->sizeY, 640);
    plugin.host.agree = false;
    // Refused this time, so the window keeps the 700 from before.
    e->OnEmbeddedSizeRequest(800, 700);
    EXPECT_EQ(e->sizeX, 700);
}

namespace {

// A control whose key handler asks for the editor to be built anew, as the editor's menu does.
class RebuildingControl : public FocusControl {
public:
    RebuildingControl(ZControl* parent, ZAudioPlugin* plugin) : FocusControl(parent, "rebuild"), plugin_(plugin) {}
    int32_t OnEvent(ZSystemEvent& e) override {
        if (e.type != ZSystemEvent::KeyDown) return 0;
        // Runs while the window is still dispatching this key. The call returns true although the
        // rebuild is only queued.
        answered = plugin_->RecreateEditor();
        // Reads a member after the request. The name "rebuild" has 7 characters, the number the
        // test expects; a rebuild done at once would have deleted this control by now.
        touchedAfter = name.GetLength(); // this control must still be alive here
        return 1;
    }
    bool answered = false;
    int32_t touchedAfter = 0;

private:
    ZAudioPlugin* plugin_;
};

class RebuildPlugin : public EditorPlugin {
public:
    void CreateEditorContents() override {
        EditorPlugin::CreateEditorContents();
        // Every build makes a new control and overwrites the pointer, so after a rebuild it refers
        // to the new one.
        rebuilding = new RebuildingControl(GetEditor(), this);
    }
    RebuildingControl* rebuilding = nullptr;
};

} // namespace

TEST_F(Management, ARebuildAskedByAHandlerInsideTheEditorRunsAfterTheDispatch) {
    RebuildPlugin plugin;
    ASSERT_TRUE(plugin.CreateEditor());
    plugin.PrepareEditorForHost();
    RebuildingControl* first = plugin.rebuilding;
    // The key goes to the control with the focus. Its handler looks only at the event type, so
    // which key is pressed doesn't matter.
    first->SetFocus();
    ZSystemEvent key;
    key.type = ZSystemEvent::KeyDown;
    key.key = 'R';
    plugin.GetEditor()->DispatchEvent(key);
    // The old control must be examined before ExecuteEvents(), which runs the queued rebuild and
    // destroys it.
    EXPECT_TRUE(first->answered);
    EXPECT_EQ(first->touchedAfter, 7);
    EXPECT_EQ(plugin.contentsBuilt, 1); // not yet
    EXPECT_EQ(plugin.GetEditor()->GetPendingRebuilds(), 1);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(plugin.contentsBuilt, 2);
    // A false here shows that the pointer now refers to a different control, since the old one had
    // answered true.
    EXPECT_FALSE(plugin.rebuilding->answered); // a new control
    EXPECT_EQ(plugin.GetEditor()->GetPendingRebuilds(), 0);
}
