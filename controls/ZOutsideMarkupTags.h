#pragma once
// Markup tags of controls whose classes lie in libraries above this one (the editors): the tags
// are registered with the standard controls, and each class's own library hands in its maker
// when it is loaded (or through its install function). A tag whose library is not there makes a
// plain control, so that the markup around it still loads.

#include "gui/ZControl.h"

enum class ZOutsideTag : int { ColorEditor, GraphEditor, Vector2DEditor, SignalGeneratorEditor, Count };

using ZOutsideTagMaker = ZControl* (*)(ZControl* parent);

// Thread-safe; null takes the maker back.
void ZSetOutsideTagMaker(ZOutsideTag tag, ZOutsideTagMaker maker);
// The control of the tag's maker, or a plain control without one.
ZControl* ZMakeOutsideTag(ZOutsideTag tag, ZControl* parent);
