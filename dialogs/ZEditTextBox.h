#pragma once
// The modal single-line text prompt.
//
// Unfinished: without a window system the prompt is answered by ZDialogScript (a prompt with no
// answer queued is cancelled); the window comes with the dialog windows (on gui/).

#include <cstdint>

#include "core/ZString.h"
#include "gui/ZContentRef.h"

class ZControl;

// Shows the prompt over the parent with text as the editable text. True, and the edited text in
// text, when closed with OK; false and text unchanged otherwise. flag, filter and option choose the
// edit's behaviour (input filter, selection) in the window.
bool ZEditTextBox(const ZContentRef& prompt, ZString& text, ZControl* parent = nullptr,
                  const ZString& caption = ZString(), bool flag = false, int32_t filter = 0,
                  int32_t option = 0);
