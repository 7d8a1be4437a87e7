// The product's main menu: building it and carrying out the chosen command.

#include "core/ZException.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"

void ZOrvanelAudioEffectPlugin::ShowMainMenu(ZOnItemParams<ZCaptionButton*>*) {
    // Unfinished: the menu is built in the next step.
}

void ZOrvanelAudioEffectPlugin::OnMainMenuCommand(ZOnNotifyParams*) {
    // Unfinished: the commands come in the next step.
}

void ZOrvanelAudioEffectPlugin::ShowContactForm(ZControl*) {
    // Unfinished: the note window comes with the contact step.
}

void ZOrvanelAudioEffectPlugin::OpenMailClient(ZControl*) {
    // Unfinished: the mail command comes with the contact step.
}

void ZSpecialEventTarget::OnEditStyle(ZOnClickParams*) {
    // Unfinished: the style command comes with the commands.
}
