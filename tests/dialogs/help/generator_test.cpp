// The documentation page of a window built from markup, compared line by line with the expected
// page: the sections of its controls and caption buttons, the closing chapter of its control
// types, and the pictures, each cut from the one capture of the window.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "controls/ZControlMarkupTags.h"
#include "controls/ZProgressBar.h"
#include "core/ZFile.h"
#include "core/module/ZModule.h"
#include "dialogs/ZDialogScript.h"
#include "dialogs/ZFileDialog.h"
#include "dialogs/ZHelpCommands.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "dialogs/windows/help/ZControlDocumentation.h"
#include "dialogs/windows/help/ZGenerateDocumentation.h"
#include "dialogs/windows/help/ZSaveWindowSnapshot.h"
#include "graphics/ZBitmap.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/markup/ZXmlLoader.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "io/ZMemoryStream.h"
#include "io/ZStdFileStream.h"
#include "io/ZXmlItem.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"
#include "tests/controls/ControlWindowKit.h"

namespace fs = std::filesystem;

namespace {

std::string Str(const ZString& text) {
    ZBuffer utf8 = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(utf8.GetData()), size_t(utf8.GetSize()));
}

// Byte by byte (the tests' texts are ASCII), NUL included.
ZString Z(const std::string& text) {
    ZString out;
    for (char c : text)
        out += char16_t(static_cast<unsigned char>(c));
    return out;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Panels with and without help, a 7 x 7 container, icon tags in a title and in a text, two
// progress bars and a knob (two control types, one of them twice), and a subtree left undocumented.
const char* const Markup =
    "<root>"
    "<panel id=\"bands\" posx=\"10\" posy=\"30\" sizex=\"120\" sizey=\"80\""
    " help=\"&lt;name&gt;Bands&lt;/name&gt; edit the filters.\">"
    "<progressbar id=\"level\" posx=\"5\" posy=\"5\" sizex=\"60\" sizey=\"12\""
    " help=\"&lt;name&gt;Level &lt;img icon=help&gt;&lt;/name&gt; shows &lt;img icon=help&gt; level.\"/>"
    "<progressbar id=\"peak\" posx=\"5\" posy=\"25\" sizex=\"60\" sizey=\"12\""
    " help=\"&lt;name&gt;Gr\xC3\xB6\xC3\x9F"
    "e \xE2\x82\xAC&lt;/name&gt; holds the highest level.\"/>"
    "</panel>"
    "<panel id=\"plain\" posx=\"140\" posy=\"30\" sizex=\"100\" sizey=\"80\">"
    "<knob id=\"gain\" posx=\"10\" posy=\"10\" sizex=\"30\" sizey=\"30\" help=\"Sets the gain.\"/>"
    "</panel>"
    "<container id=\"tiny\" posx=\"250\" posy=\"30\" sizex=\"7\" sizey=\"7\""
    " help=\"&lt;name&gt;Tiny&lt;/name&gt; a small group.\"/>"
    "<panel id=\"folded\" posx=\"140\" posy=\"120\" sizex=\"60\" sizey=\"40\" collapsable=\"1\""
    " help=\"&lt;name&gt;Folded&lt;/name&gt; shows its caption only.\"/>"
    "<panel id=\"hidden\" posx=\"10\" posy=\"120\" sizex=\"50\" sizey=\"40\" help=\"Not on the page.\">"
    "<progressbar id=\"inner\" posx=\"2\" posy=\"2\" sizex=\"20\" sizey=\"10\" help=\"Not either.\"/>"
    "</panel>"
    "</root>";

class GeneratorTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        ZDialogScript::Reset();
        ZInstallDialogWindows();
        folder = fs::temp_directory_path() / ("vandrel-generator-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        // The module's texts lie in the global data folder, its settings in its own data folder.
        ZFile::SetSystemFolderOverride(1, Z((folder / "home").string()));
        const fs::path texts = folder / "home" / "Data" / "Doc";
        fs::create_directories(texts);
        std::ofstream(texts / "DBEGIN.txt") << "<!-- begin -->";
        std::ofstream(texts / "DBEGINMAIN.txt") << "<!-- main -->";
        std::ofstream(texts / "DEND.txt") << "<!-- end -->";
        ZSetDocumentationIncludeFolder(Z((folder / "includes").string()));
        savedModule = ZModuleInstance;
        static ZModule* module = new ZModule; // one for the process: a module that goes ends the fonts
        module->SetProductName(ZString("Orvanel Vandrel"));
        ZModuleInstance = module;

        ZInstallControlMarkupTags();
        ZXmlItem item;
        ZMemoryStream stream;
        stream.Write(Markup, int32_t(std::string(Markup).size()));
        stream.Seek(0, 0);
        ASSERT_TRUE(item.LoadFromStream(stream));
        ZControl::ZXmlLoader::CreateChildren(window, item, false);
        for (ZControl* child : window->GetChildren())
            if (ZString::Compare(child->GetName(), ZString("hidden")) == 0) {
                child->listsHelp = false;
            } else if (ZString::Compare(child->GetName(), ZString("folded")) == 0) {
                child->SetCollapsed(true);
            }
        window->SetCaption(ZString("w"), 2);
        window->SetHelp(ZString("<name>The main window"));
        auto* copy = new ZCaptionButton(ZString("<name>Copy <img icon=help></name> copies the settings."),
                                        ZContentRef(ZString("C"), 24));
        copy->name = ZString("copy");
        window->AddCaptionButton(copy);
        auto* paste = new ZCaptionButton(ZString("Pastes the settings."), ZContentRef(ZString("P"), 24));
        paste->name = ZString("paste");
        window->AddCaptionButton(paste);
        Lay();
    }
    void TearDown() override {
        ZModuleInstance = savedModule;
        ZFile::SetSystemFolderOverride(1, ZString());
        ZSetDocumentationIncludeFolder(ZString());
        ZDialogScript::Reset();
        fs::remove_all(folder);
        ControlWindowTest::TearDown();
    }
    std::string Page() const { return (folder / "out" / "page.htm").string(); }
    fs::path Images() const { return folder / "out" / "images"; }
    void Generate(ZControl* control) {
        fs::create_directories(folder / "out");
        EXPECT_TRUE(ZGenerateDocumentation(control, Z(Page())));
        EXPECT_TRUE(ZDialogScript::TakeShown().empty()) << "no error box";
    }
    // The page compared line by line with the expected one in tests/dialogs/help/data/.
    void ExpectPage(const char* expectedName) {
        const fs::path expectedPath = fs::path(VANDREL_SOURCE_DIR) / "tests/dialogs/help/data" / expectedName;
        if (std::getenv("VANDREL_UPDATE_GOLDEN"))
            fs::copy_file(Page(), expectedPath, fs::copy_options::overwrite_existing);
        std::istringstream got(ReadFile(Page())), want(ReadFile(expectedPath));
        std::string a, b;
        for (int line = 1; std::getline(want, b); ++line) {
            ASSERT_TRUE(std::getline(got, a)) << "line " << line << " missing";
            EXPECT_EQ(a, b) << "line " << line;
        }
        EXPECT_FALSE(std::getline(got, a)) << "more lines than expected: " << a;
    }
    ZControl* Child(ZControl* parent, const char* name) {
        for (ZControl* child : parent->GetChildren())
            if (ZString::Compare(child->GetName(), ZString(name)) == 0) return child;
        ADD_FAILURE() << name;
        return parent;
    }
    // Every picture in the folder decodes to the shown size of its control, with the control's
    // pixels of the capture (alpha full).
    void ExpectPictures(const fs::path& in, const std::map<std::string, ZControl*>& pictures,
                        const ZBitmap& capture, const std::set<std::string>& drawn = {}) {
        std::set<std::string> present;
        for (const auto& entry : fs::directory_iterator(in))
            if (entry.is_regular_file() && entry.path().extension() == ".png")
                present.insert(entry.path().filename().string());
        std::set<std::string> expected = drawn;
        for (const auto& p : pictures)
            expected.insert(p.first);
        EXPECT_EQ(present, expected);
        for (const auto& [file, control] : pictures) {
            SCOPED_TRACE(file);
            ZBitmap picture;
            ZStdFileStream stream(Z((in / file).string()), ZStdFileStream::OpenRead);
            picture.LoadPNG(stream);
            const ZRect at = control->GetWindowRect();
            ASSERT_EQ(picture.GetWidth(), at.right - at.left + 1);
            ASSERT_EQ(picture.GetHeight(), at.bottom - at.top + 1);
            int32_t differing = 0;
            for (int32_t y = 0; y < picture.GetHeight(); ++y)
                for (int32_t x = 0; x < picture.GetWidth(); ++x) {
                    ZColor p = picture.GetRow(y)[x], c = capture.GetRow(at.top + y)[at.left + x];
                    c.a = 255;
                    if (Argb(p) != Argb(c)) ++differing;
                }
            EXPECT_EQ(differing, 0);
        }
    }

    fs::path folder;
    ZModule* savedModule = nullptr;
};

TEST_F(GeneratorTest, TheWindowsPageHasItsSectionsAndTheControlTypesOnce) {
    const int64_t captures = ZGetDocumentationCaptureCount();
    Generate(window);
    EXPECT_EQ(ZGetDocumentationCaptureCount(), captures + 1) << "one capture for the whole page";
    ExpectPage("generated.htm");

    ZBitmap capture;
    ASSERT_TRUE(ws->CaptureWindowImage(window, capture));
    ZControl* bands = Child(window, "bands");
    ZControl* plain = Child(window, "plain");
    // A collapsed panel's picture has its collapsed size (the layout gives it the caption's height).
    const ZRect folded = Child(window, "folded")->GetWindowRect();
    EXPECT_EQ(folded.bottom - folded.top + 1, Child(window, "folded")->collapsedSizeY);
    EXPECT_LT(folded.bottom - folded.top + 1, 40);
    // A name is the path name; a second picture of one name is numbered.
    ExpectPictures(Images(),
                   {{"w.png", window},
                    {"w_bands.png", bands},
                    {"w_bands_level.png", Child(bands, "level")},
                    {"w_bands_peak.png", Child(bands, "peak")},
                    {"w_plain_gain.png", Child(plain, "gain")},
                    {"w_tiny.png", Child(window, "tiny")},
                    {"w_folded.png", Child(window, "folded")}},
                   capture, {"w_copy.png"} /* a caption button without a control is drawn */);
    ExpectPictures(Images() / "controls",
                   {{"w_bands_level.png", Child(bands, "level")}, {"w_plain_gain.png", Child(plain, "gain")}},
                   capture);

    // A second generation into the same folder replaces the page and the pictures.
    std::ofstream(Page(), std::ios::app) << "left over";
    Generate(window);
    ExpectPage("generated.htm");
    EXPECT_FALSE(fs::exists(Images() / "w_bands0.png"));
}

TEST_F(GeneratorTest, AnOwnedDialogHasNoControlChapterAndTheEditorItsMainText) {
    FrameWindow dialog(nullptr, ZString("dialog"), ZString("dialog"));
    Place(dialog, 120, 120, 80, 60);
    dialog.SetOwner(window);
    dialog.ShowWindow();
    auto* bar = new ZProgressBar(&dialog, ZString("bar"), 0, 100);
    Put(*bar, 4, 4, 40, 10);
    bar->SetHelp(ZString("<name>Bar</name> runs."));
    dialog.PlaceTree();
    Generate(&dialog);
    const std::string page = ReadFile(Page());
    EXPECT_EQ(page.find("Control reference"), std::string::npos);
    EXPECT_NE(page.find("<h1>dialog</h1>"), std::string::npos)
        << "a window without help is titled by its name";
    EXPECT_FALSE(fs::exists(Images() / "controls"));

    window->pluginEditor = true;
    Generate(window);
    const std::string main = ReadFile(Page());
    EXPECT_NE(main.find("<!-- begin -->\n<!-- main -->\n"), std::string::npos);
    EXPECT_NE(main.find("<h1>Orvanel Vandrel</h1>"), std::string::npos);
    window->pluginEditor = false;
}

TEST_F(GeneratorTest, AUsersImagesFolderKeepsItsFilesAndGetsNewNames) {
    fs::create_directories(Images());
    std::ofstream(Images() / "photo.png") << "a photo";
    std::ofstream(Images() / "w_bands.png") << "the user's";
    Generate(window);
    EXPECT_EQ(ReadFile(Images() / "photo.png"), "a photo");
    EXPECT_EQ(ReadFile(Images() / "w_bands.png"), "the user's");
    EXPECT_TRUE(fs::exists(Images() / "w_bands0.png"));
    EXPECT_NE(ReadFile(Page()).find("images/w_bands0.png"), std::string::npos);
}

// Controls reaching beyond the window, or wholly outside it, and names too long for a file of
// this system: the page is still written, and each picture is the part of the control the window
// shows.
TEST_F(GeneratorTest, ControlsBeyondTheWindowAndLongNamesKeepThePageWhole) {
    auto* huge = new ZProgressBar(window, ZString("huge"), 0, 100);
    Put(*huge, 20, 40, 40000, 30000);
    huge->SetHelp(ZString("<name>Huge</name> reaches far beyond the window."));
    auto* away = new ZProgressBar(window, ZString("away"), 0, 100);
    Put(*away, 9000, 9000, 30, 10);
    away->SetHelp(ZString("<name>Away</name> lies outside the window."));
    // 130 characters of two bytes each in UTF-8 stay under the character cut but not under the
    // system's limit of 255 bytes for one file name.
    ZString wide;
    for (int i = 0; i < 130; ++i)
        wide += char16_t(0x00E4);
    auto* longName = new ZProgressBar(window, wide, 0, 100);
    Put(*longName, 4, 4, 20, 8);
    longName->SetHelp(ZString("<name>Wide</name> has a long name."));
    Lay();
    Generate(window);
    const std::string page = ReadFile(Page());
    EXPECT_NE(page.find("Huge"), std::string::npos);
    EXPECT_NE(page.find("Control reference"), std::string::npos) << "the page was written to its end";

    ZBitmap capture;
    ASSERT_TRUE(ws->CaptureWindowImage(window, capture));
    const ZRect at = huge->GetWindowRect();
    ZBitmap picture;
    ZStdFileStream stream(Z((Images() / "w_huge.png").string()), ZStdFileStream::OpenRead);
    picture.LoadPNG(stream);
    EXPECT_EQ(picture.GetWidth(), capture.GetWidth() - at.left);
    EXPECT_EQ(picture.GetHeight(), capture.GetHeight() - at.top);
    EXPECT_FALSE(fs::exists(Images() / "w_away.png")) << "nothing of it is shown";
    size_t longest = 0;
    for (const auto& entry : fs::directory_iterator(Images()))
        longest = std::max(longest, entry.path().filename().string().size());
    EXPECT_LE(longest, 255u);
}

// A generation that fails part way (here "images" is a file, so no picture can be saved) shows
// its error, leaves no page or half page behind and says that there is none to open.
TEST_F(GeneratorTest, AFailedGenerationLeavesNoPageToOpen) {
    fs::create_directories(folder / "out");
    std::ofstream(Images()) << "not a folder";
    EXPECT_FALSE(ZGenerateDocumentation(window, Z(Page())));
    EXPECT_EQ(ZDialogScript::TakeShown().size(), 1u) << "the error box";
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder / "out"))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, std::set<std::string>{"images"});
}

// A control's name reaches the page only inside a picture's address, where quotes, brackets,
// "&", "%", "#", "?" and spaces are written as "%" codes: the file keeps its name and the page
// its markup.
TEST_F(GeneratorTest, ANameCannotAddMarkupToThePage) {
    auto* odd = new ZProgressBar(window, ZString("x\" onload=\"y&<%#?"), 0, 100);
    Put(*odd, 4, 4, 20, 8);
    odd->SetHelp(ZString("<name>Odd</name> has a strange name."));
    Lay();
    Generate(window);
    const std::string page = ReadFile(Page());
    EXPECT_EQ(page.find("onload=\""), std::string::npos);
    EXPECT_NE(page.find("<h3><img src=\"images/w_x%22%20onload=%22y%26%3C%25%23%3F.png\" />\nOdd</h3>"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(Images() / "w_x\" onload=\"y&<%#?.png"));
}

ZString FirstFolder;
int32_t RecordFirstFolder(ZFileDialog& dialog, ZControl*, ZString&) {
    FirstFolder = dialog.presetPath;
    return -1; // the script answers
}

// The developer's three folders come from "GlobalConfiguration.xml" in the module's data folder,
// unless set in the program; without the file or a key their defaults stand.
TEST_F(GeneratorTest, TheFoldersComeFromTheGlobalConfiguration) {
    ZSetDocumentationIncludeFolder(ZString());
    const std::string data = Str(ZModuleInstance->GetDataPath());
    EXPECT_EQ(Str(ZGetDocumentationIncludeFolder()), data + "/DocumentationIncludes");
    EXPECT_EQ(Str(ZGetSnapshotFolder()), data + "/Snapshots");
    ASSERT_FALSE(fs::exists(data + "/Snapshots"));
    ZSaveWindowSnapshot(window);
    EXPECT_TRUE(fs::exists(data + "/Snapshots/Vandrel00.png")) << "the default folder is made on first use";
    EXPECT_TRUE(ZDialogScript::TakeShown().empty());

    const fs::path includes = folder / "mine" / "includes", chosen = folder / "mine" / "documents";
    const fs::path snapshots = folder / "mine" / "snapshots";
    fs::create_directories(includes);
    fs::create_directories(snapshots);
    std::ofstream(includes / "GENDOC_INTRO.txt") << "<p>configured intro</p>\n";
    std::ofstream(fs::path(data) / "GlobalConfiguration.xml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configuration EditorMode=\"Knobs\""
        << " DocumentationIncludeFolder=\"" << includes.string() << "\" DocumentationFolder=\""
        << chosen.string() << "\" SnapshotFolder=\"" << snapshots.string() << "\"/>\n";
    EXPECT_EQ(Str(ZGetDocumentationIncludeFolder()), includes.string());
    EXPECT_EQ(Str(ZGetDocumentationFolder()), chosen.string());
    EXPECT_EQ(Str(ZGetSnapshotFolder()), snapshots.string());
    ZSetSnapshotFolder(Z((folder / "set").string()));
    EXPECT_EQ(Str(ZGetSnapshotFolder()), (folder / "set").string()) << "the program's own setting wins";
    ZSetSnapshotFolder(ZString());

    Generate(window);
    EXPECT_NE(ReadFile(Page()).find("<body>\n<p>configured intro</p>\n"), std::string::npos);
    ZSaveWindowSnapshot(window);
    EXPECT_TRUE(fs::exists(snapshots / "Vandrel00.png"));

    // The save dialog of the developer's command starts in the configured folder.
    ZFileDialog::SetWindow(&RecordFirstFolder);
    ZDialogScript::CancelFileDialog();
    for (int key : {VK_CONTROL, VK_MENU, VK_SHIFT})
        Win32InputKey(key, true);
    ZGenerateDocumentationCommand(window);
    for (int key : {VK_CONTROL, VK_MENU, VK_SHIFT})
        Win32InputKey(key, false);
    ZInstallDialogWindows();
    EXPECT_EQ(Str(FirstFolder), chosen.string());
    EXPECT_EQ(ZDialogScript::TakeFileDialogs().size(), 1u);

    // Empty values give the defaults, relative ones lie in the data folder.
    std::ofstream(fs::path(data) / "GlobalConfiguration.xml")
        << "<Configuration DocumentationFolder=\"\" SnapshotFolder=\"shots\"/>";
    EXPECT_EQ(Str(ZGetSnapshotFolder()), data + "/shots");
    EXPECT_EQ(Str(ZGetDocumentationFolder()), Str(ZFile::GetSystemFolder(4)));
    // A broken file gives the defaults again.
    std::ofstream(fs::path(data) / "GlobalConfiguration.xml") << "<Configuration Snapsh";
    EXPECT_EQ(Str(ZGetSnapshotFolder()), data + "/Snapshots");
}

TEST(DocumentationPictureNames, PathNamesBecomeFileNamesInsideTheFolder) {
    const std::string long56(56, 'a');
    const struct {
        std::string path, folder;
        bool cut;
        std::string base;
    } cases[] = {
        {"w_a/b", "/f", true, "w_ab"},
        {"../x", "/f", true, "x"},
        {std::string("a\0b", 3), "/f", true, "ab"},
        {"..", "/f", true, ""},
        {std::string(300, 'n'), std::string(200, 'f'), true, std::string(50, 'n')},
        {"name", std::string(250, 'f'), true, ""},
        {std::string(300, 'n'), std::string(200, 'f'), false, std::string(300, 'n')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 20));
        EXPECT_EQ(Str(ZDocumentationPictureBase(Z(c.path), Z(c.folder), c.cut)), c.base);
    }

    ZControl window(nullptr, ZString("Main"));
    ZControl unnamed(&window, ZString());
    unnamed.name = ZString();
    ZControl part(&unnamed, ZString::Copy8Bit((long56 + "bcd").c_str()));
    EXPECT_EQ(Str(part.GetPathName(56)), "Main_" + long56) << "empty names skipped, parts cut";

    const fs::path in = fs::temp_directory_path() / ("vandrel-names-" + std::to_string(::getpid()));
    fs::remove_all(in);
    fs::create_directories(in);
    const ZString folder = Z(in.string());
    EXPECT_EQ(Str(ZDocumentationPictureFile(ZString("n"), folder)), "n.png");
    std::ofstream(in / "n.png") << "x";
    EXPECT_EQ(Str(ZDocumentationPictureFile(ZString("n"), folder)), "n0.png");
    std::ofstream(in / "n0.png") << "x";
    EXPECT_EQ(Str(ZDocumentationPictureFile(ZString("n"), folder)), "n1.png");
    EXPECT_EQ(Str(ZDocumentationPictureFile(ZString(), folder)), "0.png") << "never a hidden \".png\"";
    for (int n = 0; n <= 999; ++n)
        std::ofstream(in / ("m" + std::to_string(n) + ".png")) << "x";
    std::ofstream(in / "m.png") << "x";
    EXPECT_EQ(Str(ZDocumentationPictureFile(ZString("m"), folder)), "m999.png");
    fs::remove_all(in);
}

// Type names of one bucket stand in key order whatever order they were met in; buckets in order.
TEST(DocumentationTypes, BucketThenKeyOrderAndTheFirstBlockStays) {
    std::vector<std::string> sameBucket;
    const int32_t bucket = ZStringHashTable<32>::BucketOf(ZString("Type0"));
    for (int i = 1; sameBucket.size() < 2; ++i) {
        const std::string name = "Type" + std::to_string(i);
        if (ZStringHashTable<32>::BucketOf(Z(name)) == bucket) sameBucket.push_back(name);
    }
    std::sort(sameBucket.begin(), sameBucket.end()); // "Type0" sorts before both
    // A name of a later bucket (an earlier one when the bucket is the last).
    std::string other = "Other";
    for (int i = 0; ZStringHashTable<32>::BucketOf(Z(other)) == bucket ||
                    (bucket < 31) != (ZStringHashTable<32>::BucketOf(Z(other)) > bucket);
         ++i)
        other = "Other" + std::to_string(i);

    ZDocumentationTypes types;
    types.Add(Z(other), Z("3"));
    types.Add(Z(sameBucket[1]), Z("2"));
    types.Add(Z(sameBucket[0]), Z("1"));
    types.Add(ZString("Type0"), Z("0"));
    types.Add(Z(sameBucket[0]), Z("later")); // a later instance adds nothing
    std::vector<std::string> order;
    for (const ZString& block : types.InPageOrder())
        order.push_back(Str(block));
    if (bucket < 31)
        EXPECT_EQ(order, (std::vector<std::string>{"0", "1", "2", "3"}));
    else
        EXPECT_EQ(order, (std::vector<std::string>{"3", "0", "1", "2"}));
}

} // namespace
