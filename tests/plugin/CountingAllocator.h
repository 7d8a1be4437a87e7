#pragma once
// Replaces malloc and operator new in the test program that includes this header (include it in
// one file of that program only), so a test can count allocations: set `counting`, run, read
// `allocations`. The sanitizer builds own the allocator, so there VANDREL_COUNT_ALLOCATIONS stays
// undefined and the tests skip.

#include <atomic>
#include <cstdlib>
#include <new>

#if !defined(__SANITIZE_ADDRESS__)
#define VANDREL_COUNT_ALLOCATIONS 1

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void __libc_free(void*);

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
// A test whose program runs the plug-in's own threads beside the one it measures counts only on
// that thread: it sets `countOneThread`, and the measured thread sets `countedThread` for itself.
std::atomic<bool> countOneThread{false};
thread_local bool countedThread = false;
void Count() {
    if (!counting.load(std::memory_order_relaxed)) return;
    if (countOneThread.load(std::memory_order_relaxed) && !countedThread) return;
    allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

extern "C" void* malloc(size_t n) {
    Count();
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t size) {
    Count();
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t n) {
    Count();
    return __libc_realloc(p, n);
}
extern "C" void free(void* p) {
    __libc_free(p);
}

void* operator new(size_t n) {
    Count();
    void* p = __libc_malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    __libc_free(p);
}
void operator delete[](void* p) noexcept {
    __libc_free(p);
}
void operator delete(void* p, size_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, size_t) noexcept {
    __libc_free(p);
}
#endif
