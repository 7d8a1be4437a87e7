/*
 * Builds and runs a window that edits a step sequence in place, through pointers to the caller's
 * values and count. The bars, the count tracker, the random and cancel actions and preset loading
 * all work on that same memory, so the handlers mainly bring labels, tracker and drawing back in
 * step and post the change event. With a signal generator the window also offers shape buttons and
 * a base switch, and draws the rendered waveform over the bars. Its controls hold pointers into
 * the window's own members, which fixes the order of teardown.
 */
#include "editors/stepsequencer/ZStepSequencerEditor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/ZButton.h"
#include "controls/ZButtonBars.h"
#include "controls/ZTracker.h"
#include "core/ZException.h"
#include "core/ZTranslate.h"
#include "editors/ZObjectEditors.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "graphics/ZBitmap.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/control/ZPanel.h"
#include "gui/control/ZRenderer.h"
#include "gui/layout/ZLayout.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "shell/ZSignalGenerator.h"

namespace {

ZButton* TextButton(ZControl* parent, const char* name, const char* caption) {
    return new ZButton(parent, ZString(name), ZContentRef(ZTranslate(ZString(caption)), 24));
}

// Halves go towards positive infinity, so 2.5 gives 3 and -2.5 gives -2, where std::round would
// give -3. Pixel rows thus round the same way on both sides of zero.
int32_t RoundHalfUp(double v) {
    return int32_t(std::floor(v + 0.5));
}

} // namespace

ZStepSequencerEditor::ZStepSequencerEditor(const ZString& name, const ZString& caption, int32_t* count,
                                           float* values, ZSignalGenerator* aGenerator,
                                           ZSignalGeneratorEditor* anOwner)
    : ZWindow(nullptr, name, caption, 1), actions(values, count ? count : &ownCount_, aGenerator),
      graph(*this), generator(aGenerator), owner(anOwner), count_(count ? count : &ownCount_) {
    // The actions are made before the window's own count has its value: their copy of the count
    // is taken again now that it has one.
    actions.savedCount = *count_;
    saveSubControlState = false;
    SetCaptionType(2);
    SetCaptionButtons(8);
    actions.onChange.AddHandler(this, &ZStepSequencerEditor::OnActionsChanged);

    graph.values = values;
    graph.count = count_;
    graph.minimumValue = -1;
    graph.maximumValue = 1;
    graph.baseValue = 0;
    graph.currentStepType = -1;
    if (generator) {
        // The generator's 32 shapes; the count the bars use never passes 32.
        graph.stepTypes = reinterpret_cast<ZStepSequencerGraphBase::StepTypes*>(generator->stepShapes);
        // The caption button switches this bool, not the generator's field. It is a copy that
        // OnBaseChanged writes back, so it has to start out equal to the generator's switch.
        baseLowest_ = generator->stepBaseLowest != 0;
    }
    // Stamp events are wired up only when there is an editor to pass them on to. The graph reaches
    // them through stampEvents_, a member of this window.
    if (owner) {
        graph.owner = &stampEvents_;
        stampEvents_.stepTypeChanged.AddHandler(this, &ZStepSequencerEditor::OnShapeStamped);
    }
    graph.itemEvent.AddHandler(this, &ZStepSequencerEditor::OnBarEdited);

    // Bound to the count itself, so the tracker changes the caller's integer directly and
    // OnCountChanged has nothing to store. The window keeps ownership and deletes it in the
    // destructor.
    countValue = new ZValueNumber<int32_t, int32_t, 1, 0>(ZBoundValue<int32_t>(count_), MinSteps, MaxSteps);
    countTracker = new ZTracker(this, ZString("Count"), countValue, false);
    countTracker->onChange.AddHandler(this, &ZStepSequencerEditor::OnCountChanged);
    AddLabeledControl(ZTranslate(ZString("Number of steps")), countTracker);

    if (generator) {
        baseButton = new ZCaptionButton(ZString(), ZContentRef(ZTranslate(ZString("Base on 0%")), 24), true,
                                        &baseLowest_);
        baseButton->name = ZString("StepBaseLowest");
        baseButton->onClick.AddHandler(this, &ZStepSequencerEditor::OnBaseChanged);
        AddCaptionButton(baseButton);
    }

    graphEditor = new ZGraphEditor(this, ZString("graph"));
    graphEditor->AddGraph(&graph, false);
    graphEditor->editorFlags &= ~(ZGraphEditor::FlagZoomX | ZGraphEditor::FlagZoomY);
    graphEditor->sizeX = 300;
    graphEditor->sizeY = 200;
    graphEditor->bottomAxis = &xLabels;
    graphEditor->leftAxis = &yLabels;
    SetOverlayControl(graphEditor);

    const ZOkCancelBar bar = ZOkCancelBar::Create(this, true);
    ok = bar.ok;
    ok->modalValue = ModalOk;
    ok->MakeDefault();
    cancel = bar.cancel;
    cancel->modalValue = ModalCancel;
    cancel->onClick.AddHandler(this, &ZStepSequencerEditor::OnCancel);

    presets.name = ZString("ZStepSequence");
    presets.SetOwner(this);
    presets.refreshControl = this;
    presets.AddRandomButton(this);
    presets.AddPresetsButtons(this, true, false);

    if (generator) {
        types = new ZPanel(this, ZString("Types"), false);
        auto* side = new ZLayoutLeft(this);
        side->AddControl(types);
        auto* first = new ZLayoutTop(types);
        auto* grid = new ZLayoutGrid(types, 4, 0);
        for (int32_t k = 0; k < ShapeCount; ++k) {
            auto* button = new ZButton(types, ZString("Type") + ZString::FromInt64(k),
                                       ZContentRef(GetShapeIcon(k), uint8_t(0)));
            // All shape buttons share graph.currentStepType as their group value: switching on
            // button k stores k, and switching it off again stores -1, which stands for no shape
            // chosen.
            button->SetGroup(&graph.currentStepType);
            button->SetSwitchedValue(k);
            button->SetUnswitchedValue(-1);
            button->options |= ZButton::Unswitchable;
            button->onClick.AddHandler(this, &ZStepSequencerEditor::OnShapeClick);
            (k == 0 ? static_cast<ZLayout*>(first) : grid)->AddControl(button);
            shapeButtons[k] = button;
        }

        auto* row = new ZLayoutTop(this);
        randomValues = TextButton(this, "RandomValues", "Random values");
        randomValues->onClick.AddHandler(this, &ZStepSequencerEditor::OnRandomValues);
        row->AddControl(randomValues);
        randomShapes = TextButton(this, "RandomShapes", "Random shapes");
        randomShapes->onClick.AddHandler(this, &ZStepSequencerEditor::OnRandomShapes);
        row->AddControl(randomShapes);
    }
    // Set again once the buttons have joined the group, so the window opens with no shape chosen.
    // The two updates below come last because UpdateBase does nothing until the graph editor
    // exists.
    graph.currentStepType = -1;
    UpdateLabels();
    UpdateBase();
}

ZStepSequencerEditor::~ZStepSequencerEditor() {
    // Both axes are members of this window and the graph editor only points to them, so they are
    // detached before DeleteChildren destroys the editor.
    if (graphEditor) {
        graphEditor->bottomAxis = nullptr;
        graphEditor->leftAxis = nullptr;
    }
    DeleteChildren(0);
    ClearLayouts();
    delete countValue;
    // The shape buttons were given these bitmaps as their content, so the icons are deleted only
    // after the buttons are gone.
    for (ZBitmap*& icon : icons_) {
        delete icon;
        icon = nullptr;
    }
}

void ZStepSequencerEditor::Measure() {
    DetectMinimalSizes();
    // The shape panel is a child with layouts of its own. It is sized before the window, whose
    // left layout has to make room for it.
    if (types) types->ComputeLayoutSize();
    ComputeLayoutSize();
}

// Changes only the graph's own range and base, not the percent labels. The base given here lasts
// until the next UpdateBase, which sets it to -1 or 0.
void ZStepSequencerEditor::SetRange(double minimum, double maximum, double base) {
    graph.minimumValue = minimum;
    graph.maximumValue = maximum;
    graph.baseValue = base;
    if (graphEditor) graphEditor->Invalidate();
}

void ZStepSequencerEditor::UpdateLabels() {
    xLabels.Clear();
    // The lower limit of 1 keeps the division below from dividing by zero. With 4 steps the labels
    // 0 to 4 land at 0, 0.25, 0.5, 0.75 and 1, one more label than there are steps.
    const int32_t n = std::clamp(*count_, 1, MaxSteps);
    for (int32_t i = 0; i <= n; ++i)
        xLabels.AddLabel(double(i) / n, ZContentRef(ZString::FromInt64(i), 24));
    if (graphEditor) graphEditor->bottomAxis = &xLabels;
}

void ZStepSequencerEditor::UpdateBase() {
    if (!graphEditor) return;
    graphEditor->leftAxis = nullptr;
    // Reads the generator's switch rather than baseLowest_, so a caller that changes the base must
    // store it in the generator first.
    if (generator && generator->stepBaseLowest) {
        graph.baseValue = -1;
        graphEditor->fullY[0] = 0;
        yLabels.SetRange(0, 100, 20);
    } else {
        graph.baseValue = 0;
        graphEditor->fullY[0] = -1;
        yLabels.SetRange(-100, 100, 20);
    }
    graphEditor->fullY[1] = 1;
    graphEditor->leftAxis = &yLabels;
}

// Draws the icon on the first request and keeps it in icons_, so later calls return the same
// bitmap. The window owns it and callers must not delete it.
ZBitmap* ZStepSequencerEditor::GetShapeIcon(int32_t shape) {
    if (shape < 0 || shape >= ShapeCount) return nullptr;
    if (icons_[shape]) return icons_[shape];
    auto* icon = new ZBitmap(32, 32, true);
    ZStyle* style = GetStyle();
    {
        // The inner scope ends the drawer's life before the bitmap is stored and returned.
        ZDrawerUsingStyle drawer(this, style, icon);
        ZColor c = drawer.GetColor(1);
        ZColor clear = c;
        clear.a = 0;
        icon->Fill(clear);
        ZColor inverted(uint8_t(255 - c.r), uint8_t(255 - c.g), uint8_t(255 - c.b), c.a);
        ZColor line = c;
        line.a = 255;
        const float* table = ZSignalGenerator::GetStepShapeTable(shape);
        for (int32_t i = 0; i < 32; ++i) {
            // Takes every 32nd table entry, indices 0 to 992, one for each of the 32 columns.
            const double v = table[i * 32];
            // A value of 0 gives row 31, the bottom, and 0.5 gives row 15. A full 1 gives -1, just
            // above the bitmap, while std::min keeps negative values from going below the bottom
            // row.
            const int32_t top = std::min(31, 31 - int32_t(32 * v));
            drawer.MoveTo(ZPoint{i, top});
            drawer.LineTo(ZPoint{i, 31}, inverted, ZColorOp::Overlay);
        }
        // The outline uses unrounded positions, unlike the filled columns, so its slopes are not
        // tied to whole pixels.
        drawer.MoveToF(ZPointF{0.0f, float(31 - 32 * table[0])});
        for (int32_t i = 1; i < 32; ++i)
            drawer.LineToF(ZPointF{float(i), float(31 - 32 * double(table[i * 32]))}, line,
                           ZColorOp::Overlay);
    }
    icons_[shape] = icon;
    return icon;
}

void ZStepSequencerEditor::StepGraph::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
    ZBarGraph<ZStepSequencerGraphBase>::Paint(editor, drawer);
    if (window.generator) window.PaintSteps(editor, drawer);
}

// Renders the whole sequence into a fixed number of samples, then picks one sample per pixel
// column, fills from it to the base row and joins neighbouring columns with a line. It uses
// generator without a check, so Paint calls it only when there is one.
void ZStepSequencerEditor::PaintSteps(ZGraphEditor& editor, ZDrawer& drawer) {
    const int32_t n = std::clamp(*count_, 1, MaxSteps);
    if (!graph.values) return;
    render_.resize(RenderSize + 1);
    ZSignalGenerator::RenderSteps(render_.data(), graph.values, generator->stepShapes, n, 1.0,
                                  generator->stepBaseLowest != 0);
    const ZRect& a = editor.graphArea;
    const int32_t width = a.right - a.left + 1;
    const double vy = editor.visibleY[1] - editor.visibleY[0];
    // Leaves before row can divide by an empty visible range. Written as a negated comparison, the
    // test also catches NaN.
    if (width < 1 || !(vy > 0)) return;
    const double height = a.bottom - a.top;
    // Maps -1..1 to 0..1 and then through the visible range to a pixel row. With 0..1 visible, a
    // bottom of 200 and a height of 200, the value 0 lands on row 100 and 1 on row 0.
    auto row = [&](double v) {
        const double u = (std::clamp(v, -1.0, 1.0) + 1) / 2;
        return a.bottom - RoundHalfUp((u - editor.visibleY[0]) * height / vy);
    };
    ZColor color;
    graph.GetColor(color, editor, drawer);
    ZColor fill = color;
    // Scales the alpha to about 100/256 of the line's: 255 becomes 100 and 127 becomes 50.
    fill.a = uint8_t((color.a + 1) * 100 / 256);
    const int32_t baseRow = row(graph.baseValue);
    // Rows are not limited to the graph area when only part of the range is visible, so the clip
    // has to stay alive through the whole loop.
    ZDrawerClipScope clip(drawer, a, true);
    ZPoint previous{0, 0};
    for (int32_t column = 0; column < width; ++column) {
        // For a width of 400, column 100 reads sample 2048. The product is taken in 64 bits so
        // that it cannot overflow, and the index stays below RenderSize because column is less
        // than width.
        const double sample = render_[size_t(int64_t(column) * RenderSize / width)];
        const ZPoint at{a.left + column, row(sample)};
        // A sample below the base has the larger row number, so min and max put the rectangle's
        // top and bottom in order for both directions.
        drawer.FillRectangle(ZRect{at.x, std::min(at.y, baseRow), at.x, std::max(at.y, baseRow)}, fill,
                             ZColorOp::Alphablend);
        if (column > 0) {
            drawer.MoveTo(previous);
            drawer.LineTo(at, color, ZColorOp::Alphablend);
        }
        previous = at;
    }
}

bool ZStepSequencerEditor::SavePreset(ZXmlItem& item, int32_t count, ZControl* parent, bool noPrompt) {
    // When no preset is added, nothing is written to the item.
    if (!presets.AddPresetWithPrompt(item, count, parent, noPrompt)) return false;
    const int32_t n = std::clamp(*count_, MinSteps, MaxSteps);
    item.SetAttribute(ZString("Count"), ZString::FromInt64(n));
    // All 32 values with six significant digits, whatever the count.
    for (int32_t i = 0; i < MaxSteps; ++i)
        item.SetAttribute(ZString("Item") + ZString::FromInt64(i),
                          ZString::PrintF("%.6g", double(graph.values[i])));
    const ZStoreArchive archive(ZStoreArchive::Save, &item);
    // Only the first n shapes are handed over, while the values above are written for all 32
    // steps.
    if (generator) archive.StoreByteArray(generator->stepShapes, n, ZString("Types"), 0, 0);
    return true;
}

bool ZStepSequencerEditor::LoadPreset(ZXmlItem& item, ZControl*) {
    // The values, count and shapes are the generator's, which the audio side reads under its
    // lock: they are copied out and written back under it, the file is read outside it.
    float values[MaxSteps];
    uint8_t shapes[MaxSteps] = {};
    int32_t n;
    {
        ZSynchronizerGuard guard(generator ? generator->lock : nullptr);
        std::memcpy(values, graph.values, sizeof(values));
        if (generator) std::memcpy(shapes, generator->stepShapes, sizeof(shapes));
        n = *count_;
    }
    // The generator's reader keeps its count within 1..32; this window needs at least two steps.
    ZSignalGenerator::LoadStepPreset(item, values, n, generator ? shapes : nullptr);
    {
        ZSynchronizerGuard guard(generator ? generator->lock : nullptr);
        *count_ = std::clamp(n, MinSteps, MaxSteps);
        // The finite test must come before the clamp, since std::clamp returns NaN unchanged.
        // Infinity also becomes 0 rather than 1, while a finite 3.5 becomes 1.
        for (int32_t i = 0; i < MaxSteps; ++i)
            graph.values[i] = std::isfinite(values[i]) ? std::clamp(values[i], -1.0f, 1.0f) : 0.0f;
        if (generator)
            for (int32_t i = 0; i < MaxSteps; ++i)
                generator->stepShapes[i] = std::min<uint8_t>(shapes[i], ShapeCount - 1);
    }
    // Posted after the guard's scope has closed, so the lock taken here is no longer held.
    PostChange();
    if (countTracker) countTracker->Actualise();
    UpdateLabels();
    if (graphEditor) graphEditor->Invalidate();
    return true;
}

// The actions work on the values and count through pointers, without going through the tracker or
// the graph, so both are refreshed here.
void ZStepSequencerEditor::OnActionsChanged(ZOnNotifyParams*) {
    if (countTracker) countTracker->Actualise();
    UpdateLabels();
    if (graphEditor) graphEditor->Invalidate();
    Invalidate();
    PostChange();
}

void ZStepSequencerEditor::OnCountChanged(ZOnNotifyParams*) {
    UpdateLabels();
    if (graphEditor) graphEditor->Invalidate();
    PostChange();
}

void ZStepSequencerEditor::OnBaseChanged(ZOnItemParams<ZCaptionButton*>*) {
    if (!generator) return;
    // Stored before UpdateBase, which takes its decision from this field.
    generator->stepBaseLowest = baseLowest_ ? 1 : 0;
    UpdateBase();
    if (graphEditor) graphEditor->Invalidate();
    PostChange();
}

// Tells the owning editor which step was edited before posting the window's general change event.
// That second event is posted even without an owner or parameters.
void ZStepSequencerEditor::OnBarEdited(ZOnItemParams<int32_t>* params) {
    if (owner && params) {
        ZOnItemParams<int32_t> step;
        step.sender = this;
        step.item = params->item;
        owner->StepValueChanged.Post(&ZGlobalEventProcessor, step);
    }
    PostChange();
}

// Passes the stamped step's index on with this window as the sender. No general change event is
// posted here.
void ZStepSequencerEditor::OnShapeStamped(ZOnItemParams<int32_t>* params) {
    if (!owner || !params) return;
    ZOnItemParams<int32_t> step;
    step.sender = this;
    step.item = params->item;
    owner->StepTypeChanged.Post(&ZGlobalEventProcessor, step);
}

void ZStepSequencerEditor::OnShapeClick(ZOnClickParams*) {
    // A click changes only which shape is chosen, not the sequence, so the controls are refreshed
    // and no change is posted.
    Actualise();
}

void ZStepSequencerEditor::OnRandomValues(ZOnClickParams* params) {
    // Labels, tracker and graph are left to OnActionsChanged, which is attached to
    // actions.onChange.
    actions.OnRandomValues(params);
}

void ZStepSequencerEditor::OnRandomShapes(ZOnClickParams* params) {
    actions.OnRandomShapes(params);
}

void ZStepSequencerEditor::OnCancel(ZOnClickParams* params) {
    actions.OnCancel(params);
}
