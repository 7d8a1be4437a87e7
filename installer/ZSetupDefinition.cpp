/*
 * Reads flags, numbers and names out of setup items and guards the paths made from them.
 * ZCheckSetupName checks names as text, without touching the disk; OpenHoldingFolder checks paths
 * on disk, walking down from a base folder with one folder open at a time. ZSetupPathHasLinkedStep
 * and ZSetupRemoveBelow build on that walk: the first reads its errno to tell a missing step from
 * a link, the second removes the last step through the folder descriptor it returns.
 */
#include "installer/ZSetupDefinition.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"

int64_t ZSetupNumber(const ZXmlItem& item, const ZString& name, const ZString& defaultValue) {
    return ZString::ToInt64(item.GetAttribute(name, defaultValue));
}

bool ZSetupFlag(const ZXmlItem& item, const ZString& name, const ZString& defaultValue) {
    return ZSetupNumber(item, name, defaultValue) != 0;
}

bool ZSetupWordIs(const ZString& value, const char* word) {
    return ZString::CompareNoCase(value, ZString(word)) == 0;
}

ZString ZSetupItemName(const ZXmlItem& child, const ZXmlItem& parent) {
    ZString name = child.GetRequiredAttribute("name");
    if (!name.IsEmpty()) return name;
    ZString path = parent.GetAttribute("path", ZString());
    int32_t cut = path.ReverseFind('\\');
    if (cut < 0) cut = path.ReverseFind('/');
    return cut < 0 ? path : path.Mid(cut + 1);
}

void ZCheckSetupName(const ZString& name) {
    bool bad = name.IsEmpty() || name[0] == '/' || name.Find(char16_t('\\')) >= 0 ||
               (name.GetLength() >= 2 && name[1] == ':');
    // The bound is <= so that a trailing slash is caught: in "a/" the second round starts at 2,
    // the length, and finds an empty step. For "a/b" the last round sets start to 4, past the
    // length of 3, and the loop ends.
    for (int32_t start = 0; !bad && start <= name.GetLength();) {
        int32_t end = name.Find(char16_t('/'), start);
        if (end < 0) end = name.GetLength();
        ZString step = name.Mid(start, end - start);
        if (step.IsEmpty() || ZString::Compare(step, ".") == 0 || ZString::Compare(step, "..") == 0)
            bad = true;
        start = end + 1;
    }
    if (bad)
        ZThrow(ZFormat(ZTranslate("Invalid file name in the installation definition: {0}."))
                   .Arg(name)
                   .ToString(),
               ZException::InvalidData);
}

bool ZSetupIsSymbolicLink(const ZString& path) {
    ZBuffer bytes = path.ToUTF8(true);
    struct stat info;
    return lstat(reinterpret_cast<const char*>(bytes.GetData()), &info) == 0 && S_ISLNK(info.st_mode);
}

namespace {

std::string SystemText(const ZString& text) {
    ZBuffer bytes = text.ToUTF8OrBytes(false);
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

// The folder holding path's last step, opened step by step from base without following links;
// -1 when a step is missing, is a link or is no folder. last receives the last step.
int OpenHoldingFolder(const ZString& base, const ZString& path, std::string& last) {
    std::string top = SystemText(base);
    const std::string full = SystemText(path);
    while (top.size() > 1 && top.back() == '/')
        top.pop_back();
    // The path must be the base, a slash and at least one more character, so base "/opt/app"
    // refuses "/opt/application". EINVAL keeps ZSetupPathHasLinkedStep from taking such a path for
    // one with a missing step.
    if (full.compare(0, top.size(), top) != 0 || full.size() <= top.size() + 1 || full[top.size()] != '/') {
        errno = EINVAL;
        return -1;
    }
    int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    size_t start = top.size() + 1;
    while (fd >= 0) {
        // For base "/opt/app" and path "/opt/app/a/b.txt" start is 9: the slash at 10 gives the
        // step "a", which is opened; then "b.txt" has no slash and becomes last, unopened.
        const size_t slash = full.find('/', start);
        if (slash == std::string::npos) {
            last = full.substr(start);
            return fd;
        }
        const std::string step = full.substr(start, slash - start);
        const int next = ::openat(fd, step.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
        start = slash + 1;
    }
    return -1;
}

} // namespace

bool ZSetupPathHasLinkedStep(const ZString& base, const ZString& path) {
    std::string last;
    const int fd = OpenHoldingFolder(base, path, last);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    // A missing step is no link: it is made when the path is created. Everything else counts.
    if (errno != ENOENT) return true;
    // Missing: the steps that exist must still be folders, none a link.
    const std::string top = SystemText(base), full = SystemText(path);
    for (size_t slash = full.find('/', top.size() + 1); slash != std::string::npos;
         slash = full.find('/', slash + 1)) {
        struct stat info;
        if (::lstat(full.substr(0, slash).c_str(), &info) != 0) return false;
        if (!S_ISDIR(info.st_mode)) return true;
    }
    return false;
}

bool ZSetupRemoveBelow(const ZString& base, const ZString& path, bool folder) {
    std::string last;
    const int fd = OpenHoldingFolder(base, path, last);
    if (fd < 0) return false;
    // The name is resolved against the open folder, so a parent swapped for a link after the walk
    // cannot redirect the removal. A folder that is not empty stays and gives false.
    const bool removed = ::unlinkat(fd, last.c_str(), folder ? AT_REMOVEDIR : 0) == 0;
    ::close(fd);
    return removed;
}
