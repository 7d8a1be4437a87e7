// The learn menu's actions on modulators and multiparameters: "Learn", "Clear & Learn" (also on
// an empty target list), other item values, the "REC" buttons, and a multiparameter's target list
// taken from another.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/effect/ZParameterSelector.h"
#include "tests/shell/multi/MultiFixture.h"

using namespace multitest;

namespace {

// Drives the learn actions of modulators and multiparameters and checks which rows, recorded
// ranges and flags they leave behind. The actions are started by setting learnMenuChoice and
// calling OnLearnMenuClick, by calling StartLearn and EndLearn directly, or through a real menu
// opened over a window. The two caption lists are state shared by the tests: the button hooks
// append to them, so RecordButtons has to run before the action whose captions are compared.
std::vector<std::string> modulatorCaptions, multiCaptions;

// The lists outlive a single test, so they are emptied before the hooks go in. The caller sets
// both hooks back to null when it is done, or later button updates would go on appending here.
void RecordButtons() {
    modulatorCaptions.clear();
    multiCaptions.clear();
    ZGetShellUIHooks().modulatorButton = [](ZAudioPlugin&, int32_t, const ZString& caption, int32_t) {
        modulatorCaptions.push_back(Utf8(caption));
    };
    ZGetMultiParameterUIHooks().multiParameterButton = [](ZAudioEffectPluginToAudioPluginAdapter&, int32_t,
                                                          const ZString& caption, int32_t, bool,
                                                          bool) { multiCaptions.push_back(Utf8(caption)); };
}

// Modulator k with rows bound to the parameters, each with a recorded range.
ZLFO& Modulator(MultiShell& f, int32_t k, const std::vector<const char*>& ids) {
    ZLFO& m = f.shell.modulators[k];
    m.owner = &f.shell;
    // Only adds rows: a modulator that already has more rows than there are ids keeps the extra
    // ones unbound by this call.
    while (m.rows.GetCount() < int32_t(ids.size()))
        m.Add(new ZLFO::Row());
    for (size_t i = 0; i < ids.size(); ++i) {
        ZLFO::Row& row = *m.rows[int32_t(i)];
        row.Bind(f.Index(ids[i]), f.shell);
        // 0.2 and 0.8 differ from the -1.0 that starting a pass writes, so a range that was not
        // cleared shows up in the tests.
        row.learnMinimum = 0.2;
        row.learnMaximum = 0.8;
        // Marking just the first row lets the tests tell a plain Learn, which clears the mark,
        // from Clear & Learn, which leaves it set.
        row.learnPlaceholder = i == 0;
    }
    return m;
}

} // namespace

TEST(LearnActions, ClearAndLearnOnAModulatorLeavesOneEmptyRecord) {
    MultiShell f;
    RecordButtons();
    ZLFO& m = Modulator(f, 1, {"A", "B", "C", "D"});
    ZLFO::Row* first = m.rows[0];
    m.learnMenuChoice = ZLFO::ClearAndLearnItem;
    m.OnLearnMenuClick();
    ASSERT_EQ(m.rows.GetCount(), 1);
    EXPECT_EQ(m.rows[0], first) << "the first record stays";
    EXPECT_EQ(m.rows[0]->learnMinimum, -1.0);
    EXPECT_EQ(m.rows[0]->learnMaximum, -1.0);
    EXPECT_TRUE(m.rows[0]->learnPlaceholder);
    EXPECT_TRUE(m.learning);
    EXPECT_TRUE(m.clearFirst);
    // Index 1 is the second modulator, hence "REC" in second place. Exactly four captions also
    // means that the click refreshed each button once.
    EXPECT_EQ(modulatorCaptions,
              (std::vector<std::string>{"Modulator 1", "REC", "Modulator 3", "Modulator 4"}));
    EXPECT_EQ(multiCaptions.size(), 4u) << "the multiparameter buttons are refreshed too";
    ZGetShellUIHooks().modulatorButton = nullptr;
    ZGetMultiParameterUIHooks().multiParameterButton = nullptr;
}

TEST(LearnActions, LearnKeepsEveryTargetAndClearsWhatItRecorded) {
    MultiShell f;
    ZLFO& m = Modulator(f, 0, {"A", "B", "C"});
    m.learnMenuChoice = ZLFO::LearnItem;
    m.OnLearnMenuClick();
    ASSERT_EQ(m.rows.GetCount(), 3);
    for (ZLFO::Row* row : m.rows) {
        EXPECT_EQ(row->learnMinimum, -1.0);
        EXPECT_EQ(row->learnMaximum, -1.0);
        EXPECT_FALSE(row->learnPlaceholder);
    }
    EXPECT_TRUE(m.learning);
    EXPECT_FALSE(m.clearFirst);
}

TEST(LearnActions, ClearAndLearnOnAnEmptyTargetList) {
    MultiShell f;
    ZLFO& m = f.shell.modulators[2];
    // Removes even the first row, which Clear & Learn otherwise keeps, so StartLearn(true) has no
    // record to reset and must not create one.
    m.rows.Truncate(0);
    m.StartLearn(true);
    EXPECT_TRUE(m.learning);
    EXPECT_EQ(m.rows.GetCount(), 0);
}

TEST(LearnActions, MultiparametersLearnAndTakeOtherItemValuesAsCommands) {
    MultiShell f;
    RecordButtons();
    ZMultiParameter& mp = f.shell.multiParameters[1];
    f.Target(1, 0, "A");
    f.Target(1, 1, "B");
    mp.learnMenuChoice = ZMultiParameter::ClearAndLearnItem;
    mp.OnLearnMenuClick();
    EXPECT_EQ(mp.rows.GetCount(), 1);
    EXPECT_TRUE(mp.rows[0]->learnPlaceholder);
    EXPECT_EQ(multiCaptions,
              (std::vector<std::string>{"MultiParameter 1", "REC", "MultiParameter 3", "MultiParameter 4"}));
    // Ends the pass before the move, so a learning flag found at position 3 could only come from
    // the command itself.
    mp.EndLearn();
    // Another item value is the multiparameter's own menu command: here a move to position 3.
    mp.name = "Moved";
    mp.learnMenuChoice = ZMultiParameter::CommandMoveToPosition + 3;
    mp.OnLearnMenuClick();
    // mp still refers to slot 1, while the move carried the settings to slot 3, so the result is
    // looked up by position.
    EXPECT_EQ(Utf8(f.shell.multiParameters[3].name), "Moved");
    EXPECT_FALSE(f.shell.multiParameters[3].learning);
    ZGetShellUIHooks().modulatorButton = nullptr;
    ZGetMultiParameterUIHooks().multiParameterButton = nullptr;
}

TEST(LearnActions, AnotherItemValueGoesToTheSourcesOwnCommand) {
    // Overrides the command handler to see which item values are passed on instead of starting a
    // pass.
    struct Recording : ZLFO {
        std::vector<int32_t> commands;
        void OnMenuCommand(int32_t command) override { commands.push_back(command); }
    } m;
    m.learnMenuChoice = 2;
    m.OnLearnMenuClick();
    EXPECT_EQ(m.commands, (std::vector<int32_t>{2}));
    EXPECT_FALSE(m.learning);
    // Item 0 is Learn: it starts the pass and does not reach OnMenuCommand, so the list still
    // holds just the 2 from before.
    m.learnMenuChoice = 0;
    m.OnLearnMenuClick();
    EXPECT_TRUE(m.commands.size() == 1 && m.learning);
}

TEST(LearnActions, AssignTargetsOfTwoOntoFive) {
    MultiShell f;
    ZMultiParameter& from = f.shell.multiParameters[0];
    ZMultiParameter& to = f.shell.multiParameters[1];
    f.Target(0, 0, "A");
    f.Target(0, 1, "B").learnMinimum = 0.3;
    for (int32_t r = 0; r < 5; ++r)
        f.Target(1, r, "C");
    // The flags are set by hand because StartLearn(true) would cut the giver's list to one row
    // before it could be copied.
    from.learning = true;
    from.clearFirst = true;
    ZMultiParameter::Row* first = to.rows[0];
    to.AssignTargets(from);
    ASSERT_EQ(to.rows.GetCount(), 2);
    EXPECT_EQ(to.rows[0], first) << "the first row object is kept and filled";
    EXPECT_EQ(Utf8(to.rows[0]->parameterName), "A");
    EXPECT_EQ(Utf8(to.rows[1]->parameterName), "B");
    EXPECT_EQ(to.rows[1]->learnMinimum, 0.3);
    for (ZMultiParameter::Row* row : to.rows) {
        // A row copied from the giver would still carry the giver's text binding, so the copy has
        // to be bound again to the receiver.
        EXPECT_EQ(row->value.reservedWord1, to.GetTextBinding()) << "the row's texts go through the receiver";
        EXPECT_EQ(row->maxValue.reservedWord1, to.GetTextBinding());
    }
    EXPECT_TRUE(to.learning);
    EXPECT_TRUE(to.clearFirst);
    EXPECT_EQ(to.shell, from.shell);
    EXPECT_EQ(from.rows[1]->value.reservedWord1, from.GetTextBinding()) << "the giver keeps its own";
    // Onto an empty list the other list is copied whole; from an empty one the first row stays.
    ZMultiParameter& empty = f.shell.multiParameters[2];
    empty.rows.Truncate(0);
    empty.AssignTargets(from);
    EXPECT_EQ(empty.rows.GetCount(), 2);
    ZMultiParameter& none = f.shell.multiParameters[3];
    none.rows.Truncate(0);
    // The giver has no rows at all, so the receiver drops from two rows to its first, which stays
    // but is disabled.
    to.AssignTargets(none);
    ASSERT_EQ(to.rows.GetCount(), 1);
    EXPECT_FALSE(to.rows[0]->parameterEnabled);
}

#include "controls/menu/ZMenu.h"
#include "gui/ZWindow.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"
#include "tests/gui/WindowKit.h"

namespace {

class LearnMenu : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window = new ZWindow(nullptr, ZString("Main"), ZString("Main"));
        ws->SetRect(window, {0, 0, 299, 199});
        window->ShowWindow();
        window->ActivateWindow();
    }
    // Undoes SetUp in reverse: the window goes first, and the events still queued run before the
    // base fixture is taken down.
    void TearDown() override {
        Win32ClearIdleSteps();
        delete window;
        ZGlobalEventProcessor.ExecuteEvents();
        WindowTest::TearDown();
    }
    // Chooses item i of the learn menu open over the window with the keyboard (-1: closes it),
    // recording its item values, and runs the loop until the menu has closed.
    void Choose(int32_t i, std::vector<int32_t>& items) {
        // The cast gives null if the top owned window is not a menu. The assertion then leaves
        // only Choose, not the test that called it.
        auto* menu = dynamic_cast<ZMenu*>(window->FindTopOwnedWindow());
        ASSERT_NE(menu, nullptr);
        // Values are appended and read before the menu closes; a caller that reuses the vector
        // clears it first.
        for (int32_t k = 0; k < menu->GetItemCount(); ++k)
            items.push_back(menu->GetItem(k)->commandId);
        if (i < 0) {
            menu->Cancel();
        } else {
            menu->SetSelected(i, true);
            Win32InputKey(VK_RETURN, true);
            Win32InputKey(VK_RETURN, false);
        }
        EXPECT_TRUE(PumpUntil([menu] { return !menu->IsVisible(); }));
    }
    ZWindow* window = nullptr;
};

TEST_F(LearnMenu, TheMenuOffersLearnAndClearAndLearn) {
    MultiShell f;
    ZLFO& m = Modulator(f, 0, {"A", "B", "C"});
    std::vector<int32_t> items;
    m.ShowLearnMenu(window);
    EXPECT_FALSE(m.learning) << "nothing starts before the menu closes";
    // Position 1 carries command 1, Clear & Learn, which is why three rows become one below.
    Choose(1, items);
    EXPECT_EQ(items, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(m.learnMenuChoice, 1);
    EXPECT_TRUE(m.learning);
    EXPECT_EQ(m.rows.GetCount(), 1);
    // Closed without a choice: nothing starts.
    ZMultiParameter& mp = f.shell.multiParameters[0];
    items.clear();
    mp.ShowLearnMenu(window);
    Choose(-1, items);
    EXPECT_EQ(mp.learnMenuChoice, -1);
    EXPECT_FALSE(mp.learning);
}

} // namespace

TEST(LearnActions, AModulatorsPassInWhichNothingMovedKeepsEveryRow) {
    MultiShell f;
    ZLFO& m = Modulator(f, 1, {"A", "B", "C"});
    // Disabled beforehand so that the final loop proves EndLearn enables the rows it keeps.
    m.rows[1]->parameterEnabled = false;
    // Holds the row pointers, so the comparison covers the identity and order of the row objects
    // as well as their number.
    const std::vector<ZLFO::Row*> before(m.rows.begin(), m.rows.end());
    m.StartLearn(false);
    m.EndLearn();
    EXPECT_FALSE(m.learning);
    ASSERT_EQ(std::vector<ZLFO::Row*>(m.rows.begin(), m.rows.end()), before);
    for (ZLFO::Row* row : m.rows)
        EXPECT_TRUE(row->parameterEnabled);

    // A second pass: the first row was touched without moving and its range is empty, so it
    // goes and the first row object takes the second row's settings.
    m.StartLearn(false);
    ZLFO::Row& first = *m.rows[0];
    // Equal ends other than -1 mean touched but not moved: 0.4 to 0.4 spans nothing, and the row's
    // own range, 0.5 to 0.5, is empty too.
    first.learnMinimum = first.learnMaximum = 0.4;
    first.value.v.real.value = first.maxValue.v.real.value = 0.5;
    m.EndLearn();
    ASSERT_EQ(m.rows.GetCount(), 2);
    // A is dropped and B's settings move into the first object, so a row pointer kept across
    // EndLearn does not identify a parameter.
    EXPECT_EQ(m.rows[0], before[0]);
    EXPECT_EQ(m.rows[0]->parameterIndex, f.Index("B"));
    EXPECT_EQ(m.rows[1]->parameterIndex, f.Index("C"));
}
