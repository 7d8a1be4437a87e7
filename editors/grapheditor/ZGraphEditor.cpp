/*
 * Shows a list of graphs, which it does not own, in one plot area with grid, axis labels, value
 * hint and zoom bars. The bars hold the view; UpdateFromZoom copies it into visibleX and visibleY
 * as fractions of the full ranges, and the pixel conversions work from these, so code that moves a
 * bar calls it afterwards. A paint draws the axes and collects grid positions for SnapX and SnapY,
 * then draws the graphs, which may set a hint, and then that hint. Events go to the Alt gestures
 * first, then the graphs, then the zoom keys and wheel.
 */
#include "editors/grapheditor/ZGraphEditor.h"

#include <algorithm>
#include <cmath>

#include "controls/ZOutsideMarkupTags.h"
#include "controls/ZScrollBar.h"
#include "controls/ZZoomer.h"
#include "core/ZException.h"
#include "core/ZFormat.h"
#include "editors/widgets/ZEditingHelpTexts.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZFont.h"
#include "graphics/ZTextLayout.h"
#include "gui/layout/ZLayout.h"
#include "io/ZXmlItem.h"
#include "values/ZEnumNames.h"
#include "values/ZFormatUnits.h"

namespace {

constexpr ZColorOp Blend = ZColorOp::Alphablend;
// The smallest visible window of either axis, as a fraction of the full range.
constexpr double MinimalView = 1e-8;
// The font of axis labels and value texts.
constexpr int32_t LabelFont = 3;
// Labels stacked one above the other read apart with less room than side by side: a line's
// height already holds the space above and below its letters.
constexpr int32_t VerticalLabelGap = 4;

ZColor WithAlpha(ZColor c, int32_t alpha) {
    c.a = uint8_t(std::clamp(alpha, 0, 255));
    return c;
}

ZColor Inverted(ZColor c) {
    return ZColor(uint8_t(255 - c.r), uint8_t(255 - c.g), uint8_t(255 - c.b), c.a);
}

// floor(v + 0.5) rounds halves upwards on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where
// std::round would give -3. Pixel positions thus step evenly across zero.
int32_t RoundHalfUp(double v) {
    return int32_t(std::floor(v + 0.5));
}

// A pixel coordinate kept where an int32 holds it: in a small window a value far outside the
// view lies billions of pixels away, and its side of the view is what matters.
constexpr double PixelLimit = 1073741824.0; // 2^30

// Clamping comes before the conversion, because turning a double outside the int32 range into an
// int32 is undefined: 5e9 becomes 2^30.
int32_t PixelOf(double p) {
    return RoundHalfUp(std::clamp(p, -PixelLimit, PixelLimit));
}

// Edges are inclusive: right == left is still one pixel wide, and only right < left, or bottom <
// top, is empty.
bool IsEmpty(const ZRect& r) {
    return r.right < r.left || r.bottom < r.top;
}

// State items are named by the graph's place in the list, "graph0", "graph1" and so on, so saved
// states match only when the graphs are added in the same order.
ZString GraphItemName(size_t index) {
    ZString name("graph");
    name += ZString::FromInt64(int64_t(index));
    return name;
}

} // namespace

ZGraphEditor::ZGraphEditor(ZControl* parent, const ZString& name) : ZControl(parent, name) {
    controlType = TypeControl;
    // The zoom bars: the x bar along the bottom, the y bar on the right.
    auto* corner = new ZLayoutCorner(this);
    constexpr uint8_t AllButtons =
        ZZoomer::ZoomInButton | ZZoomer::ZoomOutButton | ZZoomer::ZoomDefaultButton;
    zoomerX_ = new ZZoomer(this, ZString("ZoomerX"), 1, 0, 1, AllButtons, MinimalView);
    zoomerY_ = new ZZoomer(this, ZString("ZoomerY"), 2, 0, 1, AllButtons, MinimalView);
    for (ZZoomer* z : {zoomerX_, zoomerY_}) {
        z->onChange.AddHandler(this, &ZGraphEditor::OnZoomChanged);
        // The view is kept with the editor's state when its owner keeps the sub-controls'.
        z->enableSaveState = true;
    }
    // Each bar as thick as its scroll bar and buttons, long as the layout makes it.
    zoomerX_->useDefaultSize = false;
    zoomerX_->layoutRatioY = 0;
    zoomerX_->sizeY = zoomerX_->GetScrollBar()->sizeY;
    zoomerY_->useDefaultSize = false;
    zoomerY_->layoutRatioX = 0;
    zoomerY_->sizeX = zoomerY_->GetScrollBar()->sizeX;
    corner->GetBottom().AddControl(zoomerX_);
    corner->GetRight().AddControl(zoomerY_);
}

ZGraphEditor::~ZGraphEditor() {
    // The graphs may be gone already: the list is only forgotten.
    ZWindowLock lock(this, true);
    graphs_.clear();
    gridX.clear();
    gridY.clear();
    valueHint_ = ZString();
}

// Appends a graph that the caller keeps alive while the editor uses it. The place in the list
// counts: among graphs with the same flags, earlier ones get the mouse first and are painted
// later, over the ones added after them.
void ZGraphEditor::AddGraph(ZGraph* graph, bool takeRanges) {
    ZWindowLock lock(this, true);
    graphs_.push_back(graph);
    // Only the first graph can set the full ranges; for later ones takeRanges has no effect.
    if (takeRanges && graphs_.size() == 1) graph->GetRanges(fullX[0], fullX[1], fullY[0], fullY[1]);
    // A link left from an editor that is gone (its painter went with it) is not kept.
    graph->overlayPainter =
        graph->TestFlag(ZGraph::FlagOwnPainter) ? new ZGraph::ZOverlayPainter(this, graph) : nullptr;
    graph->Attach(*this);
    Invalidate();
}

// The room around the plot: 41 pixels on a side with labels, 17 below for x labels, 5 elsewhere.
// PaintAxisY relies on it, as its left label strip runs from the client edge to 4 pixels before
// the plot.
ZRect ZGraphEditor::GetMargins() const {
    return ZRect{(editorFlags & FlagLabelsLeft) ? 41 : 5, 5, (editorFlags & FlagLabelsRight) ? 41 : 5,
                 (editorFlags & FlagLabelsX) ? 17 : 5};
}

void ZGraphEditor::GetContentSize(int32_t& width, int32_t& height) {
    const ZRect m = GetMargins();
    width = xLabelSpacing + m.left + m.right;
    height = m.top + m.bottom + 30;
}

void ZGraphEditor::GetMinimalContentSize(int32_t& width, int32_t& height) {
    GetContentSize(width, height);
    width += 96;
    height += 96;
}

void ZGraphEditor::Place() {
    ZWindowLock lock(this, true);
    ZControl::Place();
    const ZRect m = GetMargins();
    const ZRect& c = clientRect;
    graphArea = ZRect{c.left + m.left, c.top + m.top, c.right - m.right, c.bottom - m.bottom};
    frameRect = ZRect{graphArea.left - 1, graphArea.top - 1, graphArea.right + 1, graphArea.bottom + 1};
    // Overlay painters may draw beyond the plot, up to the client area's top and right edges; on
    // the left and below they get 2 pixels.
    overlayRect = ZRect{graphArea.left - 2, c.top, c.right, graphArea.bottom + 2};
    zoomerX_->SetVisible((editorFlags & FlagZoomX) != 0);
    zoomerY_->SetVisible((editorFlags & FlagZoomY) != 0);
    for (ZGraph* graph : graphs_) {
        graph->Attach(*this);
        if (ZGraph::ZOverlayPainter* painter = graph->overlayPainter) {
            painter->posX = overlayRect.left;
            painter->posY = overlayRect.top;
            // The edges are inclusive, hence the + 1; a window too small for its margins gives a
            // negative width, which becomes 0.
            painter->sizeX = std::max(0, overlayRect.right - overlayRect.left + 1);
            painter->sizeY = std::max(0, overlayRect.bottom - overlayRect.top + 1);
        }
    }
}

// Gives a fraction of the full range, not a value in units; FullX turns it into one. With a plot
// from 41 to 241 and a view of 0.25 to 0.75, pixel 141 gives 0.5. Pixels outside the plot give
// positions outside the view, and a plot of no width gives the view's start.
double ZGraphEditor::ToX(double px) const {
    const double w = graphArea.right - graphArea.left;
    return visibleX[0] + (visibleX[1] - visibleX[0]) * (w != 0 ? (px - graphArea.left) / w : 0);
}

double ZGraphEditor::ToY(double py) const {
    const double h = graphArea.bottom - graphArea.top;
    return visibleY[0] + (visibleY[1] - visibleY[0]) * (h != 0 ? (graphArea.bottom - py) / h : 0);
}

// The inverse of ToX, rounded to whole pixels: with the same plot and view, 0.5 gives 141 again.
// An empty view has no scale and falls on the left edge.
int32_t ZGraphEditor::PixelOfX(double x) const {
    const double span = visibleX[1] - visibleX[0];
    if (span == 0) return graphArea.left;
    return PixelOf(graphArea.left + (x - visibleX[0]) * (graphArea.right - graphArea.left) / span);
}

int32_t ZGraphEditor::PixelOfY(double y) const {
    const double span = visibleY[1] - visibleY[0];
    if (span == 0) return graphArea.bottom;
    return PixelOf(graphArea.bottom - (y - visibleY[0]) * (graphArea.bottom - graphArea.top) / span);
}

void ZGraphEditor::UpdateFromZoom() {
    {
        ZWindowLock lock(this, true);
        // A window of size 0 (a zoom bar whose state allows it) would leave nothing to map pixels
        // onto: each axis shows at least the smallest window, moved back inside the range where
        // the bar's window ends at its end.
        const double sizeX = std::max(zoomerX_->GetSize(), MinimalView);
        const double sizeY = std::max(zoomerY_->GetSize(), MinimalView);
        // A window of 0.25 starting at 0.9 would pass the end, so it moves back to 0.75.
        const double startX = std::min(zoomerX_->GetStart(), 1 - sizeX);
        const double startY = std::min(zoomerY_->GetStart(), 1 - sizeY);
        visibleX[0] = startX;
        visibleX[1] = startX + sizeX;
        // The y bar counts from the top and values from the bottom, so the window is mirrored:
        // start 0.1 with size 0.5 shows 0.4 to 0.9.
        visibleY[0] = 1 - startY - sizeY;
        visibleY[1] = 1 - startY;
    }
    Actualise();
    for (ZGraph* graph : graphs_)
        graph->Attach(*this);
}

void ZGraphEditor::OnZoomChanged(ZOnNotifyParams*) {
    UpdateFromZoom();
}

// Zooms around the point under the given pixel, on the axes whose zoom flag is set. The y bar
// counts from the top, so it is given 1 - ToY.
void ZGraphEditor::ZoomInAt(int32_t x, int32_t y) {
    if (editorFlags & FlagZoomX) zoomerX_->ZoomInAt(ToX(x));
    if (editorFlags & FlagZoomY) zoomerY_->ZoomInAt(1 - ToY(y));
    UpdateFromZoom();
}

void ZGraphEditor::ZoomOutAt(int32_t x, int32_t y) {
    if (editorFlags & FlagZoomX) zoomerX_->ZoomOutAt(ToX(x));
    if (editorFlags & FlagZoomY) zoomerY_->ZoomOutAt(1 - ToY(y));
    UpdateFromZoom();
}

void ZGraphEditor::ShowWholeEnvelope(const ZEnvelope*) {
    zoomerX_->ZoomDefault();
    zoomerY_->ZoomDefault();
    UpdateFromZoom();
}

// A null formatter brings back the default, so a setter does not leave the stored pointer null;
// the three setters below do the same.
void ZGraphEditor::SetXFormatter(ValueFormatter formatter) {
    xFormatter_ = formatter ? formatter : DefaultValueText;
}
void ZGraphEditor::SetYFormatter(ValueFormatter formatter) {
    yFormatter_ = formatter ? formatter : DefaultValueText;
}
void ZGraphEditor::SetY2Formatter(ValueFormatter formatter) {
    y2Formatter_ = formatter ? formatter : DefaultValueText;
}
void ZGraphEditor::SetFormatPoint(PointFormatter formatter) {
    pointFormatter_ = formatter ? formatter : DefaultFormatPoint;
}

ZString ZGraphEditor::DefaultValueText(ZGraphEditor&, double value) {
    return ZFormatPercent(value);
}

ZString ZGraphEditor::DefaultFormatPoint(ZGraphEditor& editor, double x, double y) {
    ZString text = editor.FormatX(x);
    text += "\n";
    text += editor.FormatY(y);
    return text;
}

ZString ZGraphEditor::DecibelText(ZGraphEditor&, double value) {
    return ZFormat("{0+.2} dB").Arg(value).ToString();
}

ZString ZGraphEditor::LogFrequencyText(ZGraphEditor&, double value) {
    return ZFormatFrequencyLog10(value);
}

// Returns the grid position nearest to the value, or the value itself when the last paint
// collected no positions. The collected positions are unsorted; the first call after a paint adds
// the range's ends 0 and 1 and sorts them, which the binary search needs.
double ZGraphEditor::Snap(std::vector<double>& grid, bool& prepared, double value) {
    if (grid.empty()) return value;
    if (!prepared) {
        grid.push_back(0);
        grid.push_back(1);
        std::sort(grid.begin(), grid.end());
        prepared = true;
    }
    const auto upper = std::lower_bound(grid.begin(), grid.end(), value);
    if (upper == grid.begin()) return *upper;
    if (upper == grid.end()) return grid.back();
    const double b = *upper;
    const double a = *(upper - 1);
    // Halfway goes to the upper neighbour: with lines at 0.25 and 0.75, 0.5 snaps to 0.75 and 0.4
    // to 0.25.
    return value - a < b - value ? a : b;
}

double ZGraphEditor::SnapX(double x) {
    return Snap(gridX, gridXPrepared, x);
}
double ZGraphEditor::SnapY(double y) {
    return Snap(gridY, gridYPrepared, y);
}

// Has to be called from a graph's Paint to show: PaintContent clears the hint before the graphs
// paint and draws it after them, so one set at another time is lost with the next paint. This form
// places the box at the mouse, the other at the given point.
void ZGraphEditor::SetValueHint(const ZString& text, ZColor color) {
    valueHint_ = text;
    valueHintColor_ = color;
    valueHintAtPoint_ = false;
}

void ZGraphEditor::SetValueHint(const ZString& text, ZPoint point, ZColor color) {
    valueHint_ = text;
    valueHintColor_ = color;
    valueHintPoint_ = point;
    valueHintAtPoint_ = true;
}

// An alpha of 0 in given stands for no colour, and the inverse of style1 is used.
void ZGraphEditor::HintColors(ZColor given, ZColor style1, ZColor& background, ZColor& text) {
    background = given.a != 0 ? given : Inverted(style1);
    // The brightness of the inverted background, with weights that add up to 65535. A black
    // background gives 254 and so white text, a white one gives 0 and black text.
    const uint32_t l = (19595u * uint32_t(255 - background.r) + 38469u * uint32_t(255 - background.g) +
                        7471u * uint32_t(255 - background.b)) /
                       65536u;
    // A grey near the middle does not read on the grey a mid background gives: the text takes
    // the end of the grey scale its grey is nearer to.
    const uint8_t g = l >= 128 ? 255 : 0;
    text = ZColor(g, g, g, 255);
}

// Centres the box on the point's row and puts it 20 pixels to the right, or to the left where it
// would reach the plot's right edge. A 60 by 20 box at (100, 50) covers columns 120 to 179 and
// rows 40 to 59; flipped, it ends at column 80.
ZRect ZGraphEditor::PlaceValueHint(ZPoint point, int32_t width, int32_t height) const {
    const ZRect& g = graphArea;
    ZRect box;
    box.top = point.y - height / 2;
    if (box.top <= g.top) box.top = g.top + 1;
    box.bottom = box.top + height - 1;
    if (box.bottom >= g.bottom) {
        box.bottom = g.bottom - 1;
        box.top = g.bottom - height - 2;
        if (box.top <= g.top) box.top = g.top + 1;
    }
    const int32_t x = std::max(point.x, g.left);
    box.left = x + 20;
    box.right = x + width + 19;
    if (box.right >= g.right) {
        const int32_t x2 = std::min(point.x, g.right);
        box.right = x2 - 20;
        box.left = x2 - width - 21;
    }
    return box;
}

void ZGraphEditor::DrawValueHint(ZDrawer& drawer, ZFont* font, ZColor textColor, ZColor frameColor,
                                 const ZString& text, const ZRect& box) {
    if (textColor.a == 0) {
        const ZColor c = drawer.GetColor(1);
        textColor = Inverted(c);
    }
    drawer.Rectangle(box, frameColor, Blend);
    // The fill has about two fifths of the frame's opacity: an alpha of 255 gives 256 * 100 / 256
    // = 100.
    drawer.FillRectangle(ZRect{box.left + 1, box.top + 1, box.right - 1, box.bottom - 2},
                         WithAlpha(frameColor, ((frameColor.a + 1) * 100) / 256), Blend);
    drawer.AlignedTextOut(font, box.left + 2, box.top + 2, box.right - 2, box.bottom - 2, text, 0, textColor,
                          Blend);
}

void ZGraphEditor::PaintValueHint(ZDrawer& drawer, const ZString& text, ZColor color) {
    ZFont* font = drawer.GetFont(-1);
    if (!font) return;
    const ZTextLayout::Size size = ZTextLayout::Measure(font, text);
    // The 4 extra pixels match the 2 that DrawValueHint leaves between the box and the text on
    // each side.
    const ZRect box =
        PlaceValueHint(valueHintAtPoint_ ? valueHintPoint_ : mouse_, size.width + 4, size.height + 4);
    ZColor background, textColor;
    HintColors(color, drawer.GetColor(1), background, textColor);
    DrawValueHint(drawer, font, textColor, background, text, box);
    // Remembers what was drawn. PaintContent clears shownHint_ but not the box, so the box counts
    // only while the text is not empty.
    shownHint_ = text;
    shownHintBox_ = box;
}

// Draws the grid that belongs to a renderer's labels and adds each inner line's position to grid,
// from which Snap works. The pixel places the line, the position is what a value snaps to.
void ZGraphEditor::PaintGridLines(ZDrawer& drawer, const ZAxisRenderer::Layout& layout, bool vertical,
                                  int32_t subdivisions, std::vector<double>& grid, ZColor major,
                                  ZColor minor) {
    const ZRect& a = graphArea;
    // A line across the graph area at a pixel of the axis: a column for the x axis, a row for y.
    auto line = [&](int32_t at, ZColor color) {
        drawer.FillRectangle(vertical ? ZRect{at, a.top, at, a.bottom} : ZRect{a.left, at, a.right, at},
                             color, Blend);
    };
    const size_t n = layout.labels.size();
    // The first and last labels get no line. Writing i + 1 < n instead of i < n - 1 matters, as n
    // - 1 would wrap round for an empty list.
    for (size_t i = 1; i + 1 < n; ++i) {
        line(int32_t(layout.labels[i]->pixelPosition), major);
        grid.push_back(layout.labels[i]->position);
    }
    if (layout.showTicks) {
        for (const auto& tick : layout.ticks) {
            line(int32_t(tick.pixel), minor);
            grid.push_back(tick.position);
        }
        return;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const int32_t p = int32_t(layout.labels[i]->pixelPosition);
        const int32_t q = int32_t(layout.labels[i + 1]->pixelPosition);
        const double pa = layout.labels[i]->position, pb = layout.labels[i + 1]->position;
        // Divides each gap between labels evenly: from 100 to 150 with 5 subdivisions the lines
        // fall at 110, 120, 130 and 140.
        for (int32_t k = 1; k < subdivisions; ++k) {
            line(p + (k * (q - p)) / subdivisions, minor);
            grid.push_back(pa + k * (pb - pa) / subdivisions);
        }
    }
}

void ZGraphEditor::PaintAxisX(ZDrawer& drawer, ZColor axisColor, ZColor major, ZColor minor) {
    const ZRect& a = graphArea;
    const ZRect& c = clientRect;
    ZFont* font = drawer.GetFont(LabelFont);
    const bool labels = (editorFlags & FlagLabelsX) != 0;
    const ZRect strip{a.left, a.bottom + 1, a.right, c.bottom};
    // The renderer serves as long as more than a tenth of the range is visible. Closer in, the
    // even division below takes over; it adds nothing to gridX, so SnapX then returns values
    // unchanged.
    if (bottomAxis && visibleX[1] - visibleX[0] > 0.1) {
        ZAxisRenderer::Layout layout;
        bottomAxis->LayoutLabels(drawer, strip, true, layout, ZAxisRenderer::Options{10, LabelFont},
                                 visibleX[0], visibleX[1]);
        ZDrawerClipScope clip(drawer, ZRect{a.left, a.top, a.right, c.bottom}, true);
        if (labels)
            for (const auto* label : layout.labels)
                drawer.AlignedTextOut(font, label->rect.left, label->rect.top, label->rect.right,
                                      label->rect.bottom, label->text.GetText(), label->text.GetTextFlags(),
                                      axisColor, Blend);
        PaintGridLines(drawer, layout, true, xSubdivisions, gridX, major, minor);
        return;
    }
    const int32_t width = a.right - a.left + 1;
    // An owner's spacing below 1 counts as 1: the grid divides by it.
    const int32_t spacingX = std::max(1, xLabelSpacing), spacingY = std::max(1, yLabelSpacing);
    if (labels) {
        drawer.AlignedTextOut(font, strip.left, strip.top, strip.right, strip.bottom,
                              FormatX(FullX(visibleX[0])), 24, axisColor, Blend);
        drawer.AlignedTextOut(font, strip.left, strip.top, strip.right, strip.bottom,
                              FormatX(FullX(visibleX[1])), 24 | 2, axisColor, Blend);
        // The spacing is a lower limit: a width of 401 with a spacing of 100 gives 4 parts and
        // labels at 100, 200 and 300 beside the two at the ends. Below two spacings no inner label
        // is drawn.
        const int32_t n = width / spacingX;
        for (int32_t k = 1; k < n; ++k) {
            const int32_t px = a.left + (k * width) / n;
            const double v = visibleX[0] + (visibleX[1] - visibleX[0]) * k / n;
            drawer.AlignedTextOut(font, px - 60, strip.top, px + 60, strip.bottom, FormatX(FullX(v)), 25,
                                  axisColor, Blend);
        }
    }
    // When the x spacing is larger than the y spacing, the gaps between labels are split further:
    // 100 against 25 gives 4 major gaps per label, each then divided into xSubdivisions.
    const int32_t m = std::max(1, spacingX / spacingY);
    const int32_t count = (width / spacingX) * m * xSubdivisions;
    for (int32_t k = 1; k < count; ++k) {
        const int32_t px = a.left + (k * width) / count;
        drawer.FillRectangle(ZRect{px, a.top, px, a.bottom}, k % xSubdivisions == 0 ? major : minor, Blend);
    }
}

// Serves both sides: the left call draws labels and grid, the right one only labels, so the
// horizontal lines are drawn and collected once.
void ZGraphEditor::PaintAxisY(ZDrawer& drawer, ZColor axisColor, ZColor major, ZColor minor, bool right) {
    const ZRect& a = graphArea;
    const ZRect& c = clientRect;
    ZFont* font = drawer.GetFont(LabelFont);
    ZAxisRenderer* renderer = right ? rightAxis : leftAxis;
    const ZRect strip =
        right ? ZRect{a.right + 4, a.top, c.right, a.bottom} : ZRect{c.left, a.top, a.left - 4, a.bottom};
    const uint8_t align = right ? 24 : 24 | 2;
    if (renderer && visibleY[1] - visibleY[0] > 0.1) {
        ZAxisRenderer::Layout layout;
        renderer->LayoutLabels(drawer, strip, false, layout,
                               ZAxisRenderer::Options{VerticalLabelGap, LabelFont}, visibleY[0], visibleY[1]);
        ZDrawerClipScope clip(
            drawer,
            right ? ZRect{a.right, a.top, c.right, a.bottom} : ZRect{c.left, a.top, a.right, a.bottom}, true);
        for (const auto* label : layout.labels)
            drawer.AlignedTextOut(font, label->rect.left, label->rect.top, label->rect.right,
                                  label->rect.bottom, label->text.GetText(), align, axisColor, Blend);
        if (right) return;
        PaintGridLines(drawer, layout, false, ySubdivisions, gridY, major, minor);
        return;
    }
    const int32_t height = a.bottom - a.top + 1;
    const int32_t spacingX = std::max(1, xLabelSpacing), spacingY = std::max(1, yLabelSpacing);
    if (editorFlags & (right ? FlagLabelsRight : FlagLabelsLeft)) {
        // The right axis has its own scale: with rightY from -60 to 0, a view position of 0.5
        // reads -30.
        auto text = [&](double v) {
            return right ? FormatYRight(rightY[0] + (rightY[1] - rightY[0]) * v) : FormatY(FullY(v));
        };
        drawer.AlignedTextOut(font, strip.left, strip.top, strip.right, strip.bottom, text(visibleY[0]),
                              (align & 3) | 4 | 16, axisColor, Blend);
        drawer.AlignedTextOut(font, strip.left, strip.top, strip.right, strip.bottom, text(visibleY[1]),
                              (align & 3) | 16, axisColor, Blend);
        const int32_t n = height / spacingY;
        for (int32_t k = 1; k < n; ++k) {
            const int32_t py = a.bottom - (k * height) / n;
            const double v = visibleY[0] + (visibleY[1] - visibleY[0]) * k / n;
            drawer.AlignedTextOut(font, strip.left, py - 10, strip.right, py + 10, text(v), align, axisColor,
                                  Blend);
        }
    }
    if (right) return;
    const int32_t m = std::max(1, spacingY / spacingX);
    const int32_t count = (height / spacingY) * m * ySubdivisions;
    for (int32_t k = 1; k < count; ++k) {
        const int32_t py = a.bottom - (k * height) / count;
        drawer.FillRectangle(ZRect{a.left, py, a.right, py}, k % ySubdivisions == 0 ? major : minor, Blend);
    }
}

void ZGraphEditor::PaintContent(ZDrawerToZBitmap& drawer) {
    const ZRect& a = graphArea;
    if (IsEmpty(a)) return;
    ZColor style1;
    GetColor(style1, 1);
    // Scales with the style's opacity: alpha 255 gives 150, 120 and 50 for the three colours,
    // alpha 127 gives half as much.
    const int32_t a1 = style1.a + 1;
    const ZColor axisColor = WithAlpha(style1, (a1 * 150) >> 8);
    const ZColor major = WithAlpha(Inverted(style1), (a1 * 120) >> 8);
    const ZColor minor = WithAlpha(Inverted(style1), (a1 * 50) >> 8);

    if (editorFlags & FlagAxisLines) {
        if (editorFlags & FlagLabelsX)
            drawer.FillRectangle(ZRect{a.left, a.bottom, a.right, a.bottom}, axisColor, Blend);
        if (editorFlags & (FlagLabelsLeft | FlagLabelsRight))
            drawer.FillRectangle(ZRect{a.left, a.top, a.left, a.bottom}, axisColor, Blend);
    }
    gridX.clear();
    gridY.clear();
    gridXPrepared = gridYPrepared = false;
    PaintAxisX(drawer, axisColor, major, minor);
    PaintAxisY(drawer, axisColor, major, minor, false);
    if (rightAxis || (editorFlags & FlagLabelsRight)) PaintAxisY(drawer, axisColor, major, minor, true);

    valueHint_ = ZString();
    valueHintColor_ = ZColor();
    valueHintAtPoint_ = false;
    shownHint_ = ZString();
    bool onTop = false;
    // Two passes from the last graph to the first: ordinary graphs, then those with FlagOnTop, so
    // that these lie over the rest. Graphs with their own painter are left out, as ZOverlayPainter
    // draws them.
    for (auto it = graphs_.rbegin(); it != graphs_.rend(); ++it) {
        ZGraph* g = *it;
        if (!g->IsVisible() || g->TestFlag(ZGraph::FlagOwnPainter)) continue;
        if (g->TestFlag(ZGraph::FlagOnTop)) {
            onTop = true;
            continue;
        }
        g->Paint(*this, drawer);
    }
    if (onTop)
        for (auto it = graphs_.rbegin(); it != graphs_.rend(); ++it) {
            ZGraph* g = *it;
            if (g->IsVisible() && !g->TestFlag(ZGraph::FlagOwnPainter) && g->TestFlag(ZGraph::FlagOnTop))
                g->Paint(*this, drawer);
        }

    if (!valueHint_.IsEmpty()) {
        PaintValueHint(drawer, valueHint_, valueHintColor_);
    } else if ((editorFlags & FlagCoordinates) && mouseInside_ && mouse_.x >= a.left && mouse_.x <= a.right &&
               mouse_.y >= a.top && mouse_.y <= a.bottom) {
        PaintValueHint(drawer, FormatPoint(FullX(ToX(mouse_.x)), FullY(ToY(mouse_.y))), drawer.GetColor(1));
    }
    if (editorFlags & FlagZoomDrag)
        drawer.DrawSelectionRectangle(PixelOfX(dragAnchor[0]), PixelOfY(dragAnchor[1]),
                                      PixelOfX(dragCorner[0]), PixelOfY(dragCorner[1]), 7);
}

bool ZGraphEditor::InGraphArea(int32_t x, int32_t y) const {
    return x >= graphArea.left && x <= graphArea.right && y >= graphArea.top && y <= graphArea.bottom;
}

// Handles Alt with the mouse: a drag marks a rectangle to zoom to, with Ctrl as well it moves the
// view, and double clicks zoom. Returns 1 when the event is used up and 0 when it goes on to the
// graphs.
int32_t ZGraphEditor::OnGesture(const ZSystemEvent& event) {
    const bool alt = (event.state & Alt) != 0;
    switch (event.type) {
    case ZSystemEvent::LeftButtonDown:
        if (!alt || !InGraphArea(event.x, event.y)) return 0;
        dragAnchor[0] = dragCorner[0] = ToX(event.x);
        dragAnchor[1] = dragCorner[1] = ToY(event.y);
        editorFlags |= (event.state & Ctrl) ? FlagPanDrag : FlagZoomDrag;
        Invalidate();
        return 1;
    case ZSystemEvent::LeftButtonUp: {
        if (!(editorFlags & (FlagPanDrag | FlagZoomDrag))) return 0;
        const bool zoom = (editorFlags & FlagZoomDrag) != 0;
        editorFlags &= ~uint32_t(FlagPanDrag | FlagZoomDrag);
        Invalidate();
        if (!zoom) return 1;
        const double x0 = std::min(dragAnchor[0], dragCorner[0]), x1 = std::max(dragAnchor[0], dragCorner[0]);
        const double y0 = std::min(dragAnchor[1], dragCorner[1]), y1 = std::max(dragAnchor[1], dragCorner[1]);
        dragAnchor[0] = x0;
        dragAnchor[1] = y0;
        dragCorner[0] = x1;
        dragCorner[1] = y1;
        // A click without movement, or a drag exactly along one axis, ends the gesture without
        // zooming.
        if (x1 - x0 < 1e-50 || y1 - y0 < 1e-50) return 1;
        zoomerX_->SetView(zoomerX_->GetMinimum(), zoomerX_->GetMaximum(), x0, x1 - x0);
        // Mirrored for the y bar: a rectangle from 0.6 to 0.9 gives start 0.1 and size 0.3.
        zoomerY_->SetView(zoomerY_->GetMinimum(), zoomerY_->GetMaximum(), 1 - y1, y1 - y0);
        UpdateFromZoom();
        return 1;
    }
    case ZSystemEvent::LeftButtonDoubleClick:
        // Both double clicks go on to the graphs as well.
        if (alt && InGraphArea(event.x, event.y)) ZoomOutAt(event.x, event.y);
        return 0;
    case ZSystemEvent::RightButtonDoubleClick:
        if (alt && InGraphArea(event.x, event.y)) ZoomInAt(event.x, event.y);
        return 0;
    case ZSystemEvent::MouseMove:
        if (editorFlags & FlagPanDrag) {
            const double x = ToX(event.x), y = ToY(event.y);
            // Moves the start by the way the pointer has gone, so the grabbed point stays under
            // it: start 0.25, grabbed at 0.5 and now at 0.45, gives 0.3. The y bar takes the
            // opposite sign.
            zoomerX_->SetView(zoomerX_->GetMinimum(), zoomerX_->GetMaximum(),
                              zoomerX_->GetStart() + dragAnchor[0] - x, zoomerX_->GetSize());
            zoomerY_->SetView(zoomerY_->GetMinimum(), zoomerY_->GetMaximum(),
                              y + zoomerY_->GetStart() - dragAnchor[1], zoomerY_->GetSize());
            UpdateFromZoom();
            // In mid-range this gives about the old anchor again. At an end of the range, where
            // the view stops, the pointer gets a new anchor, so moving back takes effect at once.
            dragAnchor[0] = ToX(event.x);
            dragAnchor[1] = ToY(event.y);
            return 1;
        }
        if (editorFlags & FlagZoomDrag) {
            dragCorner[0] = ToX(event.x);
            dragCorner[1] = ToY(event.y);
            Invalidate();
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

int32_t ZGraphEditor::OnKeyOrCharacter(const ZSystemEvent& event) {
    enum : int32_t { KeyLeft = 37, KeyUp = 38, KeyRight = 39, KeyDown = 40 };
    const bool arrow = event.key >= KeyLeft && event.key <= KeyDown;
    if (event.type == ZSystemEvent::KeyDown && arrow) {
        ZZoomer* zoomer = (event.key == KeyLeft || event.key == KeyRight) ? zoomerX_ : zoomerY_;
        ZScrollBar* bar = zoomer->GetScrollBar();
        if (event.key == KeyLeft || event.key == KeyUp)
            bar->StepBack(false);
        else
            bar->StepForward(false);
        // The zoomer takes the bar's new place at once, the view follows.
        zoomer->OnScroll(bar->GetPosition());
        UpdateFromZoom();
        return 1;
    }
    if (event.type == ZSystemEvent::KeyUp && arrow) return 1;
    // A character: the digits zoom, others are left alone.
    const char16_t c = event.character;
    if (c < u'0' || c > u'9') return 0;
    const uint32_t zoomable = editorFlags & (FlagZoomX | FlagZoomY);
    if (!zoomable) return 0;
    // 1 gives a ratio of 1, and each further digit three quarters of the one before: 2 gives 0.75,
    // 3 gives 0.5625, and 0 stands after 9 with 0.75^9, about 0.075.
    const int32_t n = c == u'0' ? 9 : int32_t(c - u'1');
    const double ratio = std::pow(0.75, n);
    if (zoomable & FlagZoomX) zoomerX_->SetZoom(ratio);
    if (zoomable & FlagZoomY) zoomerY_->SetZoom(ratio);
    UpdateFromZoom();
    return 1;
}

int32_t ZGraphEditor::OnEvent(ZSystemEvent& original) {
    // The copy gets coordinates relative to this window for the gestures and graphs; the base
    // class receives the original event.
    ZSystemEvent event = original;
    event.x -= windowPosX;
    event.y -= windowPosY;
    if (event.IsMouse()) {
        mouse_ = ZPoint{event.x, event.y};
        mouseInside_ = event.type != ZSystemEvent::MouseLeave;
        if (event.type == ZSystemEvent::MouseMove && (editorFlags & FlagCoordinates)) Invalidate();
    }
    // The Alt gestures need both directions zoomable.
    if ((editorFlags & (FlagZoomX | FlagZoomY)) == (FlagZoomX | FlagZoomY))
        if (const int32_t used = OnGesture(event)) return used;

    if (!IsEmpty(graphArea)) {
        ZWindowLock lock(this, false);
        for (ZGraph* graph : graphs_) {
            if (!graph->IsActive()) continue;
            const int32_t used = graph->OnMouse(*this, event);
            if (used) {
                // Events other than keys and characters reach the base class even when a graph has
                // used them.
                if (event.type != ZSystemEvent::KeyDown && event.type != ZSystemEvent::KeyUp &&
                    event.type != ZSystemEvent::Character)
                    ZControl::OnEvent(original);
                return used;
            }
        }
    }
    switch (event.type) {
    case ZSystemEvent::MouseWheel:
        if (ZSystemEvent::GetWheelSteps(event.wheelDelta) < 0)
            ZoomOutAt(event.x, event.y);
        else
            ZoomInAt(event.x, event.y);
        return 1;
    case ZSystemEvent::KeyDown:
    case ZSystemEvent::KeyUp:
        if (const int32_t used = OnKeyOrCharacter(event)) return used;
        return ZControl::OnEvent(original);
    case ZSystemEvent::Character:
        return OnKeyOrCharacter(event);
    default:
        return ZControl::OnEvent(original);
    }
}

// A drag under way decides first, then the first active graph with a cursor of its own, where -1
// means none; held keys come last and show which gesture Alt would start.
int32_t ZGraphEditor::GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) {
    ZWindowLock lock(this, false);
    if (editorFlags & FlagPanDrag) return ZStdCursorMove;
    if (editorFlags & FlagZoomDrag) return ZStdCursorCross;
    for (ZGraph* graph : graphs_) {
        if (!graph->IsActive()) continue;
        const int32_t c = graph->GetCursor(*this, x, y, 0);
        if (c != -1) return c;
    }
    const uint8_t keys = GetMouseKeysState();
    if ((keys & Alt) && (editorFlags & (FlagZoomX | FlagZoomY)))
        return (keys & Ctrl) ? ZStdCursorMove : ZStdCursorCross;
    return ZControl::GetCursorAt(x, y, cursor);
}

void ZGraphEditor::DescribeControl(ZXmlItem& item) {
    ZWindowLock lock(this, false);
    ZControl::DescribeControl(item);
    ZDescribeGraphEditor(item, editorFlags & (FlagZoomX | FlagZoomY));
    std::vector<ZString> lines;
    for (ZGraph* graph : graphs_)
        graph->AddHelpItems(lines);
    ZAddHelpLines(item, lines);
}

bool ZGraphEditor::SaveState(ZXmlItem& item) {
    bool written = ZControl::SaveState(item);
    for (size_t i = 0; i < graphs_.size(); ++i) {
        // A second save into the same item replaces what the first one wrote.
        item.RemoveSubItems(GraphItemName(i));
        ZXmlItem* sub = item.AddSubItem(GraphItemName(i));
        // Save is called for each graph, even once something has been written; the result says
        // whether any part wrote something.
        if (graphs_[i]->Save(*sub)) written = true;
    }
    return written;
}

void ZGraphEditor::LoadState(ZXmlItem& item) {
    ZWindowLock lock(this, true);
    ZControl::LoadState(item);
    // The zoom bars always cover the unit range: a state file's own range is not taken, its view
    // is fitted into 0..1.
    for (ZZoomer* z : {zoomerX_, zoomerY_})
        z->SetView(0, 1, z->GetStart(), z->GetSize());
    for (size_t i = 0; i < graphs_.size(); ++i) {
        ZXmlItem* sub = item.FindSubItem(GraphItemName(i));
        // A graph without an item in the state keeps what it has.
        if (!sub) continue;
        // A state a graph cannot read leaves that graph to itself; the others still load.
        try {
            graphs_[i]->Load(*sub);
        } catch (const ZException&) {
        }
    }
    UpdateFromZoom();
}

ZGraph::ZOverlayPainter::ZOverlayPainter(ZGraphEditor* editor, ZGraph* graph)
    : ZControl(editor, ZString()), graph(graph), editor(editor) {
    controlType = 1;
    clickTransparent = true;
    ignoresMouse = true;
    passive = true;
    overlay = true;
    useDefaultSize = false;
}

void ZGraph::ZOverlayPainter::PaintContent(ZDrawerToZBitmap& drawer) {
    // The graph draws in the editor's coordinates.
    ZDrawer shifted(&drawer, -posX, -posY);
    // With the painter at (39, 0) the editor's point (60, 20) lands on (21, 20) of its bitmap.
    graph->Paint(*editor, shifted);
}

void ZInstallGraphEditorMarkupTag() {
    ZSetOutsideTagMaker(ZOutsideTag::GraphEditor,
                        [](ZControl* parent) -> ZControl* { return new ZGraphEditor(parent, ZString()); });
}

namespace {
// The "grapheditor" tag makes graph editors wherever this library is linked in.
struct MarkupTagInstaller {
    // Runs while static objects are initialised, so the tag is registered without a call from the
    // program.
    MarkupTagInstaller() { ZInstallGraphEditorMarkupTag(); }
} markupTagInstaller;
} // namespace
