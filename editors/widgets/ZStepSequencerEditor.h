#pragma once
// The step sequencer's window: the number of steps, "Random values" and "Random shapes" (with a
// target generator), and the OK and Cancel row; Cancel returns the steps, the count and the
// shapes to what they were when the window opened. The steps live with the caller and are edited
// in place; every change made here is told by the window's change event.
//
// Unfinished: the step graph (the bar graph the window's graph editor shows and edits, its
// labels and base), the shape buttons, the "Base on 0%" caption button and the presets come with
// the editors' step-sequencer window.

#include <cstdint>

#include "editors/widgets/ZStepSequencerActions.h"
#include "gui/ZWindow.h"
#include "values/ZValueNumber.h"

class ZButton;
class ZSignalGenerator;
class ZTracker;

class ZStepSequencerEditor : public ZWindow {
public:
    // A window without parent, owned by owner (may be null), over the caller's 32 step values
    // and count (null: a count of its own) and the target generator's step shapes (null: none).
    ZStepSequencerEditor(const ZString& name, const ZString& caption, int32_t* count, float* values,
                         ZSignalGenerator* target, ZControl* owner);
    // The controls first: the tracker shows the count value.
    ~ZStepSequencerEditor() override;

    int32_t GetCount() const { return *count_; }

    ZStepSequencerActions actions;
    ZValueNumber<int32_t, int32_t, 1, 0>* countValue = nullptr; // 2 to 32
    ZTracker* countTracker = nullptr;
    ZButton* randomValues = nullptr; // null without a target
    ZButton* randomShapes = nullptr; // null without a target
    ZButton* ok = nullptr;
    ZButton* cancel = nullptr;

private:
    void OnActionsChanged(ZOnNotifyParams* params);
    void OnCountChanged(ZOnNotifyParams* params);
    void OnRandomValues(ZOnClickParams* params);
    void OnRandomShapes(ZOnClickParams* params);
    void OnCancel(ZOnClickParams* params);

    int32_t ownCount_ = 2;
    int32_t* count_;
};
