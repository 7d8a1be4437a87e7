#pragma once
// The framework's thread object: a virtual body run on a system thread that is created held at a
// start gate ("suspended") and let go by Start; a stop flag that the body polls; a wake-up
// semaphore on which the body sleeps between cycles; named priorities; and an orderly end (stop,
// wake, wait).
//
// The stop flag, the thread lock and the wake-up semaphore live in a block that the object and
// its system thread own together. While the library is being unloaded (ZLibraryUnloading) the
// object never waits without limit: it stops and wakes the thread and joins it for at most
// UnloadJoinMS; a thread still running after that is detached, keeps the block, and never touches
// the object again once its body returns.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "core/ZEvent.h"
#include "core/ZLock.h"
#include "core/ZObject.h"

// Set to 1 when the process detaches the library; never returns to 0.
extern std::atomic<uint8_t> ZLibraryUnloading;

class ZThread : public ZObject {
public:
    // Win32 thread priorities by index; recorded, applied to the system thread as well as the
    // system allows, never refused.
    enum Priority : int32_t { Idle, Lowest, Low, Normal, High, Highest, Critical };
    static constexpr int32_t PriorityCount = 7;
    static const char* PriorityName(int32_t index); // "Idle" .. "Critical"; null outside 0..6
    static int32_t PriorityValue(int32_t index);    // -15, -2, -1, 0, 1, 2, 15

    // The bound of every join while the library is being unloaded, in milliseconds.
    static constexpr int32_t UnloadJoinMS = 250;

    ZThread();
    ZThread(const ZThread&) = delete;
    ZThread& operator=(const ZThread&) = delete;
    // Stops and wakes the thread and waits for its end (without limit, or for UnloadJoinMS while
    // unloading); a thread still held at the start gate is let go so that it returns at once.
    // This runs after a subclass is gone: a subclass whose thread may still run ends it in its
    // own destructor (Stop, then WaitForEnd), so that no body runs in a half-destroyed object.
    ~ZThread() override;

    // Creates the system thread held at the start gate, when none exists. Throws "Could not
    // create system thread." when the system refuses.
    void CreateSystemThread();
    // Clears the stop flag, creates the system thread when needed and opens the gate. Starting an
    // object whose thread already runs changes nothing else.
    void Start();
    // Creates the system thread (held, when not started) and records the priority. Throws "Could
    // not set thread priority." for an index outside the table.
    void SetPriority(int32_t priority);
    int32_t GetPriority() const { return priority_; }
    // Sets the stop flag and wakes a body sleeping in WaitForWakeUp. Does not wait. Any thread,
    // also the body itself.
    void Stop();
    // For the body: sleeps on the wake-up semaphore for at most ms milliseconds (-1: no limit);
    // Stop ends the wait early. True when woken.
    bool WaitForWakeUp(int32_t ms);
    // The stop flag, read under the thread lock.
    bool IsStopRequested();
    // True at once when no system thread exists. While unloading: Terminate, then true. Otherwise
    // waits at most ms (-1: no limit) for the thread's end; when it ended, joins it, returns the
    // object to the not-started state and answers true; false when the time ran out (the thread is
    // left running). A thread still held at the start gate cannot end: false at once.
    bool WaitForEnd(int32_t ms = -1);
    // Ends the system thread: sets the stop flag, wakes and lets go the thread, joins it for at
    // most UnloadJoinMS and detaches it when it is still running; then the object is not started
    // (result -2, stop flag clear). A self-deleting object is then deleted.
    void Terminate();
    // Not started: no system thread, result -2, stop flag clear.
    void ResetState();

    static void Sleep(int32_t ms);

    // -2 while no body has returned since the last reset, else the value the body returned.
    int32_t GetResult() const { return result_.load(std::memory_order_acquire); }
    // Exit code of the last system thread that ended: the body's result, -1 after an exception or
    // when the thread was let go, 0 when it was stopped before it ran; -2 while none has ended.
    int32_t GetExitCode() const { return exitCode_; }
    bool HasSystemThread() const;

    // The object deletes itself (on its thread) after its body has ended.
    void SetSelfDeleting(bool on) { selfDeleting_ = on; }
    // The end event is posted through this processor (with this thread as sender) when set.
    void SetEventProcessor(ZEventProcessor* processor) { processor_ = processor; }
    ZEventProcessor* GetEventProcessor() const { return processor_; }

    ZEvent<ZOnThreadNotifyParams> OnThreadEndEvent;

protected:
    // The body; the base returns 0. Bodies loop: check IsStopRequested, work one cycle,
    // WaitForWakeUp for their period.
    virtual int32_t Thread();
    // Runs on the thread after the body.
    virtual void OnThreadEnd();

private:
    struct Block;
    struct System;
    static void Entry(std::shared_ptr<Block> block, ZThread* object);
    // The block the calling thread must use: its own when called from the body's thread.
    std::shared_ptr<Block> CurrentBlock() const;
    void ReplaceBlock();
    // Stops, wakes and lets go the thread, then joins it for at most ms (-1: no limit); a thread
    // that has not finished its body by then is detached and the object gets a fresh block.
    // True when the thread had already set about deleting its self-deleting object: it is then
    // detached at once (its destructor waits for the thread mutex) and deletes the object itself.
    bool EndSystemThread(int32_t ms);

    std::unique_ptr<System> system_; // the system thread, null while none exists
    std::atomic<int32_t> result_{-2};
    bool selfDeleting_ = false;
    bool destroying_ = false;
    int32_t exitCode_ = -2;
    int32_t priority_ = Normal;
    std::shared_ptr<Block> block_;
    mutable std::mutex blockMutex_; // guards the block_ pointer (replaced when a thread is let go)
    ZMutex threadMutex_;            // serialises creating, starting, ending and destroying the system thread
    ZEventProcessor* processor_ = nullptr;
};
