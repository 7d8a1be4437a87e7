#pragma once
// The base of the controls that edit one typed value directly (tracker, rotator, knob, value
// button, switcher): the value and, for an interval, a maximum value, shown as the control's
// content; stepping, positioning and defaulting through the value's own operations with the
// change posted afterwards; typed entry in a text prompt and the menu of all steps.
//
// A control never writes a number into its value itself: every change goes through ZValue, which
// clamps it, and stored or markup numbers that are not finite count as absent.

#include <cstdint>
#include <vector>

#include "controls/ZControlContent.h"

class ZEditTextDialog;
class ZMenu;
class ZSynchronizer;
class ZValue;
class ZWindowMenu;
class ZXmlItem;
struct ZOnStringParams;

class ZControlValue : public ZControlContent {
public:
    // Bits of the flag byte.
    enum Flags : uint8_t {
        OwnsValue = 1,
        OwnsMaxValue = 2,
        ValuesMenuEnabled = 4,
        TypingEnabled = 8,
        RelativeDrag = 16,
        // A tracker's absolute drag, a value button's menu mode.
        AbsoluteDrag = 32,
        MenuMode = 32,
        // A tracker's typed-entry area at its right end, a value button's cycling mode.
        EntryArea = 64,
        Cycling = 64,
    };
    // The pointer shapes the value controls answer with (ZStdCursor).
    enum : int32_t { CursorLink = 4, CursorHollow = 13 };

    // The values' pointers and their ownership; bits 2 and 3 set; actualised when there is a value.
    ZControlValue(ZControl* parent, const ZString& name, ZValue* value = nullptr, bool ownsValue = false,
                  ZValue* maxValue = nullptr, bool ownsMaxValue = false);
    // Deletes the owned values, the last text prompt and the last plain values menu.
    ~ZControlValue() override;

    ZValue* GetValue() const { return value_; }
    ZValue* GetMaxValue() const { return maxValue_; }
    // Replaces the value (the owned one is deleted); the maximum value stays; actualises.
    void SetValue(ZValue* value, bool owned);

    // Shows the value: an empty text (flags 24) without one; for an interval the two positions put
    // in order and "a .. b"; else the value's display content; flags 25; repaints.
    void Actualise() override;
    // Common attributes, the content's attributes, then the values made from the sub-items "value"
    // and "maxvalue" (owned), each pulled into its range.
    void LoadFromXml(ZXmlItem& item) override;
    // The value's attribute in the item; the maximum value's in the sub-item "MaxValue".
    bool SaveState(ZXmlItem& item) override;
    // Reads them back the same way, each pulled into its range (a stored number that is not
    // finite counts as absent: the default), actualises and calls the state-loaded event.
    void LoadState(ZXmlItem& item) override;

    // --- Operations the input handlers call (each under the window's lock) ---
    // Steps the value (or the maximum value) by n; Actualise and PostChange when it changed.
    void StepBy(int32_t n, bool onMax = false);
    // x clamped to 0..1, then the value's Set01; Actualise and PostChange when it changed.
    void Set01(double x, bool onMax = false);
    // Both values to their defaults; Actualise and PostChange when either changed.
    void ResetToDefault();
    void SetToDefault() { ResetToDefault(); }
    // A value, no maximum value and at least one step.
    bool HasValuesMenu();
    bool IsStepped() { return HasValuesMenu(); }
    // Moves d steps on, wrapping round in both directions; PostChange and Refresh.
    void CycleStep(int32_t d);
    void StepCyclic(int32_t d) { CycleStep(d); }
    // Opens the typed entry for the value or the maximum value (nothing when it is missing).
    void EditAsText(bool onMax);
    // Opens the menu of all steps (nothing unless HasValuesMenu and the menu flag is set): the
    // grouped window menu runs modally at the pointer, a step's button answering step + 100; the
    // plain menu (one item per step, the item's value the step) is shown without waiting and
    // replaces the previous one. The chosen step is applied, PostChange and Refresh.
    void ShowValuesMenu();
    // The string-event handlers of the typed entry: the text given to the value (maximum value),
    // then Actualise and PostChange whether or not it changed anything.
    void OnTextEntered(ZOnStringParams* params);
    void OnMaxTextEntered(ZOnStringParams* params);
    void OnValueText(ZOnStringParams* params) { OnTextEntered(params); }
    void OnMaxValueText(ZOnStringParams* params) { OnMaxTextEntered(params); }

    // The last text prompt opened (owned), or null.
    ZEditTextDialog* GetTextPrompt() const { return textPrompt_; }

    // The values menu as it is laid out: a grouped window menu ("<name>Menu", rows of step
    // buttons) or a plain list of the steps.
    struct ValuesMenu {
        bool grouped = false;
        ZString name;
        std::vector<std::vector<int32_t>> rows; // step indexes; one row for a plain menu
    };
    ValuesMenu ArrangeValuesMenu();
    // The group word of a step text: up to its first space when it begins with an ASCII letter,
    // else empty.
    static ZString GroupWord(const ZString& text);

    // The last plain values menu (owned), or null.
    ZMenu* GetValuesMenu() const { return valuesMenu_; }
    // The grouped window menu while its modal run lasts, else null.
    ZWindowMenu* GetOpenWindowMenu() const { return windowMenu_; }

    uint8_t flags = 0;
    // The lock under which other threads read the values' storage (null: none): every write the
    // control makes to its values is made under it, so that a value bound to a variable that
    // another thread reads is never written beside that read.
    ZSynchronizer* valueLock = nullptr;
    // The pointer at the start of a drag (control coordinates), moved along when the pointer
    // cannot be put back.
    int32_t referenceX = 0;
    int32_t referenceY = 0;
    // Get01 of the target at the button press, restored by Escape or Backspace during a drag.
    double savedPosition = 0;
    bool savedOnMax = false;

protected:
    // The chosen value: the maximum value when asked for and there is one.
    ZValue* Target(bool onMax) const { return onMax && maxValue_ ? maxValue_ : value_; }
    // The event's point relative to the control.
    ZPoint LocalPoint(const ZSystemEvent& event);
    // The start of a relative drag at the point, the target's position saved.
    void BeginRelativeDrag(int32_t x, int32_t y, bool onMax);
    void SavePosition(bool onMax);
    // One mouse move of a relative drag: f steps per pixel the pointer went up since the
    // reference (the difference limited to 65535 pixels either way), then the pointer put back to
    // the reference, or, when it cannot be, the reference moved to the pointer.
    void RelativeDragMove(int32_t x, int32_t y, int32_t f, bool onMax);
    // Escape or Backspace during a drag: the saved position back, Actualise, PostChange.
    void RestoreSavedPosition();
    // End, Home, the arrow keys and their key-up; 0 for other keys.
    int32_t HandleValueKeys(const ZSystemEvent& event, bool onMax);
    // The same, and Escape or Backspace: pressed while a drag of dragBits runs, the saved position
    // back; released, used while a relative drag runs.
    int32_t HandleDragKeys(const ZSystemEvent& event, bool onMax, uint8_t dragBits);
    // The rotator's and the knob's events; typingPoint: the point types the value (Shift is held
    // or, on a knob, it lies on the texts).
    int32_t HandleDialEvent(ZSystemEvent& event, bool typingPoint);
    // The pointer of a dial or value button: "link" for typing, "hollow" while dragged in steps,
    // else "arrowud".
    int32_t DialCursor(bool typingPoint);
    // Called at the end of Actualise with the values' positions (subclasses keep what their
    // picture shows).
    virtual void OnShown() {}

private:
    void ReleaseValues();
    void ApplyStep(int32_t step);
    void ShowGroupedMenu(const ValuesMenu& menu);
    void ShowPlainMenu();
    // The plain menu's close event: its chosen item's value, when not negative, is the step.
    void OnValuesMenuClosed(ZOnNotifyParams* params);

    ZValue* value_ = nullptr;
    ZValue* maxValue_ = nullptr;
    ZEditTextDialog* textPrompt_ = nullptr;
    ZMenu* valuesMenu_ = nullptr;
    ZWindowMenu* windowMenu_ = nullptr;
};

// Pulls a value just loaded into its range: a number that is not finite becomes the default,
// anything else is clamped.
void ZSanitizeLoadedValue(ZValue* value);
