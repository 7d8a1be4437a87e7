/*
 * Ties a tree of controls to the analyzer's own fields and turns changes into calls on the
 * analyzer. Value controls, selectors and buttons are given pointers to the fields, while check
 * boxes keep a state of their own that SyncFlag copies across. A handler then refreshes the look
 * of the graphs, calls ApplySettings with true or false, or does nothing more. The entry points at
 * the end build the window on the stack and run it modally, with settingsWindow_ marking it as
 * open. The analyzer must therefore outlive the window.
 */
#pragma once
// The analyzer's settings window, "Analyzer settings": every setting of the analyzer edited in
// place. Each control writes its setting directly and the handler that follows applies it at
// once; there is no cancel, and closing the window keeps every change. The reduced variant leaves
// out the Enable button, "Averaging" and "Smoothness".
//
// GUI thread only. The handlers that reconfigure the analysis take the settings lock; the
// prefilter graph edits the envelope under the same lock.

#include <cmath>
#include <initializer_list>
#include <vector>

#include "analyzer/ZAnalyzerEnums.h"
#include "analyzer/advanced/ZAdvancedSettingsPresets.h"
#include "analyzer/advanced/ZAnalyzerAdvancedT.h"
#include "analyzer/graph/ZAxisRenderer.h"
#include "analyzer/graphs/ZEnvelopeGraph.h"
#include "analyzer/graphs/ZValueToColorEditor.h"
#include "controls/ZButton.h"
#include "controls/ZButtonBars.h"
#include "controls/ZCheckBox.h"
#include "controls/ZColorSelectButton.h"
#include "controls/ZSelector.h"
#include "controls/ZTabSet.h"
#include "controls/ZTracker.h"
#include "controls/value/ZSwitcher.h"
#include "core/ZTranslate.h"
#include "gui/ZWindow.h"
#include "gui/control/ZPanel.h"
#include "gui/layout/ZLayout.h"
#include "gui/layout/ZLayoutGrid.h"
#include "presets/ZPresetButtons.h"
#include "presets/ZPresetManagerT.h"
#include "values/ZValueNumber.h"
#include "values/ZValueUnits.h"

namespace ZAnalyzerSettingsValues {

// A value that resets to a default of its own rather than the value it was made with.
template <class V>
class WithDefault : public V {
public:
    // The minimum, maximum and reset share the type N, so all three literals must match: 0.0, 1.0,
    // 1 would not compile.
    template <class B, class N>
    WithDefault(B bound, N minimum, N maximum, N reset) : V(bound, minimum, maximum) {
        // Set after the base constructor has run, which is not told about the reset. Opacity, for
        // example, resets to 0.5 even when the window opened with it at 0.8.
        this->default_ = reset;
    }
    // Replaces the step sizes the base chose. The callers here do this before handing the value to
    // a control, so the control never works with the old steps.
    void SetSteps(double fine, double coarse) {
        this->fine_ = fine;
        this->coarse_ = coarse;
    }
};

using Percents = WithDefault<ZValuePercents>;
using Gain = WithDefault<ZValueGain>;
using Time = WithDefault<ZValueTimeMS>;
using Integer = WithDefault<ZValueNumber<int32_t, int32_t, 1, 0>>;

// A single-line, vertically centred text for labels, check boxes, selector items and tabs.
inline ZContentRef Text(const char* text) {
    // Translates the text itself, so callers pass the untranslated English string.
    return ZContentRef(ZTranslate(ZString(text)), 24);
}

} // namespace ZAnalyzerSettingsValues

// The help texts of the window's controls that are not set where they are made.
namespace ZAdvancedSettingsHelp {
// The index is the slot number: the constructor pairs SlotNames[i] with the analyzer's slots[i].
// The loop there runs to SlotCount, so a further slot needs a name here too, or the read would
// pass the end of the array.
inline const char* const SlotNames[4] = {"Average", "Average (infinite)", "Maximum", "Maximum (infinite)"};
inline const char* const Slope =
    "<name>Slope</name> makes the analyser increase magnitude of higher frequencies, since they are "
    "typically "
    "lower in energy. 3dB per octave is a typical value, which makes pink noise horizontal as pink noise "
    "contains equal energy in each octave. Therefore if you set slope to 3dB, the response would be the same "
    "for the FFT and 1/3 octave graphs.";
inline const char* const Deharmonize =
    "<name>Deharmonize</name> tries to remove harmonics in the content and leave only fundamentals. This may "
    "help you find the dominant frequencies in the signal.";
inline const char* const Decay =
    "<name>Decay</name> controls the speed the magnitudes return to the minimum value, the silence. It is an "
    "alternative to averaging, which affects both the speed the frequencies gain and lose their magnitudes. "
    "With 0% the magnitude goes to minimum immediately. With 100% it stays the same forever, so it makes it "
    "basically computes the maximum.";
inline const char* const Gain =
    "<name>Gain</name> makes all frequencies change magnitude by specified amount. This has no meaning when "
    "normalization is enabled.";
inline const char* const Resolution =
    "<name>Resolution</name> defines vertical range on the display. Human auditory system has a resolution "
    "of "
    "about 90dB and the relevant range is usually less than 60dB. However you may want to use a higher "
    "resolution to check for technical problems - aliasing, distortion etc.";
inline const char* const ChannelMode =
    "<name>Channel mode</name> defines which channels should be analyzed. By default all channels are merged "
    "into a mono sum, which is then analyzed. However you may want to analyze separate channels or display "
    "left and right channel at once.";
inline const char* const Overlap = "<name>Overlapping</name> makes the analyser perform multiple FFT "
                                   "processing on the same data which results "
                                   "in better precision at the cost of higher CPU impact. With higher "
                                   "overlapping the response also speeds up.";
inline const char* const FFTSize = "<name>FFT size</name> defines FFT processing block size. It basically "
                                   "controls the resolution. However for "
                                   "higher resolution in bass content it is recommended to use "
                                   "super-resolution mode instead as it keeps the "
                                   "quick response in higher frequencies.";
inline const char* const WindowType =
    "<name>Window type</name> defines type of the window used to preprocess source samples. This has several "
    "consequences in the frequency response, but it is a little scientific parameter. If you do not have "
    "specific requirements you can just leave this default.";
inline const char* const SuperResolution =
    "<name>Super-resolution mode</name> activates a special processing algorithm, which provides high "
    "resolution even in low frequency spectrum. Using standard FFT algorithms you can increase FFT size to "
    "get "
    "better bass resolution, but this also slows down the response. Super-resolution mode performs "
    "complicated "
    "processing, which keeps quick response in high frequencies as they are naturally quicker, but also "
    "highly "
    "enhances bass spectrum resolution. It requires additional CPU power.";
inline const char* const MaximizedSmoothing =
    "<name>Analytical smoothing mode</name> activates a more complicated smoothing algorithm, which provides "
    "more accurate results, however it may require much more CPU power. Unlike normal smoothing this method "
    "doesn't change proportions of frequencies with higher magnitudes. It is useful mostly for technical "
    "analysis and for most musical signals it is often better to use the default smoothing method.";
inline const char* const EnableWhenHidden =
    "<name>Enable when hidden</name> causes the engine to process even when GUI is hidden. Otherwise the "
    "sonogram is stopped, therefore will not be immediately available when the GUI is shown again.";
// The look panel of the first slot: show peaks, show sonogram, full sonogram, fill, override colour.
inline const char* const Look[5] = {
    "<name>Show peaks</name> enables detection of frequencies with highest magnitudes. Displayed are those "
    "frequencies, which are at most 20dB lower than the maximum, and there may be at most 8 of them. Note "
    "that "
    "this feature requires additional CPU power. ",
    "<name>Show sonogram</name> displays a small single-state sonogram in the bottom of the graph. This may "
    "help "
    "you compare relevant frequencies, because it is usually easier to compare colors than graph values.",
    "<name>Full sonogram</name> makes the sonogram enabled by <reference>Show sonogram</reference> fill the "
    "whole area.",
    "<name>Fill interior</name> makes the resulting graph filled. Note that this takes additional CPU power.",
    "<name>Override color</name> changes color of the graph to the one editable below.",
};
} // namespace ZAdvancedSettingsHelp

// Being nested in the analyzer, the class can reach the analyzer's members whatever their access,
// and it hands the addresses of many of them to its controls.
template <typename T, int Points>
class ZSpectralAnalyzerAdvancedT<T, Points>::ZAdvancedSettings : public ZWindow {
public:
    using Analyzer = ZSpectralAnalyzerAdvancedT<T, Points>;

    // The analyzer must not be null, as the constructor dereferences it at once. The full flag is
    // used during construction and not kept, so the variant is fixed for the life of the window.
    ZAdvancedSettings(const ZString& name, Analyzer* analyzer, bool full);
    // The axis labels, the preset manager and the envelope graph go before the window's children.
    ~ZAdvancedSettings() override;

    // One slot's Enable button in the appearance panel's first row and its look panel (returned)
    // in the second.
    ZControl* AddProcessorPanel(const ZString& name, bool isFirst, bool* enabled, bool* peaks,
                                bool* showColorValues, bool* showColorValuesFill, bool* fill,
                                bool* overrideColor, ZColor* color);
    // The controls inside a slot's panel (and the comparison's) are usable only while it is on.
    void UpdatePanels();

    // The preset hooks of the prefilter shapes: the envelope, under the settings lock.
    bool SavePreset(ZXmlItem& item, int32_t count, ZControl* parent, bool noPrompt);
    // Returns false and changes nothing when the item is refused. The context argument is not
    // used.
    bool LoadPreset(ZXmlItem& item, ZControl* context);

    // Borrowed, not owned. Controls hold addresses of fields inside it, so it has to stay in place
    // until the children are gone.
    Analyzer* analyzer;
    ZOkCancelBar okBar;
    ZControl* opacity = nullptr;
    // This and smoothnessControl stay null in the reduced variant, so code that uses them has to
    // allow for null.
    ZControl* averaging = nullptr;
    ZControl* smoothnessControl = nullptr;
    ZControl* slopeControl = nullptr;
    ZControl* deharmonizeControl = nullptr;
    ZControl* decayControl = nullptr;
    ZControl* gainControl = nullptr;
    ZControl* resolution = nullptr;
    ZControl* channelModeSwitcher = nullptr;
    ZControl* overlapSwitcher = nullptr;
    ZControl* fftSizeSwitcher = nullptr;
    ZControl* windowTypeSwitcher = nullptr;
    // Indexed like the analyzer's slots; UpdatePanels relies on panel i belonging to slot i. The
    // comparison has its own pointer because it lies outside that array.
    ZControl* processorPanels[SlotCount] = {};
    ZControl* comparisonPanel = nullptr;
    ZControl* topGrid = nullptr;
    ZLayoutGrid* topGridLayout = nullptr;
    ZTracker* sonogramOpacity = nullptr;
    ZTracker* depthTracker = nullptr;
    ZGraphEditor* prefilterEditor = nullptr;
    ZValueToColor<5>::Editor* colorsEditor = nullptr;
    ZPanel* appearance = nullptr;
    ZLayout* appearanceRows[2] = {};
    // A member, not a child made with new, so the editor only borrows its address. That is why the
    // destructor must remove the children before the members go.
    ZEnvelopeGraph prefilterGraph;
    // Works on this window as its owner and uses SavePreset and LoadPreset as hooks. The colour
    // gradient's presets belong to colorsEditor instead.
    ZPresetManagerT<ZAdvancedSettings> presets;
    ZAxisRendererVolumedBValues decibelAxis;

private:
    // A check box bound to a flag of the analyzer.
    struct FlagBox {
        ZCheckBox* box;
        bool* flag;
        // One of the two pointers is null in each entry: a plain setting fills flag, and
        // enableWhenHidden, which is atomic, fills this one. SyncFlag tests both and writes the
        // one that is there.
        std::atomic<bool>* atomicFlag;
    };
    ZCheckBox* AddCheckBox(ZControl* parent, const char* name, const char* text, bool* flag,
                           std::atomic<bool>* atomicFlag,
                           void (ZAdvancedSettings::*handler)(ZOnNotifyParams*), const char* help);
    void SyncFlag(ZOnNotifyParams* params);
    static void DetectSizesOfTree(ZControl* control);

    void OnEnableClick(ZOnClickParams*);
    void OnLook(ZOnNotifyParams*);
    void OnLookClick(ZOnClickParams*);
    void OnResolution(ZOnNotifyParams*);
    void OnReconfigure(ZOnNotifyParams*);
    void OnApply(ZOnNotifyParams*);
    void OnSmoothness(ZOnNotifyParams*);
    // For check boxes whose flag needs no further action once SyncFlag has written it. AddCheckBox
    // registers the handler it is given without a null test, so these boxes pass this empty one.
    void OnNone(ZOnNotifyParams*) {}
    void OnCompareCopyClick(ZOnClickParams* params);
    void OnComparePasteClick(ZOnClickParams*);
    void OnPrefilterChanged(ZOnNotifyParams*);

    // Grows by one entry in each AddCheckBox call and is what SyncFlag searches. With four slots
    // it ends with 3 basic boxes plus 5 for each of 5 panels, 28 in all. The box pointers are
    // borrowed from the control tree.
    std::vector<FlagBox> flagBoxes_;
    bool* freezeMirror_ = nullptr;
    // The Freeze button is bound to a plain bool, while the analyzer's freeze is atomic. This copy
    // stands between them: the constructor fills it and OnFreezeClick stores it back.
    bool freezeShown_ = false;
    void OnFreezeClick(ZOnClickParams*);
};

// ---- construction ---------------------------------------------------------------------------

template <typename T, int Points>
ZSpectralAnalyzerAdvancedT<T, Points>::ZAdvancedSettings::ZAdvancedSettings(const ZString& name,
                                                                            Analyzer* anAnalyzer, bool full)
    : ZWindow(nullptr, name, ZString(), 1), analyzer(anAnalyzer), decibelAxis(-90, 20, 10, true) {
    using namespace ZAnalyzerSettingsValues;
    Analyzer& a = *analyzer;
    // Chosen by the analyzer and passed to AddValueControl for every value row; it also has a say
    // in the number of columns of the top grid.
    const int32_t k = a.GetValueControlKind();
    SetCaption(ZTranslate(ZString("Analyzer settings")), 2);
    minClientSizeX = 300;
    saveSubControlState = false;

    okBar = ZOkCancelBar::Create(this, false);

    // The switches.
    ZLayout* switches = new ZLayoutTop(this);
    // Makes a switch button bound to the given flag and appends it to the switches row. The button
    // is returned so that the caller can attach a click handler; Normalize attaches none and
    // relies on the bound flag alone.
    auto addSwitch = [&](const char* buttonName, const char* text, int32_t icon, bool* flag,
                         const char* help) {
        auto* b = new ZButton(this, ZString(buttonName),
                              ZContentRef(ZTranslate(ZString(text)), ZContentIcon{icon}, 1));
        b->options |= ZButton::Switchable;
        b->minClientSizeY = 32;
        b->controlType = 1;
        b->fontIndex = 0;
        b->BindSwitched(flag);
        b->SetHelp(ZTranslate(ZString(help)));
        switches->AddControl(b);
        return b;
    };
    if (full)
        addSwitch("enabled", "Enable", ZStdIconEnable, &a.enabled,
                  "<name>Enable button</name> enables the analyzer.")
            ->onClick.AddHandler(this, &ZAdvancedSettings::OnEnableClick);
    freezeMirror_ = &freezeShown_;
    // Loaded before the button is bound to freezeShown_, so the button starts out showing whether
    // the analyzer is frozen at this moment.
    freezeShown_ = a.freeze.load(std::memory_order_relaxed);
    addSwitch("freeze", "Freeze", ZStdIconPause, &freezeShown_,
              "<name>Freeze button</name> stops processing temporarily.")
        ->onClick.AddHandler(this, &ZAdvancedSettings::OnFreezeClick);
    addSwitch("normalize", "Normalize", ZStdIconProcess, &a.normalize,
              "<name>Normalize button</name> makes the loudest frequency reach 0dB.");

    // The top grid.
    new ZLayoutOccupyBorder(this, 0, 6, 0, 6);
    // Six columns need both a nonzero control kind and the full variant. A full window with k = 0
    // gets two, and so does a reduced window whatever its kind.
    topGridLayout = new ZLayoutGrid(this, (k != 0 && full) ? 6 : 2, 0);
    // Makes one labelled value control on the given parent with its help and change handler. The
    // same helper serves the top grid, with the window as the parent, and the basic settings, with
    // their panel. The value object is made by the caller and handed on, and is not deleted here.
    auto addValue = [&](ZControl* on, const char* label, const char* controlName, ZValue* value,
                        const char* help, void (ZAdvancedSettings::*handler)(ZOnNotifyParams*)) {
        ZControl* c = on->AddValueControl(k, Text(label), ZString(controlName), value, true);
        // A null control is allowed for: help and handler are skipped and null is returned, which
        // shareValueWidth later passes over.
        if (c) {
            c->SetHelp(ZTranslate(ZString(help)));
            c->onChange.AddHandler(this, handler);
        }
        return c;
    };
    // Stored as a fraction, 0.0 to 1.0, and reset to 0.5. OnLook is enough here, since opacity
    // changes how the graphs look and not what is analysed.
    opacity =
        addValue(this, "Opacity", "Opacity", new Percents(ZBoundValue<double>(&a.alpha), 0.0, 1.0, 0.5),
                 "<name>Opacity</name> controls opacity of all analyzer graphs.", &ZAdvancedSettings::OnLook);
    if (full) {
        // Values run from 0.0 to 1.0 and reset to 0.1. The steps below come from float literals,
        // so the fine one is about 0.0010000000475; plain double literals would slightly shift the
        // values that stepping reaches.
        auto* avg = new Time(ZBoundValue<double>(&a.averageLength), 0.0, 1.0, 0.1);
        avg->SetSteps(double(0.001f), double(0.01f));
        averaging =
            addValue(this, "Averaging", "Averaging", avg,
                     "<name>Averaging</name> makes the analyser show mean values over a specified period "
                     "of time, which makes the values \"jump\" less and display more user-friendly value, "
                     "which is however not so accurate in the time-domain.",
                     &ZAdvancedSettings::OnReconfigure);
        // The upper end is 0.2, so the control stops at 20%, and it resets to 1%. It has a handler
        // of its own because smoothness goes through SetTimeScale and not through ApplySettings.
        smoothnessControl =
            addValue(this, "Smoothness", "Smoothness",
                     new Percents(ZBoundValue<double>(&a.smoothness), 0.0, 0.2, 0.01),
                     "<name>Smoothness</name> makes the analyser smooth out the curve, so it contains less "
                     "buming. It approximates energy in each frequency and resulting graph should be easier "
                     "to understand.",
                     &ZAdvancedSettings::OnSmoothness);
    }
    {
        auto* viewType = new ZSelector(this, ZString("ViewType"));
        // The order of the items is the meaning of the stored number: 0 is the normal curve, 1 the
        // 1/3 octave view and 2 the octave view. An item inserted in between would change what an
        // already stored viewType selects.
        viewType->AddItem(Text("Normal"));
        viewType->AddItem(Text("1/3 oct"));
        viewType->AddItem(Text("1 oct"));
        // The items are added before the selection is bound, so the index already held in viewType
        // has an item to point at.
        viewType->SetSelected(ZBoundValue<int32_t>(&a.viewType), false);
        viewType->options |= ZSelector::ButtonLook;
        viewType->SetHelp(ZTranslate(
            ZString("<name>View type</name> controls the way the spectrum is displayed. By default a smooth "
                    "curve is presented. This view provides the best resolution and detail, but other modes "
                    "(1/3 octave, 1 octave) may be easier to read.")));
        AddLabeledControl(ZTranslate(ZString("View type")), viewType);
    }

    // The pages.
    new ZLayoutOccupyBorder(this, 0, 6, 0, 0);
    auto* header = new ZTabSet(this, ZString("Header"), true);
    header->fontIndex = 4;
    (new ZLayoutTop(this))->AddControl(header);
    header->SetHelp(ZTranslate(ZString(
        "<name>Settings tab</name> contains the main analyzers settings - measurement & display options. "
        "<name>Prefiltering tab</name> contains a weighting filter settings. This basically lets you adjust "
        "gain to each frequency and can be used to simulate human auditory system for example.")));
    ZLayout* pages = new ZLayoutSwitch(this);
    auto* settingsPage = new ZPanel(this, ZString("Settings"), false);
    auto* prefilterPage = new ZPanel(this, ZString("Prefilter"), false);
    // Each page is registered twice, with its tab here and with the switching layout below. A new
    // page needs both calls.
    header->AddTab(Text("Settings"), settingsPage);
    header->AddTab(Text("Prefiltering"), prefilterPage);
    pages->AddControl(settingsPage);
    pages->AddControl(prefilterPage);
    ZLayout* settingsTop = new ZLayoutTop(settingsPage);

    // Basic settings.
    auto* basic = new ZPanel(settingsPage, ZString("Basic"), true);
    basic->layoutBorderY = 2;
    basic->SetCaption(ZTranslate(ZString("Basic settings")), 1);
    settingsTop->AddControl(basic);
    {
        ZLayout* boxes = new ZLayoutTop(basic);
        // Passes true to ApplySettings through OnReconfigure, unlike the next two boxes, which
        // only need their flag written.
        boxes->AddControl(AddCheckBox(basic, "SuperResolution", "Super-resolution mode", &a.superResolution,
                                      nullptr, &ZAdvancedSettings::OnReconfigure,
                                      ZAdvancedSettingsHelp::SuperResolution));
        boxes->AddControl(AddCheckBox(basic, "MaximizedSmoothing", "Analytical smoothing",
                                      &a.maximizedSmoothing, nullptr, &ZAdvancedSettings::OnNone,
                                      ZAdvancedSettingsHelp::MaximizedSmoothing));
        // The plain flag is null and the atomic one is given instead. AddCheckBox reads its
        // starting state from whichever is present.
        boxes->AddControl(AddCheckBox(basic, "EnableWhenHidden", "Enable when hidden", nullptr,
                                      &a.enableWhenHidden, &ZAdvancedSettings::OnNone,
                                      ZAdvancedSettingsHelp::EnableWhenHidden));
    }
    new ZLayoutGrid(basic, 4, 0);
    // A gain from -9 to 9 dB that resets to 3 dB, the slope which the help text says makes pink
    // noise horizontal. Like the next three values it goes through OnApply, which passes false.
    slopeControl = addValue(basic, "Slope", "Slope", new Gain(ZBoundValue<double>(&a.slope), -9.0, 9.0, 3.0),
                            ZAdvancedSettingsHelp::Slope, &ZAdvancedSettings::OnApply);
    deharmonizeControl = addValue(basic, "Deharmonize", "Deharmonize",
                                  new Percents(ZBoundValue<double>(&a.deharmonize), 0.0, 1.0, 0.0),
                                  ZAdvancedSettingsHelp::Deharmonize, &ZAdvancedSettings::OnApply);
    decayControl =
        addValue(basic, "Decay", "Decay", new Percents(ZBoundValue<double>(&a.decay), 0.0, 1.0, 0.0),
                 ZAdvancedSettingsHelp::Decay, &ZAdvancedSettings::OnApply);
    gainControl = addValue(basic, "Gain", "Gain", new Gain(ZBoundValue<double>(&a.gain), -48.0, 48.0, 0.0),
                           ZAdvancedSettingsHelp::Gain, &ZAdvancedSettings::OnApply);
    {
        // Kept as a negative whole number of decibels: -60 is the reset value, and the limits are
        // -180 and -30. The minimum comes first, so -180 is the lower bound although it stands for
        // the larger vertical range.
        auto* r = new Integer(ZBoundValue<int32_t>(&a.resolutiondB), -180, -30, -60);
        r->SetFormat(ZString("{+0.2} dB"));
        r->SetSteps(1, 10);
        resolution = addValue(basic, "Resolution", "Resolution", r, ZAdvancedSettingsHelp::Resolution,
                              &ZAdvancedSettings::OnResolution);
    }
    // The rows of a column show value areas as wide as their widest ("+3.00 dB" reads wider than
    // "0.00%"), so that their tracks end together.
    auto shareValueWidth = [](std::initializer_list<ZControl*> rows) {
        // The dynamic_cast drops null pointers and controls that are not trackers. The same call
        // therefore works for the reduced variant, where averaging and smoothness are null, and
        // for control kinds that produce something else.
        std::vector<ZTracker*> trackers;
        for (ZControl* row : rows)
            if (auto* tracker = dynamic_cast<ZTracker*>(row)) trackers.push_back(tracker);
        ZTracker::ShareValueWidth(trackers);
    };
    shareValueWidth({opacity, averaging, smoothnessControl});
    // The groups follow the grid's columns. Five values laid two to a row give slope and
    // deharmonize, then decay and gain, then resolution alone, so slope, decay and resolution
    // stand under each other. Reordering the addValue calls means regrouping here.
    shareValueWidth({slopeControl, decayControl, resolution});
    shareValueWidth({deharmonizeControl, gainControl});
    // Fills up the unfinished row. With a label cell and a control cell per value, five values
    // take 10 cells of a grid of 4 columns; two more make 12, three whole rows, and the switchers
    // begin on a new one. The cast leaves the step out if the panel's last layout is not a grid.
    if (auto* grid = dynamic_cast<ZLayoutGrid*>(basic->GetLayouts().back())) {
        grid->NextCell();
        grid->NextCell();
    }
    // The counterpart of addValue for choices picked from a list or a short range. It places its
    // switcher on the basic panel and attaches the handler that the caller names.
    auto addSwitcher = [&](const char* label, const char* switcherName, ZValue* value, const char* help,
                           void (ZAdvancedSettings::*handler)(ZOnNotifyParams*)) {
        auto* s = new ZSwitcher(basic, ZString(switcherName), value, true);
        s->SetHelp(ZTranslate(ZString(help)));
        s->onChange.AddHandler(this, handler);
        basic->AddLabeledControl(ZTranslate(ZString(label)), s);
        return s;
    };
    channelModeSwitcher =
        addSwitcher("Channel mode", "ChannelMode",
                    new ZValueSpectralAnalyzerChannelMode(ZBoundValue<int32_t>(&a.channelMode)),
                    ZAdvancedSettingsHelp::ChannelMode, &ZAdvancedSettings::OnReconfigure);
    {
        // The reset value is the overlap in force when the window is built, not a fixed number:
        // opened at 4, the switcher resets to 4. The format shows that as 4x.
        auto* o = new Integer(ZBoundValue<int32_t>(&a.overlap), 1, 16, a.overlap);
        o->SetFormat(ZString("{0}x"));
        o->SetSteps(1, 10);
        overlapSwitcher = addSwitcher("Overlap", "Overlap", o, ZAdvancedSettingsHelp::Overlap,
                                      &ZAdvancedSettings::OnReconfigure);
    }
    // Binds an index, not a number of samples; the value class stands between the index and what
    // the user sees. The change goes through OnReconfigure, as do channel mode and overlap.
    fftSizeSwitcher = addSwitcher("FFT size", "FFTSize",
                                  new ZValueSpectralAnalyzerFFTSize(ZBoundValue<int32_t>(&a.fftSizeIndex)),
                                  ZAdvancedSettingsHelp::FFTSize, &ZAdvancedSettings::OnReconfigure);
    // Uses OnApply and so passes false, unlike the three switchers above it.
    windowTypeSwitcher = addSwitcher("Window type", "WindowType",
                                     new ZValueSignalWindowType(ZBoundValue<int32_t>(&a.windowType)),
                                     ZAdvancedSettingsHelp::WindowType, &ZAdvancedSettings::OnApply);

    // Appearance: the slot switches in one row, their look panels in the next.
    appearance = new ZPanel(settingsPage, ZString("Appearance"), true);
    appearance->layoutBorderY = 2;
    appearance->SetCaption(ZTranslate(ZString("Appearance")), 1);
    settingsTop->AddControl(appearance);
    // AddProcessorPanel adds to the appearance panel and to both of these rows, so all three must
    // exist before the loop below calls it.
    appearanceRows[0] = new ZLayoutTop(appearance);
    appearanceRows[1] = new ZLayoutTop(appearance);
    for (int32_t i = 0; i < SlotCount; ++i) {
        // A reference, because the addresses of the slot's fields are handed to controls that live
        // as long as the window. A local copy would leave them pointing at a dead object.
        Slot& s = a.slots[i];
        ZControl* panel = AddProcessorPanel(ZTranslate(ZString(ZAdvancedSettingsHelp::SlotNames[i])), i == 0,
                                            &s.enabled, &s.peaks, &s.showColorValues, &s.showColorValuesFill,
                                            &s.fill, &s.overrideColor, &s.color);
        processorPanels[i] = panel;
        auto* copy = new ZButton(panel, ZString("comparecopy"),
                                 ZContentRef(ZContentIcon{ZStdIconClipboardcopy}, uint8_t(0)));
        // Leaves the slot number on the button under key 0, where OnCompareCopyClick looks it up.
        // One handler can then serve the copy buttons of all slots.
        copy->GetSystemData().Set(0, 1, i);
        copy->controlType = 1;
        copy->SetHelp(ZTranslate(ZString(
            "<name><img icon=clipboardcopy> button</name> copies current state into a clipboard so you can "
            "paste into another analyzer for comparison.")));
        copy->onClick.AddHandler(this, &ZAdvancedSettings::OnCompareCopyClick);
        (new ZLayoutTop(panel))->AddControl(copy);
    }
    {
        // The comparison reuses the slots' panel builder, but with isFirst false, so its boxes
        // carry no help, and with a paste button in place of the copy button.
        Slot& c = a.comparison;
        comparisonPanel = AddProcessorPanel(ZTranslate(ZString("Comparison")), false, &c.enabled, &c.peaks,
                                            &c.showColorValues, &c.showColorValuesFill, &c.fill,
                                            &c.overrideColor, &c.color);
        auto* paste = new ZButton(comparisonPanel, ZString("comparepaste"),
                                  ZContentRef(ZContentIcon{ZStdIconClipboardpaste}, uint8_t(0)));
        paste->controlType = 1;
        paste->SetHelp(ZTranslate(ZString(
            "<name><img icon=clipboardpaste> button</name> pastes a comparison from system clipboard.")));
        paste->onClick.AddHandler(this, &ZAdvancedSettings::OnComparePasteClick);
        (new ZLayoutTop(comparisonPanel))->AddControl(paste);
        UpdatePanels();
    }
    UpdatePanels();

    // Sonogram: the gradient fills what the opacity row leaves.
    auto* sonogram = new ZPanel(settingsPage, ZString("Sonogram"), true);
    sonogram->layoutBorderY = 2;
    sonogram->SetCaption(ZTranslate(ZString("Sonogram settings")), 1);
    settingsPage->SetOverlayControl(sonogram);
    // Edits the analyzer's colours through their address, so a change is already in place when
    // OnLook runs.
    colorsEditor = new ZValueToColor<5>::Editor(sonogram, ZString("Colors"), &a.colors);
    colorsEditor->onChange.AddHandler(this, &ZAdvancedSettings::OnLook);
    sonogram->SetOverlayControl(colorsEditor);
    ZAddPresetsButtons(colorsEditor->presets, sonogram, true, true);
    // Bound to sonogramAlpha, separate from the alpha of the graphs. The control has the same name
    // as the one in the top grid, but its parent is the sonogram panel.
    sonogramOpacity = new ZTracker(sonogram, ZString("Opacity"),
                                   new Percents(ZBoundValue<double>(&a.sonogramAlpha), 0.0, 1.0, 1.0), true);
    sonogramOpacity->SetHelp(ZTranslate(ZString("<name>Opacity</name> controls opacity of the sonogram.")));
    sonogramOpacity->onChange.AddHandler(this, &ZAdvancedSettings::OnLook);
    new ZLayoutTop(sonogram);
    sonogram->AddLabeledControl(ZTranslate(ZString("Opacity")), sonogramOpacity);

    // Prefilter: the depth row, then the envelope's editor filling the rest.
    depthTracker = new ZTracker(prefilterPage, ZString("Depth"),
                                new Percents(ZBoundValue<double>(&a.depth), 0.0, 1.0, 1.0), true);
    depthTracker->SetHelp(ZTranslate(
        ZString("<name>Depth</name> controls the amount of prefiltering. 100% makes the analyzer follow the "
                "prefiltering graph precisely, 0% essentially disables this feature.")));
    // At a depth of 0 the prefilter has no effect and at 1, the reset value, it has its full
    // effect; either way OnApply passes the change on.
    depthTracker->onChange.AddHandler(this, &ZAdvancedSettings::OnApply);
    new ZLayoutTop(prefilterPage);
    prefilterPage->AddLabeledControl(ZTranslate(ZString("Depth")), depthTracker);
    prefilterEditor = new ZGraphEditor(prefilterPage, ZString("Prefiltering"));
    prefilterEditor->SetCaption(ZTranslate(ZString("Prefiltering")), 2);
    prefilterEditor->minClientSizeX = 500;
    prefilterEditor->minClientSizeY = 300;
    prefilterPage->SetOverlayControl(prefilterEditor);
    prefilterEditor->editorFlags |= ZGraphEditor::FlagCoordinates;
    // Set before the envelope is attached, so that the graph has the lock from the moment it can
    // touch the shape. It has to be the lock that LoadPreset takes, or dragging a point and
    // loading a preset would not exclude each other.
    prefilterGraph.lock = a.settingsLock;
    prefilterGraph.SetEnvelope(&a.prefiltering, false);
    // Attached after SetEnvelope, so an event raised while the envelope is being set would not
    // reach the analyzer. Later edits do, through ApplySettings.
    prefilterGraph.changed.AddHandler(this, &ZAdvancedSettings::OnPrefilterChanged);
    prefilterEditor->AddGraph(&prefilterGraph, true);
    // The envelope's x coordinate spans 0 to 1 over the visible width. The formatter and the
    // bottom axis set below present that span as frequencies.
    prefilterEditor->visibleX[0] = 0;
    prefilterEditor->visibleX[1] = 1;
    prefilterEditor->SetXFormatter(ZGraphEditor::LogFrequencyText);
    // The bottom axis is borrowed from the analyzer, whereas the left one is this window's own
    // decibelAxis, which the destructor clears.
    prefilterEditor->bottomAxis = &a.GetFrequencyAxis();
    prefilterEditor->SetYFormatter(ZGraphEditor::DecibelText);
    prefilterEditor->leftAxis = &decibelAxis;

    presets.name = ZString("ZSpectralAnalyzerPrefilter");
    presets.SetOwner(this);
    // The same handler as for edits in the graph, so a shape that arrives from a preset is applied
    // in the same way as one drawn by hand.
    presets.changeEvent.AddHandler(this, &ZAdvancedSettings::OnPrefilterChanged);
    presets.refreshControl = this;
    ZAddPresetsButtons(presets, prefilterEditor, true, true);

    // The window opens at the size its controls need, centred: every control measures what its
    // content and layouts ask when the window is first laid out, so that the panels' grids, rows
    // and labels are never cut to one row.
    DetectSizesOfTree(this);
    sizeToMinimum = true;
    moveToScreenCenter = true;
}

// Marks the control and then everything below it, depth first. It covers only the children that
// exist at the time of the call, so the constructor runs it last, after all panels are filled.
template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::ZAdvancedSettings::DetectSizesOfTree(ZControl* control) {
    control->autoDetectMinimalSize = true;
    for (ZControl* child : control->GetChildren())
        DetectSizesOfTree(child);
}

// Members are destroyed after this body and the ZWindow base after them. Left to the base, the
// children would still be alive when prefilterGraph, presets and decibelAxis were already gone,
// hence the explicit order here.
template <typename T, int Points>
ZSpectralAnalyzerAdvancedT<T, Points>::ZAdvancedSettings::~ZAdvancedSettings() {
    decibelAxis.Clear();
    // The editor holds the envelope graph: the children go while the graph still exists.
    DeleteChildren(0);
    ClearLayouts();
}

template <typename T, int Points>
ZCheckBox* ZSpectralAnalyzerAdvancedT<T, Points>::ZAdvancedSettings::AddCheckBox(
    ZControl* parent, const char* name, const char* text, bool* flag, std::atomic<bool>* atomicFlag,
    void (ZAdvancedSettings::*handler)(ZOnNotifyParams*), const char* help) {
    // When flag is null, atomicFlag is dereferenced without a test, so a caller must give one of
    // the two. The box gets a copy of the state and not the flag's address; from here on the two
    // meet only in SyncFlag.
    const bool on = flag ? *flag : atomicFlag->load(std::memory_order_relaxed);
    auto* box = new ZCheckBox(parent, ZString(name), ZAnalyzerSettingsValues::Text(text),
                              ZBoundValue<ZCheckBoxState>(on ? ZCheckBoxOn : ZCheckBoxOff));
    // Help is optional: the look boxes of every panel but the first pass null.
    if (help) box->SetHelp(ZTranslate(ZString(help)));
    flagBoxes_.push_back(FlagBox{box, flag, atomicFlag});
    // The flag follows the box first, then the setting's handler applies it.
    box->onChange.AddHandler(this, &ZAdvancedSettings::SyncFlag);
    box->onChange.AddHandler(this, handler);
    return box;
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::ZAdvancedSettings::SyncFlag(ZOnNotifyParams* params) {
    // Only the box that changed writes its flag: the others may show flags changed meanwhile by a
    // loaded state, which their stale states must not undo.
    for (FlagBox& f : flagBoxes_) {
        // With a sender, every entry but its own is skipped. Without params or a sender the test
        // lets all entries through, and each box then writes its flag.
        if (params && params->sender && params->sender != static_cast<ZObject*>(f.box)) continue;
        // Any state other than on counts as off, so the flag always ends up as a plain true or
        // false.
        const bool on = f.box->GetCheckState() == ZCheckBoxOn;
        if (f.flag) *f.flag = on;
        if (f.atomicFlag) f.atomicFlag->store(on, std::memory_order_relaxed);
    }
}

template <typename T, int Points>
ZControl* ZSpectralAnalyzerAdvancedT<T, Points>::ZAdvancedSettings::AddProcessorPanel(
    const ZString& name, bool isFirst, bool* enabledFlag, bool* peaks, bool* showColorValues,
    bool* showColorValuesFill, bool* fill, bool* overrideColor, ZColor* color) {
    // Placed on the appearance panel and not on the slot's own panel. UpdatePanels disables that
    // panel when the slot is off, and a button inside it could not be used to switch the slot on
    // again.
    auto* enable =
        new ZButton(appearance, ZString("Enable"), ZContentRef(name, ZContentIcon{ZStdIconEnable}, 1));
    enable->options |= ZButton::Switchable;
    enable->minClientSizeY = 24;
    enable->controlType = 1;
    enable->fontIndex = 1;
    // The Enable buttons share their name and click handler. What tells them apart is the flag
    // bound here.
    enable->BindSwitched(enabledFlag);
    enable->onClick.AddHandler(this, &ZAdvancedSettings::OnEnableClick);
    appearanceRows[0]->AddControl(enable);

    auto* panel = new ZPanel(appearance, name, false);
    appearanceRows[1]->AddControl(panel);
    // Entry i of names, texts, flags and the Look help texts describes the same box: index 3, for
    // instance, is FillInterior, its caption, fill and the help for filling. A new box needs an
    // entry in all four and a higher loop limit.
    const char* names[5] = {"ShowPeaks", "ShowColorValues", "ShowColorValuesFill", "FillInterior",
                            "OverrideColor"};
    const char* texts[5] = {"Show peaks", "Show sonogram", "Full sonogram", "Fill interior",
                            "Override color"};
    bool* flags[5] = {peaks, showColorValues, showColorValuesFill, fill, overrideColor};
    // A new layout for each box puts the boxes under one another, while the shared appearanceRows
    // layouts set the controls of different slots side by side.
    for (int32_t i = 0; i < 5; ++i)
        (new ZLayoutTop(panel))
            ->AddControl(AddCheckBox(panel, names[i], texts[i], flags[i], nullptr, &ZAdvancedSettings::OnLook,
                                     isFirst ? ZAdvancedSettingsHelp::Look[i] : nullptr));
    auto* colorButton = new ZColorSelectButton(panel, ZString("Color"), ZBoundValue<ZColor>(color));
    // Its measured size, not the style's scaled default: the panel is measured from it, and at a
    // scale above 1 the default is the taller, which would push the copy button out of the panel.
    colorButton->sizeToMinimum = true;
    colorButton->onChange.AddHandler(this, &ZAdvancedSettings::OnLook);
    (new ZLayoutTop(panel))->AddControl(colorButton);
    // Returned so that the caller can add its own button, copy for a slot or paste for the
    // comparison, below the colour.
    return panel;
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::ZAdvancedSettings::UpdatePanels() {
    // Reads the flags afresh each time, so it can be called after any change, whether it came from
    // a click or from a paste. Panels not yet created are skipped.
    for (int32_t i = 0; i < SlotCount; ++i)
        if (processorPanels[i]) processorPanels[i]->enabled = analyzer->slots[i].enabled;
    if (comparisonPanel) comparisonPanel->enabled = analyzer->comparison.enabled;
    Refresh();
}

template <typename T, int Points>
bool ZSpectralAnalyzerAdvancedT<T, Points>::ZAdvancedSettings::SavePreset(ZXmlItem& item, int32_t count,
                                                                          ZControl* parent, bool noPrompt) {
    // Asks for the preset's name like every other kind, then stores the shape under the lock.
    return ZSaveAnalyzerPrefilterPreset(*this, item, count, parent, noPrompt);
}

template <typename T, int Points>
bool ZSpectralAnalyzerAdvancedT<T, Points>::ZAdvancedSettings::LoadPreset(ZXmlItem& item, ZControl*) {
    // A preset from outside is read into a copy first: one that does not parse into a shape (at
    // least two points, every coordinate a number) leaves the envelope as it was. The copy is
    // taken under the lock, as a host thread may be loading a state into the envelope.
    ZSynchronizerGuard guard(analyzer->settingsLock);
    // The guard is held from this copy to the assignment at the end. Otherwise a state loaded in
    // between would be overwritten by a shape that began as an older copy.
    ZEnvelope loaded = analyzer->prefiltering;
    // Only a ZException turns into a refusal; anything else thrown leaves the method, and the
    // guard still releases the lock.
    try {
        loaded.Store(ZStoreArchive(ZStoreArchive::Load, &item));
    } catch (const ZException&) {
        return false;
    }
    if (loaded.points.size() < 2) return false;
    // Infinite coordinates are refused as well as NaN, so a single point with an infinite x
    // rejects the whole preset.
    for (const ZEnvelope::Point& p : loaded.points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    // The first write to the analyzer's envelope, reached when every check has passed. The
    // analyzer is not told here; that is left to OnPrefilterChanged, which listens to the presets'
    // change event.
    analyzer->prefiltering = loaded;
    return true;
}

// ---- handlers -------------------------------------------------------------------------------

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::ZAdvancedSettings::OnEnableClick(ZOnClickParams*) {
    // Serves the window's own Enable button and those of the slots and the comparison. The flags
    // they are bound to affect the look, the analysis and the usable panels, so all three are
    // brought up to date.
    analyzer->RefreshGraphLook();
    analyzer->ApplySettings(analyzer->GetInputRate(), true);
    UpdatePanels();
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::ZAdvancedSettings::OnFreezeClick(ZOnClickParams*) {
    // Carries the button's copy over to the atomic flag. No refresh follows, and the settings lock
    // is not taken for this single store.
    analyzer->freeze.store(freezeShown_, std::memory_order_relaxed);
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::ZAdvancedSettings::OnLook(ZOnNotifyParams*) {
    // For settings that only change how results are drawn: ApplySettings is not called, so the
    // analysis set-up is left alone.
    analyzer->RefreshGraphLook();
    UpdatePanels();
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::ZAdvancedSettings::OnResolution(ZOnNotifyParams*) {
    // Like OnLook but without UpdatePanels, since the resolution does not decide which panels are
    // usable.
    analyzer->RefreshGraphLook();
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::ZAdvancedSettings::OnReconfigure(ZOnNotifyParams*) {
    // The true marks a change to the analysis itself, such as overlap, FFT size or
    // super-resolution. The input rate is passed back as it stands, because this window does not
    // change it.
    analyzer->ApplySettings(analyzer->GetInputRate(), true);
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::ZAdvancedSettings::OnApply(ZOnNotifyParams*) {
    // The same call with false, used by settings such as slope, decay, gain and depth. Choosing
    // the wrong one of the two handlers for a new control compiles without complaint, so compare
    // it with a similar setting.
    analyzer->ApplySettings(analyzer->GetInputRate(), false);
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::ZAdvancedSettings::OnPrefilterChanged(ZOnNotifyParams*) {
    // Reached from the graph's edits and from the presets, and does what OnApply does for the
    // depth.
    analyzer->ApplySettings(analyzer->GetInputRate(), false);
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::ZAdvancedSettings::OnSmoothness(ZOnNotifyParams*) {
    {
        // The inner block ends the lock before the editor is asked to repaint, so that call does
        // not run with the settings lock held.
        ZSynchronizerGuard guard(analyzer->settingsLock);
        analyzer->SetTimeScale(analyzer->smoothness);
    }
    // There may be no graph editor; the new smoothness is then set without a repaint.
    if (ZControl* editor = analyzer->GetGraphEditor()) editor->Invalidate();
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::ZAdvancedSettings::OnCompareCopyClick(ZOnClickParams* params) {
    // Stays -1 when there is no sender or the sender is not a control, and is passed on like that.
    // The copy button of the third slot yields 2, the number stored on it in the constructor.
    int32_t slot = -1;
    if (params && params->sender)
        if (auto* c = dynamic_cast<ZControl*>(params->sender)) slot = int32_t(c->GetSystemData().Lookup(0));
    analyzer->OnCompareCopy(slot);
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::ZAdvancedSettings::OnComparePasteClick(ZOnClickParams*) {
    analyzer->OnComparePaste();
    // The paste works on the analyzer directly, behind the controls' backs, so the usable state of
    // the panels is read again afterwards.
    UpdatePanels();
    Refresh();
}

// ---- the window's entry points --------------------------------------------------------------

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::ShowSettingsWindow(ZControl* parent, bool full) {
    // One window per analyzer: the editor's buttons stay usable while it runs, and a second
    // window inside its loop would leave the first unknown to the editor's end and write its
    // check boxes' stale states over the first's changes.
    if (settingsWindow_) {
        settingsWindow_->ActivateWindow();
        return;
    }
    // Lives on the stack for the length of the modal loop, so settingsWindow_ points at a living
    // object for as long as it is set.
    ZAdvancedSettings window(ZString("AnalyzerSettings"), this, full);
    settingsWindow_ = &window;
    // Clears the pointer on every way out, including an exception from ShowModal. Being declared
    // after the window it is destroyed first, so settingsWindow_ is already null when the window's
    // destructor starts.
    struct Forget {
        ZSpectralAnalyzerAdvancedT* analyzer;
        ~Forget() { analyzer->settingsWindow_ = nullptr; }
    } forget{this};
    // Without a parent the graph editor takes its place, which is the case for both event handlers
    // below. The cast gives the two branches a common type.
    window.ShowModal(parent ? parent : static_cast<ZControl*>(GetGraphEditor()));
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::ShowSettings(ZControl* parent) {
    // The reduced variant, without Enable, averaging and smoothness.
    ShowSettingsWindow(parent, false);
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::ShowSettingsFull(ZControl* parent) {
    ShowSettingsWindow(parent, true);
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::OnShowSettings() {
    // Passes no parent, so the window opens over the graph editor. The call runs inside ZGuarded
    // under the handler's name.
    ZGuarded("OnShowSettings", [&] { ShowSettings(nullptr); });
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::OnShowSettingsFull() {
    ZGuarded("OnShowSettingsFull", [&] { ShowSettingsFull(nullptr); });
}
