// File browsing as the "Silver" style draws it: a directory tree over real folders with their
// icons and a folder whose settings ask for bold, and the text list with its folder tree.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "controls/ZDirectoryTreeControl.h"
#include "controls/ZFileListBox.h"
#include "controls/instances/ZStringListBoxWithTree.h"
#include "graphics/ZBitmap.h"
#include "gui/control/ZRenderer.h"
#include "tests/controls/value/SilverKit.h"
#include "tests/support/TempPattern.h"

namespace fs = std::filesystem;

namespace {

// Paints file-browsing controls without a window: each is drawn into an off-screen picture and
// copied to its place on a shared sheet, which is then compared with a golden image. The tests
// build their controls over a temporary folder or a handful of fixed entries and size them by
// hand. The helper then applies the style, lays the control out and paints it. The comparison
// comes last, once both halves of the sheet are filled.
void DrawInto(ZBitmap& sheet, ZControl& c, ZStyle& style, int32_t x, int32_t y, ZColor ground) {
    c.SetStyle(&style);
    c.ComputeClientRect();
    style.OnControlPlaced(&c);
    c.Actualise();
    // The picture takes the control's outer size, so callers set sizeX and sizeY before calling.
    ZBitmap picture(c.sizeX, c.sizeY);
    // The same ground as the sheet, so whatever the control leaves unpainted or blends does not
    // show as a patch.
    picture.Fill(ground);
    {
        ZDrawerUsingStyle drawer(&c, &style, &picture);
        // Clip edges are inclusive: a control of 192 x 112 clips to 0..191 and 0..111.
        drawer.SetClipRect({0, 0, c.sizeX - 1, c.sizeY - 1});
        c.Paint(drawer);
        c.PaintContent(drawer);
    }
    ZDrawerToZBitmap target(&sheet);
    target.BitBlt({x, y, x + c.sizeX - 1, y + c.sizeY - 1}, picture, 0, 0, 255, ZColorOp::Copy);
}

TEST(FileBrowsingPictures, DirectoryTreeWithIconsAndABoldFolderBesideAFileList) {
    std::string patternPattern = TempPattern("vandrel-golden-XXXXXX");
    char* pattern = patternPattern.data();
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string base = pattern;
    fs::create_directories(base + "/Drums/Kicks");
    fs::create_directories(base + "/Keys");
    fs::create_directories(base + "/Vocals");
    // Only Drums gets a settings file, so Keys and Vocals stay plain beside it. It has to exist
    // before the tree reads the folder.
    std::ofstream(base + "/Drums/.dirsettings") << "<settings font=\"bold\"/>";
    for (const char* name : {"Intro.wav", "mix <b>2.wav", "notes.txt"})
        std::ofstream(base + "/" + name) << "x";
    std::unique_ptr<ZTexturedStyle> style = LoadSilver();
    const ZColor ground(0x80, 0x80, 0x84, 0xFF);
    ZBitmap sheet(400, 120);
    sheet.Fill(ground);
    {
        ZDirectoryTreeControl tree(nullptr, ZString("tree"), ZString::Copy8Bit(base.c_str()), false, true);
        // The path is relative to the tree's base folder. Open is set before DrawInto lays the
        // tree out, so that Kicks can have its row.
        tree.FindItemByPath(ZString("Drums"), false)->state |= ZDirectoryTreeDynamic::Open;
        tree.SetOption(ZDirectoryTreeControl::ShowRoot, false);
        tree.itemHeight = 18;
        tree.sizeX = 192;
        tree.sizeY = 112;
        DrawInto(sheet, tree, *style, 4, 4, ground);
    }
    {
        // Files first, then folders; a name from the disk is drawn as it is, never as markup.
        ZFileListBox files(nullptr, ZString("files"), true, true);
        files.ReadDirectory(ZString::Copy8Bit(base.c_str()), nullptr);
        files.SetSelected(1, false);
        files.sizeX = 192;
        files.sizeY = 112;
        // The halves do not touch: the tree covers columns 4..195 and this list 204..395 of the
        // 400.
        DrawInto(sheet, files, *style, 204, 4, ground);
    }
    // Both controls are gone by now, and removing the folder before the comparison means a
    // mismatch leaves nothing on disk.
    fs::remove_all(base);
    ExpectControlsGolden(sheet, "files/golden", "directory_tree.png");
}

TEST(FileBrowsingPictures, TextListWithItsFolderTree) {
    std::unique_ptr<ZTexturedStyle> style = LoadSilver();
    const ZColor ground(0x80, 0x80, 0x84, 0xFF);
    ZBitmap sheet(400, 140);
    sheet.Fill(ground);
    ZStringListBoxWithTree panel(nullptr, ZString("panel"), ZString("Global"));
    for (const auto& [folder, text, value] : {std::tuple{"Band 1", "Gain", 1},
                                              {"Band 1", "Frequency", 2},
                                              {"Band 2", "Gain", 3},
                                              {"", "Output", 4}}) {
        ZStringList parts;
        // The last part is the text and those before it are folders, so a text without a folder
        // must pass one part, not an empty first one.
        if (*folder) parts.Add(ZString(folder));
        parts.Add(ZString(text));
        panel.AddItem(parts, value);
    }
    // 2 is an entry's value, not a row: it picks Frequency, so Band 1 becomes the selected folder
    // and the list holds its two texts.
    panel.SelectItem(2);
    // Tree and list are drawn one by one, so each gets its size here instead of from the panel's
    // layout.
    panel.tree->sizeX = 190;
    panel.tree->sizeY = 132;
    panel.list->sizeX = 194;
    panel.list->sizeY = 132;
    DrawInto(sheet, *panel.tree, *style, 4, 4, ground);
    DrawInto(sheet, *panel.list, *style, 202, 4, ground);
    ExpectControlsGolden(sheet, "files/golden", "text_list.png");
}

} // namespace
