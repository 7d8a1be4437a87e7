/*
 * Gives a range mode's display name from the enum name table and holds the help text that the
 * range mode controls share. The text is kept untranslated; a control's builder passes it through
 * ZTranslate when it sets the help.
 */
#include "shell/targets/ZShellTargetTypesFwd.h"
#include "values/names/ZEnumNameTable.h"

ZString ZRangeModeName(int32_t value) {
    // No range check is made here: a number outside 0 to 4 goes straight to the table's lookup,
    // which has to give the empty name the header declares.
    return ZEnumNameTable<ZRangeMode>::GetName(value);
}

// The help of every control that chooses a range mode (modulators, multiparameters, controllers).
const char* const ZRangeModeHelp =
    "<name>Range mode</name> defines how the parameter range is deduced. <p><value>Up and down</value> mode "
    "makes the values go above and below selected <reference>Value</reference>, which is considered the "
    "center. "
    "The interval is compressed if necessary. For example, when value is 10% and range 100%, possible "
    "outputs "
    "are going from 0% to 20%, thus maximal interval around 10%.<p><value>Full range mode</value> is "
    "similar, "
    "except the interval is never compressed, so the selected value may not be the center anymore. For "
    "example, when value is 10% and range 50%, possible outputs are going from 0% to 50%. But if value is "
    "50%, "
    "then the interval is from 25% to 75%.<p><value>Up/down only modes</value> goes from the selected value "
    "up/down only. For example, when value is 10% and range 50%, possible outputs are going from 10% to 60% "
    "in "
    "up only mode.<p><value>Interval mode</value> is the most simple and goes between specified value and "
    "maximal value.";
