#pragma once
// A caption button: the description of a small icon button shown in a window's caption bar. It is
// not a control; the style builds a real button from it when the window is placed and links the
// two under 'CCBI' in the button's system data table.
//
// Unfinished: the standard controls add the content and checked content, the checked state, the
// second text, the tag table and the saved state.

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "core/ZString.h"

class ZCaptionButton : public ZEventTarget {
public:
    // Flag bits.
    enum : uint16_t { Visible = 1, Checkable = 2, Uncheckable = 4, HasCheckedContent = 8, Enabled = 32 };

    // Shown, enabled and may be unchecked again; checkable as asked.
    explicit ZCaptionButton(const ZString& helpText = ZString(), bool checkable = false);
    ~ZCaptionButton() override;

    ZString GetHelp() const { return help_; }
    void SetHelp(const ZString& text) { help_ = text; }
    bool HasFlag(uint16_t bit) const { return (flags & bit) != 0; }

    uint16_t flags = Visible | Uncheckable | Enabled;
    // Set when the button the style made for it was clicked.
    uint8_t clicked = 0;
    // The flag the button's checked state is copied into (null: none).
    bool* boundFlag = nullptr;
    // Fired with the caption button when its button is clicked.
    ZEvent<ZOnItemParams<ZCaptionButton*>> onClick;

private:
    ZString help_;
};
