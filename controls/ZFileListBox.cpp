#include "controls/ZFileListBox.h"

#include "core/ZFile.h"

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
