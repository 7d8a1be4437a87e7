/*
 * Hands out heap blocks behind opaque handles, where a handle is the address of a bookkeeping
 * record and not of the bytes. GlobalAlloc enters each record in one registry, and the other calls
 * look the handle up there under its mutex before they touch the record. GlobalFree takes the
 * record out again and releases it.
 */
#include "platform/win32/GlobalMemory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

namespace {

struct GlobalBlock {
    unsigned char* data;
    SIZE_T size;
    int locks;
};

// Live blocks, so that a stale or foreign handle is refused instead of dereferenced.
// Never destroyed: blocks may still be released by static destructors at exit.
struct GlobalRegistry {
    std::mutex lock;
    std::unordered_set<GlobalBlock*> blocks;
};

GlobalRegistry& Registry() {
    static GlobalRegistry* registry = new GlobalRegistry;
    return *registry;
}

// Caller holds the registry lock.
GlobalBlock* Find(GlobalRegistry& registry, HGLOBAL mem) {
    auto* block = static_cast<GlobalBlock*>(mem);
    return registry.blocks.count(block) ? block : nullptr;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    auto* block = new (std::nothrow) GlobalBlock{nullptr, bytes, 0};
    // malloc(0) may return null, which would look like a lack of memory, so an empty request takes
    // one byte while size stays 0.
    if (block) block->data = static_cast<unsigned char*>(std::malloc(bytes ? bytes : 1));
    if (!block || !block->data) {
        delete block;
        errno = ENOMEM;
        return nullptr;
    }
    if (flags & GMEM_ZEROINIT) std::memset(block->data, 0, bytes);
    GlobalRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.blocks.insert(block);
    return block;
}

void* GlobalLock(HGLOBAL mem) {
    GlobalRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    GlobalBlock* block = Find(registry, mem);
    if (!block) {
        errno = EINVAL;
        return nullptr;
    }
    ++block->locks;
    return block->data;
}

BOOL GlobalUnlock(HGLOBAL mem) {
    GlobalRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    GlobalBlock* block = Find(registry, mem);
    if (!block) {
        errno = EINVAL;
        return 0;
    }
    // The count stops at zero. After two locks the first unlock returns 1 and the second returns 0
    // with errno 0, as does a further one.
    if (block->locks > 0) --block->locks;
    if (block->locks > 0) return 1;
    errno = 0;
    return 0;
}

SIZE_T GlobalSize(HGLOBAL mem) {
    GlobalRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    GlobalBlock* block = Find(registry, mem);
    if (!block) {
        errno = EINVAL;
        return 0;
    }
    return block->size;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
    GlobalRegistry& registry = Registry();
    GlobalBlock* block;
    {
        std::lock_guard<std::mutex> guard(registry.lock);
        block = Find(registry, mem);
        if (!block) {
            errno = EINVAL;
            return mem;
        }
        // Unregistered before the memory goes, so a second free of the same handle finds nothing
        // and gets EINVAL.
        registry.blocks.erase(block);
    }
    std::free(block->data);
    delete block;
    return nullptr;
}
