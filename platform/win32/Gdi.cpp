// Device contexts, bitmaps, pens, brushes, regions, block transfers, shapes, icons and pointers.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/win32/GdiLog.h"
#include "platform/win32/Region.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WindowManagerState.h"
#include "platform/win32/x11/X11Backend.h"

namespace win32 {
namespace {

// The tag that Get compares before its static_cast, so a pen's handle passed where a bitmap is
// wanted is refused instead of misread.
enum class Kind { Bitmap, Pen, Brush, Region, Icon, DC };

// The table owns its entries through pointers to this base, so the destructor has to be virtual
// for a bitmap's pixels to be freed.
struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    // A stock object is left out of the live counts, and DeleteObject reports success for it but
    // keeps it.
    bool stock = false;
};

// Owns its pixels, which come from calloc. CopyBitmap therefore builds a second buffer; copying
// the struct itself would give one buffer two owners and free it twice.
struct BitmapObject : Object {
    BitmapObject() : Object(Kind::Bitmap) {}
    ~BitmapObject() override { std::free(bits); }
    int width = 0;
    int height = 0;
    int bpp = 32;
    int stride = 0; // bytes
    bool topDown = true;
    uint8_t* bits = nullptr;
    RGBQUAD colors[256] = {};
    // The memory DC that holds this bitmap, or null. While it is set, DeleteObject refuses the
    // bitmap and SelectObject refuses it for another DC. It stays null on the stock bitmap.
    HDC selectedIn = nullptr;
};

// The width counts in Rectangle alone: DrawShape reads just the colour and draws outlines one
// pixel wide.
struct PenObject : Object {
    PenObject() : Object(Kind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct BrushObject : Object {
    BrushObject() : Object(Kind::Brush) {}
    bool null = false;
    COLORREF color = 0;
};

struct RegionObject : Object {
    RegionObject() : Object(Kind::Region) {}
    Region region;
};

// An icon or a pointer. Its two bitmaps are private copies that never enter the handle table, so
// they have no handles and don't add to the live count.
struct IconObject : Object {
    IconObject() : Object(Kind::Icon) {}
    bool icon = true;
    DWORD hotX = 0;
    DWORD hotY = 0;
    std::unique_ptr<BitmapObject> mask;
    std::unique_ptr<BitmapObject> color;
    bool system = false; // a standard pointer
    int systemId = 0;    // its IDC_ number
};

// The kind decides which lock guards the pixels: a memory DC's bitmap is covered by Gdi::lock
// alone, the other two need the window manager's lock as well.
enum class DCKind { Memory, Window, Screen };

// Pen, brush and bitmap are kept as handles and looked up at each use. A pen deleted while
// selected is then simply not found, and drawing goes on without an outline.
struct DCObject : Object {
    DCObject() : Object(Kind::DC) {}
    DCKind dcKind = DCKind::Memory;
    HBITMAP bitmap = nullptr; // memory DCs
    HWND hwnd = nullptr;      // window DCs
    // Open works this out anew for a window DC at each use, so drawing follows a window that has
    // moved on its surface.
    POINT origin;             // where the DC's (0, 0) lies on the surface
    RECT bounds;              // what the DC may touch, in DC coordinates
    // In DC coordinates. No value means no clipping, whereas a region without spans hides
    // everything.
    std::optional<Region> clip;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    int fillMode = ALTERNATE;
};

// All state of this module, guarded by lock. Where the window manager's lock is needed too, it is
// taken second; taking the two in the other order on another thread could deadlock.
struct Gdi {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::unique_ptr<Object>> objects;
    // Grows by 0x10 with each object and is not wound back, so the handle of a deleted object
    // finds nothing instead of a newer object.
    uintptr_t next = 0x50010;
    // Indexed by the stock object numbers themselves, with NULL_PEN the highest one accepted.
    HGDIOBJ stock[9] = {};
    HBITMAP defaultBitmap = nullptr; // the 1 x 1 bitmap a new memory DC holds
    HCURSOR cursor = nullptr;
    std::unordered_map<uintptr_t, HCURSOR> systemCursors;
    // Objects that are neither stock nor DCs; DCs have their own count below.
    int32_t live = 0;
    int32_t liveDCs = 0;
};

// The state is allocated once and not destroyed at exit, so destructors of other static objects
// can still release handles.
Gdi& G() {
    static Gdi* gdi = new Gdi;
    return *gdi;
}

// The caller holds g.lock and gives up ownership. The stock flag must be set before the call, or
// the object is counted as live.
HGDIOBJ Add(Gdi& g, std::unique_ptr<Object> object) {
    const uintptr_t handle = g.next;
    g.next += 0x10;
    if (!object->stock) {
        if (object->kind == Kind::DC)
            ++g.liveDCs;
        else
            ++g.live;
    }
    g.objects.emplace(handle, std::move(object));
    return reinterpret_cast<HGDIOBJ>(handle);
}

// Null for a null or unknown handle and for an object of another kind. The pointer holds while
// g.lock is held and the object stays in the table; adding others doesn't move it, since the table
// stores pointers.
template <class T>
T* Get(Gdi& g, HGDIOBJ handle, Kind kind) {
    auto it = g.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == g.objects.end() || it->second->kind != kind) return nullptr;
    return static_cast<T*>(it->second.get());
}

Object* GetAny(Gdi& g, HGDIOBJ handle) {
    auto it = g.objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == g.objects.end() ? nullptr : it->second.get();
}

// Destroys the object, so pointers from Get are dead afterwards. Whether it is stock or still
// selected is for the caller to check; only the counts are kept right here, and they must be read
// from the object before the erase.
void Remove(Gdi& g, HGDIOBJ handle) {
    auto it = g.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == g.objects.end()) return;
    if (!it->second->stock) {
        if (it->second->kind == Kind::DC)
            --g.liveDCs;
        else
            --g.live;
    }
    g.objects.erase(it);
}

// Rows are padded to 4 bytes, except the 8-bit DIB sections, whose rows are exactly width bytes
// (packed) so that the framework's index arrays can live in them.
std::unique_ptr<BitmapObject> MakeBitmap(int width, int height, int bpp, bool topDown, bool packed = false) {
    // Two depths are accepted, and the pixel count must stay below 2^30. The product is formed in
    // 64 bits, because two large int sizes could wrap to a small number and pass.
    if (width <= 0 || height <= 0 || (bpp != 32 && bpp != 8) || int64_t(width) * height >= (int64_t(1) << 30))
        return nullptr;
    auto b = std::make_unique<BitmapObject>();
    b->width = width;
    b->height = height;
    b->bpp = bpp;
    // At 8 bits a width of 5 gives (40 + 31) / 32 = 2 words, so 8 bytes a row, or 5 bytes when
    // packed. At 32 bits the padding adds nothing: width 3 gives 12 bytes.
    b->stride = packed && bpp == 8 ? width : ((width * bpp + 31) / 32) * 4;
    b->topDown = topDown;
    // calloc, so a new bitmap starts black with zero alpha.
    b->bits = static_cast<uint8_t*>(std::calloc(size_t(b->stride) * size_t(height), 1));
    if (!b->bits) return nullptr;
    return b;
}

// The packed flag is recovered from the stride, since both bitmaps need the same row length for
// the single memcpy below. Selection and stock state are not carried over: the copy starts
// unselected.
std::unique_ptr<BitmapObject> CopyBitmap(const BitmapObject& source) {
    auto b = MakeBitmap(source.width, source.height, source.bpp, source.topDown,
                        source.bpp == 8 && source.stride == source.width);
    if (!b) return nullptr;
    std::memcpy(b->bits, source.bits, size_t(source.stride) * size_t(source.height));
    std::memcpy(b->colors, source.colors, sizeof(b->colors));
    return b;
}

void InitStock(Gdi& g) {
    // The first slot tells whether the set exists, so calls after the first return at once.
    // Functions that read g.stock call this under the same lock beforehand.
    if (g.stock[0]) return;
    const COLORREF brushes[5] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64),
                                 RGB(0, 0, 0)};
    for (int i = 0; i < 5; ++i) {
        auto b = std::make_unique<BrushObject>();
        b->stock = true;
        b->color = brushes[i];
        g.stock[i] = Add(g, std::move(b));
    }
    auto nb = std::make_unique<BrushObject>();
    nb->stock = true;
    nb->null = true;
    g.stock[NULL_BRUSH] = Add(g, std::move(nb));
    const COLORREF pens[2] = {RGB(255, 255, 255), RGB(0, 0, 0)};
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<PenObject>();
        p->stock = true;
        p->color = pens[i];
        g.stock[WHITE_PEN + i] = Add(g, std::move(p));
    }
    auto np = std::make_unique<PenObject>();
    np->stock = true;
    np->style = PS_NULL;
    g.stock[NULL_PEN] = Add(g, std::move(np));
    auto bitmap = MakeBitmap(1, 1, 32, true);
    // As stock it can be held by several memory DCs at the same time, which SelectObject forbids
    // for other bitmaps.
    bitmap->stock = true;
    g.defaultBitmap = Add(g, std::move(bitmap));
}

// Where a DC draws: its pixels and their layout. Window and screen DCs draw on the window
// manager's screens, read under its lock.
struct Surface {
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    int bpp = 32;
    bool topDown = true;
    const RGBQUAD* colors = nullptr;

    // y counts from the top in either layout: in a bottom-up bitmap 10 rows high, row 0 is the
    // tenth row in memory. Nothing is checked, so y must lie in [0, height).
    uint8_t* Row(int y) const { return bits + size_t(topDown ? y : height - 1 - y) * size_t(stride); }
    // The pixel as 0xAARRGGBB whatever the depth. An 8-bit surface needs its colour table here, so
    // colors may be null for 32 bits only.
    uint32_t Get(int x, int y) const {
        if (bpp == 32) return reinterpret_cast<const uint32_t*>(Row(y))[x];
        const RGBQUAD& c = colors[Row(y)[x]];
        return uint32_t(c.rgbBlue) | uint32_t(c.rgbGreen) << 8 | uint32_t(c.rgbRed) << 16 |
               uint32_t(c.rgbReserved) << 24;
    }
    // Coordinates must already be clipped. On an 8-bit surface each call searches the whole table,
    // which makes it far slower than a 32-bit write.
    void Put(int x, int y, uint32_t pixel) const {
        if (bpp == 32) {
            reinterpret_cast<uint32_t*>(Row(y))[x] = pixel;
            return;
        }
        // The nearest colour of the table.
        int best = 0;
        int bestDistance = INT32_MAX;
        for (int i = 0; i < 256; ++i) {
            const int db = int(colors[i].rgbBlue) - int(pixel & 255);
            const int dg = int(colors[i].rgbGreen) - int((pixel >> 8) & 255);
            const int dr = int(colors[i].rgbRed) - int((pixel >> 16) & 255);
            const int d = db * db + dg * dg + dr * dr;
            // The strict comparison keeps the lowest index among equally near colours. Alpha plays
            // no part. The largest distance, 3 * 255 * 255 = 195075, fits an int easily.
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        Row(y)[x] = uint8_t(best);
    }
};

// A locked view of what a DC draws on; holds the window manager's lock for window and screen DCs.
struct Target {
    Surface surface;
    DCObject* dc = nullptr;
    // Released when the Target goes out of scope. Callers declare the Target after the guard on
    // g.lock, so the two locks are dropped in the reverse of the order they were taken.
    std::unique_lock<std::mutex> wmLock;
    std::vector<uint32_t> desktop;
    bool ok = false;
};

// What screen DCs draw on, kept between calls until the pixel count changes, when it starts again
// as opaque black. Open calls it with the window manager's lock held, which also guards this
// buffer.
std::vector<uint32_t>& DesktopScreen(int width, int height) {
    static std::vector<uint32_t> screen;
    if (screen.size() != size_t(width) * size_t(height))
        screen.assign(size_t(width) * size_t(height), 0xFF000000u);
    return screen;
}

// The caller holds g.lock. False when the DC is unknown, its bitmap or window is gone, or the
// window has no surface yet; the drawing calls then fail without touching a pixel.
bool Open(Gdi& g, HDC hdc, Target& t) {
    t.dc = Get<DCObject>(g, hdc, Kind::DC);
    if (!t.dc) return false;
    if (t.dc->dcKind == DCKind::Memory) {
        BitmapObject* b = Get<BitmapObject>(g, t.dc->bitmap, Kind::Bitmap);
        if (!b) return false;
        t.surface = {b->bits, b->width, b->height, b->stride, b->bpp, b->topDown, b->colors};
        t.ok = true;
        return true;
    }
    State& s = GetState();
    // Stays locked in the Target after the return, since the screen's pixels are used through the
    // raw pointer set below.
    t.wmLock = std::unique_lock<std::mutex>(s.lock);
    if (t.dc->dcKind == DCKind::Screen) {
        const RECT& m = s.monitors[0].monitor;
        std::vector<uint32_t>& screen = DesktopScreen(m.right - m.left, m.bottom - m.top);
        t.surface = {reinterpret_cast<uint8_t*>(screen.data()),
                     int(m.right - m.left),
                     int(m.bottom - m.top),
                     int(m.right - m.left) * 4,
                     32,
                     true,
                     nullptr};
        t.ok = true;
        return true;
    }
    // The window is looked up at each use because it can be destroyed while a DC for it still
    // exists.
    Window* w = Find(s, t.dc->hwnd);
    if (!w) return false;
    Window* root = SurfaceWindow(s, w);
    if (!root || root->screen.empty()) return false;
    const POINT o = ScreenOrigin(s, w);
    const POINT ro = ScreenOrigin(s, root);
    // With the window at (110, 60) and the surface's window at (100, 50), the origin is (10, 10),
    // and DC pixel (0, 0) lands on surface pixel (10, 10).
    t.dc->origin = {o.x - ro.x, o.y - ro.y};
    t.surface = {reinterpret_cast<uint8_t*>(root->screen.data()),
                 root->screenWidth,
                 root->screenHeight,
                 root->screenWidth * 4,
                 32,
                 true,
                 nullptr};
    t.ok = true;
    return true;
}

// Calls f(x0, x1) with surface coordinates for every visible piece of DC row y, [x0, x1) in DC
// coordinates.
template <class F>
void ForSpans(const Target& t, int y, int x0, int x1, F&& f) {
    // Cuts a row by the DC's bounds, the surface and the clip region in turn. Since f gets only
    // coordinates inside the surface, Row, Get and Put can do without checks of their own.
    const DCObject& dc = *t.dc;
    if (y < dc.bounds.top || y >= dc.bounds.bottom) return;
    const int sy = y + dc.origin.y;
    if (sy < 0 || sy >= t.surface.height) return;
    // -origin.x is the DC column that falls on surface column 0. With an origin of 10 and a
    // surface 100 wide, the surface covers DC columns [-10, 90), and bounds starting at 0 leave
    // [0, 90).
    int lo = std::max({x0, int(dc.bounds.left), int(-dc.origin.x)});
    int hi = std::min({x1, int(dc.bounds.right), int(t.surface.width - dc.origin.x)});
    if (lo >= hi) return;
    if (!dc.clip) {
        f(lo + dc.origin.x, hi + dc.origin.x, sy);
        return;
    }
    const Region::Spans* row = dc.clip->Row(y);
    if (!row) return;
    // One call of f per piece, so f may run several times for one row, or not at all.
    for (const auto& [a, b] : *row) {
        const int l = std::max(lo, a), h = std::min(hi, b);
        if (l < h) f(l + dc.origin.x, h + dc.origin.x, sy);
    }
}

// GDI writes colours with a zero alpha byte, as the system does on 32-bit bitmaps.
uint32_t PixelOf(COLORREF c) {
    // COLORREF keeps red in the low byte, pixels keep blue there: RGB(255, 0, 0) is 0x000000FF and
    // becomes 0x00FF0000.
    return uint32_t(GetBValue(c)) | uint32_t(GetGValue(c)) << 8 | uint32_t(GetRValue(c)) << 16;
}

void FillSpans(const Target& t, int y, int x0, int x1, uint32_t pixel) {
    ForSpans(t, y, x0, x1, [&](int a, int b, int sy) {
        if (t.surface.bpp == 32) {
            std::fill_n(reinterpret_cast<uint32_t*>(t.surface.Row(sy)) + a, b - a, pixel);
            return;
        }
        for (int x = a; x < b; ++x)
            t.surface.Put(x, sy, pixel);
    });
}

void ResetBounds(DCObject& dc, int width, int height) {
    dc.bounds = {0, 0, width, height};
}

// Null for a null pen and for a pen no longer in the table; callers take either as no outline.
PenObject* PenOf(Gdi& g, DCObject& dc) {
    PenObject* p = Get<PenObject>(g, dc.pen, Kind::Pen);
    return p && p->style != PS_NULL ? p : nullptr;
}

// Null for the null brush and for a deleted one, so callers leave the inside of a shape as it was.
BrushObject* BrushOf(Gdi& g, DCObject& dc) {
    BrushObject* b = Get<BrushObject>(g, dc.brush, Kind::Brush);
    return b && !b->null ? b : nullptr;
}

// The DC rows [top, bottom) and columns [left, right) that reach the surface: every drawing
// call visits only these, so a shape or a destination far larger than the target costs no more
// than the target.
struct Visible {
    int64_t left, top, right, bottom;
};

Visible VisibleOf(const Target& t) {
    const DCObject& dc = *t.dc;
    // 64 bits, because negating or subtracting an origin near the int limits would overflow. The
    // result can be empty, with right <= left or bottom <= top, which callers test. The clip
    // region is left to ForSpans.
    return {std::max<int64_t>(dc.bounds.left, -int64_t(dc.origin.x)),
            std::max<int64_t>(dc.bounds.top, -int64_t(dc.origin.y)),
            std::min<int64_t>(dc.bounds.right, int64_t(t.surface.width) - dc.origin.x),
            std::min<int64_t>(dc.bounds.bottom, int64_t(t.surface.height) - dc.origin.y)};
}

// A row's spans with touching ones joined, so that a pixel's left and right neighbours are
// inside exactly when they lie in its own run.
void JoinTouching(const Region::Spans* row, Region::Spans& out) {
    out.clear();
    if (!row) return;
    for (const auto& span : *row) {
        if (span.second <= span.first) continue;
        // [0, 3) and [3, 5) become [0, 5). Left apart, pixels 2 and 3 would look like run ends and
        // be drawn as outline in the middle of the shape. The spans must come sorted by their
        // start.
        if (!out.empty() && out.back().second >= span.first)
            out.back().second = std::max(out.back().second, span.second);
        else
            out.push_back(span);
    }
}

// Draws a filled shape given by its row spans: the outline (pixels of the shape with a neighbour
// outside it) in the pen's colour, the rest in the brush's. Only the visible rows are built (and
// one more on each side, for the outline test), and only the visible columns visited. A run's
// inside is where the rows above and below cover it too, less its two ends; the outline is the
// rest of the run. Both are filled as spans.
void DrawShape(Gdi& g, Target& t, int top, int bottom, const std::function<void(int, Region::Spans&)>& rows) {
    PenObject* pen = PenOf(g, *t.dc);
    BrushObject* brush = BrushOf(g, *t.dc);
    if (!pen && !brush) return;
    const Visible v = VisibleOf(t);
    if (v.right <= v.left || v.bottom <= v.top) return;
    // On a surface of 100 rows, a shape over [-500, 500) is built for [-1, 101). Without the extra
    // rows, the first and last visible rows would seem to have nothing beyond them and turn wholly
    // into outline.
    const int from = int(std::max<int64_t>(top, v.top - 1)),
              to = int(std::min<int64_t>(bottom, v.bottom + 1));
    Region shape = Region::FromRows(from, to, rows);
    if (shape.IsEmpty()) return;
    const uint32_t penPixel = pen ? PixelOf(pen->color) : 0;
    const uint32_t brushPixel = brush ? PixelOf(brush->color) : 0;
    // Fills [x0, x1) of row y with the pixel, inside the visible columns.
    auto fill = [&](int y, int64_t x0, int64_t x1, uint32_t pixel) {
        x0 = std::max<int64_t>(x0, v.left);
        x1 = std::min<int64_t>(x1, v.right);
        if (x0 < x1) FillSpans(t, y, int(x0), int(x1), pixel);
    };
    Region::Spans above, here, below, inside;
    // The rows to draw, without the neighbour rows that were built for the test alone.
    const int first = int(std::max<int64_t>(shape.top, v.top));
    const int last = int(std::min<int64_t>(shape.Bottom(), v.bottom));
    if (first >= last) return;
    // Three joined rows move down the shape together: the one being drawn and its two neighbours.
    // A row outside the shape comes out as an empty list, which makes the shape's first and last
    // rows all outline.
    JoinTouching(shape.Row(first - 1), above);
    JoinTouching(shape.Row(first), here);
    for (int y = first; y < last; ++y) {
        JoinTouching(shape.Row(y + 1), below);
        for (const auto& [a, b] : here) {
            // With no outline to tell apart, the run is filled whole.
            if (!pen) {
                fill(y, a, b, brushPixel);
                continue;
            }
            // The inside of the run: [a + 1, b - 1) covered above and below.
            inside.clear();
            // Run [2, 10) with [0, 9) above and [4, 12) below: less its ends it is [3, 9), the row
            // above leaves [3, 9), the row below [4, 9). So the pen gets [2, 4) and [9, 10), the
            // brush [4, 9).
            for (const auto& [ua, ub] : above) {
                const int64_t lo = std::max<int64_t>({int64_t(a) + 1, ua}),
                              hi = std::min<int64_t>({int64_t(b) - 1, ub});
                if (lo >= hi) continue;
                for (const auto& [da, db] : below) {
                    const int64_t l = std::max<int64_t>(lo, da), h = std::min<int64_t>(hi, db);
                    if (l < h) inside.emplace_back(int32_t(l), int32_t(h));
                }
            }
            std::sort(inside.begin(), inside.end());
            // Walks the run from left to right, with the pen filling the gaps before, between and
            // after the inside pieces. This needs the pieces in order, hence the sort above.
            int64_t x = a;
            for (const auto& [ia, ib] : inside) {
                fill(y, x, ia, penPixel);
                if (brush) fill(y, ia, ib, brushPixel);
                x = ib;
            }
            fill(y, x, b, penPixel);
        }
        // Moves the window one row down by swapping buffers, so nothing is built twice. The list
        // left in below is stale until JoinTouching clears it on the next pass.
        std::swap(above, here);
        std::swap(here, below);
    }
}

// Negative sizes fail as well: block transfers here don't mirror.
bool ValidRect(int width, int height) {
    return width > 0 && height > 0;
}

} // namespace

HDC CreateWindowDC(HWND hwnd, const RECT* clip) {
    int width = 0, height = 0;
    {
        // This lock is given up before g.lock is taken. Open locks in the order g.lock, then this
        // one, so holding both here the other way round could deadlock.
        State& s = GetState();
        std::lock_guard<std::mutex> guard(s.lock);
        Window* w = Find(s, hwnd);
        if (!w) return nullptr;
        width = w->rect.right - w->rect.left;
        height = w->rect.bottom - w->rect.top;
    }
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    InitStock(g);
    auto dc = std::make_unique<DCObject>();
    dc->dcKind = DCKind::Window;
    dc->hwnd = hwnd;
    ResetBounds(*dc, width, height);
    // clip is in DC coordinates and can only narrow the bounds. If the two don't meet, the bounds
    // end up empty and drawing has no effect.
    if (clip) {
        dc->bounds.left = std::max(dc->bounds.left, clip->left);
        dc->bounds.top = std::max(dc->bounds.top, clip->top);
        dc->bounds.right = std::min(dc->bounds.right, clip->right);
        dc->bounds.bottom = std::min(dc->bounds.bottom, clip->bottom);
    }
    dc->pen = g.stock[BLACK_PEN];
    dc->brush = g.stock[WHITE_BRUSH];
    return Add(g, std::move(dc));
}

// Drops the DC without presenting the window, which ReleaseDC does for its callers.
void ReleaseWindowDC(HDC dc) {
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    if (Get<DCObject>(g, dc, Kind::DC)) Remove(g, dc);
}

bool RegionContains(const Region* region, int x, int y) {
    return region && region->Contains(x, y);
}

// The counterpart of TakeRegion, whose result is made with new.
void DeleteRegion(Region* region) {
    delete region;
}

// Moves the region out of its handle. The handle is gone afterwards, and the caller owns the
// result. Null, with nothing changed, when the handle is no region. DCs clipped by it earlier have
// their own Region and are not affected.
Region* TakeRegion(HRGN handle) {
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    RegionObject* r = Get<RegionObject>(g, handle, Kind::Region);
    if (!r) return nullptr;
    Region* taken = new Region(std::move(r->region));
    Remove(g, handle);
    return taken;
}

} // namespace win32

using namespace win32;

namespace {

// Turns a handle into a number for the argument lists of GdiCallFails.
int64_t H(const void* handle) {
    return int64_t(reinterpret_cast<intptr_t>(handle));
}

} // namespace

// Bitmaps, pens, brushes, regions and icons that have a handle. Stock objects and the pointers of
// LoadCursorW are not counted, nor are DCs.
int32_t Win32GetGdiObjectCount() {
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    return g.live;
}

int32_t Win32GetDCCount() {
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    return g.liveDCs;
}

HDC CreateCompatibleDC(HDC other) {
    // Asked before g.lock is taken and before the table changes, so a call failed here has created
    // and altered nothing. The other calls that ask keep this order.
    if (GdiCallFails("CreateCompatibleDC", {H(other)})) return nullptr;
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    InitStock(g);
    auto dc = std::make_unique<DCObject>();
    // Until a bitmap is selected, the DC can draw on one pixel only. The other DC has no influence
    // on the new one.
    dc->bitmap = g.defaultBitmap;
    ResetBounds(*dc, 1, 1);
    dc->pen = g.stock[BLACK_PEN];
    dc->brush = g.stock[WHITE_BRUSH];
    return Add(g, std::move(dc));
}

BOOL DeleteDC(HDC hdc) {
    if (GdiCallFails("DeleteDC", {H(hdc)})) return FALSE;
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    DCObject* dc = Get<DCObject>(g, hdc, Kind::DC);
    // Window and screen DCs are refused here; they go through ReleaseDC.
    if (!dc || dc->dcKind != DCKind::Memory) return FALSE;
    // Without this the bitmap would stay marked as held by a DC that no longer exists, and
    // DeleteObject would refuse it from then on.
    if (BitmapObject* b = Get<BitmapObject>(g, dc->bitmap, Kind::Bitmap)) b->selectedIn = nullptr;
    Remove(g, hdc);
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    if (GdiCallFails("GetDC", {H(hwnd)})) return nullptr;
    if (hwnd) return CreateWindowDC(hwnd, nullptr);
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    InitStock(g);
    auto dc = std::make_unique<DCObject>();
    dc->dcKind = DCKind::Screen;
    {
        // Taken inside g.lock, the same order as in Open.
        State& s = GetState();
        std::lock_guard<std::mutex> wm(s.lock);
        const RECT& m = s.monitors[0].monitor;
        ResetBounds(*dc, m.right - m.left, m.bottom - m.top);
    }
    dc->pen = g.stock[BLACK_PEN];
    dc->brush = g.stock[WHITE_BRUSH];
    return Add(g, std::move(dc));
}

int ReleaseDC(HWND hwnd, HDC hdc) {
    if (GdiCallFails("ReleaseDC", {H(hwnd), H(hdc)})) return 0;
    {
        Gdi& g = G();
        std::lock_guard<std::mutex> guard(g.lock);
        DCObject* dc = Get<DCObject>(g, hdc, Kind::DC);
        // The reverse of the test in DeleteDC: a memory DC is refused.
        if (!dc || dc->dcKind == DCKind::Memory) return 0;
        Remove(g, hdc);
    }
    // The block above has ended, so PresentWindow runs without g.lock.
    if (hwnd) PresentWindow(hwnd, nullptr);
    return 1;
}

// Returns what was selected before, so the caller can put it back. A region is the exception: its
// result is the region's kind, not a handle. Null means that nothing was changed.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    if (GdiCallFails("SelectObject", {H(hdc), H(object)})) return nullptr;
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    DCObject* dc = Get<DCObject>(g, hdc, Kind::DC);
    Object* o = GetAny(g, object);
    if (!dc || !o) return nullptr;
    switch (o->kind) {
    case Kind::Pen:
        return std::exchange(dc->pen, object);
    case Kind::Brush:
        return std::exchange(dc->brush, object);
    case Kind::Bitmap: {
        if (dc->dcKind != DCKind::Memory) return nullptr;
        auto* b = static_cast<BitmapObject*>(o);
        if (b->selectedIn && b->selectedIn != hdc && !b->stock) return nullptr; // one DC at a time
        // The old bitmap is unmarked before the new one is marked. When the same bitmap is
        // selected again, the other order would leave it unmarked while in use.
        if (BitmapObject* old = Get<BitmapObject>(g, dc->bitmap, Kind::Bitmap)) old->selectedIn = nullptr;
        if (!b->stock) b->selectedIn = hdc;
        // The drawing area follows the new bitmap's size; a clip region set earlier stays in
        // force.
        ResetBounds(*dc, b->width, b->height);
        return std::exchange(dc->bitmap, object);
    }
    case Kind::Region: {
        // The DC gets its own Region, so the handle can be changed or deleted afterwards without
        // moving the clip.
        dc->clip = static_cast<RegionObject*>(o)->region;
        return reinterpret_cast<HGDIOBJ>(uintptr_t(dc->clip->Kind()));
    }
    default:
        return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ object) {
    if (GdiCallFails("DeleteObject", {H(object)})) return FALSE;
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    Object* o = GetAny(g, object);
    // DCs and icons have their own calls to delete them, so they are refused here.
    if (!o || o->kind == Kind::DC || o->kind == Kind::Icon) return FALSE;
    if (o->stock) return TRUE;
    // A bitmap held by a DC must first be replaced there by selecting another one. Pens, brushes
    // and regions have no such rule.
    if (o->kind == Kind::Bitmap && static_cast<BitmapObject*>(o)->selectedIn) return FALSE;
    Remove(g, object);
    return TRUE;
}

HGDIOBJ GetStockObject(int index) {
    if (GdiCallFails("GetStockObject", {index})) return nullptr;
    if (index < 0 || index > NULL_PEN) return nullptr;
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    InitStock(g);
    return g.stock[index];
}

int GetObjectW(HGDIOBJ object, int size, void* out) {
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    BitmapObject* b = Get<BitmapObject>(g, object, Kind::Bitmap);
    // Bitmaps are the only kind described; other objects and a buffer too small for a BITMAP give
    // 0.
    if (!b || !out || size < int(sizeof(BITMAP))) return 0;
    BITMAP info;
    info.bmWidth = b->width;
    info.bmHeight = b->height;
    info.bmWidthBytes = b->stride;
    info.bmBitsPixel = WORD(b->bpp);
    // Points at the live pixels, so it is good only as long as the bitmap exists.
    info.bmBits = b->bits;
    std::memcpy(out, &info, sizeof(info));
    return int(sizeof(BITMAP));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
    if (GdiCallFails("CreateDIBSection",
                     {info ? info->bmiHeader.biWidth : 0, info ? info->bmiHeader.biHeight : 0,
                      info ? info->bmiHeader.biBitCount : 0})) {
        if (bits) *bits = nullptr;
        return nullptr;
    }
    if (bits) *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS || info->bmiHeader.biCompression != BI_RGB) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // Has to come before the sign change below: -INT32_MIN doesn't fit an int.
    if (h.biHeight == INT32_MIN) return nullptr;
    // A negative height marks a top-down image: -480 makes 480 rows with the first row first in
    // memory. The pixels are allocated before g.lock is taken.
    auto b =
        MakeBitmap(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight, h.biBitCount, h.biHeight < 0, true);
    if (!b) return nullptr;
    if (b->bpp == 8) {
        // A count of 0 stands for the full table of 256, and larger counts are cut to that.
        // Entries past the count stay zero, which is black.
        const DWORD used = h.biClrUsed ? std::min<DWORD>(h.biClrUsed, 256) : 256;
        for (DWORD i = 0; i < used; ++i)
            b->colors[i] = info->bmiColors[i];
    }
    // The caller writes straight into the bitmap's memory, which the bitmap still owns: the
    // pointer dies with DeleteObject.
    if (bits) *bits = b->bits;
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    return Add(g, std::move(b));
}

// A 32-bit, top-down bitmap whatever the DC is.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    auto b = MakeBitmap(width, height, 32, true);
    if (!b) return nullptr;
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    return Add(g, std::move(b));
}

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
    if (GdiCallFails("GetDIBits", {H(bitmap), start, lines})) return 0;
    if (!info || usage != DIB_RGB_COLORS || info->bmiHeader.biCompression != BI_RGB) return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biBitCount != 32 && h.biBitCount != 8) return 0;
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    if (!Get<DCObject>(g, hdc, Kind::DC)) return 0;
    BitmapObject* b = Get<BitmapObject>(g, bitmap, Kind::Bitmap);
    // There is no scaling: the header must repeat the bitmap's size, and the sign of its height
    // only chooses the row order.
    if (!b || h.biWidth != b->width || (h.biHeight != b->height && h.biHeight != -b->height)) return 0;
    if (start >= UINT(b->height)) return 0;
    // Cut to what the bitmap has: with a height of 10 and a start of 8, a request for 5 lines
    // gives 2. The check of start above keeps the unsigned subtraction from wrapping.
    lines = std::min<UINT>(lines, UINT(b->height) - start);
    if (lines == 0) return 0;
    // Without a buffer only the count is reported, and the colour table is left alone.
    if (!bits) return int(lines);
    const bool topDown = h.biHeight < 0;
    const int bpp = h.biBitCount;
    // Rows of the result are padded to 4 bytes even if the bitmap's own are packed: an 8-bit image
    // 5 wide takes 8 bytes a row in the caller's buffer.
    const size_t stride = size_t((b->width * bpp + 31) / 32) * 4;
    const Surface from{b->bits, b->width, b->height, b->stride, b->bpp, b->topDown, b->colors};
    // Writes 256 entries, so an 8-bit request needs a header with room for a full table. A 32-bit
    // source gets a grey ramp, where entry i is the grey i.
    if (bpp == 8) {
        if (b->bpp == 8)
            for (int i = 0; i < 256; ++i)
                info->bmiColors[i] = b->colors[i];
        else
            for (int i = 0; i < 256; ++i)
                info->bmiColors[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    }
    // Scan line i of the result is bitmap row start + i counted from the bottom, or from the top
    // for a top-down request.
    for (UINT i = 0; i < lines; ++i) {
        const int scan = int(start + i);
        const int y = topDown ? scan : b->height - 1 - scan;
        uint8_t* out = static_cast<uint8_t*>(bits) + stride * i;
        for (int x = 0; x < b->width; ++x) {
            if (bpp == 32) {
                reinterpret_cast<uint32_t*>(out)[x] = from.Get(x, y);
            } else if (b->bpp == 8) {
                out[x] = from.Row(y)[x];
            } else {
                const uint32_t p = from.Get(x, y);
                // The mean of the three channels, rounded to nearest by the + 1: a sum of 61 gives
                // 20, a sum of 62 gives 21. It can serve as the index because the table written
                // above is the ramp.
                out[x] = uint8_t(((p & 255) + ((p >> 8) & 255) + ((p >> 16) & 255) + 1) / 3);
            }
        }
    }
    return int(lines);
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    Target t;
    if (!Open(g, hdc, t)) return 0xFFFFFFFF;
    const int sx = x + t.dc->origin.x, sy = y + t.dc->origin.y;
    if (x < t.dc->bounds.left || x >= t.dc->bounds.right || y < t.dc->bounds.top ||
        y >= t.dc->bounds.bottom || sx < 0 || sy < 0 || sx >= t.surface.width || sy >= t.surface.height)
        return 0xFFFFFFFF;
    const uint32_t p = t.surface.Get(sx, sy);
    // Back to COLORREF order, with red in the low byte; the pixel's alpha is dropped.
    return RGB((p >> 16) & 255, (p >> 8) & 255, p & 255);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    Target t;
    if (!Open(g, hdc, t)) return 0xFFFFFFFF;
    // Drawn as a span of one pixel, so bounds, clip and the choice of the nearest table colour
    // work as for fills.
    FillSpans(t, y, x, x + 1, PixelOf(color));
    return color;
}

HPEN CreatePen(int style, int width, COLORREF color) {
    if (GdiCallFails("CreatePen", {style, width, color})) return nullptr;
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    auto p = std::make_unique<PenObject>();
    // Dashed and other styles are drawn solid; PS_NULL is the only one kept apart.
    p->style = style == PS_NULL ? PS_NULL : PS_SOLID;
    // A width of 0 becomes 1, the thinnest line.
    p->width = std::max(1, width);
    p->color = color & 0xFFFFFF;
    return Add(g, std::move(p));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    if (GdiCallFails("CreateSolidBrush", {color})) return nullptr;
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    auto b = std::make_unique<BrushObject>();
    b->color = color & 0xFFFFFF;
    return Add(g, std::move(b));
}

namespace {

// The operations with a source work on all 32 bits, alpha included, while those that produce white
// or invert the target clear the alpha byte.
uint32_t Rop(uint32_t src, uint32_t dst, DWORD rop, uint32_t pattern) {
    switch (rop) {
    case SRCCOPY:
        return src;
    case SRCPAINT:
        return src | dst;
    case SRCAND:
        return src & dst;
    case SRCINVERT:
        return src ^ dst;
    case PATCOPY:
        return pattern;
    case BLACKNESS:
        return 0;
    case WHITENESS:
        return 0x00FFFFFF;
    case DSTINVERT:
        // 0xFF102030 becomes 0x00EFDFCF.
        return ~dst & 0x00FFFFFF;
    default:
        return src;
    }
}

// Tells Transfer whether it needs the source DC. For the other operations src isn't looked at and
// may be null.
bool UsesSource(DWORD rop) {
    return rop == SRCCOPY || rop == SRCPAINT || rop == SRCAND || rop == SRCINVERT;
}

// The blends of AlphaBlend on 32-bit rows, n pixels: the source pixel of target pixel i is
// srow[map[i]]. Every channel follows the integer formula of the call; the SSE2 forms compute
// the same values two pixels at a time (v / 255 for v <= 65534 is (v + 1 + (v >> 8)) >> 8).
enum class BlendKind { Premultiplied, PremultipliedScaled, Constant };

// One pixel, channel by channel. BlendPair must give the same values to the bit, since a row of
// odd length is finished here and its last pixel would otherwise differ from the rest.
inline uint32_t BlendPixel(BlendKind kind, uint32_t sp, uint32_t dp, uint32_t t) {
    uint32_t out = 0;
    switch (kind) {
    case BlendKind::Premultiplied: {
        // (c 255 + 127) / 255 = c: the source as it is.
        const uint32_t keep = 255 - (sp >> 24);
        for (int shift = 0; shift < 32; shift += 8) {
            // With source alpha 128, source channel 100 and target channel 200: keep is 127, (200
            // * 127 + 127) / 255 = 100, and the result is 200. The limit matters when a source
            // channel is larger than its alpha allows, as the sum can then pass 255.
            const uint32_t v = ((sp >> shift) & 255) + (((dp >> shift) & 255) * keep + 127) / 255;
            out |= (v > 255 ? 255 : v) << shift;
        }
        break;
    }
    case BlendKind::PremultipliedScaled: {
        // The constant alpha scales the source first. Source alpha 128 with t = 128 gives 64, so
        // keep is 191; a source channel of 64 becomes 32, a target channel of 200 becomes 150, and
        // the result is 182.
        const uint32_t alpha = ((sp >> 24) * t + 127) / 255;
        const uint32_t keep = 255 - alpha;
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t c = (((sp >> shift) & 255) * t + 127) / 255;
            const uint32_t v = c + (((dp >> shift) & 255) * keep + 127) / 255;
            out |= (v > 255 ? 255 : v) << shift;
        }
        break;
    }
    case BlendKind::Constant:
        // The two weights add up to 255, so the result can't pass 255 and needs no limit. The
        // alpha channel is blended like the colours.
        for (int shift = 0; shift < 32; shift += 8)
            out |= ((((sp >> shift) & 255) * t + ((dp >> shift) & 255) * (255 - t) + 127) / 255) << shift;
        break;
    }
    return out;
}

#if defined(__SSE2__)
// The largest input here is 255 * 255 + 127 = 65152, and the sum formed from it, 65407, still fits
// a 16-bit lane. Near a step, 509 gives 511 >> 8 = 1 and 510 gives 512 >> 8 = 2.
inline __m128i Divide255(__m128i v) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_set1_epi16(1)), _mm_srli_epi16(v, 8)), 8);
}

// Each pixel's alpha lane (channel 3) in all four of its lanes.
inline __m128i AlphaLanes(__m128i v) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// Takes two pixels in the low 8 bytes of s and d and returns two there. t holds the constant alpha
// in each lane and is not used for the plain premultiplied form.
inline __m128i BlendPair(BlendKind kind, __m128i s, __m128i d, __m128i t) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), half = _mm_set1_epi16(127);
    // Widens bytes to 16-bit lanes. Products go up to 65025, so the low half that mullo keeps is
    // the whole product.
    s = _mm_unpacklo_epi8(s, zero);
    d = _mm_unpacklo_epi8(d, zero);
    __m128i out;
    switch (kind) {
    case BlendKind::Premultiplied: {
        const __m128i keep = _mm_sub_epi16(full, AlphaLanes(s));
        out = _mm_add_epi16(s, Divide255(_mm_add_epi16(_mm_mullo_epi16(d, keep), half)));
        break;
    }
    case BlendKind::PremultipliedScaled: {
        const __m128i c = Divide255(_mm_add_epi16(_mm_mullo_epi16(s, t), half));
        const __m128i keep = _mm_sub_epi16(full, AlphaLanes(c));
        out = _mm_add_epi16(c, Divide255(_mm_add_epi16(_mm_mullo_epi16(d, keep), half)));
        break;
    }
    default:
        out = Divide255(_mm_add_epi16(
            _mm_add_epi16(_mm_mullo_epi16(s, t), _mm_mullo_epi16(d, _mm_sub_epi16(full, t))), half));
        break;
    }
    // Sums above 255 saturate as the formula's limit does.
    return _mm_packus_epi16(out, zero);
}
#endif

// map[i] gives a column in srow, and drow already starts at the first target pixel. contiguous
// promises that the columns follow one another, and t must lie in 0 to 255.
void BlendRow(BlendKind kind, const uint32_t* srow, const int32_t* map, uint32_t* drow, int n, uint32_t t,
              bool contiguous) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i tt = _mm_set1_epi16(int16_t(t));
    for (; i + 2 <= n; i += 2) {
        // With consecutive columns one 8-byte load fetches both pixels. When stretching, the two
        // may be apart or the same, so they are gathered one by one.
        const __m128i s = contiguous ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(srow + map[i]))
                                     : _mm_set_epi32(0, 0, int(srow[map[i + 1]]), int(srow[map[i]]));
        const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(drow + i));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(drow + i), BlendPair(kind, s, d, tt));
    }
#endif
    // The odd last pixel, or the whole row where SSE2 isn't available.
    for (; i < n; ++i)
        drow[i] = BlendPixel(kind, srow[map[i]], drow[i], t);
}

// Copies with a mapping from target to source coordinates (nearest pixel).
bool Transfer(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
              DWORD rop, const BLENDFUNCTION* blend) {
    if (!ValidRect(width, height)) return FALSE;
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    const bool needSource = blend || UsesSource(rop);
    Target target;
    if (!Open(g, dst, target)) return FALSE;
    uint32_t pattern = 0;
    // Without a usable brush the pattern stays 0, so PATCOPY writes black.
    if (BrushObject* b = BrushOf(g, *target.dc)) pattern = PixelOf(b->color);
    // Only the rows and columns of the destination that reach the surface are visited.
    const Visible v = VisibleOf(target);
    // Counted from the destination's own corner: y = -30 and height 100 on 50 visible rows give
    // the rows [30, 80).
    const int64_t rowFrom = std::max<int64_t>(0, v.top - y), rowTo = std::min<int64_t>(height, v.bottom - y);
    const int64_t colFrom = std::max<int64_t>(0, v.left - x), colTo = std::min<int64_t>(width, v.right - x);
    // Drawing wholly out of sight succeeds, yet a bad source size still fails, as it would in
    // view.
    if (rowFrom >= rowTo || colFrom >= colTo) return needSource && !ValidRect(sw, sh) ? FALSE : TRUE;
    // These operations read at most the target and the pattern, so the source DC and its size are
    // not checked.
    if (!needSource) {
        for (int row = int(rowFrom); row < rowTo; ++row)
            ForSpans(target, y + row, int(x + colFrom), int(x + colTo), [&](int a, int b, int tsy) {
                for (int tx = a; tx < b; ++tx)
                    target.surface.Put(tx, tsy, Rop(0, target.surface.Get(tx, tsy), rop, pattern));
            });
        return TRUE;
    }
    if (!ValidRect(sw, sh)) return FALSE;
    DCObject* sdc = Get<DCObject>(g, src, Kind::DC);
    if (!sdc) return FALSE;
    Surface source;
    POINT sorigin{0, 0};
    std::vector<uint32_t> copy; // a window or screen source is read from a copy
    if (sdc->dcKind == DCKind::Memory) {
        BitmapObject* b = Get<BitmapObject>(g, sdc->bitmap, Kind::Bitmap);
        if (!b) return FALSE;
        source = {b->bits, b->width, b->height, b->stride, b->bpp, b->topDown, b->colors};
    } else {
        // A window target already holds the window manager's lock, and opening a window source
        // would lock that same mutex a second time, which std::mutex doesn't allow.
        if (target.dc->dcKind != DCKind::Memory) return FALSE; // window to window is not needed
        // The source's Target ends with this block and gives its lock back, after which the screen
        // may change or move. This is why the pixels are copied and source.bits is turned to the
        // copy.
        Target st;
        if (!Open(g, src, st)) return FALSE;
        source = st.surface;
        sorigin = st.dc->origin;
        copy.assign(reinterpret_cast<uint32_t*>(source.bits),
                    reinterpret_cast<uint32_t*>(source.bits) + size_t(source.width) * size_t(source.height));
        source.bits = reinterpret_cast<uint8_t*>(copy.data());
    }
    // A blend fails as a whole when its source rectangle sticks out, whereas a plain copy leaves
    // out the pixels without a source. The origin is subtracted because sx and sy are in DC
    // coordinates.
    if (blend) {
        // The source rectangle must lie inside its bitmap.
        if (sx < 0 || sy < 0 || sx + sw > source.width - sorigin.x || sy + sh > source.height - sorigin.y)
            return FALSE;
    }
    const bool same = width == sw && height == sh;
    const bool fast = source.bpp == 32 && target.surface.bpp == 32;
    // The source column of every visible target column, once per call (a source outside the
    // int range is marked -1: it lies outside the bitmap).
    std::vector<int32_t> columns(static_cast<size_t>(colTo - colFrom));
    for (int64_t col = colFrom; col < colTo; ++col) {
        // Takes the source pixel under the middle of each target pixel. From 4 columns to 2, the
        // targets 0 and 1 read columns 1 and 3; from 2 columns to 4, the targets read 0, 0, 1, 1.
        // Without scaling the column is taken directly.
        const int64_t at = int64_t(sx) + sorigin.x + (same ? col : (2 * col + 1) * sw / (2 * int64_t(width)));
        columns[size_t(col - colFrom)] = at < 0 || at > INT32_MAX ? -1 : int32_t(at);
    }
    for (int row = int(rowFrom); row < rowTo; ++row) {
        const int64_t ry = same ? row : (int64_t(2) * row + 1) * sh / (2 * int64_t(height));
        const int64_t py64 = int64_t(sy) + ry + sorigin.y;
        // Target rows with no source row behind them keep their pixels.
        if (py64 < 0 || py64 >= source.height) continue;
        const int py = int(py64);
        if (py < 0 || py >= source.height) continue;
        ForSpans(target, y + row, int(x + colFrom), int(x + colTo), [&](int a, int b, int tsy) {
            // Only the columns whose source lies inside the source bitmap.
            const int first = int(int64_t(a) - target.dc->origin.x - x - colFrom);
            // Source columns don't decrease from left to right, so bad ones can only sit at the
            // two ends and trimming there is enough. With sx = -2 and a width of 5, the columns
            // are -1, -1, 0, 1, 2; two are cut on the left and n is 3.
            while (a < b && (columns[size_t(first + (b - 1 - a))] < 0 ||
                             columns[size_t(first + (b - 1 - a))] >= source.width))
                --b;
            int lead = 0;
            while (a + lead < b &&
                   (columns[size_t(first + lead)] < 0 || columns[size_t(first + lead)] >= source.width))
                ++lead;
            a += lead;
            // Shifted along with a, so that map[i] belongs to target pixel a + i.
            const int32_t* map = columns.data() + first + lead;
            const int n = b - a;
            if (n <= 0) return;
            // Both sides have 32 bits, so whole rows are worked on through plain pointers without
            // a call to Get or Put for each pixel.
            if (fast) {
                const uint32_t* srow = reinterpret_cast<const uint32_t*>(source.Row(py));
                uint32_t* drow = reinterpret_cast<uint32_t*>(target.surface.Row(tsy)) + a;
                if (!blend && rop == SRCCOPY) {
                    if (same)
                        std::memcpy(drow, srow + map[0], size_t(n) * 4);
                    else
                        for (int i = 0; i < n; ++i)
                            drow[i] = srow[map[i]];
                    return;
                }
                if (blend) {
                    // Without AC_SRC_ALPHA the constant alone weighs the two images. A constant of
                    // 255 would scale the source by one, so the shorter form gives the same
                    // result.
                    const BlendKind kind = !(blend->AlphaFormat & AC_SRC_ALPHA) ? BlendKind::Constant
                                           : blend->SourceConstantAlpha == 255 ? BlendKind::Premultiplied
                                                                               : BlendKind::PremultipliedScaled;
                    BlendRow(kind, srow, map, drow, n, blend->SourceConstantAlpha, same);
                    return;
                }
                for (int i = 0; i < n; ++i)
                    drow[i] = Rop(srow[map[i]], drow[i], rop, pattern);
                return;
            }
            // At least one side has 8 bits: the source colour is read through its table, and the
            // result is matched to the nearest entry of the target's. The blends below repeat the
            // formulas of BlendPixel and have to be changed together with them.
            for (int i = 0; i < n; ++i) {
                const int tx = a + i;
                const uint32_t sp = source.Get(map[i], py);
                const uint32_t dp = target.surface.Get(tx, tsy);
                uint32_t out = 0;
                if (!blend) {
                    out = Rop(sp, dp, rop, pattern);
                } else if (blend->AlphaFormat & AC_SRC_ALPHA) {
                    const uint32_t t = blend->SourceConstantAlpha;
                    const uint32_t alpha = ((sp >> 24) * t + 127) / 255;
                    for (int shift = 0; shift < 32; shift += 8) {
                        const uint32_t c = (((sp >> shift) & 255) * t + 127) / 255;
                        out |=
                            std::min<uint32_t>(255, c + (((dp >> shift) & 255) * (255 - alpha) + 127) / 255)
                            << shift;
                    }
                } else {
                    const uint32_t t = blend->SourceConstantAlpha;
                    for (int shift = 0; shift < 32; shift += 8)
                        out |= ((((sp >> shift) & 255) * t + ((dp >> shift) & 255) * (255 - t) + 127) / 255)
                               << shift;
                }
                target.surface.Put(tx, tsy, out);
            }
        });
    }
    return TRUE;
}

} // namespace

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop) {
    if (GdiCallFails("BitBlt", {x, y, width, height, sx, sy, rop})) return FALSE;
    return Transfer(dst, x, y, width, height, src, sx, sy, width, height, rop, nullptr);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
                DWORD rop) {
    if (GdiCallFails("StretchBlt", {x, y, width, height, sx, sy, sw, sh, rop})) return FALSE;
    return Transfer(dst, x, y, width, height, src, sx, sy, sw, sh, rop, nullptr);
}

BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend) {
    if (GdiCallFails("AlphaBlend",
                     {x, y, width, height, sx, sy, sw, sh, blend.SourceConstantAlpha, blend.AlphaFormat}))
        return FALSE;
    if (blend.BlendOp != AC_SRC_OVER) return FALSE;
    // The operation passed here is not looked at once a blend is given.
    return Transfer(dst, x, y, width, height, src, sx, sy, sw, sh, SRCCOPY, &blend);
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int sx, int sy, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    // Only a whole 32-bit image in one call is taken; the test of lines below refuses a part of
    // one.
    if (!bits || !info || usage != DIB_RGB_COLORS || info->bmiHeader.biBitCount != 32 || startScan != 0)
        return 0;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int imageHeight = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (h.biWidth <= 0 || imageHeight <= 0 || int(lines) != imageHeight) return 0;
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    Target t;
    if (!Open(g, hdc, t)) return 0;
    // The cast only fits the pointer type of Surface; the caller's pixels are read, not written.
    Surface source{static_cast<uint8_t*>(const_cast<void*>(bits)),
                   int(h.biWidth),
                   imageHeight,
                   int(h.biWidth) * 4,
                   32,
                   h.biHeight < 0,
                   nullptr};
    int rows = 0;
    for (int row = 0; row < int(height); ++row) {
        const int py = sy + row;
        if (py < 0 || py >= source.height) continue;
        // Counts the image rows that exist, whether or not they reach the surface: from row 5 of
        // an image of 10, a height of 20 gives 5.
        ++rows;
        ForSpans(t, y + row, x, x + int(width), [&](int a, int b, int tsy) {
            for (int tx = a; tx < b; ++tx) {
                const int px = sx + (tx - t.dc->origin.x - x);
                if (px >= 0 && px < source.width) t.surface.Put(tx, tsy, source.Get(px, py));
            }
        });
    }
    return rows;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    if (GdiCallFails("Rectangle", {left, top, right, bottom})) return FALSE;
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    Target t;
    if (!Open(g, hdc, t)) return FALSE;
    // The corners may come in either order; from here on left <= right and top <= bottom.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    PenObject* pen = PenOf(g, *t.dc);
    BrushObject* brush = BrushOf(g, *t.dc);
    if (!pen) {
        // Without a pen the filled area is one pixel smaller on each axis.
        if (brush) {
            const Visible v = VisibleOf(t);
            for (int y = int(std::max<int64_t>(top, v.top));
                 y < std::min<int64_t>(int64_t(bottom) - 1, v.bottom); ++y)
                FillSpans(t, y, left, right - 1, PixelOf(brush->color));
        }
        return TRUE;
    }
    if (int64_t(right) - left < 1 || int64_t(bottom) - top < 1) return TRUE;
    const uint32_t p = PixelOf(pen->color);
    // The border can't be thicker than half the shorter side, but is at least 1: a pen of 5 on a
    // 10 x 6 box gives 3, and the borders then fill the box.
    const int w = std::min(
        pen->width, std::max(1, int(std::min<int64_t>(int64_t(right) - left, int64_t(bottom) - top) / 2)));
    const Visible v = VisibleOf(t);
    for (int y = int(std::max<int64_t>(top, v.top)); y < std::min<int64_t>(bottom, v.bottom); ++y) {
        // Rows in the top or bottom border are all pen. The others have pen at both ends and the
        // brush between, if there is one.
        if (y < top + w || y >= bottom - w) {
            FillSpans(t, y, left, right, p);
            continue;
        }
        FillSpans(t, y, left, left + w, p);
        FillSpans(t, y, right - w, right, p);
        if (brush) FillSpans(t, y, left + w, right - w, PixelOf(brush->color));
    }
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    if (GdiCallFails("Ellipse", {left, top, right, bottom})) return FALSE;
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    Target t;
    if (!Open(g, hdc, t)) return FALSE;
    const RECT box{left, top, right, bottom};
    // Ellipse, RoundRect and Polygon differ only in the function that yields the spans of a row;
    // DrawShape does the clipping, the outline and the fill.
    DrawShape(g, t, top, bottom, [&](int y, Region::Spans& row) { EllipseSpans(box, y, row); });
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    if (GdiCallFails("RoundRect", {left, top, right, bottom, width, height})) return FALSE;
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    Target t;
    if (!Open(g, hdc, t)) return FALSE;
    const RECT box{left, top, right, bottom};
    DrawShape(g, t, top, bottom,
              [&](int y, Region::Spans& row) { RoundRectSpans(box, width, height, y, row); });
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
    // The list of points is built only while the instruments are armed, so ordinary calls don't
    // pay for the vector.
    if (gGdiInstrumentsArmed.load(std::memory_order_acquire) != 0) {
        std::vector<int64_t> args{count};
        for (int i = 0; points && i < count; ++i) {
            args.push_back(points[i].x);
            args.push_back(points[i].y);
        }
        if (GdiCallFailsList("Polygon", args)) return FALSE;
    }
    if (!points || count < 2) return FALSE;
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    Target t;
    if (!Open(g, hdc, t)) return FALSE;
    int top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) {
        top = std::min<int>(top, points[i].y);
        bottom = std::max<int>(bottom, points[i].y);
    }
    const int mode = t.dc->fillMode;
    // Row bounds are half open, hence the + 1: points from y = 0 to y = 10 need the rows [0, 11).
    DrawShape(g, t, top, bottom + 1,
              [&](int y, Region::Spans& row) { PolygonSpans(points, count, mode, y, row); });
    return TRUE;
}

int SetPolyFillMode(HDC hdc, int mode) {
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    DCObject* dc = Get<DCObject>(g, hdc, Kind::DC);
    if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
    // Returns the previous mode. Both an unknown DC and an unknown mode give 0 and change nothing.
    return std::exchange(dc->fillMode, mode);
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH hbrush) {
    if (!rect) return 0;
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    Target t;
    // The brush comes from the argument; the one selected in the DC plays no part.
    BrushObject* brush = Get<BrushObject>(g, hbrush, Kind::Brush);
    if (!brush || !Open(g, hdc, t)) return 0;
    if (brush->null) return 1;
    for (int y = rect->top; y < rect->bottom; ++y)
        FillSpans(t, y, rect->left, rect->right, PixelOf(brush->color));
    return 1;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
    if (GdiCallFails("DrawFocusRect", {rect ? rect->left : 0, rect ? rect->top : 0, rect ? rect->right : 0,
                                       rect ? rect->bottom : 0}))
        return FALSE;
    if (!rect) return FALSE;
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    Target t;
    if (!Open(g, hdc, t)) return FALSE;
    const RECT r = *rect;
    if (r.right <= r.left || r.bottom <= r.top) return TRUE;
    // A dotted outline: every other pixel inverted, so drawing it twice restores the pixels.
    auto invert = [&](int x, int y) {
        ForSpans(t, y, x, x + 1,
                 [&](int a, int, int sy) { t.surface.Put(a, sy, t.surface.Get(a, sy) ^ 0x00FFFFFFu); });
    };
    // Pixels whose distances from the left and top edges add up to an even number are inverted, so
    // the dots run on evenly around the corners. In a 4 x 3 box these are columns 0 and 2 at the
    // top and bottom, and on the sides only the right pixel of row 1.
    for (int x = r.left; x < r.right; ++x) {
        if (((x - r.left) & 1) == 0) invert(x, r.top);
        // In a box one pixel high, top and bottom are the same row, and inverting it twice would
        // leave no mark. The test on the right edge below does the same for a box one pixel wide.
        if (r.bottom - 1 > r.top && ((x - r.left + (r.bottom - 1 - r.top)) & 1) == 0) invert(x, r.bottom - 1);
    }
    // The corner rows are left out, since the loop above has already done them.
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        if (((y - r.top) & 1) == 0) invert(r.left, y);
        if (r.right - 1 > r.left && ((y - r.top + (r.right - 1 - r.left)) & 1) == 0) invert(r.right - 1, y);
    }
    return TRUE;
}

namespace {

// Takes g.lock itself, so callers must not hold it; they build the region beforehand, outside the
// lock.
HRGN AddRegion(Region region) {
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    auto r = std::make_unique<RegionObject>();
    r->region = std::move(region);
    return Add(g, std::move(r));
}

} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    if (GdiCallFails("CreateRectRgn", {left, top, right, bottom})) return nullptr;
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    return AddRegion(Region::FromRect({left, top, right, bottom}));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    if (GdiCallFails("CreateEllipticRgn", {left, top, right, bottom})) return nullptr;
    const RECT box{left, top, right, bottom};
    return AddRegion(
        Region::FromRows(top, bottom, [&](int32_t y, Region::Spans& row) { EllipseSpans(box, y, row); }));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int mode) {
    // An area needs three points, whereas Polygon also accepts two and draws their outline.
    if (!points || count < 3) return nullptr;
    int top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) {
        top = std::min<int>(top, points[i].y);
        bottom = std::max<int>(bottom, points[i].y);
    }
    return AddRegion(Region::FromRows(
        top, bottom + 1, [&](int32_t y, Region::Spans& row) { PolygonSpans(points, count, mode, y, row); }));
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
    if (GdiCallFails("CombineRgn", {mode})) return ERROR_REGION;
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    RegionObject* d = Get<RegionObject>(g, dst, Kind::Region);
    RegionObject* ra = Get<RegionObject>(g, a, Kind::Region);
    // A copy doesn't look at b, which may then be null.
    RegionObject* rb = mode == RGN_COPY ? ra : Get<RegionObject>(g, b, Kind::Region);
    if (!d || !ra || !rb || mode < RGN_AND || mode > RGN_COPY) return ERROR_REGION;
    // dst has to exist already and may be one of the operands too, as the combination is complete
    // before it is assigned.
    d->region = mode == RGN_COPY ? ra->region : Region::Combine(ra->region, rb->region, mode);
    return d->region.Kind();
}

int OffsetRgn(HRGN region, int dx, int dy) {
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    RegionObject* r = Get<RegionObject>(g, region, Kind::Region);
    if (!r) return ERROR_REGION;
    // Moves this handle's region only; a DC that was clipped by it before keeps the old position.
    r->region.Offset(dx, dy);
    return r->region.Kind();
}

BOOL PtInRegion(HRGN region, int x, int y) {
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    RegionObject* r = Get<RegionObject>(g, region, Kind::Region);
    return r && r->region.Contains(x, y);
}

int GetRgnBox(HRGN region, RECT* box) {
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    RegionObject* r = Get<RegionObject>(g, region, Kind::Region);
    if (!r || !box) return ERROR_REGION;
    *box = r->region.Box();
    return r->region.Kind();
}

int SelectClipRgn(HDC hdc, HRGN region) {
    if (GdiCallFails("SelectClipRgn", {H(hdc), H(region)})) return ERROR_REGION;
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    DCObject* dc = Get<DCObject>(g, hdc, Kind::DC);
    if (!dc) return ERROR_REGION;
    if (!region) {
        // No region means no clipping at all, which is reported as SIMPLEREGION.
        dc->clip.reset();
        return SIMPLEREGION;
    }
    RegionObject* r = Get<RegionObject>(g, region, Kind::Region);
    if (!r) return ERROR_REGION;
    dc->clip = r->region;
    return r->region.Kind();
}

HICON CreateIconIndirect(const ICONINFO* info) {
    if (GdiCallFails("CreateIconIndirect", {})) return nullptr;
    if (!info) return nullptr;
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    BitmapObject* mask = Get<BitmapObject>(g, info->hbmMask, Kind::Bitmap);
    BitmapObject* color = Get<BitmapObject>(g, info->hbmColor, Kind::Bitmap);
    if (!mask && !color) return nullptr;
    auto icon = std::make_unique<IconObject>();
    icon->icon = info->fIcon != FALSE;
    icon->hotX = info->xHotspot;
    icon->hotY = info->yHotspot;
    // The icon gets its own copies, so the caller still owns the bitmaps passed in and may delete
    // them. If a copy fails, the half-built icon is freed on return and no handle exists for it.
    if (mask && !(icon->mask = CopyBitmap(*mask))) return nullptr;
    if (color && !(icon->color = CopyBitmap(*color))) return nullptr;
    return Add(g, std::move(icon));
}

BOOL GetIconInfo(HICON handle, ICONINFO* info) {
    if (GdiCallFails("GetIconInfo", {H(handle)})) return FALSE;
    if (!info) return FALSE;
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    IconObject* icon = Get<IconObject>(g, handle, Kind::Icon);
    if (!icon) return FALSE;
    info->fIcon = icon->icon ? TRUE : FALSE;
    info->xHotspot = icon->hotX;
    info->yHotspot = icon->hotY;
    // A bitmap the icon lacks is reported as null. The handles set below are new bitmaps that
    // belong to the caller, who has to delete them.
    info->hbmMask = nullptr;
    info->hbmColor = nullptr;
    if (icon->mask) info->hbmMask = Add(g, CopyBitmap(*icon->mask));
    if (icon->color) info->hbmColor = Add(g, CopyBitmap(*icon->color));
    return TRUE;
}

BOOL DestroyIcon(HICON handle) {
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    IconObject* icon = Get<IconObject>(g, handle, Kind::Icon);
    // A standard pointer reports success but stays, because systemCursors goes on handing out its
    // handle.
    if (!icon || icon->system) return icon != nullptr;
    // Otherwise GetCursor would return the handle of a destroyed object.
    if (g.cursor == handle) g.cursor = nullptr;
    Remove(g, handle);
    return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) {
    return DestroyIcon(cursor);
}

HCURSOR LoadCursorW(HINSTANCE instance, const WCHAR* name) {
    const uintptr_t id = reinterpret_cast<uintptr_t>(name);
    // The name carries a number in place of a pointer to text, so it is compared as a number and
    // never read through.
    if (instance || id < 32512 || id > 32650) return nullptr;
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    // One object for each number, made on first use, so loading a pointer again gives the same
    // handle.
    auto it = g.systemCursors.find(id);
    if (it != g.systemCursors.end()) return it->second;
    auto icon = std::make_unique<IconObject>();
    icon->stock = true;
    icon->system = true;
    icon->systemId = int(id);
    icon->icon = false;
    HCURSOR cursor = Add(g, std::move(icon));
    g.systemCursors.emplace(id, cursor);
    return cursor;
}

HICON LoadIconW(HINSTANCE, const WCHAR*) {
    return nullptr; // no icon resources here
}

HCURSOR SetCursor(HCURSOR cursor) {
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    IconObject* icon = Get<IconObject>(g, cursor, Kind::Icon);
    // An unknown handle changes nothing and returns the current pointer, while a null handle goes
    // on and clears it.
    if (cursor && !icon) return g.cursor;
    // Only the X thread passes the change on, and only if there is one. On another thread just the
    // record below changes.
    if (cursor != g.cursor && x11::IsXThread()) {
        const BitmapObject* color = icon && icon->color ? icon->color.get() : nullptr;
        const BitmapObject* mask = icon && icon->mask ? icon->mask.get() : nullptr;
        // ShowCursor gets bare pixel pointers with one width and height, so both bitmaps must be
        // 32-bit, top-down and of equal size, without gaps between rows. Otherwise it is given
        // size 0 and no pixels.
        const bool plain = color && color->bpp == 32 && color->topDown && color->stride == color->width * 4 &&
                           (!mask || (mask->bpp == 32 && mask->topDown && mask->width == color->width &&
                                      mask->height == color->height));
        // Called under g.lock, which keeps the icon and the pixels passed here alive for the
        // length of the call.
        x11::ShowCursor(icon ? icon->systemId : 0, plain ? color->width : 0, plain ? color->height : 0,
                        icon ? int(icon->hotX) : 0, icon ? int(icon->hotY) : 0,
                        plain ? reinterpret_cast<const uint32_t*>(color->bits) : nullptr,
                        plain && mask ? reinterpret_cast<const uint32_t*>(mask->bits) : nullptr);
    }
    return std::exchange(g.cursor, cursor);
}

HCURSOR GetCursor() {
    Gdi& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    return g.cursor;
}
