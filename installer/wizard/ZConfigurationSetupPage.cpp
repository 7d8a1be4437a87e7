/*
 * Offers the setup types of the definition as a group of check boxes and passes the chosen one to
 * the wizard window. The constructor makes one box per usable "configuration" item and remembers
 * which item it stands for. OnNext looks the selected box up in that map, copies the type's values
 * into the window and refuses a 64-bit type on a 32-bit system.
 */
#include "installer/wizard/ZConfigurationSetupPage.h"

#include <atomic>

#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "dialogs/ZMessageBoxes.h"
#include "gui/layout/ZLayout.h"
#include "installer/ZLargeResourceLibrary.h"
#include "installer/ZSetupDefinition.h"
#include "installer/wizard/ZSetupWindow.h"
#include "installer/wizard/ZStaticHeader.h"

namespace {

// Starts as true, so a type with "x64" set is refused only after SetWindows64ForTests(false).
std::atomic<bool> windows64{true};

} // namespace

ZConfigurationSetupPage::ZConfigurationSetupPage(ZSetupWindow* window, const ZString& name)
    : ZSetupPage(window, name) {
    header_ = new ZStaticHeader(this, ZString("header"),
                                ZTranslate(ZString("Click the type of setup you prefer, then click Next.")));
    (new ZLayoutTop(this))->AddControl(header_);
    auto* column = new ZLayoutVertical(this);
    ZLargeResourceLibrary& definition = window->GetDefinition();
    for (int32_t i = 0; i < definition.GetSubItemCount(); ++i) {
        ZXmlItem* item = definition.GetSubItemAt(i);
        if (ZString::CompareNoCase(item->GetName(), ZString("configuration")) != 0) continue;
        // Types ruled out by "windows" get no box and are not counted in shown_, so they do not
        // keep the page alive.
        if (ZSetupNumber(*item, ZString("windows"), ZString("1")) == 0) continue;
        ZContentRef label;
        label.Detach().SetSTML(ZFormat("<b>{0}</b><justify>{1}")
                                   .Arg(item->GetRequiredAttribute(ZString("name")))
                                   .Arg(item->GetText())
                                   .ToString());
        label.Detach().alignment = 1; // "left,center"
        // The box is named after the type's "id", the same value OnNext stores as the window's
        // configuration.
        auto* box = new ZCheckBox(this, item->GetRequiredAttribute(ZString("id")), label);
        box->SetCheckState(ZCheckBoxOn);
        box->plasticAdaptSize = true;
        box->layoutRatioY = 100;
        box->minClientSizeX = 400;
        box->minClientSizeY = 0;
        box->autoDetectMinimalSize = false;
        box->onChange.AddHandler(this, &ZConfigurationSetupPage::OnBoxChange);
        group_.Add(box);
        column->AddControl(box);
        items_[box] = item;
        ++shown_;
    }
}

// With one type or none there is nothing to choose, so the page is skipped.
bool ZConfigurationSetupPage::OnEnter(int32_t) {
    return shown_ < 2;
}

bool ZConfigurationSetupPage::CanGoNext() {
    return group_.GetSelected() != nullptr;
}

bool ZConfigurationSetupPage::OnNext() {
    // Without a selection the lookup is made with a null pointer, which is never a key in the map.
    auto found = items_.find(group_.GetSelected());
    // No type to commit: the window keeps what it has.
    if (found == items_.end()) return true;
    const ZXmlItem& item = *found->second;
    ZSetupWindow* window = GetSetupWindow();
    window->configuration = item.GetRequiredAttribute(ZString("id"));
    window->setupValue = int32_t(ZSetupNumber(item, ZString("setup"), ZString("1")));
    window->x64 = int32_t(ZSetupNumber(item, ZString("x64"), ZString("0")));
    if (window->x64 == 0 || IsWindows64()) {
        // Reached only once the type is accepted, after the window has its new configuration
        // values.
        window->ResolvePathMacros();
        return true;
    }
    ZErrorBox(
        ZContentRef(ZTranslate(ZString("This configuration does not support 32-bit operating system.")), 0),
        this);
    // The texts are empty because the error box has already told the user the reason. Throwing
    // keeps this case apart from the normal return, which is true on both paths above.
    throw ZException(ZString(), ZString(), ZException::General);
}

// CanGoNext depends on the group's selection, so the buttons are updated whenever a box changes.
void ZConfigurationSetupPage::OnBoxChange(ZOnNotifyParams*) {
    UpdateButtons();
}

bool ZConfigurationSetupPage::IsWindows64() {
    return windows64.load();
}

void ZConfigurationSetupPage::SetWindows64ForTests(bool on) {
    windows64.store(on);
}
