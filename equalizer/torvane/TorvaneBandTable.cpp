// The effect's band table beside the graph, its push buttons and the Invert and Reset commands.

#include <cmath>

#include "analyzer/advanced/ZFlagSwitchButtonT.h"
#include "controls/ZButton.h"
#include "controls/ZStatic.h"
#include "controls/ZTracker.h"
#include "core/ZException.h"
#include "core/ZTranslate.h"
#include "dialogs/ZMessageBoxes.h"
#include "equalizer/engine/TorvaneBandAdapter.h"
#include "equalizer/engine/TorvaneBandImages.h"
#include "equalizer/torvane/TorvaneAudioEffectPlugin.h"
#include "equalizer/ui/ZBandWindow.h"
#include "gui/layout/ZLayoutGrid.h"
#include "values/ZValueUnits.h"

namespace {

// Slot 0 holds the zero-based band index and slot 2 the kind. The handlers below recover both from
// the sender, so one handler serves all six rows. Every control wired to them needs its tag before
// the user can reach it.
void Tag(ZControl* control, int32_t band, int32_t kind) {
    control->GetSystemData().Set(0, 1, band);
    control->GetSystemData().Set(2, 1, kind);
}

// A band frequency whose default is min + (max - min) n / 7.
class TableFrequency : public ZValueFrequencyLog {
public:
    // The value is bound to the double behind x, so the band must outlive the control. The default
    // is given in the same position units as x, not in Hz.
    TableFrequency(double* x, double reset)
        : ZValueFrequencyLog(ZBoundValue<double>(x), TorvaneBase::MinPosition, TorvaneBase::MaxPosition) {
        default_ = reset;
    }
};

} // namespace

// Builds the rows in grid order: cells fill from left to right, so each band has to add exactly
// six controls (enable, type, frequency, Q, gain, harmonics) or the later rows shift. The window
// openers are installed first, because the buttons made here ask the engine to open the band
// window.
void TorvaneAudioEffectPlugin::CreateBandTable(ZControl* parent) {
    ZLoadBandPointImages();
    ZInstallEqualizerWindows();
    ZBitmap* const* images = TorvaneBandPointImages();
    auto* grid = new ZLayoutGrid(parent, 6, 0);
    // Two cells stay empty above the enable and type buttons, so that the four headers stand over
    // the tracker columns.
    grid->NextCell();
    grid->NextCell();
    const struct {
        const char* name;
        const char* text;
    } headers[] = {{"headerfreq", "Frequency"},
                   {"headerq", "Q"},
                   {"headergain", "Gain"},
                   {"headerharmonics", "Harmonics"}};
    for (const auto& h : headers) {
        auto* header = new ZStaticMultiLine(parent, ZString(h.name), ZTranslate(ZString(h.text)), 25);
        header->layoutRatioX = 100;
        header->layoutRatioY = 100;
        grid->AddControl(header);
    }
    for (int32_t b = 0; b < TorvaneBase::BandCount; ++b) {
        const ZString n = ZString::FromInt64(b + 1);
        TorvaneBase::BandPoint& band = engine.GetBand(b);
        TorvaneBase::BandControls& registry = engine.bandControls[b];

        // The dimmed picture is the button's normal content and the full one its switched content,
        // so a disabled band shows faded.
        ZContentRef dim(images[b], 0);
        dim.Detach().imageAlpha = 60;
        dim.Detach().textAlpha = 60;
        auto* enable = new ZFlagSwitchButtonT<uint8_t>(parent, ZString("enable") + n, dim, &band.enabled);
        enable->SetSwitchedContent(ZContentRef(images[b], 0));
        enable->controlType = ZButton::TypeFlat;
        enable->options |= ZButton::FlatNone;
        enable->layoutRatioX = 0;
        enable->onClick.AddHandler(this, &TorvaneAudioEffectPlugin::OnBandEnableClick);
        enable->onRightClick.AddHandler(this, &TorvaneAudioEffectPlugin::OnShowBandWindowClick);
        Tag(enable, b, 0);
        grid->AddControl(enable);
        registry.enable = enable;

        auto* type = new ZButton(parent, ZString("type") + n, ZContentRef(&TorvaneBandImage(band.type), 0));
        type->layoutRatioX = 0;
        type->onClick.AddHandler(this, &TorvaneAudioEffectPlugin::OnShowBandWindowClick);
        Tag(type, b, 4);
        grid->AddControl(type);
        registry.typeIcon = type;
        registry.controls.push_back(type);

        // Every tracker goes into the registry and gets the band's tag. It is returned so that the
        // Q and gain trackers can also be registered on their own.
        auto add = [&](const char* name, ZValue* value, int32_t kind) {
            auto* tracker = new ZTracker(parent, ZString(name) + n, value, true);
            tracker->onChange.AddHandler(this, &TorvaneAudioEffectPlugin::OnBandControlChanged);
            Tag(tracker, b, kind);
            registry.controls.push_back(tracker);
            grid->AddControl(tracker);
            return tracker;
        };
        // The product is a double before the division, so nothing is truncated. With six bands the
        // defaults fall at 1/7 to 6/7 of the range: index 0 at 1/7, index 5 at 6/7, none on an
        // end.
        const double reset =
            TorvaneBase::MinPosition + (TorvaneBase::MaxPosition - TorvaneBase::MinPosition) * (b + 1) / 7;
        add("freq", new TableFrequency(&band.x, reset), 1);
        registry.q = add("q", new TorvaneBase::ZValueQ(&band), 3);
        auto* gain = new ZValueNumber<double, double, 0, 0>(ZBoundValue<double>(&band.y), -24, 24);
        gain->SetFormat(ZString("{+0.2} dB"));
        registry.gainControls.push_back(add("gain", gain, 2));
        add("harmonics", new ZValuePercents(ZBoundValue<double>(&band.harmonicsDepth), -1, 1), 5);
    }
    // An editor control that is already set stays. Otherwise the parent stands in until
    // BuildEditor records the graph, so edits have something to repaint.
    engine.editorControl = engine.editorControl ? engine.editorControl : parent;
    RefreshAllBandControls();
}

void TorvaneAudioEffectPlugin::RefreshAllBandControls() {
    for (int32_t b = 0; b < TorvaneBase::BandCount; ++b)
        engine.UpdateBandControls(b);
}

// A tag of kind 0 is passed on as -1. The gain tracker of the third row, for example, reports band
// 2 and kind 2.
void TorvaneAudioEffectPlugin::OnBandControlChanged(ZOnNotifyParams* params) {
    auto* control = static_cast<ZControl*>(params->sender);
    if (!control) return;
    const int32_t band = int32_t(control->GetSystemData().Lookup(0));
    const intptr_t kind = control->GetSystemData().Lookup(2);
    engine.OnBandEdited(band, kind ? int32_t(kind) : -1);
    if (engine.editorControl) engine.editorControl->Invalidate();
}

// The kind is named here instead of being read from the tag: the button is tagged 0, which the
// handler above would turn into -1.
void TorvaneAudioEffectPlugin::OnBandEnableClick(ZOnClickParams* params) {
    auto* control = static_cast<ZControl*>(params->sender);
    if (!control) return;
    engine.OnBandEdited(int32_t(control->GetSystemData().Lookup(0)),
                        TorvaneBase::AutomationAdapterType::Enable);
    RefreshAllBandControls();
}

// Serves two events: a right click on the enable button and a plain click on the type button.
void TorvaneAudioEffectPlugin::OnShowBandWindowClick(ZOnClickParams* params) {
    auto* control = static_cast<ZControl*>(params->sender);
    if (!control) return;
    engine.OpenBandWindow(int32_t(control->GetSystemData().Lookup(0)), false);
}

// The button joins the layout added last to the parent, so the caller must create its row before
// calling this. Without any layout the button is left unplaced.
ZButton* TorvaneAudioEffectPlugin::CreateButton(ZControl* parent, const ZString& name,
                                                const ZContentRef& content, const ZString& help) {
    auto* button = new ZButton(parent, name, content);
    button->controlType = 1;
    button->SetFont(1);
    if (!parent->GetLayouts().empty()) parent->GetLayouts().back()->AddControl(button);
    button->SetHelp(help);
    return button;
}

void TorvaneAudioEffectPlugin::InvertBands() {
    // The report lives to the end of the try block, so it spans the change, the refresh and the
    // update. If something throws, it is destroyed before the error box opens.
    try {
        // The host hears every band parameter the command changed.
        ZEditorChangeReport report(engine.GetAutomationAdapter().plugin);
        {
            ZSynchronizerGuard guard(lockInUse);
            for (int32_t b = 0; b < engine.GetBandCount(); ++b) {
                TorvaneBase::BandPoint& band = engine.GetBand(b);
                // Turns +6 dB into -6 dB. A gain of zero is written as plain 0.0, since negating
                // it would give a negative zero.
                band.y = std::fabs(band.y) < 1e-50 ? 0.0 : -band.y;
            }
            engine.MarkAllBandsChanged();
        }
        // The lock is released by now. Update takes the effect lock itself, so the guard covers
        // just the band writes.
        engine.GetAutomationAdapter().RefreshBands();
        Update();
    } catch (const ZException& e) {
        ZErrorBox(ZContentRef(e.GetMessage(), 24), engine.editorControl);
    }
}

void TorvaneAudioEffectPlugin::ResetBands() {
    try {
        // The host hears every band parameter the command changed.
        ZEditorChangeReport report(engine.GetAutomationAdapter().plugin);
        {
            ZSynchronizerGuard guard(lockInUse);
            // Processing reads the bands under this lock, so it sees them either all old or all
            // reset.
            engine.ResetBands(true);
        }
        engine.GetAutomationAdapter().RefreshBands();
        Update();
    } catch (const ZException& e) {
        ZErrorBox(ZContentRef(e.GetMessage(), 24), engine.editorControl);
    }
}
