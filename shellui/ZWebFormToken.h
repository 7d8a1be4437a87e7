#pragma once
// The web-form token: the current UTC year times a factor that the maker's form script shares.
// It only feeds the integrity hash of a form post; it proves nothing about the sender.
//
// The factor is a setting: "WebFormTokenFactor" of "GlobalConfiguration.xml" when that holds a
// signed 32-bit decimal number, else the default (7919 unless set).

#include <cstdint>

#include "core/ZString.h"

// The decimal text of the UTC year (as a signed 16-bit number) times the factor of the
// configuration in the module's data folder (the default without a module), the product taken
// in 32 bits. Never fails.
ZString ZMakeWebFormToken();
// The same with the configuration of the given folder.
ZString ZMakeWebFormToken(const ZString& configurationFolder);

// The factor of "GlobalConfiguration.xml" in the folder; the default when the file is missing,
// larger than 64 KiB, cannot be read, or has no valid "WebFormTokenFactor".
int32_t ZReadWebFormTokenFactor(const ZString& configurationFolder);

// The factor used when the configuration names none; 7919 unless set.
constexpr int32_t ZDefaultWebFormTokenFactor = 7919;
void ZSetWebFormTokenFactor(int32_t factor);
int32_t ZGetWebFormTokenFactor();
