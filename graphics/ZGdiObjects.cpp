/*
 * Creates GDI objects, shares their handles between copies and draws through device contexts. A
 * new handle goes to Adopt, which puts it in a counted record; Drop lowers the count and at 0
 * calls the virtual ReleaseHandle. Select notes the replaced object in the record of the selected
 * one, where Deselect finds it, so the two calls belong together. Drawing calls that fail end in
 * an exception through Check.
 */
#include "graphics/ZGdiObjects.h"

#include <algorithm>
#include <vector>

#include "core/ZException.h"
#include "core/ZTranslate.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"

namespace {

[[noreturn]] void ThrowGdiError() {
    ZThrow(ZTranslate("GDI operation error."), ZException::Graphics);
}

void Check(bool ok) {
    if (!ok) ThrowGdiError();
}

} // namespace

ZGDIPreObject::ZGDIPreObject(void* handle, bool owned) {
    Adopt(handle, owned);
}

ZGDIPreObject::ZGDIPreObject(const ZGDIPreObject& other) : ZObject(), record_(other.record_) {
    if (record_) ++record_->references;
}

ZGDIPreObject& ZGDIPreObject::operator=(const ZGDIPreObject& other) {
    // Covers self-assignment too, where Drop would clear the record before it could be taken over.
    if (record_ == other.record_) return *this;
    Drop();
    record_ = other.record_;
    if (record_) ++record_->references;
    return *this;
}

// ReleaseHandle is pure at this level, so only the record can be freed here. A derived class that
// implements it must call Drop in its own destructor, or the handle leaks.
ZGDIPreObject::~ZGDIPreObject() {
    // The derived destructors have dropped the record through their own release.
    if (record_ && --record_->references == 0) delete record_;
}

void ZGDIPreObject::Drop() {
    ZGDIHandleRecord* record = record_;
    // Cleared first, so this wrapper is already empty while the handle is being released.
    record_ = nullptr;
    if (!record || --record->references > 0) return;
    if (record->handle && record->owned) ReleaseHandle(*record);
    delete record;
}

void ZGDIPreObject::Adopt(void* handle, bool owned) {
    // Overwrites the pointer without releasing anything: a record still held here would leak. The
    // constructors start with none, and the Create methods drop theirs beforehand.
    record_ = new ZGDIHandleRecord;
    record_->handle = handle;
    record_->owned = owned;
}

ZGDIObject::~ZGDIObject() {
    // Must happen here, while the virtual call still reaches this class's ReleaseHandle.
    Drop();
}

void ZGDIObject::ReleaseHandle(const ZGDIHandleRecord& record) {
    DeleteObject(record.handle);
}

ZWin32Pen::ZWin32Pen(int32_t width, ZColor colour, int32_t style) {
    HPEN pen = CreatePen(style, width, colour.ToColorRef());
    if (!pen) ZThrow(ZTranslate("Could not create system pen."));
    Adopt(pen, true);
}

ZWin32Brush::ZWin32Brush(ZColor colour) {
    HBRUSH brush = CreateSolidBrush(colour.ToColorRef());
    if (!brush) ZThrow(ZTranslate("Could not create solid brush."));
    Adopt(brush, true);
}

ZWin32Brush::ZWin32Brush() {
    HGDIOBJ brush = GetStockObject(NULL_BRUSH);
    if (!brush) ZThrow(ZTranslate("Could not create hollow brush."));
    // Stock objects belong to the system, hence not owned: Drop frees just the record.
    Adopt(brush, false);
}

ZWin32Region::ZWin32Region(int32_t left, int32_t top, int32_t right, int32_t bottom, bool rectangular) {
    // GDI leaves out the right and bottom edges: left 0 and right 9 are passed as 0 and 10 and
    // cover the ten columns 0 to 9.
    HRGN region = rectangular ? CreateRectRgn(left, top, right + 1, bottom + 1)
                              : CreateEllipticRgn(left, top, right + 1, bottom + 1);
    if (!region) ZThrow(ZTranslate("Could not create rectangular region."));
    Adopt(region, true);
}

ZWin32DC::~ZWin32DC() {
    Drop();
}

void ZWin32DC::ReleaseHandle(const ZGDIHandleRecord& record) {
    // Kind and window are read from the shared record, so whichever copy goes last releases the DC
    // the right way.
    if (record.kind == 1)
        ReleaseDC(static_cast<HWND>(record.window), record.handle);
    else
        DeleteDC(record.handle);
}

void ZWin32DC::CreateCompatibleWithDesktop() {
    Drop();
    // A null source gives a memory DC matching the screen. It holds a 1 by 1 monochrome bitmap
    // until another bitmap is selected.
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) ZThrow(ZTranslate("Could not create device context compatible with desktop."));
    Adopt(dc, true);
}

void ZWin32DC::CreateCompatible(const ZWin32DC& other) {
    // Created before Drop, because other may be this object or share its record, and its handle
    // must still exist for this call. On failure the old DC is gone all the same.
    HDC dc = CreateCompatibleDC(other.GetHandle());
    Drop();
    if (!dc) ZThrow(ZTranslate("Could not create compatible device context."));
    Adopt(dc, true);
}

void ZWin32DC::CreateForWindow(void* window) {
    Drop();
    // A null window yields the DC of the whole screen.
    HDC dc = GetDC(window);
    if (!dc) ZThrow(ZTranslate("Could not create device context for a window."));
    Adopt(dc, true);
    // Set after Adopt, whose fresh record starts as a memory DC; without this the handle would go
    // to DeleteDC instead of ReleaseDC.
    record_->kind = 1;
    record_->window = window;
}

void ZWin32DC::Select(ZGDIPreObject& o) {
    if (!o.GetRecord() || !o.GetHandle())
        ZThrow(ZTranslate("Not initialized GDI object specified to select."));
    // The stand-in reports a refused selection by a null result.
    HGDIOBJ previous = SelectObject(GetHandle(), o.GetHandle());
    if (!previous) ThrowGdiError();
    // One record remembers one replaced object, so deselect an object before selecting it again.
    // Undo nested selections of one kind in reverse: after A over S and B over A, deselecting B
    // restores A, then deselecting A restores S.
    o.GetRecord()->previous = previous;
}

void* ZWin32DC::Deselect(ZGDIPreObject& o) {
    if (!o.GetRecord()) ZThrow(ZTranslate("Not initialized GDI object specified to select."));
    void* previous = o.GetRecord()->previous;
    if (!previous) return nullptr;
    // Cleared so that a second Deselect does nothing and returns null.
    o.GetRecord()->previous = nullptr;
    return SelectObject(GetHandle(), previous);
}

void ZWin32DC::SelectClipRegion(ZWin32Region& r) {
    if (!r.GetRecord() || !r.GetHandle())
        ZThrow(ZTranslate("Not initialized clipping region specified to select."));
    // An empty region is a valid result and passes. GDI clips with a copy, so r may be destroyed
    // afterwards.
    Check(SelectClipRgn(GetHandle(), r.GetHandle()) != ERROR_REGION);
}

void ZWin32DC::Rectangle(int32_t l, int32_t t, int32_t r, int32_t b) {
    Check(::Rectangle(GetHandle(), l, t, r + 1, b + 1));
}

void ZWin32DC::RoundRect(int32_t l, int32_t t, int32_t r, int32_t b, int32_t w, int32_t h) {
    Check(::RoundRect(GetHandle(), l, t, r + 1, b + 1, w, h));
}

void ZWin32DC::Ellipse(int32_t l, int32_t t, int32_t r, int32_t b) {
    Check(::Ellipse(GetHandle(), l, t, r + 1, b + 1));
}

void ZWin32DC::FocusRect(int32_t l, int32_t t, int32_t r, int32_t b) {
    const RECT rect{l, t, r + 1, b + 1};
    // Drawn by XOR: a second call with the same rectangle erases it.
    Check(DrawFocusRect(GetHandle(), &rect));
}

void ZWin32DC::Polygon(const int32_t* points, int32_t count) {
    // The input holds x, y pairs, 2 * count values. A negative count gives an empty array, and GDI
    // refuses fewer than two points, which throws.
    std::vector<POINT> p(size_t(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i)
        p[size_t(i)] = POINT{points[2 * i], points[2 * i + 1]};
    Check(::Polygon(GetHandle(), p.data(), count));
}

int32_t ZWin32DC::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const ZWin32DC& src, int32_t sx,
                         int32_t sy, uint32_t rop) {
    const BOOL result = ::BitBlt(GetHandle(), x, y, width, height, src.GetHandle(), sx, sy, rop);
    Check(result);
    // Non-zero whenever it is reached, since Check throws otherwise.
    return result;
}

int32_t ZWin32DC::StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const ZWin32DC& src,
                             int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint32_t rop) {
    const BOOL result = ::StretchBlt(GetHandle(), x, y, width, height, src.GetHandle(), sx, sy, sw, sh, rop);
    Check(result);
    return result;
}

void ZWin32DC::AlphaBlend(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZWin32DC& src, int32_t sx1,
                          int32_t sy1, int32_t sx2, int32_t sy2, uint8_t alpha, bool sourceAlpha) {
    if (x2 < x1 || y2 < y1) return;
    BLENDFUNCTION blend;
    blend.BlendOp = AC_SRC_OVER;
    blend.BlendFlags = 0;
    // Scales the whole source; at 255 only the per-pixel alpha, if used, has an effect.
    blend.SourceConstantAlpha = alpha;
    blend.AlphaFormat = sourceAlpha ? AC_SRC_ALPHA : 0;
    // Inclusive corners make the width x2 - x1 + 1, so 10 to 19 is 10 pixels. Source and target
    // sizes that differ lead to stretching.
    Check(::AlphaBlend(GetHandle(), x1, y1, x2 - x1 + 1, y2 - y1 + 1, src.GetHandle(), sx1, sy1,
                       sx2 - sx1 + 1, sy2 - sy1 + 1, blend));
}

void ZWin32DC::AlphaBlendTiledV(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZWin32DC& src,
                                int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, uint8_t alpha,
                                bool sourceAlpha) {
    // In 64 bits, so that stepping y past y2 cannot overflow near the int32_t limit; a height of
    // at least 1 makes the loop end.
    const int64_t h = int64_t(sy2) - sy1 + 1;
    if (h <= 0) return;
    for (int64_t y = y1; y <= y2; y += h) {
        const int32_t bottom = int32_t(std::min<int64_t>(y + h - 1, y2));
        // The source is cut to the tile's height, so rows are never scaled. Ten source rows over
        // target rows 0 to 24 give tiles 0-9, 10-19 and 20-24, the last from the first five source
        // rows.
        AlphaBlend(x1, int32_t(y), x2, bottom, src, sx1, sy1, sx2, sy1 + bottom - int32_t(y), alpha,
                   sourceAlpha);
    }
}

void ZWin32DC::AlphaBlendTiledH(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZWin32DC& src,
                                int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, uint8_t alpha,
                                bool sourceAlpha) {
    const int64_t w = int64_t(sx2) - sx1 + 1;
    if (w <= 0) return;
    for (int64_t x = x1; x <= x2; x += w) {
        const int32_t right = int32_t(std::min<int64_t>(x + w - 1, x2));
        // Source columns 4 to 7 over target columns 0 to 9 give tiles 0-3, 4-7 and 8-9, the last
        // from columns 4 and 5.
        AlphaBlend(int32_t(x), y1, right, y2, src, sx1, sy1, sx1 + right - int32_t(x), sy2, alpha,
                   sourceAlpha);
    }
}

void ZWin32DC::AlphaBlendTiled(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZWin32DC& src,
                               int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, uint8_t alpha,
                               bool sourceAlpha) {
    const int64_t w = int64_t(sx2) - sx1 + 1;
    const int64_t h = int64_t(sy2) - sy1 + 1;
    if (w <= 0 || h <= 0) return;
    for (int64_t y = y1; y <= y2; y += h) {
        const int32_t bottom = int32_t(std::min<int64_t>(y + h - 1, y2));
        for (int64_t x = x1; x <= x2; x += w) {
            const int32_t right = int32_t(std::min<int64_t>(x + w - 1, x2));
            // Cut in both directions: a 4 by 4 source over 10 by 6 pixels takes six calls, the
            // last one 2 by 2.
            AlphaBlend(int32_t(x), int32_t(y), right, bottom, src, sx1, sy1, sx1 + right - int32_t(x),
                       sy1 + bottom - int32_t(y), alpha, sourceAlpha);
        }
    }
}
