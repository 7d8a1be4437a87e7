/*
 * Looks a type up in a fixed table; the range test comes first, so no type outside 0..21 indexes
 * it.
 */
#include "equalizer/filters/ZFilterTypeHasPercentQ.h"

namespace {

constexpr int32_t ZPercentQTypeCount = 22;
constexpr uint8_t ZPercentQTable[ZPercentQTypeCount] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // the engine's types 0..10
    0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1, // 11..21
};

} // namespace

bool ZFilterTypeHasPercentQ(int32_t type) {
    return type >= 0 && type < ZPercentQTypeCount && ZPercentQTable[type] != 0;
}
