#pragma once
// A host's threads around one VST 2.4 instance while audio runs: the audio thread processing
// 256-sample stereo blocks at the pace of 44100 Hz, one thread setting random parameters to
// random values, one saving and loading whole states (effGetChunk / effSetChunk) and one reading
// parameter names, displays and labels. All random choices come from one seed. The run records
// every block's processing time, the longest setParameter call of every parameter and whether a
// non-finite sample ever came out.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "tests/host/Vst2HostKit.h"

namespace hostload {

using Clock = std::chrono::steady_clock;

constexpr int32_t BlockFrames = 256;
constexpr double BlockSeconds = BlockFrames / 44100.0;

struct Result {
    int64_t blocks = 0;
    int64_t lateBlocks = 0; // longer than the audio they hold
    double worstBlock = 0;  // seconds
    int64_t nonFinite = 0;  // samples
    int64_t parameterSets = 0;
    int64_t stateRounds = 0;
    int64_t textQueries = 0;
    std::vector<double> worstSet; // seconds, per parameter
};

inline double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The work each thread must have done before a run may end: a run that has not done it at its
// time goes on until it has, or until the quota's own limit (seconds since the start), so that a
// slow machine gives every thread its turns instead of a shorter run.
struct Quota {
    int64_t blocks = 0;
    int64_t parameterSets = 0;
    int64_t stateRounds = 0;
    int64_t textQueries = 0;
    double limit = 0;
};

// What a run leaves out or adds: the threads it runs (bit 0 parameters, 1 states, 2 texts, to see
// which one costs), a flag that ends it before its time, and the parameters the automation
// thread may set (empty: all), a call the audio thread makes before each block and the work the
// run must have done before it ends.
struct Options {
    uint32_t threads = 7;
    const std::atomic<bool>* until = nullptr;
    std::vector<int32_t> automated;
    std::function<void()> beforeBlock;
    Quota quota;
    // How many times longer the host's other threads pause between their calls (a build whose
    // every call takes many times as long, as the thread sanitizer's, keeps the same mix).
    int slower = 1;
};

// Runs the four threads for the given time (and past it until the options' quota is met) or
// until the options' flag is set. The instance must be started (host2::Start).
inline Result Run(AEffect* e, double seconds, uint32_t seed, const Options& options) {
    Result r;
    const int32_t parameters = std::max(e->numParams, 1);
    r.worstSet.assign(size_t(parameters), 0.0);
    const uint32_t threads = options.threads;
    const std::atomic<bool>* until = options.until;
    std::vector<int32_t> automated = options.automated;
    if (automated.empty())
        for (int32_t i = 0; i < parameters; ++i)
            automated.push_back(i);
    std::atomic<bool> stop{false};
    // Counted by their threads, read by the audio thread to see whether the quota is met.
    std::atomic<int64_t> parameterSets{0}, stateRounds{0}, textQueries{0};

    std::thread setter([&] {
        std::mt19937 random(seed);
        while (!stop.load(std::memory_order_relaxed) && (threads & 1)) {
            const int32_t index = automated[random() % automated.size()];
            const float value = float(random() % 10001) / 10000.0f;
            const auto start = Clock::now();
            e->setParameter(e, index, value);
            double& worst = r.worstSet[size_t(index)];
            worst = std::max(worst, Since(start));
            parameterSets.fetch_add(1, std::memory_order_relaxed);
            std::this_thread::sleep_for(std::chrono::microseconds(500) * options.slower);
        }
    });
    std::thread states([&] {
        std::mt19937 random(seed + 1);
        std::vector<std::vector<uint8_t>> saved;
        while (!stop.load(std::memory_order_relaxed) && (threads & 2)) {
            saved.push_back(host2::Chunk(e));
            if (saved.size() > 8) saved.erase(saved.begin());
            std::vector<uint8_t>& chunk = saved[random() % saved.size()];
            if (!chunk.empty()) host2::Call(e, effSetChunk, 0, intptr_t(chunk.size()), chunk.data());
            stateRounds.fetch_add(1, std::memory_order_relaxed);
            std::this_thread::sleep_for(std::chrono::milliseconds(20) * options.slower);
        }
    });
    std::thread texts([&] {
        std::mt19937 random(seed + 2);
        char text[256];
        while (!stop.load(std::memory_order_relaxed) && (threads & 4)) {
            const int32_t index = int32_t(random() % uint32_t(parameters));
            for (int32_t opcode : {effGetParamName, effGetParamDisplay, effGetParamLabel}) {
                text[0] = 0;
                host2::Call(e, opcode, index, 0, text);
            }
            textQueries.fetch_add(1, std::memory_order_relaxed);
            std::this_thread::sleep_for(std::chrono::microseconds(200) * options.slower);
        }
    });

    // The audio thread is this one.
    std::vector<float> in[2], out[2];
    float* inputs[2];
    float* outputs[2];
    for (int c = 0; c < 2; ++c) {
        in[c].resize(BlockFrames);
        out[c].resize(BlockFrames);
        inputs[c] = in[c].data();
        outputs[c] = out[c].data();
    }
    std::mt19937 noise(seed + 3);
    const Quota& quota = options.quota;
    const auto met = [&] {
        return r.blocks >= quota.blocks && parameterSets.load() >= quota.parameterSets &&
               stateRounds.load() >= quota.stateRounds && textQueries.load() >= quota.textQueries;
    };
    const auto begin = Clock::now();
    auto deadline = begin;
    for (;;) {
        if (until && until->load()) break;
        const double elapsed = Since(begin);
        if (elapsed >= seconds && (elapsed >= quota.limit || met())) break;
        for (int c = 0; c < 2; ++c)
            for (float& v : in[c])
                v = float(int32_t(noise() % 20001) - 10000) / 20000.0f;
        if (options.beforeBlock) options.beforeBlock();
        const auto start = Clock::now();
        e->processReplacing(e, inputs, outputs, BlockFrames);
        const double took = Since(start);
        ++r.blocks;
        r.worstBlock = std::max(r.worstBlock, took);
        if (took > BlockSeconds) ++r.lateBlocks;
        for (int c = 0; c < 2; ++c)
            for (float v : out[c])
                if (!std::isfinite(v)) ++r.nonFinite;
        // The next block is due when the audio of this one has been played.
        deadline += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(BlockSeconds));
        if (Clock::now() < deadline)
            std::this_thread::sleep_until(deadline);
        else
            deadline = Clock::now();
    }
    stop = true;
    setter.join();
    states.join();
    texts.join();
    r.parameterSets = parameterSets.load();
    r.stateRounds = stateRounds.load();
    r.textQueries = textQueries.load();
    return r;
}

// The four threads with every parameter automated; the mask leaves threads out.
inline Result Run(AEffect* e, double seconds, uint32_t seed, uint32_t threads = 7) {
    Options options;
    options.threads = threads;
    return Run(e, seconds, seed, options);
}

} // namespace hostload
