#pragma once
// A caption button: the description of a small icon button shown in a window's caption bar. It is
// not a control; the style builds a real button from it when the window is placed and links the
// two under 'CCBI' in the made button's system data table (and the made button under 'CSBC' in
// this button's tag table).

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "core/ZRelaxedAtomic.h"
#include "core/ZString.h"
#include "core/ZTagTable.h"
#include "gui/ZContentRef.h"

class ZControl;
class ZXmlItem;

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

    // One indivisible access each: the outside flag may be read by another thread unlocked.
    bool IsChecked() const { return ZRelaxedLoad(*checked_); }
    void SetChecked(bool on) { ZRelaxedStore(*checked_, on); }
    // Where the checked state lives (the outside variable it is bound to, or its own copy): a
    // made button binds its switched state here.
    bool* GetCheckedTarget() { return checked_; }

    // The tag under which the button the style made for a caption button points to it ('CCBI':
    // the bytes C, C, B, I in memory order).
    static constexpr uint32_t ControlTag =
        uint32_t('C') | uint32_t('C') << 8 | uint32_t('B') << 16 | uint32_t('I') << 24;

    ZString GetHelp() const { return help_; }
    void SetHelp(const ZString& text) { help_ = text; }
    ZString GetSecondText() const { return secondText_; }
    void SetSecondText(const ZString& text) { secondText_ = text; }
    bool HasFlag(uint16_t bit) const { return (flags & bit) != 0; }

    // Objects others tie to this button (owned entries die with it).
    ZTagTable<8>& GetTags() { return tags_; }

    uint16_t flags = Visible | Uncheckable | Enabled;
    // Set when the button the style made for it was clicked.
    uint8_t clicked = 0;
    // The name of the button's key in its window's saved state.
    ZString name;
    // Set when the checked state was loaded from a saved state.
    uint8_t checkedChanged = 0;

    // Reads a checkable button's checked state back from the key named by the button; the
    // current state stands when the key is missing.
    void LoadState(ZXmlItem& item);
    // The click handler of the button made for a caption button: finds the caption button under
    // ControlTag, marks it clicked, takes over the made button's checked state and fires the
    // caption button's click event. A control linked to no caption button is left alone.
    static void OnControlClicked(ZControl* control, bool controlChecked);

    // Fired with the caption button when its button is clicked.
    ZEvent<ZOnItemParams<ZCaptionButton*>> onClick;

    // Editor assembly (z61a)
    // The least width of the button the style makes for it, in pixels before the style's scale;
    // 0 leaves the style's size.
    int32_t sizeValue = 0;

private:
    ZContentRef content_;
    ZContentRef checkedContent_;
    bool ownChecked_ = false;
    bool* checked_;
    ZString help_;
    ZString secondText_;
    ZTagTable<8> tags_;
};
