#pragma once
// The tab set: a row of tabs, each a content and possibly a page control, of which one is
// selected.
//
// Unfinished: the content size, the pointer over a tab and the keys offered to the selected
// page; adding and selecting tabs, their geometry, drawing, scrolling and input come with the
// standard controls.

#include <cstdint>
#include <vector>

#include "core/ZRect.h"
#include "gui/ZContentRef.h"
#include "gui/ZControl.h"

class ZTabSet : public ZControl {
public:
    // The type description of help and documentation.
    void DescribeControl(ZXmlItem& item) override;
    bool HasDescription() override { return true; }
    // The state keys ("selected"); read back by LoadState.
    bool SaveState(ZXmlItem& item) override;
    void LoadState(ZXmlItem& item) override;
    enum Options : uint8_t { FitAllButtons = 1, EqualWidths = 2 };
    struct Tab {
        ZContentRef content;
        int32_t width = 0;
        ZRect rect{0, 0, -1, -1};
        ZControl* page = nullptr; // not owned
    };
    enum : int32_t { CursorLink = 4 };

    using ZControl::ZControl;

    // In: the height available. With no tab (0, 0). Each tab measures its natural size,
    // narrowed to its width at the available height when it is lower than the tallest so far
    // and can wrap. With FitAllButtons the tabs side by side (each as wide as the widest with
    // EqualWidths), their edges overlapping; without, the widest tab alone.
    void GetContentSize(int32_t& width, int32_t& height) override;
    // The first tab whose rectangle holds the point (edges included), -1 when none.
    int32_t TabAtPoint(int32_t x, int32_t y) const;
    // The link pointer over a tab, else the base answer.
    int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) override;
    // Keys go to the selected tab's page first: a key down is offered to its shortcuts, a key up
    // tested against them. Nothing else is taken, nor anything without such a page.
    int32_t PreviewEvent(ZControl* child, ZSystemEvent& event) override;

    std::vector<Tab> tabs;
    int32_t selected = 0;
    uint8_t options = 0;
};
