#pragma once
// The push button: a content control that clicks when it is pressed and released with the left
// mouse button or with Enter. It can toggle, belong to a radio group (buttons sharing one int,
// each standing for its own value), show a second content while its switched bool is on, end
// its window's modal run with a modal value, and be drawn flat (only a highlight behind the
// content). The repeater button clicks again and again while it is held.

#include "controls/ZControlContent.h"
#include "core/ZEvent.h"
#include "values/ZBoundValue.h"

class ZButton : public ZControlContent {
public:
    // The option byte.
    enum Options : uint8_t {
        Switchable = 1,          // a click flips the switched state
        Unswitchable = 2,        // a selected grouped button is switched off by a second click
        ShowSwitchedContent = 4, // the switched content while the switched bool is true
        HeldByMouse = 16,
        HeldByKey = 32,
        FlatFaint = 64, // flat: a faint background even without highlight
        FlatNone = 128, // flat: no background at all
    };
    // The standard dialog buttons.
    enum Kind : int32_t {
        KindOk = 0,
        KindCancel = 1,
        KindClose = 2,
        KindYes = 3,
        KindNo = 4,
        KindProcess = 5
    };
    // Control types of the two looks.
    enum : int32_t { TypeFlat = 1, TypeButton = 6 };

    ZButton() : ZButton(nullptr, ZString()) {}
    // A button showing the content (centred).
    ZButton(ZControl* parent, const ZString& name, const ZContentRef& content = ZContentRef());
    // The same with a first handler of the click event.
    template <class T>
    ZButton(ZControl* parent, const ZString& name, const ZContentRef& content, T* target,
            void (T::*handler)(ZOnClickParams*))
        : ZButton(parent, name, content) {
        onClick.AddHandler(target, handler);
    }
    // A standard dialog button: "Ok" 29 1, "Cancel" 28 2, "Close" 28 2, "Yes" 29 3, "No" 28 4,
    // "Process" 38 0 (text translated, standard icon, modal value); another kind shows nothing.
    ZButton(ZControl* parent, const ZString& name, int32_t kind);
    ~ZButton() override;

    // The click: a switchable button flips and posts its change; the click event is posted
    // with (this, x, y); a modal value ends the window's modal run with it.
    virtual void Click(int32_t x, int32_t y);
    virtual void OnMouseDown(int32_t x, int32_t y) {}
    // Clicks when the release is inside the button.
    virtual void OnMouseUp(int32_t x, int32_t y);
    virtual void OnKeyDown(int32_t x, int32_t y) {}
    // Clicks.
    virtual void OnKeyUp(int32_t x, int32_t y);

    // Grouped: the group value equals the switched value; else the bool in use.
    bool GetSwitched();
    // Grouped (the argument unused): selects this button, or with the unswitchable option
    // switches a selected one off (the group takes the unswitched value). Not grouped: sets the
    // bool in use. Repaints what changed.
    void SetSwitched(bool on);
    // Bound to an outside bool, given a value to copy, or (empty) back on its own bool.
    void BindSwitched(const ZBoundValue<bool>& holder);
    // An outside bool (null: the button's own).
    void BindSwitched(bool* target) {
        BindSwitched(target ? ZBoundValue<bool>(target) : ZBoundValue<bool>());
    }
    bool IsSwitchedChanged() const { return switchedChanged_; }
    void SetGroup(int32_t* group);
    void SetSwitchedValue(int32_t value);
    void SetUnswitchedValue(int32_t value);
    // The next button of the radio group (a chain or a ring).
    void SetNextInGroup(ZButton* next) { nextInGroup_ = next; }
    ZButton* GetNextInGroup() const { return nextInGroup_; }
    int32_t* GetGroup() const { return group_; }
    int32_t GetSwitchedValue() const { return switchedValue_; }
    int32_t GetUnswitchedValue() const { return unswitchedValue_; }

    // Under the content lock: replaced (centred), the option set, repainted.
    void SetSwitchedContent(const ZContentRef& content);
    // The option cleared, repainted.
    void ClearSwitchedContent();
    // The switched content while the option is set and the bool in use is true, else the
    // content.
    ZContentRef GetContent() const override;

    // The base state with the clicked bit (8) while switched or held by the mouse or Enter.
    uint8_t GetState() override;
    // Type 1: the flat look (nothing with FlatNone; else a fill of the flat colour, pressed
    // inverted at 90 %, highlighted at 12 %, with FlatFaint at 4 %); any other type the style's.
    void Paint(ZDrawerToZBitmap& drawer) override;
    // Left press and release, Enter down and up, a press the window drops; the rest to the
    // base.
    int32_t OnEvent(ZSystemEvent& event) override;
    // Enter that nothing else in the window took (the default button).
    int32_t OnUnhandledEvent(ZSystemEvent& event) override;
    // The "link" pointer.
    int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) override;
    // The attributes "switchable", "unswitchable", "switched", "switchedvalue",
    // "unswitchedvalue", "modalvalue" (by name) and "showbackground" after the content's.
    void LoadFromXml(ZXmlItem& item) override;
    // "switched" of a grouped or switchable button.
    bool SaveState(ZXmlItem& item) override;
    void LoadState(ZXmlItem& item) override;

    uint8_t options = 0;
    int32_t modalValue = 0; // a ZModalValue; 0 none
    int32_t flatColorIndex = 1;
    // Fired on every click with (sender, x, y).
    ZEvent<ZOnClickParams> onClick;

protected:
    // Detached and centred.
    void AdjustContent(ZContentRef& content) override;

private:
    ZContentRef switchedContent_;
    bool switched_ = false;
    bool* switchedTarget_ = &switched_;
    bool switchedChanged_ = true;
    int32_t* group_ = nullptr;
    int32_t switchedValue_ = 0;
    int32_t unswitchedValue_ = -1;
    ZButton* nextInGroup_ = nullptr;
};

// A button that clicks at the press and then on its timer while held, from 200 ms down by a
// tenth each time to 40 ms; the release does not click.
class ZRepeaterButton : public ZButton {
public:
    ZRepeaterButton(ZControl* parent, const ZString& name, const ZContentRef& content = ZContentRef());

    void OnMouseDown(int32_t x, int32_t y) override { StartRepeat(x, y); }
    void OnKeyDown(int32_t x, int32_t y) override { StartRepeat(x, y); }
    void OnMouseUp(int32_t x, int32_t y) override { StopRepeat(); }
    void OnKeyUp(int32_t x, int32_t y) override { StopRepeat(); }
    // A press the window drops stops the repeat.
    int32_t OnEvent(ZSystemEvent& event) override;
    void OnTimer() override;

    int32_t GetPeriod() const { return period_; }
    int32_t minimumPeriod = 40;
    int32_t initialPeriod = 200;

private:
    // Nothing while mouse and Enter hold it both.
    void StartRepeat(int32_t x, int32_t y);
    void StopRepeat();

    int32_t period_ = 200;
};
