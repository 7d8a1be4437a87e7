/*
 * Takes the inner edge on each side: 0..10 and 5..20 give 5..10.
 */
#include "core/ZRect.h"

ZRect ZRect::Intersect(const ZRect& a, const ZRect& b) {
    ZRect r;
    r.left = a.left > b.left ? a.left : b.left;
    r.top = a.top > b.top ? a.top : b.top;
    r.right = a.right < b.right ? a.right : b.right;
    r.bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
    return r;
}
