/*
 * Builds and runs the popup menu for the points of an envelope graph. The constructor creates the
 * controls from the envelope and the listed point indices, and their handlers write into the
 * envelope while the menu is open. Inserting and deleting points is different: those buttons close
 * the menu with a result, and ExecuteMenu acts on it afterwards. Handlers that edit points work
 * under the graph's lock and call PostChange once it is released. Indices are checked against the
 * present point count at each use, because the envelope can change while the menu is open.
 */
#include "editors/ZEnvelopeGraphMenu.h"

#include <algorithm>
#include <cmath>

#include "controls/ZButton.h"
#include "controls/ZButtonBars.h"
#include "controls/ZCheckBox.h"
#include "controls/ZSelector.h"
#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZRandomState.h"
#include "core/ZTranslate.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "editors/stepsequencer/ZStepSequencerEditor.h"
#include "editors/widgets/ZEditingHelpTexts.h"
#include "graphics/ZBitmap.h"
#include "graphics/raster/ZPixelOp.h"
#include "gui/control/ZPanel.h"
#include "gui/control/ZRenderer.h"
#include "gui/layout/ZLayout.h"
#include "io/ZXmlItem.h"
#include "shell/objects/ZEnvelopeComputer.h"

namespace {
using Point = ZEnvelope::Point;
constexpr int32_t IconDelete = 5, IconPencil = 32, IconProcess = 38;

// The position in this table is the point type itself: Build pairs entry t with GetTypeIcon(t),
// and OnCurvatureChange stores the selected position as the type. Reordering the names would
// mislabel the types.
const char* const TypeNames[12] = {"Mode 1",   "Mode 2", "Mode 3", "Free 1", "Double 1",  "Smooth 1",
                                   "Smooth 2", "Stairs", "Pulses", "Saw",    "Triangles", "Sines"};

ZBoundValue<ZCheckBoxState> State(bool on) {
    return ZBoundValue<ZCheckBoxState>(on ? ZCheckBoxOn : ZCheckBoxOff);
}
// A control that was not built counts as unchecked.
bool Checked(ZCheckBox* box) {
    return box && box->GetCheckState() == ZCheckBoxOn;
}

// The largest r with r * r <= v (v >= 0), exact whatever the floating-point estimate gives.
int64_t SquareRootFloor(int64_t v) {
    // A double cannot hold every large 64-bit value, so the estimate may be slightly off either
    // way; the two loops correct it. For v = 99 the result is 9, as 81 fits and 100 does not.
    int64_t r = int64_t(std::sqrt(double(v)));
    while (r > 0 && r * r > v)
        --r;
    while ((r + 1) * (r + 1) <= v)
        ++r;
    return r;
}

// The type icons' anti-aliased lines, walked in whole numbers of 1/256 pixel: samples one pixel
// apart from the start, each spread over the four pixels around it with 8-bit bilinear weights
// and overlaid in the line's colour. Only the corners are rounded from real numbers, so the
// picture is the same whatever a build makes of floating point.
class IconPen {
public:
    explicit IconPen(ZBitmap& icon) : icon_(icon) {}
    void MoveTo(ZPointF p) {
        x_ = Fixed(p.x);
        y_ = Fixed(p.y);
    }
    // k counts whole pixels and k * 256 is the distance walked. A line of 640 units (2.5 pixels)
    // gets samples at 0, 256 and 512, so the far corner itself may stay without one; a following
    // line starts with a sample there. A line of length zero draws nothing, which also avoids the
    // division by zero.
    void LineTo(ZPointF p, ZColor color) {
        const int32_t x1 = Fixed(p.x), y1 = Fixed(p.y);
        const int64_t dx = int64_t(x1) - x_, dy = int64_t(y1) - y_;
        const int64_t length = SquareRootFloor(dx * dx + dy * dy);
        const ZPixelOp<ZColorOp::Overlay> op(color);
        for (int64_t k = 0; length > 0 && k * 256 <= length; ++k)
            Splat(x_ + int32_t(dx * k * 256 / length), y_ + int32_t(dy * k * 256 / length), op);
        x_ = x1;
        y_ = y1;
    }

private:
    // The clamp to a million pixels keeps the result at 256 million at most, which fits 32 bits,
    // and keeps the products in LineTo within 64 bits.
    static int32_t Fixed(double v) { return int32_t(std::lround(std::clamp(v, -1e6, 1e6) * 256)); }
    // The shift gives the pixel and the low eight bits the position within it. On an exact pixel
    // (fx = fy = 0) that pixel gets 255 and the other three get 0; at the middle (128, 128) the
    // four weights are 64, 63, 64 and 63.
    void Splat(int32_t x, int32_t y, const ZPixelOp<ZColorOp::Overlay>& op) {
        const int32_t ix = x >> 8, iy = y >> 8;
        const uint32_t fx = uint32_t(x & 255), fy = uint32_t(y & 255);
        Put(ix + 1, iy + 1, (fy * (fx + 1)) >> 8, op);
        Put(ix + 1, iy, ((255 - fy) * (fx + 1)) >> 8, op);
        Put(ix, iy + 1, (fy * (256 - fx)) >> 8, op);
        Put(ix, iy, ((255 - fy) * (256 - fx)) >> 8, op);
    }
    void Put(int32_t x, int32_t y, uint32_t weight, const ZPixelOp<ZColorOp::Overlay>& op) {
        // Samples at the border spread past the bitmap, so each target pixel is clipped on its
        // own.
        if (weight == 0 || x < 0 || y < 0 || x >= icon_.GetWidth() || y >= icon_.GetHeight()) return;
        op.Cover(icon_.GetPixels()[int64_t(y) * icon_.GetWidth() + x], weight);
    }
    ZBitmap& icon_;
    int32_t x_ = 0, y_ = 0;
};
} // namespace

// A null graph leaves the envelope null, and Build then adds nothing. Exceptions are caught here
// because a constructor that throws never gets its destructor run, and the icons made so far would
// not be deleted. The menu then keeps the controls built up to that point.
ZEnvelopeGraphMenu::ZEnvelopeGraphMenu(ZGraphEditor* anEditor, ZEnvelopeGraph* aGraph, ZPoint aClick,
                                       const std::vector<int32_t>& listed, bool insert)
    : ZWindowMenu(ZString("EnvelopeMenu")), editor(anEditor),
      envelope(aGraph ? aGraph->GetEnvelope() : nullptr), graph(aGraph), points(listed), click(aClick) {
    try {
        Build(insert);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZEnvelopeGraphMenu::ZEnvelopeGraphMenu"));
    }
}

ZEnvelopeGraphMenu::~ZEnvelopeGraphMenu() {
    // The selector's items show the icons: the controls go first.
    DeleteChildren(0);
    ClearLayouts();
    // Icons that were never requested are null, and deleting null does nothing.
    for (ZBitmap*& icon : typeIcons_) {
        delete icon;
        icon = nullptr;
    }
}

namespace {
// The curve of a point type over 0..1 as its segment evaluator gives it (a two-point envelope
// from (0, 0) to (1, 1) whose first point has the type and the curvature parameters).
double SegmentValue(int32_t type, double cx, double c, double x) {
    ZEnvelope e;
    Point a(0, 0, c), b(1, 1);
    a.type = type;
    a.cx = cx;
    e.points = {a, b};
    ZEnvelopeComputer computer(e);
    computer.Seek(x);
    return computer.GetValue(x);
}
} // namespace

// Draws the icon on the first request and returns the same bitmap from then on. The menu owns it
// and deletes it in its destructor, so callers must not. A type outside the table gives null. The
// colour comes from the editor's style, or from the menu's own when there is no editor, and is
// fixed by the first drawing.
ZBitmap* ZEnvelopeGraphMenu::GetTypeIcon(int32_t type) {
    if (type < 0 || type >= TypeCount) return nullptr;
    if (typeIcons_[type]) return typeIcons_[type];
    auto* icon = new ZBitmap(48, 48, true);
    icon->Fill(ZColor());
    ZControl* styled = editor ? static_cast<ZControl*>(editor) : this;
    ZDrawerUsingStyle drawer(styled, styled->GetStyle(), icon);
    const ZColor color = drawer.GetColor(1);
    IconPen pen(*icon);
    // Maps the unit square into the 48-pixel icon with a margin of 3 and y pointing up: (0, 0)
    // lands on (3, 45), (1, 1) on (45, 3) and (0.5, 0.5) on (24, 24).
    auto at = [](double x, double y) { return ZPointF{float(3 + 42 * x), float(45 - 42 * y)}; };
    auto polyline = [&](std::initializer_list<std::pair<double, double>> corners) {
        bool firstCorner = true;
        for (const auto& [x, y] : corners) {
            if (firstCorner)
                pen.MoveTo(at(x, y));
            else
                pen.LineTo(at(x, y), color);
            firstCorner = false;
        }
    };
    if (type == ZEnvelopePointSmooth1 || type == ZEnvelopePointSmooth2) {
        // Alone, both smoothing types give the same cubic; what tells them apart is how they join
        // their neighbours. The icon shows a smooth segment between two falling lines, faint: the
        // first type takes its end slopes from those lines, the second from the neighbouring
        // points (flat at a point below both its neighbours).
        const double x0 = 0.25, y0 = 0.2, x1 = 0.75, y1 = 0.8;
        const double before[2] = {0, 0.6}, after[2] = {1, 0.4};
        // The slopes of the two outer lines: (0.2 - 0.6) / 0.25 and (0.4 - 0.8) / 0.25, both -1.6,
        // so the curve leaves and arrives falling.
        double s0 = (y0 - before[1]) / (x0 - before[0]), s1 = (after[1] - y1) / (after[0] - x1);
        if (type == ZEnvelopePointSmooth2) {
            auto slope = [](double xa, double ya, double xb, double yb, double xc, double yc) {
                if (yb <= std::min(ya, yc) + 1e-20) return 0.0;
                return ((yc - yb) / (xc - xb) + (yb - ya) / (xb - xa)) / 2;
            };
            // The start at 0.2 lies below both neighbours (0.6 and 0.8), so its slope is 0. The
            // end gets the mean of -1.6 and 1.2, which is -0.2.
            s0 = slope(before[0], before[1], x0, y0, x1, y1);
            s1 = slope(x0, y0, x1, y1, after[0], after[1]);
        }
        // Scales the alpha to about 43 percent: an opaque 255 becomes 110.
        const ZColor faint(color.r, color.g, color.b, uint8_t((color.a + 1) * 110 / 256));
        pen.MoveTo(at(before[0], before[1]));
        pen.LineTo(at(x0, y0), faint);
        pen.MoveTo(at(x1, y1));
        pen.LineTo(at(after[0], after[1]), faint);
        const double h = x1 - x0;
        pen.MoveTo(at(x0, y0));
        // The segment spans half of the 42-pixel drawing width, so 21 steps advance one pixel
        // each.
        for (int32_t k = 1; k <= 21; ++k) {
            const double t = k / 21.0, t2 = t * t, t3 = t2 * t;
            // The cubic Hermite form: it gives y0 at t = 0 and y1 at t = 1. The slopes are per
            // unit of x while t runs from 0 to 1 over the width h, hence the factor h.
            const double y = (2 * t3 - 3 * t2 + 1) * y0 + (t3 - 2 * t2 + t) * h * s0 +
                             (3 * t2 - 2 * t3) * y1 + (t3 - t2) * h * s1;
            pen.LineTo(at(x0 + h * t, y), color);
        }
        for (const auto& [x, y] : {std::pair<double, double>{x0, y0}, {x1, y1}}) {
            const ZPointF p = at(x, y);
            drawer.FillCircle(int32_t(std::lround(p.x)), int32_t(std::lround(p.y)), 2, color,
                              ZColorOp::Overlay);
        }
    } else if (type == ZEnvelopePointStairs) {
        polyline(
            {{0, 0}, {0.25, 0}, {0.25, 0.33}, {0.5, 0.33}, {0.5, 0.66}, {0.75, 0.66}, {0.75, 1}, {1, 1}});
    } else if (type == ZEnvelopePointPulses) {
        polyline(
            {{0, 0}, {0, 1}, {0.25, 1}, {0.25, 0}, {0.5, 0}, {0.5, 1}, {0.75, 1}, {0.75, 0}, {1, 0}, {1, 1}});
    } else {
        // The Bezier's control point (1.0, 0.2) as the absolute handle gives it: cx = 2x - 1, c = 2y - 1.
        auto curve = [&](double x) -> double {
            switch (type) {
            case ZEnvelopePointMode1:
                return x * x;
            case ZEnvelopePointMode2:
                return x * x * x * x;
            case ZEnvelopePointMode3:
                return SegmentValue(type, 0, 0.9, x);
            case ZEnvelopePointFree1:
                return SegmentValue(type, 1.0, -0.6, x);
            case ZEnvelopePointDouble1:
                return SegmentValue(type, 0, 0.9, x);
            default:
                return SegmentValue(type, 0, 0.2, x);
            }
        };
        pen.MoveTo(at(0, curve(0)));
        // One step per pixel of the 42-pixel width. The last x is 41/42, one pixel short of the
        // right edge; Mode 3 alone gets a closing line to the corner.
        for (int32_t k = 1; k <= 41; ++k) {
            const double x = k / 42.0;
            pen.LineTo(at(x, curve(x)), color);
        }
        if (type == ZEnvelopePointMode3) pen.LineTo(at(1, 1), color);
        auto dot = [&](double x, double y) {
            const ZPointF p = at(x, y);
            drawer.FillCircle(int32_t(std::lround(p.x)), int32_t(std::lround(p.y)), 2, color,
                              ZColorOp::Overlay);
        };
        // The dot sits on the middle of the curve for these four types, and at the control point
        // beside the curve for Free 1. The remaining types get none.
        if (type == ZEnvelopePointMode1 || type == ZEnvelopePointMode2 || type == ZEnvelopePointMode3 ||
            type == ZEnvelopePointDouble1)
            dot(0.5, curve(0.5));
        else if (type == ZEnvelopePointFree1)
            dot(1.0, 0.2);
    }
    typeIcons_[type] = icon;
    return icon;
}

// Adds the rows for the whole envelope first, then those for the listed points. If no listed index
// is in range it stops after the first group, so the later controls stay null, and Measure has to
// allow for missing panels.
void ZEnvelopeGraphMenu::Build(bool insert) {
    if (!envelope) return;
    ZWindowLock windowLock(this, true);
    if (editor) TakeStyleFrom(editor);
    int32_t count = 0, first = -1;
    // Starts false for an empty list, so the box is not shown checked when there are no points to
    // be locked.
    bool allLocked = !points.empty();
    Point p; // the first listed point, whose settings the controls show
    {
        // A non-null envelope implies a non-null graph, since it was taken from there. The lock
        // covers only the reading of the counts and a copy of the first point; the controls are
        // created without it.
        ZSynchronizerGuard guard(graph->GetLock());
        count = envelope->GetPointCount();
        for (const int32_t i : points) {
            if (i < 0 || i >= count) continue;
            if (first < 0) first = i;
            const bool isLocked = envelope->points[size_t(i)].flags & Point::Locked;
            lockedCount += isLocked;
            allLocked &= isLocked;
        }
        if (first >= 0) p = envelope->points[size_t(first)];
    }
    const int32_t listed = int32_t(points.size());
    // Tested before the number of points, so the single point of a one-point envelope is also
    // captioned as all points.
    if (listed == count && count > 0)
        SetCaption(ZTranslate(ZString("Properties of all points")), 2);
    else if (listed > 1)
        SetCaption(ZFormat(ZTranslate(ZString("Properties of {0} points"))).Arg(listed).ToString(), 2);
    else
        SetCaption(ZTranslate(ZString("Point properties")), 2);

    // One row per control or group, from the top down.
    auto add = [&](ZControl* c) {
        (new ZLayoutTop(this))->AddControl(c);
        return c;
    };
    auto check = [&](const char* name, const char* title, const char* description, bool on) {
        return static_cast<ZCheckBox*>(add(new ZCheckBoxWithInfo(
            this, ZString(name), ZTranslate(ZString(title)), ZTranslate(ZString(description)), State(on))));
    };
    auto button = [&](ZControl* parent, const char* name, const char* title, const char* info, int32_t icon) {
        auto* b = new ZButtonWithInfo(parent, ZString(name), ZTranslate(ZString(title)),
                                      ZTranslate(ZString(info)), icon);
        (new ZLayoutTop(parent))->AddControl(b);
        return b;
    };

    drawingMode = check("DrawingMode", "Drawing mode",
                        "Drawing mode hides smoothing and curvatures and lets you draw the shape.",
                        envelope->DrawingMode != 0);
    drawingMode->onChange.AddHandler(this, &ZEnvelopeGraphMenu::OnGlobalChange);
    locked = check("Locked", "Locked", "Locked points cannot be moved or changed.", allLocked);
    locked->onChange.AddHandler(this, &ZEnvelopeGraphMenu::OnLockChange);
    const char* const snapText = "In snap to grid mode most operations are moved to the nearest grid.";
    // Without grid lines on an axis its box is not created, and OnGlobalChange then leaves that
    // snap setting as it is.
    if (editor && !editor->gridX.empty()) {
        snapX = check("SnaptogridX", "Snap to grid X", snapText, envelope->SnapToGridX != 0);
        snapX->onChange.AddHandler(this, &ZEnvelopeGraphMenu::OnGlobalChange);
    }
    if (editor && !editor->gridY.empty()) {
        snapY = check("SnaptogridY", "Snap to grid Y", snapText, envelope->SnapToGridY != 0);
        snapY->onChange.AddHandler(this, &ZEnvelopeGraphMenu::OnGlobalChange);
    }
    if (insert) {
        insertButton =
            button(this, "Insert", "Insert point", "Creates a point at mouse position.", IconPencil);
        // The button has no click handler here; ExecuteMenu inserts the point once the menu has
        // closed with this value.
        insertButton->modalValue = ResultInsert;
        insertButton->SetEnabled(count < graph->maximumPoints);
    }
    stepSequencerButton = button(this, "StepSequencer", "Step sequencer",
                                 "Generates the envelope from step sequencer.", IconProcess);
    stepSequencerButton->onClick.AddHandler(this, &ZEnvelopeGraphMenu::OnStepSequencer);
    if (points.empty() || first < 0) return;

    // The outer two points keep their place, so with fewer than three there is nothing to
    // distribute.
    if (listed >= 3) {
        distributeButton =
            button(this, "Distribute", "Distribute points", "Makes all points equally spaced.", IconProcess);
        distributeButton->onClick.AddHandler(this, &ZEnvelopeGraphMenu::OnDistribute);
    }
    randomizeButton = button(this, "Randomize", "Randomize", "Modifies Y coordinates slightly.", IconProcess);
    randomizeButton->onClick.AddHandler(this, &ZEnvelopeGraphMenu::OnRandomize);
    clearButton = button(this, "Clear", "Clear points", "Deletes all points.", IconDelete);
    clearButton->modalValue = ResultClear;
    // Disabled when the envelope is already down to its minimum number of points.
    clearButton->SetEnabled(count > graph->minimumPoints);

    curvaturePanel = new ZPanel(this, ZString("Curvature"), true);
    curvaturePanel->SetCaption(ZTranslate(ZString("Curvature")), 2);
    add(curvaturePanel);
    curvature = new ZSelector(curvaturePanel, ZString("Value"));
    // The types side by side, each icon above its name.
    for (int32_t t = 0; t < TypeCount; ++t) {
        ZContentRef item(ZTranslate(ZString(TypeNames[t])), GetTypeIcon(t), uint8_t(9));
        item.Detach().imagePosition = ZContentData::ImageAbove;
        curvature->AddItem(item);
    }
    {
        int32_t w = 0, h = 0;
        curvature->GetContentSize(w, h);
        curvature->SetSize(w, h);
    }
    // A type outside the table is shown as the nearest entry. The handler is attached after the
    // selection is set, so this initial choice cannot reach OnCurvatureChange and overwrite the
    // points.
    curvature->SetSelected(std::clamp(p.type, 0, 11), false);
    curvature->onChange.AddHandler(this, &ZEnvelopeGraphMenu::OnCurvatureChange);
    (new ZLayoutTop(curvaturePanel))->AddControl(curvature);
    clearCurvatureButton = button(curvaturePanel, "Clear", "Clear curvature",
                                  "Makes the curvature default value, thus straight line.", IconDelete);
    clearCurvatureButton->onClick.AddHandler(this, &ZEnvelopeGraphMenu::OnClearCurvature);

    smoothingPanel = new ZPanel(this, ZString("Smoothing"), true);
    smoothingPanel->SetCaption(ZTranslate(ZString("Smoothing")), 2);
    add(smoothingPanel);
    auto panelCheck = [&](const char* name, const char* title, const char* description, bool on) {
        auto* box = new ZCheckBoxWithInfo(smoothingPanel, ZString(name), ZTranslate(ZString(title)),
                                          ZTranslate(ZString(description)), State(on));
        (new ZLayoutTop(smoothingPanel))->AddControl(box);
        return box;
    };
    // The boxes start from the first listed point, but a change is written to each listed point,
    // which evens out points that differed before.
    lockSides =
        panelCheck("LockSides", "Lock sides", "If enabled smoothing factor will be equal on both sides.",
                   p.flags & Point::SymmetricSmoothing);
    lockSides->onChange.AddHandler(this, &ZEnvelopeGraphMenu::OnLockSidesChange);
    proportional = panelCheck("Proportional", "Proportional",
                              "If enabled the smoothing area size will be defined by the smaller side.",
                              p.flags & Point::SmoothingAroundPoint);
    proportional->onChange.AddHandler(this, &ZEnvelopeGraphMenu::OnProportionalChange);
    fasterSmoothing =
        panelCheck("FasterSmoothness", "Faster smoothing",
                   "Enables slightly faster algorithm, which can however often cause unnecessary curving.",
                   p.smoothingType != 0);
    fasterSmoothing->onChange.AddHandler(this, &ZEnvelopeGraphMenu::OnSmoothnessCheckChange);
    clearSmoothingButton = button(smoothingPanel, "Clear", "Clear smoothing",
                                  "Makes the smoothing length zero, thus disabled.", IconDelete);
    clearSmoothingButton->onClick.AddHandler(this, &ZEnvelopeGraphMenu::OnClearSmoothing);
}

// Announces an edit twice, first on "changed" with the graph as sender, then on "secondChanged"
// with this menu as sender, and redraws the editor. Callers release the graph's lock before
// calling it.
void ZEnvelopeGraphMenu::PostChange() {
    if (!graph) return;
    ZOnNotifyParams params;
    params.sender = graph;
    graph->changed.Post(&ZGlobalEventProcessor, params);
    params.sender = this;
    graph->secondChanged.Post(&ZGlobalEventProcessor, params);
    if (editor) editor->Invalidate();
}

// Applies the change to each listed point that still exists, all under one hold of the graph's
// lock, then announces it once. The change runs with the lock held, so it should stay short and
// must not call PostChange itself.
template <class F>
void ZEnvelopeGraphMenu::ForEachPoint(const char* where, F&& change) {
    ZGuarded(where, [&] {
        if (!envelope) return;
        {
            ZSynchronizerGuard guard(graph->GetLock());
            for (const int32_t i : points)
                if (i >= 0 && i < envelope->GetPointCount()) change(envelope->points[size_t(i)]);
        }
        PostChange();
    });
}

// These settings belong to the envelope as a whole, so the listed points play no part. The editor
// is redrawn, but no change is posted.
void ZEnvelopeGraphMenu::OnGlobalChange(ZOnNotifyParams*) {
    ZGuarded("ZEnvelopeGraphMenu::OnGlobalChange", [&] {
        if (!envelope) return;
        envelope->DrawingMode = Checked(drawingMode);
        if (snapX) envelope->SnapToGridX = Checked(snapX);
        if (snapY) envelope->SnapToGridY = Checked(snapY);
        if (editor) editor->Invalidate();
    });
}

void ZEnvelopeGraphMenu::OnCurvatureChange(ZOnNotifyParams*) {
    // The clamp keeps the stored type within the table; a missing selector or a negative selection
    // gives type 0.
    const int32_t type = curvature ? std::clamp(curvature->GetSelected(), 0, 11) : 0;
    ForEachPoint("ZEnvelopeGraphMenu::OnCurvatureChange", [&](Point& p) { p.type = type; });
}

void ZEnvelopeGraphMenu::OnSmoothnessCheckChange(ZOnNotifyParams*) {
    const int32_t type = Checked(fasterSmoothing) ? 1 : 0;
    ForEachPoint("ZEnvelopeGraphMenu::OnSmoothnessCheckChange", [&](Point& p) { p.smoothingType = type; });
}

namespace {
// Changes the one bit and keeps the others: clearing 4 in 5 leaves 1. The casts are needed because
// the bit operations are done in int.
void SetBit(Point& p, uint8_t bit, bool on) {
    p.flags = on ? uint8_t(p.flags | bit) : uint8_t(p.flags & ~bit);
}
} // namespace

void ZEnvelopeGraphMenu::OnLockChange(ZOnNotifyParams*) {
    const bool on = Checked(locked);
    ForEachPoint("ZEnvelopeGraphMenu::OnLockChange", [&](Point& p) { SetBit(p, Point::Locked, on); });
}

void ZEnvelopeGraphMenu::OnLockSidesChange(ZOnNotifyParams*) {
    const bool on = Checked(lockSides);
    ForEachPoint("ZEnvelopeGraphMenu::OnLockSidesChange",
                 [&](Point& p) { SetBit(p, Point::SymmetricSmoothing, on); });
}

void ZEnvelopeGraphMenu::OnProportionalChange(ZOnNotifyParams*) {
    const bool on = Checked(proportional);
    ForEachPoint("ZEnvelopeGraphMenu::OnProportionalChange",
                 [&](Point& p) { SetBit(p, Point::SmoothingAroundPoint, on); });
}

void ZEnvelopeGraphMenu::OnDistribute(ZOnClickParams*) {
    ZGuarded("ZEnvelopeGraphMenu::OnDistribute", [&] {
        if (!envelope) return;
        {
            ZSynchronizerGuard guard(graph->GetLock());
            // Pointers into the point list, valid while it keeps its order and size; they are not
            // used after ValidatePoints.
            std::vector<Point*> live;
            for (const int32_t i : points)
                if (i >= 0 && i < envelope->GetPointCount()) live.push_back(&envelope->points[size_t(i)]);
            const size_t n = live.size();
            if (n >= 3) {
                // The first and last listed points that still exist set the range. Five points
                // from x = 0 to 8 put the inner three at 2, 4 and 6.
                const double a = live.front()->x, b = live.back()->x;
                // Locked and x-fixed points keep their place; the validation puts the list back
                // in order where a new x passed a point that was not listed.
                for (size_t i = 1; i + 1 < n; ++i)
                    if (!(live[i]->flags & (Point::Locked | Point::FixedX)))
                        live[i]->x = a + (b - a) * double(i) / double(n - 1);
                envelope->ValidatePoints();
            }
        }
        PostChange();
    });
}

void ZEnvelopeGraphMenu::OnRandomize(ZOnClickParams*) {
    ZGuarded("ZEnvelopeGraphMenu::OnRandomize", [&] {
        if (!envelope) return;
        {
            ZSynchronizerGuard guard(graph->GetLock());
            const double span = envelope->yMax - envelope->yMin;
            for (const int32_t i : points) {
                if (i < 0 || i >= envelope->GetPointCount()) continue;
                // Every listed point takes its draw, so the sequence does not depend on the flags.
                const int32_t r = int32_t((ZRandomState::Step() >> 16) & 0x7FFF) - 16383;
                Point& p = envelope->points[size_t(i)];
                // The draw r lies between -16383 and 16384, so a point moves by at most a tenth of
                // the y range. With a range of 1 and r = 8192 it rises by 0.05. Points that are
                // locked or fixed in y stay.
                if (!(p.flags & (Point::Locked | Point::FixedY))) p.y += span * 0.1 * r / 16384;
            }
            envelope->ValidatePoints();
        }
        PostChange();
    });
}

void ZEnvelopeGraphMenu::OnClearCurvature(ZOnClickParams*) {
    // Resets both curvature parameters but keeps the point's type.
    ForEachPoint("ZEnvelopeGraphMenu::OnClearCurvature", [](Point& p) { p.cx = p.curvature = 0; });
}

void ZEnvelopeGraphMenu::OnClearSmoothing(ZOnClickParams*) {
    ForEachPoint("ZEnvelopeGraphMenu::OnClearSmoothing", [](Point& p) { p.smoothness1 = p.smoothness2 = 0; });
}

void ZEnvelopeGraphMenu::OnStepSequencer(ZOnClickParams*) {
    ZGuarded("ZEnvelopeGraphMenu::OnStepSequencer", [&] {
        if (!envelope || !graph) return;
        // A negative count marks a sequence that has not been set up yet; it starts with 8 steps
        // at the base value. The steps live in the graph, so a later opening continues with the
        // ones left there.
        if (graph->stepCount < 0) {
            graph->stepCount = 8;
            std::fill(std::begin(graph->stepValues), std::end(graph->stepValues), float(graph->stepBase));
        }
        double miny, maxy;
        {
            // The limits are copied so that the lock is not held while the modal window runs.
            ZSynchronizerGuard guard(graph->GetLock());
            miny = envelope->yMin;
            maxy = envelope->yMax;
        }
        ZStepSequencerEditor window(ZString("EnvelopeStepSequencerEditor"),
                                    ZTranslate(ZString("Step sequencer")), &graph->stepCount,
                                    graph->stepValues, nullptr, nullptr);
        window.SetRange(miny, maxy, graph->stepBase);
        window.TakeStyleFrom(this);
        window.Measure();
        // Points to a local object, so it is set only for the modal run and cleared before the
        // window goes out of scope.
        stepSequencer = &window;
        const int32_t result = window.ShowModal(this);
        stepSequencer = nullptr;
        if (result != ModalOk) return;
        {
            ZSynchronizerGuard guard(graph->GetLock());
            // The envelope as it is now: a host or preset may have changed it while the window ran.
            envelope = graph->GetEnvelope();
            if (!envelope) return;
            // At least one step, so the division by n below is always defined.
            const int32_t n = std::clamp(graph->stepCount, 1, 32);
            envelope->points.clear();
            for (int32_t i = 0; i < n; ++i) {
                // Steps start at equal distances and the right edge gets no point: four steps over
                // 0 to 1 begin at 0, 0.25, 0.5 and 0.75.
                Point p(envelope->xMin + (envelope->xMax - envelope->xMin) * i / n, graph->stepValues[i]);
                p.type = ZEnvelopePointStairs;
                envelope->points.push_back(p);
            }
        }
        PostChange();
        // The listed indices were taken from the points just replaced, so the menu closes instead
        // of going on with them.
        EndModal(ModalOk);
    });
}

// Has to run before ExecuteMenu reads sizeX and sizeY to place the window.
void ZEnvelopeGraphMenu::Measure() {
    DetectMinimalSizes();
    // The panels take the sizes their rows have now, then the menu takes theirs.
    for (ZPanel* panel : {curvaturePanel, smoothingPanel})
        if (panel) panel->ComputeLayoutSize();
    ComputeLayoutSize();
}

int32_t ZEnvelopeGraphMenu::ExecuteMenu() {
    if (!graph || !editor) return 0;
    return ZGuarded("ZEnvelopeGraphMenu::ExecuteMenu", int32_t(0), [&] {
        Measure();
        const ZPoint at = GetCursorScreenPosition();
        // The rectangle's edges are inclusive, hence the - 1: a menu 200 wide at x = 100 spans 100
        // to 299.
        SetWindowRect({at.x, at.y, at.x + sizeX - 1, at.y + sizeY - 1});
        MoveOnScreen(at.x, at.y);
        const int32_t result = ShowModal(editor);
        if (result == ResultInsert) {
            // Uses the position given to Open, not where the pointer is after the menu was used.
            graph->InsertPoint(*editor, click.x, click.y, 0);
        } else if (result == ResultClear && envelope) {
            {
                ZSynchronizerGuard guard(graph->GetLock());
                // The whole list goes in one call, because deleting the points one by one would
                // shift the indices that follow.
                graph->DeletePoints(points);
            }
            PostChange();
        }
        return result;
    });
}

void ZEnvelopeGraphMenu::Open(ZGraphEditor& editor, ZEnvelopeGraph& graph, int32_t x, int32_t y,
                              const std::vector<int32_t>& points, bool insert) {
    // The menu lives on the stack: ExecuteMenu returns after the modal run, and the controls and
    // icons go with it.
    ZEnvelopeGraphMenu menu(&editor, &graph, ZPoint{x, y}, points, insert);
    menu.ExecuteMenu();
}

namespace {
// The graph's help lines as the editing help texts write them into an info record.
void WriteEnvelopeGraphHelpItems(std::vector<ZString>& items) {
    ZXmlItem record;
    ZAddEnvelopeGraphHelpItems(record);
    ZXmlItemIterator it(&record, ZString("controlitem"));
    while (ZXmlItem* line = it.Next())
        items.push_back(line->GetText());
}
} // namespace

// Hooks the menu and the help lines into ZEnvelopeGraph through its static function pointers, so
// the graph can reach them without including this menu. Calling it again stores the same values.
void ZEnvelopeGraphMenu::Install() {
    ZEnvelopeGraph::pointMenuRunner = &ZEnvelopeGraphMenu::Open;
    ZEnvelopeGraph::helpItemsWriter = &WriteEnvelopeGraphHelpItems;
}
