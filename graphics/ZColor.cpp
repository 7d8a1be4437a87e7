#include "graphics/ZColor.h"

#include "core/ZFormat.h"

ZString ZColor::ToHexText() const {
    return ZFormat("{0x;02}{1x;02}{2x;02}{3x;02}")
        .Arg(int64_t(r))
        .Arg(int64_t(g))
        .Arg(int64_t(b))
        .Arg(int64_t(a))
        .ToString();
}
