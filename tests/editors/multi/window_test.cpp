// The multiparameter editor window: its name, title, rows and help texts, the enabling of the
// range controls, the target list's commands, the value texts, the modes, copy and paste, and the
// stored bank counts the window must live with.

#include "tests/editors/multi/MultiEditorFixture.h"

#include "controls/ZButton.h"
#include "controls/ZColorBox.h"
#include "controls/ZListBoxT.h"
#include "controls/edit/ZEdit.h"
#include "controls/menu/ZMenu.h"
#include "controls/value/ZSwitcher.h"
#include "editors/envelope/ZEnvelopeEditor.h"
#include "gui/layout/ZLayoutGrid.h"
#include "io/ZClipboard.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace multieditor;

// Drives the multiparameter editor against the fixture's plug-in shell: a test binds rows with
// Target, opens a window, calls the editor's handlers or loads a state, then compares the controls
// with the rows behind them. Rows are often written directly, behind the window's back, so
// selecting a target or changing a row is followed by RefreshTargets before the controls are read.
// Whole documents are compared as the XML text that Store writes. The later tests open the window
// through the shell, so that a settings load can find it, and run the global event queue to let
// deferred work reach it.
TEST_F(MultiEditorTest, WindowNameTitleRowsAndHelpTexts) {
    // The index is zero-based while the name and caption count from one, so index 2 gives
    // "MultiParameterEditor3".
    ZMultiParameterEditor& e = Open(2);
    EXPECT_EQ(Text(e.GetName()), "MultiParameterEditor3");
    EXPECT_EQ(Text(e.GetCaption()), "Multiparameter 3");
    EXPECT_EQ(e.minClientSizeX, 300);
    EXPECT_FALSE(e.saveSubControlState);

    // The top panel's rows in order, Switch time over 3 columns and the two buttons over 2.
    ZControl* global = Find(&e, "global");
    ASSERT_NE(global, nullptr);
    // Collects the named children in layout order and then drops names that are not expected rows.
    // An extra named control therefore does no harm, while a missing, repeated or moved row makes
    // the two lists differ.
    std::vector<std::string> order;
    for (ZControl* c : global->GetChildren())
        if (!c->GetName().IsEmpty()) order.push_back(Text(c->GetName()));
    const std::vector<std::string> rows = {"Name",       "Group",      "Mode", "ValueMode",
                                           "SwitchTime", "SetDefault", "Info"};
    std::vector<std::string> named;
    for (const std::string& n : order)
        if (std::find(rows.begin(), rows.end(), n) != rows.end()) named.push_back(n);
    EXPECT_EQ(named, rows);
    EXPECT_EQ(ZLayoutGrid::GetColumnSpan(Find(global, "SwitchTime")), 3);
    EXPECT_EQ(ZLayoutGrid::GetColumnSpan(Find(global, "SetDefault")), 2);
    EXPECT_EQ(ZLayoutGrid::GetColumnSpan(Find(global, "Info")), 2);

    // The help texts are compared character for character, markup and spaces included, so an edit
    // to one in the editor has to be made here as well.
    const struct {
        const char* control;
        const char* help;
    } helps[] = {
        {"SetDefault", "<name>Set current value as defaut</name> stores current value as default one for the "
                       "multiparameter."},
        {"MultiParamParameters",
         "<name>Parameters panel</name> configures how the multiparameter assignes values to the target "
         "parameters."},
        {"add",
         "<name><img icon=add> button</name> adds a parameter to the list of controlled parameters. "
         "Alternativelly "
         "you can use the learn feature available by right clicking the multiparameter button for example."},
        {"Save", "<name><img icon=save> button</name> saves the bank settings by storing current values of "
                 "all associated "
                 "parameters into the particular bank."},
        {"Random", "<name>R button</name> loads random settings to the bank."},
    };
    for (const auto& h : helps) {
        ZControl* c = Find(&e, h.control);
        ASSERT_NE(c, nullptr) << h.control;
        EXPECT_EQ(Text(c->GetHelp()), h.help) << h.control;
    }
}

// Target 0 has no earlier row to borrow a range from, so its box is disabled and a set flag has no
// effect. For a later target the flag disables the mode switcher and all three trackers. Otherwise
// the mode picks the trackers: interval uses value and maximum, the other two modes use value and
// depth. For example, target 1 with the flag off and interval mode has everything enabled but the
// depth.
TEST_F(MultiEditorTest, RangeControlsFollowTargetAndRangeMode) {
    Target(0, gain);
    Target(1, Other(0));
    const struct {
        int32_t target;
        bool useFirst;
        int32_t mode;
        bool useFirstEnabled, rangeMode, value, maxValue, depth;
    } cases[] = {
        {0, false, ZRangeModeUpAndDown, false, true, true, false, true},
        {0, true, ZRangeModeInterval, false, true, true, true, false}, // the first ignores the flag
        {1, true, ZRangeModeUpAndDown, true, false, false, false, false},
        {1, true, ZRangeModeInterval, true, false, false, false, false},
        {1, false, ZRangeModeInterval, true, true, true, true, false},
        {1, false, ZRangeModeFullRange, true, true, true, false, true},
    };
    for (const auto& c : cases) {
        Row& row = *Mp().rows[c.target];
        // The row is set before the window opens, but the window need not open on this target, so
        // the selection is set and refreshed by hand before the controls are read.
        row.useFirstRange = c.useFirst;
        row.rangeMode = c.mode;
        ZMultiParameterEditor& e = Open();
        e.selectedTarget = c.target;
        e.RefreshTargets();
        EXPECT_EQ(e.useFirstRangeBox->enabled, c.useFirstEnabled) << c.target << c.mode;
        EXPECT_EQ(e.rangeModeSwitcher->enabled, c.rangeMode) << c.target << c.mode;
        EXPECT_EQ(e.valueTracker->enabled, c.value) << c.target << c.mode;
        EXPECT_EQ(e.maxValueTracker->enabled, c.maxValue) << c.target << c.mode;
        EXPECT_EQ(e.depthTracker->enabled, c.depth) << c.target << c.mode;
    }
}

TEST_F(MultiEditorTest, RangeTrackersShareOneRowOutsideEditorModeZero) {
    // Editor mode 0: a row each in the two-column grid; any other mode: one six-column row.
    const struct {
        int32_t editorMode;
        int32_t columns;
        bool oneRow;
    } cases[] = {{0, 2, false}, {1, 6, true}};
    for (const auto& c : cases) {
        // The mode has to be set before Open, since the layout is inspected straight after it.
        rig->plugin.defaultEditorMode = c.editorMode;
        ZMultiParameterEditor& e = Open();
        ZControl* range = Find(&e, "Range");
        ASSERT_NE(range, nullptr);
        ZControl* trackers[3] = {e.valueTracker, e.maxValueTracker, e.depthTracker};
        // A null holder and rows of -1 mean "not found", so a tracker that is absent from the
        // grids fails by its index below instead of passing as row 0.
        ZLayoutGrid* holder = nullptr;
        int32_t rowOf[3] = {-1, -1, -1};
        // The range group may hold several layouts, and those that are not grids are skipped. The
        // holder ends up as the last grid in which a tracker was found, and its column count is
        // the one checked.
        for (ZLayout* l : range->GetLayouts()) {
            auto* g = dynamic_cast<ZLayoutGrid*>(l);
            if (!g) continue;
            for (int32_t r = 0; r < g->GetRowCount(); ++r)
                for (int32_t col = 0; col < g->GetColumnCount(); ++col)
                    for (int32_t t = 0; t < 3; ++t)
                        if (g->GetCell(col, r) == trackers[t]) {
                            holder = g;
                            rowOf[t] = r;
                        }
        }
        ASSERT_NE(holder, nullptr) << c.editorMode;
        EXPECT_EQ(holder->GetColumnCount(), c.columns) << c.editorMode;
        for (int32_t t = 0; t < 3; ++t)
            EXPECT_GE(rowOf[t], 0) << c.editorMode << " " << t;
        // Three trackers found nowhere would also compare equal here, which is why the rows are
        // first checked to be 0 or more.
        const bool oneRow = rowOf[0] == rowOf[1] && rowOf[1] == rowOf[2];
        EXPECT_EQ(oneRow, c.oneRow) << c.editorMode;
        if (!c.oneRow) {
            EXPECT_LT(rowOf[0], rowOf[1]);
            EXPECT_LT(rowOf[1], rowOf[2]);
        }
    }
}

TEST_F(MultiEditorTest, AddDeleteChooseAndCheckTargets) {
    Target(0, Other(0));
    Target(1, Other(1));
    Target(2, Other(2));
    ZMultiParameterEditor& e = Open();
    // With index 1 selected, the new row goes in at index 2 and the old third row moves to index
    // 3. The check box part at the end relies on that fourth row.
    e.selectedTarget = 1;
    e.RefreshTargets();

    // Adding after the second of three: the new target is the third, selected.
    SelectorAnswer = gain;
    e.OnAddTarget();
    ASSERT_EQ(Mp().rows.GetCount(), 4);
    EXPECT_EQ(Mp().rows[2]->parameterIndex, gain);
    EXPECT_EQ(Text(Mp().rows[2]->parameterName), "Gain");
    // The backup of a fresh row is the parameter's value at the moment of binding.
    EXPECT_DOUBLE_EQ(Mp().rows[2]->valueBackup, Shell().GetParameter(gain));
    EXPECT_EQ(e.selectedTarget, 2);
    EXPECT_EQ(e.targetList->currentItem, 2);
    EXPECT_EQ(e.targetList->GetItemCount(), 4);
    ASSERT_FALSE(SelectorStarts.empty());
    EXPECT_EQ(SelectorStarts.back(), 0); // the selector starts at parameter 0

    // Cancelling the selector changes nothing.
    SelectorAnswer = -1;
    // The whole stored document is kept as text, so a cancelled add or choose that touched any
    // stored field would show, not just a changed row count.
    const std::string before = [&] {
        ZXmlItem item;
        Mp().Store(ZStoreArchive(ZStoreArchive::Save, &item));
        return XmlText(item);
    }();
    e.OnAddTarget();
    e.OnChooseParameter();
    ZXmlItem after;
    Mp().Store(ZStoreArchive(ZStoreArchive::Save, &after));
    EXPECT_EQ(XmlText(after), before);

    // Choosing re-binds the selected target, with the current value as backup.
    SelectorAnswer = Other(3);
    // Selects a row other than the one just added, to show that choosing acts on the selection.
    e.selectedTarget = 0;
    e.RefreshTargets();
    e.OnChooseParameter();
    EXPECT_EQ(Mp().rows[0]->parameterIndex, Other(3));
    EXPECT_DOUBLE_EQ(Mp().rows[0]->valueBackup, Shell().GetParameter(Other(3)));
    EXPECT_EQ(Text(Mp().rows[0]->parameterName), Text(Shell().GetParameterID(Other(3))));
    EXPECT_EQ(Text(e.parameterButton->GetContent().GetText()), Text(Shell().GetParameterID(Other(3))));

    // Ticking an item's check box sets that target's enabled state.
    ZStringListBoxItem* item = e.targetList->GetItem(3);
    // No click is simulated: the check bits are written into the item and the handler is called
    // with it. Clearing the masked bits means unticked, and setting bit 0 afterwards means ticked.
    item->flags = uint8_t((item->flags & ~ZItemCheckMask) | 0);
    ZOnItemParams<ZStringListBoxItem*> check;
    check.item = item;
    e.OnTargetCheck(&check);
    EXPECT_FALSE(Mp().rows[3]->parameterEnabled);
    item->flags = uint8_t(item->flags | 1);
    e.OnTargetCheck(&check);
    EXPECT_TRUE(Mp().rows[3]->parameterEnabled);
}

TEST_F(MultiEditorTest, DeletingTheFirstKeepsItsRecordAndTheLastIsRefused) {
    ZMultiParameter& mp = Mp();
    mp.mode = ZMultiParameterModeBanks;
    Target(0, Other(0));
    // The second row gets settings of its own, so that the surviving record can be recognised as
    // having taken over all of them and not just the parameter index.
    Row& second = Target(1, Other(1));
    second.interpolate = false;
    second.rangeMode = ZRangeModeInterval;
    // Gives each bank a different value, such as 0.15 for bank 6, so that shifted or partly copied
    // banks would be noticed.
    for (int32_t b = 0; b < Row::BankValueCount; ++b)
        second.bankValues[b] = float(b) / 40;
    Row* firstRecord = mp.rows[0];
    ZMultiParameterEditor& e = Open();
    e.selectedTarget = 0;
    e.RefreshTargets();
    e.OnDeleteTarget();
    ASSERT_EQ(mp.rows.GetCount(), 1);
    // The record object of row 0 must stay the same while its contents become those of the second
    // row. A pointer held to the first record thus remains valid across the delete.
    EXPECT_EQ(mp.rows[0], firstRecord);
    EXPECT_EQ(mp.rows[0]->parameterIndex, Other(1));
    EXPECT_FALSE(mp.rows[0]->interpolate);
    EXPECT_EQ(mp.rows[0]->rangeMode, ZRangeModeInterval);
    for (int32_t b = 0; b < Row::BankValueCount; ++b)
        EXPECT_FLOAT_EQ(mp.rows[0]->bankValues[b], float(b) / 40);
    EXPECT_EQ(e.selectedTarget, 0);

    // Empties the list of shown dialogs so that the count below covers this delete alone. The
    // box's answer has to be queued before the call that opens it.
    ZDialogScript::TakeShown();
    ZDialogScript::AnswerBox(1);
    e.OnDeleteTarget();
    EXPECT_EQ(mp.rows.GetCount(), 1);
    const auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ZDialogScript::InformationBox);
    EXPECT_EQ(Text(shown[0].message), "There must be at least one parameter for each modulator.");
}

TEST_F(MultiEditorTest, ValueTextsAreTheTargetParametersOwn) {
    Target(0, gain);
    ZMultiParameterEditor& e = Open();
    Row& row = *Mp().rows[0];
    // Written past the tracker, so the refresh is what brings the value into the control.
    row.value.v.real.value = 0.75;
    e.RefreshTargets();
    ZValue* value = e.valueTracker->GetValue();
    // The expected text is asked of the shell instead of being spelled out, which ties the tracker
    // to the parameter's own formatting.
    EXPECT_EQ(Text(value->GetDisplayText()), Text(Shell().GetParameterValueNameFrom01(gain, 0.75)));
    // A typed text is the plug-in's to read, clamped to 0..1.
    TypeInto(e.valueTracker, "+99 dB");
    // +99 dB lies above the top of the gain's range and lands on 1, and -99 dB below its bottom
    // lands on 0.
    EXPECT_DOUBLE_EQ(row.value.v.real.value, 1.0);
    TypeInto(e.valueTracker, "-99 dB");
    EXPECT_DOUBLE_EQ(row.value.v.real.value, 0.0);
    TypeInto(e.maxValueTracker, "0 dB");
    // 0 dB is the middle of this gain's range, hence 0.5. A tolerance is used because the number
    // comes from a text conversion.
    EXPECT_NEAR(row.maxValue.v.real.value, 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(row.value.v.real.value, 0.0); // each tracker writes its own field
}

TEST_F(MultiEditorTest, ModesSwitchPanelsAndBankCountHidesColumnsOnly) {
    ZMultiParameter& mp = Mp();
    Target(0, gain);
    ZMultiParameterEditor& e = Open();
    // The list ends with the mode it began with, so leaving the banks mode is checked as well as
    // entering it.
    const struct {
        int32_t mode;
        bool switchTime;
        bool banks;
    } modes[] = {{ZMultiParameterModeNormal, false, false},
                 {ZMultiParameterModeSwitch, true, false},
                 {ZMultiParameterModeTrigger, true, false},
                 {ZMultiParameterModeBanks, false, true},
                 {ZMultiParameterModeNormal, false, false}};
    for (const auto& m : modes) {
        ChooseMode(e, m.mode);
        EXPECT_EQ(mp.mode, m.mode);
        EXPECT_EQ(e.switchTimeTracker->enabled, m.switchTime) << m.mode;
        EXPECT_EQ(e.bankPanel->IsVisible(), m.banks) << m.mode;
        EXPECT_EQ(e.normalPanel->IsVisible(), !m.banks) << m.mode;
    }

    // The count is put straight into the model while the mode is normal. Choosing banks is then a
    // real change of mode, after which the columns must show the new count.
    mp.bankCount = 8;
    ChooseMode(e, ZMultiParameterModeBanks);
    for (int32_t i = 0; i < ZMultiParameterEditor::BankColumns; ++i)
        EXPECT_EQ(e.bankColumns[i]->IsVisible(), i < 8) << i;
    // Bank 6 is visible with 8 banks and hidden with 3. Its value must survive the lower count, so
    // that raising the count again finds it intact.
    mp.rows[0]->bankValues[6] = 0.125f;
    // The text goes into the tracker's value, and the handler is then called explicitly to carry
    // it into the model and the columns.
    e.bankCountTracker->GetValue()->SetFromDisplayText(ZString("3"));
    e.OnBankCountChanged();
    EXPECT_EQ(mp.bankCount, 3);
    for (int32_t i = 0; i < ZMultiParameterEditor::BankColumns; ++i)
        EXPECT_EQ(e.bankColumns[i]->IsVisible(), i < 3) << i;
    EXPECT_FLOAT_EQ(mp.rows[0]->bankValues[6], 0.125f);
}

TEST_F(MultiEditorTest, CopyThenPasteIntoAnotherWindowGivesTheSameDocument) {
    ZMultiParameter& from = Mp(0);
    from.name = ZString("Drive");
    from.group = ZString("Tone");
    from.mode = ZMultiParameterModeBanks;
    from.bankCount = 5;
    Target(0, gain);
    // 0.625 is exact in binary, so rounding cannot blur the comparison of the two documents.
    Target(1, Other(0)).bankValues[3] = 0.625f;
    // The source editor is built directly on multiparameter 0, leaving the fixture's window free
    // for the paste target.
    ZMultiParameterEditor source(0, &from, &Shell());
    source.OnCopy();
    ZXmlItem copied;
    from.Store(ZStoreArchive(ZStoreArchive::Save, &copied));

    ZMultiParameterEditor& target = Open(1);
    // Counts button updates of multiparameter 1 alone. The hook is installed after the window
    // opens and the counter is then zeroed, so the single call expected below comes from the
    // paste.
    ZGetMultiParameterUIHooks().multiParameterButton = [](ZAudioEffectPluginToAudioPluginAdapter&, int32_t k,
                                                          const ZString&, int32_t, bool, bool) {
        if (k == 1) ++ButtonCalls;
    };
    ButtonCalls = 0;
    target.OnPaste();
    ZXmlItem pasted;
    Mp(1).Store(ZStoreArchive(ZStoreArchive::Save, &pasted));
    EXPECT_EQ(XmlText(pasted), XmlText(copied));
    EXPECT_EQ(Text(target.nameEdit->GetText()), "Drive");
    EXPECT_EQ(Text(target.groupEdit->GetText()), "Tone");
    EXPECT_EQ(ButtonCalls, 1);
    // The pasted mode has to reach the panels too, not just the model.
    EXPECT_TRUE(target.bankPanel->IsVisible());

    // A clipboard that does not hold a readable multiparameter changes nothing.
    const int32_t format = ZClipboard::RegisterFormat(ZString("OrvanelMultiParameter"));
    // Three kinds of refusal: well-formed XML with another root element, text that is not XML, and
    // a block one byte over the size limit.
    for (const std::string& junk : {std::string("<Other Name=\"x\"/>"), std::string("not xml <"),
                                    std::string(size_t(ZMultiParameter::MaxClipboardBytes) + 1, ' ')}) {
        ZBuffer bytes;
        bytes.Allocate(int32_t(junk.size()));
        std::copy(junk.begin(), junk.end(), reinterpret_cast<char*>(bytes.GetData()));
        ZClipboard::SetData(format, bytes);
        // The name box gets a text that differs from the stored "Drive", so a refused paste that
        // still refreshed the controls would overwrite it and be caught.
        target.nameEdit->SetText(ZString("kept"));
        target.OnPaste();
        ZXmlItem again;
        Mp(1).Store(ZStoreArchive(ZStoreArchive::Save, &again));
        EXPECT_EQ(XmlText(again), XmlText(copied)) << junk.substr(0, 20);
        EXPECT_EQ(Text(target.nameEdit->GetText()), "kept");
    }
}

TEST_F(MultiEditorTest, StoredBankCountsOutsideTheRange) {
    Target(0, gain);
    const struct {
        int32_t stored;
        int32_t columns;
    } cases[] = {{1, 2}, {0, 2}, {25, 20}, {-3, 2}};
    // The window shows the stored count clamped to 2..20: 1, 0 and -3 give two columns and 25
    // gives twenty. The model keeps the number it was given.
    for (const auto& c : cases) {
        ZMultiParameter& mp = Mp();
        mp.mode = ZMultiParameterModeBanks;
        mp.bankCount = c.stored;
        ZMultiParameterEditor& e = Open();
        EXPECT_EQ(e.GetBankCount(), c.columns) << c.stored;
        int32_t visible = 0;
        for (ZControl* column : e.bankColumns)
            visible += column->IsVisible();
        EXPECT_EQ(visible, c.columns) << c.stored;
        // Opening, loading and the indicators leave the stored count alone.
        e.GoToBank(1);
        e.UpdateBankIndicators();
        EXPECT_EQ(mp.bankCount, c.stored);
        const double v = ZShellTargetTypes::ZParameterLink::Read(mp.value);
        // Going to bank 1 must leave a usable value between 0 and 1 even when the stored count
        // cannot place that bank. For stored counts of 1 or less the value is exactly 0.
        EXPECT_TRUE(v >= 0 && v <= 1) << c.stored;
        if (c.stored <= 1) EXPECT_EQ(v, 0.0) << c.stored;
        // The process menu follows the clamped count as the columns do. It is closed before the
        // next case opens a window again.
        e.OpenBankProcess(0);
        EXPECT_EQ(e.processMenu->GetItemCount(), c.columns) << c.stored;
        e.processMenu->Close(0);
    }
}

TEST_F(MultiEditorTest, LoadingSettingsUnderTheOpenWindowRebindsItToTheNewTargets) {
    // A load makes the target records after the first anew: the window must not keep editing
    // (or drawing) the old ones.
    Target(0, gain);
    Target(1, Other(0)).invert = true;
    // Opened through the shell and not with the fixture's Open, so that ZFindMultiParameterEditor
    // finds it. The test then has to close it itself.
    Shell().OpenMultiParameterEditor(0);
    ASSERT_NE(ZFindMultiParameterEditor(Shell(), 0), nullptr);
    ZMultiParameterEditor& e = *ZFindMultiParameterEditor(Shell(), 0);
    e.selectedTarget = 1;
    e.RefreshTargets();
    ZXmlItem state;
    // The second argument picks the direction: true saves into the item, false loads from it.
    // Invert is saved as true and then cleared, so finding it true afterwards proves that the load
    // wrote the row.
    Shell().StoreSettings(state, true);
    Mp().rows[1]->invert = false;
    Shell().StoreSettings(state, false);
    ASSERT_EQ(Mp().rows.GetCount(), 2);
    Row& loaded = *Mp().rows[1];
    EXPECT_TRUE(loaded.invert);
    // No events are run between the load and this check: a load on the window's own thread must
    // rebind it at once. The address is compared because a graph left on the old record could
    // still show equal points.
    EXPECT_EQ(e.shapeControl->graph.GetEnvelope(), &loaded.shape);
    EXPECT_EQ(e.invertBox->GetCheckState(), 1);
    EXPECT_EQ(e.targetList->GetItemCount(), 2);
    // An edit in the window reaches the loaded record.
    e.invertBox->Toggle(0, 0);
    // Runs whatever the toggle has queued before the row is read.
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_FALSE(loaded.invert);
    e.CloseAll();
    ZGlobalEventProcessor.ExecuteEvents();
}

// A preset load that leaves fewer rows than the selected index: the window selects the last row
// and edits it.
TEST_F(MultiEditorTest, APresetLoadBeyondTheSelectedRowSelectsTheLast) {
    Target(0, gain);
    Target(1, Other(0));
    ZXmlItem two;
    // Saved while there are two rows. The third is added afterwards, so loading this item shrinks
    // the list from three to two and leaves selected index 2 past the end.
    Shell().StoreSettings(two, true);
    Target(2, Other(1));
    Shell().OpenMultiParameterEditor(0);
    ZMultiParameterEditor* e = ZFindMultiParameterEditor(Shell(), 0);
    ASSERT_NE(e, nullptr);
    e->selectedTarget = 2;
    e->RefreshTargets();
    Shell().StoreSettings(two, false);
    ZGlobalEventProcessor.ExecuteEvents();
    ASSERT_EQ(Mp().rows.GetCount(), 2);
    // The selection falls back from 2 to 1, the last remaining index, and the list and the
    // envelope graph must agree with it.
    EXPECT_EQ(e->selectedTarget, 1);
    EXPECT_EQ(e->targetList->GetItemCount(), 2);
    EXPECT_EQ(e->targetList->currentItem, 1);
    EXPECT_EQ(e->shapeControl->graph.GetEnvelope(), &Mp().rows[1]->shape);
    e->CloseAll();
    ZGlobalEventProcessor.ExecuteEvents();
}

// A host loads its state on a thread of its own while the GUI thread is inside the open window,
// its lock held (a target's value text asks the plug-in, which reads it under the processing lock
// the load holds). The load must not wait for the window; the window shows the loaded rows once
// the GUI thread runs its calls, one call for any number of loads.
TEST_F(MultiEditorTest, AStateLoadOnAHostThreadLeavesTheWindowToTheGUIThread) {
    Target(0, gain);
    Target(1, Other(0));
    ZXmlItem two;
    Shell().StoreSettings(two, true);
    Target(2, Other(1));
    Shell().OpenMultiParameterEditor(0);
    ZMultiParameterEditor* e = ZFindMultiParameterEditor(Shell(), 0);
    ASSERT_NE(e, nullptr);
    e->selectedTarget = 2;
    e->RefreshTargets();
    // Opening the window may already have updated buttons, so later counts are compared with this
    // one and not with zero.
    const int32_t buttonCalls = ButtonCalls;

    std::atomic<bool> loaded{false};
    // Declared outside the locked block so that it can be joined after the lock is gone. Joining
    // under the lock would hang for good if a load did wait for the window.
    std::thread host;
    {
        ZWindowLock lock(e, true);
        host = std::thread([&] {
            // Two loads in a row, to show that the second adds no further pending call to the
            // first.
            Shell().StoreSettings(two, false);
            Shell().StoreSettings(two, false);
            loaded = true;
        });
        // The wait is bounded, so a load that blocks on the window shows up as a failed check
        // after five seconds and not as a hung test.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!loaded && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(loaded) << "the load waited for a window the GUI thread holds";
    }
    host.join();
    ASSERT_EQ(Mp().rows.GetCount(), 2);
    // The model already has two rows while the list still shows three: the window stays behind
    // until the queued call runs here on the GUI thread.
    EXPECT_EQ(e->targetList->GetItemCount(), 3) << "nothing of the window ran on the host's thread";
    EXPECT_EQ(ButtonCalls, buttonCalls);
    EXPECT_EQ(Shell().guiRefreshEvent.GetPendingCount(), 1) << "one call takes both loads";
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_GT(ButtonCalls, buttonCalls);
    EXPECT_EQ(e->selectedTarget, 1);
    EXPECT_EQ(e->targetList->GetItemCount(), 2);
    EXPECT_EQ(e->shapeControl->graph.GetEnvelope(), &Mp().rows[1]->shape);
    e->CloseAll();
    ZGlobalEventProcessor.ExecuteEvents();
}

// The parameter selector runs a loop of its own, in which a plug-in preset may load (a program
// change, the host): a choice for a row the load took away changes none of the rows it left.
TEST_F(MultiEditorTest, AChoiceForARowALoadTookAwayChangesNoRow) {
    // The selector lambda below captures nothing and reaches the shell and the saved state through
    // these statics. They point at objects that live no longer than the rig and the block, so the
    // hook must be put back before those go.
    static ZAudioEffectPluginToAudioPluginAdapter* shell;
    static ZXmlItem* loaded;
    {
        const int32_t storedRows = 2;
        // The editor refers to the plug-in inside the rig, so it has to go before the rig is
        // replaced.
        editor.reset();
        rig = std::make_unique<statetest::Rig<ZOrvanelAudioEffectPlugin>>();
        shell = &Shell();
        for (int32_t r = 0; r < storedRows; ++r)
            Target(r, Other(r)).parameterName = Shell().GetParameterID(Other(r));
        ZXmlItem state;
        Shell().StoreSettings(state, true);
        for (int32_t r = storedRows; r < 3; ++r)
            Target(r, Other(r));
        ZMultiParameterEditor& e = Open(0);
        e.selectedTarget = 2;
        e.RefreshTargets();
        loaded = &state;
        // Loads the two-row state while OnChooseParameter is waiting for its answer. By the time
        // the choice returns, row 2, for which it was made, no longer exists.
        ZGetShellUIHooks().parameterSelector = [](ZControl*, const ZParameterSelectorTree&) {
            shell->StoreSettings(*loaded, false);
            return SelectorAnswer;
        };
        // Differs from the parameters of both remaining rows, so a choice applied to a clamped
        // index, such as row 1, would be seen.
        SelectorAnswer = Other(5);
        e.OnChooseParameter();
        // Restored before the assertion, which leaves the test on failure and would otherwise keep
        // the hook pointing at a state that has gone out of scope.
        ZGetShellUIHooks().parameterSelector = &AnswerSelector;
        ASSERT_EQ(Mp().rows.GetCount(), storedRows);
        for (int32_t r = 0; r < storedRows; ++r)
            EXPECT_EQ(Mp().rows[r]->parameterIndex, Other(r)) << "row " << r;
    }
}

// Deleting the first of three keeps the parameter it drove where it is now.
TEST_F(MultiEditorTest, DeletingTheFirstOfThreeKeepsItsParametersValue) {
    Target(0, gain);
    Target(1, Other(0));
    Target(2, Other(1));
    ZMultiParameterEditor& e = Open();
    // The current value 0.9 and the backup 0.3 are set apart on purpose: if the delete restored
    // the backup, the gain would read 0.3 below.
    Shell().SetParameter(gain, 0.9, false);
    Mp().rows[0]->valueBackup = 0.3;
    e.selectedTarget = 0;
    e.RefreshTargets();
    e.OnDeleteTarget();
    ASSERT_EQ(Mp().rows.GetCount(), 2);
    // The remaining rows move up by one in their order, so the former second target now drives row
    // 0, which stays selected.
    EXPECT_EQ(Mp().rows[0]->parameterIndex, Other(0));
    EXPECT_EQ(Mp().rows[1]->parameterIndex, Other(1));
    EXPECT_NEAR(Shell().GetParameter(gain), 0.9, 1e-9);
    EXPECT_EQ(e.selectedTarget, 0);
    EXPECT_EQ(e.targetList->GetItemCount(), 2);
}
