#include "controls/ZFileListBox.h"

#include <utility>

#include "controls/files/ZFileBrowsing.h"
#include "core/ZFile.h"
#include "core/ZFileFilter.h"
#include "core/ZStringList.h"
#include "graphics/ZBitmap.h"

ZFileListBox::ZFileListBox(ZControl* parent, const ZString& name, bool directories, bool icons)
    : ZControl(parent, name), showDirectories(directories), showIcons(icons) {}

namespace {

bool SingleExtension(const ZFileFilterList* filters) {
    return filters && filters->CountExtensions() == 1;
}

} // namespace

void ZFileListBox::ReadDirectory(const ZString& path, const ZFileFilterList* newFilters) {
    {
        ZWindowLock lock(this, true);
        folder = path;
        filters = newFilters;
        items.clear();
        current = -1;
        const ZString stop = browsingRoot.IsEmpty() ? path : browsingRoot;
        auto iconOf = [&](const ZString& name) {
            auto icon = std::make_shared<ZBitmap>();
            ZLoadFileIcon(ZFile::ResolveRelativePath(path, name), icon.get(), 16, stop);
            return icon;
        };
        std::vector<Item> read;
        if (showDirectories) {
            ZStringList names;
            ZListDirectoryEntries(path, true, names);
            for (int32_t i = 0; i < names.GetCount(); ++i)
                read.push_back(Item{names[i], true, names[i], iconOf(names[i])});
        }
        ZStringList names;
        ZListDirectoryEntries(path, false, names);
        const bool single = SingleExtension(filters);
        for (int32_t i = 0; i < names.GetCount(); ++i) {
            if (filters && !filters->Accepts(ZFile::GetExtension(names[i]))) continue;
            read.push_back(Item{names[i], false, single ? ZFile::GetBaseName(names[i]) : names[i],
                                showIcons ? iconOf(names[i]) : nullptr});
        }
        items = std::move(read);
        SortItems(0, int32_t(items.size()) - 1);
        if (!items.empty()) current = 0;
    }
    Invalidate();
}

const ZFileListBox::Item* ZFileListBox::GetCurrentItem() {
    ZWindowLock lock(this, false);
    if (current < 0 || current >= int32_t(items.size())) return nullptr;
    return &items[size_t(current)];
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
    if (current < 0 || current >= int32_t(items.size())) return ZString();
    const Item& item = items[size_t(current)];
    return item.directory ? ZString() : item.name;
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

int32_t ZFileListBox::FindItem(const ZString& fileName) {
    ZWindowLock lock(this, false);
    for (size_t i = 0; i < items.size(); ++i)
        if (ZString::CompareNoCase(items[i].name, fileName) == 0) return int32_t(i);
    return -1;
}

void ZFileListBox::SortItems(int32_t first, int32_t last) {
    if (first < 0) first = 0;
    if (last >= int32_t(items.size())) last = int32_t(items.size()) - 1;
    while (last - first + 1 >= 8) {
        // The first, middle and last entries in order; the middle one is the pivot.
        const int32_t middle = first + (last - first) / 2;
        if (Before(items[middle], items[first])) std::swap(items[middle], items[first]);
        if (Before(items[last], items[first])) std::swap(items[last], items[first]);
        if (Before(items[last], items[middle])) std::swap(items[last], items[middle]);
        const Item pivot = items[middle];
        int32_t i = first;
        int32_t j = last;
        while (i <= j) {
            while (Before(items[i], pivot))
                ++i;
            while (Before(pivot, items[j]))
                --j;
            if (i <= j) std::swap(items[i++], items[j--]);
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
            if (Before(items[b], items[a])) std::swap(items[a], items[b]);
}

void ZFileListBox::BubbleSortItems() {
    const int32_t count = int32_t(items.size());
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int32_t i = 0; i + 1 < count; ++i)
            if (Before(items[i + 1], items[i])) {
                std::swap(items[i], items[i + 1]);
                swapped = true;
            }
        if (!swapped) break;
        swapped = false;
        for (int32_t i = count - 2; i >= 0; --i)
            if (Before(items[i + 1], items[i])) {
                std::swap(items[i], items[i + 1]);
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
