#pragma once
// The switcher: the value's text between two arrow buttons, "Up" and "Down", that step it; a
// click on the text or Enter opens the menu of its steps.

#include "controls/value/ZControlValue.h"

class ZRepeaterButton;
struct ZOnClickParams;

class ZSwitcher : public ZControlValue {
public:
    // Control type 15, layout ratio y 0; the buttons "Up" (icon "right") and "Down" (icon
    // "left") in a right-side layout, taking their help from the switcher.
    ZSwitcher(ZControl* parent, const ZString& name, ZValue* value = nullptr, bool ownsValue = false);

    int32_t OnEvent(ZSystemEvent& event) override;
    int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) override;
    uint8_t GetFillFlags() override { return 1; }
    void DescribeControl(ZXmlItem& item) override;
    bool HasDescription() override { return true; }

    // The buttons' handlers: the value steps once up or down; Actualise and PostChange when it
    // changed.
    void OnUpClick(ZOnClickParams* params);
    void OnDownClick(ZOnClickParams* params);
    void OnUp() { OnUpClick(nullptr); }
    void OnDown() { OnDownClick(nullptr); }

    ZRepeaterButton* GetUpButton() const { return up_; }
    ZRepeaterButton* GetDownButton() const { return down_; }

private:
    void StepOnce(int32_t direction);

    ZRepeaterButton* up_ = nullptr;
    ZRepeaterButton* down_ = nullptr;
};
