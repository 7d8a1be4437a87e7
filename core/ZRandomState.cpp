#include "core/ZRandomState.h"

#include "core/ZClock.h"
#include "core/ZDateTime.h"
#include "core/ZStaticInit.h"

std::atomic<uint32_t> ZRandomState::State{0};

ZRandomSeedPair ZRandomSeeds;

void ZRandomState::SeedFromClock() {
    Set(ZClock::GetTimeMS());
}

ZRandomSeedPair ZRandomSeedPair::FromClock() {
    return FromMicroseconds(ZDateTime::Now().ToMicroseconds());
}

namespace {

// Rows 14 and 15 of the start-up table. They live beside the state, so whoever uses the state
// links its seeding too.
struct ZSeedRandomState {
    ZSeedRandomState() { ZRandomState::SeedFromClock(); }
} seedRandomState ZSTARTUP_ROW(ZStartupRow::RandomState);

struct ZTakeRandomSeeds {
    ZTakeRandomSeeds() { ZRandomSeeds = ZRandomSeedPair::FromClock(); }
} takeRandomSeeds ZSTARTUP_ROW(ZStartupRow::RandomSeeds);

} // namespace
