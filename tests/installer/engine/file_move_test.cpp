// Moving and copying files and folder trees on real temporary trees.

#include <gtest/gtest.h>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "tests/installer/engine/TestTree.h"

using namespace testtree;

namespace {

template <class F>
std::string MessageOf(F&& body) {
    return Catch(body).text;
}

} // namespace

TEST(FileMove, FileOntoExistingFileReplacesIt) {
    TempDir t;
    Write(t / "a.txt", "new");
    Write(t / "b.txt", "old and longer");
    ZFile::Move(t.Z("a.txt"), t.Z("b.txt"));
    EXPECT_FALSE(fs::exists(t / "a.txt"));
    EXPECT_EQ(Read(t / "b.txt"), "new");
    // A plain move into a new name is a rename.
    ZFile::Move(t.Z("b.txt"), t.Z("c.txt"));
    EXPECT_EQ(Snapshot(t.Path()), (std::map<std::string, std::string>{{"c.txt", "new"}}));
}

TEST(FileMove, FolderIntoExistingFolderMerges) {
    TempDir t;
    Write(t / "from/same.txt", "moved");
    Write(t / "from/only-from.txt", "1");
    Write(t / "from/sub/deep.txt", "2");
    Write(t / "to/same.txt", "replaced");
    Write(t / "to/only-to.txt", "stays");
    Write(t / "to/sub/other.txt", "stays too");
    ZFile::Move(t.Z("from"), t.Z("to"));
    EXPECT_FALSE(fs::exists(t / "from"));
    EXPECT_EQ(Snapshot(t / "to"), (std::map<std::string, std::string>{{"only-from.txt", "1"},
                                                                      {"only-to.txt", "stays"},
                                                                      {"same.txt", "moved"},
                                                                      {"sub/deep.txt", "2"},
                                                                      {"sub/other.txt", "stays too"}}));
}

TEST(FileMove, SourceThatCannotBeDeletedLeavesTwoCopies) {
    TempDir t;
    // A file of the process file system can be read but neither renamed away nor deleted, even
    // by root.
    const std::string source = "/proc/self/comm";
    Write(t / "dst.txt", "old");
    ZFile::Move(Z(source), t.Z("dst.txt"));
    EXPECT_EQ(Read(t / "dst.txt"), Read(source));
    EXPECT_TRUE(fs::exists(source));
}

TEST(FileMove, MissingSourceFailsWithTheOpeningMessage) {
    TempDir t;
    ZString missing = t.Z("nothing.txt");
    EXPECT_EQ(MessageOf([&] { ZFile::Move(missing, t.Z("to.txt")); }),
              "File \"" + Text(missing) + "\" could not be open. Make sure it exists.");
    EXPECT_FALSE(fs::exists(t / "to.txt"));
}

TEST(FileMove, FailureInTheMiddleKeepsEarlierEntriesAndTheSource) {
    TempDir t;
    Write(t / "from/a.txt", "a");
    Write(t / "from/b.txt", "b");
    Write(t / "from/c.txt", "c");
    // "b.txt" can be neither renamed nor copied there: a folder holding a file takes its place
    // at the target.
    Write(t / "to/b.txt/inside", "x");
    EXPECT_NE(MessageOf([&] { ZFile::Move(t.Z("from"), t.Z("to")); }).find("could not be created"),
              std::string::npos);
    EXPECT_EQ(Read(t / "to/a.txt"), "a");
    EXPECT_FALSE(fs::exists(t / "from/a.txt"));
    EXPECT_EQ(Read(t / "from/b.txt"), "b");
    EXPECT_EQ(Read(t / "from/c.txt"), "c");
    EXPECT_FALSE(fs::exists(t / "to/c.txt"));
}

TEST(FileMove, CopyKeepsTheSourceAndReplacesWholeFiles) {
    TempDir t;
    std::string big(300000, 'x');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    Write(t / "src.bin", big);
    fs::permissions(t / "src.bin", fs::perms(0755));
    Write(t / "dst.bin", "old");
    ZFile::Copy(t.Z("src.bin"), t.Z("dst.bin"));
    EXPECT_EQ(Read(t / "dst.bin"), big);
    EXPECT_EQ(Read(t / "src.bin"), big);
    EXPECT_EQ(fs::status(t / "dst.bin").permissions() & fs::perms::all, fs::perms(0755));
    // A folder at the target: the creation message, and nothing of the source lands beside it.
    Write(t / "folder/x", "x");
    EXPECT_NE(MessageOf([&] { ZFile::Copy(t.Z("src.bin"), t.Z("folder")); }).find("could not be created"),
              std::string::npos);
    EXPECT_EQ(Snapshot(t / "folder").size(), 1u);
}

TEST(FileMove, CopyTreeCopiesEverythingAndKeepsTheSource) {
    TempDir t;
    Write(t / "from/a.txt", "a");
    Write(t / "from/sub/b.txt", "b");
    fs::create_directories(t / "from/empty");
    Write(t / "to/a.txt", "old");
    Write(t / "to/keep.txt", "k");
    ZFile::CopyTree(t.Z("from"), t.Z("to"));
    EXPECT_EQ(Snapshot(t / "to"),
              (std::map<std::string, std::string>{
                  {"a.txt", "a"}, {"empty", "/"}, {"keep.txt", "k"}, {"sub/b.txt", "b"}}));
    EXPECT_EQ(Snapshot(t / "from").size(), 3u);
    // A single file copies too.
    ZFile::CopyTree(t.Z("from/a.txt"), t.Z("single.txt"));
    EXPECT_EQ(Read(t / "single.txt"), "a");
}

TEST(FileMove, LinkedFoldersAreNotFollowed) {
    TempDir t;
    Write(t / "outside/secret.txt", "s");
    Write(t / "from/a.txt", "a");
    fs::create_directory_symlink(t / "outside", t / "from/link");
    // Moving moves the link itself.
    ZFile::Move(t.Z("from"), t.Z("to"));
    EXPECT_TRUE(fs::is_symlink(t / "to/link"));
    EXPECT_EQ(Read(t / "outside/secret.txt"), "s");
    // Copying a tree does not copy what a link points to.
    EXPECT_NE(MessageOf([&] { ZFile::CopyTree(t.Z("to"), t.Z("copy")); }), "no exception");
    EXPECT_FALSE(fs::exists(t / "copy/link/secret.txt"));
}
