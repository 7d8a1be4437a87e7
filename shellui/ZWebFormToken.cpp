#include "shellui/ZWebFormToken.h"

#include <atomic>

#include "core/ZDateTime.h"

namespace {
std::atomic<int32_t> tokenFactor{ZDefaultWebFormTokenFactor};
}

void ZSetWebFormTokenFactor(int32_t factor) {
    tokenFactor = factor;
}
int32_t ZGetWebFormTokenFactor() {
    return tokenFactor;
}

ZString ZMakeWebFormToken() {
    int16_t year = ZDateTime::NowUTC().date.year;
    // 32-bit product with the wrap of the original arithmetic, without signed overflow.
    int32_t product = int32_t(uint32_t(int32_t(year)) * uint32_t(tokenFactor.load()));
    return ZString::FromInt64(product, 10);
}
