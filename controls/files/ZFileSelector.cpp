#include "controls/files/ZFileSelector.h"

#include <algorithm>

#include "core/ZTranslate.h"
#include "io/ZXmlItem.h"

ZFileSelector::ZFileSelector(ZControl* parent, const ZString& name, const ZString& rootPath, bool showIcons)
    : ZPanel(parent, name, false) {
    tree = new ZDirectoryTreeControl(this, ZString("tree"), rootPath, false, showIcons);
    files = new ZFileListBox(this, ZString("files"), false, showIcons);
    // The icons are 16 pixels high.
    if (showIcons) {
        tree->itemHeight = std::max<int32_t>(tree->itemHeight, 18);
        files->itemHeight = std::max<int32_t>(files->itemHeight, 18);
    }
}

ZString ZFileSelector::GetDirectory() {
    return tree->GetCurrentPath();
}

ZString ZFileSelector::GetFileName() {
    return files->GetCurrentFileName();
}

void ZFileSelector::SetMinVisibleRows(int32_t rows) {
    ZWindowLock lock(this, true);
    tree->minVisibleRows = rows;
    files->minVisibleRows = rows;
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
