/*
 * Shows a presets document as a folder tree beside a list of the selected folder's presets, and
 * runs the commands that change them. Open takes the document from the manager and builds the
 * tree; Actualise then fills the list from the selected folder and sets the buttons. The commands
 * run inside Guarded, and those that edit the document refresh the views and store it. Tree nodes
 * and list rows point straight into the document's items, so whatever deletes items must also
 * refresh both views. While saving_ is set, the document's change notices are ignored.
 */
#include "presetui/ZPresetWindowBase.h"

#include <algorithm>
#include <vector>

#include "controls/ZBorrowedDrawer.h"
#include "core/ZException.h"
#include "core/ZTranslate.h"
#include "dialogs/ZEditTextBox.h"
#include "dialogs/ZFileDialog.h"
#include "dialogs/ZMessageBoxes.h"
#include "gui/layout/ZLayout.h"
#include "io/ZStdFileStream.h"
#include "presets/ZPresetData.h"
#include "presets/ZPresetManagerBase.h"

namespace {

constexpr uint8_t OneLine = 24;
constexpr uint8_t RowFlags = 0x24; // enabled, with the preset list's own bit
constexpr int32_t CaptionSmall = 1;
enum : int32_t { IconAdd = 4, IconDelete = 5, IconLoad = 22, IconSave = 23, IconProcess = 38 };

ZContentRef Text(const char* text) {
    return ZContentRef(ZTranslate(ZString(text)), OneLine);
}

std::vector<ZFileDialog::Filter> PresetDirectoryFilters() {
    return {ZFileDialog::Filter(ZTranslate("Preset directories"), ZString("zpresets"))};
}

// Reaches the whole subtree as it stands at the call, so it has to run after the tree, the list
// and their buttons are made. The close bar, which Build creates later, is not touched.
void MeasureSizes(ZControl* control) {
    control->autoDetectMinimalSize = true;
    for (ZControl* child : control->GetChildren())
        MeasureSizes(child);
}

// The level is the depth of the given folder, 0 for the root. A folder at level MaxReceivedLevels
// still passes and one below it throws, which also bounds the recursion. Items that are neither
// folders nor presets are passed over.
void ValidateFolder(const ZXmlItem& folder, int32_t level) {
    for (const ZXmlItem* sub : folder.GetSubItems()) {
        if (ZIsDirectoryItem(*sub)) {
            // The value is dropped; the call is made for its throw. PresetTree::Build needs the
            // same attribute, and during an import it would fail only after the old content had
            // been deleted.
            sub->GetRequiredAttribute(ZString("Name"));
            if (level + 1 > ZPresetManagerBase::MaxReceivedLevels)
                ZThrow(ZTranslate("Invalid file contents. XML elements are nested too deeply."),
                       ZException::InvalidData);
            ValidateFolder(*sub, level + 1);
        } else if (ZIsPresetItem(*sub)) {
            auto* preset = const_cast<ZXmlItem*>(sub);
            // Only a preset marked "compressed" has its body checked, against the size limit as
            // well; one without the attribute is accepted as it stands.
            if (preset->HasAttribute(ZString("compressed")) &&
                !ZIsValidPresetBody(preset->GetText(), ZPresetManagerBase::MaxDataBytes))
                ZThrow(ZTranslate("Invalid file contents."), ZException::InvalidData);
        }
    }
}

} // namespace

// The root itself is not checked, so it needs no "Name"; the rules apply to what lies under it.
// The first bad item throws, and nothing in the document is changed.
void ZValidatePresetsDocument(const ZXmlItem& root) {
    ValidateFolder(root, 0);
}

ZPresetWindowBase::ZPresetWindowBase(ZControl* owner, const ZString& windowName, const ZString& windowCaption,
                                     ZPresetManagerBase& presets)
    : ZWindow(owner, windowName, windowCaption, 1), manager(presets) {
    Build();
}

ZPresetWindowBase::ZPresetWindowBase(ZControl* parent, ZPresetManagerBase& presets)
    : ZWindow(parent, presets.name + ZString("presets"), ZTranslate("Presets"), 1), manager(presets) {
    Build();
}

void ZPresetWindowBase::Build() {
    SetHelp(ZTranslate("<name>Preset management window</name> provides management for your presets."));
    // The window keeps its place and size, its tree's and its list's states in its state file.
    saveSubControlState = true;
    autoSaveState = true;
    saveWindowPos = saveWindowSize = true;

    splitter = new ZSplitter(this, ZString("splitter"), false);
    splitter->SetGridSize(2, 1);
    splitter->saveSubControlState = true;
    splitter->enableSaveState = true;
    SetOverlayControl(splitter);

    // The parent owns the button as a control, while the row only places it, so both must belong
    // to the same tree or list. The click handler is a member of this window.
    auto addButton = [&](ZControl* parent, ZLayout* row, const char* name, const char* text, int32_t icon,
                         void (ZPresetWindowBase::*handler)(ZOnClickParams*)) {
        ZContentRef content(ZTranslate(ZString(text)), ZContentIcon{icon}, ZContentData::ImageLeft);
        content.Detach().space = 1;
        auto* button = new ZButton(parent, ZString(name), content, this, handler);
        button->tabStop = false;
        row->AddControl(button);
        return button;
    };

    folders = new ZTreeControlT<PresetTree>(splitter, ZString("tree"));
    folders->SetCaption(ZTranslate("Folders"), CaptionSmall);
    folders->SetOption(ZTreeControlT<PresetTree>::ShowRoot, true);
    folders->SetOption(ZTreeControlT<PresetTree>::OwnsRoot, true);
    folders->SetOption(ZTreeControlT<PresetTree>::ItemChecks, false);
    folders->enableSaveState = true;
    folders->onSelectionChanged.AddHandler(this, &ZPresetWindowBase::OnFolderSelected);
    folders->SetHelp(
        ZTranslate("<name>Folders tree</name> lets you organize your presets into any number of "
                   "folders. Use the buttons in the bottom to create, rename or delete subfolders."));
    auto* folderRow = new ZLayoutBottom(folders);
    addFolderButton =
        addButton(folders, folderRow, "add", "Add", IconAdd, &ZPresetWindowBase::OnAddFolderClick);
    renameFolderButton = addButton(folders, folderRow, "rename", "Rename", IconProcess,
                                   &ZPresetWindowBase::OnRenameFolderClick);
    deleteFolderButton = addButton(folders, folderRow, "delete", "Delete", IconDelete,
                                   &ZPresetWindowBase::OnDeleteFolderClick);
    exportButton =
        addButton(folders, folderRow, "export", "Export", IconSave, &ZPresetWindowBase::OnExportClick);
    importButton =
        addButton(folders, folderRow, "import", "Import", IconLoad, &ZPresetWindowBase::OnImportClick);

    list = new ZListBox(splitter, ZString("listbox"));
    list->SetCaption(ZTranslate("Presets"), CaptionSmall);
    list->SetItemHeight(0);
    list->CreateItemList();
    list->minClientSizeX = 150;
    list->minClientSizeY = 300;
    list->enableSaveState = true;
    list->onLeftDoubleClick.AddHandler(this, &ZPresetWindowBase::OnListDoubleClick);
    list->onEnter.AddHandler(this, &ZPresetWindowBase::OnListEnter);
    list->SetFocus();
    list->SetHelp(ZTranslate("<name>Presets list</name> contains all presets available in selected folder. "
                             "<control>Double-click</control> or a preset or use <control>Load</control> "
                             "button to load a preset. Use buttons in the bottom of the list to perform "
                             "additional changes."));
    auto* presetRow = new ZLayoutBottom(list);
    loadButton = addButton(list, presetRow, "load", "Load", IconLoad, &ZPresetWindowBase::OnLoadClick);
    addPresetButton = addButton(list, presetRow, "add", "Add", IconAdd, &ZPresetWindowBase::OnAddPresetClick);
    replaceButton =
        addButton(list, presetRow, "replace", "Replace", IconProcess, &ZPresetWindowBase::OnReplaceClick);
    deletePresetButton =
        addButton(list, presetRow, "delete", "Delete", IconDelete, &ZPresetWindowBase::OnDeletePresetClick);

    // Every control takes the size its content needs, and the splitter's cells the sizes of
    // the tree and the list with their button rows (it takes them when they are put in).
    MeasureSizes(this);
    splitter->SetCellControl(0, 0, folders);
    splitter->SetCellControl(1, 0, list);
    closeBar = ZCloseBar::Create(this);
}

// The manager's link is cleared only when it still names this window, so that a link to another
// window survives.
ZPresetWindowBase::~ZPresetWindowBase() {
    if (manager.window == this) manager.window = nullptr;
}

// The document must be there first, as the tree is built from its root and the list from the
// tree's selected folder. When OpenWindowDocument throws, nothing has been shown or subscribed
// yet.
void ZPresetWindowBase::Open(ZControl* parent) {
    document = manager.OpenWindowDocument(parent);
    document->changeEvent.AddHandler(this, &ZPresetWindowBase::OnDocumentChanged);
    ShowFolders(document->GetRoot());
    Actualise();
    ZArray<ZXmlItem*> presets;
    ZCollectPresetItems(document->GetRoot(), presets);
    const int32_t index = manager.currentPresetIndex;
    // The index counts presets across the whole document, not rows of one folder. An index of -1,
    // or of 3 with three presets, selects nothing. The preset is also kept pending, because a
    // later LoadState may restore another folder and row over this selection.
    pendingPreset = index >= 0 && index < presets.GetCount() ? presets[index] : nullptr;
    if (pendingPreset) SelectPreset(pendingPreset);
    presetLoaded = false;
}

void ZPresetWindowBase::ShowFolders(ZXmlItem& root) {
    auto* node = new PresetTree;
    folders->SetRoot(node); // the tree owns the new root, also when building it throws
    // Selected before the build, so a build that throws halfway leaves the selection on a live
    // node instead of one freed with the old root.
    folders->SetSelectedItem(node, false);
    node->Build(root);
}

void ZPresetWindowBase::SelectFolder(PresetTree* folder) {
    if (!folder) return;
    folders->SetSelectedItem(folder, false);
    folders->EnsureVisible(folder);
}

void ZPresetWindowBase::SelectPreset(ZXmlItem* preset) {
    if (!preset) return;
    ZXmlItem* folder = preset;
    // Climbs to the nearest enclosing "Directory" in any letter case. A preset in no folder ends
    // at the item without a parent, the document's root, for which the tree's root node stands.
    while (folder->GetParent() && ZString::CompareNoCase(folder->Name(), ZString("Directory")) != 0)
        folder = folder->GetParent();
    PresetTree* node = folders->root ? folders->root->FindNode(folder) : nullptr;
    // A folder that has no node clears the selection, and Actualise then falls back to the root.
    folders->SetSelectedItem(node, false);
    if (node) folders->EnsureVisible(node);
    Actualise();
    // The listed rows only: a preset the list leaves out (one without a name) takes no row. A
    // preset not listed gives no valid row, and the list keeps the row Actualise left current.
    int32_t row = 0;
    while (row < list->GetItemCount()) {
        const ZListBoxItem* item = list->GetItem(row);
        if (item->userData.kind == ZItemUserData::Borrowed && item->userData.data == preset) break;
        ++row;
    }
    list->SetSelected(row, false);
}

void ZPresetWindowBase::Place() {
    ZWindow::Place();
    Actualise();
}

// Loads the same state twice. The first pass leaves out the list and restores the tree, so that
// Actualise can fill the list with the restored folder's presets; the second leaves out the tree
// and restores the list over those rows. In a single pass the list's state could meet the rows of
// another folder. Each flag is set back on a throw too, or that control would stay out of later
// state handling.
void ZPresetWindowBase::LoadState(ZXmlItem& item) {
    ZWindowLock lock(this, true);
    list->enableSaveState = false;
    try {
        ZWindow::LoadState(item);
    } catch (...) {
        list->enableSaveState = true;
        throw;
    }
    list->enableSaveState = true;
    Actualise();
    folders->enableSaveState = false;
    try {
        ZWindow::LoadState(item);
    } catch (...) {
        folders->enableSaveState = true;
        throw;
    }
    folders->enableSaveState = true;
    if (ZXmlItem* preset = pendingPreset) {
        // Taken once: the manager's current preset wins over the first restored state, while later
        // loads keep what their state says.
        pendingPreset = nullptr;
        SelectPreset(preset);
    }
}

// The row only borrows the item, so the result is valid until the document deletes it. Callers
// must expect null, since the list may be empty or have no current row.
ZXmlItem* ZPresetWindowBase::GetSelectedPreset() const {
    if (!list || !list->IsValidIndex(list->currentItem)) return nullptr;
    ZListBoxItem* row = list->GetItem(list->currentItem);
    return row->userData.kind == ZItemUserData::Borrowed ? static_cast<ZXmlItem*>(row->userData.data)
                                                         : nullptr;
}

// A kind with a content hook reads the preset's plain body, so a compressed preset is first
// unpacked into an item that lives only for this call. Other kinds get the preset as it is, which
// spares unpacking every listed row. On false or a ZException, Actualise leaves the preset out of
// the list.
bool ZFillPresetRow(ZPresetManagerBase& manager, ZXmlItem& preset, ZContentRef& content, ZControl* control) {
    if (manager.kind && manager.kind->content && preset.HasAttribute("compressed")) {
        ZXmlItem plain;
        ZPresetManagerBase::GetPresetContent(preset, plain);
        return manager.FillPresetContent(plain, content, control);
    }
    return manager.FillPresetContent(preset, content, control);
}

// Lists the presets directly in the selected folder; those in its subfolders are not shown. The
// current row number is read before the rows go and set again afterwards, so after row 2 of 5 is
// deleted the selection stays at row 2, now the next preset.
void ZPresetWindowBase::Actualise() {
    Invalidate();
    const int32_t row = list->currentItem;
    list->RemoveAllItems();
    list->CreateItemList();
    if (!folders->selected && folders->root) folders->SetSelectedItem(folders->root, false);
    PresetTree* folder = folders->selected;
    int32_t widest = 0;
    if (folder && folder->item) {
        ZBorrowedDrawer measuring(this);
        for (ZXmlItem* sub : folder->item->GetSubItems()) {
            if (!ZIsPresetItem(*sub)) continue;
            // Owned here until the list takes it at the end of the loop body, so a preset that is
            // left out must delete its row.
            auto* item = new ZListBoxItem;
            try {
                if (!ZFillPresetRow(manager, *sub, item->content, this)) {
                    delete item;
                    continue;
                }
            } catch (const ZException&) {
                // A preset whose row cannot be made is left out; the others are listed.
                delete item;
                continue;
            }
            ZContentData& data = item->content.Detach();
            data.textFlags = uint8_t(data.textFlags | 16);
            widest = std::max(widest, data.Measure(item->content, measuring.Get()).x);
            item->flags = RowFlags;
            // The item's address is the row's identity: SelectPreset finds the row by it, and
            // GetSelectedPreset hands it to the commands.
            item->userData.SetPointer(sub);
            ZWindowLock lock(list, true);
            list->items->Add(item);
        }
    }
    {
        ZWindowLock lock(this, true);
        // The widest row plus 10 of room: rows of 80 and 120 give 130, and an empty list gives 10.
        // An unchanged width is not set again.
        if (list->columnWidth != widest + 10) list->SetColumnWidth(widest + 10);
    }
    list->SetComputeColumnCount(true);
    list->SetSelected(row, false);
    list->Actualise();
    const int32_t count = list->GetItemCount();
    // The root stands for the whole document, so it can be neither renamed nor deleted. The preset
    // buttons follow the row count alone, which is why their commands still check for a selected
    // preset.
    const bool belowRoot = folder && folder->parent;
    renameFolderButton->SetEnabled(belowRoot);
    deleteFolderButton->SetEnabled(belowRoot);
    loadButton->SetEnabled(count > 0);
    replaceButton->SetEnabled(count > 0);
    deletePresetButton->SetEnabled(count > 0);
}

// Finds the preset by address in the order ZCollectPresetItems gives, the same order Open uses to
// turn the index back into a preset. With A, B and C collected, B gives 1; a preset not found, or
// no document, leaves -1.
void ZPresetWindowBase::UpdateCurrentPresetIndex(ZXmlItem* preset) {
    ZArray<ZXmlItem*> presets;
    if (ZXmlItem* root = GetDocumentRoot()) ZCollectPresetItems(*root, presets);
    manager.currentPresetIndex = -1;
    for (int32_t i = 0; i < presets.GetCount(); ++i)
        if (presets[i] == preset) manager.currentPresetIndex = i;
}

// The flag keeps a change notice raised during the save from rebuilding the tree in the middle of
// a command. It is lowered on failure too, or changes made elsewhere would be ignored from then
// on. The caller still gets the exception.
void ZPresetWindowBase::SavePresetsFile() {
    if (!document) return;
    saving_ = true;
    try {
        document->Save(true);
    } catch (...) {
        saving_ = false;
        throw;
    }
    saving_ = false;
}

// The selection and firstVisible may point at nodes that ClearChildren frees, so both are reset
// first. The root node itself survives and is filled again from the document; callers that want
// another folder selected must do it afterwards.
void ZPresetWindowBase::RebuildFolders() {
    folders->SetSelectedItem(folders->root, false);
    folders->firstVisible = nullptr;
    if (folders->root) {
        folders->root->ClearChildren();
        if (ZXmlItem* root = GetDocumentRoot()) folders->root->Build(*root);
    }
    folders->Actualise();
    Actualise();
}

void ZPresetWindowBase::OnDocumentChanged(ZOnNotifyParams*) {
    // During this window's own saves the running command refreshes the views itself, and without a
    // root there is nothing to refresh.
    if (saving_ || !folders->root) return;
    // Kept only as an address to compare: the change may have removed the item, and FindNode never
    // reads through the pointer it is given. When no new node matches, the root stays selected.
    const ZXmlItem* selected = folders->selected ? folders->selected->item : nullptr;
    Guarded([&] {
        RebuildFolders();
        if (PresetTree* node = folders->root->FindNode(selected)) {
            folders->SetSelectedItem(node, false);
            Actualise();
        }
    });
}

// Turns a ZException from a command into an error box; exceptions of other types pass through. It
// undoes nothing, so a command that must not leave half a change cleans up and throws again, as
// OnAddPreset does.
template <class F>
void ZPresetWindowBase::Guarded(F command) {
    try {
        command();
    } catch (const ZException& e) {
        ShowError(e.GetMessage());
    }
}

void ZPresetWindowBase::ShowError(const ZString& message) {
    ZErrorBox(ZContentRef(message, OneLine), this);
}

void ZPresetWindowBase::OnAddFolder() {
    Guarded([&] {
        PresetTree* folder = GetSelectedFolder();
        if (!folder || !folder->item) return;
        ZString text = ZTranslate("New folder ");
        if (!ZEditTextBox(Text("Enter name of the new folder"), text, true, this)) return;
        ZXmlItem* element = folder->item->AddSubItem(ZString("Directory"));
        element->SetAttribute(ZString("Name"), text);
        PresetTree* node = folder->AddChild(text);
        // AddChild sets only the name and links. The item must be set before the node is selected,
        // because Actualise lists presets through it and the folder commands stop without it.
        node->item = element;
        folders->SetSelectedItem(node, false);
        folders->Actualise();
        Actualise();
        SavePresetsFile();
    });
}

void ZPresetWindowBase::OnRenameFolder() {
    Guarded([&] {
        PresetTree* folder = GetSelectedFolder();
        if (!folder || !folder->item) return;
        ZString text = folder->name;
        if (!ZEditTextBox(Text("Enter new name of the folder"), text, true, this)) return;
        // The name is held twice, in the element for the file and in the node for the tree. Both
        // change together, so no rebuild is needed and the node keeps its place.
        folder->item->SetAttribute(ZString("Name"), text);
        folder->name = text;
        folders->Actualise();
        Actualise();
        SavePresetsFile();
    });
}

void ZPresetWindowBase::OnDeleteFolder() {
    Guarded([&] {
        PresetTree* folder = GetSelectedFolder();
        // The root has no parent and is refused here as well, whatever state the button is in.
        if (!folder || !folder->parent) return;
        if (!ZQuestionBox(Text("Are you sure you want to delete selected folder including all presets and "
                               "subfolders?"),
                          this, true))
            return;
        // Both pointers are copied out now, because RemoveChild frees the folder node while its
        // parent and element are still needed.
        PresetTree* parent = folder->parent;
        ZXmlItem* element = folder->item;
        // The tree lets go of the node before it goes, so nothing shown points into it, even
        // when the save fails.
        folders->SetSelectedItem(parent, false);
        folders->firstVisible = nullptr;
        parent->RemoveChild(folder);
        if (element) element->Delete();
        folders->Actualise();
        Actualise();
        SavePresetsFile();
    });
}

void ZPresetWindowBase::OnLoadPreset() {
    Guarded([&] {
        ZXmlItem* preset = GetSelectedPreset();
        if (!preset) return;
        // A preset the kind cannot read leaves the current index as it was.
        manager.LoadPresetItem(*preset, this);
        presetLoaded = true;
        UpdateCurrentPresetIndex(preset);
    });
}

void ZPresetWindowBase::OnAddPreset() {
    Guarded([&] {
        PresetTree* folder = GetSelectedFolder();
        if (!folder || !folder->item) return;
        // The item goes into the document before the manager fills it, so a save that returns
        // false has to take it out again.
        ZXmlItem* preset = folder->item->AddSubItem(ZString("preset"));
        try {
            if (!manager.CallSave(*preset, list->GetItemCount(), this, false)) {
                preset->Delete();
                return;
            }
            SavePresetsFile();
        } catch (...) {
            // Nothing half-made stays: neither an empty preset nor one the file does not hold.
            preset->Delete();
            throw;
        }
        // Only once the file holds the preset does the manager's index move to it; a refused or
        // failed add leaves the index alone.
        UpdateCurrentPresetIndex(preset);
        SetModalResult(ModalCancel);
        EndModal(ModalCancel);
    });
}

void ZPresetWindowBase::OnReplacePreset() {
    Guarded([&] {
        ZXmlItem* preset = GetSelectedPreset();
        if (!preset) return;
        if (!ZQuestionBox(Text("Are you sure you want to replace selected preset?"), this, true)) return;
        // ReplaceCurrentPreset is not told which preset to replace, so the manager's index must
        // point at the selected one before the call.
        UpdateCurrentPresetIndex(preset);
        // The manager's replace works on the document the window holds: it keeps the name and
        // the exchange round, and puts the old content back when anything fails.
        saving_ = true;
        bool replaced;
        try {
            replaced = manager.ReplaceCurrentPreset(this);
        } catch (...) {
            saving_ = false;
            throw;
        }
        saving_ = false;
        if (!replaced) return;
        SetModalResult(ModalCancel);
        EndModal(ModalCancel);
    });
}

void ZPresetWindowBase::OnDeletePreset() {
    Guarded([&] {
        PresetTree* folder = GetSelectedFolder();
        ZXmlItem* preset = GetSelectedPreset();
        if (!folder || !preset) return;
        if (!ZQuestionBox(Text("Are you sure you want to delete selected preset?"), this, true)) return;
        // The tree needs no change, as its nodes stand for folders only. The pointer must not be
        // used after this.
        preset->Delete();
        Actualise(); // the list lets go of the row before the save
        SavePresetsFile();
    });
}

void ZPresetWindowBase::OnExportFolder() {
    Guarded([&] {
        PresetTree* folder = GetSelectedFolder();
        // The root passes this check too: with it selected, the export starts from the document's
        // root item.
        if (!folder || !folder->item) return;
        ZFileDialog dialog(this, ZString("ExportPresets"), ZFileDialog::Save,
                           ZTranslate("Export preset directory"), PresetDirectoryFilters());
        if (dialog.ShowModal(this) != ModalOk) return;
        // Written beside the target and renamed over it, so a failed export leaves an old file.
        folder->item->SaveToFile(dialog.GetSelectedPath(), false, "utf-8");
    });
}

// Everything that can refuse the file comes first: the size, the parse, the empty check and the
// validation. The user is asked only about a file that passed them, and until the answer is yes
// the library and the tree are unchanged.
void ZPresetWindowBase::OnImportFolder() {
    Guarded([&] {
        PresetTree* folder = GetSelectedFolder();
        if (!folder || !folder->item) return;
        ZFileDialog dialog(this, ZString("ExportPresets"), ZFileDialog::Open,
                           ZTranslate("Import preset directory"), PresetDirectoryFilters());
        if (dialog.ShowModal(this) != ModalOk) return;
        // A presets file is outside input: one larger than the presets' data limit is refused
        // before it is read.
        {
            // The stream lives only in this block, so it is closed before LoadFromFile opens the
            // path again. A file of exactly MaxDataBytes still passes.
            ZStdFileStream file(dialog.GetSelectedPath(), ZStdFileStream::OpenRead);
            if (file.GetSize() > ZPresetManagerBase::MaxDataBytes)
                ZThrow(ZTranslate("The preset data is too large."), ZException::InvalidData);
        }
        ZXmlItem loaded;
        loaded.LoadFromFile(dialog.GetSelectedPath());
        if (loaded.Name().IsEmpty()) ZThrow(ZTranslate("The XML does not contain any elements."));
        // Checked whole before anything changes: a folder the tree cannot show never reaches
        // the library.
        ZValidatePresetsDocument(loaded);
        if (!ZQuestionBox(
                Text("This function will replace remove all presets in selected directory and replace "
                     "them with presets loaded from the file. Are you sure you want to continue?"),
                this, true))
            return;
        // Copied out first, because ClearChildren below frees the folder's node unless the root is
        // the one selected.
        ZXmlItem* target = folder->item;
        // No node may point into the folder's old content once it is gone.
        folders->SetSelectedItem(folders->root, false);
        folders->firstVisible = nullptr;
        folders->root->ClearChildren();
        // Index 0 each time, since every Delete shortens the list and the rest move up; a rising
        // index would skip every second item.
        while (target->GetSubItemCount() > 0)
            target->GetSubItemAt(0)->Delete();
        target->CopyChildren(loaded, target->GetParent(), target->GetDepth());
        // The nodes are made anew from the whole document and the root ends up selected, as the
        // node of the chosen folder is gone.
        RebuildFolders();
        SavePresetsFile();
    });
}
