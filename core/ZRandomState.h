#pragma once

#include <atomic>
#include <cstdint>

// The process-wide random state: one 32-bit value that every random choice of the
// framework advances as x = x * 214013 + 2531011 (modulo 2^32). A choice takes
// (x >> 16) & 0x7FFF as its number, or bit 16 as a coin. It is shared by every
// thread without a lock: the value lives in a relaxed atomic, so concurrent steps
// may repeat a number but never tear the state.
//
// At load the state is seeded with the millisecond clock (ZClock::GetTimeMS); tests set it
// with ZRandomState::Set.
class ZRandomState {
public:
    static uint32_t Get() { return State.load(std::memory_order_relaxed); }
    static void Set(uint32_t value) { State.store(value, std::memory_order_relaxed); }

    // The state the library starts with: the millisecond clock's reading (ZClock::GetTimeMS).
    static void SeedFromClock();

    // Advances the state by one step and returns the new value.
    static uint32_t Step() {
        uint32_t x = State.load(std::memory_order_relaxed) * 214013u + 2531011u;
        State.store(x, std::memory_order_relaxed);
        return x;
    }

private:
    static std::atomic<uint32_t> State;
};

// The two 64-bit seeds taken from the load time; the second seeds the signal generators' noise.
struct ZRandomSeedPair {
    uint64_t first = 0;
    uint64_t second = 0;

    // From t, the local time as microseconds (ZDateTime::ToMicroseconds): first = t * 0xABCDEF12,
    // second = (t + 1) * first, both modulo 2^64.
    static ZRandomSeedPair FromMicroseconds(int64_t t) {
        ZRandomSeedPair seeds;
        seeds.first = uint64_t(t) * 0xABCDEF12ull;
        seeds.second = (uint64_t(t) + 1) * seeds.first;
        return seeds;
    }
    // From the local time now (ZDateTime::Now).
    static ZRandomSeedPair FromClock();
};

// The seeds computed when the library was loaded.
extern ZRandomSeedPair ZRandomSeeds;
