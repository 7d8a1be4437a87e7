#include "shell/objects/ZEnvelope.h"

#include <algorithm>

void ZEnvelope::ValidatePoints() {
    for (size_t i = 0; i < points.size(); ++i) {
        ZEnvelopePoint& p = points[i];
        p.x = std::clamp(p.x, xMin, xMax);
        p.y = std::clamp(p.y, yMin, yMax);
        if (i > 0 && p.x < points[i - 1].x + MinimumGap) p.x = points[i - 1].x + MinimumGap;
    }
}
