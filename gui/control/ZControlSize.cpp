/*
 * Supplies default content sizes and derives sizes for plastic controls, whose height and width
 * depend on each other. The base ComputePlasticSize throws, so both helpers built on it need a
 * class that supplies its own. One helper converts a size along one axis into the size across it;
 * the other searches for a shape close to the work area's proportions.
 */
#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "gui/ZControl.h"
#include "gui/control/ZStyle.h"

void ZControl::GetContentSize(int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
}

void ZControl::GetMinimalContentSize(int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
    GetContentSize(width, height);
}

int32_t ZControl::ComputePlasticSize(int32_t, int32_t) {
    ZThrow(ZFormat(ZTranslate("Service \"{0}\" is not implemented."))
               .Arg("compute plastic control size")
               .ToString(),
           ZException::NotImplemented);
}

// The frame is taken off along the given axis and added back along the other one, hence 1 - axis.
int32_t ZControl::GetSideLayoutSize(int32_t axis, int32_t size) {
    ZStyle* style = GetStyle();
    const int32_t client = style ? style->SizeToClient(this, axis, size) : size;
    const int32_t cross = ComputePlasticSize(axis, client);
    return style ? style->ClientToSize(this, 1 - axis, cross) : cross;
}

namespace {

// How far a size is from the target ratio, as a factor of at least 1 (infinite for no height).
double AspectError(double ratio, int32_t width, int32_t height) {
    // At ratio 2, 100 by 100 gives 2, and 400 by 100 gives 0.5, which is turned into 2, so too
    // narrow and too wide weigh the same.
    const double e = ratio * height / std::max(width, 1);
    if (e <= 0) return HUGE_VAL;
    return e < 1 ? 1 / e : e;
}

} // namespace

void ZControl::ComputePlasticAspectSize(int32_t& width, int32_t& height) {
    ZWindowLock lock(this, true);
    const bool wasPlastic = plastic;
    plastic = true;
    // Puts the flag back on every way out, including an exception from ComputePlasticSize.
    struct Restore {
        ZControl* control;
        bool value;
        ~Restore() { control->plastic = value; }
    } restore{this, wasPlastic};

    // The narrow end: as narrow as the content allows.
    int32_t w1 = width, h1 = 0;
    GetContentSize(w1, h1);
    h1 = ComputePlasticSize(0, w1);

    ZRect area{0, 0, -1, -1};
    GetWorkArea(area, GetWindow());
    const int32_t areaWidth = area.right - area.left + 1;
    const int32_t areaHeight = std::max(area.bottom - area.top + 1, 1);
    const double ratio = double(areaWidth) / double(areaHeight) * double(plasticAspectFactor);

    // The wide end: as wide as the work area.
    ZStyle* style = GetStyle();
    int32_t h2 = ComputePlasticSize(0, style ? style->SizeToClient(this, 0, areaWidth) : areaWidth);
    int32_t w2 = ComputePlasticSize(1, h2);

    for (int32_t round = 0; round < 4; ++round) {
        // Averages the widths the ratio asks for at both heights. Ratio 2 with heights 300 and 100
        // gives 800, so c is 400.
        const double t = ratio * h2 + ratio * h1;
        const double whole = std::floor(t);
        const int64_t n = int64_t(t - whole >= 0.5 ? whole + 1 : whole);
        int32_t c = int32_t(n / 2);
        int32_t hc = ComputePlasticSize(0, c);
        int32_t wc = ComputePlasticSize(1, hc);
        // A guess that falls on an existing end would bring no progress, so the middle of both
        // widths is tried instead.
        if (wc == w1 || wc == w2) {
            c = (w1 + w2) / 2;
            hc = ComputePlasticSize(0, c);
            wc = ComputePlasticSize(1, hc);
        }
        // The end further from the ratio is replaced; on a tie it is the wide one.
        if (AspectError(ratio, w2, h2) < AspectError(ratio, w1, h1)) {
            w1 = wc;
            h1 = hc;
        } else {
            w2 = wc;
            h2 = hc;
        }
    }
    // The wide end is the result, and the incoming width and height act as lower bounds.
    width = std::max(width, w2);
    height = std::max(height, h2);
}
