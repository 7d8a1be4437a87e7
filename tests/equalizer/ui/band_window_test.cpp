// The band settings window over a real equalizer: its caption, controls, names, tags and help
// texts, the type list by type and order, the type click, Invert gain, replacing the open window,
// and the band clipboard between bands and between two equalizers, with malformed data.

#include <gtest/gtest.h>

#include "controls/ZButton.h"
#include "controls/ZCheckBox.h"
#include "controls/value/ZSwitcher.h"
#include "equalizer/engine/TorvaneBandAdapter.h"
#include "equalizer/engine/TorvaneProcessor.h"
#include "equalizer/filters/ZAudioFilters.h"
#include "equalizer/ui/ZBandWindow.h"
#include "io/ZClipboard.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "tests/controls/ControlWindowKit.h"
#include "values/ZValue.h"

namespace {

using BandWindow = TorvaneBase::ZBandWindow;

// Depth first, the control itself before its children. The first match wins, so where a name
// occurs twice the search has to start from a narrower parent.
ZControl* Named(ZControl* control, const char* name) {
    if (Ascii(control->GetName()) == name) return control;
    for (ZControl* child : control->GetChildren())
        if (ZControl* found = Named(child, name)) return found;
    return nullptr;
}

std::string ContentText(ZControl* control) {
    return Ascii(static_cast<ZControlContent*>(control)->GetContent().GetText());
}

// Works on a bare processor without the effect around it. The base fixture's window is the editor
// control that the band windows open over.
class BandWindowTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        ZInstallEqualizerWindows();
        engine.editorControl = window;
    }
    void TearDown() override {
        // Closing only queues the deletion. Running the queue here deletes the window while the
        // engine and the owner still exist; after that the control pointers can be cleared.
        if (engine.bandWindow) engine.bandWindow->Close();
        ZGlobalEventProcessor.ExecuteEvents();
        engine.ClearEditorControls();
        ControlWindowTest::TearDown();
    }
    // Takes the band index counted from 0. The engine holds one band window, so each call replaces
    // the one before, and a pointer from an earlier Open must not be used once the queue has run.
    BandWindow* Open(int32_t band) {
        engine.OpenBandWindow(band, true);
        return static_cast<BandWindow*>(engine.bandWindow);
    }
    TorvaneProcessor engine{true};
};

TEST_F(BandWindowTest, BuildsTheBandsControlsWithTheirNamesTagsAndTexts) {
    BandWindow* w = Open(2);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Ascii(w->GetName()), "EqBandSettings");
    EXPECT_EQ(Ascii(w->GetCaption()), "Band 3 settings");
    ZControl* freq = Named(w, "freq");
    ASSERT_NE(freq, nullptr);
    // The control's value is bound to the band itself, so a change made through it shows in band.x
    // at once, with no queue run in between.
    ZValue* value = static_cast<ZControlValue*>(freq)->GetValue();
    TorvaneBase::BandPoint& band = engine.GetBand(2);
    // Moves the band off its default, so that the return to it can be seen.
    band.x = 4.0;
    value->SetToDefault();
    // Index 2 lies at 3/7 of a range 3 wide, which gives the 9/7.
    EXPECT_NEAR(band.x, TorvaneBase::MinPosition + 9.0 / 7, 1e-12);
    // Positions are base 10 logarithms of the frequency: x is about 2.587 here, and 10 to that
    // power is about 386 Hz.
    EXPECT_NEAR(std::pow(10.0, band.x), 386, 1);
    const struct {
        const char* name;
        int32_t kind; // tag 2, -1 when none
    } controls[] = {{"freq", 1},      {"Q", 3},         {"Gain", 2}, {"Order", -1}, {"Depth", 5},
                    {"Semitones", 6}, {"maxcount", -1}, {"0", -1},   {"15", -1}};
    // The type rows are named by their first type too: the boxes are looked up in their panel.
    ZControl* harmonics = Named(w, "Harmonics");
    ASSERT_NE(harmonics, nullptr);
    for (const auto& c : controls) {
        ZControl* control = Named(c.name[0] >= '0' && c.name[0] <= '9' ? harmonics : w, c.name);
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->GetSystemData().Lookup(0), 2) << c.name;
        // A missing tag reads as 0, so the rows marked -1 expect 0.
        EXPECT_EQ(control->GetSystemData().Lookup(2), c.kind < 0 ? 0 : c.kind) << c.name;
    }
    EXPECT_EQ(Ascii(Named(w, "Gain")->help), "<name>Gain</name> defines how the particular frequencies are "
                                             "amplified or attenuated. This parameter "
                                             "is used only by peak and shelf filters.");
    EXPECT_EQ(Ascii(Named(w, "maxcount")->help),
              "<name>Maximal count</name> defines maximum number of harmonics created.");
    EXPECT_EQ(Ascii(Named(harmonics, "0")->help),
              "<name>Harmonics checkboxes</name> are useful to manually turn on/off particular harmonics.");
    EXPECT_EQ(Ascii(w->help),
              "<name>Band settings</name> window contains settings for the particular band and "
              "can be displayed by right-clicking on a band or from a band list (if provided).");
    for (int32_t t = 0; t < 9; ++t) {
        // Tag 1 holds the filter type, which is also the button's index. Tag 2 is 4 on all nine,
        // the same kind as the type column of the band table.
        EXPECT_EQ(w->typeButtons[t]->GetSystemData().Lookup(1), t);
        EXPECT_EQ(w->typeButtons[t]->GetSystemData().Lookup(2), 4);
    }
    // The harmonic boxes edit the band's flags.
    auto* box = static_cast<ZCheckBox*>(Named(harmonics, "5"));
    // The flag starts set, so one toggle clears it. The box's name is the flag's index, counted
    // from 0.
    box->Toggle(0, 0);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(band.harmonicFlags[5], 0);
}

TEST_F(BandWindowTest, TypeListFollowsTypeAndOrder) {
    BandWindow* w = Open(1);
    TorvaneBase::BandPoint& band = engine.GetBand(1);
    struct Case {
        int32_t type;
        bool gain, q, order;
    };
    // The three cases cover the different sets of controls: a peak has gain and Q but no order,
    // LowPass has Q and order, and LowPass6 has the order alone.
    const Case cases[] = {{ZAudioFilters::Peak, true, true, false},
                          {ZAudioFilters::LowPass, false, true, true},
                          {ZAudioFilters::LowPass6, false, false, true}};
    for (const Case& c : cases) {
        // SelectType writes the band and updates the controls at once, and it leaves the window
        // open, so the same window serves the whole loop. A click on a type button closes it as
        // well.
        w->SelectType(c.type);
        EXPECT_EQ(band.type, c.type);
        EXPECT_EQ(w->gainControl->enabled, c.gain) << c.type;
        EXPECT_EQ(w->qControl->enabled, c.q) << c.type;
        EXPECT_EQ(w->orderControl->enabled, c.order) << c.type;
        for (int32_t t = 0; t < 9; ++t)
            EXPECT_EQ(w->typeButtons[t]->controlType, t == c.type ? 1 : 6);
    }
    // The order is written straight to the band, past the window's controls, so the list has to be
    // updated by hand.
    band.order = 1;
    w->UpdateTypeList();
    const std::string low = Ascii(w->typeMarkup[ZAudioFilters::LowPass]);
    const std::string high6 = Ascii(w->typeMarkup[ZAudioFilters::HighPass6]);
    // The slope text depends on the type and the order together: at order 1 LowPass reads 24
    // dB/oct, while HighPass6 reads 12.
    EXPECT_NE(low.find("24 dB/oct"), std::string::npos) << low;
    EXPECT_NE(high6.find("12 dB/oct"), std::string::npos) << high6;
    EXPECT_EQ(Ascii(w->typeMarkup[ZAudioFilters::Peak]).find("dB/oct"), std::string::npos) << "no slope";
}

TEST_F(BandWindowTest, ATypeClickSelectsAndClosesAndInvertFlipsTheGain) {
    BandWindow* w = Open(3);
    TorvaneBase::BandPoint& band = engine.GetBand(3);
    band.y = 6;
    w->InvertGain();
    EXPECT_EQ(band.y, -6);
    band.y = 0;
    w->InvertGain();
    EXPECT_EQ(band.y, 0);
    // -0.0 compares equal to 0, so the check above would pass for either; the sign bit tells them
    // apart.
    EXPECT_FALSE(std::signbit(band.y)) << "0 stays 0, not -0";

    // The mouse events below are aimed by coordinates, so the window gets a size and its controls
    // are placed first. The assertion on the rectangle makes sure that the button has a width to
    // hit.
    w->sizeX = 500;
    w->sizeY = 700;
    w->PlaceTree();
    ZButton* notch = w->typeButtons[ZAudioFilters::Notch];
    const ZRect r = notch->GetWindowRect();
    ASSERT_LT(r.left, r.right);
    ZSystemEvent e;
    e.x = (r.left + r.right) / 2;
    e.y = (r.top + r.bottom) / 2;
    // A press and a release at the same point make the click. The one event object is used for
    // both, with only its type changed.
    e.type = ZSystemEvent::LeftButtonDown;
    w->DispatchEvent(e);
    e.type = ZSystemEvent::LeftButtonUp;
    w->DispatchEvent(e);
    ZGlobalEventProcessor.ExecuteEvents();
    // The band lives in the engine, so its reference is still good here, but w must not be used
    // any more.
    EXPECT_EQ(band.type, ZAudioFilters::Notch);
    EXPECT_EQ(engine.bandWindow, nullptr) << "the window closed";
}

TEST_F(BandWindowTest, OpeningAnotherBandReplacesTheWindowEvenFromItsOwnHandler) {
    BandWindow* first = Open(0);
    ASSERT_NE(first, nullptr);
    // Asked from inside the first window's own handler: it is closed now and deleted later.
    struct Asker : ZEventTarget {
        TorvaneBase* eq;
        void Ask(ZOnNotifyParams*) { eq->OpenBandWindow(4, true); }
    } asker;
    asker.eq = &engine;
    first->onChange.AddHandler(&asker, &Asker::Ask);
    // The handler runs inside this call, so the second window exists as soon as it returns. The
    // first one has to stay in memory until then, because its own code is still on the stack.
    first->CallChange();
    BandWindow* second = static_cast<BandWindow*>(engine.bandWindow);
    ASSERT_NE(second, nullptr);
    // Comparing addresses means something only because the first window is not deleted yet;
    // otherwise the second could have been given the same memory.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->bandIndex, 4);
    EXPECT_EQ(Ascii(second->GetCaption()), "Band 5 settings");
    ZGlobalEventProcessor.ExecuteEvents(); // the first one goes here
    // The late deletion of the first window must not clear the engine's pointer, which already
    // leads to the second window's controls.
    EXPECT_EQ(engine.bandWindowControls, &second->boundControls);
}

TEST_F(BandWindowTest, CopyAndPasteBetweenBandsAndEqualizers) {
    // The fields get distinctive values, so that a field left out of the paste would show.
    TorvaneBase::BandPoint& two = engine.GetBand(1);
    two.type = ZAudioFilters::HighPass;
    two.order = 3;
    two.y = -7.5;
    two.q = 0.2;
    two.harmonicsDepth = 0.4;
    two.harmonicFlags[3] = 0;
    BandWindow* w = Open(1);
    w->clipboard.Copy();
    const int32_t format = w->clipboard.GetFormat();
    // The bytes are the band's Store under the root "EqBand".
    ZMemoryStream bytes;
    // Reads the clipboard past the band window, to check the stored bytes themselves.
    ZClipboard::GetStream(format, bytes);
    ZXmlItem document;
    ASSERT_TRUE(document.LoadFromStream(bytes));
    EXPECT_EQ(Ascii(document.GetName()), "EqBand");
    // The type is stored by its name, not its number.
    EXPECT_EQ(Ascii(document.GetAttribute(ZString("type"), ZString())), "HighPass");

    // Opening band 5 closes the window that made the copy, so the data has to outlive that window.
    BandWindow* five = Open(4);
    ASSERT_TRUE(five->clipboard.Paste());
    ZGlobalEventProcessor.ExecuteEvents();
    const TorvaneBase::BandPoint& pasted = engine.GetBand(4);
    EXPECT_EQ(pasted.type, two.type);
    EXPECT_EQ(pasted.order, two.order);
    // The values travel as XML text, so gain, Q and position are allowed a small rounding error.
    EXPECT_NEAR(pasted.y, two.y, 1e-12);
    EXPECT_NEAR(pasted.q, two.q, 1e-6);
    EXPECT_NEAR(pasted.x, two.x, 1e-9);
    EXPECT_EQ(pasted.harmonicFlags[3], 0);
    EXPECT_EQ(pasted.harmonicsDepth, two.harmonicsDepth);

    // A second equalizer's window speaks the same format.
    TorvaneProcessor other(false);
    // Built directly on the stack, so no engine holds it as its open window. It is declared after
    // its equalizer and is therefore destroyed before it.
    BandWindow foreign(&other.GetBand(0), &other, 0);
    EXPECT_EQ(foreign.clipboard.GetFormat(), format);
    ASSERT_TRUE(foreign.clipboard.Paste());
    EXPECT_EQ(other.GetBand(0).type, two.type);

    // Malformed data changes nothing; so does an empty clipboard of the format, and too much.
    const TorvaneBase::BandPoint before = engine.GetBand(5);
    auto put = [&](const std::string& text) {
        ZBuffer data;
        data.Resize(int32_t(text.size()));
        std::copy(text.begin(), text.end(), reinterpret_cast<char*>(data.GetData()));
        ZClipboard::SetData(format, data);
    };
    BandWindow* six = Open(5);
    // The x and type attributes come before the broken part. The paste must throw without applying
    // even these.
    put("<EqBand x=\"2\" type=\"Notch\"><Harmonics><broken></EqBand>");
    EXPECT_ANY_THROW(six->clipboard.Paste());
    EXPECT_EQ(engine.GetBand(5).type, before.type);
    EXPECT_EQ(engine.GetBand(5).x, before.x);
    // This text is well formed and fails by its size alone, at more than 70,000 bytes.
    put(std::string("<EqBand y=\"3\" pad=\"") + std::string(70000, 'a') + "\"/>");
    EXPECT_ANY_THROW(six->clipboard.Paste());
    EXPECT_EQ(engine.GetBand(5).y, before.y);
    put("<Other y=\"99\" type=\"Notch\"/>");
    EXPECT_TRUE(six->clipboard.Paste()) << "another root is read all the same";
    // A gain of 99 is accepted but cut to MaxGain, so values out of range don't make a paste fail.
    EXPECT_EQ(engine.GetBand(5).y, TorvaneBase::MaxGain) << "within the band's limits";
}

// The Linear caption button shows the pasted band's spacing, so the next click turns it the way
// the user sees it.
TEST_F(BandWindowTest, APasteShowsThePastedLinearSpacing) {
    engine.GetBand(0).harmonicsLinear = 1;
    Open(0)->clipboard.Copy();
    BandWindow* w = Open(2);
    // The target band must start with the other spacing, or the check after the paste would prove
    // nothing.
    ASSERT_FALSE(w->linearButton->IsChecked());
    ASSERT_TRUE(w->clipboard.Paste());
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(engine.GetBand(2).harmonicsLinear, 1);
    EXPECT_TRUE(w->linearButton->IsChecked());
}

// The host changes the type of the band whose window is open: the refresh shows the new type and
// enables the gain, Q and order controls by it.
TEST_F(BandWindowTest, ARefreshFromTheHostShowsTheBandsNewType) {
    BandWindow* w = Open(1);
    ASSERT_TRUE(w->gainControl->enabled);
    // Writes the band directly, as a host's change would, so the window learns of it only through
    // UpdateEditor.
    engine.GetBand(1).type = ZAudioFilters::LowPass6;
    engine.GetAutomationAdapter().UpdateEditor();
    // UpdateEditor refreshes the open window before it returns, so the buttons can be checked
    // without running the queue.
    for (int32_t t = 0; t < 9; ++t)
        EXPECT_EQ(w->typeButtons[t]->controlType, t == ZAudioFilters::LowPass6 ? 1 : 6) << t;
    EXPECT_FALSE(w->gainControl->enabled);
    EXPECT_FALSE(w->qControl->enabled);
    EXPECT_TRUE(w->orderControl->enabled);
}

} // namespace
