/*
 * Builds the window's controls and joins them to the actions object, which does the editing. A
 * click on a random button or on Cancel goes through a handler here to the actions; their change
 * event then returns to OnActionsChanged, which refreshes the tracker and reports the change. A
 * change of the tracker itself goes to OnCountChanged instead.
 */
#include "editors/widgets/ZStepSequencerEditor.h"

#include "controls/ZButton.h"
#include "controls/ZButtonBars.h"
#include "controls/ZTracker.h"
#include "core/ZTranslate.h"
#include "gui/layout/ZLayout.h"

namespace {

ZButton* TextButton(ZControl* parent, const char* name, const char* caption) {
    return new ZButton(parent, ZString(name), ZContentRef(ZTranslate(ZString(caption)), 24));
}

} // namespace

ZStepSequencerEditor::ZStepSequencerEditor(const ZString& name, const ZString& caption, int32_t* count,
                                           float* values, ZSignalGenerator* target, ZControl* owner)
    : ZWindow(owner, name, caption, 1), actions(values, count ? count : &ownCount_, target),
      count_(count ? count : &ownCount_) {
    // The actions are made before the window's own count has its value: their copy of the count
    // is taken again now that it has one.
    actions.savedCount = *count_;
    saveSubControlState = false;
    SetCaptionType(2);
    actions.onChange.AddHandler(this, &ZStepSequencerEditor::OnActionsChanged);

    // Bound to the count in use, so the tracker writes straight into the caller's number or the
    // window's own.
    countValue = new ZValueNumber<int32_t, int32_t, 1, 0>(ZBoundValue<int32_t>(count_), 2, 32);
    countTracker = new ZTracker(this, ZString("Count"), countValue, false);
    countTracker->onChange.AddHandler(this, &ZStepSequencerEditor::OnCountChanged);
    AddLabeledControl(ZTranslate(ZString("Number of steps")), countTracker);

    const ZOkCancelBar bar = ZOkCancelBar::Create(this, true);
    ok = bar.ok;
    // OK gets no click handler here: the edits are already in the caller's data, so there is
    // nothing to copy back.
    ok->modalValue = ModalOk;
    cancel = bar.cancel;
    cancel->modalValue = ModalCancel;
    cancel->onClick.AddHandler(this, &ZStepSequencerEditor::OnCancel);

    if (target) {
        auto* row = new ZLayoutTop(this);
        randomValues = TextButton(this, "RandomValues", "Random values");
        randomValues->onClick.AddHandler(this, &ZStepSequencerEditor::OnRandomValues);
        row->AddControl(randomValues);
        randomShapes = TextButton(this, "RandomShapes", "Random shapes");
        randomShapes->onClick.AddHandler(this, &ZStepSequencerEditor::OnRandomShapes);
        row->AddControl(randomShapes);
    }
}

ZStepSequencerEditor::~ZStepSequencerEditor() {
    // The children go while actions and ownCount_ still exist, because members are destroyed only
    // after this body has run.
    DeleteChildren(0);
    ClearLayouts();
    delete countValue;
}

void ZStepSequencerEditor::OnActionsChanged(ZOnNotifyParams*) {
    // The actions write the count through a pointer, behind the tracker's back, so it has to be
    // told to read it again.
    if (countTracker) countTracker->Actualise();
    Invalidate();
    PostChange();
}

void ZStepSequencerEditor::OnCountChanged(ZOnNotifyParams*) {
    Invalidate();
    PostChange();
}

void ZStepSequencerEditor::OnRandomValues(ZOnClickParams* params) {
    actions.OnRandomValues(params);
}

void ZStepSequencerEditor::OnRandomShapes(ZOnClickParams* params) {
    actions.OnRandomShapes(params);
}

void ZStepSequencerEditor::OnCancel(ZOnClickParams* params) {
    actions.OnCancel(params);
}
