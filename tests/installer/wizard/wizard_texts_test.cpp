// Texts and programs met on the way: translated headings beside untranslated buttons, the licence
// view that typing leaves alone, programs started again when a page is entered again, waited for,
// and web addresses handed to the desktop's opener (a recording stand-in on the sandbox PATH).

#include <cstdlib>
#include <fstream>

#include "controls/ZPanelGradient.h"
#include "controls/edit/ZEdit.h"
#include "core/ZTranslate.h"
#include "installer/wizard/ZInfoSetupPage.h"
#include "installer/wizard/ZLicenceSetupPage.h"
#include "installer/wizard/ZStaticHeader.h"
#include "tests/installer/wizard/WizardFixture.h"

namespace {

namespace fs = std::filesystem;

// Puts a bin folder of the sandbox in front of PATH, so scripts written by Program are found
// before installed programs of the same name. The scripts append to one record, which Ran reads
// back, so a test can check which programs ran, how often, in what order and with which arguments.
class WizardTextsTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        const char* path = getenv("PATH");
        // getenv gives null for an unset variable, and a std::string must not be built from null.
        savedPath_ = path ? path : "";
        fs::create_directories(Root() / "bin");
        // The sandbox folder comes first in the list: a script called xdg-open is then found ahead
        // of the desktop's own, while sh and sleep are still found further along.
        setenv("PATH", ((Root() / "bin").string() + ":" + savedPath_).c_str(), 1);
    }
    void TearDown() override {
        // The headings test hands over the address of a dictionary that is local to its body and
        // is gone by now. Resetting here rather than at the end of the test also covers a body
        // that stops early.
        ZSetTranslationDictionary(nullptr);
        setenv("PATH", savedPath_.c_str(), 1);
        WizardTest::TearDown();
    }
    // A program (in the sandbox's bin folder) that, after the pause, appends its name and its
    // arguments to the record.
    std::string Program(const std::string& name, const char* pause = "0") {
        const fs::path program = Root() / "bin" / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything tries to run it. With no arguments "$@" expands to nothing
        // and the record gets just the name and a line end; with one argument it gets "name
        // argument".
        std::ofstream(program) << "#!/bin/sh\nsleep " << pause << "\necho " << name << " \"$@\" >> '"
                               << (Root() / "ran.txt").string() << "'\n";
        fs::permissions(program, fs::perms::owner_all);
        return program.string();
    }
    // Returns the whole record so far, or an empty string when no script has run, since the file
    // does not exist then. Nothing clears it between calls, so a second run shows up as a second
    // line.
    std::string Ran() {
        std::ifstream in(Root() / "ran.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string savedPath_;
};

TEST_F(WizardTextsTest, HeadingsAreTranslatedAndTheButtonsAreNot) {
    ZTranslationDictionary german;
    // The three button captions are in the dictionary too. Without those entries the checks on the
    // buttons would pass even if the window did look them up.
    for (const auto& [text, translation] : std::vector<std::pair<const char*, const char*>>{
             {" installer", " Installationsprogramm"},
             {"Please read the following Licence Agreement. Use the scrollbar to view the rest of the "
              "agreement.",
              "Bitte lesen Sie den Lizenzvertrag."},
             {"Select components you want to install, then click Next.", "Komponenten waehlen."},
             {"I agree to the licence terms.", "Ich stimme zu."},
             {"< Previous", "< Zurueck"},
             {"Next >", "Weiter >"},
             {"Exit", "Beenden"}})
        german.Add(ZString::Copy8Bit(text), ZString(), ZString::Copy8Bit(translation));
    // Set before the window is built, because the texts are read straight after its construction.
    ZSetTranslationDictionary(&german);
    ZLargeResourceLibrary library;
    DefinePacked("<install name='Tool'><licence source='lic.txt'/><files name='A'/></install>",
                 {{"lic.txt", "Text"}}, library);
    ZSetupWindow window(library);
    EXPECT_EQ(sandbox::Text(Find<ZStaticHeader>(window.GetPages()[0], "header")->GetTitle()),
              "Bitte lesen Sie den Lizenzvertrag.");
    EXPECT_EQ(sandbox::Text(Find<ZStaticHeader>(window.GetPages()[1], "header")->GetTitle()),
              "Komponenten waehlen.");
    EXPECT_EQ(sandbox::Text(Find<ZControlContent>(&window, "licenceagree")->GetContent().GetText()),
              "Ich stimme zu.");
    // The looked-up key is " installer" with its leading space; the product name stays outside it,
    // so "Tool" is followed by the translated ending.
    EXPECT_EQ(sandbox::Text(Find<ZPanelGradientBlack>(&window, "gradient")->GetContent().GetText()),
              "Tool Installationsprogramm");
    EXPECT_EQ(sandbox::Text(window.GetPreviousButton()->GetContent().GetText()), "< Previous");
    EXPECT_EQ(sandbox::Text(window.GetNextButton()->GetContent().GetText()), "Next >");
    EXPECT_EQ(sandbox::Text(window.GetExitButton()->GetContent().GetText()), "Exit");
}

TEST_F(WizardTextsTest, TypingIntoTheLicenceChangesNothing) {
    ZLargeResourceLibrary library;
    DefinePacked("<install name='Tool'><licence source='lic.txt'/></install>", {{"lic.txt", "The terms."}},
                 library);
    ZSetupWindow window(library);
    auto* view = Find<ZEdit>(&window, "licenceedit");
    ASSERT_NE(view, nullptr);
    // ShowModal does not return until the dialog ends, so the typing is queued beforehand as an
    // idle step. The step must end the dialog itself, or the test would hang. It captures by
    // reference, which works because view and window outlive the ShowModal call.
    Win32AddIdleStep([&] {
        ZTypeAnswer(*view, ZString("Changed\n"));
        window.EndModal(ZControl::ModalOk);
    });
    window.ShowModal(nullptr);
    EXPECT_EQ(sandbox::Text(view->GetText()), "The terms.");
}

TEST_F(WizardTextsTest, ProgramsBeforeTheFirstScreenRunAgainWhenThePageIsEnteredAgain) {
    const std::string early = Program("early");
    Define("<install name='Tool'><onstart><execute destination='" + early +
           "' wait='1'/><info title='Hi'/></onstart><files name='A'/></install>");
    // Building the window already enters the first page, so the program has run once before
    // anything is shown.
    ZSetupWindow window(library_);
    EXPECT_EQ(Ran(), "early\n");
    window.GetCurrentPage()->OnNextClick();
    EXPECT_EQ(PageName(window), "components");
    window.GetCurrentPage()->OnPreviousClick();
    EXPECT_EQ(PageName(window), "onstart");
    EXPECT_EQ(Ran(), "early\nearly\n") << "entered again by < Previous";
}

TEST_F(WizardTextsTest, AProgramWithWaitIsWaitedFor) {
    const std::string slow = Program("slow", "0.3");
    Define("<install name='Tool'><onstart><execute destination='" + slow +
           "' wait='1'/><info title='Hi'/></onstart></install>");
    ZSetupWindow window(library_);
    // The script sleeps 0.3 seconds before it writes. A constructor that did not wait would leave
    // the record still empty here.
    EXPECT_EQ(Ran(), "slow\n") << "the page is shown only after the program ended";
}

TEST_F(WizardTextsTest, AWebAddressGoesToTheDesktopsOpener) {
    // The stand-in opener records the address it is given; no browser opens.
    Program("xdg-open");
    // The capital HTTP shows that the scheme is recognised in either case, and the record shows
    // that the address is passed on with its spelling unchanged.
    Define("<install name='Tool'><onstart><execute destination='HTTP://127.0.0.1:9/notes' wait='1'/>"
           "<execute destination='" +
           (Root() / "missing-file").string() + "' wait='1'/><info title='Hi'/></onstart></install>");
    ZSetupWindow window(library_);
    EXPECT_EQ(PageName(window), "onstart");
    EXPECT_EQ(Ran(), "xdg-open HTTP://127.0.0.1:9/notes\n") << "the missing file is passed over";
    EXPECT_TRUE(ZDialogScript::TakeShown().empty()) << "no error box";
}

TEST_F(WizardTextsTest, AWebAddressNeverRunsALocalFileOfThatName) {
    // Read as a path below the current folder, the address names this program.
    const fs::path before = fs::current_path();
    fs::create_directories(Root() / "work/http:/127.0.0.1:9");
    fs::current_path(Root() / "work");
    const std::string local = Program("local");
    // The script keeps writing "local" after the move, because its name is fixed in its text. Had
    // it been started, the record would say so.
    fs::rename(local, Root() / "work/http:/127.0.0.1:9/notes");
    Program("xdg-open");
    Define("<install name='Tool'><onstart><execute destination='http://127.0.0.1:9/notes' wait='1'/>"
           "<info title='Hi'/></onstart></install>");
    ZSetupWindow window(library_);
    // The current folder belongs to the whole process, so it is put back before the checks.
    fs::current_path(before);
    EXPECT_EQ(Ran(), "xdg-open http://127.0.0.1:9/notes\n");
    EXPECT_TRUE(ZDialogScript::TakeShown().empty()) << "no error box";
}

} // namespace
