// The modulator editor window over the plug-in's first modulator: its name, caption and caption
// buttons, the target list with its commands, the selected target's controls and their enabling,
// value texts, randomization with its undo, copy and paste, and the automation toggles.

#include "tests/editors/modulator/ModulatorEditorFixture.h"

#include "controls/ZButton.h"
#include "controls/ZListBoxT.h"
#include "controls/ZTabSet.h"
#include "controls/value/ZControlValue.h"
#include "core/ZFile.h"
#include "core/module/ZModule.h"

#include "io/ZClipboard.h"
#include "io/ZXmlClipboard.h"
#include <fstream>

using namespace modeditor;

namespace {

ZValue* ValueOf(ZControl* c) {
    auto* v = dynamic_cast<ZControlValue*>(c);
    return v ? v->GetValue() : nullptr;
}

} // namespace

TEST_F(ModulatorEditorTest, WindowNameCaptionAndCaptionButtons) {
    // The window's help is the documentation text "FModulator" the project ships, installed in
    // the documentation folder of the data path.
    ZModule module;
    const ZString folder =
        ZFile::ResolveRelativePath(ZModule::GetGlobalDataPath(), module.GetDocumentationFolder());
    ZFile::CreatePath(folder);
    {
        std::ifstream in(VANDREL_SOURCE_DIR "/editors/modulator/data/FModulator.txt", std::ios::binary);
        std::ofstream out(Text(folder) + "/FModulator.txt", std::ios::binary);
        out << in.rdbuf();
    }
    ZModule* const previous = ZModuleInstance;
    ZModuleInstance = &module;
    ZModulatorEditor& e = Open(2);
    ZModuleInstance = previous;
    EXPECT_EQ(Text(e.help).rfind("<name>Modulator editor</name>", 0), 0u) << Text(e.help);
    EXPECT_EQ(Text(e.GetName()), "ModulatorEditor3");
    EXPECT_EQ(Text(e.GetCaption()), "Modulator 3");
    EXPECT_FALSE(e.saveSubControlState);
    EXPECT_EQ(e.minClientSizeX, 300);
    std::vector<std::string> names;
    for (ZCaptionButton* b : e.GetCaptionButtonList())
        names.push_back(Text(b->name));
    const std::vector<std::string> expected = {"random",       "ModulatorCopy",  "ModulatorPaste",
                                               "presetbutton", "presetprevious", "presetnext",
                                               "AutomationR",  "AutomationW"};
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(CaptionButton(&e, "random")->HasFlag(ZCaptionButton::GapBefore));
    EXPECT_TRUE(CaptionButton(&e, "ModulatorPaste")->HasFlag(ZCaptionButton::GapBefore));
    EXPECT_NE(Text(CaptionButton(&e, "random")->GetHelp()).find("undo previous randomization"),
              std::string::npos);
    // The mode part beside the parameters part.
    EXPECT_NE(Named("CRight"), nullptr);
    EXPECT_NE(Named("LFOParameters"), nullptr);
    EXPECT_EQ(Named("LFOParameters")->layoutRatioY, 100);
}

TEST_F(ModulatorEditorTest, RangeControlsFollowTheTargetAndItsRangeMode) {
    Target(0, gain);
    Row& second = Target(1, Other(0));
    ZModulatorEditor& e = Open();
    // (selected row, use first range, range mode) -> UseFirstRange, Value, RangeMode, MaxValue, Depth.
    struct Case {
        int32_t row;
        bool useFirst;
        int32_t mode;
        bool enabled[5];
    } cases[] = {
        {0, false, ZRangeModeUpAndDown, {false, true, true, false, true}},
        {0, true, ZRangeModeInterval, {false, true, true, true, false}},
        {1, false, ZRangeModeInterval, {true, true, true, true, false}},
        {1, false, ZRangeModeFullRange, {true, true, true, false, true}},
        {1, true, ZRangeModeUpAndDown, {true, false, false, false, false}},
        {1, true, ZRangeModeInterval, {true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row * 100 + c.useFirst * 10 + c.mode);
        Row& row = *Lfo().rows[c.row];
        row.useFirstRange = c.useFirst;
        row.rangeMode = c.mode;
        e.selectedTarget = c.row;
        e.RefreshParameterList(true);
        ZControl* controls[5] = {e.useFirstRangeBox, e.valueControl, e.rangeModeSwitcher, e.maxValueControl,
                                 e.depthControl};
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(controls[i]->enabled, c.enabled[i]) << i;
    }
    // The controls edit the selected row.
    e.selectedTarget = 1;
    second.useFirstRange = false;
    e.RefreshParameterList(false);
    ValueOf(e.depthControl)->Set01(0.25);
    EXPECT_DOUBLE_EQ(second.range.v.real.value, 0.25);
    EXPECT_EQ(Text(dynamic_cast<ZButton*>(e.parameterButton)->GetContent().GetText()),
              Text(Shell().GetParameterID(Other(0))));
}

TEST_F(ModulatorEditorTest, AddDeleteAndTheLastTarget) {
    Target(0, gain);
    Target(1, Other(0));
    Target(2, Other(1));
    ZModulatorEditor& e = Open();
    e.selectedTarget = 1;
    e.RefreshParameterList(false);
    // Cancelling the selector changes nothing.
    SelectorAnswer = -1;
    e.OnAddParameter();
    EXPECT_EQ(Lfo().rows.GetCount(), 3);
    // Adding with the second of three selected inserts the new one as the third and selects it.
    SelectorAnswer = Other(2);
    e.OnAddParameter();
    ASSERT_EQ(Lfo().rows.GetCount(), 4);
    EXPECT_EQ(Lfo().rows[2]->parameterIndex, Other(2));
    EXPECT_EQ(Lfo().rows[2]->valueBackup, Shell().GetParameter(Other(2)));
    EXPECT_EQ(e.selectedTarget, 2);
    EXPECT_EQ(e.list->GetItemCount(), 4);
    EXPECT_EQ(e.list->currentItem, 2);

    // Deleting the first of two leaves the former second, selected.
    while (Lfo().rows.GetCount() > 2)
        Lfo().RemoveTarget(2);
    const int32_t secondParameter = Lfo().rows[1]->parameterIndex;
    Shell().SetParameter(gain, 0.9, false);
    Lfo().rows[0]->valueBackup = 0.3;
    e.selectedTarget = 0;
    e.RefreshParameterList(true);
    e.OnDeleteParameter();
    ASSERT_EQ(Lfo().rows.GetCount(), 1);
    EXPECT_EQ(Lfo().rows[0]->parameterIndex, secondParameter);
    EXPECT_NEAR(Shell().GetParameter(gain), 0.3, 1e-9) << "the removed target's parameter is set back";
    EXPECT_EQ(e.selectedTarget, 0);
    EXPECT_EQ(e.list->GetItemCount(), 1);

    // The only target stays, with the information box.
    ZDialogScript::TakeShown();
    e.OnDeleteParameter();
    EXPECT_EQ(Lfo().rows.GetCount(), 1);
    const auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ZDialogScript::InformationBox);
    EXPECT_EQ(Text(shown[0].message), "There must be at least one parameter for each modulator.");
}

// Deleting a row of two or three: the deleted row's parameter goes back to its backup (none for a
// backup of -1), the rows after it move up, the first row object stays the modulator's.
TEST_F(ModulatorEditorTest, DeletingARowSetsItsParameterBackAndMovesTheOthersUp) {
    const struct {
        int32_t rows;
        int32_t deleted;
        double backup;
        std::vector<int32_t> left; // the parameters (by Other's number) that remain, in order
    } cases[] = {
        {2, 0, 0.3, {1}}, {3, 0, 0.3, {1, 2}}, {3, 1, 0.2, {0, 2}}, {3, 2, 0.7, {0, 1}}, {3, 0, -1.0, {1, 2}},
    };
    for (const auto& c : cases) {
        MakeRig(2);
        for (int32_t r = 0; r < c.rows; ++r)
            Target(r, Other(r)).valueBackup = -1.0;
        Row* first = Lfo().rows[0];
        Lfo().rows[c.deleted]->valueBackup = c.backup;
        const int32_t parameter = Other(c.deleted);
        Shell().SetParameter(parameter, 0.9, false);
        ZModulatorEditor& e = Open();
        e.selectedTarget = c.deleted;
        e.RefreshParameterList(true);
        e.OnDeleteParameter();
        std::vector<int32_t> left;
        for (Row* r : Lfo().rows)
            left.push_back(Shell().GetParameterCount() - 1 - r->parameterIndex);
        EXPECT_EQ(left, c.left) << c.rows << " rows, deleting " << c.deleted;
        EXPECT_EQ(Lfo().rows[0], first);
        EXPECT_NEAR(Shell().GetParameter(parameter), c.backup < 0 ? 0.9 : c.backup, 1e-9)
            << c.rows << " rows, deleting " << c.deleted;
        EXPECT_EQ(e.list->GetItemCount(), c.rows - 1);
    }
}

TEST_F(ModulatorEditorTest, ChoosingAndCheckingTargets) {
    Target(0, gain);
    Target(1, Other(0));
    ZModulatorEditor& e = Open();
    e.selectedTarget = 1;
    e.RefreshParameterList(false);
    SelectorAnswer = Other(3);
    e.OnChooseParameter();
    EXPECT_EQ(SelectorStarts.back(), Other(0)) << "the selector starts at the target's parameter";
    EXPECT_EQ(Lfo().rows[1]->parameterIndex, Other(3));
    EXPECT_EQ(Text(e.list->GetItem(1)->text), Text(Shell().GetParameterID(Other(3))));
    // An item's check box is the target's enable state.
    ZStringListBoxItem* item = e.list->GetItem(1);
    item->flags = uint8_t((item->flags & ~ZItemCheckMask) | 0);
    ZOnItemParams<ZStringListBoxItem*> check;
    check.item = item;
    e.list->onItemCheckChanged.Call(check);
    EXPECT_FALSE(Lfo().rows[1]->parameterEnabled);
}

// The parameter selector runs a loop of its own, in which a plug-in preset may load (a program
// change, the host): a choice for a row the load took away changes none of the rows it left.
TEST_F(ModulatorEditorTest, AChoiceForARowALoadTookAwayChangesNoRow) {
    static ZAudioEffectPluginToAudioPluginAdapter* shell;
    static ZXmlItem* loaded;
    {
        const int32_t storedRows = 2;
        MakeRig(2);
        shell = &Shell();
        for (int32_t r = 0; r < storedRows; ++r)
            Target(r, Other(r)).parameterName = Shell().GetParameterID(Other(r));
        ZXmlItem state;
        Shell().StoreSettings(state, true);
        for (int32_t r = storedRows; r < 3; ++r)
            Target(r, Other(r));
        ZModulatorEditor& e = Open();
        e.selectedTarget = 2;
        e.RefreshParameterList(true);
        loaded = &state;
        ZGetShellUIHooks().parameterSelector = [](ZControl*, const ZParameterSelectorTree&) {
            shell->StoreSettings(*loaded, false);
            return SelectorAnswer;
        };
        SelectorAnswer = Other(5);
        e.OnChooseParameter();
        ZGetShellUIHooks().parameterSelector = &AnswerSelector;
        ASSERT_EQ(Lfo().rows.GetCount(), storedRows);
        for (int32_t r = 0; r < storedRows; ++r)
            EXPECT_EQ(Lfo().rows[r]->parameterIndex, Other(r)) << "row " << r;
        EXPECT_EQ(e.list->GetItemCount(), storedRows);
    }
}

TEST_F(ModulatorEditorTest, TypedValuesAreTheTargetParametersOwnTexts) {
    Row& row = Target(0, gain);
    ZModulatorEditor& e = Open();
    ZValue* value = ValueOf(e.valueControl);
    ASSERT_NE(value, nullptr);
    // "Gain" runs from -24 to +24 dB: a text beyond its range is clamped to 0..1.
    value->SetFromDisplayText(ZString("+99 dB"));
    EXPECT_DOUBLE_EQ(row.value.v.real.value, 1.0);
    value->SetFromDisplayText(ZString("-99 dB"));
    EXPECT_DOUBLE_EQ(row.value.v.real.value, 0.0);
    value->SetFromDisplayText(ZString("0 dB"));
    EXPECT_NEAR(row.value.v.real.value, 0.5, 1e-9);
    EXPECT_EQ(Text(value->GetDisplayText()), Text(Shell().GetParameterValueNameFrom01(gain, 0.5)));
    ZValue* maximal = ValueOf(e.maxValueControl);
    maximal->SetFromDisplayText(ZString("+12 dB"));
    EXPECT_NEAR(row.maxValue.v.real.value, 0.75, 1e-9);
}

TEST_F(ModulatorEditorTest, RandomThenShiftRandomGivesTheModulatorBack) {
    Target(0, gain);
    ZModulatorEditor& e = Open();
    const std::string before = Stored(Lfo());
    e.OnRandom();
    EXPECT_TRUE(e.undoAvailable);
    // What a blend of presets would change.
    Lfo().frequency.v.real.value = 0.77;
    Lfo().mode = ZLFOModePitch;
    Win32InputKey(VK_SHIFT, true);
    e.OnRandom();
    EXPECT_EQ(Stored(Lfo()), before);
    EXPECT_EQ(e.modeTabs->GetSelected(), Lfo().mode) << "the window follows the load";
    // A second undo does nothing.
    Lfo().frequency.v.real.value = 0.33;
    e.OnRandom();
    EXPECT_DOUBLE_EQ(Lfo().frequency.v.real.value, 0.33);
    Win32InputKey(VK_SHIFT, false);
}

TEST_F(ModulatorEditorTest, CopyThenPasteIntoAnotherModulator) {
    Target(0, gain).useFirstRange = true;
    Target(1, Other(0));
    Lfo().mode = ZLFOModeMIDIEnvelope;
    Lfo().envelope.thresholdOn.v.real.value = 0.4;
    ZModulatorEditor& first = Open();
    first.OnCopy();
    const std::string copied = Stored(Lfo());
    ZXmlItem onClipboard;
    ZPasteXMLFromClipboard(ZClipboard::RegisterFormat(ZString("OrvanelModulator")), onClipboard);
    EXPECT_EQ(Text(onClipboard.GetName()), "Modulator");

    auto second = std::make_unique<ZModulatorEditor>(1, &Lfo(1), &Shell());
    second->OnPaste();
    EXPECT_EQ(Stored(Lfo(1)), copied);
    EXPECT_EQ(second->list->GetItemCount(), 2);
    EXPECT_EQ(second->modeTabs->GetSelected(), ZLFOModeMIDIEnvelope);

    // A clipboard text that does not parse changes nothing.
    const std::string kept = Stored(Lfo(1));
    const char broken[] = "<Modulator Frequency=\"0.5\"";
    ZClipboard::SetData(ZClipboard::RegisterFormat(ZString("OrvanelModulator")),
                        ZBuffer::Borrowed(broken, int32_t(sizeof broken - 1)));
    second->OnPaste();
    EXPECT_EQ(Stored(Lfo(1)), kept);
}

TEST_F(ModulatorEditorTest, CaptionTogglesFollowTheAutomationFlags) {
    ZModulatorEditor& e = Open();
    for (const char* name : {"AutomationR", "AutomationW"}) {
        SCOPED_TRACE(name);
        uint8_t& flag = std::string(name) == "AutomationR" ? Lfo().automationR : Lfo().automationW;
        ZCaptionButton* b = CaptionButton(&e, name);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->HasFlag(ZCaptionButton::Checkable));
        ZClickCaptionButton(b);
        EXPECT_EQ(flag, 1);
        ZClickCaptionButton(b);
        EXPECT_EQ(flag, 0);
        // A load shows the stored flag again.
        flag = 1;
        e.OnModulatorChanged();
        EXPECT_TRUE(b->IsChecked());
    }
}
