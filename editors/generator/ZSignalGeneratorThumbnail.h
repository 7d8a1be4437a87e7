#pragma once
// The shape menu's pictures: one built-in shape of the signal generator in a 54 x 25 bitmap,
// the area between the middle line and the curve filled, the curve drawn anti-aliased.

#include <cstdint>

#include "graphics/ZColor.h"

class ZBitmap;

constexpr int32_t ZSignalGeneratorThumbnailWidth = 54;
constexpr int32_t ZSignalGeneratorThumbnailHeight = 25;

// Sizes the bitmap and draws shape `shape` (0..15) in it: the bitmap takes c at alpha 0, the
// area the inverted colour of c at c's alpha, the outline c at alpha 255, both overlaid.
void ZDrawSignalGeneratorThumbnail(ZBitmap& bitmap, int32_t shape, ZColor c);
