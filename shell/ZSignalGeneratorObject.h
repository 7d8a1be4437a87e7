#pragma once
// The signal generator under the name the host parameters bind it by.

#include "shell/ZSignalGenerator.h"

using ZSignalGeneratorObject = ZSignalGenerator;
