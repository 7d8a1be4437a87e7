#pragma once
// The style every control asks for its sizes, its shape and its picture. The window system knows
// styles only through this interface; the concrete styles live above it.
//
// Unfinished: the least the window system calls (scaling, default and collapsed sizes, the window
// shape, painting a control, the notices that a control is hidden or goes away). The styles add
// the colours, fonts, metrics, geometry, textured elements, the renderer and the loading of the
// definition and its resources.

#include <cstdint>

#include "core/ZObject.h"
#include "core/ZRect.h"

class ZAlphaMask;
class ZControl;
class ZDrawerToZBitmap;
class ZWindows;

class ZBaseStyle : public ZObject {
public:
    ZBaseStyle() = default;
    ~ZBaseStyle() override;
    ZBaseStyle(const ZBaseStyle&) = delete;
    ZBaseStyle& operator=(const ZBaseStyle&) = delete;

    // Loads the style's definition for the root (nothing in the base).
    virtual void LoadStyle(ZWindows* root) {}
    // Pixels that follow the user's size setting (truncating); the base scales by 1.
    virtual int32_t ScaleX(int32_t pixels) const { return pixels; }
    virtual int32_t ScaleY(int32_t pixels) const { return pixels; }
    // The default size of the control's type, {0, 0} when the style has none.
    virtual ZPoint GetDefaultSize(ZControl* control) { return {0, 0}; }
    // The size a collapsed control shrinks to; 0 in a direction keeps the control's own size.
    virtual ZPoint GetCollapsedSize(ZControl* control) { return {0, 0}; }
    // Fills the mask with the window's shape; a mask left empty keeps the rectangle.
    virtual void GetWindowShape(ZControl* window, ZAlphaMask& mask) {}
    // Paints the control into the window's back buffer; rect is the control's rectangle in window
    // coordinates, the drawer's target is clipped to what needs repainting.
    virtual void PaintControl(ZControl* control, ZDrawerToZBitmap& drawer, const ZRect& rect) {}
    // The control was hidden; its renderer forgets what it keeps of it.
    virtual void OnControlHidden(ZControl* control) {}
    // The control gives up this style (a new style, or the control goes away).
    virtual void ReleaseStyleData(ZControl* control) {}
    virtual void OnControlDestroyed(ZControl* control) {}
};
