#pragma once
// The signal generator editor's page-strip pictures: "Shape" and "Harmonics" reading from top to
// bottom, 11 x 50 alpha masks in the alpha-mask stream format (ZAlphaMask::LoadFromData), made
// by tools/make_generator_page_masks.py.

#include <cstdint>

extern const uint8_t ZSignalGeneratorShapePageMask[1064];
extern const uint8_t ZSignalGeneratorHarmonicsPageMask[1064];
