#pragma once
// The target-row types of the effect shell: the shell derives from this record, so the rows, the
// range modes and the row container are reached as the shell's own nested names.
//
// Unfinished: the rows, the range modes and the row container come with the modulation targets.

struct ZShellTargetTypes {};
