#include "controls/edit/ZComboEdit.h"

#include "controls/ZButton.h"
#include "controls/ZControlDescription.h"
#include "gui/layout/ZLayout.h"
#include "io/ZXmlItem.h"

namespace {
enum : int32_t { KeyUp = 38, KeyDown = 40, IconDown = 3 };
} // namespace

ZComboEdit::ZComboEdit(ZControl* parent, const ZString& name, const ZString& text)
    : ZEdit(parent, name, text, true), menu_(nullptr, ZString()) {
    AddMenuButton();
}

ZComboEdit::~ZComboEdit() {
    // The menu, when still shown, closes as it is destroyed: by then it is no longer a menu to
    // take a choice from.
    menu_.onClose.RemoveTarget(this);
    menuButton_ = nullptr;
}

void ZComboEdit::AddMenuButton() {
    menuButton_ = new ZButton(this, ZString("Menu"));
    menuButton_->SetContentQuiet(ZContentRef(ZContentIcon{IconDown}, 0));
    menuButton_->onClick.AddHandler(this, &ZComboEdit::ShowMenu);
    menu_.onClose.AddHandler(this, &ZComboEdit::OnMenuItem);
    // Its side takes the right edge before the scroll bar's and the keyboard button's, so the
    // button sits at the right end.
    auto* side = new ZLayoutRight(this);
    side->AddControl(menuButton_);
    MoveLayoutToFront(side);
}

int32_t ZComboEdit::SetItems(const std::vector<ZString>& texts) {
    menu_.RemoveAllItems();
    for (const ZString& text : texts)
        menu_.AddItem(new MenuItem(text));
    return menu_.GetItemCount();
}

void ZComboEdit::ShowMenu(ZOnClickParams*) {
    menu_.Show(this);
}

void ZComboEdit::OnMenuItem(ZOnNotifyParams*) {
    MenuItem* chosen = menu_.GetChosenItem();
    if (!chosen || menu_.GetChosenValue() < 0) return;
    SetText(chosen->text);
}

void ZComboEdit::LoadFromXml(ZXmlItem& item) {
    ZEdit::LoadFromXml(item);
    ZXmlItem* items = item.GetOrAddSubItem(ZString("items"));
    std::vector<ZString> texts;
    for (ZXmlItem* sub : items->GetSubItems())
        if (ZString::CompareNoCase(sub->Name(), ZString("item")) == 0)
            texts.push_back(sub->GetRequiredAttribute(ZString("text")));
    SetItems(texts);
}

void ZComboEdit::DescribeControl(ZXmlItem& item) {
    ZDescribeControlType(*this, item, ZControlDescriptionKind::ComboEdit, false);
}

int32_t ZComboEdit::OnEvent(ZSystemEvent& event) {
    if (event.key == KeyUp || event.key == KeyDown) {
        if (event.type == ZSystemEvent::KeyDown) {
            ShowMenu();
            return 1;
        }
        if (event.type == ZSystemEvent::KeyUp) return 1;
    }
    return ZEdit::OnEvent(event);
}
