// Folders, listings and the special folders, in a temporary folder of each test.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFileFilter.h"
#include "core/ZStringList.h"
#include "tests/support/TempPattern.h"

namespace fs = std::filesystem;

namespace {

// Runs ZFile's queries, folder changes, listings, tree deletion and special-folder lookup against
// a real directory tree. FileFolders makes a fresh root for each test and removes it afterwards;
// FileListings fills it with a small tree and a filter, and SpecialFolders swaps the environment.
// The derived SetUp methods call the base one first, because they build inside root. Texts come
// back as UTF-8 through Text and Texts, and errors through MessageOf, mostly compared by prefix
// since the system's own wording follows.
std::string Text(const ZString& s) {
    ZBuffer bytes = s.ToUTF8(false);
    // The length comes from the buffer, so nothing here relies on a terminating zero.
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

// Only a pointer is passed on, so the text must not hold an embedded zero.
ZString Z(const std::string& s) {
    return ZString::Copy8Bit(s.c_str());
}

std::vector<std::string> Texts(const ZStringList& list) {
    std::vector<std::string> out;
    for (const ZString& s : list)
        out.push_back(Text(s));
    return out;
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the next call looks at it. The parent folder must already exist.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as "", so comparing with non-empty text also checks that the
// file exists.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The message of the ZException the call throws (code 0 expected), or "" when none.
template <class F>
std::string MessageOf(F call) {
    try {
        call();
    } catch (const ZException& e) {
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns a string.
        EXPECT_EQ(e.GetCode(), 0);
        return Text(e.GetMessage());
    }
    // No exception gives "", which can never equal the non-empty prefixes the tests expect, so a
    // call that wrongly succeeds fails the test.
    return std::string();
}

class FileFolders : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string and not
        // a literal.
        std::string patternPattern = TempPattern("vandrel-folders-XXXXXX");
        char* pattern = patternPattern.data();
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The path copies the characters, which matters because the pattern string ends with this
        // method.
        root = pattern;
    }
    // The owner's rights are added back first, because a folder without write or search permission
    // cannot be emptied. Errors are swallowed since a test may already have deleted root itself.
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root, ignored);
    }
    // The argument must be relative: joining an absolute path with "/" would discard root.
    ZString Path(const std::string& relative) const { return Z((root / relative).string()); }

    fs::path root;
};

TEST_F(FileFolders, QueriesWithoutTheSystem) {
    // An empty path counts as existing, as a folder and as ready, without a file behind it.
    EXPECT_TRUE(ZFile::Exists(ZString()));
    EXPECT_TRUE(ZFile::DirectoryExists(ZString()));
    EXPECT_TRUE(ZFile::DirectoryExists(ZString("D:")));
    EXPECT_TRUE(ZFile::IsReadyDirectory(ZString()));
    // A bare drive text passes DirectoryExists above but is not ready, so the two queries are not
    // interchangeable.
    EXPECT_FALSE(ZFile::IsReadyDirectory(ZString("D:")));

    WriteFile(root / "f", "x");
    EXPECT_TRUE(ZFile::Exists(Path("f")));
    // Exists accepts files and folders alike, while DirectoryExists turns down a plain file.
    EXPECT_FALSE(ZFile::DirectoryExists(Path("f")));
    EXPECT_TRUE(ZFile::DirectoryExists(Z(root.string())));
    EXPECT_FALSE(ZFile::Exists(Path("missing")));
    EXPECT_TRUE(ZFile::DirectoryExists(ZString("/")));
}

TEST_F(FileFolders, CreatePathMakesEveryMissingLevel) {
    // Only the first level exists beforehand, so one call has to make both b and c.
    fs::create_directory(root / "a");
    ZFile::CreatePath(Path("a/b/c"));
    EXPECT_TRUE(fs::is_directory(root / "a/b/c"));
    ZFile::CreatePath(Path("a/b/c")); // all present: nothing to do

    // A plain file in the middle of the path blocks the level below it. The message names the
    // whole requested path, not the level that failed.
    WriteFile(root / "file", "x");
    std::string expected = "Could not create path \"" + (root / "file/sub").string() + "\". ";
    EXPECT_EQ(MessageOf([&] { ZFile::CreatePath(Path("file/sub")); }).substr(0, expected.size()), expected);
}

TEST_F(FileFolders, RenameNeverReplaces) {
    // Equal texts: nothing happens, not even for a path that does not exist.
    ZFile::Rename(Path("missing"), Path("missing"));

    // The POSIX rename call silently replaces an existing target, so the refusal has to come from
    // ZFile::Rename. Reading both files afterwards shows that neither lost its bytes.
    WriteFile(root / "a", "first");
    WriteFile(root / "b", "second");
    std::string expected =
        "Could not rename file \"" + (root / "a").string() + "\" to \"" + (root / "b").string() + "\". ";
    EXPECT_EQ(MessageOf([&] { ZFile::Rename(Path("a"), Path("b")); }).substr(0, expected.size()), expected);
    EXPECT_EQ(ReadFile(root / "a"), "first");
    EXPECT_EQ(ReadFile(root / "b"), "second");

    ZFile::Rename(Path("a"), Path("c"));
    EXPECT_FALSE(fs::exists(root / "a"));
    EXPECT_EQ(ReadFile(root / "c"), "first");

    // The same call moves a folder.
    fs::create_directory(root / "dir");
    ZFile::Rename(Path("dir"), Path("moved"));
    EXPECT_TRUE(fs::is_directory(root / "moved"));
}

TEST_F(FileFolders, DeleteAndRemoveDirectory) {
    WriteFile(root / "ro", "x");
    // On Linux the right to delete comes from the containing folder, so a file without write
    // permission can still go.
    chmod((root / "ro").c_str(), 0444);
    ZFile::Delete(Path("ro"));
    EXPECT_FALSE(fs::exists(root / "ro"));

    // Deleting the same file again is an error here, whereas DeleteTree accepts a missing path.
    std::string missing = "Could not delete file \"" + (root / "ro").string() + "\". ";
    EXPECT_EQ(MessageOf([&] { ZFile::Delete(Path("ro")); }).substr(0, missing.size()), missing);

    // d still holds e, so removing it must fail; e is empty and can go.
    fs::create_directories(root / "d/e");
    std::string full = "Could not remove directory \"" + (root / "d").string() + "\". ";
    EXPECT_EQ(MessageOf([&] { ZFile::RemoveDirectory(Path("d")); }).substr(0, full.size()), full);
    ZFile::RemoveDirectory(Path("d/e"));
    EXPECT_FALSE(fs::exists(root / "d/e"));
}

// root: a.flac b.WAV c.txt .hidden.wav sub/{d.aif, deeper/e.wav} link -> sub
class FileListings : public FileFolders {
protected:
    void SetUp() override {
        FileFolders::SetUp();
        for (const char* name :
             {"a.flac", "b.WAV", "c.txt", ".hidden.wav", "sub/d.aif", "sub/deeper/e.wav"}) {
            // Makes every missing level, both sub and deeper for the last name. For a name
            // directly in root the parent already exists, which is no error.
            fs::create_directories((root / name).parent_path());
            WriteFile(root / name, name);
        }
        // The link offers a second route to the files in sub, so a walk that followed it would
        // list them twice.
        fs::create_directory_symlink(root / "sub", root / "link");
        filters.Add(new ZFileFilter(ZString("Audio files"), ZString("wav;aif;flac")));
    }
    ZFileFilterList filters;
};

TEST_F(FileListings, FilterIsSortedAndIgnoresCase) {
    // The extensions were given as wav, aif, flac and come back in sorted order.
    EXPECT_EQ(Texts(filters[0]->GetExtensions()), (std::vector<std::string>{"aif", "flac", "wav"}));
    EXPECT_EQ(Text(filters[0]->GetDescription()), "Audio files");
    ZFileFilter filter(ZString("Audio"), ZString(";wav;;AIF;flac;")); // empty parts are skipped
    // Sorting leaves the spelling alone: AIF keeps its capitals, although matching ignores case.
    EXPECT_EQ(Texts(filter.GetExtensions()), (std::vector<std::string>{"AIF", "flac", "wav"}));
    EXPECT_TRUE(filters.Accepts(ZString("WaV")));
    EXPECT_FALSE(filters.Accepts(ZString("txt")));
    // A file without an extension is therefore outside the filter.
    EXPECT_FALSE(filters.Accepts(ZString()));
}

TEST_F(FileListings, FolderLists) {
    // One call of GetFileList: its switches and the list it must produce.
    struct Case {
        bool folders, files, recurse, withBase, filtered;
        std::vector<std::string> expected;
    };
    // Ends in "/" so that a file name can be appended to form a full path.
    std::string r = root.string() + "/";
    // The filter applies to files only: the filtered row that also asks for folders still holds
    // link, sub and sub/deeper. Names that start with a dot are listed like others.
    const Case cases[] = {
        // Names relative to the base, sorted without regard to case; never "." or "..".
        {false, true, false, true, true, {".hidden.wav", "a.flac", "b.WAV"}},
        {true, true, false, true, false, {".hidden.wav", "a.flac", "b.WAV", "c.txt", "link", "sub"}},
        {true, false, false, true, false, {"link", "sub"}},
        // Without a base folder the entries are full paths.
        {false, true, false, false, true, {r + ".hidden.wav", r + "a.flac", r + "b.WAV"}},
        // A linked folder is listed but not walked into.
        {true,
         true,
         true,
         true,
         true,
         {".hidden.wav", "a.flac", "b.WAV", "link", "sub", "sub/d.aif", "sub/deeper", "sub/deeper/e.wav"}},
        {false,
         true,
         true,
         true,
         false,
         {".hidden.wav", "a.flac", "b.WAV", "c.txt", "sub/d.aif", "sub/deeper/e.wav"}},
    };
    for (const Case& c : cases) {
        // A fresh list for each row, because GetFileList appends to what is already there.
        ZStringList list;
        ZFile::GetFileList(c.folders, c.files, c.withBase ? Z(root.string()) : ZString(), Z(root.string()),
                           c.recurse, list, c.filtered ? &filters : nullptr);
        // Lists made without recursion are compared as they come, which pins the order GetFileList
        // itself gives them.
        std::vector<std::string> got = Texts(list);
        if (c.recurse) std::sort(got.begin(), got.end()); // a walk keeps the system's order
        std::vector<std::string> expected = c.expected;
        // Both sides get the same byte-order sort, so a recursive row may be written in any order.
        if (c.recurse) std::sort(expected.begin(), expected.end());
        // The rows have no names, so the switches are printed to identify the one that failed.
        EXPECT_EQ(got, expected) << "folders " << c.folders << " files " << c.files << " recurse "
                                 << c.recurse << " base " << c.withBase << " filtered " << c.filtered;
    }
}

TEST_F(FileListings, SingleFile) {
    ZStringList list;
    // The path may name a file instead of a folder; the filter still applies to it.
    ZFile::GetFileList(false, true, ZString(), Path("c.txt"), false, list, &filters);
    EXPECT_EQ(list.GetCount(), 0); // outside the filter
    // Two calls add to one list: with a base folder the entry is relative, "b.WAV", and without
    // one it is the full path.
    ZFile::GetFileList(false, true, Z(root.string()), Path("b.WAV"), false, list, &filters);
    ZFile::GetFileList(false, true, ZString(), Path("c.txt"), false, list);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"b.WAV", (root / "c.txt").string()}));
    // Neither a file when only folders are wanted nor a missing path adds an entry, and neither
    // throws, so the count stays at 2.
    ZFile::GetFileList(true, false, ZString(), Path("c.txt"), false, list);
    ZFile::GetFileList(false, true, ZString(), Path("missing"), false, list);
    EXPECT_EQ(list.GetCount(), 2);
}

// RecordFolder and its test share these two globals. They outlive a test, so they must be set
// again before each walk that is checked.
std::vector<std::string> Visited;
std::string Refused;
// Records the folder before deciding, so a refused folder still shows up in Visited. Returning
// false keeps the walk out of it.
bool RecordFolder(const ZString& folder) {
    Visited.push_back(Text(folder));
    return Text(folder) != Refused;
}

TEST_F(FileListings, FolderCallbackCanSkipAFolder) {
    Visited.clear();
    Refused = (root / "sub/deeper").string();
    ZStringList list;
    EXPECT_TRUE(
        ZFile::ListFolder(false, true, Z(root.string()), ZString(), true, list, nullptr, RecordFolder));
    std::sort(Visited.begin(), Visited.end());
    // The callback sees the starting folder too, but not link, which is never walked into.
    EXPECT_EQ(Visited, (std::vector<std::string>{root.string(), (root / "sub").string(), Refused}));
    std::vector<std::string> got = Texts(list);
    std::sort(got.begin(), got.end());
    // sub/deeper/e.wav is absent because its folder was refused, while sub/d.aif beside that
    // folder stays.
    EXPECT_EQ(got, (std::vector<std::string>{".hidden.wav", "a.flac", "b.WAV", "c.txt", "sub/d.aif"}));

    // Refusing the starting folder makes the whole call return false and add nothing: the 5
    // entries are those of the first walk.
    Refused = root.string();
    EXPECT_FALSE(
        ZFile::ListFolder(true, true, Z(root.string()), ZString(), false, list, nullptr, RecordFolder));
    EXPECT_EQ(list.GetCount(), 5);
}

TEST_F(FileListings, SearchErrorsAndRoots) {
    // One path does not exist and the other is a file. Both fail in the constructor, before any
    // call of Next.
    for (const char* bad : {"missing", "c.txt"}) {
        std::string expected = "Could not access path \"" + (root / bad).string() + "\" to get file list. ";
        std::string message = MessageOf([&] { ZFileSearch search(Path(bad), true, true, nullptr); });
        EXPECT_EQ(message.substr(0, expected.size()), expected);
        EXPECT_GT(message.size(), expected.size()); // the system's text follows
    }

    // An empty path searches the roots. On Linux that is the single entry "/", reported as a
    // folder, after which Next returns false.
    ZFileSearch roots(ZString(), true, true, nullptr);
    ZFileEntry entry;
    ASSERT_TRUE(roots.Next(entry));
    EXPECT_EQ(Text(entry.Name), "/");
    EXPECT_EQ(entry.Folder, 1);
    EXPECT_FALSE(roots.Next(entry));

    // The root is a folder, so with folders switched off nothing is left.
    ZFileSearch none(ZString(), false, true, nullptr);
    EXPECT_FALSE(none.Next(entry));

    ZStringList drives;
    ZFile::GetLogicalDrives(drives);
    EXPECT_EQ(Texts(drives), (std::vector<std::string>{"/"}));
}

TEST_F(FileListings, DeleteTreeBothWaysLeavesLinkedFolders) {
    fs::create_directory(root / "outside");
    WriteFile(root / "outside/keep", "keep");
    // This link leads out of the tree being deleted, so following it would destroy the file called
    // keep.
    fs::create_directory_symlink(root / "outside", root / "sub/to-outside");

    // With true the top folder stays and only its contents go, including the link but not what it
    // points to.
    ZFile::DeleteTree(Path("sub"), true);
    EXPECT_TRUE(fs::is_directory(root / "sub"));
    EXPECT_TRUE(fs::is_empty(root / "sub"));
    EXPECT_EQ(ReadFile(root / "outside/keep"), "keep");

    // With false the top folder goes as well. TearDown then finds no root and ignores that.
    ZFile::DeleteTree(Z(root.string()), false);
    EXPECT_FALSE(fs::exists(root));
}

TEST_F(FileListings, DeleteTreeOfALinkRemovesTheLinkAndOfNothingDoesNothing) {
    fs::create_directory(root / "outside");
    WriteFile(root / "outside/keep", "keep");
    fs::create_directory_symlink(root / "outside", root / "outlink");
    ZFile::DeleteTree(Path("outlink"), true);
    EXPECT_TRUE(fs::is_symlink(root / "outlink")) << "the top folder kept: a link stays";
    ZFile::DeleteTree(Path("outlink"), false);
    // symlink_status looks at the link itself, where a plain exists would follow it to the target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "outlink")));
    EXPECT_EQ(ReadFile(root / "outside/keep"), "keep") << "the linked folder is never entered";
    // A file is deleted; a missing path or one below a file is no error.
    WriteFile(root / "single", "x");
    ZFile::DeleteTree(Path("single"), false);
    EXPECT_FALSE(fs::exists(root / "single"));
    ZFile::DeleteTree(Path("missing"), false);
    // keep is a file, so nothing can lie below it; the call must leave it in place.
    ZFile::DeleteTree(Path("outside/keep/below"), false);
    EXPECT_TRUE(fs::exists(root / "outside/keep"));
}

// The special folders follow HOME, the XDG folders and TMPDIR.
class SpecialFolders : public FileFolders {
protected:
    // The variables are saved and removed before HOME is pointed into root, so the machine's own
    // settings cannot leak into the expected paths.
    void SetUp() override {
        FileFolders::SetUp();
        for (const char* name :
             {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR", "TMPDIR"}) {
            const char* value = getenv(name);
            // The value is copied before unsetenv, and the optional tells a variable that was
            // unset from one that was set to an empty text.
            saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
            unsetenv(name);
        }
        fs::create_directories(root / "home");
        setenv("HOME", (root / "home").c_str(), 1);
    }
    // The environment belongs to the whole process: without this step later tests would see paths
    // inside a deleted root.
    void TearDown() override {
        for (auto& [name, value] : saved)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        FileFolders::TearDown();
    }
    std::string Folder(int index) { return Text(ZFile::GetSystemFolder(index)); }

    std::map<std::string, std::optional<std::string>> saved;
};

TEST_F(SpecialFolders, Defaults) {
    std::string home = (root / "home").string();
    // The first entry does not exist and the second is relative, so index 0 falls back to the same
    // folder as index 1.
    setenv("XDG_DATA_DIRS", "/nonexistent-a:relative/b", 1); // nothing usable: the user's folder
    // Only home itself was created, so the folders below it need not exist beforehand to be
    // reported.
    const std::map<int, std::string> expected = {
        {0, home + "/.local/share/Orvanel"},
        {1, home + "/.local/share/Orvanel"},
        {2, home},
        {3, home + "/Documents"},
        {4, home + "/Documents"},
        {5, home + "/.local/lib"},
        {6, home + "/.local/lib"},
        {7, home + "/.local/share/applications"},
        {10, home + "/.local/share/applications"},
        {12, home + "/Desktop"},
        {14, "/usr/share/fonts"},
        {15, "/tmp"},
    };
    for (auto& [index, folder] : expected)
        EXPECT_EQ(Folder(index), folder) << "index " << index;
}

TEST_F(SpecialFolders, FromTheEnvironment) {
    std::string r = root.string();
    // Of the folders named below only this one is created, which is what lets index 0 choose it.
    fs::create_directories(root / "shared");
    setenv("XDG_DATA_HOME", (r + "/data/").c_str(), 1);
    // The first existing entry wins: /nonexistent is passed over, shared is taken without its
    // final "/", and /usr/share is not reached.
    setenv("XDG_DATA_DIRS", ("/nonexistent:" + r + "/shared/:/usr/share").c_str(), 1);
    // Index 4 returns this folder and index 2 its parent, so docs/mine gives docs.
    setenv("XDG_DOCUMENTS_DIR", (r + "/docs/mine").c_str(), 1);
    setenv("XDG_DESKTOP_DIR", (r + "/desk").c_str(), 1);
    setenv("TMPDIR", (r + "/tmp/").c_str(), 1);
    const std::map<int, std::string> expected = {
        {0, r + "/shared/Orvanel"},    {1, r + "/data/Orvanel"}, {2, r + "/docs"}, {4, r + "/docs/mine"},
        {9, r + "/data/applications"}, {12, r + "/desk"},        {15, r + "/tmp"},
    };
    for (auto& [index, folder] : expected)
        EXPECT_EQ(Folder(index), folder) << "index " << index;

    // With the relative value ignored, index 1 returns to the default below HOME.
    setenv("XDG_DATA_HOME", "relative/data", 1); // not absolute: ignored
    EXPECT_EQ(Folder(1), (root / "home").string() + "/.local/share/Orvanel");
}

TEST_F(SpecialFolders, FoldersTheSystemDoesNotHave) {
    for (int index : {11, 13, 16, -1}) {
        std::string message = MessageOf([&] { ZFile::GetSystemFolder(index); });
        // The fixed part of the message, with its final space, is exactly 32 characters long.
        EXPECT_EQ(message.substr(0, 32), "Could not retrieve system path. ") << "index " << index;
    }
}

} // namespace
