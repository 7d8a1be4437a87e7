#pragma once
// The selector: a row (or a column) of items, each a content, of which one is selected.
//
// Unfinished: the content size only; selecting, drawing and input come with the standard
// controls.

#include <cstdint>
#include <vector>

#include "controls/ZControlContent.h"
#include "gui/ZContentRef.h"

class ZSelector : public ZControlContent {
public:
    enum Options : uint8_t { Vertical = 2 };

    using ZControlContent::ZControlContent;

    // The largest item content plus 2 each way, times the count along the selector.
    void GetContentSize(int32_t& width, int32_t& height) override;

    std::vector<ZContentRef> items;
    uint8_t options = 0;
};
