#include "shell/effect/ZShellDeferredWork.h"

#include "core/ZException.h"
#include "gui/ZWindows.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"

ZShellDeferredWork::ZShellDeferredWork(ZAudioEffectPluginToAudioPluginAdapter* owner) : owner_(owner) {
    performEvent_.AddHandler(this, &ZShellDeferredWork::OnPerformEvent);
    worker_.Start();
}

ZShellDeferredWork::~ZShellDeferredWork() {
    Shutdown();
}

void ZShellDeferredWork::Request(uint32_t kinds) {
    if (kinds == 0 || stopped_.load(std::memory_order_acquire)) return;
    // Only the first request wakes the worker: whoever performs takes everything pending then,
    // so the semaphore never counts up behind a busy performer.
    if (pending_.fetch_or(kinds, std::memory_order_acq_rel) == 0) signal_.Unlock();
}

bool ZShellDeferredWork::RunPending() {
    ZSynchronizerGuard guard(performLock_, -1);
    const uint32_t kinds = pending_.exchange(0, std::memory_order_acq_rel);
    if (kinds == 0 || stopped_.load(std::memory_order_acquire)) return false;
    try {
        owner_->PerformDeferredWork(kinds);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZShellDeferredWork::RunPending"));
    }
    completed_.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

void ZShellDeferredWork::Dispatch() {
    if (pending_.load(std::memory_order_acquire) == 0) return;
    if (ZGlobalWindows) {
        // One posted call at a time; it takes everything pending when it runs.
        if (posted_.exchange(true)) return;
        ZOnNotifyParams params;
        params.sender = this;
        if (performEvent_.Post(&ZGlobalEventProcessor, params)) {
            ZWindows::RequestEventExecutionOfGlobal(); // the GUI thread runs it soon
            return;
        }
        posted_.store(false);
    }
    RunPending();
}

void ZShellDeferredWork::OnPerformEvent(ZOnNotifyParams*) {
    posted_.store(false);
    RunPending();
}

void ZShellDeferredWork::Shutdown() {
    if (stopped_.exchange(true)) return;
    worker_.Stop();
    signal_.Unlock();
    if (!worker_.WaitForEnd(JoinMS)) {
        ZReportSystemException(ZString("ZShellDeferredWork::Shutdown"));
        worker_.Terminate();
    }
    performEvent_.CancelPending();
    pending_.store(0);
    // A performance that another thread started runs to its end before the owner goes.
    ZSynchronizerGuard guard(performLock_, -1);
}

int32_t ZShellDeferredWork::Worker::Thread() {
    while (!IsStopRequested()) {
        work_.signal_.Lock(-1);
        if (IsStopRequested()) break;
        work_.Dispatch();
    }
    return 0;
}

void ZAudioEffectPluginToAudioPluginAdapter::PerformDeferredWork(uint32_t kinds) {
    try {
        // The one order: state, editor, then (inside the load) processing.
        ZSynchronizerGuard state(GetStateLock(), -1);
        ZSynchronizerGuard editor(GetEditorLock(), -1);
        // A shell that was never initialised has no presets to step through.
        if ((kinds & ZShellDeferredWork::PresetStep) && presetManager.GetOwner()) PerformPendingPresetStep();
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZAudioEffectPluginToAudioPluginAdapter::PerformDeferredWork"));
    }
}
