// Older products named by the definition: only those whose uninstaller exists are offered, in one
// question, and each is run with "uninstall" and waited for when the user agrees.

#include <fstream>

#include "installer/system/ZRegistryKey.h"
#include "tests/installer/wizard/WizardFixture.h"

namespace {

namespace fs = std::filesystem;

class OlderProductsTest : public WizardTest {
protected:
    // A product's uninstall entry in the sandbox hive.
    static void Register(const std::string& product, const std::string& uninstaller) {
        ZRegistryKey key;
        key.Open(HKEY_LOCAL_MACHINE, ZString("software"));
        key.Create(key.GetHandle(), sandbox::Z("microsoft\\windows\\currentversion\\uninstall\\" + product));
        key.SetStringValue(ZString("UninstallString"), sandbox::Z(uninstaller));
    }
    // A program that appends its arguments to a record file, and the record.
    std::string Recorder() {
        const fs::path program = Root() / "uninst.sh";
        std::ofstream(program) << "#!/bin/sh\necho \"$@\" >> '" << (Root() / "ran.txt").string() << "'\n";
        fs::permissions(program, fs::perms::owner_all);
        return program.string();
    }
    std::string Ran() {
        std::ifstream in(Root() / "ran.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(OlderProductsTest, OnlyProductsWithAnUninstallerAreAskedAboutAndRunOnYes) {
    Register("Old One", Recorder());
    Register("Old Gone", (Root() / "missing.sh").string());
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        fs::remove(Root() / "ran.txt");
        Define("<install name='Tool'><uninstall>Old Gone</uninstall><uninstall>Old One</uninstall>"
               "<uninstall>Never Registered</uninstall></install>");
        ZDialogScript::AnswerQuestion(yes);
        ZSetupWindow window(library_);
        auto shown = ZDialogScript::TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(sandbox::Text(shown[0].message), "Setup needs to uninstall following software from your "
                                                   "computer.\n\nOld One\n\nDo you want to proceed?");
        EXPECT_EQ(Ran(), yes ? "uninstall\n" : "") << "waited for, with the single argument";
        EXPECT_EQ(PageName(window), "processing") << "the wizard goes on either way";
        ZDialogScript::Reset();
    }
}

TEST_F(OlderProductsTest, NoQuestionWhenNothingIsInstalled) {
    Define("<install name='Tool'><uninstall>Never Registered</uninstall></install>");
    ZSetupWindow window(library_);
    EXPECT_TRUE(ZDialogScript::TakeShown().empty());
}

} // namespace
