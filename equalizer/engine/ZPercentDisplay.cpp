/*
 * Converts parameter values to text and back, with a depth counter per direction to stop
 * recursion.
 */
#include "equalizer/engine/ZPercentDisplay.h"

#include <cmath>

#include "plugin/ZAudioPlugin.h"
#include "values/ZFormatUnits.h"

void ZPercentDisplay(ZString& result, ZPluginParameterInfo& description, const ZString& text) {
    if (text.IsEmpty()) {
        result = ZFormatPercent(description.v.real.value);
        return;
    }
    result = ZString();
    const double v = ZString::ToDouble(text) * 0.01;
    // Leaves before the value is written, so a non-finite number never reaches the parameter.
    if (!std::isfinite(v)) return;
    description.v.real.value = v;
    // For a range of 0 to 1, the text 150 gives 1.5 and ends as 1.
    description.Clamp();
}

namespace {
struct DepthGuard {
    explicit DepthGuard(int32_t& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
    int32_t& depth;
};
} // namespace

ZString ZLinkedParameterText::Format(double value) {
    if (formatDepth_ > 0 || !plugin) return ZString::FromDouble(value);
    // The destructor lowers the counter after the return value is made, and also on an exception.
    DepthGuard guard(formatDepth_);
    return plugin->GetParameterValueNameFrom01(index, value);
}

double ZLinkedParameterText::Parse(const ZString& text) {
    if (parseDepth_ > 0 || !plugin) return ZString::ToDouble(text) * 0.01;
    DepthGuard guard(parseDepth_);
    return plugin->ParseParameterValueName(index, text);
}
