#pragma once
// The graph that shows and edits a ZEnvelope inside a graph editor: it maps envelope units onto
// the editor's pixels, inserts, removes, moves and draws points with the mouse, paints the curve
// with its fill, smoothing bars, points and curvature handles, and reports every change through
// two change events posted to the global event processor.
//
// Every edit and the copy that painting takes hold the envelope's lock (GetLock, null: none) with
// an unlimited wait; the audio thread may read the envelope meanwhile under the same lock.

#include <cstdint>
#include <vector>

#include "analyzer/graph/ZGraph.h"
#include "analyzer/graph/ZGraphWithRanges.h"
#include "core/ZEvent.h"
#include "core/ZLock.h"
#include "core/ZString.h"
#include "presets/ZPresetManagerT.h"
#include "shell/objects/ZEnvelope.h"
#include "shell/objects/ZEnvelopeComputer.h"

class ZControl;
class ZControlInvalidator;
class ZXmlItem;
class ZDrawer;
class ZDrawerToZBitmap;
class ZGraphEditor;

class ZEnvelopeGraph;
class ZContentRef;

// The preset manager of envelope shapes shown beside a graph: presets of the file word
// "zenvelope", saved, loaded and previewed through the graph's preset side; its preset window
// lists the presets of the graph's own ranges as 48 x 48 pictures.
class ZEnvelopeGraphPresetManager : public ZPresetManagerT<ZEnvelopeGraph> {
public:
    ZEnvelopeGraphPresetManager();
    ~ZEnvelopeGraphPresetManager() override;
    // The graph becomes the presets' object, the owner control the one its loads refresh and
    // its messages' parent.
    void Attach(ZEnvelopeGraph* graph, ZControl* ownerControl);
    // The control Attach was given.
    ZControl* ownerControl = nullptr;
};

// What presets of envelope shapes reach an envelope through.
class ZEnvelopePresetBase {
public:
    virtual ZEnvelope* GetEnvelope() const = 0;
    virtual ZSynchronizer* GetLock() const = 0;
    // Posts the change event and the second change event.
    virtual void NotifyChanged() = 0;

    // The load hook of envelope presets: the envelope's Store in the load direction under the
    // lock (the range attributes the save hook writes are left to the preview), then, after the
    // lock is released, NotifyChanged. An exception from Store leaves after the lock is released,
    // without notifying. True.
    bool LoadPreset(ZXmlItem& item, ZControl* context);
    // The save hook: under the lock "minx", "maxx", "miny" and "maxy", then the envelope's Store
    // into the same item. True.
    bool SavePreset(ZXmlItem& item);
    // The preset's row in the preset window: a 48 x 48 picture (scaled by the control's style) of
    // the preset's curve drawn over the current ranges. False, and the content untouched, when
    // the preset was saved with other ranges (a missing range attribute counts as the current
    // one) or with a range that is not a finite number.
    bool CreatePresetPreview(ZXmlItem& item, ZContentRef& content, ZControl* control);

protected:
    ~ZEnvelopePresetBase() = default;
};

class ZEnvelopeGraph : public ZGraph, public ZGraphWithRanges, public ZEnvelopePresetBase {
public:
    enum : uint32_t {
        FlagOperation = 0x10,     // a mouse operation is in progress
        FlagFill = 0x20,          // the area between the fill base and the curve is filled
        FlagChangePending = 0x80, // the change events are still to be posted
        FlagNotifyAtOnce = 0x400, // every change posts the events at once
        FlagOwnsEnvelope = 0x800,
        InitialFlags = 0x763,
    };
    // What the current mouse drag does.
    enum Operation : uint32_t {
        SelectRectangle = 0,
        MovePoint = 1,
        MoveSelection = 2,
        DragCurvature = 3,
        DragSegment = 4,
        DragSmoothingLeft = 5,
        DragSmoothingRight = 6,
    };
    // Modifier bits of ZSystemEvent::state.
    enum : uint32_t { ModifierCtrl = 1u << 4, ModifierAlt = 1u << 5, ModifierShift = 1u << 6 };

    using PointTextCallback = ZString (*)(ZGraphEditor& editor, ZEnvelopeGraph& graph,
                                          const ZEnvelope::Point& point);
    // Runs the point menu for the points (indices) at the click; set by the editors that offer it.
    using PointMenuRunner = void (*)(ZGraphEditor& editor, ZEnvelopeGraph& graph, int32_t x, int32_t y,
                                     const std::vector<int32_t>& points, bool insert);
    static PointMenuRunner pointMenuRunner;
    // Writes the graph's help lines; set by the editors that own the texts.
    using HelpItemsWriter = void (*)(std::vector<ZString>& items);
    static HelpItemsWriter helpItemsWriter;

    // An empty envelope of its own, ranges 0..1.
    ZEnvelopeGraph();
    ZEnvelopeGraph(const ZEnvelopeGraph&) = delete;
    ZEnvelopeGraph& operator=(const ZEnvelopeGraph&) = delete;
    ~ZEnvelopeGraph() override;

    ZEnvelope* GetEnvelope() const override { return envelope; }
    ZSynchronizer* GetLock() const override { return lock; }
    void NotifyChanged() override;

    // Replaces the shown envelope (deleting an owned one); ends an operation in progress. Null
    // gives the graph an empty envelope of its own.
    void SetEnvelope(ZEnvelope* shown, bool owned = false);
    // A new empty envelope of the graph's own, ranges 0..1, drawing and snapping off.
    void CreateOwnEnvelope();
    // With bit 10 the events go out at once (the argument is ignored), else bit 7 takes it.
    void SetChanged(bool changed);
    // The selected points, or all of them when none is selected (indices).
    void GetSelectedOrAllPoints(std::vector<int32_t>& indices) const;

    // ZGraph
    void GetRanges(double& x0, double& x1, double& y0, double& y1) override;
    void Attach(ZGraphEditor& editor) override;
    void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;
    int32_t OnMouse(ZGraphEditor& editor, ZSystemEvent& event) override;
    int32_t GetCursor(ZGraphEditor& editor, int32_t x, int32_t y, int32_t area) override;
    void AddHelpItems(std::vector<ZString>& items) override;
    bool Save(ZXmlItem& item) override;
    void Load(ZXmlItem& item) override;

    // The editing operations; x and y are pixels of the editor control.
    void InsertPoint(ZGraphEditor& editor, int32_t x, int32_t y, int32_t direction);
    int32_t RemovePointAt(ZGraphEditor& editor, int32_t x, int32_t y);
    // The one rule of every deleting command (the Delete key, "Clear points"): of the listed
    // points (indices, in any order, repeats ignored) those neither x fixed, y fixed nor locked
    // are deleted, from the last one forwards, while more points than the minimum remain. The
    // caller holds the lock. The number deleted.
    int32_t DeletePoints(std::vector<int32_t> indices);
    // x1 the mouse column, x2 the column of the previous mouse event.
    void RemovePointsInRange(ZGraphEditor& editor, int32_t x1, int32_t y, int32_t x2);
    void DrawStroke(ZGraphEditor& editor, int32_t x1, int32_t y, int32_t x2);

    // Mapping; pixels of envelope values truncated towards zero.
    int32_t ToScreenX(double x) const { return int32_t(XToPixel(x)); }
    int32_t ToScreenY(double y) const { return int32_t(YToPixel(y)); }
    using ZGraphWithRanges::PixelToX;
    using ZGraphWithRanges::PixelToY;
    // The envelope value of a pixel, snapped to the editor's grid when the envelope asks for it.
    double PixelToX(ZGraphEditor& editor, double px, bool snap);
    double PixelToY(ZGraphEditor& editor, double py, bool snap);
    // False while the envelope's range has no width on an axis: nothing can be edited.
    bool CanEdit() const { return xScale != 0 && yScale != 0 && envelope; }

    // Pointing. The lookups take the envelope's lock and answer -1 when nothing is found.
    int32_t FindPointAt(ZGraphEditor& editor, int32_t mx, int32_t my);
    bool GetCurvatureHandle(int32_t i, double& x, double& y);
    bool HasHandle(int32_t i) const;
    int32_t FindHandleAt(ZGraphEditor& editor, int32_t mx, int32_t my);
    int32_t FindSegmentAt(ZGraphEditor& editor, int32_t mx, int32_t my);
    int32_t FindSmoothingAt(ZGraphEditor& editor, int32_t mx, int32_t my, bool& left);
    // The pointer shape for the mouse with the modifier bits, -1 to let the editor answer.
    int32_t CursorFor(ZGraphEditor& editor, int32_t mx, int32_t my, uint32_t modifiers);

    // The curvature handle of segment i of an envelope (point i to i + 1), on the curve evaluated
    // by the computer built from that envelope (null: one of its own); false for none.
    static bool CurvatureHandleOf(const ZEnvelope& envelope, int32_t i, double& x, double& y,
                                  ZEnvelopeComputer* computer = nullptr);
    // The short text of the shape of the segment that starts at the point.
    static ZString DescribeSegment(const ZEnvelope::Point& point);
    // The text of a point: the callback's, else the editor's point formatter.
    ZString PointText(ZGraphEditor& editor, const ZEnvelope::Point& point);

    // The editor window that shows the graph links its invalidator here (null unlinks, before the
    // invalidator goes); any thread may ask for a repaint through it.
    void SetInvalidator(ZControlInvalidator* invalidator);
    // Any thread: marks the whole editor control for the invalidator thread; false when not linked.
    bool InvalidateEditor();

    ZEnvelope* envelope = nullptr;
    double xNormaliser = 0, yNormaliser = 0;
    double range[4] = {0, 0, 0, 0}; // minimum x, maximum x, minimum y, maximum y at the last Attach
    uint32_t operation = SelectRectangle;
    int32_t activePoint = -1;
    int32_t segmentStart = -1, segmentEnd = -1; // indices of the dragged segment's points
    int32_t pressX = 0, pressY = 0;
    double selection[4] = {0, 0, 0, 0}; // x1, y1, x2, y2 in envelope units
    int32_t minimumPoints = 0;
    int32_t maximumPoints = 2147483647;
    PointTextCallback pointText = nullptr;
    ZSynchronizer* lock = nullptr; // not owned; null: no locking
    ZEnvelopeComputer evaluator;
    double fillBase = 0.0;
    ZEvent<ZOnNotifyParams, ZHandlerNoAdditionals> changed;
    ZEvent<ZOnNotifyParams, ZHandlerNoAdditionals> secondChanged;
    int32_t presetManagerState = 0; // 2: the manager below is owned
    ZEnvelopeGraphPresetManager* presetManager = nullptr;
    uint32_t lastModifiers = 0; // of the last mouse event, for the cursor queries

    // What the point menu's step sequencer used last: the count (negative: never used), the 32
    // values and the value its bars start from.
    int32_t stepCount = -1;
    float stepValues[32] = {};
    double stepBase = 0.0;

    // The points the point menu acts on for a right click; true when the click hit a point.
    bool CollectMenuPoints(ZGraphEditor& editor, int32_t x, int32_t y, std::vector<int32_t>& points);

private:
    void PostChangeEvents();
    // One mouse move of the operation in progress, under the lock.
    void MoveOperation(ZGraphEditor& editor, int32_t x, int32_t y, uint8_t state);
    // Both corners at the mouse; the selection cleared unless kept.
    void StartSelection(int32_t x, int32_t y, bool keep);
    ZLock linkLock_;
    ZControlInvalidator* invalidator_ = nullptr;
};

// The shape of an envelope in the drawer's whole bitmap (preset pictures); nothing below 3 x 3.
void ZDrawEnvelopeShape(const ZEnvelope& envelope, ZDrawer& drawer, int32_t colorOperation);

// The presets of envelope graphs: the name prompt of the manager, then the graph's preset side.
template <>
struct ZPresetKindT<ZEnvelopeGraph> {
    static constexpr bool LoadAlwaysChanges = false;
    static bool Save(ZPresetManagerT<ZEnvelopeGraph>& manager, ZEnvelopeGraph& graph, ZXmlItem& item,
                     int32_t count, ZControl* parent, bool noPrompt);
    static bool Load(ZPresetManagerT<ZEnvelopeGraph>& manager, ZEnvelopeGraph& graph, ZXmlItem& item,
                     ZControl* context);
    static bool Content(ZPresetManagerT<ZEnvelopeGraph>& manager, ZEnvelopeGraph& graph, ZXmlItem& item,
                        ZContentRef& content, ZControl* control);
};
