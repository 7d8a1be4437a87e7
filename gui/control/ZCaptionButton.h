#pragma once
// A caption button: the description of a small icon button shown in a window's caption bar. It is
// not a control; the style builds a real button from it when the window is placed and links the
// two under 'CCBI' in the button's system data table.
//
// Unfinished: the standard controls add the content and checked content and the second text.

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "core/ZString.h"
#include "core/ZTagTable.h"

class ZControl;
class ZXmlItem;

class ZCaptionButton : public ZEventTarget {
public:
    // Flag bits.
    enum : uint16_t { Visible = 1, Checkable = 2, Uncheckable = 4, HasCheckedContent = 8, Enabled = 32 };

    // Shown, enabled and may be unchecked again; checkable as asked.
    explicit ZCaptionButton(const ZString& helpText = ZString(), bool checkable = false);
    ~ZCaptionButton() override;

    // The tag under which the button the style made for a caption button points to it ('CCBI':
    // the bytes C, C, B, I in memory order).
    static constexpr uint32_t ControlTag =
        uint32_t('C') | uint32_t('C') << 8 | uint32_t('B') << 16 | uint32_t('I') << 24;

    ZString GetHelp() const { return help_; }
    void SetHelp(const ZString& text) { help_ = text; }
    bool HasFlag(uint16_t bit) const { return (flags & bit) != 0; }

    uint16_t flags = Visible | Uncheckable | Enabled;
    // Set when the button the style made for it was clicked.
    uint8_t clicked = 0;
    // The flag the button's checked state is copied into (null: none).
    bool* boundFlag = nullptr;
    // The name of the button's key in its window's saved state.
    ZString name;
    // The button's own checked state, used while no outside flag is bound.
    bool checked = false;
    // Set when the checked state was loaded from a saved state.
    uint8_t checkedChanged = 0;

    // The checked state: the bound flag, else the button's own.
    bool IsChecked() const { return boundFlag ? *boundFlag : checked; }
    void SetChecked(bool on) { (boundFlag ? *boundFlag : checked) = on; }
    // Reads a checkable button's checked state back from the key named by the button; the
    // current state stands when the key is missing.
    void LoadState(ZXmlItem& item);
    // The click handler of the button made for a caption button: finds the caption button under
    // ControlTag, marks it clicked, takes over the made button's checked state and fires the
    // caption button's click event. A control linked to no caption button is left alone.
    static void OnControlClicked(ZControl* control, bool controlChecked);

    // Fired with the caption button when its button is clicked.
    ZEvent<ZOnItemParams<ZCaptionButton*>> onClick;

    // Objects tied to the button by their tag (the parameter panel's parameter index).
    ZTagTable<8>& GetTags() { return tags_; }

private:
    ZString help_;
    ZTagTable<8> tags_;
};
