// The learn menu of a multiparameter over a real window: its two learn items first, and the pencil ending a
// running pass without a menu.

#include <gtest/gtest.h>

#include <vector>

#include "controls/menu/ZMenu.h"
#include "gui/ZWindow.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"
#include "tests/gui/WindowKit.h"
#include "tests/shell/multi/MultiFixture.h"

namespace {

using multitest::MultiShell;

class MultiParameterLearnMenu : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window = new ZWindow(nullptr, ZString("Main"), ZString("Main"));
        ws->SetRect(window, {0, 0, 299, 199});
        window->ShowWindow();
        window->ActivateWindow();
    }
    void TearDown() override {
        Win32ClearIdleSteps();
        delete window;
        ZGlobalEventProcessor.ExecuteEvents();
        WindowTest::TearDown();
    }
    // Records the menu open over the window (its item ids) and closes it without a
    // choice.
    void RecordAndClose() {
        Win32AddIdleStep([this] {
            auto* menu = dynamic_cast<ZMenu*>(window->FindTopOwnedWindow());
            ASSERT_NE(menu, nullptr);
            ++menus;
            for (int32_t k = 0; k < menu->GetItemCount(); ++k)
                ids.push_back(menu->GetItem(k)->commandId);
            menu->Cancel();
        });
    }
    ZWindow* window = nullptr;
    int32_t menus = 0;
    std::vector<int32_t> ids;
};

TEST_F(MultiParameterLearnMenu, LearnItemsComeFirstAndThePencilEndsARunningPass) {
    MultiShell f;
    ZMultiParameter& mp = f.shell.multiParameters[0];
    f.Target(0, 0, "A");
    f.Target(0, 1, "B");
    RecordAndClose();
    mp.ShowLearnMenu(window);
    ASSERT_EQ(menus, 1);
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 1);
    EXPECT_FALSE(mp.learning);

    // A pass that moved nothing: the pencil ends it, every row stays, and no menu opens.
    mp.StartLearn(false);
    ASSERT_TRUE(mp.learning);
    Win32ClearIdleSteps();
    RecordAndClose();
    mp.ShowLearnMenu(window);
    EXPECT_EQ(menus, 1) << "no second menu";
    EXPECT_FALSE(mp.learning);
    EXPECT_EQ(mp.rows.GetCount(), 2);
    Win32ClearIdleSteps();
}

} // namespace
