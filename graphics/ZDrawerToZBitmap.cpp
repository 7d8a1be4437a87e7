#include "graphics/ZDrawerToZBitmap.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <type_traits>
#include <vector>

#include "core/ZArray.h"
#include "core/ZException.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZFont.h"
#include "graphics/ZGdiObjects.h"
#include "graphics/ZSysBitmap.h"
#include "graphics/raster/ZPixelOp.h"
#include "platform/win32/WinGdi.h"

namespace {

std::atomic<bool> gSoftwareForced{false};
std::atomic<bool> gSystemForced{false};

// The primitives that have a system path, and whether they take it: where the stand-in's system
// calls were measured faster than the software members (bench_graphics_drawer_bench,
// BM_Primitive: a 600 x 580 DIB-section target, opaque colour, Debug build; microseconds per
// call, software / system). The first column of figures was taken on a quiet machine while the
// stand-in filled its shapes pixel by pixel; the second on a heavily loaded one (so both paths
// are slower) since it fills them by spans:
//                                           pixel by pixel     by spans, loaded
//   Rectangle 400 x 300 outline             4.0 /    6.4       15.7 /   37     software faster
//   RoundRectangle 400 x 300, radius 12     5.6 / 1476         35.3 /  113     software faster
//   FillRoundRectangle 400 x 300, r 12      360 / 2341         2217 /  449     system faster
//   FillRoundRectangle 600 x 580, r 40     1056 / 7592         4455 / 1559     system faster
//   Circle radius 100                       8.3 /  385         42.1 /  154     software faster
//   FillCircle radius 100                   108 /  681          697 /  230     system faster
//   FillCircle radius 8                     1.5 /  5.8          7.7 / 15.2     software faster
//   PolyLine of 64 points                    81 / 2657          561 / 2884     software faster
//   FillPolygon of 64 points                325 / 2394         2173 / 3311     software faster
//   PatBlt 16 x 16 tiles over 600 x 580    1423 / 1059                         system faster
//   BitBlt 300 x 200, blended               224 /   69                         system faster
//   StretchBlt 150 x 100 to 600 x 580 copy 3067 /  327                         system faster
//   StretchBlt 150 x 100 to 600 x 580      3894 /  475                         system faster
//   StretchBltH band over 600 x 580        3993 /  393                         system faster
//   StretchBltV band over 600 x 580        4192 / 1093                         system faster
// The blits and the filled rounded rectangles and circles take the system calls. The outlines
// and polygons are faster in software, but the software members draw another picture than the
// system calls (the rounding of ellipses, corners and polygon edges, the closed polyline, the
// system's alpha byte), which every reviewed window picture holds; they keep the system path
// until those pictures are reviewed again.
enum Primitive : int32_t {
    PrimRectangle,
    PrimRoundRectangle,
    PrimFillRoundRectangle,
    PrimCircle,
    PrimFillCircle,
    PrimPolyLine,
    PrimFillPolygon,
    PrimPatBlt,
    PrimBitBlt,
    PrimStretchBltCopy,
    PrimStretchBlt,
    PrimStretchBltH,
    PrimStretchBltV,
};
constexpr bool SystemPathTaken[] = {true, true, true, true, true, true, true,
                                    true, true, true, true, true, true};

// The primitive takes its system path where that is allowed (or every primitive, while the
// switch that measures the system path is on).
bool SystemPath(Primitive primitive) {
    return SystemPathTaken[primitive] || gSystemForced.load(std::memory_order_relaxed);
}
std::atomic<void (*)(const char*)> gGuardProbe{nullptr};

// Calls f with the operation as a compile-time constant, once per call, so the pixel loops
// carry no switch; None and values above 16 call nothing.
template <class F>
void ForOp(ZColorOp op, F&& f) {
    switch (op) {
#define ZDRAWER_OP_CASE(Op)                                                                                  \
    case ZColorOp::Op:                                                                                       \
        f(std::integral_constant<ZColorOp, ZColorOp::Op>{});                                                 \
        break;
        ZRASTER_FOR_EACH_OP(ZDRAWER_OP_CASE)
#undef ZDRAWER_OP_CASE
    default:
        break;
    }
}

// The guard of the drawer's entries: a ZException ends the call quietly, anything else is
// reported under the name.
template <class F>
void Guarded(const char* name, F&& body) {
    ZGuarded(name, [&] {
        if (void (*probe)(const char*) = gGuardProbe.load()) probe(name);
        body();
    });
}

// A bitmap whose pixels are the bits of its DIB section.
bool IsDIB(const ZBitmap& b) {
    return !gSoftwareForced.load(std::memory_order_relaxed) && b.CanDraw() && b.GetDirectSys() &&
           b.GetDirectSys()->GetBits() == b.GetPixels();
}

// Op 3, or op 1 with an alpha of at least 0xF0: drawn opaque through the system calls.
bool Opaque(ZColor color, ZColorOp op) {
    return op == ZColorOp::Copy || (op == ZColorOp::Alphablend && color.a >= 0xF0);
}

// A memory DC with a system bitmap selected, and its clip as clip region; deselected and
// released at the end of the scope.
class BitmapDC {
public:
    explicit BitmapDC(ZSysBitmap& bitmap) : bitmap_(bitmap) {
        try {
            bitmap_.CreateDC(dc_);
        } catch (...) {
            // Selected, then the clip region failed: the DC goes without the bitmap in it.
            dc_.Deselect(bitmap_);
            throw;
        }
    }
    ~BitmapDC() { dc_.Deselect(bitmap_); }
    BitmapDC(const BitmapDC&) = delete;
    BitmapDC& operator=(const BitmapDC&) = delete;
    ZWin32DC& operator*() { return dc_; }

private:
    ZSysBitmap& bitmap_;
    ZWin32DC dc_;
};

// An object selected into a DC until the end of the scope.
class Selection {
public:
    Selection(ZWin32DC& dc, ZGDIPreObject& object) : dc_(dc), object_(object) { dc_.Select(object_); }
    ~Selection() { dc_.Deselect(object_); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    ZWin32DC& dc_;
    ZGDIPreObject& object_;
};

// A shape on the target's DIB section: a one-pixel solid pen of the colour (alpha ignored) and
// a hollow brush, or a solid one of the colour for fills; selected pen first, deselected in
// reverse order, then the bitmap and the DC.
template <class F>
void GdiShape(ZBitmap& target, ZColor color, bool filled, F&& draw) {
    BitmapDC dc(*target.GetDirectSys());
    ZWin32Pen pen(1, color, PS_SOLID);
    std::optional<ZWin32Brush> brush;
    if (filled)
        brush.emplace(color);
    else
        brush.emplace();
    Selection pick(*dc, pen);
    Selection fill(*dc, *brush);
    draw(*dc);
}

// The body of a shape primitive: the system call when it is allowed (the primitive's measured
// choice, and useGDI unless it is an outline), the colour is opaque and the target a DIB
// section; else the software member of op, member(operation constant, pixel operation).
template <class System, class Member>
void Shape(ZBitmap* target, bool allowed, ZColor color, ZColorOp op, bool filled, System&& system,
           Member&& member) {
    if (!target) return;
    if (allowed && Opaque(color, op) && IsDIB(*target)) {
        GdiShape(*target, color, filled, system);
        return;
    }
    ForOp(op, [&](auto k) { member(k, ZPixelOp<decltype(k)::value>(color)); });
}

// The body of a blit from a prepared source: op 1 onto a DIB target, where allowed, blends the
// source's premultiplied copy through the system, system(target DC, source DC); else the
// software member of op with the opacity as its colour's alpha.
template <class System, class Member>
void Blit(ZBitmap* target, ZBitmap& source, bool allowed, uint8_t alpha, ZColorOp op, System&& system,
          Member&& member) {
    if (!target || !ZDrawerToZBitmap::PrepareBitmap(source)) return;
    if (allowed && op == ZColorOp::Alphablend && IsDIB(*target)) {
        BitmapDC to(*target->GetDirectSys());
        BitmapDC from(*source.GetAlphaSys());
        system(*to, *from);
        return;
    }
    ForOp(op, [&](auto k) { member(k, ZPixelOp<decltype(k)::value>(ZColor(0, 0, 0, alpha))); });
}

// A coordinate kept to the int range.
int32_t Int(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The part of a tiled destination that can reach the clip: whole tiles before the clip are
// dropped (so the tiles keep their places), the rest is cut at the clip's far edges. rows and
// columns say which axes repeat; an empty rectangle when nothing is left.
ZRect TiledInClip(const ZRect& dest, const ZRect& clip, int64_t w, int64_t h, bool columns, bool rows) {
    int64_t left = dest.left, top = dest.top, right = dest.right, bottom = dest.bottom;
    if (columns && w > 0) {
        if (clip.left > left) left += (clip.left - left) / w * w;
        right = std::min<int64_t>(right, clip.right);
    }
    if (rows && h > 0) {
        if (clip.top > top) top += (clip.top - top) / h * h;
        bottom = std::min<int64_t>(bottom, clip.bottom);
    }
    if (right < left || bottom < top) return ZRect{0, 0, -1, -1};
    return ZRect{int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};
}

} // namespace

ZDrawerToZBitmap::~ZDrawerToZBitmap() = default;

void ZDrawerToZBitmap::ForceSoftware(bool on) {
    gSoftwareForced.store(on);
}

void ZDrawerToZBitmap::ForceSystemWhereAllowed(bool on) {
    gSystemForced.store(on);
}

bool ZDrawerToZBitmap::IsSoftwareForced() {
    return gSoftwareForced.load();
}

void ZDrawerToZBitmap::SetGuardProbe(void (*probe)(const char* name)) {
    gGuardProbe.store(probe);
}

bool ZDrawerToZBitmap::TargetIsDIB() const {
    return target_ && IsDIB(*target_);
}

int32_t ZDrawerToZBitmap::GetWidth() {
    return target_ ? target_->GetWidth() : 0;
}

int32_t ZDrawerToZBitmap::GetHeight() {
    return target_ ? target_->GetHeight() : 0;
}

ZRect ZDrawerToZBitmap::GetClipRect() {
    return target_ ? target_->GetClipRect() : ZRect{0, 0, -1, -1};
}

void ZDrawerToZBitmap::SetClipRect(const ZRect& clip) {
    if (target_) target_->SetClipRect(clip);
}

void ZDrawerToZBitmap::CreateBitmap(ZBitmap& bitmap, int32_t width, int32_t height) {
    Guarded("ZDrawerToZBitmap::CreateBitmap", [&] { bitmap.SetSize(width, height, true); });
}

bool ZDrawerToZBitmap::PrepareBitmap(ZBitmap& bitmap) {
    bool ready = false;
    Guarded("ZDrawerToZBitmap::PrepareBitmap", [&] {
        if (bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0) return;
        if (!bitmap.GetAlphaSys()) bitmap.CreateAlphaSysBitmap();
        ready = bitmap.GetAlphaSys() != nullptr;
    });
    return ready;
}

void ZDrawerToZBitmap::UpdateBitmap(ZBitmap& bitmap) {
    Guarded("ZDrawerToZBitmap::UpdateBitmap", [&] {
        if (bitmap.GetWidth() > 0 && bitmap.GetHeight() > 0) bitmap.ReleaseAlphaSysBitmap();
    });
}

void ZDrawerToZBitmap::PatBlt(const ZRect& dest, ZBitmap& bitmap, const ZRect& source, uint8_t alpha,
                              ZColorOp op) {
    Guarded("ZDrawerToZBitmap::PatBlt", [&] {
        Blit(
            target_, bitmap, SystemPath(PrimPatBlt), alpha, op,
            [&](ZWin32DC& to, ZWin32DC& from) {
                const ZRect d =
                    TiledInClip(dest, target_->GetClipRect(), int64_t(source.right) - source.left + 1,
                                int64_t(source.bottom) - source.top + 1, true, true);
                if (d.right < d.left) return;
                to.AlphaBlendTiled(d.left, d.top, d.right, d.bottom, from, source.left, source.top,
                                   source.right, source.bottom, alpha, true);
            },
            [&](auto k, auto p) {
                target_->PatBlt<decltype(k)::value>(dest, bitmap, source, p, dest.left, dest.top);
            });
    });
}

void ZDrawerToZBitmap::BitBlt(const ZRect& dest, ZBitmap& bitmap, int32_t sx, int32_t sy, uint8_t alpha,
                              ZColorOp op) {
    Guarded("ZDrawerToZBitmap::BitBlt", [&] {
        if (!target_) return;
        if (op == ZColorOp::Copy) {
            // The source's pixels as they are, alpha included, whatever the opacity.
            if (target_->CanDraw() && bitmap.CanDraw()) target_->CopyRect(dest, bitmap, ZPoint{sx, sy});
            return;
        }
        Blit(
            target_, bitmap, SystemPath(PrimBitBlt), alpha, op,
            [&](ZWin32DC& to, ZWin32DC& from) {
                // The whole source rectangle must lie inside the bitmap, as the system call
                // asks (it refuses anything else); reckoned in 64 bits, so destinations near the
                // int range are refused the same way instead of wrapping. Then only the part
                // inside the clip is handed to the system.
                const int64_t sx2 = int64_t(sx) + dest.right - dest.left,
                              sy2 = int64_t(sy) + dest.bottom - dest.top;
                if (sx < 0 || sy < 0 || sx2 >= bitmap.GetWidth() || sy2 >= bitmap.GetHeight()) return;
                ZRect d = dest;
                ZPoint at{sx, sy};
                if (target_->ClipBlit(d, bitmap, at)) return;
                to.AlphaBlend(d.left, d.top, d.right, d.bottom, from, at.x, at.y, at.x + d.right - d.left,
                              at.y + d.bottom - d.top, alpha, true);
            },
            [&](auto k, auto p) { target_->BitBlt<decltype(k)::value>(dest, bitmap, sx, sy, p); });
    });
}

void ZDrawerToZBitmap::DrawAlphaMask(const ZRect& dest, const ZAlphaMask& mask, int32_t sx, int32_t sy,
                                     ZColor color, ZColorOp op) {
    if (!target_) return;
    ForOp(op, [&](auto k) {
        constexpr ZColorOp O = decltype(k)::value;
        target_->DrawAlphaMask<O>(dest, mask, sx, sy, ZPixelOp<O>(color), false);
    });
}

void ZDrawerToZBitmap::StretchBlt(const ZRect& dest, ZBitmap& bitmap, const ZRect& source, uint8_t alpha,
                                  ZColorOp op) {
    Guarded("ZDrawerToZBitmap::StretchBlt", [&] {
        if (!target_) return;
        if (op == ZColorOp::Copy && SystemPath(PrimStretchBltCopy) && TargetIsDIB() && IsDIB(bitmap)) {
            BitmapDC to(*target_->GetDirectSys());
            BitmapDC from(*bitmap.GetDirectSys());
            (*to).StretchBlt(dest.left, dest.top, dest.right - dest.left + 1, dest.bottom - dest.top + 1,
                             *from, source.left, source.top, source.right - source.left + 1,
                             source.bottom - source.top + 1, SRCCOPY);
            return;
        }
        Blit(
            target_, bitmap, SystemPath(PrimStretchBlt), alpha, op,
            [&](ZWin32DC& to, ZWin32DC& from) {
                to.AlphaBlend(dest.left, dest.top, dest.right, dest.bottom, from, source.left, source.top,
                              source.right, source.bottom, alpha, true);
            },
            [&](auto k, auto p) {
                target_->StretchBlt<decltype(k)::value>(dest, bitmap, float(source.left), float(source.top),
                                                        float(source.right), float(source.bottom), p);
            });
    });
}

void ZDrawerToZBitmap::StretchBltH(const ZRect& dest, ZBitmap& bitmap, const ZRect& source, uint8_t alpha,
                                   ZColorOp op) {
    Guarded("ZDrawerToZBitmap::StretchBltH", [&] {
        // The repeated rows must meet the bitmap: a band wholly outside it has nothing to repeat.
        if (source.bottom < source.top || source.bottom < 0 || source.top > bitmap.GetHeight() - 1) return;
        Blit(
            target_, bitmap, SystemPath(PrimStretchBltH), alpha, op,
            [&](ZWin32DC& to, ZWin32DC& from) {
                const ZRect d = TiledInClip(dest, target_->GetClipRect(), 0,
                                            int64_t(source.bottom) - source.top + 1, false, true);
                if (d.right < d.left) return;
                to.AlphaBlendTiledV(d.left, d.top, d.right, d.bottom, from, source.left, source.top,
                                    source.right, source.bottom, alpha, true);
            },
            [&](auto k, auto p) {
                target_->StretchBltH<decltype(k)::value>(dest, bitmap, float(source.left), source.top,
                                                         float(source.right), source.bottom, p);
            });
    });
}

void ZDrawerToZBitmap::StretchBltV(const ZRect& dest, ZBitmap& bitmap, const ZRect& source, uint8_t alpha,
                                   ZColorOp op) {
    Guarded("ZDrawerToZBitmap::StretchBltV", [&] {
        if (source.right < source.left || source.right < 0 || source.left > bitmap.GetWidth() - 1) return;
        Blit(
            target_, bitmap, SystemPath(PrimStretchBltV), alpha, op,
            [&](ZWin32DC& to, ZWin32DC& from) {
                const ZRect d = TiledInClip(dest, target_->GetClipRect(),
                                            int64_t(source.right) - source.left + 1, 0, true, false);
                if (d.right < d.left) return;
                to.AlphaBlendTiledH(d.left, d.top, d.right, d.bottom, from, source.left, source.top,
                                    source.right, source.bottom, alpha, true);
            },
            [&](auto k, auto p) {
                target_->StretchBltV<decltype(k)::value>(dest, bitmap, source.left, float(source.top),
                                                         source.right, float(source.bottom), p);
            });
    });
}

namespace {

// The text member of the operation; None and values above 16 draw nothing.
void DrawTextOf(ZColorOp op, ZBitmap& target, int32_t left, int32_t top, int32_t right, int32_t bottom,
                const ZString& text, ZFont* font, uint8_t flags, ZColor color) {
    ForOp(op, [&](auto k) {
        constexpr ZColorOp O = decltype(k)::value;
        target.DrawText<O>(left, top, right, bottom, text, font, flags, color);
    });
}

} // namespace

int32_t ZDrawerToZBitmap::AlignedTextOut(ZFont* font, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom, const ZString& text, uint8_t flags, ZColor color,
                                         ZColorOp op) {
    return ZGuarded("ZDrawerToZBitmap::AlignedTextOut", int32_t(0), [&] {
        if (!target_ || !font) return int32_t(0);
        if (textObserver) textObserver(*this, font, ZRect{left, top, right, bottom}, text, flags);
        const ZColor shadow(uint8_t(255 - color.r), uint8_t(255 - color.g), uint8_t(255 - color.b),
                            uint8_t(((uint32_t(color.a) + 1) * textShadowLevel_) >> 8));
        if (font->GetLineHeight() > 10 && shadow.a > 0)
            DrawTextOf(op, *target_, left + 1, top + 1, right + 1, bottom + 1, text, font, flags, shadow);
        if (color.a > 0) DrawTextOf(op, *target_, left, top, right, bottom, text, font, flags, color);
        return int32_t(1);
    });
}

void ZDrawerToZBitmap::MoveTo(ZPoint point) {
    if (target_) target_->SetPen(point);
}

void ZDrawerToZBitmap::LineTo(ZPoint point, ZColor color, ZColorOp op) {
    if (!target_) return;
    ForOp(op, [&](auto k) {
        constexpr ZColorOp O = decltype(k)::value;
        target_->LineTo<O>(point, ZPixelOp<O>(color));
    });
}

void ZDrawerToZBitmap::MoveToF(ZPointF point) {
    if (target_) target_->SetPenF(point);
}

void ZDrawerToZBitmap::LineToF(ZPointF point, ZColor color, ZColorOp op) {
    if (!target_) return;
    ForOp(op, [&](auto k) {
        constexpr ZColorOp O = decltype(k)::value;
        target_->LineToF<O>(point, ZPixelOp<O>(color));
    });
}

void ZDrawerToZBitmap::Rectangle(const ZRect& rect, ZColor color, ZColorOp op) {
    // An outline may take the system call on a DIB section whatever useGDI says.
    Guarded("ZDrawerToZBitmap::Rectangle", [&] {
        Shape(
            target_, SystemPath(PrimRectangle), color, op, false,
            [&](ZWin32DC& dc) { dc.Rectangle(rect.left, rect.top, rect.right, rect.bottom); },
            [&](auto k, auto p) { target_->FrameRectangle<decltype(k)::value>(rect, p); });
    });
}

void ZDrawerToZBitmap::FillRectangle(const ZRect& rect, ZColor color, ZColorOp op) {
    if (!target_) return;
    if (op == ZColorOp::Copy || (op == ZColorOp::Alphablend && color.a == 255)) {
        target_->FillSolid(rect, color);
        return;
    }
    ForOp(op, [&](auto k) {
        constexpr ZColorOp O = decltype(k)::value;
        target_->FillRectangle<O>(rect.left, rect.top, rect.right, rect.bottom, ZPixelOp<O>(color));
    });
}

void ZDrawerToZBitmap::FillRectangleGradient(const ZRect& rect, ZColor from, ZColor to, int32_t direction,
                                             ZColorOp op) {
    Guarded("ZDrawerToZBitmap::FillRectangleGradient",
            [&] { FillGradient(rect.left, rect.top, rect.right, rect.bottom, from, to, direction, op); });
}

void ZDrawerToZBitmap::RoundRectangle(const ZRect& rect, int32_t radius, ZColor color, ZColorOp op) {
    Guarded("ZDrawerToZBitmap::RoundRectangle", [&] {
        Shape(
            target_, useGDI_ && SystemPath(PrimRoundRectangle), color, op, false,
            [&](ZWin32DC& dc) { dc.RoundRect(rect.left, rect.top, rect.right, rect.bottom, radius, radius); },
            [&](auto k, auto p) { target_->RoundRectangle<decltype(k)::value>(rect, radius, p); });
    });
}

void ZDrawerToZBitmap::FillRoundRectangle(const ZRect& rect, int32_t radius, ZColor color, ZColorOp op) {
    Guarded("ZDrawerToZBitmap::FillRoundRectangle", [&] {
        Shape(
            target_, useGDI_ && SystemPath(PrimFillRoundRectangle), color, op, true,
            [&](ZWin32DC& dc) { dc.RoundRect(rect.left, rect.top, rect.right, rect.bottom, radius, radius); },
            [&](auto k, auto p) { target_->FillRoundRectangle<decltype(k)::value>(rect, radius, p); });
    });
}

void ZDrawerToZBitmap::Circle(int32_t x, int32_t y, int32_t radius, ZColor color, ZColorOp op) {
    Guarded("ZDrawerToZBitmap::Circle", [&] {
        Shape(
            target_, useGDI_ && SystemPath(PrimCircle), color, op, false,
            [&](ZWin32DC& dc) {
                dc.Ellipse(Int(int64_t(x) - radius), Int(int64_t(y) - radius), Int(int64_t(x) + radius),
                           Int(int64_t(y) + radius));
            },
            [&](auto k, auto p) {
                target_->Circle<decltype(k)::value>(ZPoint{x, y}, radius, p);
            });
    });
}

void ZDrawerToZBitmap::FillCircle(int32_t x, int32_t y, int32_t radius, ZColor color, ZColorOp op) {
    Guarded("ZDrawerToZBitmap::FillCircle", [&] {
        Shape(
            target_, useGDI_ && SystemPath(PrimFillCircle), color, op, true,
            [&](ZWin32DC& dc) {
                dc.Ellipse(Int(int64_t(x) - radius), Int(int64_t(y) - radius), Int(int64_t(x) + radius),
                           Int(int64_t(y) + radius));
            },
            [&](auto k, auto p) {
                target_->FillCircle<decltype(k)::value>(ZPoint{x, y}, radius, p);
            });
    });
}

namespace {

std::vector<int32_t> PointPairs(const ZArray<ZPoint>& points) {
    std::vector<int32_t> pairs;
    pairs.reserve(size_t(points.GetCount()) * 2);
    for (const ZPoint& p : points) {
        pairs.push_back(p.x);
        pairs.push_back(p.y);
    }
    return pairs;
}

} // namespace

void ZDrawerToZBitmap::PolyLine(const ZArray<ZPoint>& points, ZColor color, ZColorOp op) {
    // The system's polygon closes the outline; the software line stays open.
    Guarded("ZDrawerToZBitmap::PolyLine", [&] {
        Shape(
            target_, useGDI_ && SystemPath(PrimPolyLine), color, op, false,
            [&](ZWin32DC& dc) { dc.Polygon(PointPairs(points).data(), points.GetCount()); },
            [&](auto k, auto p) {
                target_->PolyLine<decltype(k)::value>(points.GetItems(), points.GetCount(), p);
            });
    });
}

void ZDrawerToZBitmap::FillPolygon(const ZArray<ZPoint>& points, ZColor color, ZColorOp op) {
    Guarded("ZDrawerToZBitmap::FillPolygon", [&] {
        Shape(
            target_, useGDI_ && SystemPath(PrimFillPolygon), color, op, true,
            [&](ZWin32DC& dc) { dc.Polygon(PointPairs(points).data(), points.GetCount()); },
            [&](auto k, auto p) { target_->FillPolygon<decltype(k)::value>(points, p); });
    });
}

ZColor ZDrawerToZBitmap::GetPixel(ZPoint point) {
    if (!target_ || !target_->CanDraw() || !target_->GetClipRect().Contains(point))
        return ZColor(0xFF000000u);
    return target_->GetRow(point.y)[point.x];
}

void ZDrawerToZBitmap::SetPixel(ZPoint point, ZColor color) {
    if (!target_ || !target_->CanDraw() || !target_->GetClipRect().Contains(point)) return;
    target_->GetRow(point.y)[point.x] = color;
}
