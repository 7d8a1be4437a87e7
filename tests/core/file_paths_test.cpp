// Path texts: each case in the drive-letter form and its Linux twin.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/ZFile.h"
#include "tests/support/TempPattern.h"

namespace {

// Checks ZFile's path functions mostly as pure text work, so the paths in the table need not
// exist. Each row names a function, Apply turns the name into the call, and the Table test
// compares the result. The last test depends on the process's current directory, so it changes
// that directory and puts it back.
std::string Text(const ZString& s) {
    ZBuffer bytes = s.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

// One row of the table. Functions with a single argument ignore b, which is then "".
struct PathCase {
    const char* function;
    const char* a;
    const char* b;
    const char* expected;
};

// Chooses the call by comparing names.
ZString Apply(const PathCase& c) {
    std::string f = c.function;
    ZString a(c.a), b(c.b);
    if (f == "CombinePath") return ZFile::CombinePath(a);
    if (f == "ExtractDirectory") return ZFile::ExtractDirectory(a);
    if (f == "GetFileName") return ZFile::GetFileName(a);
    if (f == "GetExtension") return ZFile::GetExtension(a);
    if (f == "GetBaseName") return ZFile::GetBaseName(a);
    if (f == "RemoveExtension") return ZFile::RemoveExtension(a);
    if (f == "ReplaceExtension") return ZFile::ReplaceExtension(a, b);
    if (f == "ResolveRelativePath") return ZFile::ResolveRelativePath(a, b);
    if (f == "ResolveRelativePathOfFile") return ZFile::ResolveRelativePathOfFile(a, b);
    if (f == "GetRelativePath") return ZFile::GetRelativePath(a, b);
    // A misspelt name is recorded as a failure, since the empty text returned below could
    // otherwise match a row that expects "".
    ADD_FAILURE() << "unknown function " << f;
    return ZString();
}

// Dots count only in the last part of a path, so "/d.x/e" has no extension, and a final dot is not
// removed either. For GetRelativePath, "/x/y/f" seen from "/x/z" shares "/x": one ".." leaves z
// and "y/f" follows, giving "../y/f". Parts compare without case, and paths with no common root
// come back unchanged, as "C:/a" does from "D:/b".
const PathCase Cases[] = {
    {"CombinePath", "C:\\a\\b\\", "", "C:/a/b"},
    {"CombinePath", "/a/b/", "", "/a/b"},
    {"CombinePath", "\\a\\b\\", "", "/a/b"},
    {"CombinePath", "/", "", "/"},
    {"CombinePath", "", "", ""},

    {"ExtractDirectory", "C:/a/b.txt", "", "C:/a"},
    {"ExtractDirectory", "/a/b.txt", "", "/a"},
    {"ExtractDirectory", "C:/x", "", "C:"},
    {"ExtractDirectory", "/x", "", "/"},
    {"ExtractDirectory", "/", "", ""},
    {"ExtractDirectory", "name", "", ""},
    {"ExtractDirectory", "C:/a\\b/c", "", "C:/a"}, // the last "\" counts first
    {"ExtractDirectory", "/a\\b/c", "", "/a"},

    {"GetFileName", "C:/a/b.txt", "", "b.txt"},
    {"GetFileName", "/a/b.txt", "", "b.txt"},
    {"GetFileName", "C:\\a\\b.txt", "", "b.txt"},
    {"GetFileName", "name", "", "name"},
    {"GetFileName", "/", "", ""},

    {"GetExtension", "C:/a.b/c", "", ""},
    {"GetExtension", "/a.b/c", "", ""},
    {"GetExtension", "C:/d/e.tar.gz", "", "gz"},
    {"GetExtension", "/d/e.tar.gz", "", "gz"},

    {"GetBaseName", "C:/d/e.tar.gz", "", "e.tar"},
    {"GetBaseName", "/d/e.tar.gz", "", "e.tar"},
    {"GetBaseName", "/d.x/e", "", "e"},

    {"RemoveExtension", "C:/d/e.zrf", "", "C:/d/e"},
    {"RemoveExtension", "/d/e.zrf", "", "/d/e"},
    {"RemoveExtension", "/d.x/e", "", "/d.x/e"},
    {"RemoveExtension", "/d/e.", "", "/d/e."},

    {"ReplaceExtension", "C:/d/e", "zrf", "C:/d/e.zrf"},
    {"ReplaceExtension", "/d/e", "zrf", "/d/e.zrf"},
    {"ReplaceExtension", "/d.x/e", "zrf", "/d.x/e.zrf"},
    {"ReplaceExtension", "/d/e.txt", "zrf", "/d/e.zrf"},

    {"ResolveRelativePath", "C:/a/b", "../c", "C:/a/c"},
    {"ResolveRelativePath", "/a/b", "../c", "/a/c"},
    {"ResolveRelativePath", "C:/a/b/", "/c", "C:/a/b/c"},
    {"ResolveRelativePath", "/a/b/", "/c", "/a/b/c"},
    {"ResolveRelativePath", "/a/b", "../../c", "/c"},
    {"ResolveRelativePath", "/a", "..", "/"},
    {"ResolveRelativePath", "/", "x", "/x"},
    {"ResolveRelativePath", "", "x", "x"},
    {"ResolveRelativePath", "/a", "", "/a"},
    {"ResolveRelativePath", "..", "..", "../.."}, // no level left to remove
    {"ResolveRelativePathOfFile", "C:/a/b/f.txt", "../c", "C:/a/c"},
    {"ResolveRelativePathOfFile", "/a/b/f.txt", "../c", "/a/c"},

    {"GetRelativePath", "C:/x/y/f", "C:/x/z", "../y/f"},
    {"GetRelativePath", "/x/y/f", "/x/z", "../y/f"},
    {"GetRelativePath", "C:/a/f", "C:/b", "../a/f"},
    {"GetRelativePath", "/a/f", "/b", "../a/f"}, // the root is shared like a drive
    {"GetRelativePath", "/x/Y", "/X/y", ""},
    {"GetRelativePath", "/x/y", "/x", "y"},
    {"GetRelativePath", "/x", "/x/y/z", "../.."},
    {"GetRelativePath", "C:/a", "D:/b", "C:/a"},
    {"GetRelativePath", "rel/a", "/x", "rel/a"},
};

TEST(FilePaths, Table) {
    // The failure text prints the row as a call, which is the only way to tell the rows apart.
    for (const PathCase& c : Cases)
        EXPECT_EQ(Text(Apply(c)), c.expected) << c.function << "(\"" << c.a << "\", \"" << c.b << "\")";
}

// Relative paths go behind the current directory, and only one "/" joins them, also at the
// root.
TEST(FilePaths, CombineRelativeWithCurrentDirectory) {
    // The current directory belongs to the process, so it is kept here and restored at the end;
    // otherwise later tests would run somewhere else.
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    std::string folderPattern = TempPattern("vandrel-paths-XXXXXX");
    // mkdtemp fills in the name within this string, so the string must outlive each use of the
    // pointer.
    char* folder = folderPattern.data();
    ASSERT_NE(mkdtemp(folder), nullptr);

    ASSERT_EQ(chdir(folder), 0);
    EXPECT_EQ(Text(ZFile::GetCurrentDirectory()), folder);
    EXPECT_EQ(Text(ZFile::CombinePath(ZString("x"))), std::string(folder) + "/x");
    // Backslashes become "/" and the one at the end is dropped.
    EXPECT_EQ(Text(ZFile::CombinePath(ZString("x\\y\\"))), std::string(folder) + "/x/y");

    // The root already ends in "/", so joining with another one would give "//x".
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(Text(ZFile::GetCurrentDirectory()), "/");
    EXPECT_EQ(Text(ZFile::CombinePath(ZString("x"))), "/x");

    ASSERT_EQ(chdir(saved), 0);
    // rmdir removes only empty folders, which is enough because CombinePath builds texts and
    // creates nothing.
    rmdir(folder);
}

} // namespace
