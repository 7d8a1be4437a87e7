#include "dialogs/ZGuiThreadCall.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>

#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "gui/ZWindows.h"
#include "gui/win32/ZWindowSystemMSWindows.h"

namespace {

// The posted calls, each run once by the thread that empties the global event processor.
class GuiCalls : public ZEventTarget {
public:
    GuiCalls() { event_.AddHandler(this, &GuiCalls::RunOne); }

    void Post(std::function<void()> work) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            queue_.push_back(std::move(work));
        }
        event_.Post(&ZGlobalEventProcessor, ZOnNotifyParams());
    }

private:
    void RunOne(ZOnNotifyParams*) {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (queue_.empty()) return;
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        work();
    }

    std::mutex lock_;
    std::deque<std::function<void()>> queue_;
    ZEvent<ZOnNotifyParams> event_;
};

GuiCalls& TheCalls() {
    static GuiCalls* calls = new GuiCalls; // lives until the process ends, like the processor
    return *calls;
}

void Wake() {
    if (ZWindows* root = ZWindows::GetLiveRoot())
        if (ZWindowSystemMSWindows* ws = root->GetWindowSystem()) ws->WakeGuiThread();
}

// A thread's end event posted to the global processor wakes the GUI thread that empties it.
const bool WakeOnThreadEnd = [] {
    ZEventProcessor::SetNotifyHook([](ZEventProcessor* processor) {
        if (processor == &ZGlobalEventProcessor) Wake();
    });
    return true;
}();

} // namespace

void ZPostGuiCall(std::function<void()> work) {
    TheCalls().Post(std::move(work));
    Wake();
}

bool ZCallOnGuiThread(const std::function<void()>& work) {
    ZWindows* root = ZWindows::GetLiveRoot();
    ZWindowSystemMSWindows* ws = root ? root->GetWindowSystem() : nullptr;
    if (!ws || ws->IsGuiThread()) return false;
    struct Done {
        std::mutex lock;
        std::condition_variable signal;
        bool started = false;
        bool abandoned = false;
        bool ran = false;
        std::exception_ptr error;
    };
    auto done = std::make_shared<Done>();
    ZPostGuiCall([done, &work] {
        {
            // A caller that gave up has returned: its work refers to what is gone.
            std::lock_guard<std::mutex> hold(done->lock);
            if (done->abandoned) return;
            done->started = true;
        }
        try {
            work();
        } catch (...) {
            done->error = std::current_exception();
        }
        std::lock_guard<std::mutex> hold(done->lock);
        done->ran = true;
        done->signal.notify_all();
    });
    std::unique_lock<std::mutex> hold(done->lock);
    // The root that would run the call may go away meanwhile (the window system shutting down):
    // work it has not begun is then dropped, so the caller is not left waiting for ever.
    while (!done->signal.wait_for(hold, std::chrono::milliseconds(20), [&] { return done->ran; }))
        if (!done->started && ZWindows::GetLiveRoot() != root) {
            done->abandoned = true;
            return true;
        }
    // The exception leaves the shared record here, so that only this thread lets go of it: the GUI
    // thread may still be dropping its copy of the record.
    std::exception_ptr error = std::move(done->error);
    hold.unlock();
    if (error) std::rethrow_exception(error);
    return true;
}
