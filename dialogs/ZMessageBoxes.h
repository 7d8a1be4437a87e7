#pragma once
// The modal message boxes through which errors and notes reach the user.
//
// Every box is recorded by ZDialogScript. While it is up, a cursor override (a busy pointer) is
// lifted, and put back afterwards, also when an exception leaves the box. A box asked for on
// another thread is run on the GUI thread while the caller waits.

#include "core/ZString.h"
#include "dialogs/ZDialogScript.h"
#include "gui/ZContentRef.h"

class ZControl;

// The window that shows a box, installed by the dialog windows (dialogs/windows,
// ZInstallDialogWindows): the box's kind (ZDialogScript's numbering), message, parent, caption
// (the default one already filled in), default-is-yes flag, the script's answer (modal value 0
// when none is queued) and the box's record. Returns the modal result. Without one the box is
// only recorded, and ends with the queued answer, else with 2 or No, as closing it would.
using ZMessageBoxWindow = int32_t (*)(int32_t kind, const ZContentRef& message, ZControl* parent,
                                      const ZString& caption, bool defaultYes,
                                      ZDialogScript::BoxAnswer& answer, uint64_t record);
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
