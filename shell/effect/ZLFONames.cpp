/*
 * Turns the integer settings of the modulators, multiparameters and note controllers into display
 * names. The functions share no state: each passes its value to the name table of its enumeration
 * and returns what the table gives.
 */
#include "shell/effect/ZLFO.h"

#include "values/names/ZEnumNameTable.h"

ZString ZLFOModeName(int32_t value) {
    return ZEnumNameTable<ZLFOMode>::GetName(value);
}
ZString ZLFOFollowerModeName(int32_t value) {
    return ZEnumNameTable<ZLFOFollowerMode>::GetName(value);
}
ZString ZLFOEnvelopeModeName(int32_t value) {
    return ZEnumNameTable<ZLFOEnvelopeMode>::GetName(value);
}
ZString ZMultiParameterModeName(int32_t value) {
    return ZEnumNameTable<ZMultiParameterMode>::GetName(value);
}
ZString ZMultiParameterValueModeName(int32_t value) {
    return ZEnumNameTable<ZMultiParameterValueMode>::GetName(value);
}
ZString ZNoteControllerModeName(int32_t value) {
    return ZEnumNameTable<ZNoteControllerMode>::GetName(value);
}
