/*
 * Binds caption toggles to flags, enables panel contents, links controls to automation and flags
 * controls for size detection. A caption click runs in a fixed order: the checked state flips, the
 * click event fires, and the handler added in the constructor copies the bool into the edited
 * byte.
 */
#include "editors/modulator/ZModulatorEditorKit.h"

#include <vector>

#include "controls/ZButton.h"
#include "controls/ZCheckBox.h"
#include "gui/ZControl.h"
#include "gui/control/ZPanel.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"

void ZSetContentsEnabled(ZControl* panel, bool on) {
    if (!panel) return;
    static const ZString captionPanel("CaptionPanel");
    for (ZControl* child : panel->GetChildren())
        if (!child->inCaptionArea && ZString::Compare(child->GetName(), captionPanel) != 0)
            child->SetEnabled(on);
}

ZFlagCaptionButton::ZFlagCaptionButton(const ZString& aName, const ZString& help, const ZContentRef& content,
                                       uint8_t* aFlag)
    : ZCaptionButton(help, content, true, &shown), flag(aFlag) {
    name = aName;
    // The base got the address of shown before that member was initialised, so the real state is
    // set only here.
    shown = flag && *flag;
    onClick.AddHandler(this, &ZFlagCaptionButton::OnClicked);
}

void ZFlagCaptionButton::OnClicked(ZOnItemParams<ZCaptionButton*>*) {
    if (flag) *flag = shown ? 1 : 0;
}

void ZClickCaptionButton(ZCaptionButton* button) {
    if (!button) return;
    if (button->HasFlag(ZCaptionButton::Checkable)) button->SetChecked(!button->IsChecked());
    button->clicked = 1;
    ZOnItemParams<ZCaptionButton*> params;
    params.item = button;
    button->onClick.Call(params);
}

void ZLinkControlToAutomation(ZAudioEffectPluginToAudioPluginAdapter* shell, ZControl* control,
                              ZPluginParameterInfo& setting) {
    if (!shell || !control) return;
    auto* adapter = dynamic_cast<ZAudioPlugin::AutomationAdapter*>(setting.customParameter);
    // A setting whose customParameter is no automation adapter stays unlinked.
    if (!adapter) return;
    shell->LinkSendAutomation(control, adapter);
}

void ZDetectContentSizes(ZControl* window) {
    // The vector serves as a stack, so the whole tree is walked without recursion and every flag
    // is set before the single size detection.
    std::vector<ZControl*> pending(window->GetChildren().begin(), window->GetChildren().end());
    while (!pending.empty()) {
        ZControl* c = pending.back();
        pending.pop_back();
        if (dynamic_cast<ZButton*>(c) || dynamic_cast<ZCheckBox*>(c) || dynamic_cast<ZPanel*>(c))
            c->autoDetectMinimalSize = true;
        pending.insert(pending.end(), c->GetChildren().begin(), c->GetChildren().end());
    }
    window->DetectMinimalSizes();
}
