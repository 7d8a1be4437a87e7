#include "core/ZFileSize.h"

ZString ZFormatFileSize(int64_t n) {
    // A negative count is shown in bytes as it is.
    if (n < 10240) return ZString::FromInt64(n, 10) + ZString(" B");
    if (n < 10485760) return ZString::FromInt64(n / 1024, 10) + ZString(" kB");
    if (n < 10737418240) return ZString::FromInt64(n / 1048576, 10) + ZString(" MB");
    return ZString::FromInt64(n / 1073741824, 10) + ZString(" GB");
}
