// The information pages: the screens shown in turn, the built-in texts, the programs started on
// the way with their check boxes, the update box, and a broken item leading to the error page.

#include <cstring>
#include <fstream>

#include "controls/ZCheckBox.h"
#include "installer/system/ZUninstallEntry.h"
#include "installer/wizard/ZInfoSetupPage.h"
#include "installer/wizard/ZStaticHeader.h"
#include "tests/installer/wizard/WizardFixture.h"

namespace {

namespace fs = std::filesystem;

// Runs a ZSetupWindow over small definitions set by Define and looks at what an information page
// does with its items. An info item stops the walk and shows a screen, while the execute items
// between screens start programs as the walk passes them. Those programs are shell scripts that
// leave their names in ran.txt, so the tests read that file to learn what ran. Define must come
// before the window is constructed, because the constructor already enters the first page.
class InfoPagesTest : public WizardTest {
protected:
    // A program that appends its name to the record file.
    std::string Program(const std::string& name) {
        const fs::path program = Root() / name;
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before it is made executable and started.
        std::ofstream(program) << "#!/bin/sh\necho " << name << " >> '" << (Root() / "ran.txt").string()
                               << "'\n";
        fs::permissions(program, fs::perms::owner_all);
        return program.string();
    }
    // Gives an empty string as long as no program has created the file, since reading a stream
    // that failed to open ends at once.
    std::string Ran() {
        std::ifstream in(Root() / "ran.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static ZInfoSetupPage* Info(ZSetupWindow& window) {
        return dynamic_cast<ZInfoSetupPage*>(window.GetCurrentPage());
    }
};

// Each item in the loop carries the title "Own" and the text "own body", so a built-in text in the
// result proves that the type replaced them. Only the unknown type "other" lets them through. The
// mixed spelling "SUCCESS", "error" and "Abort" shows that case does not matter.
TEST_F(InfoPagesTest, BuiltInTextsByType) {
    const struct {
        const char* type;
        const char* title;
        const char* bodyStart;
    } cases[] = {
        {"SUCCESS", "Installation successfuly finished.", "<p>Thank you for choosing Tool."},
        {"error", "Installation has not been completed.",
         "An error occured during installation. It is usually caused by corrupt installation files or "
         "insufficient rights."},
        {"Abort", "Installation has been aborted.",
         "You have aborted the installation. Launch the installation wizard again to install the software."},
        {"introduction", "Welcome to the Tool setup wizard.",
         "<p>This wizard will install Tool on your computer.<p>Click Next to continue, or Exit to leave the "
         "installation."},
        {"other", "Own", "own body"},
    };
    Define("<install name='Tool'><onstart><info title='x'/></onstart></install>");
    ZSetupWindow window(library_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ZXmlItem item;
        item.SetName(ZString("info"));
        item.SetAttribute(ZString("type"), c.type);
        item.SetAttribute(ZString("title"), "Own");
        item.SetText(ZString("own body"));
        ZString title, body;
        Info(window)->GetInfoTexts(item, title, body);
        EXPECT_EQ(sandbox::Text(title), c.title);
        // Only the expected start is compared, because a built-in body may go on after it, as the
        // success text does with the web site address.
        EXPECT_EQ(sandbox::Text(body).substr(0, strlen(c.bodyStart)), c.bodyStart);
    }
    ZXmlItem success;
    success.SetAttribute(ZString("type"), "success");
    ZString title, body;
    Info(window)->GetInfoTexts(success, title, body);
    EXPECT_NE(sandbox::Text(body).find("<cred>" + std::string(ZWebSiteAddress) + "</cred>"),
              std::string::npos);
}

TEST_F(InfoPagesTest, ProgramsRunOnTheWayAndTheirBoxesSwitchThemOff) {
    const std::string first = Program("first"), second = Program("second"), late = Program("late"),
                      boxed = Program("boxed");
    Define("<install name='Tool'><onstart>"
           "<execute destination='" +
           first +
           "'/>"
           "<execute destination='" +
           (Root() / "not-there").string() +
           "'/>"
           "<info title='One'/>"
           "<execute destination='" +
           boxed +
           "' wait='1'>Run &lt;b&gt;boxed&lt;/b&gt;</execute>"
           "<execute destination='" +
           second +
           "' wait='1'/>"
           "<info title='Two'/>"
           "</onstart><onsuccess><info type='success'/><execute destination='" +
           late + "' wait='1'/></onsuccess></install>");
    // Construction walks as far as the screen "One": "first" is started, the missing program is
    // passed over, and the walk stops. Of the items after that screen, only the one with a text of
    // its own gives a check box.
    ZSetupWindow window(library_);
    ZInfoSetupPage* page = Info(window);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetCheckBoxes().size(), 1u);
    ZCheckBox* box = page->GetCheckBoxes().begin()->first;
    EXPECT_EQ(box->GetCheckState(), ZCheckBoxOn);
    // Unticking switches the item off, so the walker passes it over.
    box->Toggle(0, 0);
    // The toggle reaches the item through the event queue, so the queue has to be run before the
    // attribute is read.
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(
        sandbox::Text(page->GetCheckBoxes().begin()->second->GetAttribute(ZString("enabled"), ZString())),
        "0");
    EXPECT_EQ(Run(window, {"Next", "Next", "Exit"}), 2);
    EXPECT_EQ(transcript, (std::vector<std::string>{"onstart:pNE", "onstart:pNE", "onsuccess:E"}));
    // Nothing is checked about "first": it was started without wait='1', so its line may not be in
    // the file yet.
    std::string ran = Ran();
    EXPECT_NE(ran.find("second\n"), std::string::npos);
    EXPECT_NE(ran.find("late\n"), std::string::npos) << "Exit on the end page runs what is left";
    EXPECT_EQ(ran.find("boxed"), std::string::npos);
    EXPECT_TRUE(ZDialogScript::TakeShown().empty()) << "a missing program is passed over silently";
}

// No execute item stands in this definition. The updateaddress attribute alone brings
// "executeupdate" into the library, switched off, and the box is tied to that very item, not to a
// copy.
TEST_F(InfoPagesTest, UpdateBoxStartsUntickedAndSwitchesTheUpdate) {
    Define("<install name='Tool' updateaddress='http://127.0.0.1/x'/>");
    ZSetupWindow window(library_);
    auto* success = dynamic_cast<ZInfoSetupPage*>(window.GetPages()[1]);
    ASSERT_NE(success, nullptr);
    ASSERT_EQ(success->GetCheckBoxes().size(), 1u);
    EXPECT_EQ(success->GetCheckBoxes().begin()->first->GetCheckState(), ZCheckBoxOff);
    ZXmlItem* update = library_.FindSubItem(ZString("executeupdate"));
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(sandbox::Text(update->GetAttribute(ZString("enabled"), ZString())), "0");
    EXPECT_EQ(success->GetCheckBoxes().begin()->second, update);
}

// The execute item without a destination fails while the constructor is still entering the welcome
// page, so the error page is already current when the constructor returns.
TEST_F(InfoPagesTest, MissingDestinationWhileEnteringShowsTheErrorPage) {
    Define("<install name='Tool'><onstart><execute/><info title='x'/></onstart></install>");
    ZSetupWindow window(library_);
    EXPECT_EQ(PageName(window), "onerror");
    auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ZDialogScript::ErrorBox);
    EXPECT_NE(sandbox::Text(shown[0].message).find("destination"), std::string::npos);
}

} // namespace
