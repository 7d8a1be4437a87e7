#pragma once
// The on-screen keyboard: keys drawn as buttons for typing with the mouse or a touch screen
// into a target edit. Which blocks it shows follows the target's character filter: letters,
// digits, punctuation, and always Backspace and Delete (Tab and Enter for several lines). Three
// options choose automatic capitals, caps lock or small letters only.

#include <cstdint>
#include <vector>

#include "controls/ZCheckBox.h"
#include "core/ZCharFilter.h"
#include "core/ZEvent.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "gui/ZControl.h"

class ZButton;
class ZEdit;
class ZLayout;

class ZKeyboardControl : public ZControl {
public:
    // The caps options: automatic capitals, caps lock, small letters only.
    enum CapsMode : int32_t { AutoCaps = 0, CapsLock = 1, NoCaps = 2 };
    // The key's code lives under this tag of its tag table.
    static constexpr uint32_t KeyCodeTag = 0;

    // The keys for the filter (null: every character) and, for several lines, Tab and Enter.
    ZKeyboardControl(ZControl* parent, const ZString& name, const ZCharFilter::Interface* filter,
                     bool multiLine);
    ~ZKeyboardControl() override;

    // One row of character keys in a container inside the parent's last layout, borders kept
    // free left and right; keys the filter refuses are disabled.
    void AddKeyRow(ZControl* parent, const char* characters, const ZCharFilter::Interface* filter,
                   int32_t left, int32_t right);
    // The click handlers of the character keys and of Backspace, Delete, Tab and Enter.
    void OnCharacterKey(ZOnClickParams* params);
    void OnSpecialKey(ZOnClickParams* params);
    // The character a key gives in the present caps mode for the target's text.
    char16_t CharacterFor(char16_t key);
    // Selects the option of the mode (the others switched off).
    void SetCapsMode(CapsMode mode);
    ZCheckBox* GetCapsOption(CapsMode mode) const { return capsOptions_[mode]; }
    CapsMode GetCapsMode() const { return autoCaps ? AutoCaps : capsLock ? CapsLock : NoCaps; }
    // The key of a character or special key by name (null when there is none).
    ZButton* FindKey(const ZString& name);
    ZLayout* GetTopLayout() const { return topLayout_; }
    ZLayout* GetBottomLayout() const { return bottomLayout_; }

    bool autoCaps = true;
    bool capsLock = false;
    ZEdit* target = nullptr; // not owned
    // Offered every key first, before the target (not owned; null: none).
    ZControl* receiver = nullptr;

private:
    ZButton* AddKey(ZControl* parent, const ZString& name, const ZContentRef& content, int32_t code,
                    bool special, bool laidOut = true);
    ZControl* AddContainer(ZControl* parent, const char* name, int32_t ratioX);
    void AddSpacer(ZControl* parent);
    void OnCapsOption(ZOnNotifyParams* params);
    void SendToTarget(int32_t type, int32_t key, char16_t character);

    ZAlphaMask enterIcon_;
    ZAlphaMask backspaceIcon_;
    ZBitmap enterBitmap_;
    ZBitmap backspaceBitmap_;
    ZLayout* topLayout_ = nullptr;
    ZLayout* bottomLayout_ = nullptr;
    // The three caps options, one of them on; the bools above follow its selection.
    ZRadioGroup capsGroup_;
    ZCheckBox* capsOptions_[3] = {nullptr, nullptr, nullptr};
};
