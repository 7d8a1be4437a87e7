#pragma once
// The step sequencer's window: a number of steps (2 to 32) and one value per step (-1 to 1),
// drawn as bars with the mouse in its graph editor. Over a signal generator it also stamps one of
// the 37 step shapes on every edited step, switches the generator's "Base on 0%" and paints the
// generator's step waveform over the bars. It has OK and Cancel, presets of its own
// ("ZStepSequence"), random values and random shapes; Cancel returns the steps, the count and
// the shapes to what they were when the window opened ("Base on 0%" stays as it was set).
//
// The steps live with the caller and are edited in place; every change made here is told by the
// window's change event, and with an owning signal generator editor also by its step events.

#include <cstdint>
#include <vector>

#include "analyzer/graph/ZAxisRenderer.h"
#include "analyzer/graphs/ZBarGraph.h"
#include "editors/widgets/ZStepSequencerActions.h"
#include "gui/ZWindow.h"
#include "presets/ZPresetManagerT.h"
#include "values/ZValueNumber.h"

class ZBitmap;
class ZButton;
class ZCaptionButton;
class ZGraphEditor;
class ZPanel;
class ZSignalGenerator;
class ZSignalGeneratorEditor;
class ZTracker;

class ZStepSequencerEditor : public ZWindow {
public:
    static constexpr int32_t MaxSteps = 32;
    static constexpr int32_t MinSteps = 2;
    static constexpr int32_t ShapeCount = 37;
    static constexpr int32_t RenderSize = 8192;

    // The bars the graph editor shows; its paint is the window's.
    class StepGraph : public ZBarGraph<ZStepSequencerGraphBase> {
    public:
        explicit StepGraph(ZStepSequencerEditor& owner) : window(owner) {}
        void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;
        ZStepSequencerEditor& window;
    };

    // A window without parent over the caller's 32 step values and count (null: a count of its
    // own), the generator whose step shapes and base switch it edits (null: none) and the
    // generator's editor told of every edited step (null: none).
    ZStepSequencerEditor(const ZString& name, const ZString& caption, int32_t* count, float* values,
                         ZSignalGenerator* generator, ZSignalGeneratorEditor* owner);
    // The controls first: the tracker shows the count value.
    ~ZStepSequencerEditor() override;

    int32_t GetCount() const { return *count_; }
    // The sizes of the rows, the shape panel and the window, as the window is shown.
    void Measure();

    // The bars' value range and the value they start from (the envelope menu gives its envelope's).
    void SetRange(double minimum, double maximum, double base);
    // The x labels 0 to count at i / count.
    void UpdateLabels();
    // With a generator whose base switch is on, bars rise from -1 and the labels read 0 % to 100 %;
    // otherwise they start at 0 and read -100 % to 100 %.
    void UpdateBase();
    // The 32 x 32 icon of a step shape, made on first use (null outside 0..36).
    ZBitmap* GetShapeIcon(int32_t shape);

    // Preset hooks: "Count", "Item0".."Item31" and, with a generator, the shapes under "Types".
    // Loading keeps the count within 2..32 (a missing "Count" keeps it), the values within -1..1
    // (a value that is not a number reads 0) and the shapes within 0..36.
    bool SavePreset(ZXmlItem& item, int32_t count, ZControl* parent, bool noPrompt);
    bool LoadPreset(ZXmlItem& item, ZControl* context);

    ZStepSequencerActions actions;
    StepGraph graph;
    // "ZStepSequence": presets named by a prompt, stored compressed, listed by name in the
    // preset window; never exchanged.
    ZPresetManagerT<ZStepSequencerEditor> presets;
    ZSignalGenerator* generator;
    ZSignalGeneratorEditor* owner;
    ZValueNumber<int32_t, int32_t, 1, 0>* countValue = nullptr; // 2 to 32
    ZTracker* countTracker = nullptr;
    ZGraphEditor* graphEditor = nullptr;
    ZAxisRendererList xLabels;
    ZAxisRendererPercents yLabels{0, 100, 20};
    ZCaptionButton* baseButton = nullptr; // null without a generator
    ZPanel* types = nullptr;              // null without a generator
    ZButton* shapeButtons[ShapeCount] = {};
    ZButton* randomValues = nullptr; // null without a generator
    ZButton* randomShapes = nullptr; // null without a generator
    ZButton* ok = nullptr;
    ZButton* cancel = nullptr;

private:
    friend class StepGraph;
    void PaintSteps(ZGraphEditor& editor, ZDrawer& drawer);
    void OnActionsChanged(ZOnNotifyParams* params);
    void OnCountChanged(ZOnNotifyParams* params);
    void OnBaseChanged(ZOnItemParams<ZCaptionButton*>* params);
    void OnBarEdited(ZOnItemParams<int32_t>* params);
    void OnShapeStamped(ZOnItemParams<int32_t>* params);
    void OnShapeClick(ZOnClickParams* params);
    void OnRandomValues(ZOnClickParams* params);
    void OnRandomShapes(ZOnClickParams* params);
    void OnCancel(ZOnClickParams* params);

    int32_t ownCount_ = MinSteps;
    int32_t* count_;
    bool baseLowest_ = false;
    ZStepSequencerGraphBase::Owner stampEvents_;
    ZBitmap* icons_[ShapeCount] = {};
    std::vector<float> render_;
};
