#include "shell/effect/ZShellDeferredWork.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "core/ZException.h"
#include "gui/ZWindows.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"

// The module's one worker thread and the shells it serves. A request only counts the semaphore
// up; the worker then goes through the shells in turn and dispatches each one with work pending.
// The list changes only when a shell joins or leaves, never on the audio thread.
class ZShellDeferredWork::Hub {
public:
    static Hub& Get() {
        static Hub hub;
        return hub;
    }

    // A shell left behind at unload: its worker is stopped before the semaphore goes.
    ~Hub() {
        if (!worker_) return;
        worker_->Stop();
        StopWorker(*worker_);
        worker_.reset();
    }

    // Wakes a worker told to stop until it ends (at most JoinMS). A worker started meanwhile for
    // a new shell may take a wake-up meant for this one, so they go on until this one is seen to
    // end; a spare one only has the other worker look for work once more.
    void StopWorker(ZThread& worker) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(JoinMS);
        for (;;) {
            signal_.Unlock();
            if (worker.WaitForEnd(5)) return;
            if (std::chrono::steady_clock::now() >= end) break;
        }
        ZReportSystemException(ZString("ZShellDeferredWork::Shutdown"));
        worker.Terminate();
    }

    void Join(ZShellDeferredWork* work) {
        std::lock_guard<std::mutex> guard(mutex_);
        clients_.push_back(work);
        if (worker_) return;
        worker_ = std::make_unique<Worker>(*this);
        worker_->Start();
    }

    // False when the worker was still performing this shell's work after JoinMS.
    bool Leave(ZShellDeferredWork* work) {
        std::unique_ptr<Worker> last;
        bool left = true;
        {
            std::unique_lock<std::mutex> guard(mutex_);
            clients_.erase(std::remove(clients_.begin(), clients_.end(), work), clients_.end());
            left = idle_.wait_for(guard, std::chrono::milliseconds(JoinMS), [&] { return current_ != work; });
            if (clients_.empty() && worker_) {
                last = std::move(worker_);
                last->Stop();
            }
        }
        if (last) StopWorker(*last);
        return left;
    }

    void Wake() { signal_.Unlock(); }

    bool Serves(const ZShellDeferredWork* work) {
        std::lock_guard<std::mutex> guard(mutex_);
        return worker_ && std::find(clients_.begin(), clients_.end(), work) != clients_.end();
    }

    int32_t WorkerCount() {
        std::lock_guard<std::mutex> guard(mutex_);
        return worker_ ? 1 : 0;
    }

private:
    class Worker : public ZThread {
    public:
        explicit Worker(Hub& hub) : hub_(hub) {}

    protected:
        int32_t Thread() override {
            // A worker that starts while an earlier one ends may have lost its wake-up to it.
            hub_.RunAll(*this);
            while (!IsStopRequested()) {
                hub_.signal_.Lock(-1);
                if (IsStopRequested()) {
                    // The count may have been a request's: the next worker takes it.
                    hub_.signal_.Unlock();
                    break;
                }
                hub_.RunAll(*this);
            }
            return 0;
        }

    private:
        Hub& hub_;
    };

    // One pass over the shells, dispatching each one with work pending. One pass
    // per wake-up: a request that finds nothing pending wakes the worker again, and work handed to
    // the GUI thread stays pending there without the worker going round for it. Nothing more once
    // the worker is told to stop (under the list's lock), so that a worker on its way out never
    // performs beside the one that follows it.
    void RunAll(Worker& self) {
        std::unique_lock<std::mutex> guard(mutex_);
        // Without allocating: the list is gone over from the front after each dispatch (it may
        // have changed meanwhile), skipping the shells this pass has seen.
        const uint64_t pass = ++passes_;
        for (size_t i = 0; i < clients_.size() && !self.IsStopRequested();) {
            ZShellDeferredWork* work = clients_[i];
            if (work->lastPass_ == pass || work->pending_.load(std::memory_order_acquire) == 0) {
                work->lastPass_ = pass;
                ++i;
                continue;
            }
            work->lastPass_ = pass;
            current_ = work;
            guard.unlock();
            work->Dispatch();
            guard.lock();
            current_ = nullptr;
            idle_.notify_all();
            i = 0;
        }
    }

    std::mutex mutex_;
    std::condition_variable idle_;
    std::vector<ZShellDeferredWork*> clients_;
    ZShellDeferredWork* current_ = nullptr; // whose work the worker performs now
    uint64_t passes_ = 0;
    std::unique_ptr<Worker> worker_;
    ZSemaphore signal_;
};

ZShellDeferredWork::ZShellDeferredWork(ZAudioEffectPluginToAudioPluginAdapter* owner) : owner_(owner) {
    performEvent_.AddHandler(this, &ZShellDeferredWork::OnPerformEvent);
    Hub::Get().Join(this);
    joined_ = true;
}

bool ZShellDeferredWork::IsRunning() const {
    return joined_ && Hub::Get().Serves(this);
}

int32_t ZShellDeferredWork::GetWorkerThreadCount() {
    return Hub::Get().WorkerCount();
}

ZShellDeferredWork::~ZShellDeferredWork() {
    Shutdown();
}

void ZShellDeferredWork::Request(uint32_t kinds) {
    if (kinds == 0 || stopped_.load(std::memory_order_acquire)) return;
    // Only the first request wakes the worker: whoever performs takes everything pending then,
    // so the semaphore never counts up behind a busy performer.
    if (pending_.fetch_or(kinds, std::memory_order_acq_rel) == 0) Hub::Get().Wake();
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
    if (joined_ && !Hub::Get().Leave(this)) ZReportSystemException(ZString("ZShellDeferredWork::Shutdown"));
    joined_ = false;
    performEvent_.CancelPending();
    pending_.store(0);
    // A performance that another thread started runs to its end before the owner goes.
    ZSynchronizerGuard guard(performLock_, -1);
}

bool ZAudioEffectPluginToAudioPluginAdapter::DeferParameterWrites() {
    deferredWork.Request(ZShellDeferredWork::ParameterWrites);
    return true;
}

void ZAudioEffectPluginToAudioPluginAdapter::PerformDeferredWork(uint32_t kinds) {
    try {
        // The tables take only the processing lock, and that only to copy: no state lock.
        if (kinds & ZShellDeferredWork::TableRender)
            for (ZLFO& m : modulators)
                m.shape.UpdateIfChangedOutsideLock(&GetProcessingLock());
        // Taking the processing lock applies the waiting writes.
        if (kinds & ZShellDeferredWork::ParameterWrites) ApplyParameterWrites();
        // The learn events take only the global lock, to post.
        if (kinds & ZShellDeferredWork::LearnEvents) PostLearnEvents();
        if ((kinds & ~uint32_t(ZShellDeferredWork::TableRender | ZShellDeferredWork::ParameterWrites |
                               ZShellDeferredWork::LearnEvents)) == 0)
            return;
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
