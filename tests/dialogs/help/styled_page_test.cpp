// The page of a window in the "Silver" look, whose caption panel shows the caption buttons as
// controls of its own: each caption button is documented once, as the window's, with the picture
// of the control that shows it; the caption panel and its buttons take no part as children.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dialogs/ZDialogScript.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "dialogs/windows/help/ZGenerateDocumentation.h"
#include "graphics/ZBitmap.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/control/ZStyle.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "io/ZStdFileStream.h"
#include "tests/gui/StyleFile.h"
#include "tests/gui/WindowKit.h"

namespace fs = std::filesystem;

namespace {

class StyledPageTest : public GuiTest {
protected:
    // The root comes with the look (a root without a style would look for the module's file).
    void SetUp() override {
        Win32ResetInput();
        Win32ResetMonitors();
        Win32SetIdleLimitMS(2000);
        ZDialogScript::Reset();
        ZInstallDialogWindows();
        LoadStyleFile(style, "Silver.zrf");
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
        folder = fs::temp_directory_path() / ("vandrel-styled-page-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        ZDialogScript::Reset();
        fs::remove_all(folder);
        GuiTest::TearDown();
    }
    ZTexturedStyle style;
    fs::path folder;
};

TEST_F(StyledPageTest, ACaptionButtonShownByTheStyleIsDocumentedOnceWithItsControlsPicture) {
    FrameWindow window(nullptr, ZString("Styled"), ZString("Styled"));
    auto* copy = new ZCaptionButton(ZString("<name>Copy</name> copies the settings."),
                                    ZContentRef(ZContentIcon{36}, 0));
    copy->name = ZString("copy");
    window.AddCaptionButton(copy);
    ws->SetRect(&window, {50, 50, 449, 299});
    window.ShowWindow();
    window.UpdateWindow();
    ZControl* shown = style.GetControlData(&window, copy);
    ASSERT_NE(shown, nullptr) << "the look shows the caption button as a control";

    const fs::path page = folder / "page.htm";
    EXPECT_TRUE(ZGenerateDocumentation(&window, ZString::Copy8Bit(page.string().c_str())));
    EXPECT_TRUE(ZDialogScript::TakeShown().empty());
    std::ifstream in(page, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string html = text.str();
    const std::string title = "<span class=\"name\">Copy</span>";
    ASSERT_NE(html.find(title), std::string::npos);
    EXPECT_EQ(html.find(title, html.find(title) + 1), std::string::npos) << "documented once";
    EXPECT_EQ(html.find("<h3>", html.find("<h3>") + 1), std::string::npos) << "nothing of the caption panel";

    // The heading's picture is the control's, cut from the capture.
    const std::string tag = "<h3><img src=\"images/";
    const size_t at = html.find(tag);
    ASSERT_NE(at, std::string::npos);
    const std::string file = html.substr(at + tag.size(), html.find('"', at + tag.size()) - at - tag.size());
    ZBitmap picture;
    ZStdFileStream stream(ZString::Copy8Bit((folder / "images" / file).string().c_str()),
                          ZStdFileStream::OpenRead);
    picture.LoadPNG(stream);
    const ZRect r = shown->GetWindowRect();
    EXPECT_EQ(picture.GetWidth(), r.right - r.left + 1);
    EXPECT_EQ(picture.GetHeight(), r.bottom - r.top + 1);
}

} // namespace
