#pragma once
// The modal message boxes through which errors and notes reach the user.
//
// Unfinished: without a window system the boxes are answered by ZDialogScript (recorded, closed at
// once); the windows come with the dialog windows (on gui/).

#include "core/ZString.h"
#include "gui/ZContentRef.h"

class ZControl;

// The window that shows an error box (message, parent, caption), installed by the dialog windows
// (dialogs/windows, ZInstallDialogWindows); without one the box is only recorded in the script.
using ZErrorBoxWindow = void (*)(const ZContentRef& message, ZControl* parent, const ZString& caption);
void ZSetErrorBoxWindow(ZErrorBoxWindow show);

// An error box with one "Close" button over the parent; an empty caption becomes the translated
// "Error".
void ZErrorBox(const ZContentRef& message, ZControl* parent = nullptr, const ZString& caption = ZString());
// The same with the caption "Information".
void ZInformationBox(const ZContentRef& message, ZControl* parent = nullptr,
                     const ZString& caption = ZString());
// A modal yes/no question over the parent; an empty caption becomes the translated "Question".
// True for "Yes". May be called from a worker thread. Unfinished: answered by ZDialogScript until
// the dialog windows land (defaultYes then picks the focused button).
bool ZQuestionBox(const ZContentRef& message, ZControl* parent = nullptr, bool defaultYes = true,
                  const ZString& caption = ZString());
