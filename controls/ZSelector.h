#pragma once
// The selector: a row (or a column) of items, each a content, of which one is selected, like a
// set of radio buttons drawn as one control. The selected index may live in an outside int and
// can drive a value whose steps are the items.

#include <cstdint>
#include <vector>

#include "core/ZRect.h"
#include "gui/ZContentRef.h"
#include "gui/ZControl.h"
#include "values/ZBoundValue.h"

class ZValue;

class ZSelector : public ZControl {
public:
    enum Options : uint8_t { OwnsValue = 1, Vertical = 2, ButtonLook = 4, BackgroundAlways = 8 };

    // One item per step of the value (none without), the selection on its current step.
    ZSelector(ZControl* parent = nullptr, const ZString& name = ZString(), ZValue* value = nullptr,
              bool ownsValue = false);
    // Deletes the value it owns.
    ~ZSelector() override;

    // Appends a centred private copy of the content.
    void AddItem(const ZContentRef& content);
    // Removes every item, deletes an owned value, then builds the items from the new one.
    void SetValue(ZValue* value);
    // The holder's index (bound, copied or the own one) clamped to 0..count - 1 (0 without
    // items), handed to the value as its step; repaints; with notify the change is posted.
    void SetSelected(const ZBoundValue<int32_t>& holder, bool notify);
    void SetSelected(int32_t index, bool notify) { SetSelected(ZBoundValue<int32_t>(index), notify); }
    int32_t GetSelected();
    int32_t GetHotItem() const { return hot_; }
    // The content rectangle shared out along the selector, the remainder to the later items;
    // {0, 0, -1, -1} outside 0..count - 1.
    ZRect GetItemRect(int32_t i);
    // The first item whose rectangle holds the point (own coordinates), -1 for none.
    int32_t ItemAtPoint(int32_t x, int32_t y);

    // The largest item content plus 2 each way, times the count along the selector.
    void GetContentSize(int32_t& width, int32_t& height) override;
    // Actualised before it is placed.
    void Place() override;
    // Repaints; a selector bound to a value takes the selected index from the value's step, with
    // no change notification.
    virtual void Actualise();
    // The background with the focus (or always), then each item: the selected one as a pressed
    // button (button look) or with a strong fill, the one under the pointer with a faint one.
    void PaintContent(ZDrawerToZBitmap& drawer) override;
    // A press on an item selects it; the pointer marks the item under it; Left and Right step.
    int32_t OnEvent(ZSystemEvent& event) override;
    // The "link" pointer over the whole selector.
    int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) override;
    // The state keys ("selected"); read back by LoadState.
    bool SaveState(ZXmlItem& item) override;
    void LoadState(ZXmlItem& item) override;

    // The second colour of the button look's mirrored gradient: the brightest channel m goes to
    // m - 40 (m >= 128) or m + 40, the others in proportion.
    static ZColor ButtonLookColor(ZColor color);

    std::vector<ZContentRef> items;
    int32_t selected = 0; // the own index
    ZValue* value = nullptr;
    uint8_t options = 0;

private:
    int32_t* selectedTarget_ = &selected;
    bool selectedChanged_ = false;
    int32_t hot_ = -1;
};
