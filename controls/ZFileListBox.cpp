/*
 * Lists one folder as rows, and renames or deletes the file of the current row. ReadDirectory
 * stores the folder and filters, builds the rows through AddEntry, orders them with SortItems and
 * lays the list out; the getters, the button actions and LoadState work on those rows, so the list
 * has to be filled before a saved state is loaded. Rows are found again by file name with
 * FindByName, because sorting changes their indexes. The button actions turn errors into an error
 * box, while ReadDirectory lets them pass to its caller.
 */
#include "controls/ZFileListBox.h"

#include <algorithm>
#include <utility>

#include "controls/ZButton.h"
#include "controls/files/ZFileBrowsing.h"
#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFileFilter.h"
#include "core/ZFormat.h"
#include "core/ZStringList.h"
#include "core/ZTranslate.h"
#include "dialogs/ZEditTextBox.h"
#include "dialogs/ZMessageBoxes.h"
#include "gui/layout/ZLayout.h"
#include "io/ZXmlItem.h"

ZContentRef ZFileListBoxItem::GetContent(ZControl*, uint8_t) const {
    if (!icon.IsEmpty())
        return ZContentRef(displayName, const_cast<ZBitmap*>(&icon), uint8_t(ZContentData::ImageLeft));
    if (directory) return ZContentRef(displayName, ZContentIcon{IconDirectory}, ZContentData::ImageLeft);
    return ZContentRef(displayName, TextFlags);
}

// With icons, a style height of 0, which would let the rows measure themselves, becomes 18 and so
// a fixed grid; a style height of 20 stays 20.
ZFileListBox::ZFileListBox(ZControl* parent, const ZString& name, bool directories, bool icons)
    : ZListBoxT(parent, name), showDirectories(directories), showIcons(icons) {
    CreateItemList();
    // The icons are 16 pixels high.
    if (showIcons) itemHeight = std::max<int32_t>(itemHeight, 18);
}

namespace {

bool SingleExtension(const ZFileFilterList* filters) {
    return filters && filters->CountExtensions() == 1;
}

} // namespace

ZFileListBox::Item* ZFileListBox::AddEntry(const ZString& fileName, bool isDirectory, const ZString& shown) {
    ZWindowLock lock(this, true);
    if (!items) items = new List;
    auto* item = new Item(fileName, isDirectory, shown);
    items->Add(item);
    return item;
}

void ZFileListBox::ReadDirectory(const ZString& path, const ZFileFilterList* newFilters) {
    {
        // The refill is one write-locked step, so painting, which takes the read lock, does not
        // meet a half-filled list; AddEntry locks again inside it.
        ZWindowLock lock(this, true);
        folder = path;
        filters = newFilters;
        if (!items) items = new List;
        items->Clear();
        // Indexes of the old rows mean nothing for the new ones. Sorting moves rows and not these
        // indexes, so the row that ends up first is the current one.
        currentItem = anchorItem = firstVisible = 0;
        const ZString stop = browsingRoot.IsEmpty() ? path : browsingRoot;
        auto iconOf = [&](Item* item) {
            ZLoadFileIcon(ZFile::ResolveRelativePath(path, item->name), &item->icon, 16, stop);
        };
        if (showDirectories) {
            ZStringList names;
            ZListDirectoryEntries(path, true, names);
            for (int32_t i = 0; i < names.GetCount(); ++i)
                iconOf(AddEntry(names[i], true));
        }
        ZStringList names;
        ZListDirectoryEntries(path, false, names);
        // With the one extension "txt", "notes.txt" is shown as "notes". With several extensions
        // or no filters AddEntry gets an empty text and the row shows its whole name.
        const bool single = SingleExtension(filters);
        for (int32_t i = 0; i < names.GetCount(); ++i) {
            if (filters && !filters->Accepts(ZFile::GetExtension(names[i]))) continue;
            Item* item = AddEntry(names[i], false, single ? ZFile::GetBaseName(names[i]) : ZString());
            if (showIcons) iconOf(item);
        }
        SortItems(0, GetItemCount() - 1);
    }
    Actualise();
}

ZFileListBox::Item* ZFileListBox::GetCurrentItem() {
    ZWindowLock lock(this, false);
    return IsValidIndex(currentItem) ? GetItem(currentItem) : nullptr;
}

ZString ZFileListBox::GetCurrentDisplayName() {
    ZWindowLock lock(this, false);
    const Item* item = GetCurrentItem();
    return item ? item->GetDisplay() : ZString();
}

ZString ZFileListBox::GetItemDisplayName(const Item& item) const {
    if (item.directory || !SingleExtension(filters)) return item.name;
    return ZFile::GetBaseName(item.name);
}

ZString ZFileListBox::GetCurrentFileName() {
    ZWindowLock lock(this, false);
    const Item* item = GetCurrentItem();
    return item && !item->directory ? item->name : ZString();
}

ZString ZFileListBox::GetCurrentFilePath() {
    ZWindowLock lock(this, false);
    const ZString name = GetCurrentFileName();
    if (name.IsEmpty()) return ZString();
    return ZFile::ResolveRelativePath(folder, name);
}

// A strict order: two equal entries answer false both ways, and the scans in SortItems need that
// to stop at rows equal to the pivot.
bool ZFileListBox::Before(const Item& a, const Item& b) {
    if (a.directory != b.directory) return !a.directory;
    return ZString::CompareNoCase(a.GetDisplay(), b.GetDisplay()) < 0;
}

int32_t ZFileListBox::FindByName(const ZString& fileName) {
    ZWindowLock lock(this, false);
    const int32_t count = GetItemCount();
    // Two rows may differ in case only. With "A.txt" at 0 and "a.txt" at 1, a search for "a.txt"
    // has to give 1, so the exact pass covers all rows before the loose one starts.
    for (int32_t i = 0; i < count; ++i)
        if (ZString::Compare(GetItem(i)->name, fileName) == 0) return i;
    for (int32_t i = 0; i < count; ++i)
        if (ZString::CompareNoCase(GetItem(i)->name, fileName) == 0) return i;
    return -1;
}

void ZFileListBox::SortItems(int32_t first, int32_t last) {
    if (!items) return;
    if (first < 0) first = 0;
    if (last >= GetItemCount()) last = GetItemCount() - 1;
    while (last - first + 1 >= 8) {
        // The first, middle and last rows in order; the middle one is the pivot.
        const int32_t middle = first + (last - first) / 2;
        if (Less(middle, first)) items->Swap(middle, first);
        if (Less(last, first)) items->Swap(last, first);
        if (Less(last, middle)) items->Swap(last, middle);
        // The pivot is held by pointer, since the swaps below may move it to another index. After
        // the ordering above the first row is not after the pivot and the last not before it, so
        // both scans stop inside the range without an index test.
        const Item* pivot = GetItem(middle);
        int32_t i = first;
        int32_t j = last;
        while (i <= j) {
            while (Before(*GetItem(i), *pivot))
                ++i;
            while (Before(*pivot, *GetItem(j)))
                --j;
            if (i <= j) items->Swap(i++, j--);
        }
        // The smaller side by recursion, the larger one by the loop.
        if (j - first < last - i) {
            SortItems(first, j);
            first = i;
        } else {
            SortItems(i, last);
            last = j;
        }
    }
    for (int32_t a = first; a < last; ++a)
        for (int32_t b = a + 1; b <= last; ++b)
            if (Less(b, a)) items->Swap(a, b);
}

// A pass forward carries the latest row to the end, a pass back the earliest to the front, and a
// pass without a swap ends the sort. Only neighbours out of order are exchanged, so equal rows
// keep their order.
void ZFileListBox::BubbleSortItems() {
    const int32_t count = GetItemCount();
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int32_t i = 0; i + 1 < count; ++i)
            if (Less(i + 1, i)) {
                items->Swap(i, i + 1);
                swapped = true;
            }
        if (!swapped) break;
        swapped = false;
        for (int32_t i = count - 2; i >= 0; --i)
            if (Less(i + 1, i)) {
                items->Swap(i, i + 1);
                swapped = true;
            }
    }
}

// Hides the method of the same name in ZListBoxT, which is not virtual: a call through the base
// type runs the base version. Without a window the height is just stored.
void ZFileListBox::SetItemHeight(int32_t height) {
    ZWindowLock lock(this, true);
    if (height == itemHeight) return;
    itemHeight = height;
    ZControl* window = GetWindow();
    if (window && window->live) Actualise();
}

void ZFileListBox::SelectItem(int32_t index, bool notify) {
    if (!(options & MultiSelect)) {
        SetSelected(index, notify);
        return;
    }
    {
        ZWindowLock lock(this, true);
        if (!IsValidIndex(index)) return;
        // Quiet here: the event goes out once at the end, when the flags are right and the lock is
        // released.
        SetSelected(index, false);
        for (Item* item : *items)
            item->flags = uint8_t(item->flags & ~ZItemSelected);
        GetItem(index)->flags |= ZItemSelected;
        Invalidate();
    }
    if (notify) PostNotify(onSelectionChanged);
}

void ZFileListBox::CreateButtons(ZLayout* layout, bool flat) {
    ZWindowLock lock(this, true);
    ZLayout* row = layout ? layout : new ZLayoutBottom(this);
    auto add = [&](const char* name, const char* text, void (ZFileListBox::*click)(ZOnClickParams*)) {
        auto* button = new ZButton(this, ZString(name), ZContentRef(ZTranslate(text), 24), this, click);
        button->controlType = flat ? 1 : 6;
        button->tabStop = false;
        row->AddControl(button);
    };
    add("rename", "Rename", &ZFileListBox::RenameCurrent);
    add("delete", "Delete", &ZFileListBox::DeleteCurrent);
}

void ZFileListBox::RenameCurrent(ZOnClickParams*) {
    const ZString from = GetCurrentFilePath();
    if (from.IsEmpty()) return; // a folder row or none: nothing to rename
    const Item* item = GetCurrentItem();
    ZString name = item->GetDisplay();
    const ZString prompt = ZFormat(ZTranslate("Rename file \"{0}\" to")).Arg(item->GetDisplay()).ToString();
    if (!ZEditTextBox(ZContentRef(prompt, 24), name, true, this)) return;
    name = ZTrimmedFileName(name);
    try {
        ZWindowLock lock(this, true);
        // Nothing typed is no name, also when the filter's extension would follow it.
        const bool typedNothing = name.IsEmpty();
        if (filters && filters->CountExtensions() == 1) {
            // A name typed with the extension keeps it once.
            ZString suffix(".");
            suffix += filters->GetFirstExtension();
            // With the extension "txt", "a" becomes "a.txt" and "a.TXT" stays as typed. The length
            // is tested first, since Mid would get a negative start for a name shorter than the
            // suffix.
            const int32_t n = suffix.GetLength();
            if (name.GetLength() < n || ZString::CompareNoCase(name.Mid(name.GetLength() - n), suffix) != 0)
                name += suffix;
        }
        const ZString to = ZFile::ResolveRelativePath(folder, name);
        // One name in this folder: anything else would move the file elsewhere.
        if (typedNothing || !ZFileNameIsOneEntry(name)) throw ZRenameError(from, folder, name);
        ZFile::Rename(from, to);
        Item* renamed = GetCurrentItem();
        renamed->name = name;
        renamed->displayName = GetItemDisplayName(*renamed);
        SortItems(0, GetItemCount() - 1);
        // SetSelected ignores an index that is already current. With -1 it accepts the row
        // wherever it is, also when sorting left it in its old place.
        currentItem = -1;
        SetSelected(FindByName(name), false);
        Actualise();
    } catch (const ZException& e) {
        // The write lock belonged to the try block and is released by now, so the error box opens
        // without it.
        ZShowFileError(e, this);
    }
}

void ZFileListBox::DeleteCurrent(ZOnClickParams*) {
    const ZString path = GetCurrentFilePath();
    if (path.IsEmpty()) return; // a folder row or none: nothing to delete
    const Item* item = GetCurrentItem();
    const ZString question = ZFormat(ZTranslate("Are you sure you want to delete file \"{0}\"?"))
                                 .Arg(item->GetDisplay())
                                 .ToString();
    if (!ZQuestionBox(ZContentRef(question, 24), this, false, ZString())) return;
    try {
        const int32_t index = currentItem;
        // The file goes before the row, so an exception here skips RemoveItem. When the last row
        // is removed, the layout in RemoveItem makes the new last row current.
        ZFile::Delete(path);
        RemoveItem(index);
    } catch (const ZException& e) {
        ZShowFileError(e, this);
    }
}

void ZFileListBox::LoadState(ZXmlItem& item) {
    ZWindowLock lock(this, true);
    // Calls ZControl directly, past ZListBoxT::LoadState, whose search ignores case and could take
    // "A.txt" for "a.txt".
    ZControl::LoadState(item);
    ClearChecksAndSelection();
    if (!items) return;
    const ZString selected = item.GetAttribute(ZString("selected"), ZString());
    const int32_t current = selected.IsEmpty() ? -1 : FindByName(selected);
    if (current >= 0) SetSelected(current, true);
    if (!(options & (ItemChecks | MultiSelect))) return;
    for (ZXmlItem* sub : item.GetSubItems()) {
        if (ZString::CompareNoCase(sub->Name(), ZString("item")) != 0) continue;
        const ZString id = sub->GetAttribute(ZString("id"), ZString());
        const int32_t index = id.IsEmpty() ? -1 : FindByName(id);
        if (index < 0) continue; // a file that is gone
        if ((options & ItemChecks) && (GetItem(index)->flags & ZItemHasCheckBox)) {
            // Read as 64 bits and tested before narrowing: 4294967297 would otherwise turn into
            // the valid state 1.
            const int64_t check = ZString::ToInt64(sub->GetAttribute(ZString("check"), ZString("0")));
            if (check >= 0 && check <= 2) SetCheckState(index, int32_t(check), true);
        }
        SetItemSelected(index, ZString::ToInt64(sub->GetAttribute(ZString("selected"), ZString("0"))) != 0,
                        true);
    }
}
