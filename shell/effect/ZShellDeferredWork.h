#pragma once
// The shell's whole-state work that is asked for where it cannot run: a preset step or a preset
// slot switch asked for on the audio thread, inside a block, under the processing lock (and the
// lighter work a block hands on: shape tables to render, parameter writes that met it). Loading a
// state takes the state and editor locks, and a GUI thread that holds the editor lock may be
// waiting for the processing lock, so such work never runs where it is asked for.
//
// A request is recorded without allocation (one atomic bit and a semaphore count) and performed
// after the block, off the audio thread: on the GUI thread while the window system exists (the
// worker posts it there), otherwise on the worker itself. The performer takes the locks in the
// one order: state, editor, processing.
//
// Every shell of the loaded module shares one worker thread: it starts with the first shell and
// ends with the last. It performs one shell's work at a time, in turn, so that a shell whose
// work takes long holds the others up but never overtakes their order of requests.

#include <atomic>
#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "core/ZLock.h"
#include "core/ZThread.h"

class ZAudioEffectPluginToAudioPluginAdapter;

class ZShellDeferredWork : public ZEventTarget {
public:
    // What can be asked for; several kinds may be pending at once.
    enum Kind : uint32_t {
        PresetStep = 1u << 0,      // the shell's pending preset step
        PresetSlot = 1u << 1,      // a switch to the requested preset slot
        TableRender = 1u << 2,     // the modulators' shape tables whose settings changed
        ParameterWrites = 1u << 3, // host parameter writes that met a block
        LearnEvents = 1u << 4,     // MIDI sources and notes recorded for learning
    };
    // The longest wait for the worker when the shell goes, in milliseconds.
    static constexpr int32_t JoinMS = 10000;

    // Starts the worker; owner receives PerformDeferredWork with the pending kinds.
    explicit ZShellDeferredWork(ZAudioEffectPluginToAudioPluginAdapter* owner);
    // Shutdown.
    ~ZShellDeferredWork() override;
    ZShellDeferredWork(const ZShellDeferredWork&) = delete;
    ZShellDeferredWork& operator=(const ZShellDeferredWork&) = delete;

    // Records the request and wakes the worker. Any thread, also the audio thread under the
    // processing lock: no allocation, no lock. Ignored after Shutdown.
    void Request(uint32_t kinds);
    // Performs whatever is pending on the calling thread, now. False when nothing was pending.
    bool RunPending();
    // Leaves the shared worker, waiting while it performs this shell's work (at most JoinMS);
    // requests still pending are dropped. The last shell to leave stops the worker and waits
    // for its end (at most JoinMS; at unload the thread object's own bound). Idempotent; the
    // owner calls it first thing in its destructor, before anything the work reaches goes.
    void Shutdown();

    uint32_t GetPendingKinds() const { return pending_.load(std::memory_order_acquire); }
    // How many performances have ended since construction (for waiting in tests and tools).
    int64_t GetCompletedCount() const { return completed_.load(std::memory_order_acquire); }
    // Whether the shared worker runs for this shell (it joined and has not left).
    bool IsRunning() const;
    // The worker threads of the module now running: 1 while any shell exists (for tests).
    static int32_t GetWorkerThreadCount();

private:
    class Hub;
    friend class Hub;

    // On the worker: hands the pending work to the GUI thread or performs it.
    void Dispatch();
    // The GUI thread's handler of the posted event.
    void OnPerformEvent(ZOnNotifyParams* params);

    ZAudioEffectPluginToAudioPluginAdapter* owner_;
    std::atomic<uint32_t> pending_{0};
    std::atomic<bool> posted_{false};
    std::atomic<bool> stopped_{false};
    std::atomic<int64_t> completed_{0};
    ZLock performLock_; // one performance at a time, whichever thread runs it
    ZEvent<ZOnNotifyParams> performEvent_;
    bool joined_ = false;
    uint64_t lastPass_ = 0; // the shared worker's pass that last looked at this shell (its lock)
};
