/*
 * Translates between the real value of a setting and the text in its unit, with the emptiness of
 * the text deciding the direction. Display goes through the ZFormatUnits functions; reading
 * applies the inverse of the same scaling. The kind is not checked, so the description must be a
 * real one. A value that is read is not limited to the description's range here; Clamp does that.
 */
#include "values/ZParameterText.h"

#include <cmath>

#include "values/ZFormatUnits.h"

void ZParameterTextPercent(ZString& result, ZPluginParameterInfo& d, const ZString& text) {
    if (text.IsEmpty()) {
        result = ZFormatPercent(d.v.real.value);
        return;
    }
    // "12.5" is stored as 0.125, which the display branch multiplies by 100 again.
    d.v.real.value = ZString::ToDouble(text) * 0.01;
    result = ZString();
}

void ZParameterTextTimeMS(ZString& result, ZPluginParameterInfo& d, const ZString& text) {
    if (text.IsEmpty()) {
        result = ZFormatTimeMS(d.v.real.value);
        return;
    }
    d.v.real.value = ZString::ToDouble(text) * 0.001;
    result = ZString();
}

void ZParameterTextDegrees(ZString& result, ZPluginParameterInfo& d, const ZString& text) {
    if (text.IsEmpty()) {
        result = ZFormatDegreesFrom01(d.v.real.value);
        return;
    }
    d.v.real.value = ZString::ToDouble(text) / 360.0;
    result = ZString();
}

void ZParameterTextFrequencyLog(ZString& result, ZPluginParameterInfo& d, const ZString& text) {
    if (text.IsEmpty()) {
        result = ZFormatFrequencyWithSeparator(std::pow(10.0, d.v.real.value), ZString(" "));
        return;
    }
    const double number = ZString::ToDouble(text);
    // A number of 0 or below has no finite logarithm, so the old value stays, yet the result is
    // still empty as after a successful reading. "1000" stores 3.
    if (number > 0) d.v.real.value = std::log10(number);
    result = ZString();
}

void ZParameterTextFrequency(ZString& result, ZPluginParameterInfo& d, const ZString& text) {
    if (text.IsEmpty()) {
        result = ZFormatFrequencyWithSeparator(d.v.real.value, ZString(" "));
        return;
    }
    const double number = ZString::ToDouble(text);
    if (number > 0) d.v.real.value = number;
    result = ZString();
}

void ZParameterTextAmplitude(ZString& result, ZPluginParameterInfo& d, const ZString& text) {
    if (text.IsEmpty()) {
        // The stored value is squared to get the gain, so 0.5 is shown as the dB of 0.25, about
        // -12.04.
        result = ZFormatVolume(d.v.real.value * d.v.real.value);
        return;
    }
    // The root undoes that squaring: "-12" gives a gain of about 0.251 and a stored value of about
    // 0.501.
    d.v.real.value = std::sqrt(std::pow(10.0, ZString::ToDouble(text) * 0.05));
    result = ZString();
}

void ZParameterTextVolume(ZString& result, ZPluginParameterInfo& d, const ZString& text) {
    if (text.IsEmpty()) {
        result = ZFormatVolume(d.v.real.value);
        return;
    }
    d.v.real.value = std::pow(10.0, ZString::ToDouble(text) * 0.05);
    result = ZString();
}
