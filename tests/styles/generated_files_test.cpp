// The style files zstylegen draws: each loads whole as a textured style, carries every key of
// the definition, keeps its bytes through a save and a load, is a container other tools read,
// and looks as its reviewed contact sheet.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "core/module/ZWindowsModule.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/ZWindows.h"
#include "io/ZStdFileStream.h"
#include "io/ZXmlItem.h"
#include "tests/styles/StyleFilesKit.h"
#include "tests/styles/StyleKit.h"

namespace {

using namespace stylekit;
using namespace stylefiles;

// Loads in two steps: LoadResources reads the file from the stream, and LoadStyle then sets the
// style up from it. The stream is closed on return while the callers go on using the style.
void LoadFile(ZTexturedStyle& style, const std::string& name) {
    ZStdFileStream in(ZString::Copy8Bit(Path(name).c_str()), ZStdFileStream::OpenRead);
    style.LoadResources(in);
    style.LoadStyle(nullptr);
}

// Saves into memory and returns the bytes as a string. The length is passed explicitly because the
// data is binary and may contain zero bytes, which would otherwise cut it short.
std::string Saved(ZTexturedStyle& style) {
    ZMemoryStream out;
    style.SaveResources(out);
    return std::string(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetSize()));
}

TEST(GeneratedStyles, EachLoadsWhole) {
    for (const char* name : Names) {
        SCOPED_TRACE(name);
        ZTexturedStyle style;
        // An assertion and not an expectation, because all checks after it need a loaded style.
        ASSERT_EQ(Message([&] { LoadFile(style, name); }), "");
        ZStyleDescription d;
        style.GetDescription(d);
        EXPECT_EQ(d.first, 0);
        EXPECT_EQ(d.second, 1);
        EXPECT_EQ(Text(d.className), "ZTexturedStyle");
        EXPECT_EQ(Text(d.description), "Universal textured style using XML definition");
        int32_t pictures = 0;
        // Each picture is counted and has to be larger than one pixel in both directions; the name
        // handed to the callback says which one failed.
        ForEachPicture(style, [&](const std::string& what, ZBitmap& b) {
            ++pictures;
            EXPECT_TRUE(b.GetWidth() > 1 && b.GetHeight() > 1) << what << " is a stand-in";
        });
        // The sum is 135, so at least 136 pictures have to be there. The count catches pictures
        // that are missing altogether, which the size check above never gets to see.
        EXPECT_GT(pictures, 53 + 5 + 14 + 3 + 60);
        for (int32_t i = 0; i < ZStdFontCount; ++i) {
            ZFont* font = style.GetFont(i, nullptr, 0);
            EXPECT_TRUE(font->IsOpen()) << i;
            EXPECT_GT(font->GetRequestedHeight(), 0) << i;
            EXPECT_GT(font->GetLineHeight(), 0) << i;
        }
        // Every state that shows has its picture: a button in all seven.
        for (int32_t s = 0; s < ZTexturedStateCount; ++s)
            EXPECT_EQ(style.button.image.states[s].defined, 1) << s;
        // For these parts only the states that must look different are asked for, not all of them
        // as for the button.
        EXPECT_EQ(style.hScrollBar.locator.states[ZTexturedHighlighted].defined, 1);
        EXPECT_EQ(style.hScrollBar.locator.states[ZTexturedClicked].defined, 1);
        EXPECT_EQ(style.checkBox.on.states[ZTexturedDisabled].defined, 1);
    }
}

// Every item and attribute name below the node, in lower case.
void CollectKeys(const ZXmlItem& item, std::set<std::string>& keys) {
    // The cast to unsigned char matters: std::tower is undefined for negative values, and a plain
    // char above 127 can be negative.
    auto lower = [](std::string s) {
        for (char& c : s)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // The item's own name goes in as well, then its attribute names, then the same for each child.
    // The set merges repeated names, so it tells whether a key occurs somewhere in the index but
    // not where or how often.
    keys.insert(lower(Text(item.Name())));
    const ZAttributeList& attributes = item.GetAttributes();
    for (int32_t i = 0; i < attributes.GetCount(); ++i)
        keys.insert(lower(Text(attributes[i]->name)));
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i)
        CollectKeys(*item.GetSubItemAt(i), keys);
}

TEST(GeneratedStyles, EveryKeyOfTheDefinition) {
    // Written in lower case because CollectKeys lowers what it finds and the lookup is exact. Some
    // names, such as "focusedalpha", stand here twice because two groups use them; that does no
    // harm, as each is merely looked up.
    std::vector<std::string> expected = {
        "maincolor0", "maincolor1", "maincolor2", "maincolor3", "iconcolor", "resizex", "resizey",
        "inverticons", "invertbitmaps", "defaultcontrolsizes", "minimalcontrolsizes", "x", "y", "colors",
        "disabledalpha", "focusedalpha", "highlightedalpha", "clickedalpha", "contentrendering", "invert",
        "textshadowalpha", "fonts", "id", "height", "width", "bold", "italic", "spacebetweenchars", "hotx",
        "hoty", "minalpha",
        // Elements.
        "minw", "minh", "hcorner", "vcorner", "hfill", "vfill", "fill", "changecolortomain0",
        "changecolortomain1", "changecolortomain2", "changecolortomain3", "colorizewithsaturation",
        "minimalsizebycorners", "cornersize", "op", "alpha", "color", "rectanglecolor", "rectangleborderx",
        "rectanglebordery", "gradient", "normal", "focused", "hl", "focusedhl", "clicked", "clickedhl",
        "disabled", "normalalpha", "focusedalpha", "hlalpha", "focusedhlalpha", "clickedalpha",
        "clickedhlalpha", "disabledalpha", "borderx", "bordery", "contentoffsetx", "contentoffsety", "image",
        "changecontrast", "changebrightness", "changesaturation", "multiplysaturation",
        // The textured definition.
        "window", "panel", "control", "edit", "menu", "button", "captionbutton", "checkbox", "radiobutton",
        "tracker", "progressbar", "rotator", "knob", "hscrollbar", "vscrollbar", "tabset", "menubar",
        "controlcheckbox", "listcontrol", "treecontrol", "splitter", "smallcaption", "normalcaption",
        "largecaption", "captiontextcolor", "captiontextop", "captionfont", "captionheight", "topborder",
        "captionimageheight", "contenttopborder", "contentbottomborder", "contentleftborder",
        "contentrightborder", "captiontextoffset", "backgroundundercaption", "centertext", "contentmovex",
        "contentmovey", "selector", "valuebutton", "selectoroverlay", "bordersize", "enablevaluebutton",
        "locator", "arrowsize", "item", "selecteditem", "on", "off", "grayed", "baseangle", "selectorratio",
        "iconon", "iconoff", "icongrayed", "linecolor", "fillcolor", "parentcrossoffset", "vimage", "himage"};
    // The remaining names come from the program's own tables, so a new metric, colour, font or
    // control type is demanded of the files without a change here.
    for (int32_t i = 0; i < ZStyleMetricCount; ++i)
        expected.push_back(Text(ZEnumNameTable<ZStyleMetric>::GetName(i)));
    for (int32_t i = 0; i < ZStdColorCount; ++i)
        expected.push_back(Text(ZStdColorName(i)));
    for (int32_t i = 0; i < ZStdFontCount; ++i)
        expected.push_back(Text(ZStdFontName(i)));
    for (int32_t t = 0; t < ZControlTypeCount; ++t) {
        const std::string name = Text(ZControlTypeName(t));
        expected.push_back(name);
        // Types from the panel on need two more keys, their name followed by "x" and by "y"; the
        // types before it need only the bare name.
        if (t >= ZControlTypePanel) {
            expected.push_back(name + "x");
            expected.push_back(name + "y");
        }
    }
    for (const char* file : Names) {
        SCOPED_TRACE(file);
        ZStyleResources resources;
        // Reads the file as a bare container, without a style around it, so the keys are those the
        // file really holds and not defaults a style might fill in.
        resources.LoadFromFile(ZString::Copy8Bit(Path(file).c_str()));
        std::set<std::string> keys;
        CollectKeys(resources.GetIndex(), keys);
        for (const std::string& key : expected)
            EXPECT_TRUE(keys.count(key)) << key;
        // Icons, bitmaps and cursors are looked up as resources, not as index keys; the id is the
        // kind followed by the name. The index i is printed on failure.
        for (int32_t i = 0; i < ZStdIconCount; ++i)
            EXPECT_TRUE(resources.Contains(ZString("icon") + ZStdIconName(i))) << i;
        for (int32_t i = 0; i < ZStdBitmapCount; ++i)
            EXPECT_TRUE(resources.Contains(ZString("bitmap") + ZStdBitmapName(i))) << i;
        for (int32_t i = 0; i < ZStdCursorCount; ++i)
            EXPECT_TRUE(resources.Contains(ZString("cursor") + ZStdCursorName(i))) << i;
    }
}

TEST(GeneratedStyles, SavedAgainByteForByteAndReadByOtherTools) {
    for (const char* name : Names) {
        SCOPED_TRACE(name);
        ZTexturedStyle style;
        LoadFile(style, name);
        // Two checks build on this string. It must equal the file, so loading and saving loses
        // nothing, and after being loaded into the same style it must come out once more
        // unchanged, so nothing of the first load is left over or doubled.
        const std::string first = Saved(style);
        EXPECT_EQ(first, FileBytes(Path(name).c_str()));
        LoadResources(style, first);
        EXPECT_EQ(Saved(style), first);

        // Python's zlib and xml.etree read the same index: every resource's id, offset and size.
        const std::string script =
            "import struct,sys,zlib,xml.etree.ElementTree as E\n"
            "b=open(sys.argv[1],'rb').read()\n"
            "z,L,D=struct.unpack('<III',b[:12])\n"
            "r=E.fromstring(zlib.decompress(b[12:12+L]))\n"
            "assert len(b)==12+L+D\n"
            "for e in r.find('resources'):print(e.get('id'),e.get('offset'),e.get('size'))\n";
        // The script takes three little-endian 32-bit numbers from the start of the file. The
        // second is the length of the compressed index, which begins at byte 12, and the third
        // that of the data after it. With 100 and 500 the file must be 12 + 100 + 500 = 612 bytes
        // long.
        const std::string scriptPath = ::testing::TempDir() + "read_index.py";
        std::FILE* out = std::fopen(scriptPath.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fputs(script.c_str(), out);
        std::fclose(out);
        std::FILE* pipe = popen(("python3 " + scriptPath + " " + Path(name)).c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string listed;
        char buffer[4096];
        // Reads until the pipe is empty, which has to happen before pclose waits for the script to
        // end. If an assertion in the script fails, Python exits with a code other than 0 and the
        // check on pclose reports it.
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            listed.append(buffer, n);
        EXPECT_EQ(pclose(pipe), 0);
        // Builds the same text the script prints: id, offset and size with single spaces, one
        // resource per line and in index order. Comparing the two as strings thus checks the
        // values and the order at once.
        std::ostringstream ours;
        ZStyleResources& resources = style.GetResources();
        ZXmlItem* list = resources.GetIndex().FindSubItem("resources");
        ASSERT_NE(list, nullptr);
        for (int32_t i = 0; i < list->GetSubItemCount(); ++i) {
            const ZXmlItem* e = list->GetSubItemAt(i);
            ours << Text(e->GetAttribute("id", "")) << " " << Text(e->GetAttribute("offset", "")) << " "
                 << Text(e->GetAttribute("size", "")) << "\n";
        }
        EXPECT_EQ(listed, ours.str());
        // The loaded resources and the entries of the index must agree in number as well.
        EXPECT_EQ(resources.GetResourceCount(), list->GetSubItemCount());
    }
}

// Both looks side by side: every picture of the loaded style on a grey ground, row by row.
void DrawSheet(ZBitmap& sheet) {
    // Each look gets a column of 360 pixels. The height is fixed and not worked out from the
    // pictures, so a style with many more of them needs a taller sheet.
    const int32_t width = 720, column = width / 2;
    sheet.SetSize(width, 560);
    sheet.Fill(ZColor(0x80, 0x80, 0x84, 0xFF));
    ZDrawerToZBitmap drawer(&sheet);
    for (int32_t look = 0; look < 2; ++look) {
        ZTexturedStyle style;
        LoadFile(style, look ? "Silver.zrf" : "Default.zrf");
        // The place of the next picture and the height of the tallest one in the current row. The
        // callback changes all three as it goes, so the pictures fill the column from left to
        // right in the order they are visited.
        int32_t x = look * column + 4, y = 4, rowHeight = 0;
        ForEachPicture(style, [&](const std::string&, ZBitmap& b) {
            // Starts a new row when the picture would cross the column's right margin. In the
            // first column the limit is 356: at x = 300 a picture 60 wide would reach 360, so it
            // moves to x = 4, below the tallest picture of the row just finished.
            if (x + b.GetWidth() > (look + 1) * column - 4) {
                x = look * column + 4;
                y += rowHeight + 4;
                rowHeight = 0;
            }
            // Blended and not copied, so that transparent parts show the grey ground.
            drawer.BitBlt({x, y, x + b.GetWidth() - 1, y + b.GetHeight() - 1}, b, 0, 0, 255,
                          ZColorOp::Alphablend);
            x += b.GetWidth() + 4;
            rowHeight = std::max(rowHeight, b.GetHeight());
        });
    }
}

TEST(GeneratedStyles, ContactSheetOfBothLooks) {
    ZBitmap sheet;
    DrawSheet(sheet);
    stylefiles::ExpectGolden(sheet, "style_files.png");
}

// A root made without a style loads the built-in file beside the module's file.
TEST(GeneratedStyles, ARootWithoutAStyleLoadsTheFileBesideTheModule) {
    ZWindowsModule module;
    // Gives the module a path in the folder of the generated files. The root looks beside that
    // path for its style, which is how it finds them here.
    module.SetModuleFilePath(ZString::Copy8Bit(Path("Vandrel.so").c_str()));
    // No style is passed in, so the root has to load one itself.
    auto* root = new ZWindows(&module, nullptr, nullptr);
    auto* style = dynamic_cast<ZTexturedStyle*>(root->GetDefaultStyle());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->GetRoot(), root);
    EXPECT_GT(style->GetIcon(0, nullptr, 0)->GetWidth(), 1);
    // This colour in the loaded index shows that the values come from a real file and not from an
    // empty default style.
    EXPECT_EQ(Text(style->GetResources().GetIndex().GetAttribute("maincolor0", "")), "3C6EB4FF");
    // Deleted here, while the module it was made with still exists.
    delete root;
}

} // namespace
