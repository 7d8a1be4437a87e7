#pragma once
// How the window system makes the label of a labelled row: the standard controls register their
// static text; until then a least label keeps the text as its caption, for the style to show.

#include "core/ZString.h"

class ZControl;

using ZLabelCreator = ZControl* (*)(ZControl* parent, const ZString& name, const ZString& text);
// Null restores the least label.
void ZSetLabelCreator(ZLabelCreator creator);
// A label child of the parent showing the text.
ZControl* ZCreateLabel(ZControl* parent, const ZString& name, const ZString& text);
