#pragma once
// The rows of dialog buttons that windows built in code end with (OK with an optional Cancel,
// or a single Close), the icon-only OK/Cancel row, the large button with an icon, a bold title
// and an explanation, and the spacer that reserves empty room in layouts.

#include "controls/ZButton.h"
#include "core/ZRect.h"

class ZLayout;

struct ZOkCancelBar {
    ZLayout* layout = nullptr;
    ZButton* ok = nullptr;
    ZButton* cancel = nullptr; // null without Cancel

    // A bottom layout on the window with "okbutton" (the window's default button, at least 20
    // high) and, when asked, "cancelbutton". The window owns them.
    static ZOkCancelBar Create(ZControl* window, bool withCancel);
};

struct ZCloseBar {
    ZLayout* layout = nullptr;
    ZButton* close = nullptr;

    // A bottom layout on the window with "closebutton", the window's default button.
    static ZCloseBar Create(ZControl* window);
};

// A bottom layout put before the window's other layouts with the icon buttons "buttonok" (ok)
// and "buttoncancel" (cancel), both the window's default controls unless noDefault is set.
void ZAddOkCancelIconButtons(ZControl* window, bool noDefault);

class ZButtonWithInfo : public ZButton {
public:
    // The icon (a standard icon, -1 for none) beside the bold title over the information text,
    // "left,center".
    ZButtonWithInfo(ZControl* parent, const ZString& name, const ZString& title, const ZString& info,
                    int32_t icon);
};

class ZSpacer : public ZControl {
public:
    // Room of the size (scaled by the style) that neither draws nor stretches.
    ZSpacer(ZControl* parent, const ZString& name, ZPoint size);
};
