/*
 * Answers a modal file choice through an installed window function or, when there is none or it
 * reports no display, through the script. Presets and filters are set before ShowModal, which
 * hands the whole dialog to the window function. The selected path changes on confirmation alone,
 * so a cancelled run keeps the path of an earlier one.
 */
#include "dialogs/ZFileDialog.h"

#include <atomic>

#include "dialogs/ZDialogScript.h"

namespace {

std::atomic<ZFileDialog::Window> TheWindow{nullptr};

} // namespace

ZString ZFileDialog::ComposeSavePath(const ZString& typed, const ZFileFilter* chosen) {
    // With several extensions there is no single one to add, so the name is returned as typed.
    if (typed.IsEmpty() || !chosen || chosen->GetExtensions().GetCount() != 1) return typed;
    const ZString extension = chosen->GetFirstExtension();
    if (extension.IsEmpty()) return typed;
    ZString suffix(".");
    suffix += extension;
    const int32_t n = suffix.GetLength();
    // The length test keeps the start passed to Mid from going negative. With the extension "htm",
    // "a.HTM" stays as it is, while "htm" (3 characters against 4) becomes "htm.htm".
    if (typed.GetLength() >= n && ZString::CompareNoCase(typed.Mid(typed.GetLength() - n), suffix) == 0)
        return typed;
    ZString path = typed;
    path += suffix;
    return path;
}

ZString ZFileDialog::GetFilterText(const ZFileFilter& filter) {
    ZString text = filter.GetDescription();
    const ZStringList& extensions = filter.GetExtensions();
    if (extensions.GetCount() == 0) return text;
    text += " (";
    for (int32_t i = 0; i < extensions.GetCount(); ++i) {
        if (i) text += ";";
        text += extensions[i];
    }
    text += ")";
    return text;
}

void ZFileDialog::SetWindow(Window window) {
    TheWindow.store(window);
}

ZFileDialog::ZFileDialog(const ZString& dialogName, bool saveMode, const ZString& dialogCaption,
                         const ZFileFilterList* fileFilters, const ZString& root, uint16_t dialogOptions)
    : save(saveMode), filters(fileFilters), rootPath(root), options(dialogOptions) {
    name = dialogName;
    caption = dialogCaption;
}

// The control argument is ignored; the root stays empty and the options keep their default.
ZFileDialog::ZFileDialog(ZControl*, const ZString& dialogName, Mode mode, const ZString& dialogCaption,
                         const std::vector<Filter>& pairs)
    : save(mode == Save) {
    name = dialogName;
    caption = dialogCaption;
    ownFilters_ = new ZFileFilterList;
    for (const Filter& f : pairs)
        ownFilters_->Add(new ZFileFilter(f.first, f.second));
    // Readers go through filters in both cases; ownFilters_ just marks the list that the
    // destructor must delete, and stays null for a borrowed one.
    filters = ownFilters_;
}

ZFileDialog::~ZFileDialog() {
    delete ownFilters_;
}

void ZFileDialog::SetPath(const ZString& relativePath, bool fixed) {
    presetPath = relativePath;
    // The flag tells a preset empty path from no preset at all.
    pathPreset = true;
    pathFixed = fixed;
}

void ZFileDialog::SetFileName(const ZString& fileName, bool fixed) {
    presetFileName = fileName;
    fileNamePreset = true;
    fileNameFixed = fixed;
}

ZDialogScript::FileDialogShown ZFileDialog::DescribeForScript() const {
    ZDialogScript::FileDialogShown shown;
    shown.name = name;
    shown.caption = caption;
    shown.save = save;
    if (filters)
        for (const ZFileFilter* f : *filters) {
            ZString extensions;
            for (int32_t i = 0; i < f->GetExtensions().GetCount(); ++i) {
                if (i) extensions += ";";
                extensions += f->GetExtensions()[i];
            }
            shown.filters.emplace_back(f->GetDescription(), extensions);
        }
    return shown;
}

int32_t ZFileDialog::ShowModal(ZControl* owner) {
    // The pointer is loaded once, so a concurrent SetWindow(nullptr) cannot clear it between the
    // test and the call.
    if (Window window = TheWindow.load()) {
        ZString chosen;
        const int32_t result = window(*this, owner, chosen);
        // A negative result falls through to the script; any other result but ModalOk counts as a
        // cancel.
        if (result >= 0) {
            if (result == ModalOk) path_ = chosen;
            return result == ModalOk ? ModalOk : ModalCancel;
        }
    }
    ZString path;
    if (!ZDialogScript::TakeFileAnswer(DescribeForScript(), path)) return ModalCancel;
    path_ = path;
    return ModalOk;
}
