// The row container against a small plug-in: the edit rows and their push into rows 2 to 4, the
// row text conversion (also when it is entered again), random targets, the value backups and the
// attached object.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/ZRandomState.h"
#include "shell/targets/ZShellTargetTypes.h"
#include "tests/shell/targets/TargetTestPlugin.h"
#include "values/parameters/ZCreateCustomParameter.h"

namespace {

using targettest::Utf8;
using LFORow = ZShellTargetTypes::ZLFOParameter;
using MultiRow = ZShellTargetTypes::ZMultiParameterParameter;
using LFOContainer = ZShellTargetTypes::ZParameterToEditContainer<LFORow>;
using MultiContainer = ZShellTargetTypes::ZParameterToEditContainer<MultiRow>;

ZLock TestTargetLock;

std::string Text(ZPluginParameterInfo& d, const char* text = "") {
    ZString result;
    d.callback(result, d, ZString(text));
    return Utf8(result);
}

class TargetContainer : public ::testing::Test {
protected:
    TargetContainer() {
        gain = plugin.AddParameter("Gain", 0.2);
        frequency = plugin.AddParameter("Frequency", 0.5);
        q = plugin.AddParameter("Q", 0.6);
        pan = plugin.AddParameter("Pan", 0.9);
        container.owner = &plugin;
    }
    LFORow* AddRow(int32_t index) {
        LFORow* row = container.Add(new LFORow());
        row->Bind(index, plugin);
        return row;
    }
    targettest::TestPlugin plugin;
    targettest::TestParameter *gain, *frequency, *q, *pan;
    LFOContainer container{TestTargetLock};
};

TEST_F(TargetContainer, EditDescriptions) {
    const char* const fields[] = {"Value", "MaxValue", "Range"};
    const double defaults[] = {0.5, 0.5, 1.0};
    for (int r = 0; r < 3; ++r)
        for (int f = 0; f < 3; ++f) {
            ZPluginParameterInfo& d = container.editRows[r][f];
            EXPECT_EQ(Utf8(d.name), "Parameter " + std::to_string(r + 2) + " " + fields[f]);
            EXPECT_EQ(d.kind, ZPluginParameterInfo::KindReal);
            EXPECT_EQ(d.v.real.value, defaults[f]);
            EXPECT_EQ(container.pushedEditValues[r * 3 + f], defaults[f]);
        }
    ZPluginParameterInfo& d = container.editRows[1][2];
    EXPECT_EQ(Text(d), "100.0%");
    EXPECT_EQ(Text(d, "25"), "");
    EXPECT_EQ(d.v.real.value, 0.25);
}

TEST_F(TargetContainer, EditRowsArePushedOnlyWhenTheyChange) {
    AddRow(0);
    // One row: moving the edit description of row 2 changes nothing.
    container.editRows[0][0].v.real.value = 0.9;
    container.UpdateTargetValues();
    ASSERT_EQ(container.rows.GetCount(), 1);
    EXPECT_EQ(container.rows[0]->GetValue(), 0.5);

    // A row added later takes the edit value only after the description moves again.
    LFORow* second = AddRow(2);
    container.UpdateTargetValues();
    EXPECT_EQ(second->GetValue(), 0.5);
    container.editRows[0][0].v.real.value = 0.8;
    container.editRows[0][2].v.real.value = 0.3;
    container.UpdateTargetValues();
    EXPECT_EQ(second->GetValue(), 0.8);
    EXPECT_EQ(second->GetRange(), 0.3);
    EXPECT_EQ(second->GetMaxValue(), 0.5);

    // A value edited in the row stays until the host moves the description; a held description
    // pushes its held copy.
    second->value.v.real.value = 0.1;
    container.UpdateTargetValues();
    EXPECT_EQ(second->GetValue(), 0.1);
    container.editRows[0][0].flags |= ZPluginParameterInfo::FlagInterpolating;
    container.editRows[0][0].v.real.interpolated = 0.7;
    container.UpdateTargetValues();
    EXPECT_EQ(second->value.v.real.value, 0.7);

    // Edit rows 3 and 4 reach list rows 2 and 3.
    LFORow* third = AddRow(3);
    LFORow* fourth = AddRow(1);
    container.editRows[1][1].v.real.value = 0.35;
    container.editRows[2][0].v.real.value = 0.65;
    container.UpdateTargetValues();
    EXPECT_EQ(third->GetMaxValue(), 0.35);
    EXPECT_EQ(fourth->GetValue(), 0.65);
    EXPECT_EQ(second->GetMaxValue(), 0.5);
}

TEST_F(TargetContainer, RowTextConversionUsesTheFirstRowsTarget) {
    LFORow* first = AddRow(1);
    LFORow* second = AddRow(3);
    first->value.v.real.value = 0.75;
    EXPECT_EQ(Text(first->value), "12.00 dB");
    // The second row's descriptions speak through the first row's target too.
    second->maxValue.v.real.value = 0.25;
    EXPECT_EQ(Text(second->maxValue), "-12.00 dB");
    // Parsing stores the target's normalised value of the text.
    EXPECT_EQ(Text(first->maxValue, "6 dB"), "");
    EXPECT_EQ(first->maxValue.v.real.value, 0.625);
    // A copy of the description (as the host parameters make) converts the same way.
    ZPluginParameterInfo copy(first->value);
    copy.v.real.value = 0.5;
    EXPECT_EQ(Text(copy), "0.00 dB");

    // Without an owner, and for a copy that outlives its container, the percent form.
    container.owner = nullptr;
    EXPECT_EQ(Text(first->value), "75.0%");
    container.owner = &plugin;
    auto other = std::make_unique<LFOContainer>(TestTargetLock);
    other->owner = &plugin;
    LFORow* row = other->Add(new LFORow());
    row->Bind(0, plugin);
    ZPluginParameterInfo survivor(row->value);
    EXPECT_EQ(Text(survivor), "0.00 dB");
    const int32_t binding = other->GetTextBinding();
    other.reset();
    EXPECT_FALSE(ZRowTextBindings::IsRegistered(binding));
    EXPECT_EQ(Text(survivor), "50.0%");
}

TEST_F(TargetContainer, RowTextConversionEnteredAgainFallsBackToPercent) {
    LFORow* first = container.Add(new LFORow());
    // The first row targets the host parameter over its own value: the parameter's texts ask the
    // conversion back.
    ZCreateCustomParameter(plugin, first->value, ZString("Modulator 1"), 0);
    plugin.RebuildParameterIndex();
    const int32_t self = plugin.FindParameterByID(ZString("Modulator 1 - Value"));
    ASSERT_GE(self, 0);
    first->Bind(self, plugin);
    first->value.v.real.value = 0.75;
    EXPECT_EQ(Text(first->value), "75.0%");
    EXPECT_EQ(Text(first->value, "40"), "");
    EXPECT_DOUBLE_EQ(first->value.v.real.value, 0.4);
    EXPECT_EQ(container.formatDepth, 0);
    EXPECT_EQ(container.parseDepth, 0);
    EXPECT_EQ(Utf8(plugin.GetParameterValueName(self)), "40.0%");
}

TEST_F(TargetContainer, BindTargetCallbacksRebindsLoadedRows) {
    LFORow* first = AddRow(1);
    // A row taken over from a copy (as loading does) speaks through this container again.
    LFORow loaded;
    loaded.value.v.real.value = 1.0;
    *first = loaded;
    first->Bind(1, plugin);
    container.BindTargetCallbacks();
    EXPECT_EQ(first->value.reservedWord1, container.GetTextBinding());
    EXPECT_EQ(Text(first->value), "24.00 dB");
}

TEST_F(TargetContainer, SelectedRowTexts) {
    LFORow* row = AddRow(3);
    row->value.v.real.value = 0.25;
    EXPECT_EQ(Utf8(row->GetValueText(plugin, false)), "-12.00 dB");
    row->SetValueFromText(plugin, true, ZString("100 dB"));
    EXPECT_EQ(row->GetMaxValue(), 1.0);
    row->SetValueFromText(plugin, false, ZString("-36 dB"));
    EXPECT_EQ(row->GetValue(), 0.0);
    row->SetValueFromText(plugin, false, ZString("12 dB"));
    EXPECT_EQ(row->GetValue(), 0.75);
}

TEST(TargetRandom, ExcludedTextsIndexOrderAndTheGeneratorsPick) {
    targettest::TestPlugin plugin;
    plugin.AddParameter("Gain", 0.1);               // 0: candidate 0
    plugin.AddParameter("LFO 1 Rate");              // excluded
    plugin.AddParameter("Frequency", 0.5, false);   // not randomizable
    plugin.AddParameter("MultiParameter 2 Value");  // excluded
    plugin.AddParameter("Q", 0.4);                  // 4: candidate 1
    plugin.AddParameter("Band Shape");              // excluded
    plugin.AddParameter("Synchronization Beats");   // excluded
    plugin.AddParameter("MIDI controllers 3");      // excluded
    plugin.AddParameter("MIDI note controllers 1"); // excluded
    plugin.AddParameter("Pan", 0.7);                // 9: candidate 2
    // From state 1 the draws are 41, 18467 and 6334: candidates 2, 2 and 1.
    ZRandomState::Set(1);
    const int32_t expected[] = {9, 9, 4};
    for (int32_t index : expected) {
        LFORow row;
        row.parameterEnabled = false;
        row.AssignRandomTarget(plugin);
        EXPECT_EQ(row.parameterIndex, index);
        EXPECT_EQ(Utf8(row.parameterName), Utf8(plugin.GetParameterID(index)));
        EXPECT_EQ(row.valueBackup, plugin.GetParameter(index));
        EXPECT_TRUE(row.parameterEnabled);
    }
    // The draw keeps the low 15 bits of the upper half, as every draw of the parameter API: from
    // state 10023 the next state is 2147583310, whose upper half 32769 gives 1 (candidate 1, not
    // the candidate 0 that all 16 bits would pick).
    ZRandomState::Set(10023);
    LFORow row;
    row.AssignRandomTarget(plugin);
    EXPECT_EQ(row.parameterIndex, 4);
    EXPECT_EQ(ZRandomState::Get(), 2147583310u);
}

TEST(TargetRandom, NoCandidateLeavesTheRowButEnablesIt) {
    targettest::TestPlugin plugin;
    plugin.AddParameter("LFO 1 Rate");
    plugin.AddParameter("Gain", 0.3, false);
    LFORow row;
    row.Bind(1, plugin);
    row.parameterEnabled = false;
    row.AssignRandomTarget(plugin);
    EXPECT_EQ(row.parameterIndex, 1);
    EXPECT_EQ(Utf8(row.parameterName), "Gain");
    EXPECT_EQ(row.valueBackup, 0.3);
    EXPECT_TRUE(row.parameterEnabled);
}

TEST_F(TargetContainer, BackupRestoreAndDisable) {
    LFORow* a = AddRow(0);
    LFORow* b = AddRow(2);
    LFORow* c = AddRow(3);
    b->parameterEnabled = false;
    container.BackupTargets();
    EXPECT_EQ(a->valueBackup, 0.2);
    EXPECT_EQ(b->valueBackup, 0.6);
    EXPECT_EQ(c->valueBackup, 0.9);

    // Restoring writes the backups of the enabled rows only.
    gain->value = q->value = pan->value = 0.0;
    gain->writes.clear();
    container.RestoreTargets();
    EXPECT_EQ(gain->value, 0.2);
    EXPECT_EQ(q->value, 0.0);
    EXPECT_EQ(pan->value, 0.9);
    EXPECT_EQ(gain->writes.size(), 1u);
    // A row without a backup is not written.
    a->valueBackup = -1;
    gain->value = 0.0;
    container.RestoreTargets();
    EXPECT_EQ(gain->value, 0.0);

    // Disabling restores only an enabled source, and clears its switch and "Enabled" either way.
    ZPluginParameterInfo enabled;
    enabled.SetBool("Enabled", "Enabled", ZString(), false);
    uint8_t enableSwitch = 1;
    pan->value = 0.0;
    container.DisableAndRestore(enabled, enableSwitch);
    EXPECT_EQ(pan->value, 0.0);
    EXPECT_EQ(enableSwitch, 0);
    enabled.v.boolean.value = 1;
    enableSwitch = 1;
    container.DisableAndRestore(enabled, enableSwitch);
    EXPECT_EQ(pan->value, 0.9);
    EXPECT_EQ(enableSwitch, 0);
    EXPECT_EQ(enabled.v.boolean.value, 0);
}

TEST_F(TargetContainer, EnableSwitchBacksUpAndWritesBack) {
    LFORow* a = AddRow(0);
    LFORow* b = AddRow(3);
    b->parameterEnabled = false;
    ZPluginParameterInfo enabled;
    enabled.SetBool("Enabled", "Enabled", ZString(), false);
    container.ApplyEnableSwitch(true, enabled);
    EXPECT_EQ(enabled.v.boolean.value, 1);
    EXPECT_EQ(a->valueBackup, 0.2);
    EXPECT_EQ(b->valueBackup, 0.9);
    gain->value = pan->value = 0.0;
    container.ApplyEnableSwitch(false, enabled);
    EXPECT_EQ(enabled.v.boolean.value, 0);
    // Switching off writes the enabled rows' backups back; a row that is not enabled never wrote
    // its target, so a change made there meanwhile stays.
    EXPECT_EQ(gain->value, 0.2);
    EXPECT_EQ(pan->value, 0.0);
}

TEST(TargetContainerLife, AttachedObjectAndMultiParameterRows) {
    struct Watched : ZObject {
        explicit Watched(bool& gone) : gone(gone) {}
        ~Watched() override { gone = true; }
        bool& gone;
    };
    bool ownedGone = false, keptGone = false;
    auto kept = std::make_unique<Watched>(keptGone);
    {
        MultiContainer owned(TestTargetLock);
        owned.SetAttachedObject(new Watched(ownedGone), true);
        MultiRow* row = owned.Add(new MultiRow());
        EXPECT_EQ(row->bankValues[20], 0.5f);
        EXPECT_TRUE(row->interpolate);
        MultiContainer borrowing(TestTargetLock);
        borrowing.SetAttachedObject(kept.get(), false);
    }
    EXPECT_TRUE(ownedGone);
    EXPECT_FALSE(keptGone);
}

TEST(TargetRowCopy, CopiesSettingsButNoHostParameter) {
    LFORow row;
    row.value.v.real.value = 0.3;
    row.rangeMode = ZRangeModeDownOnly;
    row.valueBackup = 0.4;
    row.learnMinimum = 0.1;
    row.learnPlaceholder = true;
    row.value.customParameter = reinterpret_cast<ZObject*>(&row);
    LFORow copy(row);
    EXPECT_EQ(copy.GetValue(), 0.3);
    EXPECT_EQ(copy.rangeMode, ZRangeModeDownOnly);
    EXPECT_EQ(copy.valueBackup, 0.4);
    EXPECT_EQ(copy.learnMinimum, 0.1);
    EXPECT_TRUE(copy.learnPlaceholder);
    EXPECT_EQ(copy.value.customParameter, nullptr);
    // The learn marks start untouched.
    LFORow fresh;
    EXPECT_EQ(fresh.learnMinimum, -1);
    EXPECT_EQ(fresh.learnMaximum, -1);
    EXPECT_FALSE(fresh.learnPlaceholder);
}

} // namespace
