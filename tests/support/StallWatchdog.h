#pragma once
// For the tests that prove two threads never deadlock: ends the program with a message when the
// work it watches stops moving. A deadlock never moves again, while a loaded machine only moves
// slowly, so the watchdog waits for each step, not for the whole run: a step that does not come
// within the stall time (a generous minute) is taken for a deadlock.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class StallWatchdog {
public:
    explicit StallWatchdog(std::string message, std::chrono::seconds stall = std::chrono::seconds(60))
        : message_(std::move(message)), stall_(stall), thread_([this] { Watch(); }) {}
    ~StallWatchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    // The work moved on.
    void Step() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++steps_;
        }
        changed_.notify_all();
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!done_) {
            const long long seen = steps_;
            if (!changed_.wait_for(lock, stall_, [&] { return done_ || steps_ != seen; })) {
                std::fprintf(stderr, "%s (no progress for %lld s after %lld steps)\n", message_.c_str(),
                             static_cast<long long>(stall_.count()), seen);
                std::fflush(stderr);
                std::_Exit(3);
            }
        }
    }

    const std::string message_;
    const std::chrono::seconds stall_;
    std::mutex mutex_;
    std::condition_variable changed_;
    long long steps_ = 0;
    bool done_ = false;
    std::thread thread_;
};
