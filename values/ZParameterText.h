#pragma once
// Text callbacks that give real parameter descriptions their units. Each works on the
// description's real value: a non-empty text is read into the value (the result is empty), an
// empty text gives the display text of the value. Numbers are read with "." in any locale.

#include "core/ZString.h"
#include "values/ZPluginParameterInfo.h"

// Percent: value = number * 0.01.
void ZParameterTextPercent(ZString& result, ZPluginParameterInfo& d, const ZString& text);
// Milliseconds: value (seconds) = number * 0.001.
void ZParameterTextTimeMS(ZString& result, ZPluginParameterInfo& d, const ZString& text);
// Degrees: value (share of a turn) = number / 360.
void ZParameterTextDegrees(ZString& result, ZPluginParameterInfo& d, const ZString& text);
// The value holds log10 of a frequency; a number of 0 or below leaves it.
void ZParameterTextFrequencyLog(ZString& result, ZPluginParameterInfo& d, const ZString& text);
// A frequency in Hz; a number of 0 or below leaves it.
void ZParameterTextFrequency(ZString& result, ZPluginParameterInfo& d, const ZString& text);
// An amplitude whose square is the gain: value = sqrt(10^(dB * 0.05)).
void ZParameterTextAmplitude(ZString& result, ZPluginParameterInfo& d, const ZString& text);
// A gain factor: value = 10^(dB * 0.05).
void ZParameterTextVolume(ZString& result, ZPluginParameterInfo& d, const ZString& text);
