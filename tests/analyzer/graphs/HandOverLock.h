#pragma once
// An envelope lock that hands the envelope to "another thread" the moment its holder lets go: the
// step runs at the outermost release, once, as a host write or a state load would run there.
// Reads of the points after the release, outside the lock, see what the step left.

#include <functional>
#include <utility>

#include "core/ZLock.h"

struct HandOverLock : ZSynchronizer {
    int32_t depth = 0;
    std::function<void()> onRelease;

    int32_t Lock(int32_t) override {
        ++depth;
        return 0;
    }
    void Unlock() override {
        if (--depth == 0 && onRelease) std::exchange(onRelease, nullptr)();
    }
};
