#include "shell/effect/ZLearnMenu.h"

#include "controls/menu/ZMenu.h"
#include "core/ZTranslate.h"
#include "shell/effect/ZLFO.h"
#include "shell/effect/ZMultiParameter.h"

namespace {
constexpr int32_t LearnIcon = 32; // the standard icon of both learn items
} // namespace

int32_t ZRunLearnMenu(ZControl* owner, const std::function<void(ZMenu*)>& addItems) {
    ZMenu menu(nullptr, ZString());
    menu.AddItem(ZCreateMenuItem(ZTranslate(ZString("Learn")),
                                 ZTranslate(ZString("Records any parameters including ranges.")), LearnIcon,
                                 0));
    menu.AddItem(ZCreateMenuItem(
        ZTranslate(ZString("Clear & Learn")),
        ZTranslate(ZString("Clears current parameters and then records parameters.")), LearnIcon, 1));
    if (addItems) addItems(&menu);
    menu.ShowModal(owner);
    return menu.GetChosenValue();
}

void ZLFO::ShowLearnMenu(ZControl* owner) {
    learnMenuChoice = ZRunLearnMenu(owner, [this](ZMenu* menu) { AddMenuItems(menu); });
    if (learnMenuChoice >= 0) OnLearnMenuClick();
}

void ZMultiParameter::ShowLearnMenu(ZControl* owner) {
    // While a pass runs the pencil ends it; no menu opens.
    if (learning) {
        EndLearn();
        return;
    }
    learnMenuChoice = ZRunLearnMenu(owner, [this](ZMenu* menu) { AddMenuItems(menu); });
    if (learnMenuChoice >= 0) OnLearnMenuClick();
}
