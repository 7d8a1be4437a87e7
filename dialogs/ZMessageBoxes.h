#pragma once
// The modal message boxes through which errors and notes reach the user.
//
// Every box is recorded by ZDialogScript. While it is up, a cursor override (a busy pointer) is
// lifted, and put back afterwards, also when an exception leaves the box.

#include "core/ZString.h"
#include "gui/ZContentRef.h"

class ZControl;

// The window that shows a box, installed by the dialog windows (dialogs/windows,
// ZInstallDialogWindows): the box's kind (ZDialogScript's numbering), message, parent, caption
// (the default one already filled in), default-is-yes flag, and the result the script gives
// (the question's queued answer, else 2 or No, as closing the box would). Returns the modal
// result. Without one the box is only recorded in the script.
using ZMessageBoxWindow = int32_t (*)(int32_t kind, const ZContentRef& message, ZControl* parent,
                                      const ZString& caption, bool defaultYes, int32_t scripted);
void ZSetMessageBoxWindow(ZMessageBoxWindow show);

// An error box with one "Close" button over the parent; an empty caption becomes the translated
// "Error".
void ZErrorBox(const ZContentRef& message, ZControl* parent = nullptr, const ZString& caption = ZString());
// The same with the caption "Information".
void ZInformationBox(const ZContentRef& message, ZControl* parent = nullptr,
                     const ZString& caption = ZString());
// A modal yes/no question over the parent; an empty caption becomes the translated "Question".
// True for "Yes". defaultYes makes "Yes" the default and focused button, else "No".
bool ZQuestionBox(const ZContentRef& message, ZControl* parent = nullptr, bool defaultYes = true,
                  const ZString& caption = ZString());
