/*
 * Builds the ADSR panel and keeps its controls, its graph and the edited ADSR in step. The
 * controls work directly on the ADSR's value fields; OnValueChange then notifies listeners, has
 * the curve rebuilt and calls Actualise, which reloads what is shown. One display graph serves
 * both pages: it holds a scaled copy of the resulting curve or, in custom shape mode, the drawn
 * attack or release stage itself, whose edits come back through OnDisplayChanged. Place must run
 * after adsr is pointed elsewhere, as the values keep the field addresses they were last given.
 */
#include "editors/ZObjectEditors.h"

#include "core/ZString.h"
#include "shell/objects/ZEnvelope.h"

#include "controls/ZSelector.h"
#include "controls/value/ZControlValue.h"
#include "core/ZLock.h"
#include "core/ZTranslate.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/layout/ZLayout.h"
#include "gui/layout/ZLayoutGrid.h"
#include "values/ZValueScale.h"
#include "values/ZValueUnits.h"

// The order must match the ADSR's value index. GetBinding and the custom page's labels use these
// names; the controls themselves are named from ControlNames, which has no spaces.
const char* const ZADSREditor::ValueNames[ZADSR::ValueCount] = {
    "Delay",   "Attack",    "Hold",         "Decay",       "Release",
    "Sustain", "Smoothing", "Attack shape", "Decay shape", "Release shape"};

namespace {

// The names of the value controls, by the ADSR's value index.
const char* const ControlNames[ZADSR::ValueCount] = {"Delay",      "Attack",      "Hold",      "Decay",
                                                     "Release",    "Sustain",     "Smoothing", "AttackShape",
                                                     "DecayShape", "ReleaseShape"};

// Range and default are fixed here, while the storage can still be moved later with Point. The
// caller owns the result.
template <class V>
ZRepointedValueT<V>* Real(double* field, double minimum, double maximum, double defaultValue) {
    auto* v = new ZRepointedValueT<V>(ZBoundValue<double>(field), minimum, maximum);
    v->SetDefault(defaultValue);
    return v;
}

// Times: 0 to 10 s, fine step 1 ms, coarse 10 ms.
ZRepointedValueT<ZValueTimeMS>* Time(double* field, double defaultValue) {
    auto* v = Real<ZValueTimeMS>(field, 0, 10, defaultValue);
    v->SetFineStep(0.001);
    v->SetCoarseStep(0.01);
    return v;
}

} // namespace

ZADSREditor::ZADSREditor(ZControl* parent, const ZString& name, const ZBoundValue<ZADSR>& bound,
                         int32_t aKind, bool aVertical, bool aNarrow, int32_t)
    : ZPanel(parent, name, true), kind(aKind == 1 ? 2 : aKind), vertical(aVertical), narrow(aNarrow) {
    if (bound.IsBound()) {
        adsr = bound.target;
    } else {
        // An unbound argument still has a target, the ADSR to copy from. The joined curve is not
        // copied: UpdateEnvelope builds it once the values and both drawn stages are in place.
        const ZADSR& from = *bound.target;
        for (int32_t i = 0; i < ZADSR::ValueCount; ++i)
            own.values[i] = from.values[i];
        own.SampleRate = from.SampleRate;
        own.CustomShape = from.CustomShape;
        own.EnvelopeAttack = from.EnvelopeAttack;
        own.EnvelopeRelease = from.EnvelopeRelease;
        own.UpdateEnvelope();
    }
    if (!narrow) minClientSizeX = 250;
    // The choice between the outside ADSR and the own one must be settled by now, since the field
    // addresses below are taken from it.
    ZADSR& a = Edited();
    double* v = a.values;
    using Percents = ZRepointedValueT<ZValuePercents>;
    auto* delay = Time(&v[ZADSR::Delay], 0);
    auto* attack = Time(&v[ZADSR::Attack], 0.01);
    auto* hold = Time(&v[ZADSR::Hold], 0);
    auto* decay = Time(&v[ZADSR::Decay], 0.01);
    auto* release = Time(&v[ZADSR::Release], 0.05);
    auto* sustain = Real<ZValueVolume>(&v[ZADSR::Sustain], 0, 1, 0.5);
    auto* attackShape = Real<ZValuePercents>(&v[ZADSR::AttackShape], -1, 1, 0);
    auto* decayShape = Real<ZValuePercents>(&v[ZADSR::DecayShape], -1, 1, 0);
    auto* releaseShape = Real<ZValuePercents>(&v[ZADSR::ReleaseShape], -1, 1, 0);
    auto* smoothing = Real<ZValuePercents>(&v[ZADSR::Smoothing], 0, 1, 0);
    values_[ZADSR::Delay] = delay;
    values_[ZADSR::Attack] = attack;
    values_[ZADSR::Hold] = hold;
    values_[ZADSR::Decay] = decay;
    values_[ZADSR::Release] = release;
    values_[ZADSR::Sustain] = sustain;
    values_[ZADSR::AttackShape] = attackShape;
    values_[ZADSR::DecayShape] = decayShape;
    values_[ZADSR::ReleaseShape] = releaseShape;
    values_[ZADSR::Smoothing] = smoothing;
    // Point belongs to ZRepointedValueT and cannot be reached through the ZValue pointers in
    // values_. Each setter therefore captures its value while the concrete type is known, and
    // Place can loop over them by index.
    auto timePoint = [](ZRepointedValueT<ZValueTimeMS>* t) { return [t](double* f) { t->Point(f); }; };
    auto percentPoint = [](Percents* p) { return [p](double* f) { p->Point(f); }; };
    point_[ZADSR::Delay] = timePoint(delay);
    point_[ZADSR::Attack] = timePoint(attack);
    point_[ZADSR::Hold] = timePoint(hold);
    point_[ZADSR::Decay] = timePoint(decay);
    point_[ZADSR::Release] = timePoint(release);
    point_[ZADSR::Sustain] = [sustain](double* f) { sustain->Point(f); };
    point_[ZADSR::AttackShape] = percentPoint(attackShape);
    point_[ZADSR::DecayShape] = percentPoint(decayShape);
    point_[ZADSR::ReleaseShape] = percentPoint(releaseShape);
    point_[ZADSR::Smoothing] = percentPoint(smoothing);
    for (int32_t i = 0; i < ZADSR::ValueCount; ++i)
        bindings[i] = &v[i];

    // The button is given the address of this flag, so the flag has to hold the ADSR's state
    // before the button is made.
    customShapeShown = a.CustomShape != 0;
    customShapeButton = new ZCaptionButton(
        ZTranslate(
            "<name><img icon=pencil> button</name> enables custom shape mode, which lets you draw your "
            "own attack and release stages using the envelope system. Both parts are then "
            "automatically connected to form the resulting envelope."),
        ZContentRef(ZContentIcon{32}, 0), true, &customShapeShown);
    customShapeButton->name = ZString("CustomShape");
    customShapeButton->onClick.AddHandler(this, &ZADSREditor::OnCustomShapeClick);
    AddCaptionButton(customShapeButton);

    pages = new ZLayoutSwitch(this);
    normalPage = new ZPanel(this, ZString("EditorNormal"), false);
    customPage = new ZPanel(this, ZString("EditorCustom"), false);
    pages->AddControl(normalPage);
    pages->AddControl(customPage);

    // The normal page: the graph, then the stages.
    display.CreateOwnEnvelope();
    display.changed.AddHandler(this, &ZADSREditor::OnDisplayChanged);
    normalEditor = MakeGraphEditor(normalPage);
    if (vertical)
        (new ZLayoutRight(normalPage))->AddControl(normalEditor);
    else
        normalPage->SetOverlayControl(normalEditor);
    const int32_t columns = narrow ? 2 : 4;
    auto* grid = new ZLayoutGrid(normalPage, columns, 0);
    const char* shapeLabel = "Shape";
    AddValue(normalPage, ZADSR::Delay, "Delay", -1);
    // Stages without a shape skip the two cells where Attack, Decay and Release have theirs, so
    // that the next stage starts a new row.
    if (!narrow) grid->SkipCells(2);
    AddValue(normalPage, ZADSR::Attack, "Attack", 1);
    // The short label will do where the shape stands beside its stage; in two columns the label
    // has to name the stage itself.
    AddValue(normalPage, ZADSR::AttackShape, narrow ? "Attack shape" : shapeLabel, -1);
    AddValue(normalPage, ZADSR::Hold, "Hold", -1);
    if (!narrow) grid->SkipCells(2);
    AddValue(normalPage, ZADSR::Decay, "Decay", 1);
    AddValue(normalPage, ZADSR::DecayShape, narrow ? "Decay shape" : shapeLabel, -1);
    AddValue(normalPage, ZADSR::Sustain, "Sustain", 1);
    if (!narrow) grid->SkipCells(2);
    AddValue(normalPage, ZADSR::Release, "Release", 1);
    AddValue(normalPage, ZADSR::ReleaseShape, narrow ? "Release shape" : shapeLabel, -1);
    AddValue(normalPage, ZADSR::Smoothing, "Smoothing", -1);

    // The custom page: attack and release times and the part selector beside the graph.
    auto* left = new ZPanel(customPage, ZString("editorcustomcontainer"), false);
    left->minClientSizeX = 150;
    (new ZLayoutLeft(customPage))->AddControl(left);
    new ZLayoutGrid(left, columns, 0);
    // These are second controls for values that the normal page shows too. They join
    // valueControls, so Actualise refreshes both after a change to either.
    for (int32_t i : {int32_t(ZADSR::Attack), int32_t(ZADSR::Release)}) {
        auto* view = new ZValueScalePower<4>(values_[i], false);
        ZControl* c = left->AddValueControl(kind, ZContentRef(ZTranslate(ValueNames[i]), 24),
                                            ZString(ControlNames[i]), view, true);
        if (c) {
            c->onChange.AddHandler(this, &ZADSREditor::OnValueChange);
            valueControls.push_back(c);
        }
    }
    auto* parts = new ZSelector(left, ZString("Selector"));
    // The items must stay in the order of the Page enum, because the selected index is stored in
    // selectedPart.
    parts->AddItem(ZContentRef(ZTranslate("Preview"), 24));
    parts->AddItem(ZContentRef(ZTranslate("Attack"), 24));
    parts->AddItem(ZContentRef(ZTranslate("Release"), 24));
    if (vertical) parts->options |= ZSelector::Vertical;
    parts->SetSelected(ZBoundValue<int32_t>(&selectedPart), false);
    parts->SetHelp(ZTranslate(
        "<name>Selector</name> lets you select current part of the custom envelope. <value>Preview</value> "
        "displays the resulting envelope. <value>Attack</value> lets you edit attack part of the envelope "
        "and "
        "<value>Release</value> lets you edit the release part."));
    // Choosing a part leaves the shape flag as it is; OnCustomShape is used here because its
    // Actualise loads the chosen part into the display.
    parts->onChange.AddHandler(this, &ZADSREditor::OnCustomShape);
    (new ZLayoutTop(left))->AddControl(parts);
    selector = parts;
    customEditor = MakeGraphEditor(customPage);
    customPage->SetOverlayControl(customEditor);
}

// The graph editors hold a pointer to the member display, so they too have to be gone before the
// members are destroyed.
ZADSREditor::~ZADSREditor() {
    // The controls show the values: they go first.
    DeleteChildren(0);
    ClearLayouts();
    for (ZValue*& v : values_) {
        delete v;
        v = nullptr;
    }
}

ZGraphEditor* ZADSREditor::MakeGraphEditor(ZControl* page) {
    auto* editor = new ZGraphEditor(page, ZString("envelope"));
    editor->layoutRatioY = 100;
    editor->minClientSizeX = 250;
    editor->controlType = 1;
    editor->editorFlags = 0;
    // Both pages' editors get the same graph, so whatever Actualise loads into it appears on the
    // page in use.
    editor->AddGraph(&display, true);
    return editor;
}

void ZADSREditor::AddValue(ZControl* grid, int32_t index, const char* label, int32_t labelFont) {
    ZContentRef text(ZTranslate(label), 24);
    // A negative labelFont keeps the content's own font.
    if (labelFont >= 0) text.Detach().font = labelFont;
    // The panel keeps the values; the times are shown through views that move with the fourth
    // power of the control's travel.
    const bool time = index <= ZADSR::Release;
    // Half the travel gives 0.5^4 = 0.0625 of the range, or 0.625 s of 10 s, which leaves most of
    // the travel to short times.
    ZValue* shown = time ? new ZValueScalePower<4>(values_[index], false) : values_[index];
    // The last argument is true just for a view made above; a value taken from values_ passes
    // false, since the panel deletes it itself.
    ZControl* c = grid->AddValueControl(kind, text, ZString(ControlNames[index]), shown, time);
    if (!c) return;
    c->onChange.AddHandler(this, &ZADSREditor::OnValueChange);
    valueControls.push_back(c);
}

void ZADSREditor::Place() {
    ZADSR& a = Edited();
    // adsr may have been set since the constructor bound the values, so each address is taken
    // afresh before the controls are placed and refreshed.
    for (int32_t i = 0; i < ZADSR::ValueCount; ++i) {
        bindings[i] = &a.values[i];
        point_[i](bindings[i]);
    }
    // The audio thread reads the values under the ADSR's lock: the controls write them under it.
    for (ZControl* c : valueControls)
        if (auto* valued = dynamic_cast<ZControlValue*>(c)) valued->valueLock = a.lock;
    ZControl::Place();
    Actualise();
}

void ZADSREditor::Actualise() {
    ++actualiseCalls;
    Invalidate();
    ZADSR& a = Edited();
    // Taken from the ADSR again, so that a flag changed from outside moves the button along with
    // the page.
    customShapeShown = a.CustomShape != 0;
    const bool custom = a.CustomShape != 0;
    pages->Select(custom ? customPage : normalPage, false);
    for (ZControl* c : valueControls)
        c->Actualise();
    if (selector) static_cast<ZSelector*>(selector)->Actualise();
    // Outside custom shape mode selectedPart is ignored: a part chosen earlier does not put a
    // drawn stage on the normal page.
    if (custom && (selectedPart == AttackPage || selectedPart == ReleasePage)) {
        // The drawn stage itself, edited under the ADSR's lock.
        display.SetEnvelope(selectedPart == AttackPage ? &a.EnvelopeAttack : &a.EnvelopeRelease, false);
        display.lock = a.lock;
        display.SetFlag(ZGraph::FlagActive, true);
    } else {
        // A read-only copy of the resulting curve over x 0..1.
        display.lock = nullptr;
        display.CreateOwnEnvelope();
        display.SetFlag(ZGraph::FlagActive, false);
        ZEnvelope& shown = *display.envelope;
        {
            // Only the copying needs the ADSR's lock. The scaling below works on the panel's own
            // envelope, which is also why the display is given no lock.
            ZSynchronizerGuard guard(a.lock);
            shown = a.envelope;
        }
        // A curve without length (every stage time 0 at no sample rate) is shown as it is.
        const double maxX = shown.xMax;
        if (maxX > 0) {
            for (ZEnvelope::Point& p : shown.points)
                p.x /= maxX;
            shown.xMin /= maxX;
            shown.xMax = 1;
        }
    }
    RefreshView();
}

void ZADSREditor::RefreshView() {
    ++refreshViewCalls;
    ZGraphEditor* editor = Edited().CustomShape ? customEditor : normalEditor;
    if (editor) editor->Invalidate();
}

// Listeners are called before this method rebuilds the curve, so one that needs the new curve
// cannot count on finding it during the call. Actualise comes last because it copies the rebuilt
// curve.
void ZADSREditor::OnValueChange(ZOnNotifyParams*) {
    CallChange();
    ZOnNotifyParams params;
    params.sender = this;
    changed.Call(params);
    Edited().UpdateEnvelope();
    Actualise();
}

void ZADSREditor::OnCustomShapeClick(ZOnItemParams<ZCaptionButton*>*) {
    OnCustomShape();
}

// Serves two sources. After a click on the button, customShapeShown differs from the ADSR's flag,
// which is then written and the curve rebuilt. After the selector the two normally agree, and both
// steps are skipped. The change is sent either way.
void ZADSREditor::OnCustomShape(ZOnNotifyParams*) {
    ZADSR& a = Edited();
    bool differs;
    {
        // The guard covers just the comparison and the write; the rebuild and the handlers run
        // after it has let go of the lock.
        ZSynchronizerGuard guard(a.lock);
        differs = (a.CustomShape != 0) != customShapeShown;
        if (differs) a.CustomShape = customShapeShown ? 1 : 0;
    }
    if (differs) a.UpdateEnvelope();
    CallChange();
    ZOnNotifyParams params;
    params.sender = this;
    changed.Call(params);
    Actualise();
    Refresh();
}

void ZADSREditor::OnDisplayChanged(ZOnNotifyParams*) {
    // A drawn stage changed: the joined curve follows.
    ZADSR& a = Edited();
    // In the preview the display holds a copy, so a change to it is no change to the ADSR's
    // stages.
    if (!a.CustomShape || selectedPart == PreviewPage) return;
    // Here the curve is rebuilt before the events, unlike in OnValueChange, so listeners find it
    // up to date. The display needs no reload, as it already shows the edited stage itself.
    a.UpdateEnvelope();
    CallChange();
    ZOnNotifyParams params;
    params.sender = this;
    changed.Call(params);
}

// Case is ignored but spaces count: "attack shape" finds the attack's curvature. The address is
// the one set by the constructor or the last Place, so fetch it again after the panel has been
// placed anew.
double* ZADSREditor::GetBinding(const ZString& name) const {
    for (int32_t i = 0; i < ZADSR::ValueCount; ++i)
        if (ZString::CompareNoCase(name, ZString(ValueNames[i])) == 0) return bindings[i];
    return nullptr;
}
