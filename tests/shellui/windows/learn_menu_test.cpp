// The learn menus of modulators and multiparameters over a real window: the two learn items and
// the owner's own, the menu held by its owner (a second opening and the owner's end delete it),
// the pencil ending a running pass, and the end of a modulator's pass on its rows.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "controls/menu/ZMenu.h"
#include "gui/ZWindow.h"
#include "gui/stml/ZSTML.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"
#include "shell/effect/ZMultiParameterUIHooks.h"
#include "shell/effect/ZParameterSelector.h"
#include "tests/gui/WindowKit.h"
#include "tests/shell/effect/StateFixture.h"
#include "tests/shell/multi/MultiFixture.h"

namespace {

using multitest::MultiShell;
using multitest::Utf8;

// A multiparameter outside a shell whose menu hook adds one item and whose commands are recorded.
struct HookedMultiParameter : ZMultiParameter {
    void AddMenuItems(ZMenu* menu) override { menu->AddItem(ZCreateMenuItem(ZString("Own"), 38, 10)); }
    void OnMenuCommand(int32_t command) override { commands.push_back(command); }
    std::vector<int32_t> commands;
};

class LearnMenus : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window = new ZWindow(nullptr, ZString("Main"), ZString("Main"));
        ws->SetRect(window, {0, 0, 299, 199});
        window->ShowWindow();
        window->ActivateWindow();
    }
    void TearDown() override {
        ZGetShellUIHooks().modulatorButton = nullptr;
        ZGetMultiParameterUIHooks().multiParameterButton = nullptr;
        delete window;
        ZGlobalEventProcessor.ExecuteEvents();
        WindowTest::TearDown();
    }
    // The menu open over the window, null when none.
    ZMenu* OpenMenu() {
        auto* menu = dynamic_cast<ZMenu*>(window->FindTopOwnedWindow());
        return menu && menu->IsVisible() ? menu : nullptr;
    }
    // Chooses item i of the open menu with the keyboard (-1: cancels it) and runs the loop until
    // the menu has closed.
    void Choose(int32_t i) {
        ZMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        if (i < 0) {
            menu->Cancel();
        } else {
            menu->SetSelected(i, true);
            Win32InputKey(VK_RETURN, true);
            Win32InputKey(VK_RETURN, false);
        }
        EXPECT_TRUE(PumpUntil([menu] { return !menu->IsVisible(); }));
    }
    // An item's document as its texts and standard icons: "[icon N]" per icon, "|" between
    // paragraphs.
    static std::string ItemText(ZMenu& menu, int32_t i) {
        const ZContentData* data = menu.GetItem(i)->content.Get();
        std::string out;
        if (data && data->stml) Flatten(data->stml, out);
        return out;
    }
    static void Flatten(const ZSTMLItem* item, std::string& out) {
        if (auto* row = dynamic_cast<const ZSTMLTableRow*>(item)) {
            for (const auto& cell : row->cells)
                Flatten(cell.get(), out);
        } else if (auto* container = dynamic_cast<const ZSTMLContainer*>(item)) {
            for (const auto& child : container->items)
                Flatten(child.get(), out);
        } else if (auto* paragraph = dynamic_cast<const ZSTMLParagraph*>(item)) {
            if (!out.empty()) out += "|";
            for (const ZSTMLParagraph::Run& run : paragraph->runs) {
                auto* image = dynamic_cast<const ZSTMLImage*>(run.object.get());
                if (image && image->sourceKind == ZSTMLImage::StdIcon)
                    out += "[icon " + std::to_string(image->sourceValue) + "]";
                out += Utf8(run.text);
            }
        }
    }
    // Binds the modulator's rows to the parameters, each enabled.
    static ZLFO& Modulator(MultiShell& f, int32_t k, const std::vector<const char*>& ids) {
        ZLFO& m = f.shell.modulators[k];
        m.owner = &f.shell;
        while (m.rows.GetCount() < int32_t(ids.size()))
            m.Add(new ZLFO::Row());
        for (size_t i = 0; i < ids.size(); ++i) {
            m.rows[int32_t(i)]->Bind(f.Index(ids[i]), f.shell);
            m.rows[int32_t(i)]->parameterEnabled = true;
        }
        return m;
    }
    static std::vector<std::string> Names(const ZLFO& m) {
        std::vector<std::string> out;
        for (const ZLFO::Row* row : m.rows)
            out.push_back(Utf8(row->parameterName));
        return out;
    }
    ZWindow* window = nullptr;
};

TEST_F(LearnMenus, OfferLearnAndClearAndLearnThenTheOwnersItems) {
    MultiShell f;
    ZLFO& m = Modulator(f, 0, {"A"});
    m.ShowLearnMenu(window);
    ZMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, m.learnMenu.GetMenu());
    ASSERT_EQ(menu->GetItemCount(), 2) << "a modulator adds no items";
    const char* texts[] = {"[icon 32] |Learn|Records any parameters including ranges.",
                           "[icon 32] |Clear & Learn|Clears current parameters and then records parameters."};
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(menu->GetItem(i)->commandId, i);
        EXPECT_EQ(ItemText(*menu, i), texts[i]);
    }
    EXPECT_FALSE(m.learning) << "nothing starts before the menu closes";
    Choose(-1);
    EXPECT_FALSE(m.learning) << "closed without a choice";
    EXPECT_EQ(m.rows.GetCount(), 1);

    // The multiparameter's own items follow the two; their ids go to its command, not to learning.
    HookedMultiParameter mp;
    mp.ShowLearnMenu(window);
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetItemCount(), 3);
    EXPECT_EQ(menu->GetItem(0)->commandId, 0);
    EXPECT_EQ(menu->GetItem(1)->commandId, 1);
    EXPECT_EQ(menu->GetItem(2)->commandId, 10);
    Choose(2);
    EXPECT_EQ(mp.commands, std::vector<int32_t>{10});
    EXPECT_FALSE(mp.learning);
    mp.ShowLearnMenu(window);
    Choose(0);
    EXPECT_TRUE(mp.learning);
    EXPECT_FALSE(mp.clearFirst);
    EXPECT_EQ(mp.commands.size(), 1u);
}

TEST_F(LearnMenus, EachOwnerHoldsOneMenuUntilTheNextOpeningOrItsEnd) {
    MultiShell f;
    ZLFO& m = Modulator(f, 1, {"A", "B"});
    m.ShowLearnMenu(window);
    ZMenu* first = m.learnMenu.GetMenu();
    ASSERT_NE(first, nullptr);
    first->Cancel();
    // A second opening deletes the first menu (the sanitizer sees any later use of it); the new
    // one answers as the first did.
    m.ShowLearnMenu(window);
    ZMenu* second = m.learnMenu.GetMenu();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(OpenMenu(), second);
    Choose(1);
    EXPECT_TRUE(m.learning);
    EXPECT_TRUE(m.clearFirst);
    EXPECT_EQ(m.rows.GetCount(), 1);
    EXPECT_EQ(m.learnMenu.GetMenu(), second) << "the closed menu stays with its owner";

    // An owner that goes while its menu is open takes the menu with it; nothing answers later.
    {
        HookedMultiParameter mp;
        mp.ShowLearnMenu(window);
        ASSERT_NE(OpenMenu(), nullptr);
    }
    EXPECT_EQ(OpenMenu(), nullptr);
    EXPECT_TRUE(PumpUntil([] { return true; }));
}

TEST_F(LearnMenus, ClearAndLearnOnThreeTargetsThenThePencilLeavesOneUnusedTarget) {
    MultiShell f;
    static std::string caption;
    ZGetShellUIHooks().modulatorButton = [](ZAudioPlugin&, int32_t k, const ZString& text, int32_t) {
        if (k == 2) caption = Utf8(text);
    };
    ZLFO& m = Modulator(f, 2, {"A", "B", "C"});
    ZLFO::Row* first = m.rows[0];
    m.ShowLearnMenu(window);
    Choose(1);
    ASSERT_TRUE(m.learning);
    ASSERT_EQ(m.rows.GetCount(), 1);
    EXPECT_EQ(m.rows[0], first);
    EXPECT_TRUE(first->learnPlaceholder);
    EXPECT_EQ(first->learnMinimum, -1.0);
    EXPECT_EQ(caption, "REC");

    // The pencil again, nothing moved: the pass ends, no menu opens, the one target stays unused.
    ZMenu* held = m.learnMenu.GetMenu();
    m.ShowLearnMenu(window);
    EXPECT_FALSE(m.learning);
    EXPECT_EQ(OpenMenu(), nullptr) << "no menu while ending a pass";
    EXPECT_EQ(m.learnMenu.GetMenu(), held);
    ASSERT_EQ(m.rows.GetCount(), 1);
    EXPECT_EQ(m.rows[0], first);
    EXPECT_FALSE(first->parameterEnabled);
    EXPECT_EQ(caption, "Modulator 3") << "the buttons are refreshed at the end";

    // "Learn" keeps every target; moving B through a range and C to one value records B and adds
    // C; the pencil keeps A (untouched) and B (a range), and drops C, which recorded no range.
    ZLFO& n = Modulator(f, 3, {"A", "B"});
    n.ShowLearnMenu(window);
    Choose(0);
    ASSERT_TRUE(n.learning);
    f.shell.SendAutomationToHost(f.Index("B"), 0.2);
    f.shell.SendAutomationToHost(f.Index("B"), 0.7);
    f.shell.SendAutomationToHost(f.Index("C"), 0.4);
    EXPECT_EQ(Names(n), (std::vector<std::string>{"A", "B", "C"}));
    n.ShowLearnMenu(window);
    EXPECT_FALSE(n.learning);
    EXPECT_EQ(Names(n), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(n.rows[0]->parameterEnabled && n.rows[1]->parameterEnabled);
    EXPECT_DOUBLE_EQ(n.rows[1]->GetValue(), 0.2);
    EXPECT_DOUBLE_EQ(n.rows[1]->GetMaxValue(), 0.7);
}

// The end of a modulator's pass on rows given their learn marks: which rows stay, in which row
// objects, and which are enabled.
TEST(ModulatorEndLearn, KeepsUsedAndUntouchedRowsAndMovesTheNextUsedRowIntoTheFirst) {
    struct RowMarks {
        const char* id;
        bool placeholder;
        double minimum, maximum; // recorded range, -1 untouched
        double value, maxValue;
    };
    struct Case {
        const char* name;
        std::vector<RowMarks> rows;
        std::vector<std::string> kept;
        bool firstEnabled;
    };
    const Case cases[] = {
        {"untouched rows all stay",
         {{"A", false, -1, -1, .5, .5}, {"B", false, -1, -1, .5, .5}},
         {"A", "B"},
         true},
        {"one value recorded, no range: goes",
         {{"A", false, -1, -1, .5, .5}, {"B", false, .4, .4, .5, .5}, {"C", false, .1, .9, .1, .9}},
         {"A", "C"},
         true},
        {"a row whose interval is open stays", {{"A", false, .4, .4, .2, .6}}, {"A"}, true},
        {"an unused first row takes the next used row's settings",
         {{"A", false, .3, .3, .5, .5}, {"B", false, .3, .3, .5, .5}, {"C", false, .2, .8, .2, .8}},
         {"C"},
         true},
        {"the only row, unused: stays, disabled", {{"A", false, .3, .3, .5, .5}}, {"A"}, false},
        {"the placeholder counts only with a range", {{"A", true, -1, -1, .5, .5}}, {"A"}, false},
        {"the placeholder with a range",
         {{"A", true, .1, .6, .1, .6}, {"B", false, .5, .5, .5, .5}},
         {"A"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MultiShell f;
        ZLFO& m = f.shell.modulators[0];
        m.owner = &f.shell;
        ZLFO::Row* first = m.rows[0];
        for (size_t i = 0; i < c.rows.size(); ++i) {
            if (int32_t(i) >= m.rows.GetCount()) m.Add(new ZLFO::Row());
            ZLFO::Row& row = *m.rows[int32_t(i)];
            row.Bind(f.Index(c.rows[i].id), f.shell);
            row.parameterEnabled = true;
            row.learnPlaceholder = c.rows[i].placeholder;
            row.learnMinimum = c.rows[i].minimum;
            row.learnMaximum = c.rows[i].maximum;
            ZAudioEffectPluginToAudioPluginAdapter::ZParameterLink::Write(row.value, c.rows[i].value);
            ZAudioEffectPluginToAudioPluginAdapter::ZParameterLink::Write(row.maxValue, c.rows[i].maxValue);
        }
        m.learning = true;
        m.EndLearn();
        EXPECT_FALSE(m.learning);
        std::vector<std::string> names;
        for (const ZLFO::Row* row : m.rows)
            names.push_back(Utf8(row->parameterName));
        EXPECT_EQ(names, c.kept);
        EXPECT_EQ(m.rows[0], first) << "the first row object stays";
        EXPECT_EQ(m.rows[0]->parameterEnabled, c.firstEnabled);
        for (int32_t i = 1; i < m.rows.GetCount(); ++i)
            EXPECT_TRUE(m.rows[i]->parameterEnabled);
    }
}

// Starting and ending passes on the GUI thread while the audio thread runs blocks that read the
// learning flags and the target rows; run under the thread sanitizer.
TEST(LearnPasses, StartAndEndWhileBlocksRun) {
    statetest::Rig<ZAudioEffectPluginToAudioPluginAdapter> rig;
    ZAudioEffectPluginToAudioPluginAdapter& shell = rig.plugin;
    ZLFO& m = shell.modulators[0];
    ZMultiParameter& mp = shell.multiParameters[0];
    m.owner = &shell;
    m.rows[0]->Bind(0, shell);
    m.enableSwitch = 1;
    m.ApplyEnableSwitch();
    std::atomic<bool> stop{false};
    std::atomic<int32_t> blocks{0};
    std::thread audio([&] {
        while (!stop.load()) {
            rig.Block();
            blocks.fetch_add(1);
        }
    });
    for (int32_t pass = 0; pass < 40; ++pass) {
        const bool clear = pass % 2 == 1;
        m.StartLearn(clear);
        mp.StartLearn(clear);
        shell.SendAutomationToHost(0, 0.1 + 0.01 * pass);
        shell.SendAutomationToHost(0, 0.6);
        m.EndLearn();
        mp.EndLearn();
    }
    while (blocks.load() < 20)
        std::this_thread::yield();
    stop = true;
    audio.join();
    EXPECT_FALSE(m.learning);
    EXPECT_FALSE(mp.learning);
    ASSERT_GE(m.rows.GetCount(), 1);
    EXPECT_TRUE(m.rows[0]->parameterEnabled) << "the last pass recorded a range on parameter 0";
}

} // namespace
