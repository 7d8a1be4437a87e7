#pragma once
// How the dialog windows take the script's answers: the window is shown, laid out and painted, its
// picture goes into the dialog's record, and the answer is given as a user would give it, by
// input injected into the window system (typed text, a clicked button), so the window's own
// handlers run.

#include <cstdint>

#include "core/ZString.h"

class ZControl;

// A window system is up to show dialog windows on.
bool ZCanShowDialogWindows();
// A dialog with no answer queued waits for its user: on a display, or on the headless back end
// while an idle script drives the waits. Otherwise it ends at once with its cancel result.
bool ZDialogWaitsForUser();

// Shows the window over its owner, lays it out, paints it, activates it and records its picture
// under the record's serial (0: no record).
void ZShowForAnswer(ZControl& window, uint64_t record);
// Selects the editor's (a ZEdit's) whole text and types the text over it (a line break as the
// Enter key).
void ZTypeAnswer(ZControl& editor, const ZString& text);
// Moves the pointer onto the control's middle and clicks the left button there.
void ZClickAnswer(ZControl& control);
// Closes the window as its caption's close button would, from the next deferred call.
void ZCloseAnswer(ZControl& window);
