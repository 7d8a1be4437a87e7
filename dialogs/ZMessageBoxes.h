#pragma once
// The modal message boxes through which errors and notes reach the user.
//
// Unfinished: without a window system the boxes are answered by ZDialogScript (recorded, closed at
// once); the windows come with the dialog windows (on gui/).

#include "core/ZString.h"
#include "gui/ZContentRef.h"

class ZControl;

// An error box with one "Close" button over the parent; an empty caption becomes the translated
// "Error".
void ZErrorBox(const ZContentRef& message, ZControl* parent = nullptr, const ZString& caption = ZString());
// The same with the caption "Information".
void ZInformationBox(const ZContentRef& message, ZControl* parent = nullptr,
                     const ZString& caption = ZString());
