#pragma once
// The push button: a content control that can show a second, switched content while its bound
// switch state is on.
//
// Unfinished: the contents only; clicking, the default button, radio groups, drawing and the
// state keys come with the standard controls.

#include "controls/ZControlContent.h"

class ZButton : public ZControlContent {
public:
    // The bit of the option byte that shows the switched content while switched on.
    enum Options : uint8_t { ShowSwitchedContent = 4 };

    using ZControlContent::ZControlContent;

    // Under the window's write lock: the switched content replaced, the option set, repainted.
    void SetSwitchedContent(const ZContentRef& content);
    // The switched content while the option is set and the bound switch state is true, else
    // the content.
    ZContentRef GetContent() const override;
    // Binds the switch state to an outside bool (null: the button's own).
    void BindSwitched(bool* target) { switchedTarget_ = target ? target : &switched_; }
    void SetSwitched(bool on) { *switchedTarget_ = on; }

    uint8_t options = 0;

private:
    ZContentRef switchedContent_;
    bool switched_ = false;
    bool* switchedTarget_ = &switched_;
};
