#pragma once
// The factory of run-time host parameters for descriptions of the shell and its modulation objects.

#include <cstdint>

#include "core/ZString.h"
#include "plugin/ZAudioPlugin.h"
#include "values/ZPluginParameterInfo.h"
#include "values/parameters/ZParameterAdapters.h"

// Makes the adapter of d's kind (real, integer, choice or boolean) over ParameterBaseCustom, names
// and tags it, appends it to the plug-in's list and records it in d. Another kind throws
// "Invalid plugin parameter type.".
ParameterBaseCustom* ZCreateCustomParameter(ZAudioPlugin& plugin, ZPluginParameterInfo& d,
                                            const ZString& name, int32_t tag);
