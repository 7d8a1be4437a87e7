#pragma once
// The control in which graphs are shown and edited: it maps the graphs' normalised coordinates
// onto a graph area, paints axis lines, grid and labels behind them (through axis renderers, or
// numeric labels without one), paints the graphs, draws the value hint a graph hands it, zooms
// through two zoom bars ("ZoomerX" below, "ZoomerY" on the right) and the mouse wheel, and
// offers mouse input and cursor queries to the graphs first.
// Alt with the left button drags a zoom rectangle (with Ctrl too, pans the view), Alt double
// clicks zoom out (left) or in (right), the arrow keys scroll and the digits set the zoom.

#include <cstdint>
#include <vector>

#include "analyzer/graph/ZAxisRenderer.h"
#include "analyzer/graph/ZGraph.h"
#include "core/ZRect.h"
#include "core/ZString.h"
#include "graphics/ZColor.h"
#include "gui/ZControl.h"
#include "gui/events/ZControlInvalidator.h"

class ZDrawer;
class ZDrawerToZBitmap;
class ZEnvelope;
class ZFont;
class ZZoomer;

class ZGraphEditor : public ZControl {
public:
    // The text of a value in the units of the editor's full range.
    using ValueFormatter = ZString (*)(ZGraphEditor& editor, double value);
    using PointFormatter = ZString (*)(ZGraphEditor& editor, double x, double y);

    enum : uint32_t {
        FlagZoomX = 1,
        FlagZoomY = 2,
        FlagLabelsX = 4,    // x labels below the graph area
        FlagLabelsLeft = 8, // y labels left of it
        FlagAxisLines = 16,
        FlagCoordinates = 32, // the values under the mouse pointer are shown
        FlagZoomDrag = 64,
        FlagPanDrag = 128,
        FlagLabelsRight = 256,
    };

    ZGraphEditor(ZControl* parent, const ZString& name);
    // Forgets the graphs without deleting them.
    ~ZGraphEditor() override;

    // Appends a graph (not owned). With takeRanges, the first graph's ranges become the editor's
    // full ranges; a graph with ZGraph::FlagOwnPainter gets its overlay painter.
    void AddGraph(ZGraph* graph, bool takeRanges);
    const std::vector<ZGraph*>& GetGraphs() const { return graphs_; }

    void GetContentSize(int32_t& width, int32_t& height) override;
    void GetMinimalContentSize(int32_t& width, int32_t& height) override;
    uint8_t GetFillFlags() override { return 3; }
    void Place() override;
    // A change of view re-places (the graphs attach again) and repaints.
    void Actualise() override { Refresh(); }
    void PaintContent(ZDrawerToZBitmap& drawer) override;
    int32_t OnEvent(ZSystemEvent& event) override;
    // While panning "move", while a zoom rectangle is dragged "cross"; else the first answer of a
    // graph with both flags 1 and 2; else with Alt held over a zoomable editor "cross" ("move"
    // with Ctrl too); else the base answer.
    int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) override;
    // The base's help text, "Graph editor" with the zoom lines its flags allow, then every
    // graph's lines in drawing order.
    void DescribeControl(ZXmlItem& item) override;
    bool HasDescription() override { return true; }
    bool SaveState(ZXmlItem& item) override;
    void LoadState(ZXmlItem& item) override;

    // Margins around the graph area by the label flags.
    ZRect GetMargins() const;

    // Normalised coordinates (fractions of the full range) of a pixel column and row, and back
    // (rounded half up).
    double ToX(double px) const;
    double ToY(double py) const;
    int32_t PixelOfX(double x) const;
    int32_t PixelOfY(double y) const;
    // A normalised value in the units of the full range.
    double FullX(double x) const { return fullX[0] + (fullX[1] - fullX[0]) * x; }
    double FullY(double y) const { return fullY[0] + (fullY[1] - fullY[0]) * y; }

    // Takes the visible ranges from the zoom bars (y mirrored: the bar counts from the top), each
    // at least the bar's minimum size wide, attaches every graph again and repaints.
    void UpdateFromZoom();
    // Zooms each zoomable axis in or out around the mouse position (control coordinates).
    void ZoomInAt(int32_t x, int32_t y);
    void ZoomOutAt(int32_t x, int32_t y);

    // The value formatters; null restores the default percent text.
    void SetXFormatter(ValueFormatter formatter);
    void SetYFormatter(ValueFormatter formatter);
    void SetY2Formatter(ValueFormatter formatter);
    void SetFormatX(ValueFormatter formatter) { SetXFormatter(formatter); }
    void SetFormatY(ValueFormatter formatter) { SetYFormatter(formatter); }
    void SetFormatYRight(ValueFormatter formatter) { SetY2Formatter(formatter); }
    void SetFormatPoint(PointFormatter formatter);
    ZString FormatX(double value) { return xFormatter_(*this, value); }
    ZString FormatY(double value) { return yFormatter_(*this, value); }
    ZString FormatYRight(double value) { return y2Formatter_(*this, value); }
    ZString FormatPoint(double x, double y) { return pointFormatter_(*this, x, y); }
    static ZString DefaultValueText(ZGraphEditor& editor, double value);
    static ZString DefaultFormatPoint(ZGraphEditor& editor, double x, double y);
    static ZString DecibelText(ZGraphEditor& editor, double value);
    static ZString LogFrequencyText(ZGraphEditor& editor, double value);

    // The nearest grid line of the last paint (0 and 1 included); unchanged without grid lines.
    double SnapX(double x);
    double SnapY(double y);

    // A graph's value text for this paint, drawn after all graphs (alpha 0: the inverse of the
    // style's colour 1 as background), next to the mouse pointer or next to a point (editor
    // pixels) the graph names.
    void SetValueHint(const ZString& text, ZColor color = ZColor());
    void SetValueHint(const ZString& text, ZPoint point, ZColor color = ZColor());
    const ZString& GetValueHint() const { return valueHint_; }
    // What the last painting drew as the hint (a graph's or the coordinates under the pointer)
    // and its box; empty when it drew none.
    const ZString& GetShownHint() const { return shownHint_; }
    const ZRect& GetShownHintBox() const { return shownHintBox_; }
    // Draws a hint box with the text next to the hint's point or the mouse pointer.
    void PaintValueHint(ZDrawer& drawer, const ZString& text, ZColor color);
    void DrawMouseHint(ZDrawer& drawer, const ZString& text, ZColor color) {
        PaintValueHint(drawer, text, color);
    }
    // Where a hint box of the size goes for a point: vertically centred on it and kept inside the
    // graph area (pinned one pixel below its top), 20 pixels right of the point, or 20 pixels
    // left of it where the graph area ends on the right.
    ZRect PlaceValueHint(ZPoint point, int32_t width, int32_t height) const;
    // The box framed in the frame colour and filled with it at about 40 % of its alpha, the text
    // inside in the text colour (alpha 0: the inverse of colour 1, its alpha kept).
    void DrawValueHint(ZDrawer& drawer, ZFont* font, ZColor textColor, ZColor frameColor, const ZString& text,
                       const ZRect& box);
    // The same with the arguments in the order of the earlier form (box, text, font, frame colour,
    // text colour), for callers written against it.
    void DrawValueHint(ZDrawer& drawer, const ZRect& box, const ZString& text, ZFont* font, ZColor frameColor,
                       ZColor textColor) {
        DrawValueHint(drawer, font, textColor, frameColor, text, box);
    }
    // The hint colours for a given colour and the style's colour 1: the background (the inverse
    // of the style colour when the alpha is 0) and the grey text that contrasts with it.
    static void HintColors(ZColor given, ZColor style1, ZColor& background, ZColor& text);

    // What the host parameters ask of the editor of an envelope graph: its change event, and
    // showing the whole envelope after the parameters changed it (the view back to the whole
    // range). The envelope editing itself is the envelope graph's.
    ZEvent<ZOnNotifyParams, ZHandlerNoAdditionals> changed;
    void ShowWholeEnvelope(const ZEnvelope* envelope);

    // Repaints asked for on any thread (graphs that show audio data): the whole editor is
    // repainted on the GUI thread.
    ZControlInvalidator invalidator{this};

    ZZoomer* GetZoomerX() const { return zoomerX_; }
    ZZoomer* GetZoomerY() const { return zoomerY_; }

    uint32_t editorFlags = FlagZoomX | FlagZoomY | FlagLabelsX | FlagLabelsLeft | FlagAxisLines;
    ZRect graphArea{0, 0, -1, -1};
    ZRect frameRect{0, 0, -1, -1};
    ZRect overlayRect{0, 0, -1, -1};
    int32_t xLabelSpacing = 60;
    int32_t yLabelSpacing = 30;
    int32_t xSubdivisions = 4;
    int32_t ySubdivisions = 4;
    double fullX[2] = {0, 1};
    double fullY[2] = {0, 1};
    double rightY[2] = {0, 1};
    double visibleX[2] = {0, 1};         // start, end
    double visibleY[2] = {0, 1};         // bottom, top
    ZAxisRenderer* bottomAxis = nullptr; // not owned; null: numeric labels
    ZAxisRenderer* leftAxis = nullptr;
    ZAxisRenderer* rightAxis = nullptr;
    // The grid lines of the last paint as normalised positions.
    std::vector<double> gridX, gridY;
    bool gridXPrepared = false, gridYPrepared = false;
    double dragAnchor[2] = {0, 0};
    double dragCorner[2] = {0, 0};

private:
    void PaintAxisX(ZDrawer& drawer, ZColor axis, ZColor major, ZColor minor);
    // The grid of a laid-out axis: major lines at the inner labels, then the renderer's ticks or
    // the subdivisions between labels; every line's position goes into grid.
    void PaintGridLines(ZDrawer& drawer, const ZAxisRenderer::Layout& layout, bool vertical,
                        int32_t subdivisions, std::vector<double>& grid, ZColor major, ZColor minor);
    void PaintAxisY(ZDrawer& drawer, ZColor axis, ZColor major, ZColor minor, bool right);
    static double Snap(std::vector<double>& grid, bool& prepared, double value);
    bool InGraphArea(int32_t x, int32_t y) const;
    // The Alt gestures of an editor zoomable both ways (event in control coordinates); non-zero
    // when the event was used up.
    int32_t OnGesture(const ZSystemEvent& event);
    // The arrow keys step the zoom bars (their key-ups are used up too), the digits zoom: '1' the
    // whole range, '2' to '9' 0.75 to the power 1 to 8 of it, '0' 0.75 to the power 9.
    int32_t OnKeyOrCharacter(const ZSystemEvent& event);

    std::vector<ZGraph*> graphs_;
    ZZoomer* zoomerX_ = nullptr;
    ZZoomer* zoomerY_ = nullptr;
    ValueFormatter xFormatter_ = DefaultValueText;
    ValueFormatter yFormatter_ = DefaultValueText;
    ValueFormatter y2Formatter_ = DefaultValueText;
    PointFormatter pointFormatter_ = DefaultFormatPoint;
    void OnZoomChanged(ZOnNotifyParams* params);
    ZString valueHint_;
    ZColor valueHintColor_;
    ZPoint valueHintPoint_{0, 0};
    bool valueHintAtPoint_ = false;
    ZString shownHint_;
    ZRect shownHintBox_{};
    // The mouse position of the last mouse event (control coordinates), where hints go.
    ZPoint mouse_{0, 0};
    bool mouseInside_ = false;
};

// The child control through which a graph with ZGraph::FlagOwnPainter is painted above the
// editor's own children, in editor coordinates. It lets the mouse through to the editor.
class ZGraph::ZOverlayPainter : public ZControl {
public:
    ZOverlayPainter(ZGraphEditor* editor, ZGraph* graph);
    void PaintContent(ZDrawerToZBitmap& drawer) override;

    ZGraph* graph;
    ZGraphEditor* editor;
};

// Lets the markup tag "grapheditor" make graph editors (done when the library is loaded).
void ZInstallGraphEditorMarkupTag();
