// The help document of a control, compared byte for byte with the expected STML texts: its own
// help, the usage of its type, both, its contents' help, and the help of a parent that controls
// with "useparenthelp" show; then what F1 and the Help button show through the help window.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "dialogs/ZDialogScript.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "dialogs/windows/help/ZHelpDocument.h"
#include "dialogs/windows/help/ZViewerWindow.h"
#include "gui/ZWindows.h"
#include "io/ZXmlItem.h"
#include "tests/controls/ControlWindowKit.h"

namespace {

// Builds small control trees under the test window and checks both the document made from them and
// the windows shown for it. The first test calls ZBuildHelpDocument directly; the second goes
// through ShowHelp and reads back the recorded windows with ZTakeHelpWindowsShown. An answer has
// to be given with ZAnswerHelpWindow before a call that shows a window, because an unanswered one
// waits for its user.
std::string Str(const ZString& text) {
    ZBuffer utf8 = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(utf8.GetData()), size_t(utf8.GetSize()));
}

std::string Expected(const char* name) {
    // Binary mode keeps the line endings as stored; a text-mode read could alter them and upset
    // the byte comparison.
    std::ifstream in(std::string(VANDREL_SOURCE_DIR) + "/tests/dialogs/help/data/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that cannot be opened has its fail bit set, so its name is reported here instead of
    // only a mismatch against an empty text.
    EXPECT_TRUE(in.good() || in.eof()) << name;
    return text.str();
}

// A control whose type explains its usage, with usage lines, as the standard controls do.
class UsageControl : public ZControl {
public:
    UsageControl(ZControl* parent, const char* name, const char* usage, std::vector<const char*> lines)
        : ZControl(parent, ZString(name)), usage_(usage), lines_(std::move(lines)) {}
    void DescribeControl(ZXmlItem& item) override {
        ZControl::DescribeControl(item);
        // A null usage leaves the attribute out, while the usage lines are still added in their
        // given order.
        if (usage_) item.SetAttribute(ZString("control"), ZString(usage_));
        for (const char* line : lines_)
            item.AddSubItem(ZString("controlitem"))->SetText(ZString(line));
    }

private:
    // Only the pointers are kept, here and in lines_, so the texts must outlive the control; the
    // tests pass string literals.
    const char* usage_;
    std::vector<const char*> lines_;
};

class HelpDocumentTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        ZDialogScript::Reset();
        ZInstallDialogWindows();
        // Drops windows recorded earlier, so that each test counts only its own.
        ZTakeHelpWindowsShown();
    }
    void TearDown() override {
        ZSetShowHelpHook(nullptr);
        ZDialogScript::Reset();
        ControlWindowTest::TearDown();
    }
};

TEST_F(HelpDocumentTest, EachKindOfDescriptionGivesItsDocument) {
    auto* infoOnly = new ZControl(window, ZString("info"));
    infoOnly->SetHelp(ZString("Its <b>own</b> help."));
    auto* usageOnly =
        new UsageControl(window, "usage", "Drag it.", {"Click: <control>left</control>", "Wheel: steps"});
    // Repeats the usage of the second control and the help of the first, so its document shows how
    // the two are combined.
    auto* both =
        new UsageControl(window, "both", "Drag it.", {"Click: <control>left</control>", "Wheel: steps"});
    both->SetHelp(ZString("Its <b>own</b> help."));
    auto* panel = new ZControl(window, ZString("panel"));
    panel->collectsHelp = true;
    (new ZControl(panel, ZString("a")))->SetHelp(ZString("First child."));
    // A child with neither help nor usage, placed between two that have help.
    new ZControl(panel, ZString("quiet"));
    (new ZControl(panel, ZString("b")))->SetHelp(ZString("Second child."));
    auto* parent = new UsageControl(window, "parent", "Parent usage.", {"Parent line"});
    parent->SetHelp(ZString("The parent's help."));
    auto* child = new UsageControl(parent, "child", "Child usage.", {"Child line"});
    child->SetHelp(ZString("The child's help."));
    // The child has help and usage of its own, yet the document expected below describes the
    // parent.
    child->useParentHelp = true;

    const struct {
        ZControl* control;
        const char* expected;
        ZControl* described;
    } cases[] = {{infoOnly, "info_only.stml", infoOnly},
                 {usageOnly, "usage_only.stml", usageOnly},
                 {both, "both.stml", both},
                 {panel, "contents_only.stml", panel},
                 {child, "parent_help.stml", parent}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const ZHelpDocument document = ZBuildHelpDocument(c.control);
        EXPECT_TRUE(document.hasContent);
        EXPECT_EQ(document.described, c.described);
        EXPECT_EQ(Str(document.text), Expected(c.expected));
    }
    // The text is not empty even without content: it still holds the header, so hasContent is what
    // tells whether there is help to show.
    const ZHelpDocument empty = ZBuildHelpDocument(new ZControl(window, ZString("nothing")));
    EXPECT_FALSE(empty.hasContent);
    EXPECT_EQ(Str(empty.text), Expected("header.stml"));
}

TEST_F(HelpDocumentTest, F1ShowsNothingWithoutHelpAndTheHelpButtonSaysSo) {
    auto* nothing = new ZControl(window, ZString("nothing"));
    // The first argument separates the two ways in: 0 stays silent when there is no help, 1 shows
    // the apology checked below.
    nothing->ShowHelp(0, nothing);
    EXPECT_TRUE(ZTakeHelpWindowsShown().empty()) << "F1 over a control with nothing shows no window";

    ZAnswerHelpWindow(1);
    window->ShowHelp(1, window);
    auto shown = ZTakeHelpWindowsShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Str(shown[0].caption), "Information");
    EXPECT_EQ(Str(shown[0].document), "Sorry, no help is defined for this control.");
    EXPECT_EQ(shown[0].buttons.size(), 1u) << "no export of nothing";

    // The same control now has help, so the call that showed nothing above opens a window with the
    // second button.
    nothing->SetHelp(ZString("Now it has help."));
    ZAnswerHelpWindow(1);
    nothing->ShowHelp(0, nothing);
    shown = ZTakeHelpWindowsShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Str(shown[0].caption), "Information");
    EXPECT_EQ(shown[0].buttons.size(), 2u) << "a document can be viewed in the web browser";
}

} // namespace
