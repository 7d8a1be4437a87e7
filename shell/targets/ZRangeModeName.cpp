#include "shell/targets/ZShellTargetTypesFwd.h"
#include "values/names/ZEnumNameTable.h"

ZString ZRangeModeName(int32_t value) {
    return ZEnumNameTable<ZRangeMode>::GetName(value);
}
