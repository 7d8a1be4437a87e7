#pragma once
// The point menu of an envelope graph ("EnvelopeMenu"): a window menu opened by a right click
// that switches the envelope's drawing mode and grid snapping and edits the flags, segment type,
// curvature and smoothing of the points it was opened for, and distributes, randomizes, inserts
// and clears points.
//
// The menu runs modally, and meanwhile host parameters or a preset load may rewrite the point
// list: it keeps the points as indices, checked against the live envelope under the envelope's
// lock by every handler; an index past the end is skipped.
//

#include <cstdint>
#include <vector>

#include "analyzer/graphs/ZEnvelopeGraph.h"
#include "controls/menu/ZWindowMenu.h"

class ZBitmap;
class ZButton;
class ZCheckBox;
class ZGraphEditor;
class ZPanel;
class ZSelector;

class ZEnvelopeGraphMenu : public ZWindowMenu {
public:
    enum : int32_t { ResultInsert = 10, ResultClear = 12 };

    // Builds the window for the listed points (indices into the graph's envelope); insert: the
    // click hit no point, so "Insert point" is offered.
    ZEnvelopeGraphMenu(ZGraphEditor* editor, ZEnvelopeGraph* graph, ZPoint click,
                       const std::vector<int32_t>& points, bool insert);
    ~ZEnvelopeGraphMenu() override;

    // Places the menu at the mouse, runs it modally over the editor and carries out its result:
    // 10 inserts a point at the click, 12 removes the listed points that are neither x nor y
    // fixed. Answers the result.
    int32_t ExecuteMenu();
    // The sizes of the rows, the panels and the menu, as the menu is shown.
    void Measure();
    // The graph's first change event with the graph as sender, its second with the menu, then a
    // repaint of the editor.
    void PostChange() override;

    // Builds a menu on the stack and runs it: the envelope graph's point menu.
    static void Open(ZGraphEditor& editor, ZEnvelopeGraph& graph, int32_t x, int32_t y,
                     const std::vector<int32_t>& points, bool insert);
    // Makes Open the point menu of every envelope graph, and the editing help texts its help lines.
    static void Install();

    void OnGlobalChange(ZOnNotifyParams* params);
    void OnCurvatureChange(ZOnNotifyParams* params);
    void OnSmoothnessCheckChange(ZOnNotifyParams* params);
    void OnLockChange(ZOnNotifyParams* params);
    void OnLockSidesChange(ZOnNotifyParams* params);
    void OnProportionalChange(ZOnNotifyParams* params);
    void OnDistribute(ZOnClickParams* params);
    void OnRandomize(ZOnClickParams* params);
    void OnClearCurvature(ZOnClickParams* params);
    void OnClearSmoothing(ZOnClickParams* params);
    // Runs the step sequencer window ("EnvelopeStepSequencerEditor") over the graph's remembered
    // steps (8 at the base value on first use); OK replaces every point by one "Stairs" point per
    // step and ends the menu with 1.
    void OnStepSequencer(ZOnClickParams* params);

    // The icon of a point type (0..11): its segment's curve in the editor's style colour 1 on a
    // clear 48 x 48 bitmap; the menu owns it.
    ZBitmap* GetTypeIcon(int32_t type);
    static constexpr int32_t TypeCount = 12;

    ZGraphEditor* editor;
    ZEnvelope* envelope;
    ZEnvelopeGraph* graph;
    std::vector<int32_t> points;
    ZPoint click;
    int32_t lockedCount = 0;

    // The controls; null when not built.
    ZCheckBox* drawingMode = nullptr;
    ZCheckBox* snapX = nullptr;
    ZCheckBox* snapY = nullptr;
    ZCheckBox* locked = nullptr;
    ZCheckBox* lockSides = nullptr;
    ZCheckBox* proportional = nullptr;
    ZCheckBox* fasterSmoothing = nullptr;
    ZSelector* curvature = nullptr;
    ZButton* insertButton = nullptr;
    ZButton* distributeButton = nullptr;
    ZButton* randomizeButton = nullptr;
    ZButton* clearButton = nullptr;
    ZButton* clearCurvatureButton = nullptr;
    ZButton* clearSmoothingButton = nullptr;
    ZButton* stepSequencerButton = nullptr;
    ZPanel* curvaturePanel = nullptr;
    ZPanel* smoothingPanel = nullptr;
    // The step sequencer window while it runs (tests answer it).
    ZControl* stepSequencer = nullptr;

private:
    void Build(bool insert);
    ZBitmap* typeIcons_[TypeCount] = {};
    // Runs the change on every listed point still in the envelope, under the lock, then posts the
    // menu's change.
    template <class F>
    void ForEachPoint(const char* where, F&& change);
};
