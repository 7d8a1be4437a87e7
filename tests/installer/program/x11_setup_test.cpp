// Vandrel-setup on X11, as a user's desktop shows it: under an Xvfb of the test's own the
// program shows a real window, the unattended script installs through it, and the welcome page
// looks as its golden picture.

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "graphics/ZBitmap.h"
#include "tests/gui/XvfbServer.h"
#include "tests/gui/support/GoldenPicture.h"
#include "tests/installer/InstallerSandbox.h"
#include "tests/installer/program/ProgramKit.h"

namespace {

namespace fs = std::filesystem;
using namespace programkit;

class X11SetupTest : public sandbox::InstallerSandbox {};

TEST_F(X11SetupTest, ShowsTheWizardAndInstalls) {
    XvfbServer xvfb;
    if (!xvfb.Ready()) GTEST_SKIP() << "Xvfb could not be started";
    const fs::path shot = Root() / "welcome.png";
    const fs::path script = Root() / "x11.script";
    std::ofstream(script)
        << "expect onstart\nsnapshot " << shot.string()
        << "\nclick Next\nexpect licence\ntick licenceagree\nclick Next\nexpect components\nclick "
           "Next\nexpect directories\nclick Next\nexpect onsuccess\n"
           "click Exit\n";
    const fs::path transcript = Root() / "transcript.txt";
    const std::string command = std::string("DISPLAY=") + xvfb.Display() +
                                " VANDREL_INSTALLER_SCRIPT=" + Quote(script.string()) +
                                " VANDREL_INSTALLER_TRANSCRIPT=" + Quote(transcript.string()) + " " +
                                Quote(VANDREL_SETUP) + " >" + Quote((Root() / "out.txt").string()) + " 2>&1";
    const int status = std::system(command.c_str());
    const std::string log = ReadFile(transcript) + ReadFile(Root() / "out.txt");
    ASSERT_TRUE(WIFEXITED(status)) << log;
    ASSERT_EQ(WEXITSTATUS(status), 0) << log;
    EXPECT_NE(log.find("window ZSetupWindow onsuccess"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(Home() / ".vst/Vandrel.so"));
    EXPECT_TRUE(fs::exists(Home() / ".vst3/Vandrel.vst3/Contents/x86_64-linux/Vandrel.so"));

    ZBitmap picture;
    picture.LoadPNGFile(sandbox::Z(shot.string()));
    ExpectGoldenPicture(picture,
                        std::string(VANDREL_SOURCE_DIR) + "/tests/installer/program/golden/welcome.png",
                        "welcome.png");
}

} // namespace
