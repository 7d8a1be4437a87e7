#include "io/ZCryptoStream.h"

#include "io/ZBigInteger.h"

void ZCryptoStream::SetKeyLength(int32_t) {
    ThrowNotImplemented("set crypto key length");
}

void ZCryptoStream::SetKeyText(const ZString&) {
    ThrowNotImplemented("set crypto-stream key in text form");
}

uint64_t ZCryptoStream::TakeSeed() {
    if (!seeded_) return ZCryptoRandom::ClockSeed();
    // A fixed seed gives the same keys every time it is set; later generations move on.
    uint64_t seed = seed_;
    seed_ = seed_ * 6364136223846793005ull + 1442695040888963407ull;
    return seed;
}
