#include "shell/effect/ZLearnMenu.h"

#include "controls/menu/ZMenu.h"
#include "core/ZTranslate.h"
#include "shell/effect/ZLFO.h"
#include "shell/effect/ZMultiParameter.h"

int32_t ZRunLearnMenu(ZControl* owner, const std::function<void(ZMenu*)>& addItems) {
    ZMenu menu(nullptr, ZString("LearnMenu"));
    menu.AddItem(ZCreateMenuItem(ZTranslate(ZString("Learn")),
                                 ZTranslate(ZString("Records any parameters including ranges.")), -1, 0));
    menu.AddItem(ZCreateMenuItem(
        ZTranslate(ZString("Clear & Learn")),
        ZTranslate(ZString("Clears current parameters and then records parameters.")), -1, 1));
    if (addItems) addItems(&menu);
    menu.ShowModal(owner);
    return menu.GetChosenValue();
}

void ZLFO::ShowLearnMenu(ZControl* owner) {
    learnMenuChoice = ZRunLearnMenu(owner, [this](ZMenu* menu) { AddMenuItems(menu); });
    if (learnMenuChoice >= 0) OnLearnMenuClick();
}

void ZMultiParameter::ShowLearnMenu(ZControl* owner) {
    learnMenuChoice = ZRunLearnMenu(owner, [this](ZMenu* menu) { AddMenuItems(menu); });
    if (learnMenuChoice >= 0) OnLearnMenuClick();
}
