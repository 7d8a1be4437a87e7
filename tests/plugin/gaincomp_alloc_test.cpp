// The block operations of the gain compensation, the delay line and the oversampler allocate
// nothing once they have seen the largest block: counted with malloc and operator new replaced.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "equalizer/filters/ZAudioDelay.h"
#include "plugin/ZGainCompensation.h"
#include "plugin/ZOversampler.h"

#if !defined(__SANITIZE_ADDRESS__)
#define VANDREL_COUNT_ALLOCATIONS 1

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void __libc_free(void*);

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
void Count() {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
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

TEST(GainCompensationAllocation, BlocksAllocateNothingAfterTheLargest) {
#ifndef VANDREL_COUNT_ALLOCATIONS
    GTEST_SKIP() << "the sanitizer owns the allocator";
#else
    const int largest = 1024;
    std::vector<std::vector<float>> in(2, std::vector<float>(largest, 0.1f)), out = in;
    float* ip[2] = {in[0].data(), in[1].data()};
    float* op[2] = {out[0].data(), out[1].data()};

    ZGainCompensation gc;
    gc.SetDelay(300);
    gc.Initialize(44100, 2);
    ZAudioDelayT<float> delay;
    delay.SetLength(100);
    int32_t factor = 4;
    bool fft = true;
    int32_t rate = 44100;
    ZLock lock;
    ZOversamplerSlots slots(factor, fft, rate, lock);
    ZOversampler* o = slots.GetOversampler(0, true);

    auto block = [&](int n) {
        gc.AnalyseInput(ip, n, 2);
        gc.ProcessOutput(op, n, 2);
        gc.SetFixedInputLevel();
        gc.ProcessOutput(op, n, 2);
        delay.Process(ip[0], op[0], n);
        slots.GetOversampler(0, true);
        o->Upsample(ip[0], n);
        o->Downsample(op[0], n, true);
        slots.GetTotalLatency(100);
    };
    block(largest);
    counting = true;
    for (int n : {1, 64, 1000, largest, 17})
        block(n);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
#endif
}
