/*
 * Shows a folder hierarchy as a tree, reads it from the disk piece by piece, and creates, renames
 * and deletes folders through it. An item's full path is not stored: GetPath joins the names up to
 * the root, so a changed name reaches everything below it. The listing bits decide whether an item
 * still has to go to the disk; emptying children and setting listing to 0 makes the next visit
 * read the folder again. The control keeps selected and firstVisible as plain pointers into the
 * items, so they have to be moved or cleared whenever items are deleted.
 */
#include "controls/ZDirectoryTreeControl.h"

#include <algorithm>
#include <exception>

#include "controls/ZButton.h"
#include "controls/files/ZFileBrowsing.h"
#include "controls/menu/ZMenu.h"
#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFormat.h"
#include "core/ZStringList.h"
#include "core/ZTranslate.h"
#include "dialogs/ZEditTextBox.h"
#include "dialogs/ZMessageBoxes.h"
#include "gui/layout/ZLayout.h"

// Marks both this item and the child as read, so EnsureChildren returns at once for them and adds
// no disk entries to a branch built by hand. This item owns the child; the returned pointer holds
// until the child leaves children.
ZDirectoryTreeDynamic* ZDirectoryTreeDynamic::Add(const ZString& childName) {
    auto child = std::make_unique<ZDirectoryTreeDynamic>();
    child->name = childName;
    child->parent = this;
    child->listing = ChildrenRead;
    listing |= ChildrenRead;
    children.push_back(std::move(child));
    return children.back().get();
}

ZDirectoryTreeControl::ZDirectoryTreeControl() {
    MakeRoot();
}

ZDirectoryTreeControl::ZDirectoryTreeControl(ZControl* parent, const ZString& name)
    : ZTreeControlT(parent, name) {
    MakeRoot();
}

// The tree deletes its own root.
ZDirectoryTreeControl::~ZDirectoryTreeControl() {
    drivePaths.Clear();
    driveIcons.clear();
    // Forgotten first: a closing menu tells OnDriveChosen, which must not read it any more.
    ZMenu* menu = drivesMenu;
    drivesMenu = nullptr;
    if (ownsDrivesMenu) delete menu;
}

// Looks for this very object, not for its name, so the cost grows with the number of siblings.
int32_t ZDirectoryTreeDynamic::IndexInParent() const {
    if (!parent) return -1;
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this) return int32_t(i);
    return -1;
}

ZDirectoryTreeDynamic* ZDirectoryTreeDynamic::GetNextSibling() const {
    const int32_t index = IndexInParent();
    // A missing parent gives index -1, so parent is followed only after that test.
    if (index < 0 || index + 1 >= parent->GetChildCount()) return nullptr;
    return parent->GetChild(index + 1);
}

ZDirectoryTreeDynamic* ZDirectoryTreeDynamic::GetPreviousSibling() const {
    const int32_t index = IndexInParent();
    return index > 0 ? parent->GetChild(index - 1) : nullptr;
}

int32_t ZDirectoryTreeDynamic::GetDepth() const {
    int32_t depth = 0;
    for (const ZDirectoryTreeDynamic* i = parent; i; i = i->parent)
        ++depth;
    return depth;
}

// rootPath stays empty here, which is how LoadState and GetContent tell a tree built by hand from
// one read from the disk.
void ZDirectoryTreeControl::MakeRoot() {
    root = new Item;
    root->state = Item::Open;
    SetRootContent(ZContentRef(ZTranslate("Root"), 24));
}

ZString ZDirectoryTreeControl::BuildItemRelativePath(const Item* item) {
    ZString path;
    // Stops at the item without a parent, so the root's own name stays out: for b below a below
    // the root, path is first "b", then "a/b".
    for (const Item* i = item; i && i->parent; i = i->parent)
        path = ZFile::ResolveRelativePath(i->name, path);
    return path;
}

ZString ZDirectoryTreeControl::GetItemRelativePath(const Item* item) {
    ZWindowLock lock(this, false);
    return item ? BuildItemRelativePath(item) : ZString();
}

ZDirectoryTreeDynamic::ZDirectoryTreeDynamic(const ZString& itemName, bool optionA, bool optionB)
    : name(itemName), state(36), path(itemName), listing(ChildrenRead),
      options(uint8_t((optionA ? 1 : 0) | (optionB ? 2 : 0))) {}

ZDirectoryTreeDynamic::ZDirectoryTreeDynamic(const ZString& parentPath, bool showIcons,
                                             const ZString& itemName, bool file, bool listFiles,
                                             const ZString& browsingRoot)
    : name(itemName), state(0x24), path(itemName), isFile(file),
      options(uint8_t((listFiles ? ListFiles : 0) | (showIcons ? ShowIcons : 0))) {
    // Without icons the folder's settings are not read either, so font stays -1 and making the
    // item needs no further disk access.
    if (!showIcons) return;
    const ZString full = ZFile::ResolveRelativePath(parentPath, itemName);
    // The search for a folder icon goes up to the browsing root, never above it.
    ZLoadFileIcon(full, &icon, 16, browsingRoot.IsEmpty() ? parentPath : browsingRoot);
    // The settings only choose a font. A failure caught here leaves -1 and the item is still made;
    // otherwise the exception would end the listing in AddEntries halfway.
    try {
        if (ZFile::IsReadyDirectory(full))
            font = ZReadDirectoryFont(full, browsingRoot.IsEmpty() ? parentPath : browsingRoot);
    } catch (const ZException&) {
        font = -1;
    } catch (const std::exception&) {
        ZDebugReport(
            ZFormat(ZString("SYSTEM EXCEPTION! {0}")).Arg(ZString("Load directory settings")).ToString());
        font = -1;
    }
}

// The caller takes ownership of the result. Since "" becomes "/", rootPath is never empty here,
// and that marks the tree as read from the disk. listing stays 0, so the first count of the root's
// children reads the folder.
ZDirectoryTreeDynamic* ZDirectoryTreeDynamic::MakeRoot(const ZString& rootPath, bool listFiles,
                                                       bool showIcons) {
    // The empty root path is the whole file system.
    const ZString path = rootPath.IsEmpty() ? ZString("/") : rootPath;
    auto* root = new ZDirectoryTreeDynamic;
    root->name = path;
    root->path = path;
    root->rootPath = path;
    root->state = 0x24 | Open;
    root->options = uint8_t((listFiles ? ListFiles : 0) | (showIcons ? ShowIcons : 0));
    return root;
}

// For b below a, with the root folder "/home", result grows from "b" to "a/b" and is then joined
// to "/home/a/b". The names are read at each call, so a path obtained before a rename is out of
// date after it.
ZString ZDirectoryTreeDynamic::GetPath() const {
    const ZDirectoryTreeDynamic* top = this;
    while (top->parent)
        top = top->parent;
    if (top == this) return rootPath;
    ZString result = name;
    for (const ZDirectoryTreeDynamic* a = parent; a && a != top; a = a->parent)
        result = ZFile::ResolveRelativePath(a->name, result);
    return ZFile::ResolveRelativePath(top->rootPath, result);
}

// Appends one group, either folders or files. Each child inherits the option bits, so the whole
// tree follows what its root was made with, and the root's folder is passed along as the limit of
// the icon search.
void ZDirectoryTreeDynamic::AddEntries(const ZString& folder, bool files) {
    ZStringList names;
    ZListDirectoryEntries(folder, !files, names);
    const ZDirectoryTreeDynamic* top = this;
    while (top->parent)
        top = top->parent;
    for (int32_t i = 0; i < names.GetCount(); ++i) {
        auto child = std::make_unique<ZDirectoryTreeDynamic>(
            folder, (options & ShowIcons) != 0, names[i], files, (options & ListFiles) != 0, top->rootPath);
        child->parent = this;
        children.push_back(std::move(child));
    }
}

// Only appends, so children must be empty beforehand or the entries would stand twice.
// EnsureChildren sees to that through its flag, and the places that set listing back to 0 clear
// children as well.
void ZDirectoryTreeDynamic::ReadChildren() {
    if (isFile) return;
    const ZString folder = GetPath();
    AddEntries(folder, false);
    if (options & ListFiles) AddEntries(folder, true);
}

void ZDirectoryTreeDynamic::EnsureChildren() {
    if (listing & ChildrenRead) return;
    // Set before the reading, so a folder whose listing throws is not tried again at each later
    // count; the exception still reaches the first caller.
    listing |= ChildrenRead;
    ReadChildren();
}

bool ZDirectoryTreeDynamic::IsEmpty() {
    if (listing & ChildrenRead) return children.empty();
    if (listing & EmptinessKnown) return (listing & KnownEmpty) != 0;
    if (isFile) return true;
    try {
        // One entry whose name does not start with a dot settles the answer, so a closed row is
        // judged without listing its folder or loading icons.
        ZFileSearch search(GetPath(), true, false, nullptr);
        ZFileEntry entry;
        bool any = false;
        while (search.Next(entry))
            if (!entry.Name.IsEmpty() && entry.Name[0] != u'.') {
                any = true;
                break;
            }
        // From listing 0 this gives 2 (known, not empty) when an entry was found and 6 (known and
        // empty) when none was. The old KnownEmpty bit is removed first so that it cannot outlive
        // a new answer.
        listing = uint8_t((listing & ~KnownEmpty) | EmptinessKnown | (any ? 0 : KnownEmpty));
    } catch (const ZException&) {
        listing = uint8_t((listing & ~KnownEmpty) | EmptinessKnown);
    }
    return (listing & KnownEmpty) != 0;
}

// For a closed item not yet read, 1 means "at least one", not a real count. GetChild reads the
// folder and the next call gives the true number, so a loop over the children has to ask for the
// count at each step.
int32_t ZDirectoryTreeDynamic::GetChildCount() {
    if (!(listing & ChildrenRead)) {
        if (!parent || (state & Open)) {
            EnsureChildren();
        } else {
            return IsEmpty() ? 0 : 1;
        }
    }
    return int32_t(children.size());
}

ZDirectoryTreeDynamic* ZDirectoryTreeDynamic::GetChild(int32_t index) {
    EnsureChildren();
    return index >= 0 && index < int32_t(children.size()) ? children[size_t(index)].get() : nullptr;
}

ZContentRef ZDirectoryTreeDynamic::GetContent() const {
    // The root always reads "Root", never its path.
    if (!parent && !rootPath.IsEmpty()) return ZContentRef(ZTranslate("Root"), 24);
    ZContentRef content(name, 24);
    if (font >= 0) content.Detach().font = font;
    // The content gets the address of the item's own bitmap; the cast is needed because this
    // method is const and SetBitmap takes a non-const pointer.
    if (!icon.IsEmpty()) content.Detach().SetBitmap(const_cast<ZBitmap*>(&icon));
    return content;
}

void ZDirectoryTreeControl::SetAncestorsOpen(Item* item, bool open) {
    OpenAncestors(item, open);
}

// Searches just the list it is given and never reads the disk. The first match wins: with "Docs"
// before "docs", looking for "docs" gives 0, unlike FindChildByName, which prefers the exact name.
int32_t ZDirectoryTreeControl::FindChild(const std::vector<std::unique_ptr<Item>>& list,
                                         const ZString& childName) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] && ZString::CompareNoCase(list[i]->name, childName) == 0) return int32_t(i);
    return -1;
}

ZDirectoryTreeControl::ZDirectoryTreeControl(ZControl* parent, const ZString& name, const ZString& rootPath,
                                             bool listFiles, bool showIcons)
    : ZTreeControlT(parent, name) {
    // The icons are 16 pixels high.
    if (showIcons) itemHeight = std::max<int32_t>(itemHeight, 18);
    SetUpRoot(rootPath, listFiles, showIcons);
    // Covers selection changes that are posted as events; SelectPath and SetRootPath also call
    // UpdateButtons themselves, because they may run without notifying.
    onSelectionChanged.AddHandler(this, &ZDirectoryTreeControl::OnOwnSelectionChanged);
}

// Overwrites root without deleting what it pointed to, so a tree that already has a root must be
// cleared first, as SetRootPath does.
void ZDirectoryTreeControl::SetUpRoot(const ZString& path, bool listFiles, bool showIcons) {
    root = Item::MakeRoot(path, listFiles, showIcons);
    SetRootContent(ZContentRef(ZTranslate("Root"), 24));
}

ZString ZDirectoryTreeControl::GetRootPath() {
    ZWindowLock lock(this, false);
    return root ? root->GetPath() : ZString();
}

ZString ZDirectoryTreeControl::GetItemPath(Item* item) {
    ZWindowLock lock(this, false);
    return item ? item->GetPath() : GetRootPath();
}

// GetItemPath, and GetRootPath behind it, take the same window lock again, so these methods rely
// on the lock being nestable. CreateDirectory calls this one while it holds the write lock.
ZString ZDirectoryTreeControl::GetCurrentPath() {
    ZWindowLock lock(this, false);
    return GetItemPath(selected);
}

void ZDirectoryTreeControl::SetItemHeight(int32_t height) {
    bool shown = false;
    {
        ZWindowLock lock(this, true);
        if (height == itemHeight) return;
        itemHeight = height;
        selected = firstVisible = nullptr;
        ZControl* window = GetWindow();
        shown = window && window->live;
        if (shown) Actualise();
    }
    if (shown) Invalidate();
}

ZDirectoryTreeControl::Item* ZDirectoryTreeControl::FindItemByPath(const ZString& relativePath,
                                                                   bool deepest) {
    ZWindowLock lock(this, false);
    Item* current = root;
    if (!current) return nullptr;
    int32_t start = 0;
    const int32_t length = relativePath.GetLength();
    // Empty parts are skipped: "a//b/" is read as a, then b. With deepest, "a/x/y" without an x in
    // a gives a, and y is not looked for.
    while (start < length) {
        int32_t end = relativePath.Find(u'/', start);
        if (end < 0) end = length;
        const ZString part = relativePath.Mid(start, end - start);
        start = end + 1;
        if (part.IsEmpty()) continue;
        const int32_t index = FindChildByName(current, part);
        if (index < 0) return deepest ? current : nullptr;
        current = current->GetChild(index);
    }
    return current;
}

// Changes only the tree in memory, never the disk; DeleteDirectory deletes the folder first and
// then calls this. The item pointer is invalid afterwards.
void ZDirectoryTreeControl::RemoveItem(Item* item) {
    {
        ZWindowLock lock(this, true);
        if (!item || !item->parent) return;
        // The previous shown item of a folder is found with its children read.
        Item* previous = GetPreviousShownItem(item);
        // Both pointers are moved before the erase, which destroys the whole branch; either of
        // them may point deep inside it and not just at the item.
        if (Within(selected, item)) selected = previous;
        if (Within(firstVisible, item)) firstVisible = previous;
        auto& siblings = item->parent->children;
        for (auto i = siblings.begin(); i != siblings.end(); ++i)
            if (i->get() == item) {
                siblings.erase(i);
                break;
            }
        Actualise();
    }
    Invalidate();
}

// An item counts as within itself. A null item is within nothing, so RemoveItem leaves an empty
// selection empty.
bool ZDirectoryTreeControl::Within(const Item* item, const Item* ancestor) {
    for (const Item* i = item; i; i = i->parent)
        if (i == ancestor) return true;
    return false;
}

void ZDirectoryTreeControl::LoadState(ZXmlItem& element) {
    {
        ZWindowLock lock(this, true);
        // Disk-backed trees start again from the disk; trees built by hand keep their items.
        if (root && !root->rootPath.IsEmpty()) {
            // Forgotten before the clear, which destroys the items they may point to. With listing
            // at 0 the root folder is listed again as soon as its children are asked for.
            selected = firstVisible = nullptr;
            root->children.clear();
            root->listing = 0;
        }
    }
    ZTreeControlT::LoadState(element);
}

// --- Selection by path, the root ---

const ZDirectoryTreeControl::PlaceInfo ZDirectoryTreeControl::Places[4] = {
    {"Root", -1}, {"Documents", 4}, {"Home", 2}, {"Desktop", 12}};

// The empty path occurs for a tree built by hand or one without a root, since Item::MakeRoot
// stores "/" for the whole file system.
bool ZDirectoryTreeControl::ShowsWholeFileSystem() {
    const ZString path = GetRootPath();
    return path.IsEmpty() || ZString::Compare(path, ZString("/")) == 0;
}

void ZDirectoryTreeControl::SelectPath(const ZString& relativePath, bool notify) {
    {
        ZWindowLock lock(this, true);
        Item* item = FindItemByPath(relativePath, true);
        if (!item) return;
        // The order matters: with the ancestors open the item becomes a shown row, Actualise takes
        // the new rows in, and only then can the item be scrolled to.
        OpenAncestors(item, true);
        Actualise();
        EnsureVisible(item);
        SetSelectedItem(item, notify);
    }
    // Also without the event: rename and delete follow the new current folder.
    UpdateButtons();
}

void ZDirectoryTreeControl::SelectFullPath(const ZString& path, bool notify) {
    SelectPath(ZFile::GetRelativePath(path, GetRootPath()), notify);
}

void ZDirectoryTreeControl::SetRootPath(const ZString& path, bool notify) {
    {
        ZWindowLock lock(this, true);
        // Read before ClearRoot, because the options live in the old root. Options 3, for example,
        // carry both files and icons over to the new tree.
        const uint8_t old = root ? root->options : 0;
        ClearRoot();
        SetUpRoot(path, (old & Item::ListFiles) != 0, (old & Item::ShowIcons) != 0);
        selected = firstVisible = nullptr;
        Actualise();
    }
    Invalidate();
    UpdateButtons();
    if (notify) {
        PostChange();
        PostNotify(onSelectionChanged);
    }
}

int32_t ZDirectoryTreeControl::FindChildByName(Item* item, const ZString& name) {
    ZWindowLock lock(this, false);
    if (name.IsEmpty() || !item) return -1;
    // The count is asked for anew at each step on purpose. For a closed, unread folder with five
    // children the first test is 0 < 1; GetChild(0) then reads them all and the next test is 1 <
    // 5. A count kept from before the loop would miss four of them.
    for (int32_t i = 0; i < item->GetChildCount(); ++i)
        if (ZString::Compare(item->GetChild(i)->GetName(), name) == 0) return i;
    return ZTreeControlT::FindChildByName(item, name);
}

void ZDirectoryTreeControl::OnBranchClosed(Item* item, bool selectionMoved) {
    // The current folder moved up to the closed one: whoever shows its files is told.
    if (selectionMoved) PostNotify(onSelectionChanged);
    // The hidden root keeps its children: the rows show them whether it is open or not.
    if (!item || !item->parent || item->isFile) return;
    // Destroys the whole branch, so neither selected nor firstVisible may still point below the
    // item when this is called. Resetting listing also drops the cached emptiness, which is then
    // found out again for the closed row.
    item->children.clear();
    item->listing = 0;
}

// --- Commands ---

bool ZDirectoryTreeControl::HasCurrentFolder() {
    ZWindowLock lock(this, false);
    return selected && selected->parent;
}

void ZDirectoryTreeControl::CreateButtons(ZLayout* layout, bool flat) {
    ZWindowLock lock(this, true);
    auto add = [&](ZLayout* row, const char* name, const char* text,
                   void (ZDirectoryTreeControl::*click)(ZOnClickParams*)) {
        auto* button = new ZButton(this, ZString(name), ZContentRef(ZTranslate(text), 24), this, click);
        button->controlType = flat ? 1 : 6;
        button->tabStop = false;
        row->AddControl(button);
        return button;
    };
    ZLayout* first = layout ? layout : new ZLayoutBottom(this);
    add(first, "create", "Create", &ZDirectoryTreeControl::CreateDirectory);
    renameButton = add(first, "rename", "Rename", &ZDirectoryTreeControl::RenameDirectory);
    deleteButton = add(first, "delete", "Delete", &ZDirectoryTreeControl::DeleteDirectory);
    // Asked once, when the buttons are made: the row of places stays when one of them later moves
    // the root to a smaller folder, so the user can go back.
    if (ShowsWholeFileSystem()) {
        auto* second = new ZLayoutBottom(this);
        static const char* const names[] = {"0", "1", "2", "3"};
        // Each place takes a share of the row as wide as its text, so the longer names stand
        // whole where equal shares would cut them.
        for (int32_t i = 0; i < 4; ++i)
            add(second, names[i], Places[i].caption, &ZDirectoryTreeControl::GoToPlace)
                ->ratioFromMinimalSize = true;
        add(second, "Drives", "Drives", &ZDirectoryTreeControl::ShowDrivesMenu)->ratioFromMinimalSize = true;
        // The row of places is wider than the other rows: the tree measures its rows, so whatever
        // holds it (the file selector's splitter, the dialog) leaves it room for every place.
        autoDetectMinimalSize = true;
    }
    UpdateButtons();
}

// Both pointers are null until CreateButtons has run, and selections can change before that or in
// a tree without buttons.
void ZDirectoryTreeControl::UpdateButtons() {
    const bool folder = HasCurrentFolder();
    if (renameButton) renameButton->SetEnabled(folder);
    if (deleteButton) deleteButton->SetEnabled(folder);
}

void ZDirectoryTreeControl::OnOwnSelectionChanged(ZOnNotifyParams*) {
    UpdateButtons();
}

void ZDirectoryTreeControl::CreateDirectory(ZOnClickParams*) {
    ZString name;
    if (!ZEditTextBox(ZContentRef(ZTranslate("Enter new directory name"), 24), name, true, this)) return;
    name = ZTrimmedFileName(name);
    if (name.IsEmpty()) return;
    ZString path;
    {
        ZWindowLock lock(this, true);
        // The name may add several levels: "x/y" below "/home/a" gives "/home/a/x/y".
        path = ZFile::ResolveRelativePath(GetCurrentPath(), name);
        try {
            // Levels below the current folder, never above it.
            if (!ZFileNameHasNoParentPart(name))
                throw ZException(
                    ZString(), ZFormat(ZTranslate("Could not create path \"{0}\".")).Arg(path).ToString(), 0);
            ZFile::CreatePath(path);
        } catch (const ZException& e) {
            ZShowFileError(e, this);
            return;
        }
        // The current folder is read anew, then the new one selected.
        Item* current = selected ? selected : root;
        if (current) {
            // The first visible item may be among the children about to be destroyed, so it moves
            // up to current, which survives. selected needs no such care, as it is either current
            // itself or null.
            if (Within(firstVisible, current) && firstVisible != current) firstVisible = current;
            current->children.clear();
            current->listing = 0;
            current->state |= Item::Open;
        }
        // Walks from the root to the new path; on the way it lists current again, because its
        // listing was just set to 0, and so finds the new folder.
        SelectFullPath(path, true);
        Actualise();
    }
    Invalidate();
}

void ZDirectoryTreeControl::RenameDirectory(ZOnClickParams*) {
    if (!HasCurrentFolder()) return;
    // Kept to compare with selected once the dialog is closed, since no lock is held while the
    // user types.
    Item* item = selected;
    ZString name = item->name;
    const ZString prompt = ZFormat(ZTranslate("Rename directory \"{0}\" to")).Arg(item->name).ToString();
    if (!ZEditTextBox(ZContentRef(prompt, 24), name, true, this)) return;
    name = ZTrimmedFileName(name);
    try {
        ZWindowLock lock(this, true);
        if (selected != item) return; // the tree changed meanwhile
        const ZString from = GetItemPath(item);
        const ZString folder = ZFile::ExtractDirectory(from);
        // One name in the same folder: anything else would move the folder elsewhere.
        if (!ZFileNameIsOneEntry(name)) throw ZRenameError(from, folder, name);
        const ZString to = ZFile::ResolveRelativePath(folder, name);
        ZFile::Rename(from, to);
        // Reached only when the disk rename did not throw, so the tree never shows a name that was
        // refused. The item keeps its place among its siblings, even where the new name would sort
        // elsewhere, until the parent folder is read again.
        item->name = name;
        item->path = name;
        InvalidateItem(item);
        // The current folder has a new path: whoever shows its files reads it there.
        PostNotify(onSelectionChanged);
    } catch (const ZException& e) {
        ZShowFileError(e, this);
    }
}

void ZDirectoryTreeControl::DeleteDirectory(ZOnClickParams*) {
    if (!HasCurrentFolder()) return;
    Item* item = selected;
    const ZString question =
        ZFormat(ZTranslate("Are you sure you want to delete directory \"{0}\" and all subdirectories?"))
            .Arg(item->name)
            .ToString();
    if (!ZQuestionBox(ZContentRef(question, 24), this, false, ZString())) return;
    try {
        {
            ZWindowLock lock(this, true);
            if (selected != item) return;
            ZFile::DeleteTree(GetItemPath(item), false);
        }
        // Skipped when DeleteTree throws, so the item then stays in the tree. RemoveItem takes the
        // lock itself and posts nothing, which leaves the single event to the next line.
        RemoveItem(item);
        PostNotify(onSelectionChanged);
    } catch (const ZException& e) {
        ZShowFileError(e, this);
    }
}

// The button's name is the index: "2" gives '2' - '0' = 2 and so Places[2]. CreateButtons must
// therefore keep these names to one digit. Place 0 has folder -1, which passes an empty path and
// ends up as "/".
void ZDirectoryTreeControl::GoToPlace(ZOnClickParams* params) {
    const ZControl* button = params ? dynamic_cast<const ZControl*>(params->sender) : nullptr;
    if (!button || button->name.GetLength() != 1) return;
    const int32_t index = button->name[0] - u'0';
    if (index < 0 || index > 3) return;
    const int32_t folder = Places[index].folder;
    SetRootPath(folder < 0 ? ZString() : ZFile::GetSystemFolder(folder), true);
}

void ZDirectoryTreeControl::ShowDrivesMenu(ZOnClickParams*) {
    drivePaths.Clear();
    ZFile::GetLogicalDrives(drivePaths);
    ZMenu* previous = drivesMenu;
    // Cleared before the delete for the same reason as in the destructor: OnDriveChosen may be
    // called by the closing menu and returns at once on null.
    drivesMenu = nullptr;
    if (ownsDrivesMenu) delete previous;
    drivesMenu = new ZMenu(this, ZString());
    ownsDrivesMenu = true;
    driveIcons.clear();
    for (int32_t i = 0; i < drivePaths.GetCount(); ++i) {
        auto icon = std::make_unique<ZBitmap>();
        ZLoadFileIcon(drivePaths[i], icon.get(), 16, drivePaths[i]);
        // The item's value i is the index into drivePaths that OnDriveChosen looks up, so the list
        // must stay unchanged while the menu is in use. The icon is passed as a plain pointer;
        // driveIcons owns it and keeps it alive after this method returns.
        drivesMenu->AddItem(new ZMenuItem(drivePaths[i], icon.get(), i));
        driveIcons.push_back(std::move(icon));
    }
    drivesMenu->onClose.AddHandler(this, &ZDirectoryTreeControl::OnDriveChosen);
    drivesMenu->Show(this);
}

void ZDirectoryTreeControl::OnDriveChosen(ZOnNotifyParams*) {
    if (!drivesMenu) return;
    const int32_t index = drivesMenu->GetChosenValue();
    // A value outside the list changes nothing, so closing the menu does not by itself move the
    // root.
    if (index >= 0 && index < drivePaths.GetCount()) SetRootPath(drivePaths[index], true);
}
