#pragma once
// Thin wrappers of GDI handles: pens, brushes, regions and device contexts (bitmaps are
// ZSysBitmap). Copies of a wrapper share one handle record by reference count; the last one
// releases an owned handle. Every failing GDI call throws ZException. Rectangles given to the
// wrappers have inclusive corners; they add 1 to the right and bottom edges for GDI.

#include <cstdint>

#include "core/ZObject.h"
#include "graphics/ZColor.h"

// Shared by all copies of one wrapper.
struct ZGDIHandleRecord {
    void* handle = nullptr;
    // What a DC held before this object was selected into it (Select, Deselect).
    void* previous = nullptr;
    bool owned = false;
    // Device contexts: 1 = a window DC from GetDC, 0 = a memory DC.
    int32_t kind = 0;
    void* window = nullptr;
    int32_t references = 1;
};

class ZGDIPreObject : public ZObject {
public:
    ZGDIPreObject(void* handle, bool owned);
    ZGDIPreObject(const ZGDIPreObject& other);
    ZGDIPreObject& operator=(const ZGDIPreObject& other);
    ~ZGDIPreObject() override;

    void* GetHandle() const { return record_ ? record_->handle : nullptr; }
    ZGDIHandleRecord* GetRecord() const { return record_; }

protected:
    ZGDIPreObject() = default;
    // Lowers the count; at 0 releases an owned non-null handle and frees the record.
    void Drop();
    // A new owned record for a handle (after Drop).
    void Adopt(void* handle, bool owned);
    virtual void ReleaseHandle(const ZGDIHandleRecord& record) = 0;

    ZGDIHandleRecord* record_ = nullptr;
};

// Pens, brushes, regions and bitmaps: released with DeleteObject.
class ZGDIObject : public ZGDIPreObject {
public:
    using ZGDIPreObject::ZGDIPreObject;
    ~ZGDIObject() override;

protected:
    ZGDIObject() = default;
    void ReleaseHandle(const ZGDIHandleRecord& record) override;
};

class ZWin32Pen : public ZGDIObject {
public:
    // Throws "Could not create system pen."
    ZWin32Pen(int32_t width, ZColor colour, int32_t style);
};

class ZWin32Brush : public ZGDIObject {
public:
    // A solid brush; throws "Could not create solid brush."
    explicit ZWin32Brush(ZColor colour);
    // The stock hollow brush, never deleted; throws "Could not create hollow brush."
    ZWin32Brush();
};

class ZWin32Region : public ZGDIObject {
public:
    // A rectangle or the ellipse in it, corners inclusive; throws "Could not create rectangular
    // region." (also for the ellipse).
    ZWin32Region(int32_t left, int32_t top, int32_t right, int32_t bottom, bool rectangular);
    // Wraps a region handle.
    ZWin32Region(void* handle, bool owned) : ZGDIObject(handle, owned) {}
};

class ZWin32DC : public ZGDIPreObject {
public:
    ZWin32DC() = default;
    ZWin32DC(void* handle, bool owned) : ZGDIPreObject(handle, owned) {}
    ~ZWin32DC() override;

    // Each of the three drops the current record first, then holds a new owned DC.
    void CreateCompatibleWithDesktop();
    void CreateCompatible(const ZWin32DC& other);
    void CreateForWindow(void* window);

    void Select(ZGDIPreObject& o);
    // Selects back what o replaced; that object, or null when o replaced nothing.
    void* Deselect(ZGDIPreObject& o);
    void SelectClipRegion(ZWin32Region& r);

    void Rectangle(int32_t l, int32_t t, int32_t r, int32_t b);
    void RoundRect(int32_t l, int32_t t, int32_t r, int32_t b, int32_t w, int32_t h);
    void Ellipse(int32_t l, int32_t t, int32_t r, int32_t b);
    void FocusRect(int32_t l, int32_t t, int32_t r, int32_t b);
    void Polygon(const int32_t* points, int32_t count);

    int32_t BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const ZWin32DC& src, int32_t sx,
                   int32_t sy, uint32_t rop);
    int32_t StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const ZWin32DC& src, int32_t sx,
                       int32_t sy, int32_t sw, int32_t sh, uint32_t rop);
    // Both rectangles inclusive; nothing when x2 < x1 or y2 < y1. The source is premultiplied
    // when sourceAlpha is set.
    void AlphaBlend(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZWin32DC& src, int32_t sx1,
                    int32_t sy1, int32_t sx2, int32_t sy2, uint8_t alpha, bool sourceAlpha);
    // The source rows repeat downwards (columns stretched), its columns repeat to the right (rows
    // stretched), or it repeats unscaled both ways; the last tile cut. Nothing for an empty or
    // reversed source rectangle.
    void AlphaBlendTiledV(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZWin32DC& src, int32_t sx1,
                          int32_t sy1, int32_t sx2, int32_t sy2, uint8_t alpha, bool sourceAlpha);
    void AlphaBlendTiledH(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZWin32DC& src, int32_t sx1,
                          int32_t sy1, int32_t sx2, int32_t sy2, uint8_t alpha, bool sourceAlpha);
    void AlphaBlendTiled(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZWin32DC& src, int32_t sx1,
                         int32_t sy1, int32_t sx2, int32_t sy2, uint8_t alpha, bool sourceAlpha);

protected:
    // ReleaseDC for a window DC, DeleteDC for a memory DC.
    void ReleaseHandle(const ZGDIHandleRecord& record) override;
};
