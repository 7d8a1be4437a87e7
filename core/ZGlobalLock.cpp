#include "core/ZGlobalLock.h"

#include "core/ZStaticInit.h"

// The library's own global lock. It is built in its place of the start-up order (after the
// built-in resource block, before the event processor) and destroyed at process exit; the
// pointer to it is constant data, so ZGlobalLock names it from the first instruction on.
static ZLock defaultGlobalLock ZSTARTUP_ROW(ZStartupRow::DefaultGlobalLock);

std::atomic<ZSynchronizer*> ZGlobalLock::current_{&defaultGlobalLock};

void ZGlobalLock::SetHostLock(ZSynchronizer* lock) {
    if (lock) current_.store(lock, std::memory_order_release);
}

ZLock& ZGlobalLock::GetDefaultLock() {
    return defaultGlobalLock;
}
