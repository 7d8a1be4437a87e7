// The multiparameter's own items of its learn menu.

#include "controls/menu/ZMenu.h"
#include "core/ZTranslate.h"
#include "shell/effect/ZMultiParameter.h"

void ZMultiParameter::AddMenuItems(ZMenu* menu) {
    constexpr int32_t Icon = 38;
    menu->AddItem(
        ZCreateMenuItem(ZTranslate(ZString("Attach MIDI controller")),
                        ZTranslate(ZString("Opens MIDI settings, selects a free parameter and activates "
                                           "MIDI learn.")),
                        Icon, CommandAssignController));
    menu->AddSeparator();
    for (int32_t k = 1; k <= 4; ++k) {
        // Labels count from 1 and commands from 0: k = 3 reads "Multiparameter 3" and sends 22,
        // which OnMenuCommand turns back into position 2.
        ZMenuItem* item =
            ZCreateMenuItem(ZTranslate(ZString("Reorder -> Multiparameter ")) + ZString::FromInt64(k), Icon,
                            CommandMoveToPosition + k - 1);
        // Clearing just this bit keeps the other flags; with index 2 it greys the entry for k = 3.
        if (k - 1 == index) item->flags &= uint8_t(~ZItemEnabled);
        menu->AddItem(item);
    }
}
