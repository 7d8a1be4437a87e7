#include "core/ZThread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include "core/ZException.h"
#include "core/ZTranslate.h"

std::atomic<uint8_t> ZLibraryUnloading{0};

// What the object and its system thread share. The thread keeps its own reference, so the block
// outlives an object that let its thread go.
struct ZThread::Block {
    ZLock lock;        // the thread lock: guards the stop flag
    bool stop = false; // the stop flag
    ZSemaphore wake;   // the wake-up semaphore

    // The start gate and the end of the entry.
    std::mutex m;
    std::condition_variable cv;
    bool gateOpen = false;
    bool bodyDone = false;  // the entry has passed the body (or skipped it)
    bool abandoned = false; // the object let the thread go: it must not be touched again
    bool ending = false;    // the object is ending the thread from outside: it deletes itself no more
    bool deleting = false;  // the entry has set about deleting its self-deleting object
    bool finished = false;  // the entry is about to return
    int32_t exitCode = 0;
    pid_t tid = 0;
    int32_t priority = Normal;

    bool IsStopped() {
        ZSynchronizerGuard guard(lock);
        return stop;
    }
    void SetStop(bool on) {
        ZSynchronizerGuard guard(lock);
        stop = on;
    }
    void OpenGate() {
        {
            std::lock_guard<std::mutex> l(m);
            gateOpen = true;
        }
        cv.notify_all();
    }
};

struct ZThread::System {
    std::thread thread;
};

namespace {
// The object whose entry runs on this thread, and its block: the body's own calls of Stop,
// IsStopRequested and WaitForWakeUp go to the block without reading the object.
thread_local ZThread* currentObject = nullptr;
thread_local void* currentBlock = nullptr;

const char* const priorityNames[ZThread::PriorityCount] = {"Idle", "Lowest",  "Low",     "Normal",
                                                           "High", "Highest", "Critical"};
const int32_t priorityValues[ZThread::PriorityCount] = {-15, -2, -1, 0, 1, 2, 15};
// Nice values standing for the priorities; raising a thread above normal needs privileges that a
// plug-in does not have, and the refusal is ignored.
const int niceValues[ZThread::PriorityCount] = {19, 10, 5, 0, -5, -10, -20};

void ApplyPriority(pid_t tid, int32_t priority) {
    if (tid != 0 && priority >= 0 && priority < ZThread::PriorityCount)
        (void)setpriority(PRIO_PROCESS, id_t(tid), niceValues[priority]);
}
} // namespace

const char* ZThread::PriorityName(int32_t index) {
    return index >= 0 && index < PriorityCount ? priorityNames[index] : nullptr;
}

int32_t ZThread::PriorityValue(int32_t index) {
    return index >= 0 && index < PriorityCount ? priorityValues[index] : 0;
}

ZThread::ZThread() : block_(std::make_shared<Block>()) {
    block_->SetStop(false);
}

ZThread::~ZThread() {
    ZSynchronizerGuard guard(threadMutex_);
    destroying_ = true;
    if (system_) {
        if (ZLibraryUnloading.load())
            Terminate();
        else
            EndSystemThread(-1);
    }
}

std::shared_ptr<ZThread::Block> ZThread::CurrentBlock() const {
    if (currentObject == this) {
        // Aliasing, without touching the object: the entry keeps the block alive.
        return std::shared_ptr<Block>(std::shared_ptr<Block>(), static_cast<Block*>(currentBlock));
    }
    std::lock_guard<std::mutex> l(blockMutex_);
    return block_;
}

void ZThread::ReplaceBlock() {
    std::lock_guard<std::mutex> l(blockMutex_);
    block_ = std::make_shared<Block>();
}

bool ZThread::HasSystemThread() const {
    return system_ != nullptr;
}

void ZThread::CreateSystemThread() {
    ZSynchronizerGuard guard(threadMutex_);
    if (system_) return;
    auto system = std::make_unique<System>();
    block_->priority = priority_;
    try {
        system->thread = std::thread(&ZThread::Entry, block_, this);
    } catch (const std::system_error&) {
        ZThrow(ZTranslate("Could not create system thread."));
    }
    system_ = std::move(system);
}

void ZThread::Start() {
    ZSynchronizerGuard guard(threadMutex_);
    block_->SetStop(false);
    CreateSystemThread();
    block_->OpenGate();
}

void ZThread::SetPriority(int32_t priority) {
    if (priority < 0 || priority >= PriorityCount) ZThrow(ZTranslate("Could not set thread priority."));
    ZSynchronizerGuard guard(threadMutex_);
    CreateSystemThread();
    priority_ = priority;
    std::lock_guard<std::mutex> l(block_->m);
    block_->priority = priority;
    ApplyPriority(block_->tid, priority);
}

void ZThread::Stop() {
    std::shared_ptr<Block> b = CurrentBlock();
    b->SetStop(true);
    b->wake.Unlock();
}

bool ZThread::WaitForWakeUp(int32_t ms) {
    return CurrentBlock()->wake.Lock(ms) == 0;
}

bool ZThread::IsStopRequested() {
    return CurrentBlock()->IsStopped();
}

bool ZThread::WaitForEnd(int32_t ms) {
    if (ZLibraryUnloading.load()) {
        Terminate();
        return true;
    }
    std::shared_ptr<Block> b;
    {
        ZSynchronizerGuard guard(threadMutex_);
        if (!system_) return true;
        if (system_->thread.get_id() == std::this_thread::get_id()) return false; // cannot outwait itself
        b = block_;
    }
    // The wait itself runs without the thread mutex, so that the body may still start, stop or set
    // the priority of its object meanwhile.
    {
        std::unique_lock<std::mutex> l(b->m);
        // Held at the start gate, the thread cannot end.
        if (!b->gateOpen) return false;
        if (ms < 0)
            b->cv.wait(l, [&] { return b->finished; });
        else if (!b->cv.wait_for(l, std::chrono::milliseconds(ms), [&] { return b->finished; }))
            return false;
    }
    ZSynchronizerGuard guard(threadMutex_);
    if (system_ && block_ == b) {
        system_->thread.join();
        exitCode_ = b->exitCode;
        ResetState();
    }
    return true;
}

bool ZThread::EndSystemThread(int32_t ms) {
    std::shared_ptr<Block> b = block_;
    b->SetStop(true);
    b->wake.Unlock();
    b->OpenGate();
    bool letGo = false;
    bool entryDeletes = false;
    if (system_->thread.get_id() == std::this_thread::get_id()) {
        // Ended from its own thread (a self-deleting object, or a body ending itself): the entry
        // must not touch the object after its body unless it is deleting it itself.
        std::lock_guard<std::mutex> l(b->m);
        if (!b->bodyDone) b->abandoned = true;
        letGo = true;
    } else {
        std::unique_lock<std::mutex> l(b->m);
        // From here on the entry leaves a self-deleting object to whoever ends it; one whose entry
        // is already deleting it waits for the thread mutex held here, so it is not waited for.
        b->ending = true;
        if (b->deleting) {
            entryDeletes = true;
            letGo = true;
        } else {
            if (ms < 0)
                b->cv.wait(l, [&] { return b->finished; });
            else
                b->cv.wait_for(l, std::chrono::milliseconds(ms), [&] { return b->finished; });
            if (!b->finished && !b->bodyDone) {
                b->abandoned = true;
                letGo = true;
            }
        }
    }
    if (letGo) {
        system_->thread.detach();
        exitCode_ = -1; // as for a thread ended from outside
        ReplaceBlock(); // the old block stays stopped for the thread let go
    } else {
        system_->thread.join();
        exitCode_ = b->exitCode;
    }
    system_.reset();
    return entryDeletes;
}

void ZThread::Terminate() {
    bool deleteNow = false;
    {
        ZSynchronizerGuard guard(threadMutex_);
        if (!system_) return;
        bool entryDeletes = EndSystemThread(UnloadJoinMS);
        ResetState();
        deleteNow = selfDeleting_ && !destroying_ && !entryDeletes;
    }
    if (deleteNow) delete this;
}

void ZThread::ResetState() {
    if (system_ && system_->thread.joinable()) {
        // A thread still running is let go with its block, as closing its handle would.
        std::shared_ptr<Block> b = block_;
        {
            std::lock_guard<std::mutex> l(b->m);
            if (!b->bodyDone) b->abandoned = true;
        }
        system_->thread.detach();
        ReplaceBlock();
    }
    system_.reset();
    result_.store(-2, std::memory_order_release);
    block_->SetStop(false);
}

void ZThread::Sleep(int32_t ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int32_t ZThread::Thread() {
    return 0;
}

void ZThread::OnThreadEnd() {}

void ZThread::Entry(std::shared_ptr<Block> block, ZThread* object) {
    currentObject = object;
    currentBlock = block.get();
    {
        std::unique_lock<std::mutex> l(block->m);
        block->cv.wait(l, [&] { return block->gateOpen; });
        block->tid = gettid();
        if (block->priority != Normal) ApplyPriority(block->tid, block->priority);
    }
    int32_t code = -1;
    try {
        if (block->IsStopped()) {
            // Stopped before it first ran: neither the body nor the end hook runs.
            code = 0;
            std::lock_guard<std::mutex> l(block->m);
            block->bodyDone = true;
        } else {
            bool threw = false;
            int32_t result = 0;
            try {
                result = object->Thread();
            } catch (const ZException&) {
                threw = true;
            }
            bool mayTouch;
            {
                std::lock_guard<std::mutex> l(block->m);
                block->bodyDone = true;
                mayTouch = !block->abandoned;
            }
            code = threw ? -1 : result;
            if (mayTouch) {
                if (!threw) object->result_.store(result, std::memory_order_release);
                object->OnThreadEnd();
                if (ZEventProcessor* processor = object->processor_) {
                    ZOnThreadNotifyParams params;
                    params.sender = object;
                    object->OnThreadEndEvent.Post(processor, params);
                    processor->Notify();
                }
                bool deleteSelf = false;
                if (object->selfDeleting_) {
                    // Not while the object is being ended from outside: that side deletes it.
                    std::lock_guard<std::mutex> l(block->m);
                    deleteSelf = block->deleting = !block->ending;
                }
                if (deleteSelf) delete object;
            }
        }
    } catch (const ZException&) {
        code = -1;
    } catch (...) {
        ZDebugReport(ZSystemExceptionText("ZThreadProc"));
        code = -1;
    }
    currentObject = nullptr;
    currentBlock = nullptr;
    {
        std::lock_guard<std::mutex> l(block->m);
        block->exitCode = code;
        block->finished = true;
    }
    block->cv.notify_all();
}
