#pragma once
// Draggable points over a graph editor: each point sits at (x, y) in the graph's units and, when
// its kind has one, carries a width (its third value, 0..1) shown as two handles either side of
// it. The graph owns its points; every edit is announced through its point-changed event, and a
// right click released on a point asks for the point's window.
//
// T offers x, y, q (the width, 0..1), type (the kind, 0..8), enabled, and HasWidthHandle().
// Points are changed and read under the data lock the owner names.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "analyzer/graph/ZGraph.h"
#include "analyzer/graph/ZGraphWithRanges.h"
#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "core/ZList.h"
#include "core/ZLock.h"
#include "core/ZRelaxedAtomic.h"
#include "core/ZTranslate.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZColorOp.h"
#include "graphics/ZDrawer.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"

// The owning list of points with the ranges its points are limited to.
template <class T>
class ZPullPointList : public ZList<T> {
public:
    // Every point's x and y into the ranges, its width into 0..1 and its kind into 0..8.
    void ClampPoints() {
        for (T* p : *this) {
            if (!p) continue;
            p->x = std::isfinite(p->x) ? std::clamp(p->x, minimumX, maximumX) : minimumX;
            p->y = std::isfinite(p->y) ? std::clamp(p->y, minimumY, maximumY)
                                       : std::clamp(0.0, minimumY, maximumY);
            p->q = std::isfinite(p->q) ? std::clamp(p->q, 0.0, 1.0) : 0.0;
            p->type = std::clamp<int32_t>(p->type, 0, 8);
        }
    }
    int32_t IndexOf(const T* point) const {
        for (int32_t i = 0; i < this->GetCount(); ++i)
            if ((*this)[i] == point) return i;
        return -1;
    }
    // The points under sub-items named "point": StoreFixed into the points there are (saving
    // replaces the item's sub-items; loading fills as many points as both have), StoreResizable
    // as a list that is emptied and takes one new point per item. Loading ends with ClampPoints.
    void StoreFixed(const ZStoreArchive& archive) {
        archive.StoreFixedList(*this, ZString("point"));
        if (archive.IsLoading()) ClampPoints();
    }
    void StoreResizable(const ZStoreArchive& archive) {
        archive.StoreList(*this, ZString("point"), true);
        if (archive.IsLoading()) ClampPoints();
    }

    double minimumX = 0, maximumX = 1, minimumY = 0, maximumY = 1;
};

template <class L>
class ZPullPointGraph : public ZGraph, public ZGraphWithRanges {
public:
    using Point = std::remove_pointer_t<decltype(std::declval<L&>()[0])>;
    enum : uint32_t {
        FlagDraggingPoint = 1u << 4,
        FlagDraggingWidth = 1u << 5,
        FlagLiveChange = 1u << 7,
        FlagLeftHandle = 1u << 8,
    };
    enum : uint8_t { ModifierCtrl = 1u << 4, ModifierAlt = 1u << 5, ModifierShift = 1u << 6 };
    enum : int32_t { CursorMove = 9, CursorArrowLR = 12, CursorHollow = 13 };
    // 0.9670623167325063^4, shown as Q 0.7071.
    static constexpr double DefaultWidth =
        0.9670623167325063 * 0.9670623167325063 * 0.9670623167325063 * 0.9670623167325063;

    ZPullPointGraph() { SetFlag(FlagLiveChange); }
    ~ZPullPointGraph() override = default;

    void GetRanges(double& x0, double& x1, double& y0, double& y1) override {
        x0 = points.minimumX;
        x1 = points.maximumX;
        y0 = points.minimumY;
        y1 = points.maximumY;
    }
    void Attach(ZGraphEditor& editor) override {
        SetMapping(editor.graphArea, editor.visibleX, editor.visibleY);
    }
    void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;
    int32_t OnMouse(ZGraphEditor& editor, ZSystemEvent& event) override;
    int32_t GetCursor(ZGraphEditor& editor, int32_t x, int32_t y, int32_t area) override {
        if (TestFlag(FlagDraggingPoint)) return CursorMove;
        if (TestFlag(FlagDraggingWidth)) return CursorHollow;
        if (HitPoint(x, y) >= 0) return CursorMove;
        if (HitWidth(x, y, false) >= 0) return CursorArrowLR;
        return -1;
    }
    void AddHelpItems(std::vector<ZString>& items) override {
        items.push_back(ZTranslate(
            "<control>Left mouse button</control> can be used to drag a <i>point</i> or <i>point width</i>. "
            "Hold <control>Ctrl</control> for more accuracy. Hold <control>Shift</control> to keep X "
            "coordinate and move just with Y. Hold <control>Alt</control> to keep Y coordinate and move "
            "just with X."));
        items.push_back(
            ZTranslate("<control>Left mouse button double-click</control> enables or disables the point."));
        items.push_back(ZTranslate(
            "<control>Mouse wheel</control> modifies a <i>point width</i>. Hold <control>Ctrl</control> for "
            "more accuracy."));
    }

    // Pixel position of a point, and the graph units of a pixel.
    double PixelX(double x) const { return XToPixel((x - points.minimumX) / SpanX()); }
    double PixelY(double y) const { return YToPixel((y - points.minimumY) / SpanY()); }
    double UnitX(double px) const { return points.minimumX + PixelToX(px) * SpanX(); }
    double UnitY(double py) const { return points.minimumY + PixelToY(py) * SpanY(); }

    // The point under (x, y): the first enabled one within the radius, else the last disabled
    // one, else -1.
    int32_t HitPoint(int32_t x, int32_t y) const {
        int32_t disabled = -1;
        for (int32_t i = 0; i < points.GetCount(); ++i) {
            // The host's automation moves the points while the pointer looks for one.
            const Point& p = *points[i];
            if (std::fabs(PixelX(ZRelaxedLoad(p.x)) - x) <= hitRadius &&
                std::fabs(PixelY(ZRelaxedLoad(p.y)) - y) <= hitRadius) {
                if (ZRelaxedLoad(p.enabled)) return i;
                disabled = i;
            }
        }
        return disabled;
    }
    // The enabled point with a width whose handle row is under (x, y); sets the side when asked.
    int32_t HitWidth(int32_t x, int32_t y, bool setSide) {
        for (int32_t i = 0; i < points.GetCount(); ++i) {
            const Point& p = *points[i];
            if (!ZRelaxedLoad(p.enabled) || !p.HasWidthHandle()) continue;
            const double px = PixelX(ZRelaxedLoad(p.x));
            if (std::fabs(PixelY(ZRelaxedLoad(p.y)) - y) <= hitRadius &&
                std::fabs(px - x) <= hitRadius + 50) {
                if (setSide) SetFlag(FlagLeftHandle, x < px);
                return i;
            }
        }
        return -1;
    }

    // Saving and loading through the editor's window state is left out: the points are the
    // owner's state, not the window's.
    bool Save(ZXmlItem&) override { return false; }
    void Load(ZXmlItem&) override {}

    L points;
    int32_t dragIndex = -1;
    int32_t widthIndex = -1;
    int32_t rightIndex = -1;
    int32_t lastX = 0, lastY = 0;
    int32_t hitRadius = 5;
    int32_t* selection = nullptr;
    ZSynchronizer* dataLock = nullptr;
    // The images drawn for the points (index = point index; null or empty: a numbered circle)
    // and the points' colours (alpha 0: the inverse of the graph colour).
    ZBitmap* const* images = nullptr;
    int32_t imageCount = 0;
    const ZColor* colors = nullptr;
    int32_t colorCount = 0;
    // The text of a point's width while its handle is dragged.
    ZString (*widthText)(const Point& point) = nullptr;

    ZEvent<ZOnItemParams<int32_t>> onWindowRequest;
    ZEvent<ZOnItemParams<int32_t>> onPointChanged;

protected:
    double SpanX() const {
        return points.maximumX != points.minimumX ? points.maximumX - points.minimumX : 1;
    }
    double SpanY() const {
        return points.maximumY != points.minimumY ? points.maximumY - points.minimumY : 1;
    }
    void Post(ZEvent<ZOnItemParams<int32_t>>& event, int32_t index) {
        ZOnItemParams<int32_t> params;
        params.item = index;
        params.sender = this;
        event.Post(&ZGlobalEventProcessor, params);
    }
    void NotifyChange(int32_t index) {
        if (TestFlag(FlagLiveChange)) Post(onPointChanged, index);
    }
    void SetSelection(int32_t index) {
        if (selection) *selection = index;
    }

private:
    // A point as Paint draws it, copied under the data lock.
    struct Shown {
        double x, y, q;
        bool enabled, widthHandle;
    };
    std::vector<Shown> shown_; // Paint's copy, kept for its room (the GUI thread's)
    struct LockScope {
        explicit LockScope(ZSynchronizer* s) : s_(s) {
            if (s_) s_->Lock(-1);
        }
        ~LockScope() {
            if (s_) s_->Unlock();
        }
        ZSynchronizer* s_;
    };
    static bool Inside(const ZGraphEditor& editor, int32_t x, int32_t y) {
        const ZRect& a = editor.graphArea;
        return x >= a.left && x <= a.right && y >= a.top && y <= a.bottom;
    }
    int32_t NearestDisabled(double x, double y) const {
        int32_t best = -1;
        double distance = 0;
        for (int32_t i = 0; i < points.GetCount(); ++i) {
            const Point& p = *points[i];
            if (p.enabled) continue;
            const double d = (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y);
            if (best < 0 || d < distance) {
                best = i;
                distance = d;
            }
        }
        return best;
    }
};

template <class L>
int32_t ZPullPointGraph<L>::OnMouse(ZGraphEditor& editor, ZSystemEvent& event) {
    const int32_t x = event.x, y = event.y;
    const bool inside = Inside(editor, x, y);
    const bool ctrl = event.state & ModifierCtrl;
    int32_t result = 0;
    switch (event.type) {
    case ZSystemEvent::LeftButtonDown:
        ClearFlag(FlagDraggingPoint | FlagDraggingWidth);
        if (!inside) break;
        if (const int32_t i = HitPoint(x, y); i >= 0) {
            dragIndex = i;
            SetSelection(i);
            SetFlag(FlagDraggingPoint);
            result = 1;
        } else if (const int32_t w = HitWidth(x, y, true); w >= 0) {
            widthIndex = w;
            SetSelection(w);
            SetFlag(FlagDraggingWidth);
            result = 1;
        }
        lastX = x;
        lastY = y;
        return result;
    case ZSystemEvent::RightButtonDown:
        rightIndex = -1;
        if (!inside) break;
        rightIndex = HitPoint(x, y);
        if (rightIndex < 0) rightIndex = HitWidth(x, y, false);
        result = rightIndex >= 0;
        break;
    case ZSystemEvent::MouseLeave:
        // The editor only hears a leave when it does not hold the pointer: the release will not
        // come, so the drag ends here as the release would end it.
        if (!TestFlag(FlagDraggingPoint | FlagDraggingWidth)) break;
        [[fallthrough]];
    case ZSystemEvent::LeftButtonUp: {
        const bool dragging = TestFlag(FlagDraggingPoint | FlagDraggingWidth);
        if (selection && *selection >= 0) {
            Post(onPointChanged, *selection);
            *selection = -1;
            result = 1;
        }
        if (dragging) {
            editor.Invalidate();
            result = 1;
        }
        ClearFlag(FlagDraggingPoint | FlagDraggingWidth);
        break;
    }
    case ZSystemEvent::RightButtonUp: {
        if (!inside || rightIndex < 0 || rightIndex >= points.GetCount()) break;
        const int32_t target = rightIndex;
        rightIndex = -1;
        if (HitPoint(x, y) == target) {
            Post(onWindowRequest, target);
        } else if (HitWidth(x, y, false) == target) {
            {
                LockScope lock(dataLock);
                points[target]->q = DefaultWidth;
            }
            Post(onPointChanged, target);
            editor.Invalidate();
        }
        result = 1;
        break;
    }
    case ZSystemEvent::LeftButtonDoubleClick: {
        ClearFlag(FlagDraggingPoint | FlagDraggingWidth);
        if (!inside) break;
        if (const int32_t i = HitPoint(x, y); i >= 0) {
            {
                LockScope lock(dataLock);
                points[i]->enabled = points[i]->enabled ? 0 : 1;
            }
            Post(onPointChanged, i);
            editor.Invalidate();
            result = 1;
        } else if (const int32_t w = HitWidth(x, y, false); w >= 0) {
            {
                LockScope lock(dataLock);
                points[w]->q = DefaultWidth;
            }
            Post(onPointChanged, w);
            editor.Invalidate();
            result = 1;
        } else {
            const double ux = UnitX(x), uy = UnitY(y);
            const int32_t n = NearestDisabled(ux, uy);
            if (n < 0) break;
            {
                LockScope lock(dataLock);
                Point& p = *points[n];
                p.ResetSettings();
                p.enabled = 1;
                p.x = ux;
                p.y = uy;
                points.ClampPoints();
            }
            dragIndex = n;
            SetSelection(n);
            SetFlag(FlagDraggingPoint);
            Post(onPointChanged, n);
            editor.Invalidate();
            result = 1;
        }
        break;
    }
    case ZSystemEvent::MouseMove:
        if (TestFlag(FlagDraggingPoint) && dragIndex >= 0 && dragIndex < points.GetCount()) {
            {
                LockScope lock(dataLock);
                Point& p = *points[dragIndex];
                const bool shift = event.state & ModifierShift, alt = event.state & ModifierAlt;
                double nx, ny;
                if (ctrl) {
                    nx = p.x + (x - lastX) * 0.0005 * SpanX();
                    ny = p.y + (lastY - y) * 0.0005 * SpanY();
                } else {
                    nx = UnitX(x);
                    ny = UnitY(y);
                }
                if (!shift) p.x = nx;
                if (!alt) p.y = ny;
                points.ClampPoints();
            }
            NotifyChange(dragIndex);
            editor.Invalidate();
            result = 1;
        } else if (TestFlag(FlagDraggingWidth) && widthIndex >= 0 && widthIndex < points.GetCount()) {
            const int32_t d = TestFlag(FlagLeftHandle) ? x - lastX : lastX - x;
            {
                LockScope lock(dataLock);
                Point& p = *points[widthIndex];
                p.q = std::clamp(p.q - (ctrl ? 0.0005 : 0.005) * d, 0.0, 1.0);
                points.ClampPoints();
            }
            NotifyChange(widthIndex);
            editor.Invalidate();
            // The pointer goes back where the drag stands, so the drag never meets the screen's
            // edge; where that is refused the drag goes on from the new position.
            if (x != lastX || y != lastY) {
                if (!editor.SetCursorPosition(lastX, lastY)) {
                    lastX = x;
                    lastY = y;
                }
            }
            return 1;
        }
        break;
    case ZSystemEvent::MouseWheel: {
        if (!inside) break;
        const int32_t i = HitPoint(x, y);
        if (i < 0 || !points[i]->HasWidthHandle()) break;
        {
            LockScope lock(dataLock);
            Point& p = *points[i];
            p.q = std::clamp(p.q + ZSystemEvent::GetWheelSteps(event.wheelDelta) * (ctrl ? 0.0005 : 0.025),
                             0.0, 1.0);
            points.ClampPoints();
        }
        NotifyChange(i);
        editor.Invalidate();
        result = 1;
        break;
    }
    default:
        break;
    }
    if (event.type == ZSystemEvent::MouseMove) {
        lastX = x;
        lastY = y;
    }
    return result;
}

template <class L>
void ZPullPointGraph<L>::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
    // The points are taken under the lock the audio thread reads them under and drawn after it is
    // let go, so that a block waits for the copy only, never for the drawing.
    std::vector<Shown>& shown = shown_;
    shown.clear();
    shown.reserve(size_t(points.GetCount()) + 8);
    bool hint = false;
    ZString hintText;
    ZPoint hintAt{0, 0};
    auto round = [](double v) { return int32_t(std::floor(v + 0.5)); };
    // The hint sits beside the point being edited, wherever the pointer is (a Ctrl drag moves
    // the point slower than the pointer).
    auto at = [&](const Point& p) { return ZPoint{round(PixelX(p.x)), round(PixelY(p.y))}; };
    {
        LockScope lock(dataLock);
        for (int32_t i = 0; i < points.GetCount(); ++i) {
            const Point& p = *points[i];
            shown.push_back(Shown{p.x, p.y, p.q, p.enabled != 0, p.HasWidthHandle()});
        }
        if (TestFlag(FlagDraggingPoint) && dragIndex >= 0 && dragIndex < points.GetCount()) {
            const Point& p = *points[dragIndex];
            hintText = editor.FormatPoint(p.x, p.y);
            hintAt = at(p);
            hint = true;
        } else if (TestFlag(FlagDraggingWidth) && widthIndex >= 0 && widthIndex < points.GetCount() &&
                   widthText) {
            hintText = ZString("Q\n") + widthText(*points[widthIndex]);
            hintAt = at(*points[widthIndex]);
            hint = true;
        }
    }
    if (shown.empty()) return;
    {
        ZDrawerClipScope clip(drawer, editor.graphArea, true);
        ZColor base;
        GetColor(base, editor, drawer);
        const ZColor fallback(uint8_t(255 - base.r), uint8_t(255 - base.g), uint8_t(255 - base.b), base.a);
        const int32_t content = drawer.GetContentAlpha();
        for (int32_t i = int32_t(shown.size()) - 1; i >= 0; --i) {
            const Shown& p = shown[size_t(i)];
            ZBitmap* image = images && i < imageCount ? images[i] : nullptr;
            if (image && image->IsEmpty()) image = nullptr;
            const int32_t r = image ? image->GetWidth() / 2 : 5;
            hitRadius = r;
            const int32_t o = round(PixelX(p.x)), h = round(PixelY(p.y));
            ZColor color = colors && i < colorCount ? colors[i] : ZColor();
            if (color.a == 0) color = fallback;
            const int32_t pointAlpha = p.enabled ? content : content * 51 / 256;
            ZColor handle = color;
            handle.a = uint8_t(pointAlpha * 221 / 256 * (color.a + 1) / 256);
            if (p.enabled && p.widthHandle) {
                const int32_t b = round(r + 10 + 40 * p.q);
                drawer.FillRectangle(ZRect{o - b + 1, h - 1, o - r, h + 1}, handle, ZColorOp::Alphablend);
                drawer.FillRectangle(ZRect{o + r, h - 1, o + b - 1, h + 1}, handle, ZColorOp::Alphablend);
                drawer.FillRectangle(ZRect{o - b - 1, h - 3, o - b + 1, h + 3}, handle, ZColorOp::Alphablend);
                drawer.FillRectangle(ZRect{o + b - 1, h - 3, o + b + 1, h + 3}, handle, ZColorOp::Alphablend);
            }
            if (image) {
                const int32_t w = image->GetWidth(), hh = image->GetHeight();
                drawer.BitBlt(ZRect{o - w / 2, h - hh / 2, o - w / 2 + w - 1, h - hh / 2 + hh - 1}, *image, 0,
                              0, uint8_t(pointAlpha), ZColorOp::Alphablend);
            } else {
                drawer.FillCircle(o, h, r, handle, ZColorOp::Alphablend);
                drawer.AlignedTextOut(drawer.GetFont(3), o - r, h - r, o + r, h + r,
                                      ZString::FromInt64(i + 1), 25,
                                      ZColor(255, 255, 255, uint8_t(pointAlpha)), ZColorOp::Alphablend);
            }
        }
    }
    if (hint) editor.SetValueHint(hintText, hintAt);
}
