// Choosing the style file by name, the folders it is looked for in, the built-in definition a
// root's style falls back to, and the settings a style hands back for "Style.cfg".

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/module/ZStyleResources.h"
#include "core/module/ZWindowsModule.h"
#include "gui/ZWindows.h"
#include "io/ZStdFileStream.h"
#include "io/ZXmlItem.h"
#include "shell/effect/ZMakerStyle.h"
#include "styles/ZTexturedStyle.h"
#include "tests/styles/StyleKit.h"
#include "tests/support/TempPattern.h"

namespace {

using namespace stylekit;
namespace fs = std::filesystem;

ZString Z(const fs::path& path) {
    return ZString(path.u16string().c_str());
}

void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const fs::path& path) {
    return FileBytes(path.c_str());
}

// A fresh folder for the user's and the common data, and the current folder, for one test.
struct Folders {
    Folders() {
        std::string namePattern = TempPattern("style_selection_XXXXXX");
        char* name = namePattern.data();
        root = mkdtemp(name);
        setenv("XDG_DATA_HOME", (root / "home").c_str(), 1);
        setenv("XDG_DATA_DIRS", (root / "common").c_str(), 1);
        fs::create_directories(root / "common");
        fs::create_directories(root / "cwd");
        previous = fs::current_path();
        fs::current_path(root / "cwd");
    }
    ~Folders() {
        fs::current_path(previous);
        fs::remove_all(root);
    }
    fs::path User() const { return root / "home" / "Orvanel" / "ZTexturedStyles"; }
    fs::path Common() const { return root / "common" / "Orvanel" / "ZTexturedStyles"; }

    fs::path root, previous;
};

// A textured style file whose definition names itself in "marker".
std::string StyleBytes(const std::string& marker, const std::string& attributes = "") {
    return StyleFile(Textured(TexturedItems(), "marker=\"" + marker + "\" " + attributes));
}

std::string Marker(ZTexturedStyle& style) {
    return Text(style.GetResources().GetIndex().GetAttribute("marker", ""));
}

ZXmlItem& Settings(ZXmlItem& item, const char* style) {
    item.SetName("StyleConfiguration");
    if (style) item.SetAttribute("Style", style);
    return item;
}

TEST(StyleSelection, ByNameAmongTheFolderFiles) {
    // Each name that means a path would reach "outside", a style file beside the folder, if it
    // were joined into one; "{outside}" stands for that file's absolute path without extension.
    const std::string longName(100000, 'S');
    const struct {
        const char* name;
        std::vector<std::string> files; // in the user's folder
        std::string style;              // "": no "Style"
        const char* loaded;             // the marker and the name; null: the error below
        const char* error;
    } cases[] = {
        {"no name: Default", {"Default", "Silver"}, "", "Default", nullptr},
        {"the named file", {"Default", "Silver"}, "Silver", "Silver", nullptr},
        {"a missing name: Default", {"Default", "Silver"}, "Gold", "Default", nullptr},
        {"neither: the first sorted", {"Red", "Blue"}, "Gold", "Blue", nullptr},
        {"another letter case", {"Red", "Blue"}, "red", "Red", nullptr},
        {"the exact case first", {"blue", "Blue"}, "Blue", "Blue", nullptr},
        {"a path never leaves the folder", {"Default", "Silver"}, "../Silver", "Default", nullptr},
        {"nor one through the folder",
         {"Default", "Silver"},
         "../ZTexturedStyles/Silver",
         "Default",
         nullptr},
        {"nor one with backslashes", {"Default", "Silver"}, "..\\Silver", "Default", nullptr},
        {"nor an absolute path", {"Default"}, "{outside}", "Default", nullptr},
        {"a very long name", {"Default", "Silver"}, longName, "Default", nullptr},
        {"other files are not styles", {"Silver.zrf.bak", "notes.txt", "Silver"}, "Gold", "Silver", nullptr},
        {"an empty user folder wins",
         {},
         "Silver",
         nullptr,
         "No styles are available. Please reinstall the software."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folders folders;
        fs::create_directories(folders.User());
        for (const std::string& file : c.files)
            Write(folders.User() / (file.find('.') == std::string::npos ? file + ".zrf" : file),
                  StyleBytes(file));
        // The common folder holds a style the user's folder hides.
        Write(folders.Common() / "Silver.zrf", StyleBytes("common"));
        const fs::path outside = folders.root / "home" / "Orvanel" / "Silver";
        Write(outside.string() + ".zrf", StyleBytes("outside"));

        ZTexturedStyle style;
        ZXmlItem settings;
        const std::string name = c.style == "{outside}" ? outside.string() : c.style;
        const std::string error =
            Message([&] { style.SelectStyle(Settings(settings, name.empty() ? nullptr : name.c_str())); });
        if (!c.loaded) {
            EXPECT_EQ(error, c.error);
            EXPECT_FALSE(style.HasResources());
            continue;
        }
        ASSERT_EQ(error, "");
        EXPECT_EQ(Marker(style), c.loaded);
        EXPECT_EQ(Text(style.GetStyleName()), c.loaded);
        style.LoadStyle(nullptr);
        ZXmlItem saved;
        style.SaveSettings(saved);
        EXPECT_EQ(Text(saved.GetAttribute("Style", "")), c.loaded);
    }
}

TEST(StyleSelection, FoldersAndDamagedFiles) {
    Folders folders;
    ZTexturedStyle style;
    // No user folder: the common one.
    Write(folders.Common() / "Silver.zrf", StyleBytes("common"));
    EXPECT_EQ(Text(style.GetStyleFolder()), (folders.Common()).string());
    ZXmlItem settings;
    style.SelectStyle(Settings(settings, "Silver"));
    EXPECT_EQ(Marker(style), "common");
    // A style folder set by the program replaces both.
    Write(folders.root / "own" / "Default.zrf", StyleBytes("own"));
    style.SetStyleFolder(Z(folders.root / "own"));
    style.SelectStyle(Settings(settings, "Silver"));
    EXPECT_EQ(Marker(style), "own");
    EXPECT_EQ(Text(style.GetStyleName()), "Default");

    // A damaged file keeps the resources and the name the style had.
    const std::string good = StyleBytes("Red");
    // Headers claiming an index or a data block of nearly 4 GiB in a small file.
    std::string hugeIndex = good, hugeData = good;
    hugeIndex.replace(4, 4, Word(0xFFFFFFF0u));
    hugeData.replace(8, 4, Word(0xFFFFFFF0u));
    for (const std::string& bad :
         {good.substr(0, good.size() / 2), std::string("not a style"), std::string(), hugeIndex, hugeData}) {
        Write(folders.root / "own" / "Red.zrf", bad);
        EXPECT_NE(Message([&] { style.SelectStyle(Settings(settings, "Red")); }), "");
        EXPECT_EQ(Marker(style), "own");
        EXPECT_EQ(Text(style.GetStyleName()), "Default");
    }
    // The base styles' folder.
    ZBaseStyle base;
    EXPECT_EQ(Text(base.GetStyleFolder()), (folders.root / "common" / "Orvanel" / "ZStyles").string());
}

TEST(StyleSelection, SettingsRoundTripThroughTheStyleConfiguration) {
    Folders folders;
    Write(folders.User() / "Blue.zrf",
          StyleBytes("Blue", "maincolor0=\"11111111\" maincolor1=\"22222222\" maincolor2=\"33333333\" "
                             "maincolor3=\"44444444\""));
    Write(folders.User() / "Plain.zrf", StyleBytes("Plain"));

    // Settings carrying only main colour 1 and the factors: those over the file's own.
    ZTexturedStyle style;
    ZXmlItem settings;
    Settings(settings, "Blue").SetAttribute("maincolor1", "ABCDEF12");
    settings.SetAttribute("ResizeX", "1.25");
    settings.SetAttribute("ResizeY", "0.75");
    style.SelectStyle(settings);
    style.LoadStyle(nullptr);
    EXPECT_EQ(style.GetMainColor(1), ZColor(0xAB, 0xCD, 0xEF, 0x12));
    EXPECT_EQ(style.GetResizeX(), 1.25);

    // Stored under "StyleConfiguration" as UTF-8 XML in the data folder, read back the way the
    // plug-in reads it, and selected again: the same style, colours and factors.
    ZXmlItem stored;
    stored.SetName("StyleConfiguration");
    style.SaveSettings(stored);
    const fs::path data = folders.root / "home" / "Orvanel" / "Vandrel";
    fs::create_directories(data);
    stored.SaveToFile(Z(data / "Style.cfg"), false);
    EXPECT_NE(Read(data / "Style.cfg").find("encoding=\"utf-8\""), std::string::npos);
    ZXmlItem read;
    ASSERT_TRUE(ZMakerStyle::ReadConfiguration(Z(data), read));
    const std::pair<const char*, const char*> expected[] = {
        {"Style", "Blue"},          {"maincolor0", "11111111"}, {"maincolor1", "ABCDEF12"},
        {"maincolor2", "33333333"}, {"maincolor3", "44444444"}, {"ResizeX", "1.25"},
        {"ResizeY", "0.75"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(Text(read.GetAttribute(key, "")), value) << key;
    ZTexturedStyle again;
    again.SelectStyle(read);
    again.LoadStyle(nullptr);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(again.GetMainColor(i), style.GetMainColor(i)) << i;
    EXPECT_EQ(again.GetResizeY(), 0.75);

    // A definition without main colours still stores the colours in use, so the choice is kept.
    ZTexturedStyle plain;
    plain.SelectStyle(Settings(settings, "Plain"));
    settings.RemoveAttribute("maincolor1");
    plain.LoadStyle(nullptr);
    ZXmlItem plainStored;
    plain.SaveSettings(plainStored);
    EXPECT_EQ(Text(plainStored.GetAttribute("maincolor1", "")), "ABCDEF12");
    EXPECT_EQ(Text(plainStored.GetAttribute("maincolor2", "")), "FFFFFFFF");
    EXPECT_EQ(Text(plainStored.GetAttribute("Style", "")), "Plain");

    // A failed save into a file leaves the old file as it was.
    const fs::path target = folders.root / "saved.zrf";
    Write(target, "old bytes");
    ZTexturedStyle empty;
    EXPECT_NE(Message([&] {
                  ZStdFileStream out(Z(target), ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
                  empty.SaveResources(out);
              }),
              "");
    EXPECT_EQ(Read(target), "old bytes");
}

// A module with a file path and, when given, a built-in "zstyle" resource.
struct BuiltIn {
    explicit BuiltIn(const fs::path& moduleFile, const std::string& builtIn = "", bool compressed = false) {
        module.SetModuleFilePath(Z(moduleFile));
        if (builtIn.empty()) return;
        std::string bytes = builtIn;
        if (compressed) {
            ZMemoryStream packed;
            {
                ZZLibStream zlib(&packed, true, 100);
                zlib.Write(bytes.data(), int32_t(bytes.size()));
                zlib.Finish();
            }
            bytes.assign(reinterpret_cast<const char*>(packed.GetData()), size_t(packed.GetSize()));
        }
        Definition block;
        block.resources = {{"zstyle", bytes, compressed ? "compressed=\"1\"" : ""}};
        const std::string container = StyleFile(block);
        ZMemoryStream in;
        in.Write(container.data(), int32_t(container.size()));
        in.Seek(0, ZStream::FromStart);
        module.GetResources().ReadResourceBlock(in);
    }
    ZWindowsModule module;
};

TEST(StyleSelection, TheBuiltInDefinition) {
    const struct {
        const char* name;
        const char* builtIn; // marker of the built-in resource, "" none, "damaged"
        bool compressed;
        bool besideModule, inCurrentFolder;
        const char* loaded; // null: the error
    } cases[] = {
        {"a built-in zstyle wins", "builtin", false, true, true, "builtin"},
        {"compressed too", "builtin", true, true, true, "builtin"},
        {"a damaged one: beside the module", "damaged", false, true, true, "module"},
        {"none: beside the module", "", false, true, true, "module"},
        {"then the current folder", "", false, false, true, "cwd"},
        {"nothing", "", false, false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folders folders;
        const fs::path lib = folders.root / "lib";
        if (c.besideModule) Write(lib / "zstyle.zrf", StyleBytes("module"));
        if (c.inCurrentFolder) Write(folders.root / "cwd" / "zstyle.zrf", StyleBytes("cwd"));
        const std::string builtIn = std::string(c.builtIn) == "damaged" ? std::string("junk")
                                    : *c.builtIn                        ? StyleBytes(c.builtIn)
                                                                        : std::string();
        BuiltIn b(lib / "Vandrel.so", builtIn, c.compressed);
        ZTexturedStyle style;
        std::string error;
        ZWindows* root = nullptr;
        error = Message([&] { root = new ZWindows(&b.module, &style, nullptr); });
        if (!c.loaded) {
            EXPECT_EQ(error, "No style definition has been found.");
            EXPECT_EQ(root, nullptr);
            continue;
        }
        ASSERT_EQ(error, "");
        EXPECT_EQ(Marker(style), c.loaded);
        EXPECT_EQ(style.GetRoot(), root);
        delete root;
    }
}

TEST(StyleSelection, ARootMadeWithoutAStyleLoadsTheDefinitionBesideTheModule) {
    Folders folders;
    Write(folders.root / "lib" / "zstyle.zrf", StyleBytes("module"));
    BuiltIn b(folders.root / "lib" / "Vandrel.so");
    auto* root = new ZWindows(&b.module, nullptr, nullptr);
    auto* style = dynamic_cast<ZTexturedStyle*>(root->GetDefaultStyle());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(Marker(*style), "module");
    EXPECT_NE(style->GetRenderer(), nullptr);
    delete root; // and the style it made

    // A style handed over for the next root is taken and owned by it.
    auto* next = new ZTexturedStyle();
    ZXmlItem settings;
    Write(folders.User() / "Silver.zrf", StyleBytes("Silver"));
    next->SelectStyle(Settings(settings, "Silver"));
    ZSetNextDefaultStyle(next);
    root = new ZWindows(&b.module, nullptr, nullptr);
    EXPECT_EQ(root->GetDefaultStyle(), next);
    EXPECT_EQ(Marker(*next), "Silver");
    delete root;

    // Taken once: the root after it makes its own again. A style replaced or withdrawn before any
    // root took it is deleted (the sanitizer build sees a leak or a second delete).
    root = new ZWindows(&b.module, nullptr, nullptr);
    EXPECT_EQ(Marker(*dynamic_cast<ZTexturedStyle*>(root->GetDefaultStyle())), "module");
    delete root;
    ZSetNextDefaultStyle(new ZTexturedStyle());
    ZSetNextDefaultStyle(new ZTexturedStyle());
    ZSetNextDefaultStyle(nullptr);
    root = new ZWindows(&b.module, nullptr, nullptr);
    EXPECT_EQ(Marker(*dynamic_cast<ZTexturedStyle*>(root->GetDefaultStyle())), "module");
    delete root;
}

} // namespace
