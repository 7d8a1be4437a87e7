#pragma once
// Start values of the Blowfish P-array and S-boxes.

#include <cstdint>

extern const uint32_t ZBlowfishInitialP[18];
extern const uint32_t ZBlowfishInitialS[4][256];
