// Presets merging and the migration of older preset files, through the file processor.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

#include "core/ZArray.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "presets/ZPresetManagerBase.h"
#include "tests/installer/engine/EngineFixture.h"

using namespace testtree;

namespace {

using Tree = std::map<std::string, std::string>;

// The names differ from the package's in case only ("A" and "a", "Fold" and "fold", "p1" and
// "P1"), so the tests that use it also check that names match without regard to case. The Other
// element and the compressed attribute are not part of any package and have to survive a merge.
const char* const Installed =
    "<presets><preset name=\"A\" compressed=\"1\">AA</preset><preset name=\"b\">old b</preset>"
    "<Other keep=\"1\"/><Directory Name=\"Fold\"><preset name=\"p1\">user p1</preset></Directory></presets>";

// Compares with a golden file; VANDREL_UPDATE_GOLDEN=1 writes it instead.
void ExpectGolden(const std::string& actual, const std::string& name) {
    const fs::path golden = fs::path(VANDREL_SOURCE_DIR) / "tests/installer/engine/golden" / name;
    // Any value of the variable counts, even an empty one. In such a run the comparison below
    // reads back what was just written, so it says nothing about the merge.
    if (getenv("VANDREL_UPDATE_GOLDEN")) Write(golden, actual);
    EXPECT_EQ(actual, Read(golden)) << "golden " << golden;
}

// An entry that may not replace files, writing "Zxpresets.xml" into dst from src/package.xml.
void PackMerge(Engine& e, const std::string& package) {
    Write(e.dir / "src/package.xml", package);
    // rewritable="0" together with the presets file name is what leads to a merge. Without that
    // attribute the same file is simply replaced, as ReplaceableEntriesAndOtherFilesAreNotMerged
    // shows.
    e.PackTemplate("<install><files enabled=\"1\" rewritable=\"0\" currentpath=\"@/dst\"><file "
                   "name=\"Zxpresets.xml\" op=\"update\" source=\"package.xml\"/></files></install>");
}

} // namespace

TEST(PresetMerge, AddsNewPresetsAndFoldersAfterTheUsersOwn) {
    Engine e;
    // The package mixes names the user has (a, B, fold/P1) with new ones. C stands twice, and both
    // copies are added, because a preset is held against the user's presets and not against others
    // of the same package. The folder NEW comes over with its nested folder Deep, while fold only
    // gives p2 to the existing Fold.
    PackMerge(
        e, "<presets><preset name=\"a\">package a</preset><preset name=\"C\">c1</preset>"
           "<preset name=\"C\">c2</preset><Directory Name=\"NEW\"><preset name=\"n1\" ExchangeIndex=\"5\"/>"
           "<Directory Name=\"Deep\"><preset name=\"n2\"/></Directory></Directory>"
           "<Directory Name=\"fold\"><preset name=\"P1\">package p1</preset><preset name=\"p2\"/></Directory>"
           "<preset name=\"B\">package b</preset><Ignored/></presets>");
    Write(e.dir / "dst/Zxpresets.xml", Installed);
    // A stale backup of an earlier installation, even a folder, gives way.
    Write(e.dir / "dst/Zxpresets.xmlbackup/stale", "stale");
    e.Install();
    ExpectGolden(Read(e.dir / "dst/Zxpresets.xml"), "merged_presets.xml");
    EXPECT_EQ(Read(e.dir / "dst/Zxpresets.xmlbackup"), Installed);
    // Five presets were added: p2, both C, and n1 and n2 of the appended folder.
    ZXmlItem installed, package;
    // The backup serves as input because it still holds the state before the merge. The installed
    // file already contains the five presets and would give 0.
    installed.LoadFromFile(e.dir.Z("dst/Zxpresets.xmlbackup"));
    package.LoadFromFile(e.dir.Z("src/package.xml"));
    EXPECT_EQ(ZMergePresetItems(installed, package, 0, true), 5);
    // The merge does not count as a written file.
    EXPECT_EQ(e.processor.GetFilesDone(), 0);

    // Merging the same package again adds nothing: no write, and the backup stays as it was.
    const std::string merged = Read(e.dir / "dst/Zxpresets.xml");
    // A write would first have replaced the backup with the merged text, so a backup still equal
    // to Installed proves that nothing was saved. Both C presets now find their name in the file
    // and are not added a second time.
    e.Install();
    EXPECT_EQ(Read(e.dir / "dst/Zxpresets.xml"), merged);
    EXPECT_EQ(Read(e.dir / "dst/Zxpresets.xmlbackup"), Installed);
}

TEST(PresetMerge, ASaveThatFailsLeavesTheFileAndItsBackup) {
    Engine e;
    // The merged file outgrows a file-size limit that the installed file and its backup fit in.
    PackMerge(e, "<presets><preset name=\"big\">" + std::string(8192, 'x') + "</preset></presets>");
    Write(e.dir / "dst/Zxpresets.xml", Installed);
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Only the soft limit goes down. The hard limit stays, so the process may raise the soft one
    // again afterwards without special rights. 4096 bytes hold Installed, but not the 8192
    // characters of the preset "big".
    small.rlim_cur = 4096;
    // By default SIGXFSZ ends the process at the first write past the limit. Ignored, it lets that
    // write fail with an error, which is the case under test.
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    e.Install();
    // The limit holds for the whole process, so it is lifted before anything else writes a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    // Comparing the whole folder also shows that no half-written temporary file stays behind. The
    // backup is there because it is made before the save is tried.
    EXPECT_EQ(Snapshot(e.dir / "dst"),
              (Tree{{"Zxpresets.xml", Installed}, {"Zxpresets.xmlbackup", Installed}}));
}

TEST(PresetMerge, FilesThatAreNotMergedStayByteIdentical) {
    struct Case {
        const char* what;
        std::string installed;
        std::string package;
    };
    // In the third case a valid preset stands before the nameless one and still does not arrive:
    // one bad item turns down the whole package, not just itself.
    const Case cases[] = {
        {"nothing new", Installed,
         "<presets><preset name=\"a\"/><preset name=\"B\"/><Directory Name=\"FOLD\"><preset name=\"P1\"/>"
         "</Directory></presets>"},
        {"installed file is not XML", "this is not < xml", "<presets><preset name=\"new\"/></presets>"},
        {"package preset without a name", Installed, "<presets><preset name=\"new\"/><preset/></presets>"},
        {"package folder without a name", Installed,
         "<presets><Directory><preset name=\"x\"/></Directory></presets>"},
        {"package is not XML", Installed, "garbage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine e;
        PackMerge(e, c.package);
        Write(e.dir / "dst/Zxpresets.xml", c.installed);
        e.Install();
        // The tree holds one file, so a backup left beside it would fail the test too. These cases
        // stop before the backup is made.
        EXPECT_EQ(Snapshot(e.dir / "dst"), (Tree{{"Zxpresets.xml", c.installed}}));
    }
}

TEST(PresetMerge, ReplaceableEntriesAndOtherFilesAreNotMerged) {
    Engine e;
    Write(e.dir / "src/package.xml", "<presets><preset name=\"new\"/></presets>");
    // Each entry misses one of the two conditions for a merge: the first has the presets name but
    // lacks rewritable="0", the second has rewritable="0" but another file name.
    e.PackTemplate(
        "<install><files enabled=\"1\" currentpath=\"@/dst\"><file name=\"Zxpresets.xml\" op=\"create\" "
        "source=\"package.xml\"/></files><files enabled=\"1\" rewritable=\"0\" currentpath=\"@/kept\">"
        "<file name=\"settings.xml\" op=\"create\" source=\"package.xml\"/></files></install>");
    Write(e.dir / "dst/Zxpresets.xml", Installed);
    Write(e.dir / "kept/settings.xml", Installed);
    e.Install();
    // The user's presets are replaced outright, and no backup is made.
    EXPECT_EQ(Snapshot(e.dir / "dst"),
              (Tree{{"Zxpresets.xml", "<presets><preset name=\"new\"/></presets>"}}));
    EXPECT_EQ(Snapshot(e.dir / "kept"), (Tree{{"settings.xml", Installed}}));
}

// Points XDG_DATA_HOME at a folder of the test, so that the older place is that folder and the
// newer one is Orvanel inside it. The tests only call Install: the migration happens as part of
// installing into Orvanel.
class Migration : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = getenv("XDG_DATA_HOME");
        // The value is copied because the setenv below may invalidate the pointer from getenv. The
        // optional keeps an unset variable apart from an empty one, so TearDown can restore
        // either.
        saved_ = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("XDG_DATA_HOME", (e.dir / "xdg").string().c_str(), 1);
        Write(e.dir / "src/f", "new file");
        e.PackTemplate(
            "<install><files enabled=\"1\" currentpath=\"@/xdg/Orvanel\"><file name=\"a\" op=\"create\" "
            "source=\"f\"/><dir name=\"d\" op=\"create\"><file name=\"b\" op=\"create\" source=\"f\"/>"
            "</dir></files></install>");
    }
    void TearDown() override {
        if (saved_)
            setenv("XDG_DATA_HOME", saved_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    // New() lies inside this folder, so a snapshot of Old() covers both places.
    fs::path Old() const { return e.dir / "xdg"; }
    fs::path New() const { return e.dir / "xdg/Orvanel"; }

    Engine e;
    std::optional<std::string> saved_;
};

TEST_F(Migration, MovesPresetFilesAndStandardFolders) {
    // The value tells whether the file moves. The rows that move start with z or Z and contain
    // "presets." with the dot: "Zpresetsxml" lacks the dot, "Axpresets.xml" the first letter, and
    // "ZZpresets.xml.bak" has both.
    const std::map<std::string, bool> files = {
        {"Zxpresets.xml", true},  {"zypresets.active", true},  {"ZApresets.XML", true},
        {"Axpresets.xml", false}, {"Zpresetsxml", false},      {"presets.xml", false},
        {"Z.txt", false},         {"ZZpresets.xml.bak", true}, {"zStepSequencepresets.xml", true},
    };
    for (const auto& [name, moves] : files)
        Write(Old() / name, "old " + name);
    // This name has no Z in front and gains one on the way. The map also holds
    // "zStepSequencepresets.xml", which keeps its small z, so the two stay separate files only
    // where file names are case-sensitive.
    Write(Old() / "StepSequencepresets.xml", "steps");
    Write(Old() / "ZTexturedStyles/s1.cfg", "style 1");
    Write(Old() / "ZTexturedStyles/sub/s2.cfg", "style 2");
    Write(Old() / "Orvanel IR/hall.wav", "ir");
    e.Install();

    for (const auto& [name, moves] : files) {
        SCOPED_TRACE(name);
        // Checking both places tells a move from a copy.
        EXPECT_EQ(fs::exists(Old() / name), !moves);
        EXPECT_EQ(fs::exists(New() / name), moves);
    }
    EXPECT_EQ(Read(New() / "ZStepSequencepresets.xml"), "steps");
    EXPECT_FALSE(fs::exists(Old() / "StepSequencepresets.xml"));
    EXPECT_EQ(Snapshot(New() / "ZTexturedStyles"), (Tree{{"s1.cfg", "style 1"}, {"sub/s2.cfg", "style 2"}}));
    EXPECT_EQ(Snapshot(New() / "Orvanel IR"), (Tree{{"hall.wav", "ir"}}));
    EXPECT_FALSE(fs::exists(Old() / "ZTexturedStyles"));
    EXPECT_FALSE(fs::exists(Old() / "Orvanel IR"));
    EXPECT_EQ(Read(New() / "a"), "new file");
    EXPECT_EQ(Read(New() / "d/b"), "new file");

    // A second run changes nothing.
    const Tree before = Snapshot(Old());
    e.Install();
    EXPECT_EQ(Snapshot(Old()), before);
}

TEST_F(Migration, NewerFilesInTheUserDataFolderWin) {
    Write(Old() / "Zxpresets.xml", "older");
    Write(New() / "Zxpresets.xml", "newer");
    Write(Old() / "ZTexturedStyles/same.cfg", "older");
    Write(Old() / "ZTexturedStyles/only-old.cfg", "moved");
    Write(New() / "ZTexturedStyles/same.cfg", "newer");
    Write(New() / "ZTexturedStyles/only-new.cfg", "mine");
    e.Install();
    EXPECT_EQ(Read(New() / "Zxpresets.xml"), "newer");
    EXPECT_EQ(Read(Old() / "Zxpresets.xml"), "older");
    // Folders are merged file by file: only-old.cfg moves in, while same.cfg and only-new.cfg keep
    // their newer content.
    EXPECT_EQ(Snapshot(New() / "ZTexturedStyles"),
              (Tree{{"only-new.cfg", "mine"}, {"only-old.cfg", "moved"}, {"same.cfg", "newer"}}));
    // What was not taken stays in the older place.
    EXPECT_EQ(Snapshot(Old() / "ZTexturedStyles"), (Tree{{"same.cfg", "older"}}));
}

TEST_F(Migration, LinkedFoldersAreNotCopied) {
    Write(e.dir / "elsewhere/secret", "s");
    fs::create_directories(Old());
    fs::create_directory_symlink(e.dir / "elsewhere", Old() / "ZTexturedStyles");
    Write(Old() / "Orvanel IR/x.wav", "x");
    fs::create_directory_symlink(e.dir / "elsewhere", Old() / "Orvanel IR/linked");
    e.Install();
    EXPECT_FALSE(fs::exists(New() / "ZTexturedStyles"));
    // The plain file x.wav does not move either. One link inside is enough to leave the whole
    // folder where it is.
    EXPECT_FALSE(fs::exists(New() / "Orvanel IR"));
    EXPECT_TRUE(fs::is_symlink(Old() / "ZTexturedStyles"));
    EXPECT_EQ(Snapshot(e.dir / "elsewhere"), (Tree{{"secret", "s"}}));
}

TEST(CollectSubItems, DescendantsInDocumentOrder) {
    ZXmlItem root;
    ZMemoryStream text;
    // The n values count the elements in document order. Number 2 lies inside number 1, so the
    // search has to go on below a match, and FILE and File have to match "file".
    const std::string xml =
        "<r><FILE n=\"1\"><file n=\"2\"/></FILE><dir><x/><file n=\"3\"/><dir><File n=\"4\"/>"
        "</dir></dir><file n=\"5\"/></r>";
    text.Write(xml.data(), int32_t(xml.size()));
    // Writing leaves the position at the end, so without this the load would find nothing to read.
    text.Seek(0, ZStream::FromStart);
    ASSERT_TRUE(root.LoadFromStream(text));
    ZArray<ZXmlItem*> list;
    root.CollectSubItems("file", list);
    std::string order;
    for (ZXmlItem* item : list)
        order += Text(item->GetAttribute("n", ""));
    EXPECT_EQ(order, "12345");
    // The list is appended to, never cleared.
    root.CollectSubItems("dir", list);
    // Five file items from the first call and two dir items, the outer and the nested one, from
    // the second.
    EXPECT_EQ(list.GetCount(), 7);
}
