// Opening the multiparameter editor from the shell through the editors' hooks (with the real
// product instance the entry points make), the end of learning instead, closing, and the top
// panel's name, group, default value and information text.

#include "tests/editors/multi/MultiEditorFixture.h"

#include "apps/plugin/entries/ZPluginEntries.h"
#include "controls/edit/ZEdit.h"
#include "controls/menu/ZMenu.h"
#include "core/ZEvent.h"
#include "dialogs/ZEditTextBox.h"
#include "gui/win32/ZLiveControls.h"

using namespace multieditor;

TEST_F(MultiEditorTest, TheProductInstanceOpensOneWindowPerMultiparameter) {
    std::unique_ptr<ZAudioPlugin> made(ZCreateOrvanelPlugin());
    ASSERT_NE(made, nullptr);
    auto* shell = dynamic_cast<ZAudioEffectPluginToAudioPluginAdapter*>(made.get());
    ASSERT_NE(shell, nullptr);
    shell->OpenMultiParameterEditor(1);
    ZMultiParameterEditor* first = ZFindMultiParameterEditor(*shell, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Text(first->GetName()), "MultiParameterEditor2");
    EXPECT_EQ(first->multiParameter, &shell->multiParameters[1]);
    EXPECT_EQ(first->GetSystemData().Lookup(0), 1);
    // Opening again replaces the window of that slot.
    shell->OpenMultiParameterEditor(1);
    ZMultiParameterEditor* second = ZFindMultiParameterEditor(*shell, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ZFindMultiParameterEditor(*shell, 0), nullptr);

    // Closing forgets the window and deletes it later.
    second->OnClose();
    ZGlobalEventProcessor.ExecuteEvents();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(ZFindMultiParameterEditor(*shell, 1), nullptr);

    // While the multiparameter learns, the command ends the learning instead.
    shell->multiParameters[2].StartLearn(false);
    ASSERT_TRUE(shell->multiParameters[2].learning);
    shell->OpenMultiParameterEditor(2);
    EXPECT_FALSE(shell->multiParameters[2].learning);
    EXPECT_EQ(ZFindMultiParameterEditor(*shell, 2), nullptr);
}

TEST_F(MultiEditorTest, TopPanelNameGroupDefaultAndInformation) {
    Target(0, gain);
    ZMultiParameterEditor& e = Open();
    ButtonCalls = 0;
    e.nameEdit->SetText(ZString("Drive"));
    e.groupEdit->SetText(ZString("Tone"));
    e.OnNameOrGroupChanged();
    EXPECT_EQ(Text(Mp().name), "Drive");
    EXPECT_EQ(Text(Mp().group), "Tone");
    EXPECT_EQ(ButtonCalls, 1);

    ZShellTargetTypes::ZParameterLink::Write(Mp().value, 0.3);
    e.OnSetDefault();
    EXPECT_DOUBLE_EQ(Mp().value.v.real.defaultValue, 0.3);
    EXPECT_EQ(ButtonCalls, 2);

    // The information text is plain text: markup characters stay as typed.
    Mp().info = ZString("before");
    ZDialogScript::AnswerTextPrompt(ZString("<b>loud</b> & clear"));
    e.OnEditInfo();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(Text(Mp().info), "<b>loud</b> & clear");
    const auto shown = ZDialogScript::TakeShown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(Text(shown.back().message), "Specify multiparameter information");
    EXPECT_EQ(Text(shown.back().text), "before");
    // A second prompt replaces the first; a cancelled one changes nothing.
    ZDialogScript::CancelTextPrompt();
    e.OnEditInfo();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(Text(Mp().info), "<b>loud</b> & clear");
}

TEST_F(MultiEditorTest, ActualiseTakesTheFirstTargetsEditValues) {
    Row& row = Target(0, gain);
    ZMultiParameterEditor& e = Open();
    row.value.v.real.value = 0.25;
    e.Actualise();
    EXPECT_DOUBLE_EQ(e.valueTracker->GetValue()->Get01(), 0.25);
}

TEST_F(MultiEditorTest, RefreshWithOneTargetChangesNoTargetButShowsTheControlsAgain) {
    Row& first = Target(0, gain);
    ZMultiParameterEditor& e = Open();
    // The host moved the edit value of the second target, which does not exist.
    Mp().editRows[0][0].v.real.value = 0.9;
    first.value.v.real.value = 0.25;
    first.maxValue.v.real.value = 0.75;
    first.range.v.real.value = 0.4;
    Mp().switchTime.v.real.value = 15; // seconds, on a square scale
    e.Actualise();
    ASSERT_EQ(Mp().rows.GetCount(), 1);
    EXPECT_DOUBLE_EQ(first.value.v.real.value, 0.25);
    EXPECT_DOUBLE_EQ(e.valueTracker->GetValue()->Get01(), 0.25);
    EXPECT_DOUBLE_EQ(e.maxValueTracker->GetValue()->Get01(), 0.75);
    EXPECT_DOUBLE_EQ(e.depthTracker->GetValue()->Get01(), 0.4);
    EXPECT_NEAR(e.switchTimeTracker->GetValue()->Get01(), 0.5, 1e-9);

    // With a second target the next move of that edit value reaches it.
    Row& second = Target(1, Other(0));
    Mp().editRows[0][0].v.real.value = 0.6;
    e.Actualise();
    EXPECT_DOUBLE_EQ(second.value.v.real.value, 0.6);
    EXPECT_DOUBLE_EQ(first.value.v.real.value, 0.25);
}

TEST_F(MultiEditorTest, ClosingDeletesOnlyTheObjectsTheWindowOwns) {
    Target(0, gain);
    for (bool owned : {false, true}) {
        ZMultiParameterEditor& e = Open();
        auto* menu = new ZMenu(nullptr, ZString("Elsewhere"));
        e.processMenu = menu;
        e.processMenuOwned = owned;
        e.infoDialog = nullptr;
        e.infoDialogOwned = false;
        editor.reset();
        ZControl* live = ZLiveControls::Find(intptr_t(menu));
        if (owned) {
            EXPECT_EQ(live, nullptr);
        } else {
            EXPECT_EQ(live, menu);
            delete menu;
        }
    }
    // The window's own information prompt goes with it.
    ZMultiParameterEditor& e = Open();
    ZDialogScript::CancelTextPrompt();
    e.OnEditInfo();
    ZControl* prompt = static_cast<ZControl*>(e.infoDialog);
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(e.infoDialogOwned);
    editor.reset();
    EXPECT_EQ(ZLiveControls::Find(intptr_t(prompt)), nullptr);
}

namespace {

// What happens meanwhile to the window, the selector's answer and whether the window was still
// there right after the interference.
ZAudioEffectPluginToAudioPluginAdapter* Interfered = nullptr;
void (*Interference)(ZAudioEffectPluginToAudioPluginAdapter&) = nullptr;
ZMultiParameterEditor* Watched = nullptr;
bool LiveAfterInterference = false;
int32_t InterferenceWaits = 0;

void Interfere() {
    Interference(*Interfered);
    // What a pass of the message loop inside the handler (the progress window's, a modal
    // selector's) does with the deferred deletion.
    ZGlobalEventProcessor.ExecuteEvents();
    LiveAfterInterference = ZLiveControls::Find(intptr_t(Watched)) == Watched;
}
void InterferingWait(int32_t) {
    if (++InterferenceWaits == 5) Interfere();
}
int32_t InterferingSelector(ZControl*, const ZParameterSelectorTree&) {
    Interfere();
    return 0;
}

} // namespace

TEST_F(MultiEditorTest, AWindowClosedOrReplacedInsideItsOwnLoopGoesOnlyAfterIt) {
    struct Case {
        const char* name;
        void (*interference)(ZAudioEffectPluginToAudioPluginAdapter&);
        bool autoGain; // else: adding a target through the selector
    };
    auto close = [](ZAudioEffectPluginToAudioPluginAdapter& s) {
        ZFindMultiParameterEditor(s, 0)->CloseAll();
    };
    auto reopen = [](ZAudioEffectPluginToAudioPluginAdapter& s) { s.OpenMultiParameterEditor(0); };
    const Case cases[] = {
        {"closed during the auto-gain run", close, true},
        {"opened again during the auto-gain run", reopen, true},
        {"closed while the selector is open", close, false},
        {"opened again while the selector is open", reopen, false},
    };
    Target(0, gain);
    Mp().mode = ZMultiParameterModeBanks;
    Mp().bankCount = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell().OpenMultiParameterEditor(0);
        ZMultiParameterEditor* w = ZFindMultiParameterEditor(Shell(), 0);
        ASSERT_NE(w, nullptr);
        Interfered = &Shell();
        Interference = c.interference;
        Watched = w;
        LiveAfterInterference = false;
        InterferenceWaits = 0;
        w->autoGainSleep = &InterferingWait;
        ZGetShellUIHooks().parameterSelector = &InterferingSelector;
        const int32_t rows = Mp().rows.GetCount();
        if (c.autoGain)
            w->RunAutoGain();
        else
            w->OnAddTarget();
        ZGetShellUIHooks().parameterSelector = &AnswerSelector;
        ASSERT_TRUE(LiveAfterInterference);
        // The handler finished its work on the window it ran in.
        if (c.autoGain)
            EXPECT_EQ(w->autoGainBanks, 3);
        else
            EXPECT_EQ(Mp().rows.GetCount(), rows + 1);
        EXPECT_NE(ZFindMultiParameterEditor(Shell(), 0), w);
        // Now it goes.
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_EQ(ZLiveControls::Find(intptr_t(w)), nullptr);
        if (ZMultiParameterEditor* replacement = ZFindMultiParameterEditor(Shell(), 0)) {
            replacement->CloseAll();
            ZGlobalEventProcessor.ExecuteEvents();
        }
        EXPECT_EQ(ZFindMultiParameterEditor(Shell(), 0), nullptr);
        while (Mp().rows.GetCount() > 1)
            Mp().RemoveRow(1);
    }
}

TEST_F(MultiEditorTest, TheEditorsEndTakesTheOpenWindowsWithIt) {
    // The host closes the editor, or deletes the effect with its editor open: the windows shown
    // over the editor close with it, while the shell is still there, and are deleted afterwards.
    for (const bool deleteEffect : {false, true}) {
        SCOPED_TRACE(deleteEffect ? "effect deleted" : "editor closed");
        ZAudioEffectPluginToAudioPluginAdapter& s = Shell();
        ASSERT_TRUE(s.CreateEditor());
        s.SetEditorOpen(true);
        s.OpenMultiParameterEditor(0);
        s.OpenMultiParameterEditor(2);
        ZMultiParameterEditor* windows[] = {ZFindMultiParameterEditor(s, 0), ZFindMultiParameterEditor(s, 2)};
        ASSERT_NE(windows[0], nullptr);
        ASSERT_NE(windows[1], nullptr);
        if (deleteEffect) {
            rig.reset();
        } else {
            s.SetEditorOpen(false);
            s.DestroyEditor();
            EXPECT_EQ(ZFindMultiParameterEditor(s, 0), nullptr);
            EXPECT_EQ(ZFindMultiParameterEditor(s, 2), nullptr);
        }
        ZGlobalEventProcessor.ExecuteEvents();
        for (ZMultiParameterEditor* w : windows)
            EXPECT_EQ(ZLiveControls::Find(intptr_t(w)), nullptr);
    }
}
