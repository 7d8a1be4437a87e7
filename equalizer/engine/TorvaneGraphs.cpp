// The equalizer's display members: the band graph, the response curves, the auto-listen graph,
// the band controls' refresh and the hooks to the band settings window and the areas editor.

#include <cmath>
#include <complex>

#include "controls/ZControlContent.h"
#include "core/ZException.h"
#include "core/ZRelaxedAtomic.h"
#include "core/ZTranslate.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "equalizer/engine/TorvaneBandAdapter.h"
#include "equalizer/engine/TorvaneBandImages.h"
#include "equalizer/engine/TorvaneBase.h"
#include "graphics/ZBitmap.h"
#include "values/ZFormatUnits.h"

// Computes what the band graph editor shows and turns mouse presses on it into listening.
// InitDisplay ties the graphs to the engine, AttachGraphs puts them into an editor, and
// ClearEditorControls undoes the editor side and ends a press that was cut short. The response
// curve works on a private copy: Paint takes it through Snapshot under the engine's lock, and
// Sample and Response then compute from that copy. The selected band and the listen point live in
// the engine object and are shared with the graphs, so a change to the listen state is followed by
// Update. The band window and the areas editor are reached through these two static hooks, which
// do nothing while null.
void (*TorvaneBase::bandWindowOpener)(TorvaneBase&, int32_t, bool) = nullptr;
void (*TorvaneBase::areasEditorOpener)(TorvaneBase&) = nullptr;

namespace {

// Lock held for a scope when there is one.
struct OptionalLock {
    explicit OptionalLock(ZSynchronizer* s) : s_(s) {
        if (s_) s_->Lock(-1);
    }
    ~OptionalLock() {
        if (s_) s_->Unlock();
    }
    // Holds the pointer itself, so the destructor unlocks the very object that was locked even if
    // the engine's lock pointer is replaced in the meantime.
    ZSynchronizer* s_;
};

using Section = TorvaneBase::EqShapeGraph::Section;

// The filter's c1 and c2 become a1 and a2 with their sign unchanged; SectionResponse subtracts
// them in the denominator, so the two must change together.
Section CopySection(const ZAudioFilters::Filter<double>& f) {
    return Section{f.b0, f.b1, f.b2, f.c1, f.c2};
}

// Evaluates one second-order section at a single frequency, where z1 and z2 are the one-sample and
// two-sample delays as complex numbers. The minus signs mean that a1 and a2 are feedback terms
// added to the output. The default section (b0 = 1, the rest 0) gives exactly 1.
std::complex<double> SectionResponse(const Section& s, std::complex<double> z1, std::complex<double> z2) {
    return (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 - s.a1 * z1 - s.a2 * z2);
}

// Installed as the band graph's width text in InitDisplay. The type goes along with q because some
// types show the value as a percentage.
ZString BandQText(const TorvaneBase::BandPoint& band) {
    return ZFormatQ(band.q, band.type);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Bands

void TorvaneBase::BandPoint::ResetSettings() {
    type = ZAudioFilters::Peak;
    q = ZDefaultNormalizedQ;
    order = 0;
    harmonicsDepth = 0;
    harmonicsMaximum = 16;
    harmonicsSemitones = 12;
    for (uint8_t& f : harmonicFlags)
        f = 1;
    harmonicsLinear = 0;
    left = 1;
    right = 1;
}

void TorvaneBase::BandGraphType::AddHelpItems(std::vector<ZString>& items) {
    ZPullPointGraph::AddHelpItems(items);
    items.push_back(
        ZTranslate("<control>Right mouse button</control> can be used to change filter type of a band."));
}

// ---------------------------------------------------------------------------------------------
// Shape graph

void TorvaneBase::EqShapeGraph::Paint(ZGraphEditor&, ZDrawer&) {
    // No exception leaves the paint call; it is reported here, and the lock taken in Snapshot has
    // by then been released by its destructor. The copy may then be partly old and partly new
    // until the next paint.
    try {
        Snapshot();
    } catch (...) {
        ZReportSystemException("EqShapeGraph::Paint");
    }
}

void TorvaneBase::EqShapeGraph::Snapshot() {
    if (!owner) return;
    OptionalLock lock(owner->updateLock);
    const TorvaneSectionStage& stage = owner->stage;
    sampleRate = owner->sampleRate;
    // The clamp keeps the loop inside the fixed array whatever count the stage holds.
    sectionCount = std::clamp(stage.activeSections, 0, TorvaneSectionCapacity);
    for (int32_t i = 0; i < sectionCount; ++i)
        sections[i] = CopySection(stage.sections[i]);
    // The modulators' input filter always shows the serial response.
    if (owner->parallelSupported) mode = stage.parallelMode;
    // A cascade that is off keeps its old count and sections in the copy, so these flags must be
    // tested before the arrays are used, as Response does.
    hasHighPass = stage.highPassOn ? 1 : 0;
    hasLowPass = stage.lowPassOn ? 1 : 0;
    if (hasHighPass) {
        highPassCount = std::clamp<int32_t>(stage.highPass.count, 0, CascadeCapacity);
        for (int32_t i = 0; i < highPassCount; ++i)
            highPass[i] = CopySection(stage.highPass.sections[i]);
    }
    if (hasLowPass) {
        lowPassCount = std::clamp<int32_t>(stage.lowPass.count, 0, CascadeCapacity);
        for (int32_t i = 0; i < lowPassCount; ++i)
            lowPass[i] = CopySection(stage.lowPass.sections[i]);
    }
    // Lets Response tell an empty equalizer from one that runs only a graph cascade.
    hasCascade = (hasHighPass || hasLowPass) ? 1 : 0;
}

double TorvaneBase::EqShapeGraph::Response(double x) const {
    if (sectionCount <= 0 && !hasCascade) return 0;
    // Before processing starts there is no rate: the curve stays on the 0 dB row.
    if (!(sampleRate > 0) || !std::isfinite(sampleRate)) return 0;
    // Angular frequency per sample: x = 3 is 1000 Hz, which at a rate of 48000 gives about 0.131
    // radians.
    const double w = 2 * M_PI * std::pow(10.0, x) / sampleRate;
    const double c = std::cos(w), s = std::sin(w);
    const std::complex<double> z1 = 1.0 / std::complex<double>(c, s);
    // The double-angle formulas give the cosine and sine of 2w from c and s, so z2 equals z1
    // squared without further trigonometric calls. Both delays are then reused for each section.
    const std::complex<double> z2 = 1.0 / std::complex<double>(c * c - s * s, 2 * s * c);
    double m = 1;
    if (sectionCount > 0) {
        // In series the magnitudes simply multiply, so phase can be dropped per section. In
        // parallel the outputs add, so the complex values must be summed before the magnitude is
        // taken, or sections that cancel each other would appear to add.
        if (mode == 0) {
            for (int32_t i = 0; i < sectionCount; ++i)
                m *= std::abs(SectionResponse(sections[i], z1, z2));
        } else {
            std::complex<double> sum = 0;
            for (int32_t i = 0; i < sectionCount; ++i)
                sum += SectionResponse(sections[i], z1, z2);
            m = std::abs(sum);
            // Modes other than 2 average the branches. Three neutral sections sum to 3: divided by
            // 3 that is 0 dB, while mode 2 leaves about 9.5 dB.
            if (mode != 2) m /= sectionCount;
        }
    }
    // The cascades multiply the result in both the serial and the parallel case. A count of 0
    // leaves the product at 1 and changes nothing.
    auto cascade = [&](const Section* list, int32_t count) {
        std::complex<double> product = 1;
        for (int32_t i = 0; i < count; ++i)
            product *= SectionResponse(list[i], z1, z2);
        m *= std::abs(product);
    };
    if (hasHighPass) cascade(highPass, highPassCount);
    if (hasLowPass) cascade(lowPass, lowPassCount);
    // A magnitude of 0 gives minus infinity, which is not NaN and passes through; Sample then
    // clamps it to the bottom of the scale.
    const double db = 20 * std::log10(m);
    return std::isnan(db) ? 0 : db;
}

double TorvaneBase::EqShapeGraph::GetLimit() const {
    // The limit must be finite and above zero because Sample divides by twice its value.
    if (owner && owner->displayRange && std::isfinite(*owner->displayRange) && *owner->displayRange > 0)
        return *owner->displayRange;
    return 24;
}

double TorvaneBase::EqShapeGraph::Sample(double t) const {
    const double limit = GetLimit();
    const double x = MinPosition + (MaxPosition - MinPosition) * t;
    const double v = std::clamp(Response(x), -limit, limit);
    // With a limit of 24, a response of +6 dB becomes (6 + 24) / 48 = 0.625, and 0 dB becomes 0.5,
    // the fill baseline set in InitDisplay.
    return (v + limit) / (2 * limit);
}

// ---------------------------------------------------------------------------------------------
// Auto-listen graph

void TorvaneBase::ZAutoListenGraph::Paint(ZGraphEditor& editor, ZDrawer&) {
    if (!owner || !owner->pointListening) return;
    const double f = owner->listenFrequency;
    editor.SetValueHint(ZFormatFrequency(f) + "\n" + ZFormatNoteOfFrequency(f));
}

// Starts or moves the listen point from a pixel position. The horizontal place sets the frequency
// and the height sets the normalised Q, so the top (1) is the widest setting, a shown Q of 0.05,
// and the bottom (0) the narrowest, a Q of 20.
void TorvaneBase::ZAutoListenGraph::SetListenPoint(ZGraphEditor& editor, int32_t x, int32_t y) {
    const ZRect& a = editor.graphArea;
    const double width = a.right - a.left, height = a.bottom - a.top;
    // The visible range is a fraction of the full axis, so a zoomed view still maps correctly:
    // with 0.25 to 0.75 visible, a click in the middle gives u = 0.5, about 632 Hz. An area
    // without width falls back to the left edge of the view.
    double u = editor.visibleX[0] +
               (width > 0 ? (x - a.left) * (editor.visibleX[1] - editor.visibleX[0]) / width : 0);
    // Pixel rows grow downwards, so the height is measured from the bottom edge.
    double v = editor.visibleY[0] +
               (height > 0 ? (a.bottom - y) * (editor.visibleY[1] - editor.visibleY[0]) / height : 0);
    // A drag may leave the graph area, since moves are not tested against it; the clamps keep the
    // frequency within 20 Hz to 20 kHz and q within 0 to 1.
    u = std::clamp(u, 0.0, 1.0);
    v = std::clamp(v, 0.0, 1.0);
    owner->pointListening = 1;
    // The factor 3 is the axis length in decades, MaxPosition minus MinPosition, and has to follow
    // those constants.
    owner->listenFrequency = std::pow(10.0, 3 * u + MinPosition);
    owner->listenQ = v;
    owner->Update();
    editor.Invalidate();
}

int32_t TorvaneBase::ZAutoListenGraph::OnMouse(ZGraphEditor& editor, ZSystemEvent& event) {
    if (!owner) return 0;
    const ZRect& a = editor.graphArea;
    switch (event.type) {
    case ZSystemEvent::LeftButtonDown: {
        const bool inside =
            event.x >= a.left && event.x <= a.right && event.y >= a.top && event.y <= a.bottom;
        if (!inside) return 0;
        // The switch and Shift are tested only at the press, so releasing Shift during a drag does
        // not end the listening.
        if (!owner->autoListen && !(event.state & BandGraphType::ModifierShift)) return 0;
        SetListenPoint(editor, event.x, event.y);
        return 1;
    }
    case ZSystemEvent::LeftButtonUp:
    case ZSystemEvent::MouseLeave: // no release follows a leave
        if (!owner->pointListening) return 0;
        owner->pointListening = 0;
        owner->Update();
        editor.Invalidate();
        return 1;
    case ZSystemEvent::MouseMove:
        if (!owner->pointListening) return 0;
        SetListenPoint(editor, event.x, event.y);
        return 1;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// The equalizer's side

void TorvaneBase::InitDisplay() {
    BandGraphType& g = bandGraph;
    g.points.minimumX = MinPosition;
    g.points.maximumX = MaxPosition;
    g.points.minimumY = MinGain;
    g.points.maximumY = MaxGain;
    // The graph works on the engine's own field, so ClearEditorControls can see and drop a band
    // that is still held.
    g.selection = &selectedBand;
    g.widthText = &BandQText;
    g.images = TorvaneBandPointImages();
    g.imageCount = BandCount;
    g.colors = TorvaneBandColors();
    g.colorCount = BandCount;
    g.onPointChanged.AddHandler(this, &TorvaneBase::OnBandGraphChanged);
    g.onWindowRequest.AddHandler(this, &TorvaneBase::OnBandWindowRequest);
    for (int32_t i = 0; i < 2; ++i) {
        shapeGraphs[i].owner = this;
        shapeGraphs[i].marker = i;
        shapeGraphs[i].fillBaseline = 0.5; // 0 dB on the -R..R scale
    }
    autoListenGraph.owner = this;
    ApplyDisplayMode();
}

// The first flag shows or hides the curves, the second selects two curves with their own colours
// instead of one. It must run again after either flag changes, as nothing else here applies them.
void TorvaneBase::ApplyDisplayMode() {
    const bool shown = displayModeFlags[0] != 0;
    if (displayModeFlags[1]) {
        shapeGraphs[0].SetFlag(ZGraph::FlagVisible, shown);
        shapeGraphs[1].SetFlag(ZGraph::FlagVisible, shown);
        shapeGraphs[0].ownColor = ZColor(0, 60, 120, 255);
        shapeGraphs[1].ownColor = ZColor(0, 160, 0, 255);
    } else {
        shapeGraphs[0].SetFlag(ZGraph::FlagVisible, shown);
        shapeGraphs[1].SetFlag(ZGraph::FlagVisible, false);
        shapeGraphs[0].ownColor = ZColor();
        shapeGraphs[1].ownColor = ZColor();
    }
}

void TorvaneBase::AttachGraphs(ZGraphEditor& editor) {
    ZLoadBandPointImages();
    bandGraph.images = TorvaneBandPointImages();
    graphEditor = &editor;
    // A repaint target chosen earlier is kept; otherwise the graph editor serves as its own.
    if (!editorControl) editorControl = &editor;
    editor.AddGraph(&bandGraph, true);
    editor.AddGraph(&autoListenGraph, true);
    editor.AddGraph(&shapeGraphs[0], true);
    editor.AddGraph(&shapeGraphs[1], true);
    editor.AddGraph(&areasGraph, true);
    constexpr uint32_t Bit8 = 1u << 8;
    bandGraph.SetFlag(Bit8);
    shapeGraphs[0].SetFlag(Bit8);
    shapeGraphs[1].SetFlag(Bit8);
    areasGraph.SetFlag(Bit8);
    // The horizontal range has to match the one Sample spreads t over and the limits of the band
    // points, or curve and points would no longer line up.
    editor.fullX[0] = MinPosition;
    editor.fullX[1] = MaxPosition;
    editor.fullY[0] = MinGain;
    editor.fullY[1] = MaxGain;
    editor.SetXFormatter(&ZGraphEditor::LogFrequencyText);
    editor.SetYFormatter(&ZGraphEditor::DecibelText);
    // The band graph's hint shows the point being edited while it is dragged; a readout of the
    // pointer's position would stay beside it once the drag ended, with other values.
    editor.editorFlags &= ~uint32_t(ZGraphEditor::FlagCoordinates);
    ApplyDisplayMode();
    editor.SetHelp(ZTranslate(
        "<name>Equalizer shape graph</name> defines the frequency response. You can use it to edit each eq "
        "band or you can use the separate editors underneath. Double-click on a band point to enable or "
        "disable it. Click using the right mouse button on a band point to edit additional settings."));
    editor.Place();
}

void TorvaneBase::UpdateBandControls(int32_t b) {
    // GetBand does not check its index, and the list can hold fewer than six bands, so both limits
    // are tested first.
    if (b < 0 || b >= BandCount || b >= GetBandCount()) return;
    // The host's automation writes the band while the editor shows it: each field is read once.
    const BandPoint& band = GetBand(b);
    const int32_t type = ZRelaxedLoad(band.type);
    BandControls& c = bandControls[b];
    // The cast yields null for an absent icon as well as for a control of another kind, so both
    // are skipped.
    if (auto* icon = dynamic_cast<ZControlContent*>(c.typeIcon))
        icon->SetContent(ZContentRef(&TorvaneBandImage(type), 0));
    if (ZRelaxedLoad(band.enabled)) {
        for (ZControl* control : c.controls)
            if (control) control->SetEnabled(true);
        // Runs after the general list, so a control that is in both lists ends with the state its
        // type allows; the Q control below works the same way.
        for (ZControl* control : c.gainControls)
            if (control) control->SetEnabled(ZFilterTypeHasVerticalHandle(type));
        if (c.q) {
            c.q->SetEnabled(ZFilterTypeHasQHandle(type));
            c.q->Actualise();
        }
    } else {
        // Only the general list is switched off here, so a gain or Q control is disabled with its
        // band only if it is registered in that list too.
        for (ZControl* control : c.controls)
            if (control) control->SetEnabled(false);
    }
}

void TorvaneBase::UpdateAllBandControls() {
    for (int32_t b = 0; b < BandCount; ++b)
        UpdateBandControls(b);
}

void TorvaneBase::ClearEditorControls() {
    // The registry does not own its controls, so they are only forgotten, not deleted.
    for (BandControls& c : bandControls)
        c = BandControls();
    graphEditor = nullptr;
    editorControl = nullptr;
    // A press the editor's closing cut short ends as its release would have: no drag is left
    // for the next editor, and neither a held band nor a listen point stays in the sound.
    bandGraph.ClearFlag(BandGraphType::FlagDraggingPoint | BandGraphType::FlagDraggingWidth);
    bandGraph.dragIndex = bandGraph.widthIndex = bandGraph.rightIndex = -1;
    // Update runs only when a held band or listen point is really dropped, and after both fields
    // are reset, so that it works from the released state.
    if (selectedBand >= 0 || pointListening) {
        selectedBand = -1;
        pointListening = 0;
        Update();
    }
}

void TorvaneBase::OpenBandWindow(int32_t band, bool withOwner) {
    if (band < 0 || band >= BandCount || !bandWindowOpener) return;
    bandWindowOpener(*this, band, withOwner);
}

void TorvaneBase::ShowAreasEditor() {
    if (areasEditorOpener) areasEditorOpener(*this);
}

void TorvaneBase::OnBandGraphChanged(ZOnItemParams<int32_t>* params) {
    OnBandPointChanged(params->item);
}

void TorvaneBase::OnBandWindowRequest(ZOnItemParams<int32_t>* params) {
    OpenBandWindow(params->item, true);
}

void TorvaneBase::RefreshBoundWindowControls() {
    if (!bandWindow || !bandWindowControls) return;
    // The list may contain null entries. The window itself comes last, after the controls it holds
    // have re-read their values.
    for (ZControl* control : *bandWindowControls)
        if (control) control->Actualise();
    bandWindow->Actualise();
}
