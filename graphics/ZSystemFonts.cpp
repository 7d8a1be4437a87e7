// The process-wide list of installed fonts: scanned once, on the first lookup by name.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFileSystem.h"
#include "core/ZFormat.h"
#include "core/ZList.h"
#include "core/ZStaticInit.h"
#include "core/ZStringList.h"
#include "core/ZTranslate.h"
#include "core/module/ZFreeTypeHandle.h"
#include "graphics/ZFont.h"

namespace {

void ClearSystemFontList();

struct ZSystemFontList {
    // Built at its start-up row: hands the module the hook that empties the list when it
    // ends FreeType.
    ZSystemFontList() { ZSetSystemFontListClearer(&ClearSystemFontList); }
    ~ZSystemFontList() { ZSetSystemFontListClearer(nullptr); }

    ZList<ZFontDescriptor> fonts;
    bool scanned = false;
    bool testFolders = false;
    ZStringList folders; // used in place of the system's while testFolders is set
};

ZSystemFontList SystemFonts ZSTARTUP_ROW(ZStartupRow::SystemFontList);

// The module ends FreeType: the descriptors go, and a later module (a host that loads the
// plug-in again) scans anew.
void ClearSystemFontList() {
    SystemFonts.fonts.Clear();
    SystemFonts.scanned = false;
}

// The system's fonts folder and the user's own.
void FontFolders(ZStringList& folders) {
    if (SystemFonts.testFolders) {
        folders = SystemFonts.folders;
        return;
    }
    folders.Add(ZFile::GetSystemFolder(14));
    folders.Add(
        ZFile::ResolveRelativePath(ZFile::ExtractDirectory(ZFile::GetSystemFolder(1)), ZString("fonts")));
}

void ScanFolder(FT_Library library, const ZString& folder) {
    ZStringList paths;
    ZFile::GetFileList(false, true, ZString(), folder, true, paths);
    for (const ZString& path : paths) {
        FT_Face face = nullptr;
        // File names reach FreeType in the system's encoding (UTF-8), so no path is lost.
        if (FT_New_Face(library, ZFileSystemText(path).c_str(), 0, &face) != 0 || !face) continue;
        ZFontDescriptor* descriptor = nullptr;
        try {
            descriptor = new ZFontDescriptor;
            descriptor->SetFilePath(path);
            descriptor->SetFromFace(face);
        } catch (...) {
            delete descriptor;
            FT_Done_Face(face);
            throw;
        }
        FT_Done_Face(face);
        SystemFonts.fonts.Add(descriptor);
    }
}

void SortSystemFonts() {
    ZFontDescriptor** items = SystemFonts.fonts.GetItems();
    if (!items) return;
    std::stable_sort(
        items, items + SystemFonts.fonts.GetCount(),
        [](const ZFontDescriptor* a, const ZFontDescriptor* b) { return a->CompareByName(*b) < 0; });
}

} // namespace

void ZFont::ReScanSystemFonts() {
    try {
        FT_Library library = ZRequireFreeTypeLibrary();
        if (library) {
            ZStringList folders;
            FontFolders(folders);
            for (const ZString& folder : folders) {
                try {
                    ScanFolder(library, folder);
                } catch (const ZException&) {
                    // A folder that cannot be found or listed ends its part of the scan.
                }
            }
        }
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZFont::ReScanSystemFonts"));
    }
    SortSystemFonts();
}

const ZFontDescriptor* ZFont::FindSystemFont(const ZString& name, bool bold, bool italic, bool anyStyle) {
    if (!SystemFonts.scanned) {
        SystemFonts.scanned = true;
        ReScanSystemFonts();
    }
    ZFontDescriptor* const* items = SystemFonts.fonts.GetItems();
    int32_t low = 0;
    int32_t high = SystemFonts.fonts.GetCount() - 1;
    int32_t found = -1;
    while (low <= high) {
        const int32_t middle = low + (high - low) / 2;
        const int32_t c = ZString::CompareNoCase(items[middle]->GetName(), name);
        if (c == 0) {
            found = middle;
            break;
        }
        if (c < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    if (found < 0) ZThrow(ZFormat(ZTranslate("Font {0} was not found in the system.")).Arg(name).ToString());
    while (found > 0 && ZString::CompareNoCase(items[found - 1]->GetName(), name) == 0)
        --found;
    const int32_t first = found;
    for (int32_t i = first; i < SystemFonts.fonts.GetCount(); ++i) {
        const ZFontDescriptor* d = items[i];
        if (ZString::CompareNoCase(d->GetName(), name) != 0) break;
        if (d->IsBold() == bold && d->IsItalic() == italic) return d;
    }
    if (anyStyle) return items[first];
    ZThrow(ZFormat(ZTranslate("Font {0} was not found in the system with correct styles."))
               .Arg(name)
               .ToString());
}

void ZFont::SetSystemFontFoldersForTesting(const ZStringList* folders) {
    SystemFonts.testFolders = folders != nullptr;
    SystemFonts.folders.Clear();
    if (folders) SystemFonts.folders = *folders;
}

void ZFont::ResetSystemFontListForTesting() {
    ClearSystemFontList();
}

int32_t ZFont::GetSystemFontCount() {
    return SystemFonts.fonts.GetCount();
}

const ZFontDescriptor* ZFont::GetSystemFont(int32_t index) {
    return SystemFonts.fonts[index];
}
