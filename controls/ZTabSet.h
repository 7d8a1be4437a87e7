#pragma once
// The tab set: a row of tabs, each a content, of which one is selected.
//
// Unfinished: the content size only; adding, selecting and drawing tabs, their pages and input
// come with the standard controls.

#include <cstdint>
#include <vector>

#include "controls/ZControlContent.h"
#include "core/ZRect.h"
#include "gui/ZContentRef.h"

class ZTabSet : public ZControlContent {
public:
    enum Options : uint8_t { FitAllButtons = 1, EqualWidths = 2 };
    struct Tab {
        ZContentRef content;
        int32_t width = 0;
        ZRect rect{0, 0, -1, -1};
    };

    using ZControlContent::ZControlContent;

    // In: the height available. With no tab (0, 0). Each tab measures its natural size,
    // narrowed to its width at the available height when it is lower than the tallest so far
    // and can wrap. With FitAllButtons the tabs side by side (each as wide as the widest with
    // EqualWidths), their edges overlapping; without, the widest tab alone.
    void GetContentSize(int32_t& width, int32_t& height) override;

    std::vector<Tab> tabs;
    uint8_t options = 0;
};
