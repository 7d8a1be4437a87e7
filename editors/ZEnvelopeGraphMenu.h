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
// Unfinished: the editors' owner completes the window (the step sequencer command and the type
// icons of the "Curvature" selector); the controls below are the ones the handlers read.

#include <cstdint>
#include <vector>

#include "analyzer/graphs/ZEnvelopeGraph.h"
#include "controls/menu/ZWindowMenu.h"

class ZButton;
class ZCheckBox;
class ZGraphEditor;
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

private:
    void Build(bool insert);
    // Runs the change on every listed point still in the envelope, under the lock, then posts the
    // menu's change.
    template <class F>
    void ForEachPoint(const char* where, F&& change);
};
