// The row of multiparameter buttons over the product instance: the controls of each button, the
// captions (default names, empty names, learning), tracker or switch by mode with the switch's
// state, the help texts, a value change applied through the handler, the menu's own items, the
// reorder command and the MIDI controller command opening the MIDI settings with a learning row.

#include "tests/shellui/multiparameters/MultiPanelFixture.h"

#include "controls/ZTracker.h"
#include "controls/menu/ZMenu.h"
#include "core/ZEvent.h"
#include "gui/layout/ZLayout.h"
#include "shellui/controllers/ZControllerEditor.h"
#include "shellui/controllers/ZControllerEditors.h"
#include "values/ZEnumNames.h"

using namespace multipanel;

namespace {

// Looks at direct children only, so a control further down takes nested calls, as in
// Child(Child(button, "Editors"), "Menu"). The first match wins, and null means there is none.
ZControl* Child(ZControl* parent, const char* name) {
    for (ZControl* c : parent->GetChildren())
        if (Text(c->GetName()) == name) return c;
    return nullptr;
}

// The control must be a ZButton, because the result of the cast is used unchecked.
std::string Caption(ZControl* button) {
    return Text(dynamic_cast<ZButton*>(button)->GetContent().GetText());
}

// Whether the "Editors" switch shows the tracker (else the switch button).
bool ShowsTracker(ZControl* button) {
    ZControl* editors = Child(button, "Editors");
    // The page on show is compared by pointer with the child named "value". A control without a
    // ZLayoutSwitch also gives false.
    for (ZLayout* layout : editors->GetLayouts())
        if (auto* pages = dynamic_cast<ZLayoutSwitch*>(layout))
            return pages->GetSelected() == Child(editors, "value");
    return false;
}

} // namespace

TEST_F(MultiPanelTest, EachButtonHasItsMenuTrackerAndSwitchAndShowsTheModel) {
    // The model is set before the build, since the first captions and pages are checked with no
    // update in between.
    Mp(0).name = ZString("MultiParameter 1");
    Mp(1).name = ZString();
    Mp(2).mode = ZMultiParameterModeSwitch;
    Mp(2).value.v.real.value = 1;
    Mp(3).mode = ZMultiParameterModeTrigger;
    plugin->BuildMultiParameterButtons(row);
    auto& controls = plugin->multiParameterControls;
    for (int32_t k = 0; k < 4; ++k) {
        ZControl* button = controls.buttons[k];
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(Text(button->GetName()), "multiparam" + std::to_string(k));
        EXPECT_EQ(button->GetParent(), row);
        // rfind with position 0 can only match at the very start, so a result of 0 means that the
        // help text begins with this sentence; what follows it is left open.
        EXPECT_EQ(
            Text(button->help)
                .rfind("<name>Multiparameter button</name> displays settings of the multiparameter.", 0),
            0u);
        ZControl* menu = Child(Child(button, "Editors"), "Menu");
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(
            Text(menu->help)
                .rfind("<name><img icon=Pencil> button</name> shows <reference>smart learn</reference> menu.",
                       0),
            0u);
        auto* tracker = dynamic_cast<ZTracker*>(controls.trackers[k]);
        ASSERT_NE(tracker, nullptr);
        EXPECT_EQ(tracker->layoutRatioY, 100);
        EXPECT_EQ(tracker->GetParent(), Child(button, "Editors"));
        auto* toggle = dynamic_cast<ZButton*>(controls.switches[k]);
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->GetContent().Get()->imageAlpha, 127) << "off: half opaque";
        // The opacity has to follow SetSwitched at once, with no update of the row in between.
        toggle->SetSwitched(true);
        EXPECT_EQ(toggle->GetContent().Get()->imageAlpha, 255) << "on: opaque";
        // All four controls carry the index k under key 0, so the multiparameter can be told from
        // whichever of them sent a notification.
        for (ZControl* c : {button, menu, static_cast<ZControl*>(tracker), static_cast<ZControl*>(toggle)})
            EXPECT_EQ(c->GetSystemData().Lookup(0), k);
    }
    EXPECT_EQ(Caption(controls.buttons[0]), "MultiParameter 1");
    // An empty name falls back to "Multiparameter " and the number counted from one, so index 1
    // reads "Multiparameter 2". The small p tells this fallback from the stored default name
    // "MultiParameter 1".
    EXPECT_EQ(Caption(controls.buttons[1]), "Multiparameter 2");
    EXPECT_TRUE(ShowsTracker(controls.buttons[0]));
    EXPECT_FALSE(ShowsTracker(controls.buttons[2]));
    EXPECT_FALSE(ShowsTracker(controls.buttons[3]));

    // A second pass of the shell's update: a learning multiparameter reads "REC", a mode change
    // swaps tracker and switch.
    Mp(0).learning = true;
    Mp(2).mode = ZMultiParameterModeNormal;
    plugin->UpdateMultiParameterButtons();
    EXPECT_EQ(Caption(controls.buttons[0]), "REC");
    EXPECT_TRUE(ShowsTracker(controls.buttons[2]));
    // "REC" only covers the caption while learning lasts; the name in the model is untouched and
    // returns with the next update.
    Mp(0).learning = false;
    plugin->UpdateMultiParameterButtons();
    EXPECT_EQ(Caption(controls.buttons[0]), "MultiParameter 1");
}

TEST_F(MultiPanelTest, TheTrackerWritesTheValueAndTheHandlerAppliesIt) {
    plugin->BuildMultiParameterButtons(row);
    auto* tracker = dynamic_cast<ZTracker*>(plugin->multiParameterControls.trackers[1]);
    ASSERT_NE(tracker, nullptr);
    // The tracker's value is bound to the model, so the new value is there before any handler
    // runs.
    tracker->GetValue()->Set01(0.75);
    EXPECT_DOUBLE_EQ(Mp(1).value.v.real.value, 0.75);
    tracker->GetValue()->Set01(1.5);
    EXPECT_DOUBLE_EQ(Mp(1).value.v.real.value, 1.0) << "limited to the range";
    // The notification is made by hand with just its sender filled in. The handler then has to
    // bring the limited value, 1.0 and not 1.5, to the plug-in parameter read below.
    ZOnNotifyParams changed;
    changed.sender = tracker;
    plugin->OnMultiParameterValueControl(&changed);
    EXPECT_NEAR(plugin->GetParameter(
                    Mp(1).valueParameter ? plugin->FindParameterByName(ZString("Multiparameter 2")) : 0),
                1.0, 1e-9);
}

TEST_F(MultiPanelTest, TheMenuItemsAndTheReorderCommand) {
    for (int32_t k = 0; k < 4; ++k) {
        ZMenu menu(nullptr, ZString());
        Mp(k).AddMenuItems(&menu);
        // Six items: the MIDI controller command, a separator and one item for each of the four
        // positions.
        ASSERT_EQ(menu.GetItemCount(), 6);
        EXPECT_EQ(menu.GetItem(0)->commandId, 10);
        EXPECT_TRUE(menu.GetItem(0)->flags & ZItemEnabled);
        EXPECT_FALSE(menu.GetItem(1)->flags & ZItemEnabled) << "the separator";
        // Position p has command 20 + p, and the multiparameter's own position is disabled. For k
        // = 2 that is item 4 with command 22.
        for (int32_t p = 0; p < 4; ++p) {
            EXPECT_EQ(menu.GetItem(2 + p)->commandId, 20 + p);
            EXPECT_EQ((menu.GetItem(2 + p)->flags & ZItemEnabled) != 0, p != k) << k << " " << p;
        }
    }

    plugin->BuildMultiParameterButtons(row);
    Mp(0).name = ZString("Drive");
    Mp(1).name = ZString("Tone");
    Mp(2).name = ZString("Air");
    plugin->UpdateMultiParameterButtons();
    // The first moves to position 3 (command 22); the others shift up.
    Mp(0).OnMenuCommand(22);
    EXPECT_EQ(Text(Mp(0).name), "Tone");
    EXPECT_EQ(Text(Mp(1).name), "Air");
    EXPECT_EQ(Text(Mp(2).name), "Drive");
    // No update is called after the command, so the reorder itself must refresh the captions.
    EXPECT_EQ(Caption(plugin->multiParameterControls.buttons[2]), "Drive");
    EXPECT_EQ(Caption(plugin->multiParameterControls.buttons[0]), "Tone");
}

TEST_F(MultiPanelTest, AttachingAMidiControllerOpensTheMidiSettingsLearning) {
    ZInstallControllerEditorHooks();
    // The destructor also runs when a failed ASSERT leaves the test early. It closes the window
    // while the plug-in still exists, as TearDown destroys that later, and clears the global hook,
    // which TearDown does not reset.
    struct Closing {
        ZAudioPlugin& plugin;
        ~Closing() {
            ZCloseControllerEditor(plugin);
            ZGetMultiParameterUIHooks().showControllerEditor = nullptr;
        }
    } closing{*plugin};
    Mp(1).OnMenuCommand(10);
    ZControllerEditor* window = ZFindControllerEditor(*plugin);
    ASSERT_NE(window, nullptr);
    // This row is an index into the controllers and hides the fixture's row of buttons. It stays
    // -1 if no controller has the parameter's name, compared without case.
    int32_t row = -1;
    for (int32_t i = 0; i < ZAudioEffectPluginToAudioPluginAdapter::ControllerCount; ++i)
        if (ZString::CompareNoCase(plugin->controllers[i].parameterName, ZString("Multiparameter 2")) == 0)
            row = i;
    EXPECT_GE(row, 0);
    // EXPECT_GE does not end the test, so this check keeps -1 from being used as an index.
    if (row >= 0) EXPECT_TRUE(window->controllerLearn[row]);
}
