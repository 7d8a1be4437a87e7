// The directory page: the defaults cascade over folders that exist or not, the remembered
// folders of "DefaultPaths.xml" (per 32 and 64 bits, outside input, a broken file left alone),
// rows used by the ticked components, the paths written on leaving, and the folder chooser.

#include <fstream>
#include <sstream>

#include "controls/ZButton.h"
#include "controls/ZDirectoryTreeControl.h"
#include "controls/edit/ZEdit.h"
#include "installer/wizard/ZComponentSetupPage.h"
#include "installer/wizard/ZConfigurationSetupPage.h"
#include "installer/wizard/ZDirectoryDialog.h"
#include "installer/wizard/ZDirectorySetupPage.h"
#include "tests/installer/wizard/WizardFixture.h"

namespace {
// Checks where the directory page takes its proposed folders from and what it leaves behind, using
// real folders and a real remembered file below the sandbox root. A test typically prepares these
// first, then defines the installation, builds the window and steps past the components page,
// because entering the directory page fills its fields. Afterwards it reads the field, the "path"
// attribute in library_ or the remembered file. Reported collects the debug reports; they arrive
// through a free function, so the variable lives outside the fixture.
std::vector<std::string> Reported;
} // namespace

// The asm label gives this function the name to which the linker's wrap option directs calls of
// the symbol _Z12ZDebugReport7ZString. The label contains the mangled parameter type, so it has to
// change along with that signature. The function stays outside the unnamed namespace because other
// object files must be able to link to it.
void WrappedDebugReport(ZString text) __asm__("__wrap__Z12ZDebugReport7ZString");
// The text is only recorded and not passed on to the wrapped function.
void WrappedDebugReport(ZString text) {
    Reported.push_back(sandbox::Text(text));
}

namespace {

namespace fs = std::filesystem;

class DirectoryPageTest : public WizardTest {
protected:
    // Clearing comes after the base set-up, so reports made during that are dropped too and a test
    // sees only its own.
    void SetUp() override {
        WizardTest::SetUp();
        Reported.clear();
    }
    // Gives the text of a path below the sandbox root, for attributes and comparisons. It creates
    // nothing; Make does that.
    std::string R(const std::string& relative) const { return (Root() / relative).string(); }
    // Missing parents are created as well, so main/Tool also brings main into being. A case that
    // wants only the parent names main alone.
    void Make(const std::string& relative) { fs::create_directories(Root() / relative); }
    fs::path Remembered() const { return Root() / "home/.local/share/Orvanel/DefaultPaths.xml"; }
    // Single quotes stand for double ones.
    void Remember(std::string xml) {
        for (char& c : xml)
            if (c == '\'') c = '"';
        // An output stream does not create folders, so without this the file would silently not be
        // written.
        fs::create_directories(Remembered().parent_path());
        std::ofstream(Remembered()) << xml;
    }
    // Returns the raw bytes, so indentation and encoding can be compared exactly. A file that does
    // not exist gives an empty string.
    std::string ReadRemembered() const {
        std::ifstream in(Remembered(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static ZDirectorySetupPage* Directories(ZSetupWindow& window) {
        for (ZSetupPage* page : window.GetPages())
            if (auto* found = dynamic_cast<ZDirectorySetupPage*>(page)) return found;
        return nullptr;
    }
    // Rows count from 0 in the order of the directory entries in the definition.
    static std::string Field(ZDirectorySetupPage& page, size_t row) {
        return sandbox::Text(page.GetRows()[row].field->GetText());
    }
    // The application folder with two alternatives, used by the one component.
    std::string AppDirectory(const std::string& extra = "") const {
        // The files entry refers to {app} in its destination. Without such a reference the row
        // would count as unused and the page would be skipped.
        return "<directory id='app' name='Application' StoreSystemDefaults='1' default='" + R("main/Tool") +
               "'" + extra + ">Where it goes<default>" + R("alt1/Tool") + "</default><default>" +
               R("alt2/Tool") + "</default></directory><files name='A' destination='{app}/bin'/>";
    }
};

// The order shown by the cases is: a remembered absolute folder that exists, then a default that
// exists, then a default whose parent exists, and finally the main default. An existing
// alternative therefore beats a main default of which only the parent is there, and among parents
// the main default's comes before that of an alternative.
TEST_F(DirectoryPageTest, DefaultsCascade) {
    const struct {
        const char* name;
        std::vector<std::string> folders;
        std::string remembered; // text of the remembered "Path" of "app", "" for none
        std::string expected;   // below the root
    } cases[] = {
        {"remembered and there", {"kept", "main/Tool"}, "kept", "kept"},
        {"remembered but gone", {"main/Tool"}, "gone", "main/Tool"},
        {"remembered as a relative path", {"main/Tool", "home/kept"}, "relative:kept", "main/Tool"},
        {"the main default is there", {"main/Tool", "alt1/Tool"}, "", "main/Tool"},
        {"an alternative is there", {"alt2/Tool", "main"}, "", "alt2/Tool"},
        {"only the main default's parent", {"main", "alt1"}, "", "main/Tool"},
        {"only an alternative's parent", {"alt2"}, "", "alt2/Tool"},
        {"nothing is there", {}, "", "main/Tool"},
    };
    // A relative remembered path would name a folder below the current one.
    const fs::path before = fs::current_path();
    // With home/kept made, the relative text "kept" does lead to an existing folder from here.
    // Falling back to main/Tool thus shows that the path was refused for being relative, not for
    // being missing. The current folder belongs to the whole process, so it is restored after the
    // loop.
    fs::current_path(Home());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one sandbox, so folders left from an earlier case would change which
        // default is found.
        for (const char* top : {"kept", "main", "alt1", "alt2", "home/kept"})
            fs::remove_all(Root() / top);
        fs::remove(Remembered());
        for (const std::string& folder : c.folders)
            Make(folder);
        if (!c.remembered.empty()) {
            // The marker is 9 characters long and is cut off, so "relative:kept" is written as
            // "kept", while "gone" becomes an absolute path below the root. The id is stored as
            // APP although the definition says app, so the lookup must ignore case.
            const std::string text =
                c.remembered.rfind("relative:", 0) == 0 ? c.remembered.substr(9) : R(c.remembered);
            Remember("<DefaultPaths><Path id='APP'>" + text + "</Path></DefaultPaths>");
        }
        Define("<install name='Tool'>" + AppDirectory() + "</install>");
        ZSetupWindow window(library_);
        EXPECT_EQ(PageName(window), "components");
        window.GetCurrentPage()->OnNextClick();
        EXPECT_EQ(PageName(window), "directories");
        EXPECT_EQ(Field(*Directories(window), 0), R(c.expected));
    }
    fs::current_path(before);
}

TEST_F(DirectoryPageTest, SixtyFourBitChoicesAreRememberedApart) {
    Make("for32");
    Make("for64");
    Remember("<DefaultPaths><Path id='app'>" + R("for32") + "</Path><Path id='app64'>" + R("for64") +
             "</Path><Path id='other'>/elsewhere</Path></DefaultPaths>");
    // The first pass reads and replaces the entry app, the second app64, both in the same file.
    // The second pass therefore also runs over a file that the page itself has written.
    for (int x64 : {0, 1}) {
        SCOPED_TRACE(x64);
        // As the only type it gets no page of its own, but its "x64" still decides which entry is
        // used.
        Define("<install name='Tool'><configuration id='std' name='Std' x64='" + std::to_string(x64) + "'/>" +
               AppDirectory() + "</install>");
        ZSetupWindow window(library_);
        window.GetCurrentPage()->OnNextClick();
        ZDirectorySetupPage* page = Directories(window);
        ASSERT_EQ(PageName(window), "directories");
        EXPECT_EQ(Field(*page, 0), R(x64 ? "for64" : "for32"));
        // Neither new folder exists yet, and leaving the page stores the path all the same;
        // whether it exists matters when it is read back.
        page->GetRows()[0].field->SetText(sandbox::Z(R(x64 ? "new64" : "new32")));
        EXPECT_TRUE(page->OnNext());
    }
    // A later installation reads back what was remembered.
    Make("new64");
    // new64 has been created by now. Otherwise the remembered path would be passed over in favour
    // of a default.
    Define("<install name='Tool'><configuration id='std' name='Std' x64='1'/>" + AppDirectory() +
           "</install>");
    {
        ZSetupWindow window(library_);
        window.GetCurrentPage()->OnNextClick();
        EXPECT_EQ(Field(*Directories(window), 0), R("new64"));
    }
    const std::string saved = ReadRemembered();
    // The entry "other" belongs to no directory of this definition and must survive both rewrites,
    // with the entries in their old order.
    EXPECT_EQ(saved, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DefaultPaths>\n\t<Path id=\"app\">\n\t\t" +
                         R("new32") + "\n\t</Path>\n\t<Path id=\"app64\">\n\t\t" + R("new64") +
                         "\n\t</Path>\n\t<Path id=\"other\">\n\t\t/elsewhere\n\t</Path>\n</DefaultPaths>\n");
}

TEST_F(DirectoryPageTest, RowsFollowTheTickedComponentsAndAnUnusedPageStillWritesItsPaths) {
    // A reference counts in another case ({APP} for app) and also behind other text (x/{doc}).
    const std::string body =
        "<directory id='app' name='App' default='" + R("app") +
        "'/><directory id='doc' name='Docs' default='" + R("doc") +
        "'/><files name='A' destination='{APP}/bin'/><files name='B' destination='x/{doc}'/>";
    const struct {
        const char* name;
        std::vector<std::string> clicks;
        std::vector<std::string> pages;
        bool appUsed, docUsed;
    } cases[] = {
        {"both used",
         {"Next", "Next", "Exit"},
         {"components:pNE", "directories:PNE", "onsuccess:E"},
         true,
         true},
        {"B unticked",
         {"CheckBox1", "Next", "Next", "Exit"},
         {"components:pNE", "components:pNE", "directories:PNE", "onsuccess:E"},
         true,
         false},
        {"none used: the page is skipped",
         {"CheckBox0", "CheckBox1", "Next", "Exit"},
         {"components:pNE", "components:pNE", "components:pNE", "onsuccess:E"},
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        transcript.clear();
        Define("<install name='Tool'>" + body + "</install>");
        ZSetupWindow window(library_);
        ZDirectorySetupPage* page = Directories(window);
        bool app = false, doc = false;
        Win32AddIdleStep([] {});
        const int32_t result = Run(window, c.clicks);
        // A row counts as used only if both its field and its button are enabled. This is read
        // after the run, when the controls still show the state that the last choice of components
        // gave them.
        app = page->GetRows()[0].field->enabled && page->GetRows()[0].browse->enabled;
        doc = page->GetRows()[1].field->enabled && page->GetRows()[1].browse->enabled;
        EXPECT_EQ(result, 2);
        EXPECT_EQ(transcript, c.pages);
        EXPECT_EQ(app, c.appUsed);
        EXPECT_EQ(doc, c.docUsed);
        for (const char* id : {"app", "doc"}) {
            ZXmlItem* item =
                library_.FindSubItemByAttribute(ZString("directory"), ZString("id"), ZString(id));
            // The path is expected for an unused row and a skipped page too: with both components
            // unticked, app and doc still receive their defaults.
            EXPECT_EQ(sandbox::Text(item->GetAttribute(ZString("path"), ZString())), R(id)) << id;
        }
    }
}

TEST_F(DirectoryPageTest, TypedPathsAreStoredUniformAndRefilledOnReturn) {
    Define("<install name='Tool'><directory id='app' name='App' default='" + R("app") +
           "'/><files name='A' destination='{app}'/></install>");
    ZSetupWindow window(library_);
    ZDirectorySetupPage* page = Directories(window);
    // The same page object is used again after going back. The field pointer below also stays in
    // use, so the rows must be refilled and not rebuilt.
    ZSetupPage* components = window.GetCurrentPage();
    components->OnNextClick();
    ASSERT_EQ(PageName(window), "directories");
    ZEdit* field = page->GetRows()[0].field;
    field->SetText(ZString("elsewhere"));
    // Back to the components and forward again: the field holds its default once more.
    page->OnPreviousClick();
    EXPECT_EQ(PageName(window), "components");
    components->OnNextClick();
    EXPECT_EQ(sandbox::Text(field->GetText()), R("app"));
    field->SetText(ZString("\\srv\\x\\"));
    EXPECT_TRUE(page->OnNext());
    EXPECT_EQ(
        sandbox::Text(library_.FindSubItem(ZString("directory"))->GetAttribute(ZString("path"), ZString())),
        "/srv/x");
}

TEST_F(DirectoryPageTest, TheRememberedFileIsIndentedUtf8AndKeepsOtherEntries) {
    Remember("<?xml version=\"1.0\" encoding=\"utf-8\"?><DefaultPaths><Path "
             "id=\"other\">/x/\xC3\xA9t\xC3\xA9</Path>"
             "<path ID=\"APP\">/old</path></DefaultPaths>");
    Define("<install name='Tool'>" + AppDirectory() + "</install>");
    ZSetupWindow window(library_);
    ZDirectorySetupPage* page = Directories(window);
    // The directory page is not entered here; the field is filled by hand and OnNext is called
    // directly.
    page->GetRows()[0].field->SetText(sandbox::Z(R("chosen")));
    EXPECT_TRUE(page->OnNext());
    // The framework's indented form: a tab per level, texts on lines of their own.
    EXPECT_EQ(ReadRemembered(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DefaultPaths>\n\t<Path id=\"other\">\n\t\t/x/"
              "\xC3\xA9t\xC3\xA9\n\t</Path>\n\t<path ID=\"APP\">\n\t\t" +
                  R("chosen") + "\n\t</path>\n</DefaultPaths>\n");
}

TEST_F(DirectoryPageTest, ABrokenRememberedFileIsReportedAndLeftAlone) {
    Make("kept");
    // The entry before the break is complete and its folder exists, so seeing the definition's
    // default shows that nothing is taken from a file that fails to parse.
    const std::string broken = "<DefaultPaths><Path id=\"app\">" + R("kept") + "</Path><Path";
    Remember(broken);
    Define("<install name='Tool'>" + AppDirectory() + "</install>");
    ZSetupWindow window(library_);
    ZDirectorySetupPage* page = Directories(window);
    window.GetCurrentPage()->OnNextClick();
    EXPECT_EQ(Field(*page, 0), R("main/Tool")) << "the definition's default";
    // The unreadable file does not keep the user on the page, yet the new choice must not
    // overwrite it, so the bytes are compared afterwards.
    EXPECT_TRUE(page->OnNext());
    EXPECT_EQ(ReadRemembered(), broken);
    ASSERT_FALSE(Reported.empty());
    EXPECT_NE(Reported[0].find(Remembered().string()), std::string::npos) << Reported[0];
}

// The last folder of the field is appended to the chosen one, unless that already ends in it: X
// with /srv/Tools gives /srv/Tools/X, but /srv/Tools/x stays, as case is ignored. An empty field
// has nothing to append. A separator at the end is ignored, and backslashes separate folders too.
TEST_F(DirectoryPageTest, BrowseRule) {
    const struct {
        const char* field;
        const char* chosen;
        const char* result;
    } cases[] = {
        {"/opt/Tools/X", "/srv/Tools", "/srv/Tools/X"},
        {"/opt/Tools/X", "/srv/Tools/x", "/srv/Tools/x"},
        {"", "/srv/Tools", "/srv/Tools"},
        {"/opt/Tools/X/", "/srv", "/srv/X"},
        {"\\opt\\Tools\\Y", "/srv", "/srv/Y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(sandbox::Text(ZDirectorySetupPage::BrowseResult(ZString(c.field), ZString(c.chosen))),
                  c.result);
    }
}

TEST_F(DirectoryPageTest, TheFolderChooserWritesTheChoiceOnOkOnly) {
    Make("opt/Tools/X");
    Make("srv/Tools");
    Define("<install name='Tool'><directory id='app' name='App' default='" + R("opt/Tools/X") +
           "'/><files name='A' destination='{app}'/></install>");
    ZSetupWindow window(library_);
    ZDirectorySetupPage* page = Directories(window);
    window.GetCurrentPage()->OnNextClick();
    ASSERT_EQ(PageName(window), "directories");
    ZEdit* field = page->GetRows()[0].field;
    // Cancel has to come first: it leaves the field unchanged, so the pass with OK again opens on
    // opt/Tools/X. The other way round, the second pass would start from srv/Tools/X.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        std::string selectedFirst;
        // Queued before OnBrowse, which returns only once the dialog is closed; this step runs
        // while it is open and closes it. The locals captured by reference are still alive then.
        Win32AddIdleStep([&] {
            ZDirectoryDialog* dialog = page->GetShownDialog();
            ASSERT_NE(dialog, nullptr);
            selectedFirst = sandbox::Text(dialog->GetSelectedPath());
            EXPECT_GE(dialog->GetTree()->minClientSizeX, 300);
            EXPECT_GE(dialog->GetTree()->minClientSizeY, 300);
            EXPECT_NE(Find(dialog->GetTree(), "create"), nullptr) << "the tree's button row";
            EXPECT_TRUE(dialog->GetButtons().ok->defaultButton);
            dialog->SelectPath(sandbox::Z(R("srv/Tools")), false);
            ZClickAnswer(ok ? *dialog->GetButtons().ok : *dialog->GetButtons().cancel);
        });
        ZOnClickParams params;
        params.sender = page->GetRows()[0].browse;
        page->OnBrowse(&params);
        EXPECT_EQ(selectedFirst, R("opt/Tools/X")) << "opened on the field's folder";
        // Only srv/Tools was selected; the X comes from the field's old path through the browse
        // rule, even though no such folder exists below srv/Tools.
        EXPECT_EQ(sandbox::Text(field->GetText()), ok ? R("srv/Tools/X") : R("opt/Tools/X"));
        EXPECT_EQ(page->GetShownDialog(), nullptr);
    }
}

} // namespace
