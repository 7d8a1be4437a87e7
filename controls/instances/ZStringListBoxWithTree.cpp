/*
 * Sorts texts into tree folders and lists those of the folder selected in the tree. AddItem just
 * records an entry; Actualise then rebuilds shownItems from the entries of the selected folder,
 * and both list boxes show that one list. Each row carries its entry's index in entries, which is
 * how GetSelectedEntry gets from a row back to the caller's value, so entries must not be
 * reordered while rows are shown. The modal window hooks into the rebuild to switch OK on or off.
 */
#include "controls/instances/ZStringListBoxWithTree.h"

#include "core/ZException.h"
#include "core/ZTranslate.h"

namespace {

constexpr uint8_t OneLineCentred = 24;

} // namespace

ZStringListBoxWithTree::ZStringListBoxWithTree(ZControl* parent, const ZString& name,
                                               const ZString& rootCaption)
    : ZPanel(parent, name, false) {
    splitter = new ZSplitter(this, ZString("splitter"));
    splitter->SetGridSize(2, 1);
    SetOverlayControl(splitter);
    tree = new ZTreeControl(splitter, ZString("tree"));
    ZTreeControlItem* root = tree->CreateRootItem();
    root->content = ZContentRef(rootCaption, OneLineCentred);
    tree->SetOption(ZTreeControl::ShowRoot, true);
    tree->minClientSizeX = 200;
    tree->minClientSizeY = 200;
    tree->onSelectionChanged.AddHandler(this, &ZStringListBoxWithTree::OnTreeSelectionChanged);
    list = new ZStringListBox(splitter, ZString("list"));
    // Both boxes point at the same shownItems, so neither may own it: two owners would delete each
    // item twice.
    list->SetOption(ZStringListBox::OwnsItems, false);
    list->items = &shownItems;
    list->minClientSizeX = 200;
    list->minClientSizeY = 200;
    singleList = new ZStringListBox(this, ZString("listsingle"));
    singleList->SetOption(ZStringListBox::OwnsItems, false);
    singleList->items = &shownItems;
    singleList->minClientSizeX = 300;
    singleList->minClientSizeY = 200;
    splitter->SetCellControl(0, 0, tree);
    splitter->SetCellControl(1, 0, list);
}

// shownItems is a member and so is destroyed before the base class's destructor runs; a box still
// pointing at it by then would hold a dead pointer.
ZStringListBoxWithTree::~ZStringListBoxWithTree() {
    folders.Clear();
    entries.Clear();
    // The lists only borrow the shown items; they are gone before the children are deleted.
    list->items = nullptr;
    singleList->items = nullptr;
    shownItems.Clear();
}

void ZStringListBoxWithTree::AddItem(ZStringList& parts, int32_t value) {
    if (parts.GetCount() == 0) return;
    const ZString text = parts[parts.GetCount() - 1];
    parts.RemoveAt(parts.GetCount() - 1);
    ZTreeControlItem* folder = tree->root;
    ZString key;
    for (int32_t i = 0; i < parts.GetCount(); ++i) {
        if (i > 0) key += "#";
        key += parts[i];
    }
    intptr_t found = 0;
    if (!key.IsEmpty() && folders.Find(key, found) && found) {
        folder = reinterpret_cast<ZTreeControlItem*>(found);
    } else if (!key.IsEmpty()) {
        // Walks down from the root and makes just the missing levels, recording each under its own
        // key. With "a#b" known, the parts "a" and "c" find "a" and make "c" below it, stored as
        // "a#c".
        ZString partial;
        for (int32_t i = 0; i < parts.GetCount(); ++i) {
            if (!partial.IsEmpty()) partial += "#";
            partial += parts[i];
            if (folders.Find(partial, found) && found) {
                folder = reinterpret_cast<ZTreeControlItem*>(found);
                continue;
            }
            ZTreeControlItem* made = folder->AddChild(parts[i]);
            made->content = ZContentRef(parts[i], OneLineCentred);
            folders.Add(partial, reinterpret_cast<intptr_t>(made));
            folder = made;
        }
    }
    auto* entry = new Entry;
    entry->folder = folder;
    entry->text = text;
    entry->value = value;
    entries.Add(entry);
}

void ZStringListBoxWithTree::Actualise() {
    ZTreeControlItem* folder = tree->selected;
    shownItems.Clear();
    for (int32_t i = 0; i < entries.GetCount(); ++i) {
        // Texts filed directly in the folder pass, those of its subfolders do not; without a
        // selected folder the list stays empty.
        if (!folder || entries[i]->folder != folder) continue;
        auto* item = new ZStringListBoxItem(entries[i]->text);
        item->userData.SetPointer(reinterpret_cast<void*>(intptr_t(i)));
        shownItems.Add(item);
    }
    list->Actualise();
    singleList->Actualise();
    OnShownItemsChanged();
}

void ZStringListBoxWithTree::Place() {
    const bool foldered = tree->root && tree->root->GetChildCount() > 0;
    splitter->SetVisible(foldered);
    singleList->SetVisible(!foldered);
    SetOverlayControl(foldered ? static_cast<ZControl*>(splitter) : singleList);
    // Rebuilt before the base class places the panel, so that the layout works with the current
    // rows.
    Actualise();
    ZPanel::Place();
}

void ZStringListBoxWithTree::SelectItem(int32_t value) {
    const Entry* entry = nullptr;
    for (int32_t i = 0; i < entries.GetCount() && !entry; ++i)
        if (entries[i]->value == value) entry = entries[i];
    if (!entry) throw ZException(ZString(), ZTranslate("Unknown item to set."), 0);
    tree->SetSelectedItem(entry->folder, false);
    // The rebuild is explicit and does not rely on the tree's selection event; the search below
    // finds the text in the boxes only after it.
    Actualise();
    // Both boxes are set because Place, which picks the one to show, may run later.
    for (ZStringListBox* box : {list, singleList}) {
        if (!box->items) continue;
        for (int32_t i = 0; i < box->GetItemCount(); ++i)
            if (ZString::CompareNoCase(box->GetItem(i)->text, entry->text) == 0) {
                box->SetSelected(i, false);
                break;
            }
    }
}

ZStringListBox* ZStringListBoxWithTree::ShownList() {
    // The second test covers a single list chosen by Place while it is not on the screen.
    return singleList->IsShownOnScreen() || !splitter->IsVisible() ? singleList : list;
}

const ZStringListBoxWithTree::Entry* ZStringListBoxWithTree::GetSelectedEntry() {
    ZStringListBox* box = ShownList();
    const int32_t index = box->currentItem;
    if (!box->IsValidIndex(index) || !box->GetItem(index)) return nullptr;
    // The first entry's index 0 is stored as a null pointer, so null here means entry 0, not a
    // missing value.
    const intptr_t position = reinterpret_cast<intptr_t>(box->GetItem(index)->userData.data);
    if (position < 0 || position >= entries.GetCount()) return nullptr;
    return entries[int32_t(position)];
}

int32_t ZStringListBoxWithTree::GetSelectedValue() {
    const Entry* entry = GetSelectedEntry();
    // An entry filed with the value -1 looks the same as no selection; GetSelectedEntry tells them
    // apart.
    return entry ? entry->value : -1;
}

ZStringListBoxWithTreeWindow::ZStringListBoxWithTreeWindow(const ZString& name, const ZString& caption,
                                                           const ZString& rootCaption)
    : ZStringListBoxWithTree(nullptr, name, rootCaption) {
    SetUpWindow(nullptr, caption, 0, {0, 0}, {1, 1}, false);
    saveSubControlState = false;
    captionButtons = uint8_t(captionButtons & ~HelpButton);
    list->onLeftDoubleClick.AddHandler(this, &ZStringListBoxWithTreeWindow::OnItemDoubleClicked);
    singleList->onLeftDoubleClick.AddHandler(this, &ZStringListBoxWithTreeWindow::OnItemDoubleClicked);
    list->onSelectionChanged.AddHandler(this, &ZStringListBoxWithTreeWindow::OnListSelectionChanged);
    singleList->onSelectionChanged.AddHandler(this, &ZStringListBoxWithTreeWindow::OnListSelectionChanged);
    bar = ZOkCancelBar::Create(this, true);
    // No entry is filed yet, so GetSelectedEntry returns null and OK starts disabled.
    OnShownItemsChanged();
}

void ZStringListBoxWithTreeWindow::OnShownItemsChanged() {
    if (bar.ok) bar.ok->SetEnabled(GetSelectedEntry() != nullptr);
}

void ZStringListBoxWithTreeWindow::OnItemDoubleClicked(ZOnClickParams*) {
    if (GetSelectedEntry()) EndModal(ModalOk);
}
