// Opening the multiparameter editor from the shell through the editors' hooks (with the real
// product instance the entry points make), the end of learning instead, closing, and the top
// panel's name, group, default value and information text.

#include "tests/editors/multi/MultiEditorFixture.h"

#include "apps/plugin/entries/ZPluginEntries.h"
#include "controls/edit/ZEdit.h"
#include "core/ZEvent.h"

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
