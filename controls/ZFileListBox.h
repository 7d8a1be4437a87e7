#pragma once
// The file list: the files and folders of one folder in the list box, one row each, files first,
// then folders, each group by the text shown. ReadDirectory fills it from a folder on disk through
// the caller's filters; rows show their names as plain text, never as marked-up text.
//
// Saved state names rows by their file names ("selected", and "item" entries with "id",
// "check" and "selected"); loading finds them by the exact name first, then without regard to
// case. The button row renames or deletes the current file (never a folder row).

#include <cstdint>

#include "controls/ZListBoxT.h"
#include "controls/list/ZListBoxItem.h"
#include "core/ZString.h"
#include "graphics/ZBitmap.h"

class ZFileFilterList;
class ZLayout;
class ZXmlItem;
struct ZOnClickParams;

// One row of the file list.
struct ZFileListBoxItem {
    enum : uint8_t { NewFlags = ZItemEnabled | ZItemHasCheckBox, TextFlags = 24 };
    enum : int32_t { IconDirectory = 26 }; // the standard "directory" icon
    ZFileListBoxItem(const ZString& fileName, bool isDirectory, const ZString& shown = ZString())
        : name(fileName), displayName(shown.IsEmpty() ? fileName : shown), directory(isDirectory) {}
    ZFileListBoxItem(const ZFileListBoxItem&) = delete;
    ZFileListBoxItem& operator=(const ZFileListBoxItem&) = delete;

    // The display name as plain text after the icon; a folder without an icon of its own shows
    // the standard "directory" icon.
    ZContentRef GetContent(ZControl* list, uint8_t state) const;
    int32_t Measure(ZControl* list, int32_t width, bool) const {
        return ZMeasureItemContentHeight(list, GetContent(list, 0), width);
    }
    ZString GetIdentity() const { return name; }
    const ZString& GetDisplay() const { return displayName; }

    uint8_t flags = NewFlags;
    ZString name;        // the entry's name in the folder, with its extension
    ZString displayName; // the text shown and sorted by
    bool directory = false;
    ZBitmap icon; // 16 pixels; empty for files while icons are off
};

class ZFileListBox : public ZListBoxT<ZList<ZFileListBoxItem, 2>> {
public:
    using Item = ZFileListBoxItem;
    // Entry a comes before entry b: files before folders, then the display texts without
    // regard to case.
    static bool Before(const Item& a, const Item& b);

    // An empty owned row list; with icons the rows are at least 18 pixels high.
    ZFileListBox(ZControl* parent, const ZString& name, bool showDirectories = false, bool showIcons = false);

    // Under the window's write lock: the entries of the folder, its folders first when they are
    // shown (each with its icon), then the files that the filters let through (all without
    // filters), with their icons when icons are shown; a file's display text drops its
    // extension when the filters hold exactly one extension in all. Sorted by Before, the first
    // row current, laid out again. Names beginning with "." are hidden. The filters are
    // borrowed. Throws "Could not access path "{0}" to get file list." for a folder that cannot
    // be listed, the list then empty.
    void ReadDirectory(const ZString& path, const ZFileFilterList* filters);
    // Under the window's read lock: the current row, or null.
    Item* GetCurrentItem();
    // Under the window's read lock: the current row's display text ("" for none).
    ZString GetCurrentDisplayName();
    // The row's name as the list shows it, from its file name and the current filters.
    ZString GetItemDisplayName(const Item& item) const;
    // Under the window's write lock: a changed height is stored and, on a shown window, the
    // list laid out again.
    void SetItemHeight(int32_t height);

    // Under the window's lock: the current row's name; "" when there is none or it is a folder.
    ZString GetCurrentFileName();
    // Under the window's read lock: the folder joined with the current file name; "" when there
    // is no such name.
    ZString GetCurrentFilePath();
    // Under the window's read lock: the first row whose file name equals the name exactly,
    // else the first equal without regard to case, or -1.
    int32_t FindByName(const ZString& fileName);
    // Orders the rows first..last (inclusive) by Before: a quicksort down to ranges of fewer
    // than 8 rows, which an exchange sort finishes; equal rows keep no particular order.
    void SortItems(int32_t first, int32_t last);
    // The same order over all rows by a two-way bubble sort.
    void BubbleSortItems();
    // Makes the row current: in a multiple selection also the only selected row. With notify
    // the selection event is posted.
    void SelectItem(int32_t index, bool notify);
    // "rename" and "delete" in the layout, or in a new bottom layout; flat buttons draw no
    // background; neither is a tab stop.
    void CreateButtons(ZLayout* layout, bool flat);
    // Asks for a new name of the current file (one name; the single extension of the filters
    // added) and renames it, never over an existing entry; the list sorted again, the file
    // current. Without a current file nothing happens. Failures show an error box.
    void RenameCurrent(ZOnClickParams* params = nullptr);
    // Asks (No by default), then deletes the current file and its row. Without a current file
    // nothing happens. Failures show an error box and keep the row.
    void DeleteCurrent(ZOnClickParams* params = nullptr);
    void LoadState(ZXmlItem& item) override;

    // Appends a row without sorting or layout (filling and tests).
    Item* AddEntry(const ZString& fileName, bool isDirectory, const ZString& shown = ZString());

    ZString folder;
    bool showDirectories = false;
    bool showIcons = false;
    // Where the search for folder icons stops; the listed folder when empty.
    ZString browsingRoot;
    const ZFileFilterList* filters = nullptr;

private:
    bool Less(int32_t a, int32_t b) const { return Before(*GetItem(a), *GetItem(b)); }
};
