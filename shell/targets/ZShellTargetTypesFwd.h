#pragma once
// The names of the target-row types of the effect shell, declared before their definitions so
// that the rows and the container can name each other.

#include <cstdint>

#include "core/ZString.h"
#include "values/ZEnumNames.h"

struct ZShellTargetTypes {
    // 0 "Up and down", 1 "Full range", 2 "Up only", 3 "Down only", 4 "Interval".
    using ZRangeMode = ::ZRangeMode;

    class ZParameterLink;
    class ZLFOParameter;
    class ZMultiParameterParameter;
    template <class T>
    class ZParameterToEditContainer;
};

// The display name of a range mode; empty outside 0..4.
ZString ZRangeModeName(int32_t value);
// The help text of the controls that choose a range mode.
extern const char* const ZRangeModeHelp;
