// Directory items and file lists over real folders made in a temporary directory.

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ZDirectoryTreeControl.h"
#include "controls/ZFileListBox.h"
#include "controls/files/ZFileBrowsing.h"
#include "controls/files/ZFileSelector.h"
#include "core/ZException.h"
#include "core/ZFileFilter.h"
#include "dialogs/ZFileDialog.h"
#include "graphics/ZBitmap.h"
#include "io/ZXmlItem.h"
#include "platform/win32/Shell.h"
#include "tests/gui/WindowKit.h"
#include "tests/support/TempPattern.h"
#include "tests/support/Unprivileged.h"
#include "values/ZEnumNames.h"

namespace fs = std::filesystem;

namespace {

ZString Z(const std::string& text) {
    return ZString::Copy8Bit(text.c_str());
}

// Gives each test its own temporary directory. Tests browse "data" and may delete and remake it;
// what they put beside it in "base" lies outside the browsed tree but is still cleaned up.
class FileBrowsing : public ::testing::Test {
protected:
    void SetUp() override {
        std::string patternPattern = TempPattern("vandrel-files-XXXXXX");
        char* pattern = patternPattern.data();
        // mkdtemp writes the final name into the buffer it is given, so the path is read from
        // there afterwards. A failure here ends SetUp and keeps the test body from running.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base = pattern;
        data = base + "/data";
        fs::create_directories(data);
    }
    void TearDown() override {
        // The hook is global and the tests' lambdas capture local variables by reference. Those
        // are gone by now, so the hook has to go before anything else can list a folder.
        ZSetDirectoryListingHook({});
        std::error_code ignored;
        // A folder left at mode 000 can be neither listed nor emptied, so access is restored
        // first. The iterator enters a folder only after the loop body has run for it, which is in
        // time for the walk to go down.
        fs::permissions(base, fs::perms::all, ignored);
        for (auto& entry : fs::recursive_directory_iterator(base, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, ignored);
        fs::remove_all(base, ignored);
    }
    // Makes missing parent folders and replaces earlier content. The temporary stream closes at
    // the end of its statement, so the file is complete when the call returns.
    void Touch(const std::string& path, const std::string& text = "x") {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << text;
    }
    std::string base, data;
};

// A grey PNG written by libpng; one bit a pixel keeps even a huge one small and quick.
void WritePng(const std::string& path, uint32_t width, uint32_t height) {
    FILE* f = fopen(path.c_str(), "wb");
    // A failed assertion returns only from this helper; the calling test goes on without the
    // image.
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    // Widths above 256 use one bit a pixel, so a row of 10000 pixels takes 1250 bytes instead of
    // 10000. The small icons keep 8 bits.
    png_set_IHDR(png, info, width, height, width > 256 ? 1 : 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    // One byte a pixel is enough for both depths; at one bit a pixel libpng reads only the first
    // eighth of it. Every row is the same, so one buffer serves the whole image.
    std::vector<png_byte> row(width, 0x80);
    for (uint32_t y = 0; y < height; ++y)
        png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    fclose(f);
}

// Collects the text as displayed, which can differ from the file name when an extension is hidden.
std::vector<std::string> Shown(const ZFileListBox& list) {
    std::vector<std::string> names;
    for (const ZFileListBox::Item* item : *list.items)
        names.push_back(Ascii(item->GetDisplay()));
    return names;
}

TEST_F(FileBrowsing, FileListOrderFiltersAndDisplayNames) {
    fs::create_directories(data + "/b");
    fs::create_directories(data + "/A");
    Touch(data + "/z.txt");
    Touch(data + "/a.txt");
    Touch(data + "/.hidden");
    // The last argument turns the icons of files off, which the icon checks below rely on.
    ZFileListBox list(nullptr, ZString("files"), true, false);
    list.ReadDirectory(Z(data), nullptr);
    // The dot file is left out, files come before folders, and "A" precedes "b".
    EXPECT_EQ(Shown(list), (std::vector<std::string>{"a.txt", "z.txt", "A", "b"}));
    // Folders always carry an icon, files only with icons on.
    EXPECT_FALSE(list.GetItem(2)->icon.IsEmpty());
    EXPECT_TRUE(list.GetItem(0)->icon.IsEmpty());
    // A folder as the current item: no file name, its display name.
    list.currentItem = 2;
    EXPECT_EQ(Ascii(list.GetCurrentFileName()), "");
    EXPECT_EQ(Ascii(list.GetCurrentDisplayName()), "A");

    fs::remove_all(data);
    fs::create_directories(data);
    Touch(data + "/drum.wav");
    Touch(data + "/note.txt");
    // The extension is hidden only when the filters allow exactly one: "wav" shows "drum". Two
    // extensions, whether in two filters or in one, keep "drum.wav", and so does having no filter
    // at all.
    struct Case {
        std::vector<const char*> filters;
        std::vector<std::string> shown;
    } cases[] = {
        {{"wav"}, {"drum"}},
        {{"wav", "aif"}, {"drum.wav"}},
        {{"wav;aif"}, {"drum.wav"}},
        {{}, {"drum.wav", "note.txt"}},
    };
    for (const Case& c : cases) {
        ZFileFilterList filters;
        for (const char* extensions : c.filters)
            filters.Add(new ZFileFilter(ZString("f"), ZString(extensions)));
        ZFileListBox files(nullptr, ZString("files"), false, true);
        // No filter is passed as a null pointer rather than as an empty list, and then every file
        // is listed.
        files.ReadDirectory(Z(data), c.filters.empty() ? nullptr : &filters);
        EXPECT_EQ(Shown(files), c.shown) << c.filters.size();
        ASSERT_GT(files.GetItemCount(), 0);
        EXPECT_EQ(Ascii(files.GetItemDisplayName(*files.GetItem(0))), c.shown[0]);
        // The first entry is current after reading without being selected, and its file name keeps
        // the extension even where the display hides it.
        EXPECT_EQ(Ascii(files.GetCurrentFileName()), "drum.wav");
        EXPECT_FALSE(files.GetItem(0)->icon.IsEmpty());
    }
    // An empty list answers none and empty names.
    fs::remove_all(data);
    fs::create_directories(data);
    // This list still had its current item set to 2, so rereading must not leave an index that
    // points past the end.
    list.ReadDirectory(Z(data), nullptr);
    EXPECT_EQ(list.GetCurrentItem(), nullptr);
    EXPECT_EQ(Ascii(list.GetCurrentFileName()), "");
    EXPECT_EQ(Ascii(list.GetCurrentDisplayName()), "");
}

TEST_F(FileBrowsing, TreePathsLazyReadingAndEmptiness) {
    fs::create_directories(data + "/x/deep");
    fs::create_directories(data + "/empty");
    Touch(data + "/x/file.txt");
    int listings = 0;
    // Counts real directory reads, which is how the test tells an answer from memory from one that
    // went to the disk.
    ZSetDirectoryListingHook([&](const ZString&) { ++listings; });
    ZDirectoryTreeControl tree(nullptr, ZString("tree"), Z(data), false, false);
    EXPECT_EQ(listings, 0) << "nothing is read before it is needed";
    EXPECT_EQ(Ascii(tree.GetRootPath()), data);
    EXPECT_EQ(Ascii(tree.GetCurrentPath()), data) << "no selection: the root path";
    ZDirectoryTreeDynamic* root = tree.root;
    // Asking the root for its children triggers the first listing.
    ASSERT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(listings, 1);
    // Children are sorted by name, so "empty" is at 0 and "x" at 1.
    ZDirectoryTreeDynamic* empty = root->GetChild(0);
    ZDirectoryTreeDynamic* x = root->GetChild(1);
    EXPECT_EQ(Ascii(x->GetPath()), data + "/x");
    EXPECT_EQ(Ascii(tree.GetItemPath(nullptr)), data);
    // A closed folder answers from its emptiness, without being listed.
    EXPECT_EQ(empty->GetChildCount(), 0);
    // For a closed folder the count only says whether there is something to open. The listing
    // counter stays at 1, so "x" was not read for it.
    EXPECT_EQ(x->GetChildCount(), 1);
    EXPECT_EQ(listings, 1);
    EXPECT_TRUE(empty->IsEmpty());
    fs::create_directories(data + "/empty/late");
    EXPECT_TRUE(empty->IsEmpty()) << "the answer is cached";
    // Setting the bit directly is enough: the next count lists the folder and finds "late" despite
    // the cached emptiness.
    empty->state |= ZDirectoryTreeDynamic::Open;
    EXPECT_EQ(empty->GetChildCount(), 1) << "opening lists it";
    // Walking a path reads each folder once.
    EXPECT_EQ(Ascii(tree.FindItemByPath(ZString("X/deep"), false)->GetName()), "deep");
    const int after = listings;
    EXPECT_EQ(Ascii(tree.FindItemByPath(ZString("x/deep"), false)->GetName()), "deep");
    EXPECT_EQ(listings, after);
    // With false, a part that is missing gives null. With true, the deepest folder that was found
    // is returned, here "x". An empty path is the root itself.
    EXPECT_EQ(tree.FindItemByPath(ZString("x/gone/more"), false), nullptr);
    EXPECT_EQ(tree.FindItemByPath(ZString("x/gone/more"), true), x);
    EXPECT_EQ(tree.FindItemByPath(ZString(""), false), root);
    // Names from the disk are drawn as they are, never read as markup.
    fs::create_directories(data + "/<i>x&amp;");
    // A new tree is needed because the first one has already listed its root and would not see the
    // folder just made.
    ZDirectoryTreeControl marked(nullptr, ZString("t3"), Z(data), false, false);
    ZDirectoryTreeDynamic* markup = marked.FindItemByPath(ZString("<i>x&amp;"), false);
    ASSERT_NE(markup, nullptr);
    const ZContentRef shown = markup->GetContent();
    EXPECT_EQ(Ascii(shown.GetText()), "<i>x&amp;");
    EXPECT_FALSE(shown.Get()->flags & ZContentData::IsSTML);
    // The "list files" mode puts the files after the folders.
    ZDirectoryTreeControl files(nullptr, ZString("t2"), Z(data + "/x"), true, false);
    // The folder "deep" comes first and the file second. A file has no children, so it counts as
    // empty.
    ASSERT_EQ(files.root->GetChildCount(), 2);
    EXPECT_EQ(Ascii(files.root->GetChild(1)->GetName()), "file.txt");
    EXPECT_TRUE(files.root->GetChild(1)->IsEmpty());
}

TEST_F(FileBrowsing, UnreadableAndMissingFoldersRaise) {
    fs::create_directories(data + "/locked");
    // Constructing the tree does not touch the disk, so the missing folder is noticed only when
    // the children are read.
    ZDirectoryTreeControl tree(nullptr, ZString("tree"), Z(data + "/gone"), false, false);
    try {
        tree.root->ReadChildren();
        FAIL() << "no exception";
    } catch (const ZException& e) {
        // rfind with position 0 finds the text only at the very start, so this checks the
        // beginning of the message and leaves the rest open.
        EXPECT_EQ(
            Ascii(e.GetMessage()).rfind("Could not access path \"" + data + "/gone\" to get file list.", 0),
            0u)
            << Ascii(e.GetMessage());
    }
    fs::create_directories(data + "/open");
    chmod((data + "/locked").c_str(), 0);
    ZFileListBox list(nullptr, ZString("files"), true, false);
    // A folder of mode 000 raises; its readable sibling does not (so the refusal is the mode's).
    const int held = RunUnprivileged(data + "/locked", [&] {
        // The readable folder is tried first. If it raises too, the answer is false, so a general
        // failure cannot pass for a refusal caused by the mode.
        try {
            list.ReadDirectory(Z(data + "/open"), nullptr);
        } catch (const ZException&) {
            return false;
        }
        try {
            list.ReadDirectory(Z(data + "/locked"), nullptr);
        } catch (const ZException&) {
            return true;
        }
        return false;
    });
    // Permission bits do not hold back the superuser, so a negative result means the check could
    // not be made, not that it failed.
    if (held < 0) GTEST_SKIP() << "run as the superuser without a user \"nobody\": mode 000 not checked";
    EXPECT_EQ(held, 1) << "the readable folder listed and the locked one raised";
}

TEST_F(FileBrowsing, DirectorySettingsFont) {
    // The font name is matched without regard to case. An unknown or empty name gives the normal
    // font, while a missing attribute, broken XML or no file at all gives -1, the tree's own font.
    struct Case {
        const char* content;
        int32_t font;
    } cases[] = {
        {"<x font=\"bold\"/>", ZStdFontBold},
        {"<x font=\"Bold\"/>", ZStdFontBold},
        {"<x font=\"heavy\"/>", ZStdFontNormal},
        {"<x font=\"\"/>", ZStdFontNormal},
        {"<x/>", -1},
        {"not xml <", -1},
        {nullptr, -1},
    };
    for (const Case& c : cases) {
        const std::string folder = data + "/f";
        // Starting from an empty folder keeps one case's settings file from reaching the next,
        // which matters for the last case, where none is written.
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (c.content) Touch(folder + "/.dirsettings", c.content);
        // The constructor reads the settings, so the item has to be made after the file.
        ZDirectoryTreeDynamic item(Z(data), true, ZString("f"), false, false);
        EXPECT_EQ(item.font, c.font) << (c.content ? c.content : "none");
        EXPECT_EQ(item.GetContent().GetFont(), c.font);
    }
    // Too large, or a link to a file elsewhere: the tree's own font.
    Touch(data + "/f/.dirsettings", "<x font=\"bold\"/>" + std::string(70 * 1024, ' '));
    // Trailing spaces are valid XML and the font is a known one, so only the size of over 70 KB
    // can be the reason for -1.
    EXPECT_EQ(ZReadDirectoryFont(Z(data + "/f")), -1);
    Touch(base + "/outside.xml", "<x font=\"bold\"/>");
    // create_symlink fails if the name exists, so the large file has to go first. The link's
    // target holds a valid bold setting, so -1 can come only from the link.
    fs::remove(data + "/f/.dirsettings");
    fs::create_symlink(base + "/outside.xml", data + "/f/.dirsettings");
    EXPECT_EQ(ZReadDirectoryFont(Z(data + "/f")), -1);

    // A linked folder leads out of the tree: neither its settings nor its icon are read, nor
    // those of folders below it, while the same folder reached without the link is.
    const std::string outside = base + "/elsewhere";
    fs::create_directories(outside + "/inner");
    Touch(outside + "/.dirsettings", "<x font=\"bold\"/>");
    Touch(outside + "/inner/.dirsettings", "<x font=\"bold\"/>");
    // The icon is 20 pixels wide while 16 is asked for below, so the width alone tells which image
    // was used.
    WritePng(outside + "/.directoryicon", 20, 12);
    fs::create_directory_symlink(outside, data + "/linked");
    EXPECT_EQ(ZReadDirectoryFont(Z(outside)), ZStdFontBold);
    EXPECT_EQ(ZReadDirectoryFont(Z(data + "/linked")), -1);
    // "inner" is not a link itself. The second argument names the browsing root, and the link is
    // found on the way between the two.
    EXPECT_EQ(ZReadDirectoryFont(Z(data + "/linked/inner"), Z(data)), -1);
    ZDirectoryTreeDynamic linked(Z(data), true, ZString("linked"), false, false);
    EXPECT_EQ(linked.font, -1);
    ZBitmap icon;
    ZLoadFileIcon(Z(data + "/linked"), &icon, 16, Z(data));
    EXPECT_EQ(icon.GetWidth(), 16) << "the shell's icon, not the linked folder's own";
    ZBitmap below;
    ZLoadFileIcon(Z(data + "/linked/inner"), &below, 16, Z(data));
    EXPECT_EQ(below.GetWidth(), 16);
    ZBitmap direct;
    // Reached without the link, the same folder finds the icon in its parent, which is also the
    // browsing root, so the root itself is still searched.
    ZLoadFileIcon(Z(outside + "/inner"), &direct, 16, Z(outside));
    EXPECT_EQ(direct.GetWidth(), 20);
}

TEST_F(FileBrowsing, DirectoryIconSearch) {
    const std::string music = data + "/music";
    fs::create_directories(music + "/drums/kicks");
    WritePng(music + "/.directoryicon", 20, 12);
    ZBitmap icon;
    // The search starts at "kicks" and climbs through "drums" to "music", where the only icon
    // lies, below the browsing root.
    ZLoadFileIcon(Z(music + "/drums/kicks"), &icon, 16, Z(data));
    EXPECT_EQ(icon.GetWidth(), 20) << "the image keeps its own size";
    EXPECT_EQ(icon.GetHeight(), 12);
    // A browsing root written with a closing separator is the same root.
    ZBitmap slashed;
    ZLoadFileIcon(Z(music + "/drums/kicks"), &slashed, 16, Z(data + "/"));
    EXPECT_EQ(slashed.GetWidth(), 20);
    ZBitmap slashedShell;
    // The search ends at "drums", so the icon in "music" is out of reach and the shell's 16 pixel
    // one is used. The closing separator must not let it climb one folder further.
    ZLoadFileIcon(Z(music + "/drums/kicks"), &slashedShell, 16, Z(music + "/drums/"));
    EXPECT_EQ(slashedShell.GetWidth(), 16);
    // Not above the browsing root.
    ZBitmap fromShell;
    ZLoadFileIcon(Z(music + "/drums/kicks"), &fromShell, 16, Z(music + "/drums"));
    EXPECT_EQ(fromShell.GetWidth(), 16);
    // A broken icon file and a huge image are skipped; the search goes on upward.
    Touch(music + "/drums/.directoryicon", "not a png");
    // This one is a valid PNG, refused for its 10000 by 10000 pixels alone, while the file in
    // "drums" is not an image. The icon in "music" is still found.
    WritePng(music + "/drums/kicks/.directoryicon", 10000, 10000);
    ZBitmap skipped;
    ZLoadFileIcon(Z(music + "/drums/kicks"), &skipped, 16, Z(data));
    EXPECT_EQ(skipped.GetWidth(), 20);
    // Shell icons: small up to 24 pixels, large above; nothing for a missing path.
    ZBitmap shell;
    ZLoadFileIcon(Z(data + "/none"), &shell, 24);
    EXPECT_TRUE(shell.IsEmpty());
    // The flags of the last shell query are recorded even though the path does not exist, so the
    // step from small at 24 to large at 25 can be seen without an icon.
    EXPECT_EQ(ShellLastFileInfoFlags(), SHGFI_ICON | SHGFI_SMALLICON);
    ZLoadFileIcon(Z(data + "/none"), &shell, 25);
    EXPECT_EQ(ShellLastFileInfoFlags(), SHGFI_ICON);
}

// Loading a state reads only the folders its saved paths reach, however deep the disk goes
// below, and a folder linked back into itself does not make it walk forever.
TEST_F(FileBrowsing, LoadingStateReadsOnlyTheSavedPaths) {
    fs::create_directories(data + "/a/b/c/d");
    fs::create_directories(data + "/z/y/x");
    // A cycle: following "loop" leads back to "z" again and again, so a walk over the whole tree
    // would not end.
    fs::create_directory_symlink(data + "/z", data + "/z/y/loop");
    ZDirectoryTreeControl tree(nullptr, ZString("tree"), Z(data), false, false);
    tree.selected = tree.FindItemByPath(ZString("a/b"), false);
    ASSERT_NE(tree.selected, nullptr);
    ZXmlItem state;
    state.SetName(ZString("state"));
    tree.SaveState(state);
    std::vector<std::string> read;
    // Set only after the search and SaveState, so that only the folders read by LoadState are
    // recorded.
    ZSetDirectoryListingHook([&](const ZString& path) { read.push_back(Ascii(path)); });
    tree.LoadState(state);
    ZSetDirectoryListingHook({});
    ASSERT_NE(tree.selected, nullptr);
    EXPECT_EQ(Ascii(tree.GetCurrentPath()), data + "/a/b");
    // The root, "a" and "b" are the most that the path "a/b" can need. The message is built only
    // if the check fails, and then there are more than three entries, so read.back() has one to
    // return.
    EXPECT_LE(read.size(), 3u) << "read " << read.size() << " folders, the last " << read.back();
    // "/z/" matches folders below "z" but not "z" itself, whose path has no closing separator.
    for (const std::string& path : read)
        EXPECT_EQ(path.find("/z/"), std::string::npos) << path;
}

TEST_F(FileBrowsing, RemovingASelectedFolderSelectsTheRowAbove) {
    fs::create_directories(data + "/a/a1");
    fs::create_directories(data + "/a/a2");
    fs::create_directories(data + "/b/b1");
    ZDirectoryTreeControl tree(nullptr, ZString("tree"), Z(data), false, false);
    ZDirectoryTreeDynamic* a = tree.FindItemByPath(ZString("a"), false);
    ZDirectoryTreeDynamic* b = tree.FindItemByPath(ZString("b"), false);
    // With both folders open the rows are a, a1, a2, b and b1.
    a->state |= ZDirectoryTreeDynamic::Open;
    b->state |= ZDirectoryTreeDynamic::Open;
    tree.selected = b;
    tree.RemoveItem(b);
    ASSERT_NE(tree.selected, nullptr);
    // The row above "b" is "a2", the last open row inside "a", and not "b"'s sibling "a".
    EXPECT_EQ(Ascii(tree.selected->GetPath()), data + "/a/a2");
    EXPECT_EQ(tree.root->GetChildCount(), 1);
}

TEST_F(FileBrowsing, SelectorAccessorsAndHelp) {
    fs::create_directories(data + "/x");
    Touch(data + "/x/take.wav");
    ZFileSelector selector(nullptr, ZString("selector"), Z(data), nullptr,
                           ZFileSelector::TreeIcons | ZFileSelector::ListIcons);
    EXPECT_EQ(selector.tree->itemHeight, 18) << "room for the icons";
    EXPECT_EQ(Ascii(selector.GetDirectory()), data);
    selector.tree->selected = selector.tree->FindItemByPath(ZString("x"), false);
    EXPECT_EQ(Ascii(selector.GetDirectory()), data + "/x");
    // A new item height forgets the selection: the root's path again.
    selector.tree->SetItemHeight(20);
    EXPECT_EQ(selector.tree->selected, nullptr);
    EXPECT_EQ(Ascii(selector.GetDirectory()), data);
    // Nothing has been read into the list yet, so there is no current file.
    EXPECT_EQ(Ascii(selector.GetFileName()), "");
    // The list is filled directly here; changing the tree's selection above did not give it any
    // files.
    selector.list->ReadDirectory(Z(data + "/x"), nullptr);
    EXPECT_EQ(Ascii(selector.GetFileName()), "take.wav");
    selector.SetMinVisibleRows(16);
    // The selector hands the row count to both of its parts.
    EXPECT_EQ(selector.tree->minVisibleRows, 16);
    EXPECT_EQ(selector.list->minVisibleRows, 16);
    ZXmlItem help;
    selector.DescribeControl(help);
    EXPECT_EQ(Ascii(help.GetAttribute(ZString("controlname"), ZString())), "File selector");
    // The help text is pinned by its length alone, so an edit that changes the length has to
    // change this number too.
    EXPECT_EQ(help.GetAttribute(ZString("control"), ZString()).GetLength(), 324);
}

TEST(FileBrowsingNames, FirstExtensionsAndSavePaths) {
    ZFileFilterList filters;
    filters.Add(new ZFileFilter(ZString("One"), ZString("")));
    filters.Add(new ZFileFilter(ZString("Two"), ZString("")));
    filters.Add(new ZFileFilter(ZString("Audio"), ZString("wav;flac")));
    // Filters without an extension are passed over, so the third one answers. It gives "flac"
    // although "wav" is written first.
    EXPECT_EQ(Ascii(filters.GetFirstExtension()), "flac");
    EXPECT_EQ(Ascii(filters[0]->GetFirstExtension()), "");
    EXPECT_EQ(Ascii(ZFileFilterList().GetFirstExtension()), "");

    ZFileFilter wav(ZString("Wave"), ZString("wav"));
    ZFileFilter two(ZString("Audio"), ZString("wav;aif"));
    // An extension is added only when the filter has exactly one and the typed name lacks it;
    // "take1.WAV" counts as having it. With two extensions the choice would be open, so the name
    // stays as typed, as do an empty name and one without a filter.
    struct Case {
        const char* typed;
        const ZFileFilter* filter;
        const char* path;
    } cases[] = {
        {"take1", &wav, "take1.wav"},
        {"take1.wav", &wav, "take1.wav"},
        {"take1.WAV", &wav, "take1.WAV"},
        {"take1", &two, "take1"},
        {"", &wav, ""},
        {"take1", nullptr, "take1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ascii(ZFileDialog::ComposeSavePath(ZString(c.typed), c.filter)), c.path) << c.typed;
}

} // namespace
