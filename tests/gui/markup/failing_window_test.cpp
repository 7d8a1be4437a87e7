// A window built from markup that fails part-way: the loader's message reaches the caller, the
// window holds what was built before the failure, and once the caller lets the window go no
// control, system window or state file is left.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "gui/ZWindow.h"
#include "gui/ZWindows.h"
#include "platform/win32/WindowEmulation.h"
#include "tests/gui/GuiTestKit.h"
#include "tests/gui/markup/MarkupKit.h"
#include "values/ZValue.h"

namespace {

// A control that reads a "value" sub-item as value controls do, and counts its live instances.
class Probe : public ZControl {
public:
    explicit Probe(ZControl* parent) : ZControl(parent, ZString()) { ++Live; }
    ~Probe() override { --Live; }
    void LoadFromXml(ZXmlItem& item) override {
        ZControl::LoadFromXml(item);
        if (ZXmlItem* v = item.FindSubItem(ZString("value"))) value.reset(ZXmlLoader::CreateValue(*v));
    }
    std::unique_ptr<ZValue> value;
    static int32_t Live;
};
int32_t Probe::Live = 0;

void InstallProbe() {
    InstallTags();
    static bool added = false;
    if (added) return;
    added = true;
    ZControl::ZXmlLoader::Instance().AddControl<Probe>("probe", [](ZControl* p) { return new Probe(p); });
}

class FailingWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        folder = ::testing::TempDir() + "markup-failing-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ZSetWindowStateFolder(ZString::Copy8Bit(folder.c_str()));
        InstallProbe();
    }
    void TearDown() override {
        ZSetWindowStateFolder(ZString());
        std::filesystem::remove_all(folder);
        WindowTest::TearDown();
    }
    bool FolderIsEmpty() const { return std::filesystem::is_empty(folder); }
    std::string folder;
};

// The window's own attributes ask for its state to be kept, so a window that got as far as being
// shown and hidden would write a file.
const std::string Opening =
    "<window id=\"Failing\" autosavestate=\"1\" savewindowpos=\"1\" savewindowsize=\"1\" "
    "savesubcontrolstate=\"1\" sizex=\"200\" sizey=\"100\">";

TEST_F(FailingWindowTest, WhatFailedIsReportedAndNothingIsLeftOnceTheWindowGoes) {
    const struct {
        const char* name;
        std::string body;
        const char* message;
        size_t builtChildren; // children of the window when the failure came
    } cases[] = {
        {"bad placement",
         "<vertical><probe id=\"a\"/><button id=\"b\"/><probe id=\"c\" layoutplacement=\"middle\">"
         "<probe id=\"inner\"/></probe><probe id=\"d\"/></vertical>",
         "Invalid ZAlignment identifier to parse (middle).", 3},
        {"value without type",
         "<grid><probe id=\"a\"><value type=\"percents\"/></probe><probe id=\"b\"><value min=\"0\"/>"
         "</probe><probe id=\"c\"/></grid>",
         "Could not find required attribute (type).", 2},
        {"bad placement deep inside",
         "<panel id=\"outer\"><top><panel id=\"inner\"><probe/><probe layoutplacement=\"x\"/></panel>"
         "</top></panel><probe id=\"after\"/>",
         "Invalid ZAlignment identifier to parse (x).", 1},
    };
    const int32_t systemWindows = Win32GetWindowCount();
    const int32_t windows = root->GetWindowCount();
    for (const auto& c : cases) {
        auto item = Parse(Opening + c.body + "</window>");
        std::string message;
        {
            auto window = std::make_unique<ZWindow>(nullptr, ZString("Failing"), ZString("Failing"));
            EXPECT_EQ(root->GetWindowCount(), windows + 1) << c.name;
            message = FailureOf([&] { window->LoadFromXml(*item); });
            EXPECT_EQ(window->GetChildren().size(), c.builtChildren) << c.name;
            EXPECT_TRUE(window->autoSaveState) << "read before the children: " << c.name;
            EXPECT_GT(Probe::Live, 0) << c.name;
        }
        EXPECT_EQ(message, c.message) << c.name;
        EXPECT_EQ(Probe::Live, 0) << c.name;
        EXPECT_EQ(root->GetWindowCount(), windows) << c.name;
        EXPECT_EQ(Win32GetWindowCount(), systemWindows) << c.name;
        EXPECT_TRUE(FolderIsEmpty()) << c.name;
    }
}

// The same window without the failure: unknown tags and unreadable numbers are no errors, and the
// window it makes keeps its state as asked, so the empty folder above means something.
TEST_F(FailingWindowTest, TheSameWindowWithoutTheFailureIsBuiltAndSaved) {
    auto item =
        Parse(Opening + "<vertical><probe id=\"a\" posx=\"x12\" sizey=\"12px\"/><mystery><probe/></mystery>"
                        "<probe id=\"c\" layoutplacement=\"right,bottom\"/></vertical></window>");
    {
        ZWindow window(nullptr, ZString("Failing"), ZString("Failing"));
        window.LoadFromXml(*item);
        ASSERT_EQ(window.GetChildren().size(), 2u);
        EXPECT_EQ(window.GetChildren()[0]->posX, 0);
        EXPECT_EQ(window.GetChildren()[0]->sizeY, 12);
        EXPECT_EQ(Probe::Live, 2);
        window.ShowWindow();
        window.HideWindow();
    }
    EXPECT_EQ(Probe::Live, 0);
    EXPECT_TRUE(std::filesystem::exists(folder + "/Failing.winstate"));
}

} // namespace
