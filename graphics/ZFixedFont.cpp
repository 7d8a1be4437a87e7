/*
 * Answers the same stored advance whatever character it is asked about.
 */
#include "graphics/ZFixedFont.h"

int32_t ZFixedFont::GetAdvance(uint32_t) const {
    return advance_;
}
