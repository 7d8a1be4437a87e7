// The analyzer's settings window: what each variant holds, the slot panels following their
// switches, the values' own defaults, the comparison paste, the help texts and the window's end
// when the host closes the editor under it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analyzer/advanced/ZAdvancedSettings.h"
#include "controls/value/ZControlValue.h"
#include "dialogs/ZDialogScript.h"
#include "gui/control/ZCaptionButton.h"
#include "io/ZXmlItem.h"
#include "platform/win32/WindowEmulation.h"
#include "tests/analyzer/advanced/AdvancedKit.h"
#include "tests/analyzer/advanced/RecordingAnalyzer.h"
#include "tests/controls/ControlWindowKit.h"
#include "tests/support/TempPattern.h"

namespace {

using Settings = Advanced::ZAdvancedSettings;

// The first control of that name under root, depth first.
ZControl* Find(ZControl* root, const char* name, int32_t skip = 0) {
    // skip counts down on name matches only, because && tests the name first: with skip 2 the
    // third match among one control's children is returned. The recursion gets a copy, so matches
    // passed over inside a subtree are not deducted out here; a skip above 0 is meant for controls
    // that are siblings, such as the "Enable" buttons.
    for (ZControl* c : root->GetChildren()) {
        if (ZString::Compare(c->GetName(), ZString(name)) == 0 && skip-- == 0) return c;
        if (ZControl* d = Find(c, name, skip)) return d;
    }
    // Reached when no control matches or when skip exceeds the matches, so callers can test for a
    // control's absence.
    return nullptr;
}

// Precondition: control is a ZControlValue, since the cast's result is used directly. The value is
// what the tests reset, as its default is held there and not in the control.
ZValue* ValueOf(ZControl* control) {
    return dynamic_cast<ZControlValue*>(control)->GetValue();
}

std::string Text(const ZString& s) {
    // The length comes from the buffer's size and not from a terminating zero, so comparisons see
    // each byte, trailing blanks included.
    const ZBuffer b = s.ToUTF8();
    return std::string(reinterpret_cast<const char*>(b.GetData()), size_t(b.GetSize()));
}

// Compares in UTF-8 and returns the first button of that name, or nullptr if the control has none.
ZCaptionButton* FindCaptionButton(ZControl* control, const char* name) {
    for (ZCaptionButton* b : control->GetCaptionButtonList())
        if (Text(b->name) == name) return b;
    return nullptr;
}

// The names of the control's caption buttons in order, each followed by a blank.
std::string CaptionButtonNames(ZControl* control) {
    std::string names;
    // The blank after each name, the last one too, lets a test search for a run of whole names:
    // "presetprevious presetnext " matches only if the two stand side by side in that order.
    for (ZCaptionButton* b : control->GetCaptionButtonList())
        names += Text(b->name) + " ";
    return names;
}

// Fires the button's click signal directly, so the window needs neither to be shown nor to have a
// mouse position. The sender is the window, even for a button that belongs to a control inside it.
void ClickCaptionButton(ZControl* window, ZCaptionButton* button) {
    ZOnItemParams<ZCaptionButton*> click;
    click.sender = window;
    click.item = button;
    button->onClick.Call(click);
    // Runs what the handlers have queued, so that callers can check the analyzer as soon as this
    // returns.
    ZGlobalEventProcessor.ExecuteEvents();
}

} // namespace

TEST(AdvancedSettingsWindow, TheVariantsDifferInTheirSwitchesRowsAndTopGrid) {
    struct Case {
        bool full;
        int kind;
        // Expected columns of the top grid. Just one combination widens it: the full variant with
        // knobs has 6, the other three have 2.
        int columns;
    } cases[] = {{false, 0, 2}, {true, 0, 2}, {false, 1, 2}, {true, 1, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "full " << c.full << " kind " << c.kind);
        Advanced a;
        // The kind is handed over by address, so it sits in a local declared before the window,
        // which it therefore outlives. It is set before the window is built because the column
        // count is read straight after construction.
        int kind = c.kind;
        a.SetValueControlKind(&kind);
        Settings w(ZString("AnalyzerSettings"), &a, c.full);
        // Presence has to equal c.full, so one line covers both directions: the control must be
        // found in the full variant and must be missing from the reduced one. The two controls
        // after these three belong to both variants.
        EXPECT_EQ(Find(&w, "enabled") != nullptr, c.full);
        EXPECT_EQ(Find(&w, "Averaging") != nullptr, c.full);
        EXPECT_EQ(Find(&w, "Smoothness") != nullptr, c.full);
        EXPECT_NE(Find(&w, "freeze"), nullptr);
        EXPECT_NE(Find(&w, "Opacity"), nullptr);
        EXPECT_EQ(w.topGridLayout->GetColumnCount(), c.columns);
    }
}

TEST(AdvancedSettingsWindow, ASlotsPanelIsUsableOnlyWhileItsSlotIsOn) {
    Advanced a;
    Settings w(ZString("AnalyzerSettings"), &a, true);
    // The probe is a control inside the panel and not the panel itself, so the test sees whether
    // the panel's state reaches what the user would click.
    ZControl* peaks = Find(w.processorPanels[2], "ShowPeaks");
    // The switches under appearance stand in slot order, so skipping two matches gives the one of
    // slot 2, the slot whose panel is probed above.
    auto* enable = dynamic_cast<ZButton*>(Find(w.appearance, "Enable", 2));
    ASSERT_NE(enable, nullptr);
    EXPECT_FALSE(peaks->IsEffectivelyEnabled());
    enable->Click(1, 1);
    // The click's effects are checked only after the queue has run; the same holds for the second
    // click below.
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_TRUE(a.slots[2].enabled);
    EXPECT_TRUE(peaks->IsEffectivelyEnabled());
    EXPECT_TRUE(Find(w.processorPanels[0], "ShowPeaks")->IsEffectivelyEnabled()); // slot 0 stays on
    // The same button switches the slot off again, which shows that the panel follows in both
    // directions and is not merely unlocked once.
    enable->Click(1, 1);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_FALSE(a.slots[2].enabled);
    EXPECT_FALSE(peaks->IsEffectivelyEnabled());
}

TEST(AdvancedSettingsWindow, CheckBoxesWriteTheirFlags) {
    Advanced a;
    Settings w(ZString("AnalyzerSettings"), &a, true);
    // FillInterior exists on several slot panels, so the search starts at the panel of slot 1;
    // EnableWhenHidden is searched from the window.
    auto* fill = dynamic_cast<ZCheckBox*>(Find(w.processorPanels[1], "FillInterior"));
    auto* hidden = dynamic_cast<ZCheckBox*>(Find(&w, "EnableWhenHidden"));
    ASSERT_TRUE(fill && hidden);
    // Remembered instead of assumed, so that the check below holds whatever the flag's initial
    // value is.
    const bool fillBefore = a.slots[1].fill;
    fill->Toggle(0, 0);
    hidden->Toggle(0, 0);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_NE(a.slots[1].fill, fillBefore);
    // This one does rest on the initial value: the flag is true in a fresh analyzer, and one
    // toggle turns it off.
    EXPECT_FALSE(a.enableWhenHidden.load());
    // A fresh analyzer supplies the reference, so slot 0 is compared with its untouched state and
    // not with a constant.
    EXPECT_EQ(a.slots[0].fill, Advanced().slots[0].fill); // the other slots keep theirs
}

// A state loaded while the window is open (a host's program change) is not undone by the next
// check box the user clicks: only that box writes its flag.
TEST(AdvancedSettingsWindow, ACheckBoxClickKeepsTheFlagsOfAStateLoadedMeanwhile) {
    Advanced a;
    // Built before the load below, so its check boxes were set up from the flags as they were
    // then.
    Settings w(ZString("AnalyzerSettings"), &a, true);
    Advanced other;
    // Each of the three flags is the opposite of the one in a. The load must therefore change
    // them, and a handler that wrote back the state of all boxes would turn them round again and
    // fail the last three checks.
    other.slots[1].fill = !a.slots[1].fill;
    other.slots[0].peaks = !a.slots[0].peaks;
    other.enableWhenHidden = !a.enableWhenHidden.load();
    ZXmlItem state;
    // The state travels through an XML item, saved by one analyzer and loaded by the other while
    // the window on the second exists.
    other.Store(ZStoreArchive(ZStoreArchive::Save, &state));
    a.Store(ZStoreArchive(ZStoreArchive::Load, &state));

    // A box whose flag is not among the three changed ones, so its own write cannot be mistaken
    // for a surviving loaded value.
    auto* superResolution = dynamic_cast<ZCheckBox*>(Find(&w, "SuperResolution"));
    ASSERT_NE(superResolution, nullptr);
    superResolution->Toggle(0, 0);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_TRUE(a.superResolution);
    EXPECT_EQ(a.slots[1].fill, other.slots[1].fill);
    EXPECT_EQ(a.slots[0].peaks, other.slots[0].peaks);
    EXPECT_EQ(a.enableWhenHidden.load(), other.enableWhenHidden.load());
}

TEST(AdvancedSettingsWindow, ValuesResetToTheWindowsDefaultsNotTheConstructionValues) {
    Advanced a;
    // Pins the construction value, so that the 0.5 expected after the reset can only come from the
    // window.
    EXPECT_DOUBLE_EQ(a.alpha, 1.0);
    // Both are set before the window is built, to tell two sorts of default apart: the sonogram's
    // opacity resets to a fixed 1.0 and not to this 0.3, while the overlap resets to the 8 it had
    // at opening.
    a.sonogramAlpha = 0.3;
    a.overlap = 8;
    Settings w(ZString("AnalyzerSettings"), &a, true);
    ValueOf(w.opacity)->SetToDefault();
    ValueOf(w.sonogramOpacity)->SetToDefault();
    // Moves the overlap away from 8 after opening. Without this step a reset that did nothing
    // would pass as well.
    a.overlap = 3;
    ValueOf(w.overlapSwitcher)->SetToDefault();
    EXPECT_DOUBLE_EQ(a.alpha, 0.5);
    EXPECT_DOUBLE_EQ(a.sonogramAlpha, 1.0);
    EXPECT_EQ(a.overlap, 8); // the value at opening
    ValueOf(w.resolution)->SetToDefault();
    EXPECT_EQ(a.resolutiondB, -60);
}

TEST(AdvancedSettingsWindow, APasteSwitchesTheComparisonAndItsPanelOn) {
    ShownAnalyzer shown;
    Advanced& a = shown.analyzer;
    a.slots[0].enabled = true;
    // Gives the analyzer a rate and its configuration before slot 0 is copied below.
    a.ApplySettings(48000, true);
    Settings w(ZString("AnalyzerSettings"), &a, true);
    // The starting point: the comparison's panel is unusable, so the later check proves that the
    // paste has switched it on.
    EXPECT_FALSE(Find(w.comparisonPanel, "ShowPeaks")->IsEffectivelyEnabled());
    dynamic_cast<ZButton*>(Find(w.processorPanels[0], "comparecopy"))->Click(1, 1);
    // The copy has to be finished before the paste is clicked, hence the queue is run between the
    // two.
    ZGlobalEventProcessor.ExecuteEvents();
    dynamic_cast<ZButton*>(Find(w.comparisonPanel, "comparepaste"))->Click(1, 1);
    ZGlobalEventProcessor.ExecuteEvents();
    // Both the flag in the analyzer and the panel must follow; a paste that set the flag alone
    // would leave the panel's controls locked.
    EXPECT_TRUE(a.comparison.enabled);
    EXPECT_TRUE(Find(w.comparisonPanel, "ShowPeaks")->IsEffectivelyEnabled());
}

TEST(AdvancedSettingsWindow, OnlyTheFirstSlotsPanelCarriesHelpTexts) {
    Advanced a;
    Settings w(ZString("AnalyzerSettings"), &a, true);
    // Byte for byte, the final blank of the first one included.
    EXPECT_EQ(
        Text(Find(w.processorPanels[0], "ShowPeaks")->GetHelp()),
        "<name>Show peaks</name> enables detection of frequencies with highest magnitudes. Displayed are "
        "those frequencies, which are at most 20dB lower than the maximum, and there may be at most 8 of "
        "them. Note that this feature requires additional CPU power. ");
    EXPECT_EQ(
        Text(w.overlapSwitcher->GetHelp()),
        "<name>Overlapping</name> makes the analyser perform multiple FFT processing on the same data "
        "which results in better precision at the cost of higher CPU impact. With higher overlapping the "
        "response also speeds up.");
    // These controls exist on the four slot panels and on the comparison's panel. Panel 0 must
    // have a text for each of them, panels 1 to 3 and the comparison's must have none.
    for (const char* name :
         {"ShowPeaks", "ShowColorValues", "ShowColorValuesFill", "FillInterior", "OverrideColor"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Find(w.processorPanels[0], name)->GetHelp().IsEmpty());
        for (int32_t i = 1; i < 4; ++i)
            EXPECT_TRUE(Find(w.processorPanels[i], name)->GetHelp().IsEmpty());
        EXPECT_TRUE(Find(w.comparisonPanel, name)->GetHelp().IsEmpty());
    }
}

// Gives the modal tests a suite of their own on the fixture that supplies window, the parent for
// the graph editor.
class AdvancedSettingsModal : public ControlWindowTest {};

TEST_F(AdvancedSettingsModal, ClosingTheEditorEndsTheWindowOverIt) {
    Advanced a;
    a.enabled = true;
    a.ApplySettings(48000, true);
    Advanced::CustomGraphEditor* editor = a.CreateGraphEditor(window);
    bool sawWindow = false;
    // Registered before the settings window opens, because ShowSettingsFull returns only when its
    // modal loop has ended. The step runs inside that loop, where the settings window can be
    // observed.
    Win32AddIdleStep([&] {
        sawWindow = a.GetSettingsWindow() != nullptr;
        delete editor; // the host closes the plug-in's editor
        delete window;
        // The fixture's pointer is cleared because the window it named has just been deleted here.
        window = nullptr;
    });
    bool ranOn = false;
    Win32AddIdleStep([&] { ranOn = true; }); // never reached once the loop has ended
    // Runs the modal loop and with it the first step. Deleting the editor there has to end the
    // loop, or the second step would get its turn and set ranOn.
    a.ShowSettingsFull(nullptr);
    EXPECT_TRUE(sawWindow);
    EXPECT_FALSE(ranOn);
    // The analyzer must not keep pointers to the settings window or to the deleted editor once the
    // loop is over.
    EXPECT_EQ(a.GetSettingsWindow(), nullptr);
    EXPECT_EQ(a.GetGraphEditor(), nullptr);
}

TEST(AdvancedSettingsWindow, PrefilterPresetsRoundTripAndABrokenOneLeavesTheShape) {
    Advanced a;
    Settings w(ZString("AnalyzerSettings"), &a, true);
    EXPECT_EQ(Text(w.presets.name), "ZSpectralAnalyzerPrefilter");
    a.prefiltering.points[0].y = 6;
    ZXmlItem saved;
    ASSERT_TRUE(w.SavePreset(saved, 0, nullptr, true));
    // Overwrites the saved 6 so that the load has something to restore: only a working load brings
    // the 6 back.
    a.prefiltering.points[0].y = -12;
    ASSERT_TRUE(w.LoadPreset(saved, nullptr));
    EXPECT_DOUBLE_EQ(a.prefiltering.points[0].y, 6);

    // Taken after the good load; together with the 6 in the first point it is the state that both
    // broken presets must leave alone.
    const size_t count = a.prefiltering.points.size();
    ZXmlItem empty;    // no points at all
    ZXmlItem onePoint; // no shape of one point
    // The value 3 differs from the current 6, so a load that applied the point before refusing the
    // preset would be noticed.
    onePoint.AddSubItem("Point")->SetAttribute(ZString("y"), ZString("3"));
    for (ZXmlItem* broken : {&empty, &onePoint}) {
        // A refusal is reported by the return value and has no partial effect: the number of
        // points and the first point's value stay as they were.
        EXPECT_FALSE(w.LoadPreset(*broken, nullptr));
        EXPECT_EQ(a.prefiltering.points.size(), count);
        EXPECT_DOUBLE_EQ(a.prefiltering.points[0].y, 6);
    }
}

// A host thread loads states under the processing lock. A lock that lets such a load end just as
// the window's preset load takes it: the preset starts from the shape the host left, never from a
// copy read while the host was still writing it.
class LoadEndingLock : public ZSynchronizer {
public:
    int32_t Lock(int32_t timeout) override {
        // Runs the pending load once and before the real lock is taken. std::exchange empties the
        // member first, so a nested or later Lock finds nothing to run, and the load is complete
        // by the time the caller owns the lock.
        if (hostLoad) std::exchange(hostLoad, nullptr)();
        return lock.Lock(timeout);
    }
    void Unlock() override { lock.Unlock(); }
    ZLock lock;
    // Empty until a test sets it, so locking during set-up passes straight through; empty again
    // afterwards, which shows that the lock has been taken.
    std::function<void()> hostLoad;
};

TEST(AdvancedSettingsWindow, APrefilterPresetReadsTheShapeUnderTheProcessingLock) {
    // Declared before the analyzer that gets its address, so it is destroyed after it.
    LoadEndingLock lock;
    Advanced a;
    a.SetLock(&lock);
    Settings w(ZString("AnalyzerSettings"), &a, true);
    a.prefiltering.points[0].y = 6;
    ZXmlItem preset;
    // The preset is saved before the host's changes, so it holds the first point at 6 but knows
    // nothing of the lower yMin or the extra point.
    ASSERT_TRUE(w.SavePreset(preset, 0, nullptr, true));
    // Set only now, after saving, so that the next Lock, the one made by LoadPreset, triggers it.
    lock.hostLoad = [&] {
        a.prefiltering.yMin = -120;
        // The extra point makes three where the preset has two, so the point count checked below
        // tells the preset's shape from the host's.
        a.prefiltering.points.insert(a.prefiltering.points.begin() + 1, ZEnvelope::Point(2.5, -3));
    };
    ASSERT_TRUE(w.LoadPreset(preset, nullptr));
    // Still set would mean that loading had not taken the lock at all.
    EXPECT_FALSE(lock.hostLoad);
    // The host's range survives since the preset does not replace it. A copy of the shape made
    // before locking would have brought the earlier yMin back.
    EXPECT_DOUBLE_EQ(a.prefiltering.yMin, -120);
    // The points, unlike the range, do come from the preset: two again, with the first at 6.
    ASSERT_EQ(a.prefiltering.points.size(), 2u);
    EXPECT_DOUBLE_EQ(a.prefiltering.points[0].y, 6);
}

// Every control of the window reaches the handler its setting needs, and nothing else of the
// analyzer: the look, an application with or without reconfiguring, the smoother, the comparison.
TEST(AdvancedSettingsWindow, EachControlReachesItsHandler) {
    RecordingAnalyzer a;
    a.ApplySettings(48000, true);
    Settings w(ZString("AnalyzerSettings"), &a, true);
    // Drops what ApplySettings and the window's construction have recorded, so that the first case
    // starts with an empty record. The rates are a separate list and are cleared separately.
    a.Take();
    a.rates.clear();
    // A missing control is reported by its name while the table is still being built, and the null
    // goes into the table, where the loop's assertion stops on it.
    auto in = [&](ZControl* root, const char* name, int32_t skip = 0) {
        ZControl* c = Find(root, name, skip);
        EXPECT_NE(c, nullptr) << name;
        return c;
    };
    // Names the signal to fire: onChange, which value controls and check boxes report through, or
    // a button's onClick.
    enum Fire { Change, ButtonClick };
    struct Case {
        const char* what;
        ZControl* control;
        Fire fire;
        // The exact record expected, calls in order and separated by commas. An empty text means
        // that none of the recorded handlers may run.
        const char* calls;
    };
    std::vector<Case> cases = {
        {"enabled", in(&w, "enabled"), ButtonClick, "look, apply reconfigure"},
        {"Opacity", w.opacity, Change, "look"},
        {"sonogram Opacity", w.sonogramOpacity, Change, "look"},
        {"Colors", w.colorsEditor, Change, "look"},
        {"Resolution", w.resolution, Change, "look"},
        {"Averaging", w.averaging, Change, "apply reconfigure"},
        {"SuperResolution", in(&w, "SuperResolution"), Change, "apply reconfigure"},
        {"ChannelMode", w.channelModeSwitcher, Change, "apply reconfigure"},
        {"Overlap", w.overlapSwitcher, Change, "apply reconfigure"},
        {"FFTSize", w.fftSizeSwitcher, Change, "apply reconfigure"},
        {"Slope", w.slopeControl, Change, "apply"},
        {"Deharmonize", w.deharmonizeControl, Change, "apply"},
        {"Decay", w.decayControl, Change, "apply"},
        {"Gain", w.gainControl, Change, "apply"},
        {"WindowType", w.windowTypeSwitcher, Change, "apply"},
        {"Depth", w.depthTracker, Change, "apply"},
        {"Smoothness", w.smoothnessControl, Change, "smoothness"},
        {"comparecopy of slot 2", in(w.processorPanels[2], "comparecopy"), ButtonClick, "copy 2"},
        {"comparepaste", in(w.comparisonPanel, "comparepaste"), ButtonClick, "paste"},
        {"freeze", in(&w, "freeze"), ButtonClick, ""},
        {"normalize", in(&w, "normalize"), ButtonClick, ""},
        {"ViewType", in(&w, "ViewType"), Change, ""},
        {"MaximizedSmoothing", in(&w, "MaximizedSmoothing"), Change, ""},
        {"EnableWhenHidden", in(&w, "EnableWhenHidden"), Change, ""},
    };
    // Each slot's switch and the comparison's, then every look control of a slot's panel.
    for (int32_t i = 0; i < 5; ++i)
        cases.push_back({"Enable", in(w.appearance, "Enable", i), ButtonClick, "look, apply reconfigure"});
    // The first slot, the last slot and the comparison stand for the panels; with six controls
    // each this adds 18 cases.
    for (ZControl* panel : {w.processorPanels[0], w.processorPanels[3], w.comparisonPanel})
        for (const char* name : {"ShowPeaks", "ShowColorValues", "ShowColorValuesFill", "FillInterior",
                                 "OverrideColor", "Color"})
            cases.push_back({name, in(panel, name), Change, "look"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.control, nullptr);
        if (c.fire == Change) {
            ZOnNotifyParams change;
            change.sender = c.control;
            // The signal is fired without altering the control's value, so the case tests the
            // wiring alone and does not depend on what the control currently holds.
            c.control->onChange.Call(change);
        } else {
            ZOnClickParams click;
            click.sender = c.control;
            dynamic_cast<ZButton*>(c.control)->onClick.Call(click);
        }
        ZGlobalEventProcessor.ExecuteEvents();
        // Comparing the whole text catches a missing call and an extra one alike. Taking the
        // record also empties it for the next case.
        EXPECT_EQ(a.Take(), c.calls);
    }
    // The envelope graph and the preset manager of the prefilter shapes apply without reconfiguring.
    w.prefilterGraph.changed.Call(ZOnNotifyParams());
    EXPECT_EQ(a.Take(), "apply");
    w.presets.changeEvent.Call(ZOnNotifyParams());
    EXPECT_EQ(a.Take(), "apply");
    // Every application runs at the input's rate.
    for (double rate : a.rates)
        EXPECT_DOUBLE_EQ(rate, 48000);
}

// Every help text of the window, byte for byte.
TEST(AdvancedSettingsWindow, EveryHelpTextIsTheWindowsOwn) {
    struct Row {
        // Mostly the control's own name. "sonogram Opacity" is a label for this table, since both
        // opacity controls are named "Opacity"; the lookup below translates it.
        const char* control;
        const char* help;
    };
    // The raw strings end at )help" and not at a bare quote or bracket, so texts with "jump" or
    // (1/3 octave, 1 octave) need no escapes and can be compared as they stand.
    const Row rows[] =
        {
            {"enabled", R"help(<name>Enable button</name> enables the analyzer.)help"},
            {"freeze", R"help(<name>Freeze button</name> stops processing temporarily.)help"},
            {"normalize", R"help(<name>Normalize button</name> makes the loudest frequency reach 0dB.)help"},
            {"Header",
             R"help(<name>Settings tab</name> contains the main analyzers settings - measurement & display options. <name>Prefiltering tab</name> contains a weighting filter settings. This basically lets you adjust gain to each frequency and can be used to simulate human auditory system for example.)help"},
            {"comparecopy",
             R"help(<name><img icon=clipboardcopy> button</name> copies current state into a clipboard so you can paste into another analyzer for comparison.)help"},
            {"comparepaste",
             R"help(<name><img icon=clipboardpaste> button</name> pastes a comparison from system clipboard.)help"},
            {"sonogram Opacity", R"help(<name>Opacity</name> controls opacity of the sonogram.)help"},
            {"Depth",
             R"help(<name>Depth</name> controls the amount of prefiltering. 100% makes the analyzer follow the prefiltering graph precisely, 0% essentially disables this feature.)help"},
            {"ShowPeaks",
             R"help(<name>Show peaks</name> enables detection of frequencies with highest magnitudes. Displayed are those frequencies, which are at most 20dB lower than the maximum, and there may be at most 8 of them. Note that this feature requires additional CPU power. )help"},
            {"ShowColorValues",
             R"help(<name>Show sonogram</name> displays a small single-state sonogram in the bottom of the graph. This may help you compare relevant frequencies, because it is usually easier to compare colors than graph values.)help"},
            {"ShowColorValuesFill",
             R"help(<name>Full sonogram</name> makes the sonogram enabled by <reference>Show sonogram</reference> fill the whole area.)help"},
            {"FillInterior",
             R"help(<name>Fill interior</name> makes the resulting graph filled. Note that this takes additional CPU power.)help"},
            {"OverrideColor",
             R"help(<name>Override color</name> changes color of the graph to the one editable below.)help"},
            {"Opacity", R"help(<name>Opacity</name> controls opacity of all analyzer graphs.)help"},
            {"Averaging",
             R"help(<name>Averaging</name> makes the analyser show mean values over a specified period of time, which makes the values "jump" less and display more user-friendly value, which is however not so accurate in the time-domain.)help"},
            {"Smoothness",
             R"help(<name>Smoothness</name> makes the analyser smooth out the curve, so it contains less buming. It approximates energy in each frequency and resulting graph should be easier to understand.)help"},
            {"ViewType",
             R"help(<name>View type</name> controls the way the spectrum is displayed. By default a smooth curve is presented. This view provides the best resolution and detail, but other modes (1/3 octave, 1 octave) may be easier to read.)help"},
            {"SuperResolution",
             R"help(<name>Super-resolution mode</name> activates a special processing algorithm, which provides high resolution even in low frequency spectrum. Using standard FFT algorithms you can increase FFT size to get better bass resolution, but this also slows down the response. Super-resolution mode performs complicated processing, which keeps quick response in high frequencies as they are naturally quicker, but also highly enhances bass spectrum resolution. It requires additional CPU power.)help"},
            {"MaximizedSmoothing",
             R"help(<name>Analytical smoothing mode</name> activates a more complicated smoothing algorithm, which provides more accurate results, however it may require much more CPU power. Unlike normal smoothing this method doesn't change proportions of frequencies with higher magnitudes. It is useful mostly for technical analysis and for most musical signals it is often better to use the default smoothing method.)help"},
            {"EnableWhenHidden",
             R"help(<name>Enable when hidden</name> causes the engine to process even when GUI is hidden. Otherwise the sonogram is stopped, therefore will not be immediately available when the GUI is shown again.)help"},
            {"Slope",
             R"help(<name>Slope</name> makes the analyser increase magnitude of higher frequencies, since they are typically lower in energy. 3dB per octave is a typical value, which makes pink noise horizontal as pink noise contains equal energy in each octave. Therefore if you set slope to 3dB, the response would be the same for the FFT and 1/3 octave graphs.)help"},
            {"Deharmonize",
             R"help(<name>Deharmonize</name> tries to remove harmonics in the content and leave only fundamentals. This may help you find the dominant frequencies in the signal.)help"},
            {"Decay",
             R"help(<name>Decay</name> controls the speed the magnitudes return to the minimum value, the silence. It is an alternative to averaging, which affects both the speed the frequencies gain and lose their magnitudes. With 0% the magnitude goes to minimum immediately. With 100% it stays the same forever, so it makes it basically computes the maximum.)help"},
            {"Gain",
             R"help(<name>Gain</name> makes all frequencies change magnitude by specified amount. This has no meaning when normalization is enabled.)help"},
            {"Resolution",
             R"help(<name>Resolution</name> defines vertical range on the display. Human auditory system has a resolution of about 90dB and the relevant range is usually less than 60dB. However you may want to use a higher resolution to check for technical problems - aliasing, distortion etc.)help"},
            {"ChannelMode", R"help(<name>Channel mode</name> defines which channels should be analyzed. By default all channels are merged into a mono sum, which is then analyzed. However you may want to analyze separate channels or display left and right channel at once.)help"},
            {"Overlap",
             R"help(<name>Overlapping</name> makes the analyser perform multiple FFT processing on the same data which results in better precision at the cost of higher CPU impact. With higher overlapping the response also speeds up.)help"},
            {"FFTSize",
             R"help(<name>FFT size</name> defines FFT processing block size. It basically controls the resolution. However for higher resolution in bass content it is recommended to use super-resolution mode instead as it keeps the quick response in higher frequencies.)help"},
            {"WindowType",
             R"help(<name>Window type</name> defines type of the window used to preprocess source samples. This has several consequences in the frequency response, but it is a little scientific parameter. If you do not have specific requirements you can just leave this default.)help"},
        };
    // The whole table is checked for plain rows and for knobs, as the texts must not depend on the
    // kind of control that carries them.
    for (int kind : {0, 1}) {
        RecordingAnalyzer a;
        a.SetValueControlKind(&kind);
        Settings w(ZString("AnalyzerSettings"), &a, true);
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.control << " kind " << kind);
            const std::string name = row.control;
            // Names that occur more than once need a definite place: the two opacities come from
            // the window's members, and the controls repeated on the slot panels from panel 0,
            // which carries the texts. rfind with position 0 is a prefix test: "ShowPeaks" gives
            // 0, "Slope" gives npos and is searched in the whole window.
            ZControl* c = name == "Opacity"            ? w.opacity
                          : name == "sonogram Opacity" ? w.sonogramOpacity
                          : name.rfind("Show", 0) == 0 || name == "FillInterior" || name == "OverrideColor" ||
                                  name == "comparecopy"
                              ? Find(w.processorPanels[0], row.control)
                              : Find(&w, row.control);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(Text(c->GetHelp()), row.help);
        }
    }
}

namespace {

// Each test gets its own application-data folder for the presets files.
class AdvancedSettingsPresets : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, so the pattern must be a writable string that lives
        // until the call is done.
        std::string patternPattern = TempPattern("vandrel-prefilter-XXXXXX");
        char* pattern = patternPattern.data();
        data_ = mkdtemp(pattern);
        // XDG_DATA_HOME is the base folder for a user's application data. It is set before a test
        // builds its window, and the final 1 replaces a value that is already there.
        setenv("XDG_DATA_HOME", data_.c_str(), 1);
    }
    void TearDown() override {
        // Events still queued run while the folder exists, not after it has been removed.
        ZGlobalEventProcessor.ExecuteEvents();
        std::error_code ignored;
        // The overload with an error code does not report a failed removal by an exception, so the
        // clean-up cannot fail the test that way.
        std::filesystem::remove_all(data_, ignored);
    }
    static std::string Read(const std::filesystem::path& path) {
        // Binary mode keeps line ends as they are, for comparing bytes. A file that cannot be
        // opened gives an empty string.
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    std::filesystem::path data_;
};

} // namespace

// The gradient's preset bar on the sonogram panel and the prefilter shapes' bar on their editor:
// a step loads the stored shape or gradient, and the analyzer applies it at once.
TEST_F(AdvancedSettingsPresets, TheSonogramAndPrefilterBarsLoadTheirPresets) {
    RecordingAnalyzer a;
    a.ApplySettings(48000, true);
    Settings w(ZString("AnalyzerSettings"), &a, true);
    ZControl* sonogram = Find(&w, "Sonogram");
    // The cast gives both entries the same type, without which the braced list could not be
    // deduced.
    for (ZControl* bar : {sonogram, static_cast<ZControl*>(w.prefilterEditor)}) {
        SCOPED_TRACE(Text(bar->GetName()));
        // The three buttons must be neighbours in this order; other caption buttons may stand
        // before or after them.
        EXPECT_NE(CaptionButtonNames(bar).find("presetbutton presetprevious presetnext "), std::string::npos)
            << CaptionButtonNames(bar);
    }

    // Each new shape asks for its name, like the presets of every other kind.
    a.prefiltering.points[0].y = 6;
    // The answer is laid down before the preset is added, because the name is asked for during
    // that call.
    ZDialogScript::AnswerTextPrompt(ZString("Raised"));
    ASSERT_TRUE(w.presets.AddNewPreset());
    a.prefiltering.points[0].y = -12;
    ZDialogScript::AnswerTextPrompt(ZString("Lowered"));
    ASSERT_TRUE(w.presets.AddNewPreset());
    // Read back from disk, to show that both names have been written to the file and not merely
    // kept in memory.
    const std::string presetsFile = Read(Text(w.presets.GetPresetsFileName()));
    EXPECT_NE(presetsFile.find("Raised"), std::string::npos);
    EXPECT_NE(presetsFile.find("Lowered"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(Text(w.presets.GetPresetsFileName())));
    // Two presets are stored: index 0 with 6 and index 1 with -12. Starting at 1, the first step
    // goes round to 0 and gives 6, the second goes on to 1 and gives -12.
    w.presets.currentPresetIndex = 1;
    // Discards what adding the presets may have recorded, so that each step below is matched with
    // its own single application.
    a.Take();
    ClickCaptionButton(&w, FindCaptionButton(w.prefilterEditor, "presetnext")); // wraps to the first
    EXPECT_DOUBLE_EQ(a.prefiltering.points[0].y, 6);
    EXPECT_EQ(a.Take(), "apply");
    ClickCaptionButton(&w, FindCaptionButton(w.prefilterEditor, "presetnext"));
    EXPECT_DOUBLE_EQ(a.prefiltering.points[0].y, -12);
    EXPECT_EQ(a.Take(), "apply");

    // The original colour becomes preset 0 and the changed one preset 1. A step from index 1 goes
    // round to 0, so the original must return.
    const ZColor first = a.colors.colors[0];
    ASSERT_TRUE(w.colorsEditor->presets.AddNewPreset());
    a.colors.colors[0] = ZColor(10, 20, 30, 255);
    ASSERT_TRUE(w.colorsEditor->presets.AddNewPreset());
    w.colorsEditor->presets.currentPresetIndex = 1;
    ClickCaptionButton(&w, FindCaptionButton(sonogram, "presetnext"));
    EXPECT_EQ(Text(a.colors.colors[0].ToHexText()), Text(first.ToHexText()));
    // A gradient changes the look alone, whereas a prefilter shape above had to be applied to the
    // processing.
    EXPECT_EQ(a.Take(), "look");
}

// A prefilter presets file that exists but cannot be read is never treated as empty: adding
// reports the reader's error, stepping loads nothing, and the file keeps every byte.
TEST_F(AdvancedSettingsPresets, AnUnreadablePresetsFileIsLeftAsItIs) {
    RecordingAnalyzer a;
    a.ApplySettings(48000, true);
    Settings w(ZString("AnalyzerSettings"), &a, true);
    const std::filesystem::path path = Text(w.presets.GetPresetsFileName());
    // Nothing has been saved in this test's own folder yet, so the file's directory has to be made
    // first.
    std::filesystem::create_directories(path.parent_path());
    // The text breaks off inside the preset's start tag, so it is not well-formed XML, although it
    // begins like a presets file.
    const std::string broken =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ZSpectralAnalyzerPrefilterpresets><preset name=\"A\"";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the manager reads it.
    std::ofstream(path, std::ios::binary) << broken;
    // A marker value: had a step loaded or reset a shape, the 4 would be gone at the end.
    a.prefiltering.points[0].y = 4;
    a.Take();

    // The error must come before anything is written; the byte comparison after it would expose a
    // file rewritten with just the new preset.
    EXPECT_THROW(w.presets.AddNewPreset(), ZException);
    EXPECT_EQ(Read(path), broken);
    EXPECT_THROW(w.presets.ReadPresetCount(), ZException);
    // Unlike the direct calls above, a click must not let the reader's error out: an exception
    // here would fail the test. Both directions have to leave the shape, the file and the record
    // alone.
    ClickCaptionButton(&w, FindCaptionButton(w.prefilterEditor, "presetnext"));
    ClickCaptionButton(&w, FindCaptionButton(w.prefilterEditor, "presetprevious"));
    EXPECT_EQ(Read(path), broken);
    EXPECT_DOUBLE_EQ(a.prefiltering.points[0].y, 4);
    EXPECT_EQ(a.Take(), "");
}

// The graph editor's settings button stays usable while the window runs over it: a second request
// brings the running window forward instead of opening another inside its loop (whose check boxes
// would write their stale states over the first's), and the editor's end still ends that window.
TEST_F(AdvancedSettingsModal, ASecondOpenKeepsTheRunningWindowWhichTheEditorsEndStillEnds) {
    Advanced a;
    a.enabled = true;
    a.ApplySettings(48000, true);
    Advanced::CustomGraphEditor* editor = a.CreateGraphEditor(window);
    ZControl* first = nullptr;
    bool secondReturned = false;
    // Runs inside the first window's modal loop, the situation in which the editor's settings
    // button can be pressed again.
    Win32AddIdleStep([&] {
        first = a.GetSettingsWindow();
        // Has to return at once. If it opened a second window, its loop would go on to the next
        // idle step before this line was done.
        a.ShowSettings(nullptr);
        secondReturned = true;
        EXPECT_EQ(a.GetSettingsWindow(), first);
        delete editor; // then the host closes the plug-in's editor
        editor = nullptr;
    });
    bool ranOn = false;
    // Besides recording the failure, this step ends whatever window is still running, so a broken
    // build gives a failed check and not a test that hangs.
    Win32AddIdleStep([&] {
        ranOn = true; // never reached once the first loop has ended
        if (a.GetSettingsWindow()) a.GetSettingsWindow()->EndModal(0);
    });
    a.ShowSettingsFull(nullptr);
    // first is compared as an address only, since the window it pointed to has ended by now. Not
    // null means that the step really ran while the window was open.
    EXPECT_NE(first, nullptr);
    EXPECT_TRUE(secondReturned);
    EXPECT_FALSE(ranOn);
    EXPECT_EQ(a.GetSettingsWindow(), nullptr);
    EXPECT_EQ(a.GetGraphEditor(), nullptr);
}
