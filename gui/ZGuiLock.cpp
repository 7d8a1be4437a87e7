/*
 * Wraps one process-wide recursive mutex and counts holds per thread, so a release scope can undo
 * exactly that many.
 */
#include "gui/ZGuiLock.h"

#include <mutex>

namespace {

std::recursive_mutex& Section() {
    static std::recursive_mutex section;
    return section;
}

thread_local int32_t holds = 0;

} // namespace

void ZGuiLock::Lock() {
    Section().lock();
    ++holds;
}

void ZGuiLock::Unlock() {
    if (holds <= 0) return;
    --holds;
    Section().unlock();
}

int32_t ZGuiLock::HeldHere() {
    return holds;
}

// The count is copied before Unlock starts lowering it.
ZGuiLockRelease::ZGuiLockRelease() : holds_(holds) {
    for (int32_t i = 0; i < holds_; ++i)
        ZGuiLock::Unlock();
}

ZGuiLockRelease::~ZGuiLockRelease() {
    for (int32_t i = 0; i < holds_; ++i)
        ZGuiLock::Lock();
}
