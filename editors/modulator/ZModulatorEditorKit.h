#pragma once
// Small pieces the modulator's windows and panels share: enabling a panel's contents while its
// caption buttons stay usable, check boxes and caption toggles over byte and int flags, and the
// link of a control to the automation adapter of the setting it edits.

#include <cstdint>

#include "controls/ZCheckBox.h"
#include "gui/control/ZCaptionButton.h"

class ZAudioEffectPluginToAudioPluginAdapter;
class ZControl;
class ZPluginParameterInfo;

// The tag under which a linked control keeps the automation adapter of its setting ('Apch': the
// bytes A, p, c, h in memory order).
constexpr uint32_t ZAutomationLinkTag = 0x68637041u;

// Enables or disables every child of the panel except the style's caption strip, so the panel's
// caption buttons stay usable while its contents are off.
void ZSetContentsEnabled(ZControl* panel, bool on);

// A check box over a flag of the edited object: a tick writes the flag (before any later change
// handler runs), Actualise shows the flag again.
template <class T>
class ZFlagCheckBoxT : public ZCheckBox {
public:
    ZFlagCheckBoxT(ZControl* parent, const ZString& name, const ZContentRef& content, T* aFlag)
        : ZCheckBox(parent, name, content, ZBoundValue<ZCheckBoxState>(State(aFlag))), flag(aFlag) {
        onChange.AddHandler(this, &ZFlagCheckBoxT::OnTicked);
    }
    void Actualise() override {
        if (flag && GetCheckState() != State(flag)) SetCheckState(State(flag));
        ZCheckBox::Actualise();
    }
    T* flag;

private:
    static ZCheckBoxState State(const T* f) { return f && *f ? ZCheckBoxState(1) : ZCheckBoxState(0); }
    void OnTicked(ZOnNotifyParams*) {
        if (flag) *flag = T(GetCheckState() == 1 ? 1 : 0);
    }
};
using ZFlagCheckBox = ZFlagCheckBoxT<uint8_t>;

// The same with the title and description look of the settings windows.
template <class T>
class ZFlagCheckBoxWithInfoT : public ZCheckBoxWithInfo {
public:
    ZFlagCheckBoxWithInfoT(ZControl* parent, const ZString& name, const ZString& title,
                           const ZString& description, T* aFlag)
        : ZCheckBoxWithInfo(
              parent, name, title, description,
              ZBoundValue<ZCheckBoxState>(aFlag && *aFlag ? ZCheckBoxState(1) : ZCheckBoxState(0))),
          flag(aFlag) {
        onChange.AddHandler(this, &ZFlagCheckBoxWithInfoT::OnTicked);
    }
    T* flag;

private:
    void OnTicked(ZOnNotifyParams*) {
        if (flag) *flag = T(GetCheckState() == 1 ? 1 : 0);
    }
};

// A checkable caption button over a byte flag: a click writes the flag before the handlers added
// later run; Show brings the button back to the flag.
class ZFlagCaptionButton : public ZCaptionButton {
public:
    ZFlagCaptionButton(const ZString& name, const ZString& help, const ZContentRef& content, uint8_t* flag);
    void Show() { shown = flag && *flag; }
    uint8_t* flag;
    bool shown = false;

private:
    void OnClicked(ZOnItemParams<ZCaptionButton*>* params);
};

// Buttons, boxes and panels below the window measure their content, then the
// window detects its minimal sizes.
void ZDetectContentSizes(ZControl* window);

// A click of the caption button as the style's made button reports it: the checked state
// toggles (for a checkable button) and the click event fires.
void ZClickCaptionButton(ZCaptionButton* button);

// Links the control to the automation of its setting when the setting is a host parameter: the
// control keeps the setting's adapter under ZAutomationLinkTag and each of its changes sends all
// of the adapter's values to the host (through the shell's user-interface hook).
void ZLinkControlToAutomation(ZAudioEffectPluginToAudioPluginAdapter* shell, ZControl* control,
                              ZPluginParameterInfo& setting);
