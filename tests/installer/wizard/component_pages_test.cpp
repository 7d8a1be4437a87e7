// The setup types and the components: which page is shown, the pre-selection per type, the
// check boxes or the list, the rows made of equal names, and what leaving writes into the
// definition.

#include "controls/ZCheckBox.h"
#include "installer/wizard/ZComponentSetupPage.h"
#include "installer/wizard/ZConfigurationSetupPage.h"
#include "tests/installer/wizard/WizardFixture.h"

namespace {

// Builds small XML definitions, opens the wizard window over them and compares what the type and
// component pages do with the expected text. Define has to run before the window is constructed,
// because the window works on library_ and writes its choices back into the same XML items. Some
// tests click through the modal run and read the transcript, while others call page methods such
// as OnNextClick, OnNext or Activate directly. Results are condensed into short strings: Enabled
// reads the definition and Ticks reads the rows, which keeps a tick on the page apart from a
// choice already written.
class ComponentPagesTest : public WizardTest {
protected:
    // The 64-bit setting is static and outlives the window, so it goes back to true here;
    // otherwise a pass that set it to false would affect the tests that run later.
    void TearDown() override {
        ZConfigurationSetupPage::SetWindows64ForTests(true);
        WizardTest::TearDown();
    }
    // Looks the page up by its type, since it need not be the current one. The callers dereference
    // the result directly, so their definitions must lead to a window that has this page.
    static ZComponentSetupPage* Components(ZSetupWindow& window) {
        for (ZSetupPage* page : window.GetPages())
            if (auto* found = dynamic_cast<ZComponentSetupPage*>(page)) return found;
        return nullptr;
    }
    // "enabled" of every "files" and "copy" entry in document order, "-" when missing.
    std::string Enabled() {
        std::string out;
        auto put = [&](ZXmlItem* item) {
            out += item->HasAttribute(ZString("enabled"))
                       ? sandbox::Text(item->GetAttribute(ZString("enabled"), ZString()))
                       : std::string("-");
        };
        for (int32_t i = 0; i < library_.GetSubItemCount(); ++i) {
            ZXmlItem* files = library_.GetSubItemAt(i);
            // Other sub-items, such as configuration entries, are passed over, so positions in the
            // result count files and copy entries only.
            if (sandbox::Text(files->GetName()) != "files") continue;
            // A files entry comes before its own copies: one with two copies followed by a plain
            // one gives four characters, of which the first and the last are the files entries.
            put(files);
            for (int32_t j = 0; j < files->GetSubItemCount(); ++j)
                if (sandbox::Text(files->GetSubItemAt(j)->GetName()) == "copy") put(files->GetSubItemAt(j));
        }
        return out;
    }
    // One character per row, not per entry. Entries of equal name share a row, so this can be
    // shorter than the string from Enabled.
    static std::string Ticks(ZComponentSetupPage& page) {
        std::string out;
        const int32_t count = page.GetList()->GetItemCount();
        for (int32_t i = 0; i < count; ++i)
            out += page.IsTicked(i) ? '1' : '0';
        return out;
    }
};

// Full leaves "setup" out and leads on to the components page; Lean has it at 0, which makes the
// wizard pass over that page.
const char* const TwoTypes = "<configuration id='full' name='Full'>Everything</configuration>"
                             "<configuration id='lean' name='Lean' setup='0'>Less</configuration>";

// A transcript line is written before its click takes effect, so a case has as many pages as
// clicks, and the effect shows in the following line. In the last case unticking CheckBox0 gives
// 0110: Plugin off, its required copy on, Extra on as a row of its own, and PLUGIN off together
// with Plugin.
TEST_F(ComponentPagesTest, TypesAndComponentsWalkedWithTheirButtons) {
    const struct {
        const char* name;
        std::string body;
        std::vector<std::string> clicks;
        // Previous is enabled on the components page once the definition holds a type, even if the
        // types page never showed (PNE); without types it is disabled (pNE).
        std::vector<std::string> pages;
        std::string enabled; // "enabled" of the entries after the run
    } cases[] = {
        {"one type: its page never shows, its components start ticked",
         "<configuration id='full' name='Full'/>"
         "<files name='A' configurations='full'/><files name='B'/><files name='C' configurations='other'/>",
         {"Next", "Exit"},
         {"components:PNE", "onsuccess:E"},
         "110"},
        {"a second type with setup 0 skips the components and keeps its pre-selection",
         std::string(TwoTypes) +
             "<files name='A' configurations='full'/><files name='B' configurations='lean'/>",
         {"lean", "Next", "Exit"},
         {"configuration:pNE", "configuration:pNE", "onsuccess:E"},
         "01"},
        {"a type not for this system is neither offered nor counted",
         "<configuration id='full' name='Full'/><configuration id='win' name='Win' windows='0'/>"
         "<files name='A'/>",
         {"Next", "Exit"},
         {"components:PNE", "onsuccess:E"},
         "1"},
        {"going back to the types and forward again redoes the pre-selection",
         std::string(TwoTypes) +
             "<files name='A' configurations='full'/><files name='B' configurations='full'/>",
         {"Next", "CheckBox0", "Prev", "Next", "Next", "Exit"},
         {"configuration:pNE", "components:PNE", "components:PNE", "configuration:pNE", "components:PNE",
          "onsuccess:E"},
         "11"},
        {"unticking a row of two names in different case disables both, required entries stay on",
         "<files name='Plugin'>First<copy required='1'/><copy name='Extra'/></files><files "
         "name='PLUGIN'>Second</files>",
         {"CheckBox0", "Next", "Exit"},
         {"components:pNE", "components:pNE", "onsuccess:E"},
         "0110"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Run only appends to this fixture member, so without clearing it a case would be compared
        // with the lines of the earlier ones as well.
        transcript.clear();
        // The run installs what was chosen: every entry and copy needs its destination.
        std::string body = c.body;
        // The tags end in a space, so the destination lands before the first attribute. The search
        // resumes one character after the hit and cannot match the inserted text. An entry without
        // attributes would not be found.
        for (const char* tag : {"<files ", "<copy "})
            for (size_t at = body.find(tag); at != std::string::npos; at = body.find(tag, at + 1))
                body.insert(at + std::string(tag).size(), "destination='{userdata}/tool' ");
        Define("<install name='Tool'>" + body + "</install>");
        ZSetupWindow window(library_);
        EXPECT_EQ(Run(window, c.clicks), 2);
        EXPECT_EQ(transcript, c.pages);
        EXPECT_EQ(Enabled(), c.enabled);
    }
}

// Steps through the pages by hand instead of running modally, so the state between two steps can
// be examined.
TEST_F(ComponentPagesTest, ASkippedComponentPageIsSkippedBackwardToo) {
    Define(std::string("<install name='Tool'>") + TwoTypes +
           "<files name='A' configurations='lean'/></install>");
    ZSetupWindow window(library_);
    auto* types = dynamic_cast<ZConfigurationSetupPage*>(window.GetCurrentPage());
    ASSERT_NE(types, nullptr);
    types->GetGroup().Select(Find<ZCheckBox>(types, "lean"));
    types->OnNextClick();
    EXPECT_EQ(PageName(window), "processing");
    // Stands in for going back: the page now shown is hidden, then the components page is
    // activated with 1, the backward direction. It does not stay but hands on to the types.
    window.GetCurrentPage()->SetVisible(false);
    Components(window)->Activate(1);
    EXPECT_EQ(PageName(window), "configuration") << "skipped backward to the types";
    EXPECT_EQ(Enabled(), "1") << "the skip committed the pre-selection of the chosen type";
    EXPECT_EQ(sandbox::Text(window.configuration), "lean");
    EXPECT_EQ(window.setupValue, 0);
}

// Names match without regard to case, so A finds "a,B" and gives 1001. An empty list matches no
// type, while an entry without the attribute is always ticked. Empty parts are ignored: b matches
// ",,b,", but the empty type does not match the gaps in it.
TEST_F(ComponentPagesTest, PreSelectionByTheTypesListOfAComponent) {
    Define("<install name='Tool'><configuration id='x' name='X'/>"
           "<files name='One' configurations='a,B'/><files name='Two' configurations=''/>"
           "<files name='Three' configurations=',,b,'/><files name='Four'/></install>");
    ZSetupWindow window(library_);
    ZComponentSetupPage* page = Components(window);
    const struct {
        const char* type;
        const char* ticks;
    } cases[] = {{"A", "1001"}, {"b", "1011"}, {"c", "0001"}, {"", "0001"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Setting the type on the window allows names that no configuration in the definition has.
        // The passes share one page, so going from 1011 to 0001 also shows that old ticks are
        // removed.
        window.configuration = ZString(c.type);
        page->ApplyConfiguration();
        EXPECT_EQ(Ticks(*page), c.ticks);
    }
}

TEST_F(ComponentPagesTest, EightComponentsAreCheckBoxesNineAList) {
    for (int count : {8, 9}) {
        SCOPED_TRACE(count);
        std::string body;
        for (int i = 0; i < count; ++i)
            body += "<files name='C" + std::to_string(i) + "'>About " + std::to_string(i) + "</files>";
        Define("<install name='Tool'>" + body + "</install>");
        ZSetupWindow window(library_);
        ZComponentSetupPage* page = Components(window);
        // The list holds the rows in both forms, even while it is hidden behind the check boxes,
        // so its count can be tested before the branch.
        ASSERT_EQ(page->GetList()->GetItemCount(), count);
        if (count == 8) {
            ASSERT_EQ(page->GetCheckBoxes().size(), 8u);
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(sandbox::Text(page->GetCheckBoxes()[size_t(i)]->name),
                          "CheckBox" + std::to_string(i));
            EXPECT_FALSE(page->GetList()->IsVisible());
        } else {
            EXPECT_TRUE(page->GetCheckBoxes().empty());
            EXPECT_TRUE(page->GetList()->IsVisible());
            EXPECT_TRUE(page->GetList()->HasOption(ZComponentListBox::ItemChecks));
            // The list's own check boxes carry the choice.
            page->GetList()->ToggleCheck(3, false);
            // Leaving the page carries the ticks into the definition: row 3 started ticked and was
            // toggled, so the fourth character becomes 0.
            EXPECT_TRUE(page->OnNext());
            EXPECT_EQ(Enabled(), "111011111");
        }
    }
}

// No button is clicked and no page is left here, so the values compared are those set while the
// window is constructed. In the second case the entry for another system gets 0 although the row
// of the same name is ticked, hence 10 with one row.
TEST_F(ComponentPagesTest, EntriesThatAreNotOffered) {
    const struct {
        const char* name;
        const char* body;
        int32_t rows;
        const char* enabled;
    } cases[] = {
        {"all required: an empty list", "<files name='A' required='1'><copy required='1'/></files>", 0, "11"},
        {"not for this system, even beside a listed one of that name",
         "<files name='A'/><files name='a' windows='0'/>", 1, "10"},
        {"a copy without a name joins its files", "<files name='A'><copy/></files>", 1, "11"},
        {"files without a name take the product's", "<files/><files name='tool'/>", 1, "11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Define(std::string("<install name='Tool'>") + c.body + "</install>");
        ZSetupWindow window(library_);
        EXPECT_EQ(Components(window)->GetList()->GetItemCount(), c.rows);
        EXPECT_EQ(Enabled(), c.enabled);
    }
}

TEST_F(ComponentPagesTest, RowsKeepTheFirstTextAndShowNameAndText) {
    Define("<install name='Tool'><files name='Plugin'>First text</files><files name='PLUGIN'>Other</files>"
           "<files name='Empty'/></install>");
    ZSetupWindow window(library_);
    ZComponentListBox* list = Components(window)->GetList();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(sandbox::Text(list->GetItem(0)->description), "First text");
    // Plugin and PLUGIN differ only in case and share row 0, which therefore refers to two
    // entries; Empty makes row 1.
    EXPECT_EQ(list->GetItem(0)->entries.GetCount(), 2);
    // The content is built once and kept.
    ZContentRef first = list->GetItem(0)->GetContent(list, 0);
    ASSERT_NE(first.Get(), nullptr);
    ASSERT_NE(first.Get()->stml, nullptr);
    // Asking with another item state must not create a second object, so the pointers are compared
    // and not the texts.
    EXPECT_EQ(list->GetItem(0)->GetContent(list, ZItemSelected).Get(), first.Get());
}

TEST_F(ComponentPagesTest, ASixtyFourBitTypeOnAThirtyTwoBitSystemKeepsThePage) {
    for (bool system64 : {true, false}) {
        SCOPED_TRACE(system64);
        transcript.clear();
        ZConfigurationSetupPage::SetWindows64ForTests(system64);
        Define("<install name='Tool'><configuration id='std' name='Std'/>"
               "<configuration id='big' name='Big' x64='1'/><files name='A'/></install>");
        ZSetupWindow window(library_);
        ZDialogScript::AnswerQuestion(true);
        // Only the 32-bit pass raises an error box and needs an answer for it. The question is
        // answered in both passes, for the Exit clicked before the wizard has finished.
        if (!system64) ZDialogScript::AnswerBox(ZControl::ModalOk);
        EXPECT_EQ(Run(window, {"big", "Next", "Exit", "Exit"}), 2);
        // Index 2 is the line written before the first Exit, so it shows where Next led: on to the
        // components, or still on the types after the error box.
        EXPECT_EQ(transcript[2], system64 ? "components:PNE" : "configuration:pNE");
        // This records what the chosen type asks for and is 1 in both passes, whereas the path
        // macros follow the system.
        EXPECT_EQ(window.x64, 1);
        EXPECT_EQ(window.GetPathMacros().Is64Bit(), system64) << "the macros resolved for 64 bits";
        auto shown = ZDialogScript::TakeShown();
        if (!system64) {
            ASSERT_GE(shown.size(), 1u);
            EXPECT_EQ(shown[0].kind, ZDialogScript::ErrorBox);
            EXPECT_EQ(sandbox::Text(shown[0].message),
                      "This configuration does not support 32-bit operating system.");
        }
        ZDialogScript::Reset();
    }
}

// The type's "setup" of 0 makes a mistake visible: had the window taken the values of a type it
// does not offer, setupValue would be 0 and not 1.
TEST_F(ComponentPagesTest, WithoutAnyTypeForThisSystemTheWindowKeepsItsValues) {
    Define("<install name='Tool'><configuration id='win' name='Win' windows='0' setup='0'/><files "
           "name='A'/></install>");
    ZSetupWindow window(library_);
    EXPECT_EQ(PageName(window), "components");
    EXPECT_TRUE(window.configuration.IsEmpty());
    EXPECT_EQ(window.setupValue, 1);
    EXPECT_EQ(window.x64, 0);
}

} // namespace
