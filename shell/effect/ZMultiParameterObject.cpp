/*
 * Gives each parameter description its name, range and default: the on/off switch, the value, the
 * switch time, a first target of three fields, and three further targets with the same fields
 * shown as percentages.
 */
#include "shell/effect/ZMultiParameterObject.h"

#include "core/ZFormat.h"
#include "values/ZParameterText.h"

ZMultiParameterObject::ZMultiParameterObject() {
    enabled.SetBool(ZString("Enabled"), ZString("Enabled"), ZString(), false);
    value.SetFloat(ZString("Value"), ZString("Value"), ZString(), 0, 1, 0.5);
    switchTime.SetFloat(ZString("Switch time"), ZString("SwitchTime"), ZString(), 0, 60, 1.0, ZString(),
                        &ZParameterTextTimeMS);
    switchTime.v.real.scale = ZPluginParameterInfo::ScaleSquare;
    firstTarget[0].SetFloat(ZString("Value"), ZString("Value"), ZString(), 0, 1, 0.5);
    firstTarget[1].SetFloat(ZString("MaxValue"), ZString("MaxValue"), ZString(), 0, 1, 0.5);
    firstTarget[2].SetFloat(ZString("Range"), ZString("Range"), ZString(), 0, 1, 1.0);
    static const char* const words[3] = {"Value", "MaxValue", "Range"};
    static const double defaults[3] = {0.5, 0.5, 1.0};
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t f = 0; f < 3; ++f) {
            // r + 2 because the first target is set up separately above: r = 0, f = 1 gives
            // "Parameter 2 MaxValue", passed for both of the leading name arguments.
            const ZString n = ZFormat("Parameter {0} ").Arg(r + 2).ToString() + ZString(words[f]);
            rows[r][f].SetFloat(n, n, ZString(), 0, 1, defaults[f], ZString(), &ZParameterTextPercent);
        }
}
