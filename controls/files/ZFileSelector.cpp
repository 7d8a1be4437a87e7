/*
 * Keeps a file list in step with the folder current in a directory tree. The folder is stored
 * nowhere else: GetDirectory asks the tree, so the tree has to move before Refresh runs. A
 * selection in the tree arrives at OnTreeSelectionChanged, which refills the list and then posts
 * the events. SetPath moves the tree without its event and so calls Refresh itself, leaving any
 * announcement to its caller. Window locks nest here, as when SetPath holds one around Refresh.
 */
#include "controls/files/ZFileSelector.h"

#include <exception>

#include "controls/ZSplitter.h"
#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFileFilter.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "io/ZXmlItem.h"

ZFileSelector::ZFileSelector(ZControl* parent, const ZString& name, const ZString& rootPath,
                             const ZFileFilterList* fileFilters, uint16_t selectorOptions)
    : ZPanel(parent, name, false), filters(fileFilters), options(selectorOptions) {
    const bool listOnly = options & ListOnly;
    ZControl* holder = this;
    if (!listOnly) {
        splitter = new ZSplitter(this, ZString("splitter"), false);
        splitter->SetGridSize(2, 1);
        splitter->useParentHelp = true;
        splitter->enableSaveState = true;
        splitter->saveSubControlState = true;
        SetOverlayControl(splitter);
        holder = splitter;
    }
    saveSubControlState = true;

    // The tree is made even with ListOnly, since GetDirectory and so Refresh take the folder from
    // it.
    tree = new ZDirectoryTreeControl(holder, ZString("DirectoryTree"), rootPath, false,
                                     (options & TreeIcons) != 0);
    if (options & Captions) tree->SetCaption(ZTranslate("Directory tree"), 1);
    tree->useParentHelp = true;
    tree->minVisibleRows = 4;
    tree->enableSaveState = true;
    tree->onSelectionChanged.AddHandler(this, &ZFileSelector::OnTreeSelectionChanged);
    if (options & TreeButtons) tree->CreateButtons(nullptr, false);

    bool icons = (options & ListIcons) != 0;
    // Standard (0x76) contains ListIcons, so icons starts true; filters of one extension in all
    // then turn it off, because NoSingleIcons (0x40) is set too. Null filters keep the icons.
    if ((options & NoSingleIcons) && filters && filters->CountExtensions() == 1) icons = false;
    list = new ZFileListBox(holder, ZString("FileList"), false, icons);
    if (options & Captions) list->SetCaption(ZTranslate("Available files"), 1);
    list->useParentHelp = true;
    list->minVisibleRows = 4;
    list->enableSaveState = true;
    list->onLeftDoubleClick.AddHandler(this, &ZFileSelector::OnListDoubleClicked);
    list->onLeftClick.AddHandler(this, &ZFileSelector::OnListClicked);
    list->onSelectionChanged.AddHandler(this, &ZFileSelector::OnListSelectionChanged);
    if (options & ListButtons) list->CreateButtons(nullptr, false);

    if (!listOnly) {
        splitter->SetCellControl(0, 0, tree);
        splitter->SetCellControl(1, 0, list);
    } else {
        tree->SetVisible(false);
        SetOverlayControl(list);
    }
    // The root is made when it is missing; a root that cannot be made shows no folders.
    if (!rootPath.IsEmpty()) {
        try {
            // A failure here does not stop construction: a ZException is dropped, another standard
            // exception leaves a debug report.
            if (!ZFile::DirectoryExists(rootPath)) ZFile::CreatePath(rootPath);
        } catch (const ZException&) {
        } catch (const std::exception&) {
            ZString text("ZFileSelector::ZFileSelector create root path ");
            text += rootPath;
            ZDebugReport(ZFormat(ZString("SYSTEM EXCEPTION! {0}")).Arg(text).ToString());
        }
    }
}

void ZFileSelector::Post(ZEvent<ZOnNotifyParams, ZHandlerNoAdditionals>& event) {
    ZOnNotifyParams params;
    params.sender = this;
    event.Post(&ZGlobalEventProcessor, params);
}

void ZFileSelector::SetPath(const ZString& relativePath, const ZString& fileName) {
    ZWindowLock lock(this, true);
    tree->SelectPath(relativePath, false);
    Refresh(fileName);
}

void ZFileSelector::Refresh(const ZString& fileName) {
    ZWindowLock lock(this, true);
    const ZString directory = GetDirectory();
    bool ready = ZFile::IsReadyDirectory(directory);
    if (ready) {
        try {
            list->ReadDirectory(directory, filters);
        } catch (const ZException&) {
            ready = false; // there, but it cannot be listed: not ready either
        }
    }
    if (!ready) {
        // Rows of the folder shown before must go, or they could be taken for files of this one.
        // fileName is ignored on this path.
        list->RemoveAllItems();
        list->SetEnabled(false);
        return;
    }
    list->SetEnabled(true);
    if (!fileName.IsEmpty()) SelectFile(fileName);
}

void ZFileSelector::SelectFile(const ZString& name) {
    ZWindowLock lock(this, true);
    const int32_t index = list->FindByName(name);
    if (index >= 0) list->SelectItem(index, false);
}

void ZFileSelector::SetFilters(const ZFileFilterList* newFilters) {
    ZWindowLock lock(this, true);
    // Taken before the refill, which replaces the rows the name is read from.
    const ZString current = GetFileName();
    // Just the pointer is kept and later refills read through it, so the filter list must live
    // until it is replaced here or the selector is gone.
    filters = newFilters;
    Refresh(current);
}

ZString ZFileSelector::GetDirectory() {
    return tree->GetCurrentPath();
}

ZString ZFileSelector::GetRootPath() {
    return tree->GetRootPath();
}

ZString ZFileSelector::GetRelativePath() {
    return tree->GetCurrentRelativePath();
}

ZString ZFileSelector::GetFileName() {
    return list->GetCurrentFileName();
}

void ZFileSelector::SetMinVisibleRows(int32_t rows) {
    ZWindowLock lock(this, true);
    tree->minVisibleRows = rows;
    list->minVisibleRows = rows;
}

void ZFileSelector::OnTreeSelectionChanged(ZOnNotifyParams*) {
    // No file of the new folder is current.
    Refresh(ZString());
    // Posted after the refill, so the list already belongs to the new folder when a handler asks
    // for it.
    Post(onDirectoryChanged);
    PostChange();
}

void ZFileSelector::OnListSelectionChanged(ZOnNotifyParams*) {
    PostChange();
}

void ZFileSelector::OnListClicked(ZOnClickParams*) {
    Post(onFileClicked);
}

void ZFileSelector::OnListDoubleClicked(ZOnClickParams*) {
    const ZFileListBox::Item* item = list->GetCurrentItem();
    if (!item) return;
    if (item->directory) {
        // The new path is worked out from the row's name before SetPath refills the list; item
        // must not be used afterwards, as its row may be gone.
        SetPath(ZFile::ResolveRelativePath(GetRelativePath(), item->name), ZString());
        // The tree moved without its event: the folder entered is announced here.
        Post(onDirectoryChanged);
        PostChange();
        return;
    }
    Post(onFileActivated);
}

// Loads the same state twice, since the list's rows have to exist before its own state can apply
// to them. The first pass leaves the list out and brings back the tree's folder, Refresh lists
// that folder, and the second pass leaves the tree out and restores the list.
void ZFileSelector::LoadState(ZXmlItem& item) {
    ZWindowLock lock(this, true);
    list->enableSaveState = false;
    ZPanel::LoadState(item);
    list->enableSaveState = true;
    Refresh(ZString());
    tree->enableSaveState = false;
    ZPanel::LoadState(item);
    tree->enableSaveState = true;
}

void ZFileSelector::DescribeControl(ZXmlItem& item) {
    ZWindowLock lock(this, false);
    ZPanel::DescribeControl(item);
    item.SetAttribute(ZString("controlname"), ZTranslate("File selector"));
    item.SetAttribute(
        ZString("control"),
        ZTranslate(
            "File selector contains a directory tree you use to move across the file system. In many cases "
            "the range is limited to a subtree to maintain better organisation. Next to the tree you can see "
            "list of files present in selected directory. There is a splitter between both of them you can "
            "use "
            "to change size of both of the lists."));
}
