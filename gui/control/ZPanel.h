#pragma once
// A plain container: framed (control type 3, "panel") or empty (type 0), never a tab stop, and
// transparent to clicks so that its parent answers pointer questions for it.

#include "gui/ZControl.h"

class ZPanel : public ZControl {
public:
    ZPanel(ZControl* parent, const ZString& name, bool framed);

    // Content controls
    // Framed (type 3) or empty (type 0) as the constructor makes it, without repainting.
    void SetFramed(bool framed) { controlType = framed ? TypePanel : TypeEmpty; }
};

// The same under the name the markup uses for unframed groups.
using ZContainer = ZPanel;
