// Every window the product's editor opens, reached the user's way on the headless back end (a
// click, a right click or a Shift-click through the input layer, a caption button, the main menu's
// commands, each tab of a window), drawn in the generated "Default" and "Silver" styles: each text
// a control draws fits the room the control gives it (tests/gui/support/TextFit.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "controls/ZControlMarkupTags.h"
#include "controls/ZTabSet.h"
#include "controls/menu/ZMenu.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "editors/ZEnvelopeGraphMenu.h"
#include "editors/color/ZColorEditor.h"
#include "editors/generator/ZSignalGeneratorEditor.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "editors/hooks/ZEditorHooks.h"
#include "editors/modulator/ZModulatorEditor.h"
#include "editors/widgets/ZVector2DEditor.h"
#include "equalizer/torvane/TorvaneAudioEffectPlugin.h"
#include "presetui/ZPresetWindows.h"
#include "shellui/menu/ZMainMenu.h"
#include "styles/ZTexturedStyle.h"
#include "tests/gui/HeadlessWindowPicture.h"
#include "tests/gui/StyleFile.h"
#include "tests/gui/WindowKit.h"
#include "tests/gui/support/TextFit.h"
#include "tests/shellui/editor/EditorFixture.h"

namespace {

using namespace editortest;

class EveryWindowFit : public GuiTest,
                       public EditorFixture,
                       public testing::WithParamInterface<std::tuple<const char*, int32_t>> {
protected:
    void SetUp() override {
        Win32ResetInput();
        Win32ResetMonitors();
        Win32SetIdleLimitMS(2000);
        // What the plug-in library installs when it loads: the dialog windows, the preset window,
        // the colour editor and the editors' markup tags.
        ZInstallControlMarkupTags();
        ZInstallDialogWindows();
        ZInstallPresetWindows();
        ZInstallColorEditor();
        ZInstallGraphEditorMarkupTag();
        ZInstallVectorEditorMarkupTag();
        ZInstallSignalGeneratorEditorMarkupTag();
        ZEnvelopeGraphMenu::Install();
        LoadStyleFile(style, std::get<0>(GetParam()));
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
        Fresh();
        Check("the editor");
    }
    // A product with its editor open and drawn, as the host opens it; the windows an earlier one
    // opened are gone with it.
    void Fresh() {
        EndPlugin();
        Drain();
        MakePlugin();
        // Sliders, knobs or buttons: the mode every editor of the plug-in builds its values in.
        plugin->SetEditorMode(std::get<1>(GetParam()));
        plugin->editorMode = std::get<1>(GetParam());
        editor = Open();
        ASSERT_NE(editor, nullptr);
        ZBitmap shown;
        ASSERT_TRUE(PaintAndReadWindow(ws, *editor, 600, 580, shown));
    }
    void TearDown() override {
        Win32ClearIdleSteps();
        EndPlugin();
        GuiTest::TearDown();
    }
    void Drain() {
        for (int32_t round = 0; round < 3; ++round) {
            MSG m;
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
            ZGlobalEventProcessor.ExecuteEvents();
        }
    }
    // The texts drawn since the last check fit their controls; some were drawn.
    void Check(const std::string& what) {
        static const char* const modes[] = {"sliders", "knobs", "buttons"};
        const std::string name =
            what + " in " + std::get<0>(GetParam()) + " with " + modes[std::get<1>(GetParam())];
        EXPECT_GT(textfit::Seen(), 0) << name << ": nothing was drawn";
        textfit::ExpectFits(name);
    }
    // The window shown last of those that were not there before, drawn anew.
    ZControl* Newest(const std::vector<ZControl*>& before) {
        ZControl* newest = nullptr;
        for (ZControl* w : root->GetWindows())
            if (std::find(before.begin(), before.end(), w) == before.end() && w->visible) newest = w;
        if (!newest) return nullptr;
        newest->Invalidate();
        Drain();
        return newest;
    }
    // A click at a point of a control (its own coordinates; the middle by default).
    void Click(ZControl* control, int32_t button = 0, bool shift = false, int32_t x = -1, int32_t y = -1) {
        ASSERT_NE(control, nullptr);
        // Mouse input right after a window hid is ignored for a moment.
        ZClock::SetTimeOffsetMS(ZClock::GetTimeOffsetMS() + 200);
        const ZPoint at = control->GetScreenPosition();
        Win32InputMouseMove(at.x + (x < 0 ? control->sizeX / 2 : x), at.y + (y < 0 ? control->sizeY / 2 : y));
        if (shift) Win32InputKey(VK_SHIFT, true);
        Win32InputMouseButton(button, true);
        Win32InputMouseButton(button, false);
        if (shift) Win32InputKey(VK_SHIFT, false);
        Drain();
    }
    // The control the window made for its caption button of that name.
    ZControl* CaptionControl(ZControl* window, const char* name) {
        const auto& buttons = window->GetCaptionButtonList();
        for (size_t i = 0; i < buttons.size(); ++i)
            if (Text(buttons[i]->name) == name)
                for (ZControl* child : window->GetChildren())
                    if (Text(child->GetName()) == "CaptionPanel")
                        return Find(child, ("Button" + std::to_string(i)).c_str());
        return nullptr;
    }
    // Each tab of every tab set of the window, drawn in turn, then the first again.
    void EveryTab(ZControl* control, const std::string& what) {
        if (auto* tabs = dynamic_cast<ZTabSet*>(control)) {
            // The index is clamped to the tabs: the last one is reached when it stays.
            for (int32_t i = 0;; ++i) {
                tabs->SetSelected(ZBoundValue<int32_t>(i), true);
                if (tabs->GetSelected() != i) break;
                control->GetWindow()->Invalidate();
                Drain();
                Check(what + ", tab " + std::to_string(i + 1) + " of " + Text(tabs->GetName()));
            }
            tabs->SetSelected(ZBoundValue<int32_t>(0), true);
        }
        for (ZControl* child : std::vector<ZControl*>(control->GetChildren()))
            EveryTab(child, what);
    }
    // The window that a step opens in front (or the one shown answers): drawn, checked with each
    // of its tabs, then closed with Escape. A window that runs its own loop is looked at from
    // inside it, and ended there if Escape did not end it.
    // With a name, the window looked at is the one of that name.
    void Opens(const std::string& what, const std::function<void()>& step,
               const std::function<ZControl*()>& shown = nullptr, const char* name = nullptr) {
        SCOPED_TRACE(what);
        Fresh();
        textfit::Take();
        const std::vector<ZControl*> before = root->GetWindows();
        bool looked = false;
        ZControl* window = nullptr;
        auto look = [&] {
            looked = true;
            window = shown ? shown() : Newest(before);
            if (window && shown) {
                window->Invalidate();
                Drain();
            }
            ASSERT_NE(window, nullptr) << "nothing opened";
            if (name) EXPECT_EQ(Text(window->GetName()), name);
            Check(what);
            EveryTab(window, what);
            Win32InputKey(VK_ESCAPE, true);
            Win32InputKey(VK_ESCAPE, false);
        };
        Win32AddIdleStep(look);
        Win32AddIdleStep([&] {
            if (window) window->EndModal(ZControl::ModalCancel);
        });
        step();
        Drain();
        Win32ClearIdleSteps();
        if (!looked) look();
        Drain();
        textfit::Take();
    }

    // A window that runs its own loop opened from a window shown beside the editor, as the user
    // opens it: the outer window opens, a click on its control of that name opens the inner one,
    // which is drawn and checked from inside its loop and ended there; the outer one is closed
    // with Escape.
    void OpensInside(const std::string& what, const std::function<void()>& open, const char* control) {
        SCOPED_TRACE(what);
        Fresh();
        const std::vector<ZControl*> before = root->GetWindows();
        open();
        Drain();
        ZControl* outer = Newest(before);
        ASSERT_NE(outer, nullptr) << "the outer window did not open";
        const std::vector<ZControl*> opened = root->GetWindows();
        textfit::Take();
        bool looked = false;
        Win32AddIdleStep([&] {
            looked = true;
            ZControl* inner = Newest(opened);
            ASSERT_NE(inner, nullptr) << "nothing opened from " << control;
            Check(what);
            // A place button pushed past the folder tree's edge shows no text the fit check
            // could find cut.
            if (ZControl* tree = Find(inner, "DirectoryTree"))
                for (const char* place : {"0", "1", "2", "3", "Drives"})
                    if (ZControl* button = Find(tree, place))
                        EXPECT_LE(button->posX + button->sizeX, tree->sizeX)
                            << place << " stands past the tree";
            EveryTab(inner, what);
            inner->EndModal(ZControl::ModalCancel);
        });
        Click(Find(outer, control));
        Win32ClearIdleSteps();
        EXPECT_TRUE(looked) << "nothing opened from " << control;
        Win32InputKey(VK_ESCAPE, true);
        Win32InputKey(VK_ESCAPE, false);
        Drain();
        textfit::Take();
    }

    // The modulator's editor opened from its button, then a click on the nth control of that name
    // in it.
    void ClickInModulator(const char* name, int32_t nth = 0) {
        Click(Find(editor, "lfo0"));
        ZControl* modulator = ZFindModulatorEditor(*plugin, 0);
        ASSERT_NE(modulator, nullptr);
        std::vector<ZControl*> found;
        std::function<void(ZControl*)> collect = [&](ZControl* c) {
            if (Text(c->GetName()) == name && c->visible) found.push_back(c);
            for (ZControl* child : c->GetChildren())
                collect(child);
        };
        collect(modulator);
        ASSERT_GT(found.size(), size_t(nth)) << name;
        Click(found[size_t(nth)]);
    }

    ZTexturedStyle style;
    ZControl* editor = nullptr;
};

TEST_P(EveryWindowFit, TheEditorsMenusAndTheWindowsOfItsCaptionButtons) {
    // The main menu's own name is "MixerModeMenu"; its rows, like every menu's, are STML.
    Opens(
        "the main menu", [&] { Click(CaptionControl(editor, "settings")); },
        [&] { return static_cast<ZControl*>(ZFindMainMenu(*plugin)); }, "MixerModeMenu");
    Opens(
        "the channel-mode menu", [&] { Click(CaptionControl(editor, "ChannelMode")); }, nullptr,
        "ChannelModeMenu");
    Opens("the preset window", [&] { Click(CaptionControl(editor, "presetbutton")); });
    // The file dialogs the preset window's folder buttons open.
    OpensInside(
        "the preset window's import dialog", [&] { Click(CaptionControl(editor, "presetbutton")); },
        "import");
    OpensInside(
        "the preset window's export dialog", [&] { Click(CaptionControl(editor, "presetbutton")); },
        "export");
    Opens(
        "the modulators menu", [&] { Click(Find(editor, "LFOMenu")); }, nullptr, "ModulatorsMenu");
}

TEST_P(EveryWindowFit, TheMainMenusWindows) {
    Opens("the settings window", [&] { ZRunMainMenuCommand(*plugin, ZMainMenuSettings, editor); });
    Opens("the MIDI settings", [&] { ZRunMainMenuCommand(*plugin, ZMainMenuMidiSettings, editor); });
    Opens("the style configuration", [&] { ZRunMainMenuCommand(*plugin, ZMainMenuStyle, editor); });
    Opens("the information box", [&] { ZRunMainMenuCommand(*plugin, ZMainMenuSetDefaultSettings, editor); });
}

TEST_P(EveryWindowFit, TheWindowsOfTheEditorsControls) {
    Opens("the modulator editor", [&] { Click(Find(editor, "lfo0")); });
    // As a right click on band 2's point of the graph opens it.
    Opens("the band window", [&] {
        auto* equalizer = dynamic_cast<TorvaneAudioEffectPlugin*>(plugin->effect);
        ASSERT_NE(equalizer, nullptr);
        equalizer->engine.OpenBandWindow(1, true);
    });
    Opens("the analyzer settings", [&] { Click(Find(Find(editor, "Graph"), "Settings")); });
    Opens("the multiparameter menu", [&] { Click(Find(Find(editor, "multiparam0"), "Menu")); });
    Opens("the multiparameter editor", [&] { plugin->OpenMultiParameterEditor(0); });
    Opens("the custom shape editor", [&] { ClickInModulator("edit", 0); });
    Opens("the step sequencer", [&] { ClickInModulator("edit", 1); });
    Opens("the shape's advanced settings", [&] { ClickInModulator("Advanced"); });
    Opens("the value prompt", [&] { Click(Find(editor, "gain"), 0, true); });
}

std::string LookAndMode(const testing::TestParamInfo<std::tuple<const char*, int32_t>>& info) {
    const std::string file = std::get<0>(info.param);
    static const char* const modes[] = {"Sliders", "Knobs", "Buttons"};
    return file.substr(0, file.find('.')) + modes[std::get<1>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(LooksAndModes, EveryWindowFit,
                         testing::Combine(testing::Values("Default.zrf", "Silver.zrf"),
                                          testing::Values(0, 1, 2)),
                         LookAndMode);

} // namespace
