#pragma once
// A bitmap with two texts (its name and the file it was read from): the element of bitmap lists
// (ZList<ZNamedBitmap>), which own their records. Destroying a record releases the bitmap's
// pixels and its system bitmap.

#include "core/ZString.h"
#include "graphics/ZBitmap.h"

struct ZNamedBitmap {
    ZNamedBitmap() = default;
    ZNamedBitmap(const ZNamedBitmap&) = delete;
    ZNamedBitmap& operator=(const ZNamedBitmap&) = delete;
    ~ZNamedBitmap();

    ZString name;
    ZString fileName;
    ZBitmap bitmap;
};
