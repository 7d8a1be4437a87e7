#include "presetui/ZPresetWindowBase.h"

#include <vector>

#include "core/ZException.h"
#include "core/ZTranslate.h"
#include "dialogs/ZEditTextBox.h"
#include "dialogs/ZFileDialog.h"
#include "dialogs/ZMessageBoxes.h"
#include "gui/layout/ZLayout.h"
#include "presets/ZPresetData.h"

namespace {

constexpr uint8_t OneLine = 24;

ZContentRef Text(const char* text) {
    return ZContentRef(ZTranslate(ZString(text)), OneLine);
}

std::vector<ZFileDialog::Filter> PresetDirectoryFilters() {
    return {ZFileDialog::Filter(ZTranslate("Preset directories"), ZString("zpresets"))};
}

void ValidateFolder(const ZXmlItem& folder, int32_t level) {
    for (const ZXmlItem* sub : folder.GetSubItems()) {
        if (ZIsDirectoryItem(*sub)) {
            sub->GetRequiredAttribute(ZString("Name"));
            if (level + 1 > ZPresetManagerBase::MaxReceivedLevels)
                ZThrow(ZTranslate("Invalid file contents. XML elements are nested too deeply."),
                       ZException::InvalidData);
            ValidateFolder(*sub, level + 1);
        } else if (ZIsPresetItem(*sub)) {
            auto* preset = const_cast<ZXmlItem*>(sub);
            if (preset->HasAttribute(ZString("compressed")) &&
                !ZIsValidPresetBody(preset->GetText(), ZPresetManagerBase::MaxDataBytes))
                ZThrow(ZTranslate("Invalid file contents."), ZException::InvalidData);
        }
    }
}

} // namespace

void ZValidatePresetsDocument(const ZXmlItem& root) {
    ValidateFolder(root, 0);
}

ZPresetWindowBase::ZPresetWindowBase(ZControl* owner, const ZString& windowName, const ZString& windowCaption,
                                     ZPresetManagerBase& presets)
    : ZWindow(owner, windowName, windowCaption), manager(presets) {
    auto* columns = new ZLayoutHorizontal(this);

    auto* left = new ZControl(this, ZString("FoldersPanel"));
    columns->AddControl(left);
    auto* folderButtons = new ZControl(left, ZString("FolderButtons"));
    (new ZLayoutBottom(left))->AddControl(folderButtons);
    folders = new ZTreeControlT<PresetTree>(left, ZString("tree"));
    folders->SetOption(ZTreeControlT<PresetTree>::ShowRoot, true);
    folders->SetOption(ZTreeControlT<PresetTree>::OwnsRoot, true);
    folders->SetOption(ZTreeControlT<PresetTree>::ItemChecks, false);
    (new ZLayoutHorizontal(left))->AddControl(folders);
    folders->onSelectionChanged.AddHandler(this, &ZPresetWindowBase::OnFolderSelected);

    auto* row = new ZLayoutHorizontal(folderButtons);
    auto addButton = [&](ZControl* parent, ZLayout* layout, const char* name, const char* text,
                         void (ZPresetWindowBase::*handler)(ZOnClickParams*)) {
        auto* button = new ZButton(parent, ZString(name), Text(text), this, handler);
        layout->AddControl(button);
        return button;
    };
    addFolderButton = addButton(folderButtons, row, "AddFolder", "Add", &ZPresetWindowBase::OnAddFolderClick);
    renameFolderButton =
        addButton(folderButtons, row, "RenameFolder", "Rename", &ZPresetWindowBase::OnRenameFolderClick);
    deleteFolderButton =
        addButton(folderButtons, row, "DeleteFolder", "Delete", &ZPresetWindowBase::OnDeleteFolderClick);
    exportButton = addButton(folderButtons, row, "Export", "Export", &ZPresetWindowBase::OnExportClick);
    importButton = addButton(folderButtons, row, "Import", "Import", &ZPresetWindowBase::OnImportClick);

    auto* right = new ZControl(this, ZString("PresetsPanel"));
    columns->AddControl(right);
    auto* presetButtons = new ZControl(right, ZString("PresetButtons"));
    (new ZLayoutBottom(right))->AddControl(presetButtons);
    list = new ZListBox(right, ZString("list"));
    (new ZLayoutHorizontal(right))->AddControl(list);
    list->onEnter.AddHandler(this, &ZPresetWindowBase::OnListEnter);

    auto* presetRow = new ZLayoutHorizontal(presetButtons);
    loadButton = addButton(presetButtons, presetRow, "LoadPreset", "Load", &ZPresetWindowBase::OnLoadClick);
    addPresetButton =
        addButton(presetButtons, presetRow, "AddPreset", "Add", &ZPresetWindowBase::OnAddPresetClick);
    replaceButton =
        addButton(presetButtons, presetRow, "ReplacePreset", "Replace", &ZPresetWindowBase::OnReplaceClick);
    deletePresetButton = addButton(presetButtons, presetRow, "DeletePreset", "Delete",
                                   &ZPresetWindowBase::OnDeletePresetClick);
}

ZPresetWindowBase::~ZPresetWindowBase() {
    if (manager.window == this) manager.window = nullptr;
}

void ZPresetWindowBase::Open(ZControl* parent) {
    document = manager.OpenWindowDocument(parent);
    document->changeEvent.AddHandler(this, &ZPresetWindowBase::OnDocumentChanged);
    ShowFolders(document->GetRoot());
    Actualise();
}

void ZPresetWindowBase::ShowFolders(ZXmlItem& root) {
    auto* node = new PresetTree;
    folders->SetRoot(node); // the tree owns the new root, also when building it throws
    folders->SetSelectedItem(node, false);
    node->Build(root);
}

void ZPresetWindowBase::SelectFolder(PresetTree* folder) {
    if (!folder) return;
    folders->SetSelectedItem(folder, false);
    folders->EnsureVisible(folder);
}

ZXmlItem* ZPresetWindowBase::GetSelectedPreset() const {
    if (!list || !list->IsValidIndex(list->currentItem)) return nullptr;
    ZListBoxItem* row = list->GetItem(list->currentItem);
    return row->userData.kind == ZItemUserData::Borrowed ? static_cast<ZXmlItem*>(row->userData.data)
                                                         : nullptr;
}

void ZPresetWindowBase::Actualise() {
    const int32_t row = list->currentItem;
    list->CreateItemList();
    list->items->Clear();
    if (!folders->selected && folders->root) folders->SetSelectedItem(folders->root, false);
    PresetTree* folder = folders->selected;
    if (folder && folder->item) {
        for (ZXmlItem* sub : folder->item->GetSubItems()) {
            if (!ZIsPresetItem(*sub)) continue;
            auto* item = new ZListBoxItem;
            try {
                manager.FillPresetContent(*sub, item->content, list);
            } catch (const ZException&) {
                // A preset whose row cannot be made is left out of the list.
                delete item;
                continue;
            }
            item->userData.SetPointer(sub);
            list->items->Add(item);
        }
    }
    const int32_t count = list->GetItemCount();
    list->currentItem = list->anchorItem = count == 0 ? 0 : std::min(std::max(row, 0), count - 1);
    const bool belowRoot = folder && folder->parent;
    renameFolderButton->SetEnabled(belowRoot);
    deleteFolderButton->SetEnabled(belowRoot);
    loadButton->SetEnabled(count > 0);
    replaceButton->SetEnabled(count > 0);
    deletePresetButton->SetEnabled(count > 0);
    list->Actualise();
    ZControl::Actualise();
}

void ZPresetWindowBase::UpdateCurrentPresetIndex(ZXmlItem* preset) {
    ZArray<ZXmlItem*> presets;
    if (ZXmlItem* root = GetDocumentRoot()) ZCollectPresetItems(*root, presets);
    manager.currentPresetIndex = -1;
    for (int32_t i = 0; i < presets.GetCount(); ++i)
        if (presets[i] == preset) manager.currentPresetIndex = i;
}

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
    if (saving_ || !folders->root) return;
    const ZXmlItem* selected = folders->selected ? folders->selected->item : nullptr;
    Guarded([&] {
        RebuildFolders();
        if (PresetTree* node = folders->root->FindNode(selected)) {
            folders->SetSelectedItem(node, false);
            Actualise();
        }
    });
}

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
        if (!folder || !folder->parent) return;
        if (!ZQuestionBox(Text("Are you sure you want to delete selected folder including all presets and "
                               "subfolders?"),
                          this, true))
            return;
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
        try {
            manager.LoadPresetItem(*preset, this);
        } catch (...) {
            UpdateCurrentPresetIndex(preset);
            throw;
        }
        UpdateCurrentPresetIndex(preset);
    });
}

void ZPresetWindowBase::OnAddPreset() {
    Guarded([&] {
        PresetTree* folder = GetSelectedFolder();
        if (!folder || !folder->item) return;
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
        preset->Delete();
        Actualise(); // the list lets go of the row before the save
        SavePresetsFile();
    });
}

void ZPresetWindowBase::OnExportFolder() {
    Guarded([&] {
        PresetTree* folder = GetSelectedFolder();
        if (!folder || !folder->item) return;
        ZFileDialog dialog(this, ZString("ExportPresets"), ZFileDialog::Save,
                           ZTranslate("Export preset directory"), PresetDirectoryFilters());
        if (dialog.ShowModal(this) != ModalOk) return;
        // Written beside the target and renamed over it, so a failed export leaves an old file.
        folder->item->SaveToFile(dialog.GetSelectedPath(), false, "utf-8");
    });
}

void ZPresetWindowBase::OnImportFolder() {
    Guarded([&] {
        PresetTree* folder = GetSelectedFolder();
        if (!folder || !folder->item) return;
        ZFileDialog dialog(this, ZString("ExportPresets"), ZFileDialog::Open,
                           ZTranslate("Import preset directory"), PresetDirectoryFilters());
        if (dialog.ShowModal(this) != ModalOk) return;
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
        ZXmlItem* target = folder->item;
        // No node may point into the folder's old content once it is gone.
        folders->SetSelectedItem(folders->root, false);
        folders->firstVisible = nullptr;
        folders->root->ClearChildren();
        while (target->GetSubItemCount() > 0)
            target->GetSubItemAt(0)->Delete();
        target->CopyChildren(loaded, target->GetParent(), target->GetDepth());
        RebuildFolders();
        SavePresetsFile();
    });
}
