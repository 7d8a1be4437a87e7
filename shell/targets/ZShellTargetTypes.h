#pragma once
// The target-row types of the effect shell: the shell derives from ZShellTargetTypes, so the rows,
// the range modes and the row container are reached as the shell's own nested names
// (ZAudioEffectPluginToAudioPluginAdapter::ZParameterLink, ...).

#include "shell/targets/ZParameterLink.h"
#include "shell/targets/ZParameterToEditContainer.h"
#include "shell/targets/ZShellTargetTypesFwd.h"
