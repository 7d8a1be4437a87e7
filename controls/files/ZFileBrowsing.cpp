/*
 * Lists folders for browsing, finds an icon and a font setting for them, and checks names that a
 * user typed. The icon and font lookups share the same path checks: they read only plain files,
 * and only when no link lies between the folder and the browsing root. Each lookup tests the size
 * of what it found before decoding it. When nothing usable turns up, the icon falls back to the
 * one from the shell, and the font to -1. The only state kept between calls is the listing hook,
 * which a mutex guards.
 */
#include "controls/files/ZFileBrowsing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFileSystem.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "dialogs/ZMessageBoxes.h"
#include "graphics/ZBitmap.h"
#include "io/ZXmlItem.h"
#include "platform/win32/Shell.h"
#include "platform/win32/WinGdi.h"
#include "values/ZEnumNames.h"

namespace {

// Guards listingHook, which may be replaced on one thread while another is listing.
std::mutex hookLock;
std::function<void(const ZString&)> listingHook;

// Both limits are inclusive: a settings file of exactly 65536 bytes and an icon 256 pixels on a
// side are still accepted.
constexpr int64_t MaxSettingsBytes = 64 * 1024;
constexpr uint32_t MaxIconSide = 256;

// A plain file at path, not a link; its size in bytes, or -1.
int64_t PlainFileSize(const ZString& path) {
    // lstat looks at the entry itself, so a link to a plain file gives -1 as well. An empty file
    // gives 0 and counts as present.
    struct stat st;
    if (lstat(ZFileSystemText(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return int64_t(st.st_size);
}

// Whether the path itself is a symbolic link.
bool IsLink(const ZString& path) {
    struct stat st;
    return lstat(ZFileSystemText(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The width and height from a PNG file's header; false when it is no PNG.
bool ReadPngSize(const ZString& path, uint32_t& width, uint32_t& height) {
    FILE* f = fopen(ZFileSystemText(path).c_str(), "rb");
    if (!f) return false;
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then width and height with 4 each. A shorter file is refused.
    unsigned char head[24];
    const size_t got = fread(head, 1, sizeof head, f);
    fclose(f);
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (got != sizeof head || !std::equal(signature, signature + 8, head)) return false;
    if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') return false;
    auto be = [&](int i) {
        return uint32_t(head[i]) << 24 | uint32_t(head[i + 1]) << 16 | uint32_t(head[i + 2]) << 8 |
               head[i + 3];
    };
    // PNG stores its numbers with the high byte first: the bytes 0, 0, 1, 0 make 256.
    width = be(16);
    height = be(20);
    return true;
}

// The folder's ".directoryicon" into icon; false when there is none that can be used. A folder
// that is a link may lead anywhere: its files are not read.
bool LoadDirectoryIcon(const ZString& folder, ZBitmap* icon) {
    if (IsLink(folder)) return false;
    const ZString candidate = ZFile::ResolveRelativePath(folder, ZString(".directoryicon"));
    if (PlainFileSize(candidate) < 0) return false;
    // The header is read first, so a picture with too large a side is refused before it is
    // decoded.
    uint32_t width = 0, height = 0;
    if (!ReadPngSize(candidate, width, height) || width == 0 || height == 0 || width > MaxIconSide ||
        height > MaxIconSide)
        return false;
    try {
        // Decoding goes into a local bitmap, so a file that fails to load leaves the caller's icon
        // untouched.
        ZBitmap loaded;
        loaded.LoadPNGFile(candidate);
        if (loaded.IsEmpty()) return false;
        icon->CopyFrom(loaded);
        return true;
    } catch (const ZException&) {
        return false;
    }
}

bool Same(const ZString& a, const ZString& b) {
    return ZString::Compare(a, b) == 0;
}

// Whether path is stop or lies below it.
bool Inside(const ZString& path, const ZString& stop) {
    // Compares text only, so both paths must be written the same way and stop must have no
    // trailing slash unless it is "/". An empty stop contains nothing.
    if (stop.IsEmpty()) return false;
    if (Same(path, stop)) return true;
    if (path.GetLength() <= stop.GetLength()) return false;
    if (ZString::Compare(path.Mid(0, stop.GetLength()), stop) != 0) return false;
    // The next character must be a slash, or "/database" would count as lying below "/data". The
    // root already ends in its slash, so there the prefix alone decides.
    return Same(stop, ZString("/")) || path[stop.GetLength()] == u'/';
}

// Whether the path, or a folder on the way up to stop (stop itself excluded), is a link: such a
// path leads out of the browsed tree. Without a stop only the path itself counts.
bool ThroughLink(const ZString& path, const ZString& stop) {
    if (IsLink(path)) return true;
    if (!Inside(path, stop)) return false;
    // For "/data/a/b" with stop "/data" this tests "/data/a", after b was tested above. The break
    // ends the walk if a path has no further parent.
    for (ZString dir = path; !Same(dir, stop);) {
        const ZString up = ZFile::ExtractDirectory(dir);
        if (up.IsEmpty() || Same(up, dir)) break;
        dir = up;
        if (!Same(dir, stop) && IsLink(dir)) return true;
    }
    return false;
}

// A trailing slash makes lstat follow a link instead of reporting it, so paths are stripped before
// ThroughLink sees them. The root "/" keeps its slash.
ZString WithoutTrailingSlash(const ZString& folder) {
    ZString out = folder;
    while (out.GetLength() > 1 && out[out.GetLength() - 1] == u'/')
        out = out.Mid(0, out.GetLength() - 1);
    return out;
}

} // namespace

// An empty function switches the hook off.
void ZSetDirectoryListingHook(std::function<void(const ZString&)> hook) {
    std::lock_guard<std::mutex> guard(hookLock);
    listingHook = std::move(hook);
}

void ZListDirectoryEntries(const ZString& path, bool folders, ZStringList& names) {
    {
        std::lock_guard<std::mutex> guard(hookLock);
        // The hook runs with hookLock held, so it must neither list a folder nor set the hook
        // itself: the mutex is not recursive.
        if (listingHook) listingHook(path);
    }
    // A folder that cannot be read would list as empty: say so instead.
    if (ZFile::DirectoryExists(path) && access(ZFileSystemText(path).c_str(), R_OK | X_OK) != 0)
        ZFileThrowSystemError(
            ZFormat(ZTranslate("Could not access path \"{0}\" to get file list.")).Arg(path).ToString(),
            errno);
    std::vector<ZString> found;
    // One call gives either folders or files, never both.
    ZFileSearch search(path, folders, !folders, nullptr);
    ZFileEntry entry;
    // Names with a leading dot are left out, which also hides ".directoryicon" and ".dirsettings".
    while (search.Next(entry))
        if (!entry.Name.IsEmpty() && entry.Name[0] != u'.') found.push_back(entry.Name);
    // Case does not count in the order. Names that differ only in case keep the order in which the
    // search returned them.
    std::stable_sort(found.begin(), found.end(),
                     [](const ZString& a, const ZString& b) { return ZString::CompareNoCase(a, b) < 0; });
    for (const ZString& name : found)
        names.Add(name);
}

// Tries the folder's own icon, then those of its parents up to and including the stop folder, and
// last the icon from the shell. Plain files and folders reached through a link go straight to the
// shell. If the shell has none either, icon keeps what it held.
void ZLoadFileIcon(const ZString& path, ZBitmap* icon, int32_t size, const ZString& stopFolder) {
    if (!icon) return;
    // "/data/" and "/data" are one browsing root.
    ZString stopAt = stopFolder;
    while (stopAt.GetLength() > 1 && stopAt[stopAt.GetLength() - 1] == u'/')
        stopAt = stopAt.Mid(0, stopAt.GetLength() - 1);
    const bool folder = ZFile::DirectoryExists(path);
    // Folder icons come from the browsed tree only, never through a link out of it.
    if (folder && ZFile::IsReadyDirectory(path) && !ThroughLink(WithoutTrailingSlash(path), stopAt)) {
        if (LoadDirectoryIcon(path, icon)) return;
        if (Inside(path, stopAt))
            for (ZString dir = path; !Same(dir, stopAt);) {
                const ZString up = ZFile::ExtractDirectory(dir);
                if (up.IsEmpty() || Same(up, dir)) break;
                dir = up;
                if (LoadDirectoryIcon(dir, icon)) return;
            }
    }
    // The shell gets the path with backslashes, and a folder with one more separator at its end.
    ZString shellPath = path;
    if (folder) shellPath += "/";
    std::u16string units;
    for (int32_t i = 0; i < shellPath.GetLength(); ++i)
        units += shellPath[i] == u'/' ? u'\\' : shellPath[i];
    SHFILEINFOW info;
    const UINT flags = SHGFI_ICON | (size <= 24 ? SHGFI_SMALLICON : 0);
    SHGetFileInfoW(units.c_str(), 0, &info, sizeof info, flags);
    if (!info.hIcon) return;
    ZBitmap shell;
    if (shell.LoadFromIcon(info.hIcon)) icon->CopyFrom(shell);
    // An icon handle obtained with SHGFI_ICON belongs to the caller, so it is destroyed whether or
    // not the bitmap could be made.
    DestroyIcon(info.hIcon);
}

// Returns the index of the standard font named in the folder's settings, or -1 when there is no
// usable setting. Parent folders are checked for links but their settings are not consulted.
int32_t ZReadDirectoryFont(const ZString& folder, const ZString& stopAt) {
    // Settings come from the browsed tree only, never through a link out of it.
    if (ThroughLink(WithoutTrailingSlash(folder), WithoutTrailingSlash(stopAt))) return -1;
    const ZString settings = ZFile::ResolveRelativePath(folder, ZString(".dirsettings"));
    const int64_t bytes = PlainFileSize(settings);
    if (bytes < 0 || bytes > MaxSettingsBytes) return -1;
    try {
        ZXmlItem root;
        root.LoadFromFile(settings);
        if (!root.HasAttribute(ZString("font"))) return -1;
        const ZString name = root.GetAttribute(ZString("font"), ZString());
        for (int32_t i = 0; i < 8; ++i)
            if (ZString::CompareNoCase(ZStdFontName(i), name) == 0) return i;
        // A font attribute with an unknown name still counts as a setting and gives the normal
        // font, not -1.
        return ZStdFontNormal;
    } catch (const ZException&) {
        return -1;
    }
}

// --- Typed names ---

namespace {

bool IsPart(const ZString& name, const char* part) {
    return ZString::Compare(name, ZString(part)) == 0;
}

} // namespace

// Cuts blanks and control characters from both ends but keeps those inside: " a b " gives "a b".
// For three spaces first ends at 3 and last stays at 2, so the count is 0 and the result empty.
ZString ZTrimmedFileName(const ZString& text) {
    int32_t first = 0;
    int32_t last = text.GetLength() - 1;
    while (first <= last && text[first] <= 32)
        ++first;
    while (last >= first && text[last] <= 32)
        --last;
    return text.Mid(first, last - first + 1);
}

// Accepts a name that can stand for a single entry of a folder. Both kinds of slash are refused,
// and so is a zero character, at which a C string would end. Three dots are an ordinary name.
bool ZFileNameIsOneEntry(const ZString& name) {
    if (name.IsEmpty() || IsPart(name, ".") || IsPart(name, "..")) return false;
    for (int32_t i = 0; i < name.GetLength(); ++i)
        if (name[i] == u'/' || name[i] == u'\\' || name[i] == 0) return false;
    return true;
}

// Only builds the exception; throwing or showing it is left to the caller.
ZException ZRenameError(const ZString& from, const ZString& folder, const ZString& name) {
    ZString typed = folder;
    typed += "/";
    typed += name;
    return ZException(
        ZString(),
        ZFormat(ZTranslate("Could not rename file \"{0}\" to \"{1}\".")).Arg(from).Arg(typed).ToString(), 0);
}

// Allows a path of several parts, unlike ZFileNameIsOneEntry, but none of them may be "..". Parts
// are compared whole, so "a/../b" is refused while "a..b" passes. An empty name passes too.
bool ZFileNameHasNoParentPart(const ZString& name) {
    int32_t start = 0;
    const int32_t length = name.GetLength();
    // Running up to start == length makes sure the part after a closing slash is looked at as
    // well, as an empty one.
    while (start <= length) {
        int32_t end = start;
        while (end < length && name[end] != u'/' && name[end] != u'\\')
            ++end;
        if (IsPart(name.Mid(start, end - start), "..")) return false;
        start = end + 1;
    }
    for (int32_t i = 0; i < length; ++i)
        if (name[i] == 0) return false;
    return true;
}

void ZShowFileError(const ZException& error, ZControl* parent) {
    ZErrorBox(ZContentRef(error.GetMessage(), 24), parent, ZString());
}
