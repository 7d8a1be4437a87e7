#include "controls/ZFileListBox.h"

#include <algorithm>
#include <utility>

#include "controls/files/ZFileBrowsing.h"
#include "core/ZFile.h"
#include "core/ZFileFilter.h"
#include "core/ZStringList.h"

ZContentRef ZFileListBoxItem::GetContent(ZControl*, uint8_t) const {
    if (!icon.IsEmpty())
        return ZContentRef(displayName, const_cast<ZBitmap*>(&icon), uint8_t(ZContentData::ImageLeft));
    if (directory) return ZContentRef(displayName, ZContentIcon{IconDirectory}, ZContentData::ImageLeft);
    return ZContentRef(displayName, TextFlags);
}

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
        ZWindowLock lock(this, true);
        folder = path;
        filters = newFilters;
        if (!items) items = new List;
        items->Clear();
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

bool ZFileListBox::Before(const Item& a, const Item& b) {
    if (a.directory != b.directory) return !a.directory;
    return ZString::CompareNoCase(a.GetDisplay(), b.GetDisplay()) < 0;
}

int32_t ZFileListBox::FindByName(const ZString& fileName) {
    ZWindowLock lock(this, false);
    const int32_t count = GetItemCount();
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

void ZFileListBox::SetItemHeight(int32_t height) {
    ZWindowLock lock(this, true);
    if (height == itemHeight) return;
    itemHeight = height;
    ZControl* window = GetWindow();
    if (window && window->live) Actualise();
}
