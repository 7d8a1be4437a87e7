#pragma once
// The window of the message boxes: the box's picture on the left, the message wrapped and centred
// beside it, a row of up to eight buttons under both. Built on the caller's stack, run modally and
// destroyed before the box returns.

#include <cstdint>
#include <memory>

#include "core/ZString.h"
#include "gui/ZContentRef.h"
#include "gui/ZControl.h"

class ZButton;
class ZStatic;

class ZMessageDialogWindow : public ZControl {
public:
    static constexpr int32_t MaxButtons = 8;

    // The buttons are created empty with modal value 1 ("Button0", "Button1", ...); the caller
    // fills their content and modal values. A default index outside the buttons leaves the box
    // without a default button.
    ZMessageDialogWindow(ZControl* parent, const ZString& caption, const ZContentRef& message,
                         const ZContentRef& icon, int32_t buttonCount, int32_t defaultButton);

    int32_t GetButtonCount() const { return buttonCount_; }
    ZButton* GetButton(int32_t index) const;

    ZStatic* info = nullptr;
    ZStatic* image = nullptr;

private:
    ZButton* buttons_[MaxButtons] = {};
    int32_t buttonCount_ = 0;
};

// The kinds of box (ZDialogScript's numbering): information, error, question.
// Builds the box of a kind as the entry points show it: its picture, buttons, modal values,
// default and focus, Escape, and the size its content needs.
std::unique_ptr<ZMessageDialogWindow> ZBuildMessageBox(int32_t kind, const ZContentRef& message,
                                                       ZControl* parent, const ZString& caption,
                                                       bool defaultYes);
