#pragma once
// The drawer that paints into a target bitmap with the software raster families.
//
// Unfinished: only the text drawing is here; the drawer's owner adds the system drawing path,
// the blits, the lines and the shapes.

#include "graphics/ZDrawer.h"

class ZBitmap;

class ZDrawerToZBitmap : public ZDrawer {
public:
    explicit ZDrawerToZBitmap(ZBitmap* target = nullptr) : target_(target) {}
    ~ZDrawerToZBitmap() override;

    int32_t AlignedTextOut(ZFont* font, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           const ZString& text, uint8_t flags, ZColor color, ZColorOp op) override;

    ZBitmap* GetTarget() const { return target_; }
    void SetTarget(ZBitmap* target) { target_ = target; }

private:
    ZBitmap* target_; // not owned
};
