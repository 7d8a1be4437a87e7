#include "dialogs/ZFileDialog.h"

#include "core/ZFileFilter.h"
#include "dialogs/ZDialogScript.h"

ZString ZFileDialog::ComposeSavePath(const ZString& typed, const ZFileFilter* chosen) {
    if (typed.IsEmpty() || !chosen || chosen->GetExtensions().GetCount() != 1) return typed;
    const ZString extension = chosen->GetFirstExtension();
    if (extension.IsEmpty()) return typed;
    ZString suffix(".");
    suffix += extension;
    const int32_t n = suffix.GetLength();
    if (typed.GetLength() >= n && ZString::CompareNoCase(typed.Mid(typed.GetLength() - n), suffix) == 0)
        return typed;
    ZString path = typed;
    path += suffix;
    return path;
}

ZFileDialog::ZFileDialog(ZControl*, const ZString& name, Mode mode, const ZString& caption,
                         const std::vector<Filter>& filters)
    : mode_(mode), filters_(filters) {
    this->name = name;
    this->caption = caption;
}

int32_t ZFileDialog::ShowModal(ZControl*) {
    ZDialogScript::FileDialogShown shown;
    shown.name = name;
    shown.caption = caption;
    shown.save = mode_ == Save;
    shown.filters = filters_;
    ZString path;
    if (!ZDialogScript::TakeFileAnswer(shown, path)) return ModalCancel;
    path_ = path;
    return ModalOk;
}
