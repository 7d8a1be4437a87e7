#pragma once
// A byte count for people: "10239 B", "10 kB", "10239 kB", "10 MB", "10 GB" (whole units, cut,
// each unit used up to ten thousand and more of the next smaller one).

#include <cstdint>

#include "core/ZString.h"

ZString ZFormatFileSize(int64_t bytes);
