#pragma once
// The plug-in's editor window: the top-level control tree that a host's window embeds. While the
// host has it open, its 50 ms timer lets the plug-in update its displays; a size it asks for
// itself (a drag at its edges) goes to the host first.

#include <atomic>
#include <cstdint>

#include "gui/ZControl.h"
#include "plugin/ZAudioPlugin.h"

class ZAudioPlugin::ZEditor : public ZControl {
public:
    static constexpr int32_t TimerPeriodMS = 50;

    ZEditor(ZControl* parent, const ZString& name, ZAudioPlugin* plugin);

    ZAudioPlugin* GetPlugin() const { return plugin_; }

    // The base placement, then the timer (re)started.
    void Place() override;
    // The plug-in's ProcessUpdate while the editor is open.
    void OnTimer() override;
    // The size goes to the host; the window takes it when the host agrees.
    void OnEmbeddedSizeRequest(int32_t width, int32_t height) override;
    // Counts the dispatches under way, so that a rebuild asked by a handler waits for their end.
    int32_t DispatchEvent(ZSystemEvent& event) override;
    bool IsDispatching() const { return dispatchDepth_ > 0; }

    // A rebuild put off until the dispatch under way is over (posted to the GUI thread).
    void PostRebuild();
    int32_t GetPendingRebuilds() const { return pendingRebuilds_; }
    // A refresh asked for on any thread, done on the GUI thread (posted; repeats coalesce).
    void PostRefresh();

private:
    void OnRebuildRequest(ZOnNotifyParams* params);
    void OnRefreshRequest(ZOnNotifyParams* params);

    ZAudioPlugin* plugin_;
    int32_t dispatchDepth_ = 0;
    int32_t pendingRebuilds_ = 0;
    ZEvent<ZOnNotifyParams> rebuildRequest_;
    ZEvent<ZOnNotifyParams> refreshRequest_;
    std::atomic<bool> refreshPosted_{false};
};
