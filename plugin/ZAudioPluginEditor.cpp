// Editor management: creating, preparing, rebuilding, resizing and destroying the editor in step
// with the host, and the road by which changes made outside the editor reach its controls.

#include "plugin/ZAudioPluginEditor.h"

#include <algorithm>
#include <vector>

#include "core/ZException.h"
#include "core/module/ZModule.h"
#include "core/module/ZWindowsModule.h"
#include "gui/ZWindows.h"
#include "io/ZStoreArchive.h"

// The editor window.

ZAudioPlugin::ZEditor::ZEditor(ZControl* parent, const ZString& name, ZAudioPlugin* plugin)
    : ZControl(parent, name), plugin_(plugin) {
    // The editor is as large as its contents need at least.
    autoDetectMinimalSize = true;
    // The documentation page titles the plug-in's editor with the module's name.
    pluginEditor = true;
    rebuildRequest_.AddHandler(this, &ZEditor::OnRebuildRequest);
    refreshRequest_.AddHandler(this, &ZEditor::OnRefreshRequest);
}

void ZAudioPlugin::ZEditor::Place() {
    ZControl::Place();
    StartTimer(TimerPeriodMS);
}

void ZAudioPlugin::ZEditor::OnTimer() {
    if (plugin_ && plugin_->editorOpen) plugin_->ProcessUpdate();
}

void ZAudioPlugin::ZEditor::OnEmbeddedSizeRequest(int32_t width, int32_t height) {
    if (plugin_) plugin_->ResizeEditor(width, height);
}

int32_t ZAudioPlugin::ZEditor::DispatchEvent(ZSystemEvent& event) {
    struct Depth {
        int32_t& n;
        explicit Depth(int32_t& d) : n(d) { ++n; }
        ~Depth() { --n; }
    } depth(dispatchDepth_);
    return ZControl::DispatchEvent(event);
}

void ZAudioPlugin::ZEditor::PostRebuild() {
    if (rebuildRequest_.Post(&ZGlobalEventProcessor, ZOnNotifyParams())) {
        ++pendingRebuilds_;
        ZWindows::RequestEventExecutionOfGlobal();
    }
}

void ZAudioPlugin::ZEditor::PostRefresh() {
    if (refreshPosted_.exchange(true)) return;
    if (refreshRequest_.Post(&ZGlobalEventProcessor, ZOnNotifyParams()))
        ZWindows::RequestEventExecutionOfGlobal();
    else
        refreshPosted_ = false;
}

void ZAudioPlugin::ZEditor::OnRefreshRequest(ZOnNotifyParams*) {
    refreshPosted_ = false;
    Refresh();
}

void ZAudioPlugin::ZEditor::OnRebuildRequest(ZOnNotifyParams*) {
    if (pendingRebuilds_ > 0) --pendingRebuilds_;
    if (!plugin_) return;
    ZGuarded("ZAudioPlugin::CreateEditor", [&] {
        ZSynchronizerGuard guard(plugin_->GetEditorLock(), -1);
        plugin_->RebuildEditorNow();
    });
}

// The automation-update thread.

ZAudioPlugin::AutomationUpdateRequestThread::AutomationUpdateRequestThread() {
    updateRequest.AddHandler(this, &AutomationUpdateRequestThread::OnUpdateRequest);
}

ZAudioPlugin::AutomationUpdateRequestThread::~AutomationUpdateRequestThread() {
    Stop();
    WaitForEnd(ZLibraryUnloading.load() ? UnloadJoinMS : -1);
}

int32_t ZAudioPlugin::AutomationUpdateRequestThread::Thread() {
    while (!IsStopRequested()) {
        ZAudioPlugin* p = plugin.load(std::memory_order_acquire);
        if (p && p->GetPendingEditorUpdateCount() > 0)
            if (ZWindows* root = ZGlobalWindows.load(std::memory_order_acquire)) {
                if (updateRequest.Post(&ZGlobalEventProcessor, ZOnNotifyParams())) posts.fetch_add(1);
                root->RequestEventExecution();
            }
        if (waitHook)
            waitHook(*this, PeriodMS);
        else
            WaitForWakeUp(PeriodMS);
    }
    return 0;
}

void ZAudioPlugin::AutomationUpdateRequestThread::OnUpdateRequest(ZOnNotifyParams*) {
    if (ZAudioPlugin* p = plugin.load(std::memory_order_acquire)) p->OnAutomationUpdateRequest();
}

// The plug-in's editor operations.

bool ZAudioPlugin::InitializeZWindows() {
    try {
        auto* module = dynamic_cast<ZWindowsModule*>(ZModuleInstance);
        if (!module) return ZGlobalWindows.load(std::memory_order_acquire) != nullptr;
        module->EnsureWindows(nullptr, nullptr);
        return ZGlobalWindows.load(std::memory_order_acquire) != nullptr;
    } catch (const ZException&) {
        return false;
    } catch (...) {
        ZReportSystemException(ZString("InitializeZWindows"));
        return false;
    }
}

ZControl* ZAudioPlugin::CreateEditorWindow(ZControl* parent, const ZString& name) {
    return new ZEditor(parent, name, this);
}

bool ZAudioPlugin::CreateEditor() {
    return ZGuarded("ZAudioPlugin::CreateEditor", false, [&] {
        // The editor is never built on a thread in the middle of a block or a reconfiguration:
        // the processing lock comes after the editor lock.
        if (IsProcessingLockHeldHere()) {
            ZDebugReport(ZString("ZAudioPlugin::CreateEditor: called under the processing lock"));
            return false;
        }
        GetTabletMode();
        ZSynchronizerGuard guard(editorLock_, -1);
        if (editor_) return false;
        if (!ZGlobalWindows.load(std::memory_order_acquire) && !InitializeZWindows()) return false;
        const ZString name = ZModuleInstance ? ZModuleInstance->GetProductName() : productName;
        ZControl* window = CreateEditorWindow(nullptr, name);
        auto* made = dynamic_cast<ZEditor*>(window);
        if (!made) {
            delete window;
            return false;
        }
        editor_ = made;
        editor_->SetUpWindow(nullptr, ZString(), 0, {0, 0}, {1, 1}, false);
        CreateEditorContents();
        if (!updateThread_.HasSystemThread()) {
            updateThread_.plugin.store(this, std::memory_order_release);
            updateThread_.SetPriority(ZThread::Lowest);
            updateThread_.Start();
        }
        return true;
    });
}

void ZAudioPlugin::PrepareEditorForHost() {
    ZGuarded("ZAudioPlugin::PrepareEditorForHost", [&] {
        ZSynchronizerGuard guard(editorLock_, -1);
        if (!editor_) return;
        editorPrepared = true;
        editor_->moveToScreenCenter = false;
        editor_->autoSaveState = false;
        editor_->closeOnEscape = false;
        editor_->SetCaptionButtons(ZControl::HelpButton);
        editor_->minClientSizeX = minimalEditorSize[0];
        editor_->minClientSizeY = minimalEditorSize[1];
        ZIntPair size = GetDefaultEditorSize();
        if (size.first <= 0) size = ZIntPair{initialEditorSize[0], initialEditorSize[1]};
        if (size.first > 0) {
            editor_->DetectMinimalSizes();
            const int32_t width = std::max(size.first, editor_->minSizeX);
            const int32_t height = std::max(size.second, editor_->minSizeY);
            editor_->minimalSizesDetected = true;
            editor_->SetSize(width, height);
        }
        editor_->BuildTabOrder();
        editor_->Refresh();
    });
}

bool ZAudioPlugin::RebuildEditorNow() {
    if (!editor_) return false;
    OnEditorDestroy();
    editor_->DeleteChildren(0);
    editor_->ClearLayouts();
    CreateEditorContents();
    editor_->minSizeX = 0;
    editor_->minSizeY = 0;
    editor_->minimalSizesDetected = false;
    editor_->SetSize(0, 0);
    editor_->DetectMinimalSizes();
    PrepareEditorForHost();
    return true;
}

bool ZAudioPlugin::RecreateEditor() {
    bool create = false;
    const bool done = ZGuarded("ZAudioPlugin::CreateEditor", false, [&] {
        ZSynchronizerGuard guard(editorLock_, -1);
        if (!editor_) {
            create = true;
            return false;
        }
        // A handler of one of the controls about to go is running: rebuild once it returned.
        if (editor_->IsDispatching()) {
            editor_->PostRebuild();
            return true;
        }
        return RebuildEditorNow();
    });
    return create ? CreateEditor() : done;
}

void ZAudioPlugin::DestroyEditor() {
    ZGuarded("ZAudioPlugin::DestroyEditor", [&] {
        ZSynchronizerGuard guard(editorLock_, -1);
        if (!editor_) return;
        OnEditorDestroy();
        ZEditor* window = editor_;
        editor_ = nullptr;
        delete window;
    });
}

bool ZAudioPlugin::ResizeEditor(int32_t width, int32_t height) {
    return ZGuarded("ZAudioPlugin::ResizeEditor", false, [&] {
        if (!editor_ || !hostAdapter_) return false;
        if (!hostAdapter_->ChangeEditorSize(width, height)) return false;
        // A host that answered with onSize has already sized the window.
        editor_->SetSize(width, height);
        return true;
    });
}

bool ZAudioPlugin::GetEditorSize(int32_t& width, int32_t& height) {
    if (!editor_) return false;
    width = editor_->sizeX;
    height = editor_->sizeY;
    return true;
}

void ZAudioPlugin::OnAutomationUpdateRequest() {
    // The queue is copied out and cleared, never swapped away: it keeps its room, so the next
    // NeedUpdateEditor on the host's thread does not allocate. The copy's room is made before
    // the lock is taken (the queue's room only grows), so nothing allocates while it is held.
    std::vector<AutomationAdapter*> local;
    size_t room;
    {
        ZSynchronizerGuard guard(pendingLock_);
        room = pending_.capacity();
    }
    local.reserve(room);
    {
        ZSynchronizerGuard guard(pendingLock_);
        local.assign(pending_.begin(), pending_.end());
        pending_.clear();
    }
    for (AutomationAdapter* a : local)
        ZGuarded("ZAudioPlugin::OnAutomationUpdateRequest", [&] {
            if (a->changeDeferred.exchange(false, std::memory_order_acq_rel)) a->ApplyDeferredChange();
            a->UpdateEditor();
        });
}

bool ZAudioPlugin::CanDeferChanges() const {
    return ZRelaxedLoad(editorOpen) && updateThread_.plugin.load(std::memory_order_acquire) == this;
}

void ZAudioPlugin::DeferChange(AutomationAdapter* adapter) {
    const bool waiting = adapter->changeDeferred.exchange(true, std::memory_order_acq_rel);
    // A scope on this thread runs the work once its writes are over; work already waiting (taken
    // by the scope before, or queued for the GUI's pass) runs once, on the last value.
    if (!waiting) TakeIntoChangeScope(adapter);
    NeedUpdateEditor(adapter);
}

void ZAudioPlugin::RunDeferredChanges() {
    ZGuarded("ZAudioPlugin::RunDeferredChanges", [&] {
        for (AutomationAdapter* a : adapters_)
            if (a->changeDeferred.exchange(false, std::memory_order_acq_rel)) a->ApplyDeferredChange();
    });
}

void ZAudioPlugin::StopAutomationUpdateThread() {
    updateThread_.Stop();
    updateThread_.WaitForEnd(ZLibraryUnloading.load() ? ZThread::UnloadJoinMS : -1);
    updateThread_.updateRequest.CancelPending();
}

void ZAudioPlugin::Store(ZStoreArchive& archive) {
    if (!archive.IsLoading() || !editor_) return;
    // A host loads states on any of its threads: the editor refreshes on the GUI thread. A load
    // writes the parameters without their adapters: every adapter shows its values again at the
    // next automation update, as after the host's own changes.
    editor_->PostRefresh();
    for (AutomationAdapter* a : adapters_)
        NeedUpdateEditor(a);
}
