#pragma once
// The selector: a row (or a column) of items, each a content, of which one is selected; it can
// drive a value whose steps are the items.
//
// Unfinished: the content size, placing and actualising; selecting, drawing and input come with
// the standard controls.

#include <cstdint>
#include <vector>

#include "gui/ZContentRef.h"
#include "gui/ZControl.h"

class ZValue;

class ZSelector : public ZControl {
public:
    enum Options : uint8_t { Vertical = 2 };

    using ZControl::ZControl;

    // The largest item content plus 2 each way, times the count along the selector.
    void GetContentSize(int32_t& width, int32_t& height) override;
    // Actualised before it is placed.
    void Place() override;
    // Repaints; a selector bound to a value takes the selected index from the value's step, with
    // no change notification.
    virtual void Actualise();
    // The state keys ("selected"); read back by LoadState.
    bool SaveState(ZXmlItem& item) override;
    void LoadState(ZXmlItem& item) override;

    std::vector<ZContentRef> items;
    int32_t selected = 0;
    ZValue* value = nullptr; // not owned
    uint8_t options = 0;
};
