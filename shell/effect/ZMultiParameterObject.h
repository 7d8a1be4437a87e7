#pragma once
// The names the shell's first parameter list used for its modulation objects.
//
// The multiparameters are ZMultiParameter (ZMultiParameter.h), the MIDI controller entries
// ZControllerEntry and ZNoteControllerEntry (ZMIDIControllers.h).

#include <cstdint>

#include "shell/effect/ZMultiParameter.h"

using ZMultiParameterObject = ZMultiParameter;

// The modulators and their phase-synchronisation groups are ZLFO (ZLFO.h).
