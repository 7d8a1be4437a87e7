// Path texts: splitting, joining and relative paths. No system calls here but the
// current directory.

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/ZEncoding.h"
#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFileSystem.h"
#include "core/ZFormat.h"
#include "core/ZSystem.h"

std::string ZFileSystemText(const ZString& text) {
    ZBuffer bytes = text.ToUTF8OrBytes(false);
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

ZString ZFileFromSystemText(const char* text) {
    if (!text || !*text) return ZString();
    return ZEncoding::UTF8Codec::Instance.Decode(ZBuffer::Borrowed(text, int32_t(strlen(text))));
}

void ZFileThrowSystemError(const ZString& message, int error) {
    // GetLastErrorText takes no argument, so the error reaches it through errno.
    errno = error;
    ZString text = ZSystem::GetLastErrorText();
    ZString full = message;
    if (!text.IsEmpty()) {
        full += " ";
        full += text;
    }
    ZThrow(full, ZException::General);
}

namespace {

bool IsSeparator(char16_t c) {
    return c == '/' || c == '\\';
}

// The index of the last "\", or, when there is none, of the last "/"; -1 when neither.
int32_t LastSeparator(const ZString& path) {
    int32_t i = path.ReverseFind('\\');
    return i >= 0 ? i : path.ReverseFind('/');
}

bool StartsWithParent(const ZString& relative) {
    int32_t n = relative.GetLength();
    // Matches ".." and "../x", but not a name such as "..x".
    return n >= 2 && relative[0] == '.' && relative[1] == '.' && (n == 2 || relative[2] == '/');
}

bool EndsWithParent(const ZString& folder) {
    int32_t n = folder.GetLength();
    return n >= 3 && folder[n - 3] == '.' && folder[n - 2] == '.' && folder[n - 1] == '/';
}

// The parts of a path between "/": leading separators skipped, a final one giving no empty
// part. An absolute path ("/...") gets the root "/" as its first part, so that two absolute
// paths always share it, as two paths on one drive share the drive.
std::vector<ZString> SplitPath(const ZString& path) {
    std::vector<ZString> parts;
    int32_t n = path.GetLength();
    int32_t p = 0;
    if (n > 0 && path[0] == '/') parts.push_back(ZString("/"));
    while (p < n && path[p] == '/')
        ++p;
    while (p < n) {
        int32_t q = path.Find(char16_t('/'), p);
        if (q < 0) {
            parts.push_back(path.Mid(p));
            break;
        }
        parts.push_back(path.Mid(p, q - p));
        p = q + 1;
    }
    return parts;
}

} // namespace

// Makes a path absolute with "/" as its separator; ".." parts are left as they are. In "/home/u",
// the path "docs\a/" becomes "/home/u/docs/a". A path starting with a separator or with a drive
// such as "C:" counts as absolute.
ZString ZFile::CombinePath(const ZString& path) {
    if (path.IsEmpty()) return path;
    bool absolute = IsSeparator(path[0]) || (path.GetLength() >= 2 && path[1] == ':');
    ZString result;
    if (absolute) {
        result = path;
    } else {
        result = GetCurrentDirectory();
        // An unknown current directory is empty, and the path is then taken from the root.
        if (result.IsEmpty() || result[result.GetLength() - 1] != '/') result += "/";
        result += path;
    }
    result.Replace('\\', ZString("/"));
    int32_t n = result.GetLength();
    // The length test keeps the root "/" from becoming empty.
    if (n > 1 && result[n - 1] == '/') result = result.Mid(0, n - 1);
    return result;
}

ZString ZFile::GetCurrentDirectory() {
    std::vector<char> buffer(1024);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size())) break;
        // ERANGE means the buffer is too small, so it doubles from 1024 bytes, with a last try at
        // 2 MiB. Any other error, such as a current directory that was deleted, gives an empty
        // text.
        if (errno != ERANGE || buffer.size() > (1u << 20)) return ZString();
        buffer.resize(buffer.size() * 2);
    }
    ZString result = ZFileFromSystemText(buffer.data());
    int32_t n = result.GetLength();
    if (n > 1 && result[n - 1] == '/') result = result.Mid(0, n - 1);
    return result;
}

// "/a/b" gives "/a", "/x" gives "/", and both "x" and "/" give an empty text. A final separator
// counts: "a/b/" gives "a/b".
ZString ZFile::ExtractDirectory(const ZString& path) {
    int32_t i = LastSeparator(path);
    if (i < 0) return ZString();
    // The folder of "/x" is the root itself.
    if (i == 0 && path[0] == '/' && path.GetLength() > 1) return ZString("/");
    return path.Mid(0, i);
}

ZString ZFile::GetFileName(const ZString& path) {
    int32_t i = LastSeparator(path);
    return i < 0 ? path : path.Mid(i + 1);
}

ZString ZFile::GetExtension(const ZString& path) {
    // The dot is searched in the file name alone, so "a.b/c" has no extension.
    ZString name = GetFileName(path);
    int32_t i = name.ReverseFind('.');
    return i < 0 ? ZString() : name.Mid(i + 1);
}

ZString ZFile::GetBaseName(const ZString& path) {
    ZString name = GetFileName(path);
    int32_t i = name.ReverseFind('.');
    // The last dot counts: "a.tar.gz" gives "a.tar", and ".profile" gives an empty name.
    return i < 0 ? name : name.Mid(0, i);
}

ZString ZFile::RemoveExtension(const ZString& path) {
    ZString extension = GetExtension(path);
    // "x." has an empty extension and comes back with its dot.
    if (extension.IsEmpty()) return path;
    return path.Mid(0, path.GetLength() - extension.GetLength() - 1);
}

ZString ZFile::ReplaceExtension(const ZString& path, const ZString& extension) {
    int32_t nameStart = LastSeparator(path) + 1;
    int32_t dot = path.ReverseFind('.');
    // A dot before nameStart belongs to a folder: "a.b/c" with "txt" becomes "a.b/c.txt", while
    // "x.old" becomes "x.txt".
    if (dot >= nameStart) return path.Mid(0, dot + 1) + extension;
    return path + "." + extension;
}

// Joins the two and resolves leading ".." parts of relative against folder: "/a/b" with "../c"
// goes through the base "/a/" to "/a/c". A ".." further inside relative is kept. If either text is
// empty, the other is returned unchanged.
ZString ZFile::ResolveRelativePath(const ZString& folder, const ZString& relative) {
    if (folder.IsEmpty()) return relative;
    if (relative.IsEmpty()) return folder;
    ZString base = folder;
    if (base[base.GetLength() - 1] != '/') base += "/";
    ZString rest = relative;
    // One leading "/" is dropped, so relative always lands below folder instead of replacing it.
    if (rest[0] == '/') rest = rest.Mid(1);
    while (base.GetLength() >= 2 && StartsWithParent(rest)) {
        // GetRelativePath relies on this stop: joining ".." to ".." must give "../..", not cancel
        // out.
        if (EndsWithParent(base)) break; // nothing left to go up from
        rest = rest.Mid(3);
        int32_t cut = base.ReverseFind('/', base.GetLength() - 2);
        // No earlier separator means the base was a single name: "a" with "../x" gives "x".
        base = cut < 0 ? ZString() : base.Mid(0, cut + 1);
    }
    return base + rest;
}

ZString ZFile::ResolveRelativePathOfFile(const ZString& file, const ZString& relative) {
    return ResolveRelativePath(ExtractDirectory(file), relative);
}

// Counts the leading parts both paths share, goes up once for each remaining part of base, then
// down through the rest of target. "/a/b/c" seen from "/a/d" shares "/" and "a", which gives
// "../b/c".
ZString ZFile::GetRelativePath(const ZString& target, const ZString& base) {
    if (ZString::CompareNoCase(target, base) == 0) return ZString();
    std::vector<ZString> to = SplitPath(target);
    std::vector<ZString> from = SplitPath(base);
    size_t shared = 0;
    while (shared < to.size() && shared < from.size() &&
           ZString::CompareNoCase(to[shared], from[shared]) == 0)
        ++shared;
    // Without a common start, as with two different drives, no relative path exists and target is
    // returned whole.
    if (shared == 0) return target;
    ZString result;
    for (size_t i = shared; i < from.size(); ++i)
        result = ResolveRelativePath(result, ZString(".."));
    for (size_t i = shared; i < to.size(); ++i)
        result = ResolveRelativePath(result, to[i]);
    return result;
}
