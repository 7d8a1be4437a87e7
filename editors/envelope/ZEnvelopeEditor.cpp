/*
 * Builds an envelope graph inside a graph editor twice over, as a child control and as a window
 * with OK and Cancel. Edits go straight into the caller's envelope; the graph's change event then
 * reaches OnGraphChanged, which posts the change of the control or window. Construction links
 * envelope, graph, editor, presets and invalidator in that order. The destructors cut the graph
 * from the invalidator first, then drop the invalidator, the children and the layouts, since each
 * refers to something freed later.
 */
#include "editors/envelope/ZEnvelopeEditor.h"

#include <cmath>

#include "controls/ZButton.h"
#include "editors/grapheditor/ZGraphEditor.h"

namespace {

// Adding 0.5 before the floor sends halves upwards on both sides of zero: 0.125 becomes 12.5, then
// 13, while -0.125 becomes -12.5, then -12. Every comparison with NaN is false, so the negated
// test below catches it too and the cast gets only values that fit an int32_t.
int32_t RoundedPercent(double value) {
    const double p = std::floor(value * 100 + 0.5);
    // A range that is not a number or beyond what a label can say gives no labels.
    if (!(std::fabs(p) < 1e9)) return 0;
    return int32_t(p);
}

} // namespace

ZEnvelopePercentAxis::ZEnvelopePercentAxis(double minimum, double maximum)
    : ZAxisRendererPercents(RoundedPercent(minimum), RoundedPercent(maximum), 20) {}

ZEnvelopeEditorControl::ZEnvelopeEditorControl(ZControl* parent, const ZString& name, ZEnvelope* envelope)
    : ZControl(parent, name), xAxis(envelope ? envelope->xMin : 0, envelope ? envelope->xMax : 1),
      yAxis(envelope ? envelope->yMin : 0, envelope ? envelope->yMax : 1) {
    editor = new ZGraphEditor(this, ZString("Graph"));
    editor->controlType = 1;
    editor->sizeX = 300;
    editor->sizeY = 200;
    if (envelope) {
        editor->bottomAxis = &xAxis;
        editor->leftAxis = &yAxis;
    }
    SetOverlayControl(editor);
    // Runs before OnGraphChanged is attached, so nothing the graph raises while it takes its first
    // envelope is posted as a user's change.
    SetEnvelope(envelope);
    graph.changed.AddHandler(this, &ZEnvelopeEditorControl::OnGraphChanged);
    editor->AddGraph(&graph, true);
    presets.Attach(&graph, this);
    presets.AddPresetsButtons(this, true, false);
    invalidator = std::make_unique<ZControlInvalidator>(editor);
    graph.SetInvalidator(invalidator.get());
}

ZEnvelopeEditorControl::~ZEnvelopeEditorControl() {
    // Unlinked before the invalidator and the editor go, so a host's refresh meanwhile marks nothing.
    graph.SetInvalidator(nullptr);
    invalidator.reset();
    // The editor shows the graph and the axes: it goes first.
    DeleteChildren(0);
    ClearLayouts();
}

void ZEnvelopeEditorControl::SetEnvelope(ZEnvelope* envelope) {
    graph.SetEnvelope(envelope, false);
    SetEnabled(envelope != nullptr);
    if (editor) {
        graph.Attach(*editor);
        editor->Invalidate();
    }
}

void ZEnvelopeEditorControl::OnGraphChanged(ZOnNotifyParams*) {
    PostChange();
}

ZEnvelopeEditor::ZEnvelopeEditor(const ZString& name, const ZString& caption, ZEnvelope* envelope,
                                 ZSynchronizer* lock)
    : ZWindow(nullptr, name, caption), xAxis(envelope ? envelope->xMin : 0, envelope ? envelope->xMax : 1),
      yAxis(envelope ? envelope->yMin : 0, envelope ? envelope->yMax : 1) {
    if (envelope) {
        // The backup is copied under the lock and before the graph gets the envelope, so it holds
        // one consistent state from before any edit.
        ZSynchronizerGuard guard(lock, -1);
        backup = *envelope;
    }
    SetCaptionType(2);
    SetCaptionButtons(8);
    graph.lock = lock;
    graph.SetEnvelope(envelope, false);
    graph.ClearFlag(ZEnvelopeGraph::FlagOperation);
    graph.changed.AddHandler(this, &ZEnvelopeEditor::OnGraphChanged);

    editor = new ZGraphEditor(this, ZString("graph"));
    editor->sizeX = 300;
    editor->sizeY = 200;
    editor->bottomAxis = &xAxis;
    editor->leftAxis = &yAxis;
    editor->AddGraph(&graph, true);
    SetOverlayControl(editor);

    buttons = ZOkCancelBar::Create(this, true);
    buttons.ok->MakeDefault();
    buttons.ok->modalValue = ModalOk;
    buttons.cancel->modalValue = ModalCancel;
    buttons.cancel->onClick.AddHandler(this, &ZEnvelopeEditor::OnCancel);

    presets.Attach(&graph, this);
    presets.AddPresetsButtons(this, true, false);
    invalidator = std::make_unique<ZControlInvalidator>(editor);
    graph.SetInvalidator(invalidator.get());
}

ZEnvelopeEditor::~ZEnvelopeEditor() {
    graph.SetInvalidator(nullptr);
    invalidator.reset();
    DeleteChildren(0);
    ClearLayouts();
}

void ZEnvelopeEditor::OnGraphChanged(ZOnNotifyParams*) {
    PostChange();
}

void ZEnvelopeEditor::OnCancel(ZOnClickParams*) {
    ZEnvelope* envelope = graph.GetEnvelope();
    if (!envelope || graph.TestFlag(ZEnvelopeGraph::FlagOwnsEnvelope)) return;
    {
        // All fields go back under one lock, so another holder of it can't meet old points with
        // new ranges. The block ends before the repaint and the posting, which therefore run
        // without the lock.
        ZSynchronizerGuard guard(graph.GetLock(), -1);
        envelope->points = backup.points;
        envelope->xMin = backup.xMin;
        envelope->xMax = backup.xMax;
        envelope->yMin = backup.yMin;
        envelope->yMax = backup.yMax;
        envelope->DrawingMode = backup.DrawingMode;
        envelope->SnapToGridX = backup.SnapToGridX;
        envelope->SnapToGridY = backup.SnapToGridY;
    }
    if (editor) {
        graph.Attach(*editor);
        editor->Invalidate();
    }
    PostChange();
}
