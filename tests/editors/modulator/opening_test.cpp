// The modulator buttons of the main editor and the opening of the modulator editors from them:
// names, tags and documentation flags, captions, the learn menu on a right click, the end of
// learning, one window per modulator, the references a closed window leaves, the enable box and
// the menu of all modulators.

#include "tests/editors/modulator/ModulatorEditorFixture.h"

#include "apps/plugin/entries/ZPluginEntries.h"
#include "controls/ZButton.h"
#include "controls/ZListBoxT.h"
#include "controls/menu/ZMenu.h"
#include "editors/ZObjectEditors.h"
#include "editors/generator/ZSignalGeneratorEditor.h"
#include "editors/modulator/ZModulatorButtons.h"
#include "gui/ZWindow.h"
#include "gui/control/ZPanel.h"
#include "gui/stml/ZSTML.h"
#include "platform/win32/WinUser.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace modeditor;

namespace {

// The texts (one per paragraph) and the standard icons of a menu row's document.
void RowParts(const ZSTMLContainer& c, std::vector<std::string>& texts, std::vector<int32_t>& icons);
void RowItemParts(ZSTMLItem* item, std::vector<std::string>& texts, std::vector<int32_t>& icons) {
    if (auto* p = dynamic_cast<ZSTMLParagraph*>(item)) {
        std::string text;
        for (const ZSTMLParagraph::Run& run : p->runs) {
            if (auto* image = dynamic_cast<ZSTMLImage*>(run.object.get()))
                if (image->sourceKind == ZSTMLImage::StdIcon) icons.push_back(image->sourceValue);
            text += Text(run.text);
        }
        if (text.find_first_not_of(' ') != std::string::npos) texts.push_back(text);
    } else if (auto* image = dynamic_cast<ZSTMLImage*>(item)) {
        if (image->sourceKind == ZSTMLImage::StdIcon) icons.push_back(image->sourceValue);
    } else if (auto* row = dynamic_cast<ZSTMLTableRow*>(item)) {
        for (const auto& cell : row->cells)
            RowParts(*cell, texts, icons);
    } else if (auto* c = dynamic_cast<ZSTMLContainer*>(item)) {
        RowParts(*c, texts, icons);
    }
}
void RowParts(const ZSTMLContainer& c, std::vector<std::string>& texts, std::vector<int32_t>& icons) {
    for (const auto& i : c.items)
        RowItemParts(i.get(), texts, icons);
}

class ModulatorButtonsTest : public ModulatorEditorTest {
protected:
    void SetUp() override {
        ModulatorEditorTest::SetUp();
        main = new ZWindow(nullptr, ZString("Main"), ZString("Main"));
        ws->SetRect(main, {0, 0, 599, 199});
        container = new ZPanel(main, ZString("LFOs"), false);
        main->SetOverlayControl(container);
        main->ShowWindow();
        main->ActivateWindow();
    }
    void TearDown() override {
        // The main editor goes before the shell, as the shell destroys its editor first; the
        // editor windows the shell owns go with it.
        delete main;
        rig.reset();
        ZGlobalEventProcessor.ExecuteEvents();
        ModulatorEditorTest::TearDown();
    }
    void Build(ZAudioEffectPluginToAudioPluginAdapter& shell) { ZBuildModulatorButtons(shell, container); }
    ZButton* Button(int32_t k) {
        return dynamic_cast<ZButton*>(Find(container, ("lfo" + std::to_string(k)).c_str()));
    }
    static void Click(ZControl* c, bool right = false) {
        ZOnClickParams click;
        click.sender = c;
        (right ? c->onRightClick : c->onLeftClick).Call(click);
        if (!right)
            if (auto* b = dynamic_cast<ZButton*>(c)) b->onClick.Call(click);
    }
    ZMenu* OpenMenu() {
        auto* menu = dynamic_cast<ZMenu*>(main->FindTopOwnedWindow());
        return menu && menu->IsVisible() ? menu : nullptr;
    }
    void Choose(int32_t i) {
        ZMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        menu->SetSelected(i, true);
        Win32InputKey(VK_RETURN, true);
        Win32InputKey(VK_RETURN, false);
        EXPECT_TRUE(PumpUntil([menu] { return !menu->IsVisible(); }));
    }

    ZWindow* main = nullptr;
    ZControl* container = nullptr;
};

} // namespace

TEST_F(ModulatorButtonsTest, NamesTagsCaptionsAndDocumentation) {
    Build(Shell());
    for (int32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ZButton* button = Button(k);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(Shell().modulatorButtons[k], button);
        ZControl* enable = Find(button, ("enable" + std::to_string(k)).c_str());
        ZControl* pencil = Find(button, "Menu");
        ASSERT_TRUE(enable && pencil);
        for (ZControl* c : {static_cast<ZControl*>(button), enable, pencil})
            EXPECT_EQ(c->GetSystemData().Lookup(0), k);
        // Only the first modulator's button and pencil go into the documentation.
        EXPECT_EQ(button->listsHelp, k == 0);
        EXPECT_EQ(pencil->listsHelp, k == 0);
        EXPECT_EQ(Text(button->GetContent().GetText()), "Modulator " + std::to_string(k + 1));
        EXPECT_EQ(pencil->controlType, 1);
        EXPECT_EQ(enable->layoutRatioX, 0);
    }
    ZControl* menu = Find(container, "LFOMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->layoutRatioX, 0);
    EXPECT_EQ(Text(Shell().modulatorSetPresets.name), "Kelsors");
    EXPECT_EQ(Shell().modulatorSet.manager, &Shell().modulatorSetPresets);
    EXPECT_EQ(Shell().modulatorSet.modulators[2], &Shell().modulators[2]);
    // The row goes with its container: the shell forgets the buttons.
    delete container;
    container = nullptr;
    for (ZControl* b : Shell().modulatorButtons)
        EXPECT_EQ(b, nullptr);
    Shell().UpdateModulatorButtons();
}

TEST_F(ModulatorButtonsTest, RightClickShowsTheLearnMenuAndALearningClickEndsIt) {
    Build(Shell());
    Target(0, gain, 1);
    Click(Button(1), true);
    ASSERT_NE(OpenMenu(), nullptr);
    EXPECT_EQ(OpenMenu(), Lfo(1).learnMenu.GetMenu());
    EXPECT_EQ(ZFindModulatorEditor(Shell(), 1), nullptr) << "a right click opens no editor";
    Choose(0); // "Learn"
    EXPECT_TRUE(Lfo(1).learning);
    EXPECT_EQ(Text(Button(1)->GetContent().GetText()), "REC");
    // A click while learning ends the learning and opens nothing.
    Click(Button(1));
    EXPECT_FALSE(Lfo(1).learning);
    EXPECT_EQ(ZFindModulatorEditor(Shell(), 1), nullptr);
    EXPECT_EQ(Text(Button(1)->GetContent().GetText()), "Modulator 2");
    // The next click opens the editor.
    Click(Button(1));
    ZModulatorEditor* window = ZFindModulatorEditor(Shell(), 1);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Text(window->GetName()), "ModulatorEditor2");
    EXPECT_EQ(window->GetSystemData().Lookup(0), 1);
    EXPECT_TRUE(window->IsVisible());
}

TEST_F(ModulatorButtonsTest, TheProductInstanceKeepsOneWindowPerModulator) {
    std::unique_ptr<ZAudioPlugin> made(ZCreateOrvanelPlugin());
    auto* shell = dynamic_cast<ZAudioEffectPluginToAudioPluginAdapter*>(made.get());
    ASSERT_NE(shell, nullptr);
    shell->OpenModulatorEditor(0);
    ZModulatorEditor* first = ZFindModulatorEditor(*shell, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(shell->modulators[0].adsrEditor, first->adsrEditor);
    EXPECT_EQ(shell->modulators[0].shapeEditor, first->generatorEditor);
    const int32_t windows = root->GetWindowCount();
    // Opening again replaces the window (the first is deleted: ASan).
    shell->OpenModulatorEditor(0);
    ZModulatorEditor* second = ZFindModulatorEditor(*shell, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(root->GetWindowCount(), windows);
    EXPECT_EQ(shell->modulatorEditorWindows[0], second);
    // A host change of the modulator's shape is queued for the open window's editor, which shows
    // it (the first window's editor is gone: ASan).
    const int32_t shape = shell->FindParameterByID(ZString("LFO 1 - Shape - Shape"));
    ASSERT_GE(shape, 0);
    shell->OnAutomationUpdateRequest();
    shell->SetParameter(shape, 0.3, false);
    EXPECT_EQ(shell->GetPendingEditorUpdateCount(), 1);
    shell->OnAutomationUpdateRequest();
    EXPECT_EQ(shell->GetPendingEditorUpdateCount(), 0);

    // Closed, the window stays hidden and the shell forgets it: a host change reaches nothing.
    second->OnClose();
    EXPECT_EQ(ZFindModulatorEditor(*shell, 0), nullptr);
    EXPECT_EQ(shell->modulators[0].shapeEditor, nullptr);
    EXPECT_EQ(shell->modulators[0].adsrEditor, nullptr);
    EXPECT_EQ(shell->modulatorEditorWindows[0], second) << "not destroyed";
    shell->SetParameter(shape, 0.6, false);
    EXPECT_EQ(shell->GetPendingEditorUpdateCount(), 0);
    shell->OnAutomationUpdateRequest();
}

TEST_F(ModulatorButtonsTest, UntickingTheEnableBoxSetsTheTargetsBack) {
    Build(Shell());
    Target(0, gain);
    Target(1, Other(0));
    Shell().SetParameter(gain, 0.4, false);
    Shell().SetParameter(Other(0), 0.2, false);
    auto* enable = dynamic_cast<ZCheckBox*>(Find(Button(0), "enable0"));
    ASSERT_NE(enable, nullptr);
    enable->SetCheckState(ZCheckBoxState(1));
    enable->CallChange();
    EXPECT_TRUE(Lfo().enabled);
    EXPECT_DOUBLE_EQ(Lfo().rows[0]->valueBackup, 0.4);
    // The modulator moves its targets while it runs.
    Shell().SetParameter(gain, 0.9, false);
    Shell().SetParameter(Other(0), 0.7, false);
    enable->SetCheckState(ZCheckBoxState(0));
    enable->CallChange();
    EXPECT_FALSE(Lfo().enabled);
    EXPECT_NEAR(Shell().GetParameter(gain), 0.4, 1e-9);
    EXPECT_NEAR(Shell().GetParameter(Other(0)), 0.2, 1e-9);
}

TEST_F(ModulatorButtonsTest, TheMenuOfAllModulators) {
    Build(Shell());
    Target(0, gain);
    EXPECT_EQ(Text(Find(container, "LFOMenu")->GetHelp()),
              "<name><img icon=process> button</name> displays additional menu containing features for "
              "modulator presets and randomization.");
    Click(Find(container, "LFOMenu"));
    ZMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetItemCount(), 4);
    const struct {
        int32_t tag;
        const char* text;
        const char* help;
        int32_t icon;
    } items[] = {
        {5, "Enable modulators", "Enables or disables the modulators.", 48},
        {2, "Randomize", "Generates random settings for the modulators using full randomization.", 38},
        {3, "Randomize (only enabled)", "Generates random settings, but only for enabled modulators.", 38},
        {0, "Presets", "Shows modulator presets.", 22},
    };
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(menu->GetItem(i)->commandId, items[i].tag);
        std::vector<std::string> texts;
        std::vector<int32_t> icons;
        ASSERT_NE(menu->GetItem(i)->content.Get()->stml, nullptr);
        RowParts(*menu->GetItem(i)->content.Get()->stml, texts, icons);
        EXPECT_EQ(texts, (std::vector<std::string>{items[i].text, items[i].help})) << i;
        EXPECT_EQ(icons, std::vector<int32_t>{items[i].icon}) << i;
    }
    // "Enable modulators" switches them off; the running modulator's targets go back.
    Lfo().enableSwitch = 1;
    Lfo().ApplyEnableSwitch();
    const double backup = Lfo().rows[0]->valueBackup;
    Shell().SetParameter(gain, 0.95, false);
    Choose(0);
    EXPECT_FALSE(Shell().modulatorsEnabled);
    EXPECT_NEAR(Shell().GetParameter(gain), backup, 1e-9);
    // Opened again, the check box shows the switch off; switching on moves no parameter.
    Click(Find(container, "LFOMenu"));
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> texts;
    std::vector<int32_t> icons;
    RowParts(*menu->GetItem(0)->content.Get()->stml, texts, icons);
    EXPECT_EQ(icons, std::vector<int32_t>{47});
    Shell().SetParameter(gain, 0.4, false);
    Choose(0);
    EXPECT_TRUE(Shell().modulatorsEnabled);
    EXPECT_NEAR(Shell().GetParameter(gain), 0.4, 1e-9);
}

TEST_F(ModulatorButtonsTest, HostChangesRefreshTheOpenWindowOnTheGUIThread) {
    Target(0, gain);
    Shell().OpenModulatorEditor(0);
    ZModulatorEditor* window = ZFindModulatorEditor(Shell(), 0);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->list->GetItemCount(), 1);
    Target(1, Other(0));
    // The host's automation of the modulator's frequency, on a thread of its own, twice.
    const int32_t frequency = Shell().FindParameterByID(ZString("LFO 1 - Frequency"));
    ASSERT_GE(frequency, 0);
    std::thread host([&] {
        Shell().SetParameter(frequency, 0.2, false);
        Shell().SetParameter(frequency, 0.3, false);
    });
    host.join();
    EXPECT_EQ(window->list->GetItemCount(), 1) << "nothing is touched off the GUI thread";
    EXPECT_EQ(window->refreshRequest.GetPendingCount(), 1) << "one refresh for both changes";
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(window->list->GetItemCount(), 2);
    // A window deleted with a refresh pending takes it along.
    Shell().SetParameter(frequency, 0.4, false);
    Shell().OpenModulatorEditor(0);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_NE(ZFindModulatorEditor(Shell(), 0), nullptr);
}

// The host keeps automating the modulator while the user opens its window again and again: every
// refresh it asks for reaches the window open at that moment, never one being replaced. The host
// thread asks through the hook a parameter change calls (the fields themselves are the page
// controls' own, read while a window is built).
TEST_F(ModulatorButtonsTest, HostRefreshesWhileTheWindowIsReopenedReachNoReplacedWindow) {
    Target(0, gain);
    ASSERT_NE(ZModulatorUI, nullptr);
    std::atomic<bool> stop{false};
    std::thread host([&] {
        while (!stop) {
            ZModulatorUI->RefreshModulatorEditor(Shell().modulators[0]);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    // The refreshes are run only at the end: each window replaced meanwhile had one pending.
    for (int32_t i = 0; i < 100; ++i)
        Shell().OpenModulatorEditor(0);
    stop = true;
    host.join();
    ZGlobalEventProcessor.ExecuteEvents();
    ZModulatorEditor* window = ZFindModulatorEditor(Shell(), 0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->refreshRequest.GetPendingCount(), 0);
    EXPECT_FALSE(window->refreshPending);
}

// "Clear & Learn" and the end of a pass remove target rows while the modulator's window is open on
// one of them: the window lets go of the removed rows at once.
TEST_F(ModulatorButtonsTest, LearningWithTheWindowOpenLeavesItOnLiveRows) {
    Build(Shell());
    Target(0, gain);
    Target(1, Other(0));
    Shell().OpenModulatorEditor(0);
    ZModulatorEditor* window = ZFindModulatorEditor(Shell(), 0);
    ASSERT_NE(window, nullptr);
    auto selectSecond = [&] {
        window->selectedTarget = 1;
        window->RefreshParameterList(true);
        ASSERT_EQ(window->invertBox->flag, &Lfo().rows[1]->invert);
    };
    selectSecond();
    Click(Button(0), true);
    Choose(1); // "Clear & Learn"
    ASSERT_TRUE(Lfo().learning);
    ASSERT_EQ(Lfo().rows.GetCount(), 1);
    EXPECT_EQ(window->invertBox->flag, &Lfo().rows[0]->invert);
    EXPECT_EQ(window->list->GetItemCount(), 1);
    // The pass records a second row; its end drops the untouched placeholder before it.
    Target(1, Other(1));
    selectSecond();
    Click(Button(0));
    ASSERT_FALSE(Lfo().learning);
    ASSERT_EQ(Lfo().rows.GetCount(), 1);
    EXPECT_EQ(window->invertBox->flag, &Lfo().rows[0]->invert);
    EXPECT_EQ(window->list->GetItemCount(), 1);
}

// A load that leaves fewer rows than the window's selected index: the window selects the last row
// and edits it, for a whole state (a plug-in preset) and for the modulator's own preset.
TEST_F(ModulatorButtonsTest, APresetLoadBeyondTheSelectedRowSelectsTheLast) {
    Build(Shell());
    Target(0, gain);
    Target(1, Other(0));
    ZXmlItem two;
    Shell().StoreSettings(two, true);
    Target(2, Other(1));
    Shell().OpenModulatorEditor(0);
    ZModulatorEditor* window = ZFindModulatorEditor(Shell(), 0);
    ASSERT_NE(window, nullptr);
    window->selectedTarget = 2;
    window->RefreshParameterList(true);

    Shell().StoreSettings(two, false);
    ZGlobalEventProcessor.ExecuteEvents();
    ASSERT_EQ(Lfo().rows.GetCount(), 2);
    EXPECT_EQ(window->selectedTarget, 1);
    EXPECT_EQ(window->list->GetItemCount(), 2);
    EXPECT_EQ(window->list->currentItem, 1);
    EXPECT_EQ(window->invertBox->flag, &Lfo().rows[1]->invert);

    // The modulator's own preset keeps the rows; the window refreshes on its change event.
    ZXmlItem preset;
    ASSERT_TRUE(Lfo().SavePreset(preset, 0, nullptr, true));
    window->selectedTarget = 5;
    Lfo().presets.LoadPresetItem(preset, window);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(window->selectedTarget, 1);
    EXPECT_EQ(window->list->currentItem, 1);
    EXPECT_EQ(window->invertBox->flag, &Lfo().rows[1]->invert);
}

// A host loads its state on a thread of its own while the GUI thread is inside the editor and the
// modulator window, their locks held (a control showing a parameter's text asks the plug-in, which
// reads it under the processing lock the load holds). The load must not wait for those windows;
// they show the loaded rows once the GUI thread runs its calls.
TEST_F(ModulatorButtonsTest, AStateLoadOnAHostThreadLeavesTheWindowsToTheGUIThread) {
    Build(Shell());
    Target(0, gain);
    Target(1, Other(0));
    ZXmlItem two;
    Shell().StoreSettings(two, true);
    Target(2, Other(1));
    Shell().OpenModulatorEditor(0);
    ZModulatorEditor* window = ZFindModulatorEditor(Shell(), 0);
    ASSERT_NE(window, nullptr);
    window->selectedTarget = 2;
    window->RefreshParameterList(true);

    std::atomic<bool> loaded{false};
    std::thread host;
    {
        ZWindowLock editorLock(main, true);
        ZWindowLock windowLock(window, true);
        host = std::thread([&] {
            Shell().StoreSettings(two, false);
            loaded = true;
        });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!loaded && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(loaded) << "the load waited for a window the GUI thread holds";
    }
    host.join();
    ASSERT_EQ(Lfo().rows.GetCount(), 2);
    EXPECT_EQ(window->list->GetItemCount(), 3) << "nothing of the window ran on the host's thread";
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(window->selectedTarget, 1);
    EXPECT_EQ(window->list->GetItemCount(), 2);
    EXPECT_EQ(window->invertBox->flag, &Lfo().rows[1]->invert);
}
