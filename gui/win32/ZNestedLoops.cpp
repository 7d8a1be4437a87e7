#include "gui/win32/ZNestedLoops.h"

#include <mutex>
#include <utility>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "core/ZException.h"
#include "gui/ZWindows.h"

namespace {

thread_local int32_t depth = 0;

// The work waiting for the loops' end; its event runs it on the thread that empties the global
// event processor.
class Waiting : public ZEventTarget {
public:
    Waiting() { ready.AddHandler(this, &Waiting::OnReady); }
    void OnReady(ZOnNotifyParams*) {
        std::vector<std::function<void()>> now;
        {
            std::lock_guard<std::mutex> guard(lock);
            // Loops started again meanwhile keep it for their own end.
            if (depth > 0) return;
            now.swap(work);
        }
        for (auto& w : now)
            ZGuarded("ZWhenNestedLoopsEnd", [&] { w(); });
    }
    std::mutex lock;
    std::vector<std::function<void()>> work;
    ZEvent<ZOnNotifyParams> ready;
};

Waiting& Pending() {
    static Waiting* waiting = new Waiting; // lives to the end of the process
    return *waiting;
}

} // namespace

int32_t ZNestedLoopDepth() {
    return depth;
}

void ZWhenNestedLoopsEnd(std::function<void()> work) {
    if (depth == 0) {
        work();
        return;
    }
    Waiting& waiting = Pending();
    std::lock_guard<std::mutex> guard(waiting.lock);
    waiting.work.push_back(std::move(work));
}

ZNestedLoopScope::ZNestedLoopScope() {
    ++depth;
}

ZNestedLoopScope::~ZNestedLoopScope() {
    if (--depth > 0) return;
    Waiting& waiting = Pending();
    bool any = false;
    {
        std::lock_guard<std::mutex> guard(waiting.lock);
        any = !waiting.work.empty();
    }
    if (any && waiting.ready.Post(&ZGlobalEventProcessor, ZOnNotifyParams()))
        ZWindows::RequestEventExecutionOfGlobal();
}
