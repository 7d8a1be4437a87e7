#pragma once
// Texts of the effect's global parameters: the percentage display of Dry/wet and Soft saturation,
// and the texts of a control that shows another parameter of the plug-in.

#include <cstdint>

#include "core/ZString.h"
#include "values/ZPluginParameterInfo.h"

class ZAudioPlugin;

// Empty text: result = the value as a percentage ("50.0%"). Otherwise the number in the text times
// 0.01 becomes the value, limited to the range (a text that is no finite number changes nothing),
// and result is empty.
void ZPercentDisplay(ZString& result, ZPluginParameterInfo& description, const ZString& text);

// Text and parsing of parameter `index` of a plug-in, asked of the plug-in itself. A plug-in
// whose text functions come back to the same object while it is asking gets a plain answer
// instead (the value as a number, the text's number times 0.01), so the two never recurse.
class ZLinkedParameterText {
public:
    ZLinkedParameterText(ZAudioPlugin* linkedPlugin, int32_t linkedIndex)
        : plugin(linkedPlugin), index(linkedIndex) {}

    ZString Format(double value);
    double Parse(const ZString& text);

    ZAudioPlugin* plugin;
    int32_t index;

private:
    int32_t formatDepth_ = 0;
    int32_t parseDepth_ = 0;
};
