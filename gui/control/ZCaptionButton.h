#pragma once
// A caption button: the description of a small icon button shown in a window's caption bar. It is
// not a control; the style builds a real button from it when the window is placed and links the
// two under 'CCBI' in the made button's system data table (and the made button under 'CSBC' in
// this button's tag table).
//
// Unfinished: the saved state waits for the standard controls.

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "core/ZString.h"
#include "core/ZTagTable.h"
#include "gui/ZContentRef.h"

class ZCaptionButton : public ZEventTarget {
public:
    // Flag bits: shown, checkable, may be unchecked again, has a checked content, an 8-pixel gap
    // before it when a button stands to its right already, enabled.
    enum : uint16_t {
        Visible = 1,
        Checkable = 2,
        Uncheckable = 4,
        HasCheckedContent = 8,
        GapBefore = 16,
        Enabled = 32
    };

    // Shown, enabled and may be unchecked again; checkable as asked; the checked state kept in
    // the outside flag given (its own, unchecked, without one).
    explicit ZCaptionButton(const ZString& helpText = ZString(), const ZContentRef& content = ZContentRef(),
                            bool checkable = false, bool* checked = nullptr);
    ~ZCaptionButton() override;

    // New counted references to the icon and to the content shown while checked.
    ZContentRef GetContent() const { return content_; }
    ZContentRef GetCheckedContent() const { return checkedContent_; }
    void SetContent(const ZContentRef& content) { content_ = content; }
    // Sets the checked content and the bit that says there is one.
    void SetCheckedContent(const ZContentRef& content);

    bool IsChecked() const { return *checked_; }
    void SetChecked(bool on) { *checked_ = on; }
    // Where the checked state lives (the outside variable it is bound to, or its own copy): a
    // made button binds its switched state here.
    bool* GetCheckedTarget() { return checked_; }

    ZString GetHelp() const { return help_; }
    void SetHelp(const ZString& text) { help_ = text; }
    ZString GetSecondText() const { return secondText_; }
    void SetSecondText(const ZString& text) { secondText_ = text; }
    bool HasFlag(uint16_t bit) const { return (flags & bit) != 0; }

    // Objects others tie to this button (owned entries die with it).
    ZTagTable<8>& GetTags() { return tags_; }

    uint16_t flags = Visible | Uncheckable | Enabled;
    // Fired with the caption button when its button is clicked.
    ZEvent<ZOnItemParams<ZCaptionButton*>> onClick;

private:
    ZContentRef content_;
    ZContentRef checkedContent_;
    bool ownChecked_ = false;
    bool* checked_;
    ZString help_;
    ZString secondText_;
    ZTagTable<8> tags_;
};
