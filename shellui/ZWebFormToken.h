#pragma once
// Unfinished: only the web-form token of the effect shell's user interface is here; the
// note and preset-submission commands that pass it on, and reading the factor from the key
// "WebFormTokenFactor" of "GlobalConfiguration.xml", come with the configuration files and
// the shell's user interface.
//
// The token is the current UTC year times a factor that the maker's form script shares. It
// only feeds the integrity hash of a form post; it proves nothing about the sender.

#include <cstdint>

#include "core/ZString.h"

// The decimal text of the UTC year (as a signed 16-bit number) times the factor, the
// product taken in 32 bits.
ZString ZMakeWebFormToken();

// The factor shared with the form script; 7919 unless set.
constexpr int32_t ZDefaultWebFormTokenFactor = 7919;
void ZSetWebFormTokenFactor(int32_t factor);
int32_t ZGetWebFormTokenFactor();
