/*
 * Gives up the bitmap's contents before the record's members are destroyed.
 */
#include "graphics/ZNamedBitmap.h"

ZNamedBitmap::~ZNamedBitmap() {
    bitmap.Release();
}
