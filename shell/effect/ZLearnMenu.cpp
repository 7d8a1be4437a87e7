#include "shell/effect/ZLearnMenu.h"

#include <cmath>

#include "controls/menu/ZMenu.h"
#include "core/ZTranslate.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "shell/effect/ZLFO.h"
#include "shell/effect/ZMultiParameter.h"

namespace {

constexpr int32_t LearnIcon = 32; // the standard icon of both learn items

// The editor's multiparameter and modulator buttons after a pass starts or ends ("REC" while
// learning). A modulator outside a shell reaches its buttons through the modulator hooks.
void RefreshLearnButtons(ZAudioPlugin* owner) {
    if (auto* shell = dynamic_cast<ZAudioEffectPluginToAudioPluginAdapter*>(owner)) {
        shell->UpdateMultiParameterButtons();
        shell->UpdateModulatorButtons();
    } else if (ZModulatorUI && owner) {
        ZModulatorUI->UpdateModulatorButtons(*owner);
    }
}

} // namespace

ZLearnMenu::~ZLearnMenu() {
    Release();
}

void ZLearnMenu::Release() {
    if (!menu_) return;
    // The menu closes as it goes; that close is not a choice.
    menu_->onClose.RemoveTarget(this);
    if (owned_) delete menu_;
    menu_ = nullptr;
    owned_ = false;
}

void ZLearnMenu::Show(ZControl* owner, const AddItems& addItems, OnChosen onChosen) {
    auto* created = new ZMenu(nullptr, ZString());
    Release();
    menu_ = created;
    owned_ = true;
    onChosen_ = std::move(onChosen);
    created->AddItem(ZCreateMenuItem(ZTranslate(ZString("Learn")),
                                     ZTranslate(ZString("Records any parameters including ranges.")),
                                     LearnIcon, 0));
    created->AddItem(ZCreateMenuItem(
        ZTranslate(ZString("Clear & Learn")),
        ZTranslate(ZString("Clears current parameters and then records parameters.")), LearnIcon, 1));
    if (addItems) addItems(created);
    created->onClose.AddHandler(this, &ZLearnMenu::OnClosed);
    created->Show(owner);
}

void ZLearnMenu::OnClosed(ZOnNotifyParams* params) {
    // Only the menu held now answers (a replaced one was deleted with its handler).
    if (!menu_ || (params && params->sender && params->sender != menu_)) return;
    const int32_t chosen = menu_->GetChosenItem() ? menu_->GetChosenValue() : -1;
    // The handler may open the next menu, which replaces this record's callback.
    const OnChosen call = onChosen_;
    if (call) call(chosen);
}

void ZLFO::ShowLearnMenu(ZControl* owner) {
    // While a pass runs the pencil ends it; no menu opens.
    if (learning) {
        EndLearn();
        return;
    }
    learnMenu.Show(
        owner, [this](ZMenu* menu) { AddMenuItems(menu); },
        [this](int32_t chosen) {
            learnMenuChoice = chosen;
            if (chosen >= 0) OnLearnMenuClick();
        });
}

void ZLFO::EndLearn() {
    {
        ZSynchronizerGuard guard(TargetLock);
        learning = false;
        for (int32_t i = 0; i < rows.GetCount();) {
            Row& row = *rows[i];
            const bool widened = row.learnMinimum < row.learnMaximum - 1e-20;
            // A row the pass never touched stays as it was; the placeholder left by "Clear &
            // Learn" counts only once it recorded a range.
            const bool used = row.learnPlaceholder
                                  ? widened
                                  : row.learnMinimum < -0.5 || widened ||
                                        std::fabs(row.GetValue() - row.GetMaxValue()) >= 1e-50;
            if (used) {
                row.parameterEnabled = true;
                ++i;
            } else if (i > 0) {
                rows.RemoveAt(i);
            } else if (rows.GetCount() == 1) {
                // The first row object stays for the life of the modulator.
                row.parameterEnabled = false;
                ++i;
            } else {
                // The second row's settings move into the first, which is looked at again.
                *rows[0] = *rows[1];
                rows.RemoveAt(1);
            }
        }
        BindTargetCallbacks();
    }
    RefreshLearnButtons(owner);
}

void ZMultiParameter::ShowLearnMenu(ZControl* owner) {
    // While a pass runs the pencil ends it; no menu opens.
    if (learning) {
        EndLearn();
        return;
    }
    learnMenu.Show(
        owner, [this](ZMenu* menu) { AddMenuItems(menu); },
        [this](int32_t chosen) {
            learnMenuChoice = chosen;
            if (chosen >= 0) OnLearnMenuClick();
        });
}
