#include "shell/effect/ZLearnMenu.h"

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

namespace {

// The pencil of a modulator or a multiparameter: while a pass runs it ends the pass and no menu
// opens; otherwise the source's learn menu, whose choice starts a pass or goes to the source's
// own command when it closes.
template <class Source>
void ShowLearnMenuOf(Source& source, ZControl* button) {
    if (source.learning) {
        source.EndLearn();
        return;
    }
    source.learnMenu.Show(
        button, [&source](ZMenu* menu) { source.AddMenuItems(menu); },
        [&source](int32_t chosen) {
            source.learnMenuChoice = chosen;
            if (chosen >= 0) source.OnLearnMenuClick();
        });
}

} // namespace

void ZLFO::ShowLearnMenu(ZControl* owner) {
    ShowLearnMenuOf(*this, owner);
}

void ZLFO::EndLearn() {
    EndLearnRows();
    RefreshLearnButtons(owner);
}

void ZMultiParameter::ShowLearnMenu(ZControl* owner) {
    ShowLearnMenuOf(*this, owner);
}
