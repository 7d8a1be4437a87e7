#include "dialogs/ZFileDialog.h"

#include "dialogs/ZDialogScript.h"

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
