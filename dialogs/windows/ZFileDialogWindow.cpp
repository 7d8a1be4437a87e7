/*
 * Shows a modal window for choosing a file to open or a name to save under, and registers it with
 * ZFileDialog. ShowFileDialogWindow builds the window, applies the caller's presets, plays a
 * queued scripted answer if there is one and runs the modal loop. The selector holds the current
 * directory and the path editor is refreshed from it; in save mode the file name comes from the
 * name editor instead of the list. The OK button and the activation of a file both end in
 * ConfirmAndClose. LoadState restores stored values in an order that lets fixed presets win over
 * them.
 */
#include "dialogs/windows/ZFileDialogWindow.h"

#include <climits>
#include <cstdlib>
#include <string>

#include "controls/ZButton.h"
#include "controls/ZStatic.h"
#include "controls/edit/ZEdit.h"
#include "controls/files/ZFileSelector.h"
#include "controls/menu/ZMenu.h"
#include "core/ZFile.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "dialogs/ZDialogScript.h"
#include "dialogs/ZFileDialog.h"
#include "dialogs/ZMessageBoxes.h"
#include "dialogs/windows/ZDialogPlayback.h"
#include "gui/ZWindows.h"
#include "gui/control/ZPanel.h"
#include "gui/layout/ZLayout.h"
#include "io/ZXmlItem.h"
#include "platform/win32/WindowEmulation.h"

namespace {

const char* const WindowHelp = "<p><name>File selection window</name> serves to select a file to save data "
                               "to or load from. You can see a "
                               "file selector in the middle of the window. File selector contains a "
                               "directory tree you use to move across "
                               "the file system. In many cases the range is limited to a subtree to maintain "
                               "better organisation. Next to "
                               "the tree you can see list of files present in selected directory. There is a "
                               "splitter between both of them "
                               "you can use to change size of both of the lists.</p>";

std::string SystemText(const ZString& path) {
    ZBuffer utf8 = path.ToUTF8();
    // The length is passed along, so the result does not depend on a terminating zero in the
    // buffer.
    return std::string(reinterpret_cast<const char*>(utf8.GetData()), size_t(utf8.GetSize()));
}

// The real path (links followed); "" when it cannot be resolved.
std::string RealPath(const ZString& path) {
    // With a null second argument realpath allocates the result itself, so it has to be released
    // with free once it is copied.
    char* resolved = realpath(SystemText(path).c_str(), nullptr);
    if (!resolved) return std::string();
    std::string text = resolved;
    free(resolved);
    return text;
}

// True for a name that stays within one directory: no separator of either kind, no embedded zero,
// and neither "." nor "..". So "a.b" passes and "a/b" does not; an empty name passes too.
bool IsOneName(const ZString& name) {
    for (int32_t i = 0; i < name.GetLength(); ++i)
        if (name[i] == u'/' || name[i] == u'\\' || name[i] == 0) return false;
    return ZString::Compare(name, ZString("..")) != 0 && ZString::Compare(name, ZString(".")) != 0;
}

// Returns -1 when no window was shown, otherwise the modal result. path is written only for
// ModalOk, so a cancelled dialog leaves the caller's value as it was.
int32_t ShowFileDialogWindow(ZFileDialog& dialog, ZControl* owner, ZString& path) {
    // The window is shown whenever its user can answer it: on a display, and on the headless
    // back end while an idle script stands for the user. Headless otherwise, and headless with
    // an answer queued, the script answers as it stands.
    if (!ZCanShowDialogWindows()) return -1;
    if (!Win32IsX11() && (!ZDialogWaitsForUser() || ZDialogScript::HasQueuedFileAnswer())) return -1;
    ZFileDialogWindow window(dialog.name, dialog.save, dialog.caption, dialog.filters, dialog.rootPath,
                             dialog.options);
    // The folder comes before the file name, because SetFileName selects the file in the
    // selector's current directory.
    if (dialog.pathPreset) window.SetPath(dialog.presetPath, dialog.pathFixed);
    if (dialog.fileNamePreset) window.SetFileName(dialog.presetFileName, dialog.fileNameFixed);
    // A scripted answer is given through the window as its user would give it: its folder
    // chosen, the file selected (or its name typed), then OK; or Cancel.
    ZString answer;
    // 0 means that nothing is queued, 1 that answer holds a path; any other value presses Cancel.
    if (const int32_t scripted = ZDialogScript::TakeQueuedFileAnswer(dialog.DescribeForScript(), answer)) {
        ZShowForAnswer(window, 0);
        if (scripted == 1) {
            // SetPath wants a folder relative to the root: for the answer /data/in/a.txt and the
            // root /data, the folder is "in" and the name typed or selected below is "a.txt".
            window.SetPath(ZFile::GetRelativePath(ZFile::ExtractDirectory(answer), window.GetRootPath()),
                           false);
            const ZString name = ZFile::GetFileName(answer);
            // The name editor exists only in save mode; when opening, the file is selected in the
            // list instead.
            if (dialog.save)
                ZTypeAnswer(*window.fileNameEdit, name);
            else
                window.SetFileName(name, false);
            // The click takes the same way as a user's, so OnOk still checks the choice and may
            // ask about overwriting.
            ZClickAnswer(*window.ok);
        } else {
            ZClickAnswer(*window.cancel);
        }
    }
    const int32_t result = window.ShowModal(owner);
    if (result == ZControl::ModalOk) path = window.GetSelectedPath();
    return result;
}

} // namespace

void ZInstallFileDialogWindow() {
    ZFileDialog::SetWindow(&ShowFileDialogWindow);
}

// The filter list is kept as a pointer, not copied, so it must outlive the window. The controls
// are made in an order the later steps rely on: the selector and the filter button before
// ApplyFilter, and all of them before the layouts that take them.
ZFileDialogWindow::ZFileDialogWindow(const ZString& windowName, bool saveMode, const ZString& windowCaption,
                                     const ZFileFilterList* fileFilters, const ZString& rootPath,
                                     uint16_t options)
    : ZControl(nullptr, windowName), save(saveMode), filters(fileFilters) {
    ZRect area{0, 0, -1, -1};
    GetWorkArea(area, nullptr);
    SetUpWindow(nullptr, windowCaption, 0, {0, 0},
                {(area.right - area.left + 1) / 3, (area.bottom - area.top + 1) / 3}, false);
    // A third of the work area may hold less than the dialog's rows and buttons need: the window
    // opens at least at the size its controls measure.
    autoDetectMinimalSize = true;
    autoSaveState = true;
    saveOnlyWhenAccepted = true;
    saveWindowPos = saveWindowSize = true;
    saveSubControlState = false;
    captionButtons = uint8_t(captionButtons & ~HelpButton);
    SetHelp(ZTranslate(ZString(WindowHelp)));

    pathEdit = new ZEdit(this, ZString("path"), ZString(), true);
    AddLabeledControl(ZTranslate("Path"), pathEdit);
    pathEdit->layoutBorderY = 4;
    // Besides its meaning for the control, this flag tells LoadState whether a stored path may
    // replace the current one; SetPath clears it for a fixed folder.
    pathEdit->enableSaveState = true;
    pathEdit->onEnter.AddHandler(this, &ZFileDialogWindow::OnPathEntered);
    pathEdit->SetHelp(ZTranslate(
        "<name>Path</name> contains current path. Write a different one and press enter to get into it."));
    // The editor is hidden rather than left out, since the other methods write to it without
    // checking for null.
    if (options & ZFileDialog::ListOnly) pathEdit->SetVisible(false);

    selector = new ZFileSelector(this, ZString("fileselector"), rootPath, filters, options);
    selector->SetMinVisibleRows(16);
    selector->enableSaveState = true;
    SetOverlayControl(selector);
    selector->onDirectoryChanged.AddHandler(this, &ZFileDialogWindow::OnDirectoryChanged);
    selector->onFileClicked.AddHandler(this, &ZFileDialogWindow::OnFileClicked);
    selector->onFileActivated.AddHandler(this, &ZFileDialogWindow::OnFileActivated);

    ZStatic* fileNameLabel = nullptr;
    if (save) {
        fileNameLabel = new ZStatic(this, ZString("filenamelabel"), ZContentRef(ZTranslate("Filename"), 24));
        fileNameLabel->layoutRatioX = 0;
        // A fixed cell of a row keeps its size: as wide as the text.
        int32_t textWidth = 0, textHeight = 0;
        fileNameLabel->GetContentSize(textWidth, textHeight);
        // A text that measures nothing leaves the label at its default width; a text 60 wide gives
        // a label 68 wide.
        if (textWidth > 0) fileNameLabel->sizeX = textWidth + 8;
        fileNameEdit = new ZEdit(this, ZString("filename"), ZString(), true);
        fileNameEdit->layoutBorderX = fileNameEdit->layoutBorderY = 4;
        fileNameEdit->SetHelp(
            ZTranslate("<name>Filename</name> contains current filename to save data to. It is "
                       "modified automatically when you select an existing file or you can "
                       "modify it manually."));
    }
    if (FilterCount() > 0) {
        filterButton = new ZButton(this, ZString("filter"), ZContentRef(ZTranslate("Filter"), 24), this,
                                   &ZFileDialogWindow::ShowFilterMenu);
        // With a single filter the button only shows which one applies, as there is nothing to
        // choose.
        filterButton->SetEnabled(FilterCount() > 1);
        filterButton->SetHelp(
            ZTranslate("<name>Filter button</name> changes current filter, which modifies files "
                       "shown in the file list. It may also define resulting file extension."));
        // Needs filterButton to exist already, as it sets the button's text.
        ApplyFilter();
    } else {
        selector->Refresh(ZString());
    }
    custom = new ZPanel(this, ZString("custom"), false);
    custom->saveSubControlState = true;

    ok = new ZButton(this, ZString("ok"), int32_t(ZButton::KindOk));
    ok->modalValue = 0; // OnOk decides
    ok->MakeDefault();
    ok->onClick.AddHandler(this, &ZFileDialogWindow::OnOk);
    cancel = new ZButton(this, ZString("cancel"), int32_t(ZButton::KindCancel));
    cancel->modalValue = ModalCancel;

    // As in the text prompt, a bottom row made earlier lies lower: the buttons at the very bottom,
    // then the custom panel, the filter button and, in save mode, the file name row on top.
    auto* buttons = new ZLayoutBottom(this);
    buttons->AddControl(ok);
    buttons->AddControl(cancel);
    (new ZLayoutBottom(this))->AddControl(custom);
    if (filterButton) (new ZLayoutBottom(this))->AddControl(filterButton);
    if (save) {
        auto* row = new ZLayoutBottom(this);
        row->AddControl(fileNameLabel);
        row->AddControl(fileNameEdit);
        fileNameEdit->SetFocus();
    } else {
        selector->list->SetFocus();
    }
    ShowCurrentDirectory();
}

ZFileDialogWindow::~ZFileDialogWindow() {
    currentFilterCopy.Clear();
    // Forgotten first: a closing menu tells OnFilterChosen, which must not read it any more.
    ZMenu* menu = filterMenu;
    filterMenu = nullptr;
    if (ownsFilterMenu) delete menu;
}

// Null when the index is outside the list. With no filters no index passes the test, so the list
// pointer is not followed.
const ZFileFilter* ZFileDialogWindow::CurrentFilter() const {
    return currentFilter >= 0 && currentFilter < FilterCount() ? (*filters)[currentFilter] : nullptr;
}

// Hides the extension only when the filter has exactly one and the name ends in it, whatever the
// case: for a filter with just "txt", "Report.TXT" becomes "Report". With several extensions the
// name stays whole, because the removed one could not be told from the filter. GetFileName passes
// the edited text and the same filter to ComposeSavePath.
ZString ZFileDialogWindow::WithoutFilterExtension(const ZString& fileName) const {
    const ZFileFilter* filter = CurrentFilter();
    if (!filter || filter->GetExtensions().GetCount() != 1) return fileName;
    if (ZString::CompareNoCase(ZFile::GetExtension(fileName), filter->GetFirstExtension()) != 0)
        return fileName;
    return ZFile::RemoveExtension(fileName);
}

ZString ZFileDialogWindow::GetFileName() {
    if (!save) return selector->GetFileName();
    return ZFileDialog::ComposeSavePath(fileNameEdit->GetText(), CurrentFilter());
}

// Built on the selector's directory, not on the path editor's text: a path that was typed but not
// confirmed with Enter has no effect on the result.
ZString ZFileDialogWindow::GetSelectedPath() {
    return ZFile::ResolveRelativePath(selector->GetDirectory(), GetFileName());
}

ZString ZFileDialogWindow::GetRootPath() {
    return selector->GetRootPath();
}

ZString ZFileDialogWindow::GetRelativePath() {
    return selector->GetRelativePath();
}

// Compares real paths, so that a link inside the root that leads out of it does not count as
// reachable. Both paths must resolve, and the folder must be ready.
bool ZFileDialogWindow::IsReachable(const ZString& relativePath) {
    const ZString root = GetRootPath();
    const ZString full = ZFile::ResolveRelativePath(root, relativePath);
    if (!ZFile::IsReadyDirectory(full)) return false;
    const std::string inside = RealPath(full);
    const std::string top = RealPath(root);
    if (inside.empty() || top.empty()) return false;
    // The root "/" needs its own case, since the prefix built below would be "//" and match
    // nothing.
    if (top == "/" || inside == top) return true;
    // The slash is part of the compared prefix: with the root /data, "/data/sub" matches on its
    // first 6 characters, while "/database" does not.
    return inside.compare(0, top.size() + 1, top + "/") == 0;
}

// Takes a folder relative to the root. An unreachable one brings up an error box and changes
// neither the directory nor the fixed state, so callers that must stay silent ask IsReachable
// first, as LoadState does.
void ZFileDialogWindow::SetPath(const ZString& relativePath, bool fixed) {
    if (!IsReachable(relativePath)) {
        ZErrorBox(ZContentRef(ZTranslate("Sorry, this directory is not accessible."), 24), this, ZString());
        return;
    }
    selector->SetPath(relativePath, ZString());
    ShowCurrentDirectory();
    pathEdit->enableSaveState = !fixed;
    // Remembered because loading the selector's stored state moves it to another folder; LoadState
    // then returns to this one.
    if (fixed) fixedPath_ = relativePath;
}

void ZFileDialogWindow::SetFileName(const ZString& fileName, bool fixed) {
    selector->SelectFile(fileName);
    // A fixed name makes LoadState skip both the selector's stored state and the stored file name.
    selector->enableSaveState = !fixed;
    if (!save) return;
    fileNameEdit->SetText(WithoutFilterExtension(fileName));
    // The whole name is selected, so that typing replaces it.
    fileNameEdit->SetSelection(0, INT_MAX);
}

void ZFileDialogWindow::ShowCurrentDirectory() {
    pathEdit->SetText(GetRelativePath());
}

void ZFileDialogWindow::TakeSelectedFileName() {
    if (!save) return;
    const ZString name = selector->GetFileName();
    // With no file selected, a name the user has typed is kept.
    if (name.IsEmpty()) return;
    fileNameEdit->SetText(WithoutFilterExtension(name));
    fileNameEdit->SetSelection(0, INT_MAX);
}

// Gives the selector a list holding just the chosen filter. When there are filters, currentFilter
// must be a valid index, as the chosen filter is used without a null check; OnFilterChosen and
// LoadState test the range before they set it.
void ZFileDialogWindow::ApplyFilter() {
    if (FilterCount() == 0) {
        selector->SetFilters(nullptr);
        if (filterButton) filterButton->SetVisible(false);
        return;
    }
    currentFilterCopy.Clear();
    const ZFileFilter* chosen = CurrentFilter();
    ZString extensions;
    // Joins the extensions into the form the filter's constructor is given: "jpg" and "png" become
    // "jpg;png".
    for (int32_t i = 0; i < chosen->GetExtensions().GetCount(); ++i) {
        if (i) extensions += ";";
        extensions += chosen->GetExtensions()[i];
    }
    currentFilterCopy.Add(new ZFileFilter(chosen->GetDescription(), extensions));
    selector->SetFilters(&currentFilterCopy);
    filterButton->SetVisible(true);
    filterButton->SetContent(ZContentRef(ZFileDialog::GetFilterText(*chosen), 24));
}

void ZFileDialogWindow::ShowFilterMenu(ZOnClickParams*) {
    if (FilterCount() <= 1) return;
    ZMenu* previous = filterMenu;
    // Cleared before the old menu is deleted, so that a close notification sent by the deletion
    // finds no menu in OnFilterChosen and returns.
    filterMenu = nullptr;
    if (ownsFilterMenu) delete previous;
    filterMenu = new ZMenu(nullptr, ZString("FilterMenu"));
    ownsFilterMenu = true;
    for (int32_t i = 0; i < FilterCount(); ++i)
        filterMenu->AddItem(new ZMenuItem(ZContentRef(ZFileDialog::GetFilterText(*(*filters)[i]), 24), i));
    filterMenu->onClose.AddHandler(this, &ZFileDialogWindow::OnFilterChosen);
    filterMenu->Show(this);
}

// Each item's value is its filter's index, so the chosen value can be used directly; one outside
// the list leaves the filter unchanged. The menu is not deleted here, during its own notification,
// but by the next ShowFilterMenu or the destructor.
void ZFileDialogWindow::OnFilterChosen(ZOnNotifyParams*) {
    if (!filterMenu) return;
    const int32_t index = filterMenu->GetChosenValue();
    if (index < 0 || index >= FilterCount()) return;
    currentFilter = index;
    ApplyFilter();
}

void ZFileDialogWindow::OnPathEntered(ZOnNotifyParams*) {
    SetPath(pathEdit->GetText(), false);
}

void ZFileDialogWindow::OnDirectoryChanged(ZOnNotifyParams*) {
    ShowCurrentDirectory();
}

void ZFileDialogWindow::OnFileClicked(ZOnNotifyParams*) {
    TakeSelectedFileName();
}

// Activating a directory enters it; activating a file accepts it at once, without the checks of
// OnOk.
void ZFileDialogWindow::OnFileActivated(ZOnNotifyParams*) {
    const auto* item = selector->list->GetCurrentItem();
    if (!item) return;
    if (item->directory) {
        SetPath(ZFile::ResolveRelativePath(GetRelativePath(), item->name), false);
        return;
    }
    // Must come before ConfirmAndClose, which in save mode reads the name from the editor.
    TakeSelectedFileName();
    ConfirmAndClose(ModalOk);
}

// A name is required and must not be that of a directory. Opening also needs the file to exist,
// while saving accepts a new one. A refused choice leaves the window open.
void ZFileDialogWindow::OnOk(ZOnClickParams*) {
    const ZString path = GetSelectedPath();
    const bool valid =
        !GetFileName().IsEmpty() && (save || ZFile::Exists(path)) && !ZFile::DirectoryExists(path);
    if (!valid) {
        ZInformationBox(ZContentRef(ZTranslate("You have to select a file."), 24), this, ZString());
        return;
    }
    ConfirmAndClose(ModalOk);
}

void ZFileDialogWindow::ConfirmAndClose(int32_t result) {
    if (result == ModalOk && save && confirmOverwrite) {
        const ZString path = GetSelectedPath();
        if (ZFile::Exists(path)) {
            const ZString question =
                ZFormat(ZTranslate("Are you sure you want to rewrite file \"{0}\"?")).Arg(path).ToString();
            // Any answer but Yes returns before EndModal, so the user can pick another name.
            if (!ZQuestionBox(ZContentRef(question, 24), this, false, ZString())) return;
        }
    }
    EndModal(result);
}

bool ZFileDialogWindow::SaveState(ZXmlItem& item) {
    ZWindowLock lock(this, false);
    ZControl::SaveState(item);
    selector->SaveState(*item.GetOrAddSubItem(ZString("Selector")));
    custom->SaveState(*item.GetOrAddSubItem(ZString("Custom")));
    // Stored under the same condition as LoadState reads it; with one filter there is no choice to
    // remember.
    if (FilterCount() > 1) item.SetAttribute(ZString("filterindex"), currentFilter);
    // The path is stored relative to the root, which is the form IsReachable and SetPath take.
    item.SetAttribute(ZString("Path"), GetRelativePath());
    item.SetAttribute(ZString("FileName"), GetFileName());
    return true;
}

// The order matters: the selector's state comes first as it moves the directory, then the filter,
// then the stored path, and the file name last, because it is selected in the directory reached by
// then.
void ZFileDialogWindow::LoadState(ZXmlItem& item) {
    ZWindowLock lock(this, true);
    ZControl::LoadState(item);
    if (selector->enableSaveState) {
        selector->LoadState(*item.GetOrAddSubItem(ZString("Selector")));
        // A stored tree selection through a link out of the root is not followed: the root it is.
        if (!IsReachable(GetRelativePath())) {
            selector->SetPath(ZString(), ZString());
            ShowCurrentDirectory();
        }
        // The stored tree state selected its own folder: a fixed folder wins over it.
        if (!pathEdit->enableSaveState) SetPath(fixedPath_, true);
    }
    custom->LoadState(*item.GetOrAddSubItem(ZString("Custom")));
    if (FilterCount() > 1 && item.HasAttribute(ZString("filterindex"))) {
        // An index the filters do not have (they changed since) is ignored.
        const int64_t index = ZString::ToInt64(item.GetAttribute(ZString("filterindex"), ZString()));
        // The range is tested on the 64-bit value before it is narrowed: 4294967297 would
        // otherwise turn into 1 and pass as a valid index.
        if (index >= 0 && index < FilterCount()) {
            currentFilter = int32_t(index);
            ApplyFilter();
        }
    }
    // The filter may just have changed what the list shows, so the file named in the editor is
    // selected again.
    if (save) selector->SelectFile(GetFileName());
    // A stored folder outside the root, or one that is gone, is ignored without a box.
    if (pathEdit->enableSaveState && item.HasAttribute(ZString("Path"))) {
        const ZString path = item.GetAttribute(ZString("Path"), ZString());
        if (IsReachable(path)) SetPath(path, false);
    }
    if (selector->enableSaveState && item.HasAttribute(ZString("FileName"))) {
        const ZString fileName = item.GetAttribute(ZString("FileName"), ZString());
        // Only a single name is taken, since GetSelectedPath resolves it against the current
        // directory and a name with separators or ".." could lead elsewhere.
        if (IsOneName(fileName)) SetFileName(fileName, true);
    }
}
