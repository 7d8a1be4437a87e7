#pragma once
// The message loops a handler runs inside the handling of another message (a modal run, the pump
// of a progress window), counted per thread, and the work that must wait until none of them runs:
// an object that the code around such a loop still uses (a plug-in its host deletes from a
// message the loop dispatched) goes only once the loops ended and their handlers returned.

#include <cstdint>
#include <functional>

// The nested loops running on the calling thread.
int32_t ZNestedLoopDepth();

// Runs the work at once when no nested loop runs on the calling thread; otherwise keeps it until
// the outermost one ends, then posts it to the global event processor, which runs it after the
// handler that started the loop has returned.
void ZWhenNestedLoopsEnd(std::function<void()> work);

// One nested loop for its scope.
class ZNestedLoopScope {
public:
    ZNestedLoopScope();
    ~ZNestedLoopScope();
    ZNestedLoopScope(const ZNestedLoopScope&) = delete;
    ZNestedLoopScope& operator=(const ZNestedLoopScope&) = delete;
};
