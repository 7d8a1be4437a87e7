#pragma once
// The host's threads of tests/host/ConcurrentLoad.h around one VST 3 instance: the audio thread
// processing 256-sample stereo blocks at the pace of 44100 Hz with the automation that arrived
// since the last block as the block's parameter changes, one thread automating (a random
// parameter to a random value, queued for the next block and set on the controller), one saving
// and loading whole states (getState / setState) and one reading parameter infos, values and
// texts. All random choices come from one seed. The instance must be set up and active.

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "tests/host/ConcurrentLoad.h"
#include "tests/host/Vst3HostKit.h"

namespace hostload3 {

using hostload::Clock;
using hostload::Result;
using hostload::Since;

struct Options {
    const std::atomic<bool>* until = nullptr;
    std::vector<Vst3::ParamID> automated; // empty: every parameter the controller lists
    int slower = 1;                       // as hostload::Options::slower
};

inline Result Run(host3::PluginInstance& instance, double seconds, uint32_t seed, const Options& options) {
    using namespace Vst3;
    Result r;
    IEditController* controller = instance.controller;
    const int32 parameters = std::max<int32>(controller->getParameterCount(), 1);
    std::vector<ParamID> automated = options.automated;
    if (automated.empty())
        for (int32 i = 0; i < parameters; ++i) {
            ParameterInfo info{};
            if (controller->getParameterInfo(i, info) == kResultOk) automated.push_back(info.id);
        }
    std::atomic<bool> stop{false};
    // What the automation thread set since the last block.
    std::mutex queuedLock;
    std::vector<std::pair<ParamID, ParamValue>> queued;

    std::thread setter([&] {
        std::mt19937 random(seed);
        while (!stop.load(std::memory_order_relaxed)) {
            const ParamID id = automated[random() % automated.size()];
            const ParamValue value = ParamValue(random() % 10001) / 10000.0;
            controller->setParamNormalized(id, value);
            {
                std::lock_guard<std::mutex> guard(queuedLock);
                if (queued.size() < 64) queued.emplace_back(id, value);
            }
            ++r.parameterSets;
            std::this_thread::sleep_for(std::chrono::microseconds(500) * options.slower);
        }
    });
    std::thread states([&] {
        std::mt19937 random(seed + 1);
        std::vector<std::vector<uint8_t>> saved;
        while (!stop.load(std::memory_order_relaxed)) {
            host3::Stream out;
            instance.component->getState(&out);
            saved.push_back(std::move(out.bytes));
            if (saved.size() > 8) saved.erase(saved.begin());
            host3::Stream in(saved[random() % saved.size()]);
            if (!in.bytes.empty()) instance.component->setState(&in);
            ++r.stateRounds;
            std::this_thread::sleep_for(std::chrono::milliseconds(20) * options.slower);
        }
    });
    std::thread texts([&] {
        std::mt19937 random(seed + 2);
        while (!stop.load(std::memory_order_relaxed)) {
            ParameterInfo info{};
            if (controller->getParameterInfo(int32(random() % uint32_t(parameters)), info) == kResultOk) {
                String128 text{};
                controller->getParamStringByValue(info.id, controller->getParamNormalized(info.id), text);
            }
            ++r.textQueries;
            std::this_thread::sleep_for(std::chrono::microseconds(200) * options.slower);
        }
    });

    // The audio thread is this one.
    host3::StereoBlock block(hostload::BlockFrames);
    host3::Changes changes;
    std::mt19937 noise(seed + 3);
    const auto begin = Clock::now();
    auto deadline = begin;
    while (Since(begin) < seconds && !(options.until && options.until->load())) {
        for (auto& channel : block.in)
            for (float& v : channel)
                v = float(int32_t(noise() % 20001) - 10000) / 20000.0f;
        changes.queues.clear();
        {
            std::lock_guard<std::mutex> guard(queuedLock);
            for (const auto& [id, value] : queued)
                changes.Add(id, {{0, value}});
            queued.clear();
        }
        block.data.inputParameterChanges = &changes;
        const auto start = Clock::now();
        instance.processor->process(block.data);
        const double took = Since(start);
        ++r.blocks;
        r.worstBlock = std::max(r.worstBlock, took);
        if (took > hostload::BlockSeconds) ++r.lateBlocks;
        for (const auto& channel : block.out)
            for (float v : channel)
                if (!std::isfinite(v)) ++r.nonFinite;
        deadline += std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(hostload::BlockSeconds));
        if (Clock::now() < deadline)
            std::this_thread::sleep_until(deadline);
        else
            deadline = Clock::now();
    }
    stop = true;
    setter.join();
    states.join();
    texts.join();
    return r;
}

} // namespace hostload3
