// The edit's context menu: Copy, Paste, Cut and Clear, each enabled by what the edit allows.

#include "controls/edit/ZEdit.h"
#include "controls/menu/ZMenu.h"
#include "core/ZTranslate.h"
#include "values/ZEnumNames.h"

void ZEdit::GetContextMenuItems(ContextItem (&items)[ContextItemCount]) {
    ZWindowLock lock(this, false);
    const bool readOnly = HasOption(ReadOnly);
    const bool clipboard = HasOption(ClipboardAllowed);
    const bool selection = HasSelection();
    // Copy and Cut of a password field are refused: its text never leaves the edit.
    items[0] = {ZTranslate("Copy"), ZStdIconClipboardcopy, 0, selection && CanCopy()};
    items[1] = {ZTranslate("Paste"), ZStdIconClipboardpaste, 1, !readOnly && clipboard};
    items[2] = {ZTranslate("Cut"), ZStdIconDelete, 2, !readOnly && selection && showChar_ == 0};
    items[3] = {ZTranslate("Clear"), ZStdIconCancel, 3, !readOnly && !text_.IsEmpty()};
}

void ZEdit::OnContextMenuItem(int32_t value) {
    switch (value) {
    case 0:
        CopySelection();
        break;
    case 1:
        Paste();
        break;
    case 2: {
        {
            ZWindowLock lock(this, true);
            DeleteSelection();
            ClearSelection();
            Invalidate();
        }
        PostChange();
        break;
    }
    case 3:
        SetText(ZString());
        Invalidate();
        PostChange();
        break;
    default:
        break;
    }
}

void ZEdit::ShowContextMenu() {
    ContextItem items[ContextItemCount];
    GetContextMenuItems(items);
    DeleteContextMenu();
    contextMenu_ = new ZMenu(nullptr, ZString());
    ownsContextMenu_ = true;
    for (const ContextItem& c : items) {
        ZMenuItem* item = ZCreateMenuItem(c.text, c.icon, c.value);
        if (!c.enabled) item->flags &= uint8_t(~ZItemEnabled);
        contextMenu_->AddItem(item);
    }
    contextMenu_->onClose.AddHandler(this, &ZEdit::OnContextMenuClosed);
    contextMenu_->Show(this);
}

void ZEdit::OnContextMenuClosed(ZOnNotifyParams*) {
    if (contextMenu_) OnContextMenuItem(contextMenu_->GetChosenValue());
}

void ZEdit::DeleteContextMenu() {
    // A menu still shown closes as it is deleted: its close notice finds no menu here to ask.
    ZMenu* menu = contextMenu_;
    contextMenu_ = nullptr;
    if (menu && ownsContextMenu_) delete menu;
}
