#pragma once
// What bitmaps and alpha masks share: the size, the clip rectangle and a small table in which
// window-system code caches its resources per bitmap.

#include <cstdint>

#include "core/ZObject.h"
#include "core/ZRect.h"
#include "core/ZTagTable.h"

class ZBaseBitmap : public ZObject {
public:
    ZBaseBitmap() = default;
    // Clears the resource entries (deleting owned objects).
    ~ZBaseBitmap() override = default;
    ZBaseBitmap(const ZBaseBitmap&) = delete;
    ZBaseBitmap& operator=(const ZBaseBitmap&) = delete;

    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    // Inclusive edges; {0, 0, -1, -1} for an empty bitmap.
    const ZRect& GetClipRect() const { return clip_; }
    ZTagTable<8>& GetResources() { return resources_; }

protected:
    int32_t width_ = 0;
    int32_t height_ = 0;
    ZRect clip_{0, 0, -1, -1};
    ZTagTable<8> resources_;
};
