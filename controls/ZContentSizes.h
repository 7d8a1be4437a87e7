#pragma once
// The content sizes that some standard controls compute in their own way: the colour box, the
// check box, the tab set and the selector.
//
// Unfinished: the least of these controls; their drawing, input and options come with the
// standard controls, and the sizes become their GetContentSize overrides once the control core
// has that slot (until then callers lend the drawer).

#include <cstdint>
#include <vector>

#include "controls/ZControlContent.h"
#include "core/ZRect.h"
#include "gui/ZContentRef.h"

class ZDrawer;

class ZColorBox : public ZControlContent {
public:
    // (1, 1) while the content is empty, else the content's natural size.
    ZPoint GetContentSizeWith(ZDrawer& drawer) const;
};

class ZCheckBox : public ZControlContent {
public:
    // The content's natural size with the style's check-box icon width added.
    ZPoint GetContentSizeWith(ZDrawer& drawer) const;
};

class ZTabSet : public ZControlContent {
public:
    enum Options : uint8_t { FitAllButtons = 1, EqualWidths = 2 };
    struct Tab {
        ZContentRef content;
        int32_t width = 0;
        ZRect rect{0, 0, -1, -1};
    };

    // With no tab (0, 0). Each tab measures its natural size, narrowed to its width at the
    // available height when it is lower than the tallest so far and can wrap. With
    // FitAllButtons the tabs side by side (each as wide as the widest with EqualWidths), their
    // edges overlapping; without, the widest tab alone.
    ZPoint GetContentSizeWith(ZDrawer& drawer, int32_t availableHeight) const;

    std::vector<Tab> tabs;
    uint8_t options = 0;
};

class ZSelector : public ZControlContent {
public:
    enum Options : uint8_t { Vertical = 2 };

    // The largest item content plus 2 each way, times the count along the selector.
    ZPoint GetContentSizeWith(ZDrawer& drawer) const;

    std::vector<ZContentRef> items;
    uint8_t options = 0;
};
