/*
 * Offers the channel modes in a menu, stores the chosen one as a request, restarts processing and
 * updates the controls that name the current mode. Show builds a fresh menu each time and OnClosed
 * handles the choice. The label and button show the plugin's channelMode, not the request.
 */
#include "shellui/windows/ZChannelModeMenu.h"

#include "controls/ZControlContent.h"
#include "controls/menu/ZMenu.h"
#include "core/ZException.h"
#include "core/ZRelaxedAtomic.h"
#include "gui/control/ZCaptionButton.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "shellui/windows/ZChannelModes.h"

ZChannelModeMenu::~ZChannelModeMenu() {
    if (ownsMenu) delete menu;
}

// The new menu is created before the old one is deleted, so an exception from its creation leaves
// the old one in place.
void ZChannelModeMenu::Show(ZControl* owner) {
    auto* created = new ZMenu(nullptr, ZString("ChannelModeMenu"));
    if (ownsMenu) delete menu;
    menu = created;
    ownsMenu = true;
    for (int32_t mode = 0; mode < ZChannelModeCount; ++mode) {
        const int32_t channels = ZGetChannelModeInfo(mode).channels;
        // Skipped modes leave gaps, so each item carries its mode as its value and OnClosed does
        // not rely on item positions.
        if (channels < 1 || channels > 8) continue;
        ZContentRef content;
        content.Detach().SetSTML(ZChannelModeHelp(mode));
        menu->AddItem(new ZMenuItem(content, mode));
    }
    if (!plugin.GetSurroundSetting()) {
        // Expects the surround mode to be the last item added.
        ZMenuItem* last = menu->GetItem(menu->GetItemCount() - 1);
        last->flags = uint8_t(last->flags & ~ZItemEnabled);
    }
    menu->onClose.AddHandler(this, &ZChannelModeMenu::OnClosed);
    menu->Show(owner);
}

void ZChannelModeMenu::OnClosed(ZOnNotifyParams*) {
    if (!menu) return;
    const int32_t mode = menu->GetChosenValue();
    if (mode < 0 || mode >= ZChannelModeCount) return;
    // A disabled "Surround" can still be reached from the keyboard: it applies only while the
    // configuration has surround on.
    if (mode == ZSurroundChannelMode && !plugin.GetSurroundSetting()) return;
    // The request must be stored before processing is initialised again, and the labels are read
    // only after that.
    ZRelaxedStore(plugin.requestedChannelMode, mode);
    plugin.InitProcessing();
    ZUpdateChannelModeLabel(plugin, label, editor);
    ZUpdateChannelModeButton(plugin, button, editor);
}

// Safe to call repeatedly: NextLabel reports no change when the text already matches, and nothing
// is redrawn.
void ZChannelModeMenu::OnLabelUpdate(ZOnNotifyParams*) {
    ZUpdateChannelModeLabel(plugin, label, editor);
    ZUpdateChannelModeButton(plugin, button, editor);
}

namespace {

// The content with the current mode's label in the shown content's text flags; false when the
// shown content says it already.
bool NextLabel(ZOrvanelAudioEffectPlugin& plugin, const ZContentRef& shown, ZContentRef& next) {
    const ZString text = ZChannelModeLabel(plugin.channelMode);
    if (ZString::CompareNoCase(text, shown.GetText()) == 0) return false;
    // Without shown content there are no flags to carry over, so 0 is used.
    next = ZContentRef(text, shown.Get() ? shown.Get()->textFlags : uint8_t(0));
    return true;
}

} // namespace

void ZUpdateChannelModeLabel(ZOrvanelAudioEffectPlugin& plugin, ZControlContent* label, ZControl* editor) {
    ZContentRef next;
    if (!label || !NextLabel(plugin, label->GetContent(), next)) return;
    label->SetContent(next);
    if (editor) editor->Invalidate();
}

void ZUpdateChannelModeButton(ZOrvanelAudioEffectPlugin& plugin, ZCaptionButton* button, ZControl* editor) {
    ZContentRef next;
    if (!button || !NextLabel(plugin, button->GetContent(), next)) return;
    button->SetContent(next);
    if (editor) editor->Refresh();
}
