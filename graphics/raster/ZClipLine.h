#pragma once
// Cuts an integer segment to an inclusive rectangle. The points are first ordered so that
// p0.x <= p1.x, then cut at the left and right edges and at the top and bottom edges, with
// integer division truncating toward zero (the products in 64 bits, so no coordinate can
// overflow them). False when the rectangle is empty (right < left or bottom < top) or the
// segment lies wholly outside; the points are rewritten in place.

#include "core/ZRect.h"

bool ZClipLine(const ZRect& rect, ZPoint& p0, ZPoint& p1);
