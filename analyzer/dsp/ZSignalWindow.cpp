#include "analyzer/dsp/ZSignalWindow.h"

#include <cmath>
#include <numbers>

#include "analyzer/dsp/ZBesselI0.h"
#include "core/ZException.h"
#include "core/ZTranslate.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Point i of a window of the given type over n points (m = n - 1, at least 1).
double WindowPoint(int type, int i, int n, double m, double kaiserBeta, double kaiserNorm) {
    const double x = i / m;
    switch (type) {
    case 0:
        return 1.0;
    case 1:
        return 0.53836 - 0.46164 * std::cos(2.0 * kPi * x);
    case 2:
        return 0.5 - 0.5 * std::cos(2.0 * kPi * x);
    case 3:
        return 0.42 - 0.5 * std::cos(2.0 * kPi * x) + 0.08 * std::cos(4.0 * kPi * x);
    case 4:
        return std::sin(kPi * x);
    case 5: {
        // sin(t) / t in plain radians, so the end points are sin(1).
        const double t = 2.0 * x - 1.0;
        return std::abs(t) < 1e-50 ? 1.0 : std::sin(t) / t;
    }
    case 6:
        return 1.0 - std::abs(2.0 * x - 1.0);
    case 7: {
        const double t = (i - m * 0.5) / (0.4 * m * 0.5);
        return std::exp(-0.5 * t * t);
    }
    default: {
        // Kaiser, centred on n/2 rather than (n-1)/2: the first point is 1 / I0(beta).
        const double d = i - n * 0.5;
        const double r = 1.0 - 4.0 * d * d / (static_cast<double>(n) * n);
        return ZBesselI0(kaiserBeta * std::sqrt(r > 0.0 ? r : 0.0)) / kaiserNorm;
    }
    }
}

} // namespace

void ZSignalWindow::Generate(int length, int type) {
    if (type < 0 || type > 8) ZThrow(ZTranslate("Unknown signal window type."), ZException::General);
    if (length < 0) length = 0;

    type_ = type;
    length_ = length;
    points_.resize(length);

    const double beta = kaiserAttenuation_ >= 20.0 ? 0.1102 * (kaiserAttenuation_ - 8.7) : 0.0;
    const double kaiserNorm = type == 8 ? ZBesselI0(beta) : 1.0;
    // A single point has no shape; it passes the frame unchanged.
    const double m = length > 1 ? length - 1.0 : 1.0;

    double sum = 0.0;
    double sumOfSquares = 0.0;
    for (int i = 0; i < length; ++i) {
        const float p =
            length > 1 ? static_cast<float>(WindowPoint(type, i, length, m, beta, kaiserNorm)) : 1.0f;
        points_[i] = p;
        sum += p;
        sumOfSquares += static_cast<double>(p) * p;
    }
    sum_ = static_cast<float>(sum);
    sumOfSquares_ = static_cast<float>(sumOfSquares);
}
