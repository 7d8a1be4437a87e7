#pragma once
// A thread that takes a lock every 0.5 ms, as the audio thread takes the processing lock and the
// generators' locks for every block, and counts its takings, the ones that found the lock held,
// and of those the ones that waited longer than a bound (0.2 ms unless told otherwise). A wait
// can also be long because the machine did not run a thread for a while, so a test looks at the
// fewest of a few runs of the work it measures (BestOf), not at one run. Under the thread
// sanitizer, whose every instrumented copy and allocation takes many times as long, the bound is
// ten times the one asked for; the count of takings that found the lock held is the same there.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <thread>

#include "core/ZLock.h"

class LockWaitProbe {
public:
#if defined(__SANITIZE_THREAD__)
    static constexpr int32_t Slower = 10;
#else
    static constexpr int32_t Slower = 1;
#endif
    explicit LockWaitProbe(ZSynchronizer& lock,
                           std::chrono::microseconds bound = std::chrono::microseconds(200))
        : lock_(lock), bound_(bound * Slower), thread_([this] { Run(); }) {}
    ~LockWaitProbe() {
        stop_ = true;
        thread_.join();
    }
    LockWaitProbe(const LockWaitProbe&) = delete;
    LockWaitProbe& operator=(const LockWaitProbe&) = delete;

    // Counts afresh from now.
    void Reset() {
        longWaits_ = 0;
        contended_ = 0;
        takes_ = 0;
    }
    int32_t Takes() const {
        return takes_.load();
    }
    int32_t LongWaits() const {
        return longWaits_.load();
    }
    // The takings that found the lock held.
    int32_t Contended() const {
        return contended_.load();
    }

    // The fewest long waits and the fewest takings that found the lock held of `runs` runs, each
    // running the work again and again until the probe has taken the lock `takes` times.
    struct Best {
        int32_t longWaits = std::numeric_limits<int32_t>::max();
        int32_t contended = std::numeric_limits<int32_t>::max();
    };
    template <class Work>
    Best BestOf(int32_t runs, int32_t takes, Work&& work) {
        Best best;
        for (int32_t run = 0; run < runs; ++run) {
            Reset();
            while (Takes() < takes)
                work();
            best.longWaits = std::min(best.longWaits, LongWaits());
            best.contended = std::min(best.contended, Contended());
        }
        return best;
    }

private:
    void Run() {
        while (!stop_) {
            if (lock_.Lock(0) == 0) {
                lock_.Unlock();
            } else {
                const auto start = std::chrono::steady_clock::now();
                lock_.Lock(-1);
                const auto waited = std::chrono::steady_clock::now() - start;
                lock_.Unlock();
                ++contended_;
                if (waited > bound_) ++longWaits_;
            }
            ++takes_;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

    ZSynchronizer& lock_;
    const std::chrono::microseconds bound_;
    std::atomic<bool> stop_{false};
    std::atomic<int32_t> takes_{0};
    std::atomic<int32_t> longWaits_{0};
    std::atomic<int32_t> contended_{0};
    std::thread thread_;
};
