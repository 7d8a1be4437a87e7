// The setup file processor on real temporary trees, from libraries packed by the packer.

#include <gtest/gtest.h>

#include "dialogs/ZDialogScript.h"
#include "tests/installer/engine/EngineFixture.h"

using namespace testtree;

namespace {

using Tree = std::map<std::string, std::string>;

} // namespace

// Installs, reinstalls and uninstalls one tree in a single run, so each stage starts from what the
// stage before left on disk. The order of the steps matters: the second install needs the first
// one's files, and the last uninstall needs a fresh install to clear.
TEST(FileProcessor, InstallEqualsTheSourceTreeAndUninstallRemovesIt) {
    // Flags 0 pack the contents raw and 7 pack them with bzip2, so both ways of reading an entry
    // must give the same tree.
    for (int flags : {0, 7}) {
        SCOPED_TRACE(flags);
        Engine e;
        // The four files cover the sizes that matter: a few bytes, a medium file that is
        // executable, a larger one two folders down, and one of zero bytes.
        Write(e.dir / "src/app/readme.txt", "hello");
        Write(e.dir / "src/app/bin/tool", Mixed(5000, 1));
        fs::permissions(e.dir / "src/app/bin/tool", fs::perms(0755));
        Write(e.dir / "src/app/data/deep/a.dat", Mixed(100000, 2));
        Write(e.dir / "src/app/data/empty", "");
        // The template names only the source folder. The packer turns it into nested "dir" and
        // "file" items, and "@" in a target path stands for the test's temporary folder.
        e.PackTemplate(
            "<install name=\"T\"><files enabled=\"1\" source=\"app\" currentpath=\"@/dst\"/></install>",
            flags);
        e.Install();
        // The recursive diff finds missing files, extra files and changed bytes, but it does not
        // compare modes. That is why the permissions are checked separately below.
        EXPECT_EQ(RunProgram({"diff", "-r", (e.dir / "src/app").string(), (e.dir / "dst").string()}), 0);
        // The empty file counts like any other, so the total is 4 although only three files carry
        // bytes.
        EXPECT_EQ(e.processor.GetTotalFiles(), 4);
        EXPECT_EQ(e.processor.GetFilesDone(), 4);
        // 5 bytes of "hello" + 5000 + 100000 + 0 for the empty file = 105005.
        EXPECT_EQ(e.processor.GetTotalBytes(), 105005);
        EXPECT_EQ(e.processor.GetBytesDone(), 105005);
        EXPECT_EQ(fs::status(e.dir / "dst/bin/tool").permissions() & fs::perms::all, fs::perms(0755));
        EXPECT_EQ(fs::status(e.dir / "dst/readme.txt").permissions() & fs::perms::all, fs::perms(0644));
        EXPECT_EQ(e.status.Texts(),
                  (std::vector<std::string>{"Checking installation...", "Copying files..."}));
        // A second install over the first replaces every file and leaves no temporary behind.
        Write(e.dir / "dst/readme.txt", "changed by the user");
        e.Install();
        // A file left behind under a temporary name would show up as an additional key, so equal
        // trees rule it out as well as stale content.
        EXPECT_EQ(Snapshot(e.dir / "dst"), Snapshot(e.dir / "src/app"));

        e.Uninstall();
        EXPECT_FALSE(fs::exists(e.dir / "dst"));
        EXPECT_EQ(e.processor.GetFailureCount(), 0);
        // A file of the user's in the destination keeps it: one failure, the file stays.
        e.Install();
        Write(e.dir / "dst/notes.txt", "mine");
        e.Uninstall();
        EXPECT_EQ(Snapshot(e.dir / "dst"), (Tree{{"notes.txt", "mine"}}));
        // The one failure is "dst" itself: the packed files are gone, but the folder still holds
        // notes.txt and cannot be removed.
        EXPECT_EQ(e.processor.GetFailureCount(), 1);
    }
}

// Checks what the user sees: one label text for each item in document order, and the bar positions
// while the only file with content is written.
TEST(FileProcessor, PerItemTextsAndProgress) {
    Engine e;
    // 2621440 bytes are two and a half steps of 1048576, so the last progress step is a partial
    // one.
    Write(e.dir / "src/big.dat", Mixed(2621440, 3));
    e.PackTemplate(
        "<install><files enabled=\"1\" currentpath=\"@/dst\">"
        "<dir name=\"sub\" op=\"create\"><file name=\"big.dat\" op=\"create\" source=\"big.dat\"/></dir>"
        "<file name=\"old.txt\" op=\"delete\"/><dir name=\"gone\" op=\"delete\"/>"
        "</files></install>");
    // Both delete items get something real to remove. The folder is empty, and the old file is
    // there before the install begins.
    fs::create_directories(e.dir / "dst/gone");
    Write(e.dir / "dst/old.txt", "old");
    e.Install();
    const std::string d = (e.dir / "dst").string();
    // The total of 2 is one created file plus one deleted file; folders get a text but are not
    // counted. The first number is the files finished before the step, so it is still 0 while
    // big.dat is being created and 1 when old.txt is deleted.
    EXPECT_EQ(e.label.Texts(), (std::vector<std::string>{
                                   "creating directory " + d + "/sub (0 of 2)",
                                   "creating file " + d + "/sub/big.dat (0 of 2)",
                                   "deleting file " + d + "/old.txt (1 of 2)",
                                   "deleting directory " + d + "/gone (2 of 2)",
                               }));
    EXPECT_FALSE(fs::exists(e.dir / "dst/old.txt"));
    EXPECT_FALSE(fs::exists(e.dir / "dst/gone"));
    const double m = 2621440;
    // Each pair is the bar's maximum and its position. The position starts at 0, moves by 1048576
    // for each full block and ends on the exact size: 0, 1048576, 2097152, 2621440.
    EXPECT_EQ(e.fileBar.Values(),
              (std::vector<std::pair<double, double>>{{m, 0}, {m, 1048576}, {m, 2097152}, {m, 2621440}}));
    // The overall bar matches the file bar because big.dat is the only item with bytes; deleting
    // old.txt adds nothing to the maximum.
    EXPECT_EQ(e.totalBar.Values(),
              (std::vector<std::pair<double, double>>{{m, 0}, {m, 1048576}, {m, 2097152}, {m, 2621440}}));
}

// Covers how a copy gets its file names. An item with an empty name takes the last step of the
// entry's "path", split at backslashes as well as slashes, and then the copy's extension rules
// rename it.
TEST(FileProcessor, CopiesAndExtensions) {
    Engine e;
    Write(e.dir / "src/a.dll", "A");
    Write(e.dir / "src/b.vst", "B");
    Write(e.dir / "src/readme", "R");
    Write(e.dir / "src/plugin.so", "P");
    e.PackTemplate(
        "<install><files enabled=\"0\" currentpath=\"@/main\" path=\"C:\\build\\out\\plugin.so\">"
        "<file name=\"a.dll\" op=\"create\" source=\"a.dll\"/><file name=\"b.vst\" op=\"create\" "
        "source=\"b.vst\"/>"
        "<file name=\"\" op=\"create\" source=\"plugin.so\"/>"
        "<copy enabled=\"1\" currentpath=\"@/vst3\"><extension src=\"vst\" dst=\"vst3\"/>"
        "<extension src=\"dll\" dst=\"vst3\"/><extension src=\"vst\" dst=\"never\"/></copy>"
        "<copy enabled=\"1\" windows=\"0\" currentpath=\"@/skipped\"/>"
        "<copy enabled=\"0\" currentpath=\"@/off\"/>"
        "</files>"
        "<files enabled=\"1\" currentpath=\"@/docs\" path=\"/build/readme\"><file name=\"readme\" "
        "op=\"create\" "
        "source=\"readme\"/><file name=\"\" op=\"create\" source=\"readme\"/>"
        "<copy enabled=\"1\" currentpath=\"@/docs2\"><extension src=\"\" dst=\"vst3\"/></copy></files>"
        "</install>");
    e.Install();
    // The disabled entry writes nothing itself; its enabled copy is written with renamed names.
    EXPECT_FALSE(fs::exists(e.dir / "main"));
    // The first matching rule wins: b.vst becomes b.vst3 and the later rule to "never" is not
    // reached. No rule names "so", so plugin.so keeps its name.
    EXPECT_EQ(Snapshot(e.dir / "vst3"), (Tree{{"a.vst3", "A"}, {"b.vst3", "B"}, {"plugin.so", "P"}}));
    // A copy that does not apply here is created in the checking pass (windows only decides the
    // writing), a disabled one not at all.
    EXPECT_TRUE(fs::is_empty(e.dir / "skipped"));
    EXPECT_FALSE(fs::exists(e.dir / "off"));
    // Both items of this entry end up as "readme", one by its own name and one through the entry's
    // path, so a single file remains.
    EXPECT_EQ(Snapshot(e.dir / "docs"), (Tree{{"readme", "R"}}));
    // An empty "src" matches a name without an extension, and the new extension is added to it:
    // readme becomes readme.vst3.
    EXPECT_EQ(Snapshot(e.dir / "docs2"), (Tree{{"readme.vst3", "R"}}));
    // Three files for the vst3 copy, two for docs and two for docs2. The disabled entry and the
    // skipped and disabled copies add nothing, while the two items that share the name "readme"
    // are counted separately.
    EXPECT_EQ(e.processor.GetTotalFiles(), 3 + 2 + 2);
}

// With "ignoresubdirs" a plain folder level is dropped, but a dot in a folder name changes that.
// The same definition is installed to a target without a dot and to one with a dot to show both
// sides.
TEST(FileProcessor, IgnoreSubdirs) {
    for (const char* target : {"flat", "flat.d"}) {
        SCOPED_TRACE(target);
        Engine e;
        Write(e.dir / "src/f", "F");
        e.PackTemplate(
            std::string("<install><files enabled=\"1\" ignoresubdirs=\"1\" currentpath=\"@/") + target +
            "\"><file name=\"top\" op=\"create\" source=\"f\"/>"
            "<dir name=\"sub\" op=\"create\"><file name=\"x\" op=\"create\" source=\"f\"/>"
            "<dir name=\"a.b\" op=\"create\"><dir name=\"c\" op=\"create\"><file name=\"y\" op=\"create\" "
            "source=\"f\"/></dir></dir></dir></files></install>");
        e.Install();
        // For "flat" the level "sub" disappears, so sub/x lands as x. "a.b" has a dot and is kept,
        // and so is "c" below it although its own name has none. For "flat.d" the dot in the
        // target's name keeps every level.
        if (std::string(target) == "flat")
            EXPECT_EQ(Snapshot(e.dir / target), (Tree{{"top", "F"}, {"x", "F"}, {"a.b/c/y", "F"}}));
        else
            EXPECT_EQ(Snapshot(e.dir / target), (Tree{{"top", "F"}, {"sub/x", "F"}, {"sub/a.b/c/y", "F"}}));
    }
}

// Follows three settings through an install and then an uninstall: "rewritable" 0, which protects
// files, the "op" values, which are compared without regard to case, and "uninstall" 0, which
// leaves an entry in place.
TEST(FileProcessor, RewritableLeaveAndUninstallFlags) {
    Engine e;
    Write(e.dir / "src/f", "new");
    e.PackTemplate(
        "<install>"
        "<files enabled=\"1\" currentpath=\"@/keep\" rewritable=\"0\"><file name=\"cfg\" op=\"create\" "
        "source=\"f\"/><file name=\"fresh\" op=\"create\" source=\"f\"/></files>"
        "<files enabled=\"1\" currentpath=\"@/mixed\">"
        "<dir name=\"locked\" op=\"create\" rewritable=\"0\"><dir name=\"inner\" op=\"create\" "
        "rewritable=\"1\"><file name=\"k\" op=\"create\" source=\"f\"/></dir></dir>"
        "<dir name=\"free\" op=\"create\"><file name=\"g\" op=\"create\" source=\"f\"/></dir>"
        "<file name=\"idle\" op=\"Leave\" source=\"f\"/><file name=\"caps\" op=\"CREATE\" source=\"f\"/>"
        "</files>"
        "<files enabled=\"1\" currentpath=\"@/stays\" uninstall=\"0\"><file name=\"s\" op=\"create\" "
        "source=\"f\"/><copy enabled=\"1\" currentpath=\"@/stays2\"/></files>"
        "</install>");
    // Only cfg exists beforehand. A protected entry must leave it alone, yet still create "fresh",
    // which has nothing to protect.
    Write(e.dir / "keep/cfg", "user's");
    e.Install();
    EXPECT_EQ(Read(e.dir / "keep/cfg"), "user's");
    EXPECT_EQ(Read(e.dir / "keep/fresh"), "new");
    EXPECT_FALSE(fs::exists(e.dir / "mixed/idle"));
    EXPECT_EQ(Read(e.dir / "mixed/caps"), "new");
    // "leave" is not counted; the kept file is counted but not done.
    EXPECT_EQ(e.processor.GetTotalFiles(), 2 + 3 + 2);
    // The first entry finishes one of its two files because cfg was kept. The other two finish all
    // of theirs: k, g and caps, then s in the folder and in its copy.
    EXPECT_EQ(e.processor.GetFilesDone(), 1 + 3 + 2);

    e.Uninstall();
    // A "rewritable" 0 holds for everything below it, even where a deeper item says 1.
    EXPECT_EQ(Snapshot(e.dir / "keep"), (Tree{{"cfg", "user's"}, {"fresh", "new"}}));
    // The files "g" and "caps" and the folder "free" are removed. Only the part below "locked"
    // stays, because the outer 0 overrides the inner 1.
    EXPECT_EQ(Snapshot(e.dir / "mixed"), (Tree{{"locked/inner/k", "new"}}));
    EXPECT_EQ(Snapshot(e.dir / "stays"), (Tree{{"s", "new"}}));
    // The entry's "uninstall" 0 covers its copies too, although the copy does not repeat the
    // attribute.
    EXPECT_EQ(Snapshot(e.dir / "stays2"), (Tree{{"s", "new"}}));
    // The folders still holding files could not be removed: keep, mixed/locked/inner, locked, mixed.
    EXPECT_EQ(e.processor.GetFailureCount(), 4);
}

// Separates folders made because "createpath" asks for them from folders made because a file needs
// them. The first entry has a file to write; the second has none, so only its "createpath"
// settings decide.
TEST(FileProcessor, CreatePathRules) {
    Engine e;
    Write(e.dir / "src/f", "x");
    e.PackTemplate(
        "<install><files enabled=\"1\" createpath=\"0\" currentpath=\"@/entry\">"
        "<file name=\"f\" op=\"create\" source=\"f\"/><copy enabled=\"1\" currentpath=\"@/copy/deep\"/>"
        "</files><files enabled=\"1\" currentpath=\"@/made/deep\"><copy enabled=\"1\" "
        "createpath=\"0\" currentpath=\"@/copy2\"/></files></install>");
    e.Install();
    EXPECT_EQ(Read(e.dir / "entry/f"), "x"); // the file's own folder is always made
    EXPECT_TRUE(fs::is_directory(e.dir / "copy/deep"));
    EXPECT_TRUE(fs::is_directory(e.dir / "made/deep"));
    // This copy sets "createpath" to 0 and has no file to write, so nothing brings its folder into
    // being.
    EXPECT_FALSE(fs::exists(e.dir / "copy2"));
    e.Uninstall();
    // Without "createpath" on the entry neither its folder nor its copy's goes; with it both go.
    EXPECT_TRUE(fs::is_directory(e.dir / "entry"));
    EXPECT_TRUE(fs::is_directory(e.dir / "copy/deep"));
    // The entry does not set "createpath", so the default applies: the folder is made by the
    // install although it stays empty, and the uninstall removes it.
    EXPECT_FALSE(fs::exists(e.dir / "made/deep"));
    EXPECT_EQ(e.processor.GetFailureCount(), 1); // copy2 was never there
}

// Each definition lacks one attribute that the install needs, and the error must name exactly that
// attribute. Catch returns the text of the exception, or "no exception" when none was thrown.
TEST(FileProcessor, RequiredAttributes) {
    struct Case {
        const char* item;
        const char* name;
    };
    // The items give "filestart" and "filesize" by hand instead of a "source", so no source file
    // has to exist. The "update" case shows that this operation needs the stored size as well, and
    // the last one that a faulty rename rule in a copy stops the install too.
    const Case cases[] = {
        {"<files enabled=\"1\"><file name=\"a\" op=\"create\" filestart=\"0\" filesize=\"0\"/></files>",
         "currentpath"},
        {"<files enabled=\"1\" currentpath=\"@/d\"><file name=\"a\" filestart=\"0\" filesize=\"0\"/></files>",
         "op"},
        {"<files enabled=\"1\" currentpath=\"@/d\"><file op=\"create\" filestart=\"0\" "
         "filesize=\"0\"/></files>",
         "name"},
        {"<files enabled=\"1\" currentpath=\"@/d\"><dir op=\"create\"/></files>", "name"},
        {"<files enabled=\"1\" currentpath=\"@/d\"><file name=\"a\" op=\"update\" filestart=\"0\"/></files>",
         "filesize"},
        {"<files currentpath=\"@/d\"><copy enabled=\"1\" currentpath=\"@/c\"><extension dst=\"x\"/></copy>"
         "<file name=\"a\" op=\"create\" filestart=\"0\" filesize=\"0\"/></files>",
         "src"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Engine e;
        fs::create_directories(e.dir / "src");
        e.PackTemplate(std::string("<install>") + c.item + "</install>");
        auto m = Catch([&] { e.Install(); });
        EXPECT_EQ(m.text, std::string("Could not find required attribute (") + c.name + ").");
        // No file may be written by any of the cases, even where the missing attribute belongs to
        // something other than the file.
        EXPECT_FALSE(fs::exists(e.dir / "d/a"));
    }
}

TEST(FileProcessor, NamesThatLeaveTheirFolderAreRefused) {
    // Parent steps are refused at the front and in the middle, and so are "." steps, empty steps
    // and absolute paths. Backslashes and drive letters are refused too, although they are
    // ordinary characters on this platform. A plain slash between names is allowed elsewhere.
    const char* names[] = {"..", "../x", "a/../../x", "./a", "a//b", "/abs", "a\\b", "C:x", "."};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        for (const char* kind : {"file", "dir"}) {
            Engine e;
            Write(e.dir / "src/f", "x");
            e.PackTemplate(std::string("<install><files enabled=\"1\" currentpath=\"@/d/e\"><") + kind +
                           " name=\"" + name + "\" op=\"create\" source=\"f\"/></files></install>");
            auto m = Catch([&] { e.Install(); });
            // The message repeats the name exactly as it stands in the definition, not a cleaned
            // or resolved form of it.
            EXPECT_EQ(m.text, std::string("Invalid file name in the installation definition: ") + name + ".");
            EXPECT_EQ(m.code, 256);
            // The refused run takes back the folder it made.
            EXPECT_FALSE(fs::exists(e.dir / "d"));
        }
    }
    // An uninstall deletes nothing outside its folder either, neither a file nor a folder.
    for (const char* kind : {"file", "dir"}) {
        SCOPED_TRACE(kind);
        Engine e;
        Write(e.dir / "src/f", "x");
        e.PackTemplate(std::string("<install><files enabled=\"1\" currentpath=\"@/d/e\"><") + kind +
                       " name=\"../../victim\" op=\"create\" source=\"f\"/></files></install>");
        // The folder has to exist so that the name would really lead somewhere: d/e/../../victim
        // is "victim" directly in the temporary folder.
        fs::create_directories(e.dir / "d/e");
        if (std::string(kind) == "file")
            Write(e.dir / "victim", "keep");
        else
            fs::create_directories(e.dir / "victim");
        // No install came before this. The uninstall works from the definition and must reject the
        // name before it removes anything.
        auto m = Catch([&] { e.Uninstall(); });
        EXPECT_EQ(m.text, "Invalid file name in the installation definition: ../../victim.");
        EXPECT_TRUE(fs::exists(e.dir / "victim"));
    }
    // A renamed extension cannot lead out either.
    Engine e;
    Write(e.dir / "src/f", "x");
    e.PackTemplate(
        "<install><files currentpath=\"@/d\"><file name=\"a.dll\" op=\"create\" source=\"f\"/>"
        "<copy enabled=\"1\" currentpath=\"@/c\"><extension src=\"dll\" dst=\"x/../../../evil\"/></copy>"
        "</files></install>");
    // The name check has to run on the renamed file. "a.dll" passes on its own, and only the new
    // extension brings in the parent steps, as the name in the message shows.
    EXPECT_EQ(Catch([&] { e.Install(); }).text,
              "Invalid file name in the installation definition: a.x/../../../evil.");
    EXPECT_FALSE(fs::exists(e.dir / "evil"));
}

// The last guard behind the name checks: a resolved path must lie below the entry's folder, and
// one that only begins with the folder's text is beside it, not in it.
TEST(FileProcessor, OnlyPathsBelowTheEntryFolderAreInside) {
    // The table holds the borders of the rule: a path with the same beginning but another name,
    // the folder itself, its parent, and a folder given with or without a trailing slash. An empty
    // folder sets no limit, so any path counts as inside.
    const struct {
        const char* folder;
        const char* path;
        bool inside;
    } cases[] = {
        {"/a/b", "/a/b/c", true},  {"/a/b", "/a/bc", false},  {"/a/b", "/a/b", false},
        {"/a/b", "/a", false},     {"/a/b", "/a/c/d", false}, {"/a/b/", "/a/b/c", true},
        {"/a/b/", "/a/b/", false}, {"", "/anything", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZSetupFileProcessor::IsInsideFolder(ZString(c.folder), ZString(c.path)), c.inside)
            << c.folder << " " << c.path;
}

// The links are put in place of a folder and a file that the definition lists. The uninstall must
// treat each link as the item itself and never reach through it to the target.
TEST(FileProcessor, UninstallNeverFollowsLinks) {
    Engine e;
    Write(e.dir / "src/f", "x");
    e.PackTemplate(
        "<install><files enabled=\"1\" currentpath=\"@/d\"><dir name=\"plugins\" op=\"create\">"
        "<file name=\"f\" op=\"create\" source=\"f\"/></dir><file name=\"g\" op=\"create\" source=\"f\"/>"
        "</files></install>");
    // The user replaced the folder and a file by links to their own things.
    Write(e.dir / "mine/f", "precious");
    Write(e.dir / "mine/g", "precious too");
    fs::create_directories(e.dir / "d");
    // Through this link, d/plugins/f and mine/f are the same file, so a delete that followed the
    // link would destroy the user's copy.
    fs::create_directory_symlink(e.dir / "mine", e.dir / "d/plugins");
    fs::create_symlink(e.dir / "mine/g", e.dir / "d/g");
    e.Uninstall();
    EXPECT_EQ(Snapshot(e.dir / "mine"), (Tree{{"f", "precious"}, {"g", "precious too"}}));
    // With both links removed the folder is empty and can go as well, which shows that the links
    // themselves were deleted and not merely skipped.
    EXPECT_FALSE(fs::exists(e.dir / "d"));
}

// A link at any step of a name, as one "file" name with slashes or as nested "dir" items: an
// install refuses to write through it (and takes back what it made), an uninstall removes only
// the link, and what the link points to stays untouched either way.
TEST(FileProcessor, LinkedStepsInEveryPosition) {
    // Both forms describe the same path a/b/f. They differ in what is an item: in the first only
    // the file is, in the second the two folders are too.
    const char* forms[] = {
        "<file name=\"a/b/f\" op=\"create\" source=\"f\"/>",
        "<dir name=\"a\" op=\"create\"><dir name=\"b\" op=\"create\"><file name=\"f\" op=\"create\" "
        "source=\"f\"/></dir></dir>",
    };
    for (const char* form : forms) {
        for (const std::string linked : {"a", "a/b", "a/b/f"}) {
            for (bool uninstall : {false, true}) {
                SCOPED_TRACE(std::string(form) + " " + linked + (uninstall ? " uninstall" : " install"));
                Engine e;
                Write(e.dir / "src/f", "new");
                e.PackTemplate(std::string("<install><files enabled=\"1\" currentpath=\"@/d\">") + form +
                               "</files></install>");
                // The user's own things, which the link leads to, hold what the name would reach.
                const fs::path target = e.dir / "mine";
                // The target is filled so that the whole name resolves to a real file through the
                // link: mine/b/f when "a" is the link, mine/f when it is "a/b". A link in the last
                // place points directly at mine/file.
                if (linked == "a") Write(target / "b/f", "precious");
                if (linked == "a/b") Write(target / "f", "precious");
                if (linked == "a/b/f") Write(target / "file", "precious");
                // The steps before the link are real folders, so there is exactly one link on the
                // path.
                fs::create_directories((e.dir / "d" / linked).parent_path());
                if (linked == "a/b/f")
                    fs::create_symlink(target / "file", e.dir / "d" / linked);
                else
                    fs::create_directory_symlink(target, e.dir / "d" / linked);
                const auto mine = Snapshot(target);
                const auto before = Snapshot(e.dir / "d");
                if (uninstall) {
                    e.Uninstall();
                    EXPECT_EQ(Snapshot(target), mine);
                    // A link standing for an item of the definition goes itself; one in the middle
                    // of a file's name is no item and stays.
                    const bool item =
                        linked == "a/b/f" || std::string(form).find("<dir") != std::string::npos;
                    // The status is taken from the link itself. A plain exists() would follow it
                    // and report on the user's folder, which is there in either case.
                    EXPECT_EQ(fs::exists(fs::symlink_status(e.dir / "d" / linked)), !item);
                    continue;
                }
                auto m = Catch([&] { e.Install(); });
                EXPECT_EQ(Snapshot(target), mine);
                if (linked == "a/b/f") {
                    // The last step is the file's own name: the new file takes the link's place.
                    EXPECT_EQ(m.text, "no exception");
                    EXPECT_EQ(Read(e.dir / "d/a/b/f"), "new");
                    EXPECT_FALSE(fs::is_symlink(e.dir / "d/a/b/f"));
                } else {
                    // Nested items meet a linked "a" at the folder "b" below it.
                    const bool nested = std::string(form).find("<dir") != std::string::npos;
                    // The error names the path being created when the link was noticed, not the
                    // link. A single file name is checked as a whole, so it reports d/a/b/f for
                    // either linked folder.
                    const fs::path refused = e.dir / (nested && linked == "a" ? "d/a/b" : "d/a/b/f");
                    EXPECT_EQ(m.text, "The path " + refused.string() + " leads through a symbolic link.");
                    EXPECT_EQ(Snapshot(e.dir / "d"), before);
                }
            }
        }
    }
}

// What a failed install deleted or replaced before it failed comes back: the same files (by
// inode), the removed empty folder, and no folder the run made stays.
TEST(FileProcessor, AFailedRunTakesBackItsDeletionsAndReplacements) {
    Engine e;
    Write(e.dir / "src/a", "new a");
    Write(e.dir / "src/z", Mixed(300000, 4));
    // The order of the items is what makes this work: the replacement, both deletions and the new
    // folder all run before "z" fails, so each of them has something to take back.
    e.PackTemplate("<install><files enabled=\"1\" currentpath=\"@/d\"><file name=\"a\" op=\"create\" "
                   "source=\"a\"/><file name=\"old\" op=\"delete\"/><dir name=\"gone\" op=\"delete\"/>"
                   "<dir name=\"made\" op=\"create\"/><file name=\"z\" op=\"create\" source=\"z\"/>"
                   "</files></install>",
                   0);
    // The last file's stored bytes change by one bit: its digest fails after everything else ran.
    {
        std::string bytes = Read(e.dir / "lib.dat");
        // The contents are raw and stored one after another, so "new a" takes bytes 0 to 4 and
        // byte 200 lies inside "z".
        bytes[200] ^= 1;
        Write(e.dir / "lib.dat", bytes);
        // The library must be opened again because the file on disk was rewritten after the
        // fixture had packed it.
        e.library->GetFileStream().Open(e.dir.Z("lib.dat"), ZStdFileStream::OpenRead);
        e.library->Open(&e.library->GetFileStream());
    }
    Write(e.dir / "d/a", "old a");
    Write(e.dir / "d/old", "old file");
    fs::create_directories(e.dir / "d/gone");
    // Uses lstat so that a link would be reported as itself, and gives 0 when there is nothing at
    // the path.
    auto inode = [](const fs::path& p) {
        struct stat info;
        return ::lstat(p.c_str(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    const ino_t a = inode(e.dir / "d/a"), old = inode(e.dir / "d/old");
    const auto before = Snapshot(e.dir / "d");
    auto m = Catch([&] { e.Install(); });
    EXPECT_EQ(m.text, "Resource library file is corrupt.");
    EXPECT_EQ(Snapshot(e.dir / "d"), before);
    // Equal content alone would also pass if the old file had been written anew. The same inode
    // shows that the original was put back.
    EXPECT_EQ(inode(e.dir / "d/a"), a);
    EXPECT_EQ(inode(e.dir / "d/old"), old);
    // Raw directory entries are counted because this also catches empty folders and files kept
    // aside under other names. "made" must be missing and "gone" present again.
    int entries = 0;
    for (auto& entry : fs::directory_iterator(e.dir / "d"))
        (void)entry, ++entries;
    EXPECT_EQ(entries, 3) << "a, old and gone, nothing kept aside";
}

TEST(FileProcessor, AFailedWriteKeepsTheOldFile) {
    Engine e;
    Write(e.dir / "src/big", Mixed(3000000, 9));
    e.PackTemplate("<install><files enabled=\"1\" currentpath=\"@/d\"><file name=\"big\" op=\"create\" "
                   "source=\"big\"/></files></install>");
    // Damage the middle of the compressed content: decompression fails while copying.
    {
        std::string bytes = Read(e.dir / "lib.dat");
        // Inverting a byte always changes it, so all 100 bytes are damaged. The packed library
        // must be longer than 100100 bytes for this, which is why the source file is so large.
        for (size_t i = 100000; i < 100100; ++i)
            bytes[i] = char(~bytes[i]);
        Write(e.dir / "lib.dat", bytes);
        e.library->GetFileStream().Open(e.dir.Z("lib.dat"), ZStdFileStream::OpenRead);
        e.library->Open(&e.library->GetFileStream());
    }
    Write(e.dir / "d/big", "the old version");
    auto m = Catch([&] { e.Install(); });
    EXPECT_EQ(m.text, "Source compressed stream has invalid content.");
    // The old file is still whole and it is alone: neither a partly written "big" nor a temporary
    // file remains beside it.
    EXPECT_EQ(Snapshot(e.dir / "d"), (Tree{{"big", "the old version"}}));
}

// The install runs on a second thread while scripted answers replace the dialogs. The first "yes"
// meets the same obstacle again, so the question comes twice; the second answer decides between
// success and an abort.
TEST(FileProcessor, RetryQuestionFromTheWorkerThread) {
    for (bool finallyYes : {true, false}) {
        SCOPED_TRACE(finallyYes);
        // The script is shared static state, so answers or recorded dialogs from an earlier round
        // must be cleared before new ones are queued.
        ZDialogScript::Reset();
        Engine e;
        Write(e.dir / "src/f", "content");
        e.PackTemplate("<install><files enabled=\"1\" currentpath=\"@/d\"><file name=\"f\" op=\"create\" "
                       "source=\"f\"/></files></install>");
        // A folder holding a file blocks the path.
        Write(e.dir / "d/f/blocker", "b");
        ZDialogScript::AnswerQuestion(true);
        // The action attached to the second "yes" removes the blocking folder before the install
        // tries again, so that attempt can succeed.
        if (finallyYes)
            ZDialogScript::AnswerQuestion(true, [&] { fs::remove_all(e.dir / "d/f"); });
        else
            ZDialogScript::AnswerQuestion(false);
        Message m;
        // Catch has to run inside the thread, since an exception leaving a thread's function ends
        // the whole program. After join, the message and the recorded dialogs can be read without
        // a lock.
        std::thread worker([&] { m = Catch([&] { e.Install(); }); });
        worker.join();
        const std::string path = (e.dir / "d/f").string();
        std::vector<ZDialogScript::Shown> shown = ZDialogScript::TakeShown();
        // Stops here on a wrong count. Fewer than two would mean that the first "yes" did not lead
        // to another attempt.
        ASSERT_EQ(shown.size(), 2u);
        for (const ZDialogScript::Shown& s : shown) {
            EXPECT_EQ(s.kind, ZDialogScript::QuestionBox);
            EXPECT_EQ(Text(s.message),
                      "Could not rewrite file " + path +
                          ". Do you want to try again? If you select \"No\", the installation "
                          "will abort.");
            EXPECT_EQ(Text(s.caption), "Question");
        }
        if (finallyYes) {
            EXPECT_EQ(m.text, "no exception");
            EXPECT_EQ(Read(e.dir / "d/f"), "content");
        } else {
            EXPECT_EQ(m.text,
                      "File \"" + path +
                          "\" could not be created. Make sure there is no write-protected file already "
                          "existing.");
            // Refusing the retry must leave the obstacle as it was, including the file inside the
            // folder.
            EXPECT_EQ(Read(e.dir / "d/f/blocker"), "b");
        }
    }
    ZDialogScript::Reset();
}

// A flag is on when the digits at its start form a number other than zero: "1x" reads as 1 and
// "20" as 20, while "00", "-", "x" and an empty value all count as 0.
TEST(FileProcessor, FlagsByTheirLeadingDigits) {
    struct Case {
        const char* value;
        bool on;
    };
    const Case cases[] = {{"1", true},  {"1x", true}, {"20", true}, {"0", false},
                          {"x", false}, {"", false},  {"-", false}, {"00", false}};
    Engine e;
    Write(e.dir / "src/f", "x");
    std::string xml = "<install>";
    // Each case gets its own entry and folder in one definition, numbered by its index, so "1x" at
    // index 1 writes to e1. One install then covers all cases.
    for (size_t i = 0; i < std::size(cases); ++i)
        xml += "<files enabled=\"" + std::string(cases[i].value) + "\" currentpath=\"@/e" +
               std::to_string(i) + "\"><file name=\"f\" op=\"create\" source=\"f\"/></files>";
    e.PackTemplate(xml + "</install>");
    e.Install();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].value);
        EXPECT_EQ(fs::exists(e.dir / ("e" + std::to_string(i) + "/f")), cases[i].on);
    }
}
