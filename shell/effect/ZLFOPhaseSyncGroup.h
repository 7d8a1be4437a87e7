#pragma once
// One of the four phase-synchronisation groups of the modulators: the first modulator of a group
// processed in a sub-block leads, the others take its rate and phase.

#include <cmath>
#include <cstdint>

struct ZPhaseSyncGroup {
    // All fields zero (the processing state's reset).
    void Reset() { *this = ZPhaseSyncGroup(); }

    // Once per sub-block, before the first modulator: a leader that no longer calls is dropped,
    // the members take the leader's next phase.
    void BeginBlock() {
        if (callCount < leaderIndex) hasLeader = 0;
        leaderPhase = nextPhase;
        callCount = 0;
    }

    // A member's rate and phase for the next n samples; the result tells whether the caller's own
    // rate differed from the leader's (false for the caller that becomes the leader).
    bool Synchronize(double& phase, double& rate, int32_t n) {
        // The caller in the leader's place leads again. (Dropping the leader there instead would
        // let the next member, whose rate differs, take the lead every second sub-block.)
        if (hasLeader && callCount == leaderIndex) {
            leaderRate = rate;
            leaderPhase = phase;
            nextPhase = std::fmod(n * rate + phase, 1.0);
            ++callCount;
            return false;
        }
        const bool differs = std::fabs(leaderRate - rate) >= 1e-50;
        if (differs && !hasLeader) {
            leaderIndex = callCount;
            hasLeader = 1;
            leaderRate = rate;
            leaderPhase = phase;
            nextPhase = std::fmod(n * rate + phase, 1.0);
            ++callCount;
            return false;
        }
        rate = leaderRate;
        if (callCount == 0) {
            leaderPhase = phase;
            nextPhase = std::fmod(n * rate + phase, 1.0);
        } else {
            phase = leaderPhase;
        }
        ++callCount;
        return differs;
    }

    uint8_t hasLeader = 0;
    int32_t callCount = 0;
    int32_t leaderIndex = 0;
    double leaderPhase = 0;
    double nextPhase = 0;
    double leaderRate = 0;
};
