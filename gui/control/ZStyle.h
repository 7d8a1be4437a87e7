#pragma once
// The style every control asks for its sizes, its shape, its colours and its picture. The control
// core and the window system know styles only through this interface; the concrete styles derive
// from it in styles/ and add their fields (metrics, fonts, colour tables, textured elements,
// resources).
//
// Each operation's body here is what a style that does not override it answers: no scaling, no
// borders, no caption, no default size, nothing drawn.

#include <cstdint>

#include "core/ZEventTarget.h"
#include "core/ZRect.h"
#include "graphics/ZColor.h"
#include "gui/control/ZRenderer.h"

class ZAlphaMask;
class ZBitmap;
class ZCaptionButton;
class ZControl;
class ZCursor;
class ZDrawerToZBitmap;
class ZFont;
class ZWindows;
struct ZSystemEvent;

class ZStyle : public ZEventTarget {
public:
    ZStyle() = default;
    ~ZStyle() override;
    ZStyle(const ZStyle&) = delete;
    ZStyle& operator=(const ZStyle&) = delete;

    // Loads the style's definition for the root (the base gives its renderer the root).
    virtual void LoadStyle(ZWindows* root) { controlRenderer.Initialize(root); }
    // The standard icon and the standard bitmap of an index for a control in a state; null when
    // the style has none.
    virtual ZBitmap* GetIcon(int32_t index, ZControl* control, uint8_t state) { return nullptr; }
    virtual ZBitmap* GetStdBitmap(int32_t index, ZControl* control, uint8_t state) { return nullptr; }
    // The font of a font index for a control in a state; null when the style has no font table.
    virtual ZFont* GetFont(int32_t fontIndex, ZControl* control, uint8_t state) { return nullptr; }
    // The colour of a colour index for a control in a state (black in the base).
    virtual void GetControlColor(ZColor& color, int32_t colorIndex, ZControl* control, uint8_t state) {
        color = ZColor(0, 0, 0, 255);
    }
    // The style's integer metric of an index (0 in the base).
    virtual int32_t GetMetric(int32_t index) { return 0; }
    // A client size along an axis (0 horizontal, 1 vertical) grown by the borders, and back.
    virtual int32_t ClientToSize(ZControl* control, int32_t axis, int32_t size) { return size; }
    virtual int32_t SizeToClient(ZControl* control, int32_t axis, int32_t size) { return size; }
    // The control's content and client rectangles in its own coordinates (the whole control).
    virtual void GetClientRect(ZControl* control, ZRect& content, ZRect& client);
    // The point (control coordinates) lies in the control's visible rectangle.
    virtual bool IsInsideVisibleArea(ZControl* control, int32_t x, int32_t y);
    // The point (window coordinates) lies on the window's caption (none in the base).
    virtual bool IsOnCaption(ZControl* control, int32_t x, int32_t y) { return false; }
    // The pointer of a cursor code for a control in a state; null when the style has none.
    virtual ZCursor* GetCursor(int32_t code, ZControl* control, uint8_t state) { return nullptr; }
    // The default size of the control's type, {0, 0} when the style has none.
    virtual ZPoint GetDefaultSize(ZControl* control) { return {0, 0}; }
    // The size a collapsed control shrinks to; 0 in a direction keeps the control's own size.
    virtual void GetCollapsedSize(ZControl* control, int32_t& width, int32_t& height) { width = height = 0; }
    // Pixels that follow the user's size setting (truncating); the base scales by 1.
    virtual int32_t ScaleX(int32_t pixels) const { return pixels; }
    virtual int32_t ScaleY(int32_t pixels) const { return pixels; }
    // Told before a control is placed.
    virtual void OnControlPlaced(ZControl* control) {}
    // Sees every event of a control first; true takes the event (its dispatch ends handled).
    virtual bool PreviewEvent(ZControl* control, ZSystemEvent& event) { return false; }
    // The renderer that paints the controls of this style (the style's own bitmap renderer).
    virtual ZRenderer* GetControlRenderer(ZControl* control) { return &controlRenderer; }
    ZRenderer_ZBitmap controlRenderer;
    // Draws a control by its type and state; the drawer's origin is the control's top-left corner.
    virtual void DrawControl(ZControl* control, ZDrawerToZBitmap& drawer) {}
    // Moves a control's content rectangle (a pressed button's shift); the base keeps it.
    virtual void AdjustContentRect(ZControl* control, ZRect& rect) {}
    // Fills the mask with the window's shape; a mask left empty keeps the rectangle.
    virtual void GetWindowShape(ZControl* window, ZAlphaMask& mask) {}
    // The control was hidden; its renderer forgets what it keeps of it.
    virtual void OnControlHidden(ZControl* control) {}
    // The control gives up this style (a new style, or the control goes away).
    virtual void ReleaseStyleData(ZControl* control) {}
    virtual void OnControlDestroyed(ZControl* control) {}

    // Shows the style's configuration window modally over the owner; true when the style was
    // changed (nothing and false in the base).
    virtual bool CreateConfigurationWindow(ZControl* owner) { return false; }
    // The control the style made for a caption button of a control, or null (the first argument
    // is not read).
    virtual ZControl* GetControlData(ZControl* control, ZCaptionButton* captionButton) { return nullptr; }

    // --- Look-ups, geometry and item drawing of the styles ---
    // The text shadow alpha a drawer made for the control takes.
    virtual uint8_t GetTextShadowAlpha(ZControl* control) { return 255; }
    // Moves the rectangle's top below the control's caption bar; the other edges stay.
    virtual void GetCaptionRect(ZControl* control, ZRect& rect) {}
    // The smallest client size of the control (0 x 0 in the base).
    virtual void GetMinimalSize(ZControl* control, int32_t& width, int32_t& height) { width = height = 0; }
    // The outer size of a client size: the borders (which: 0 content, 1 client) and the caption;
    // the base converts each axis with ClientToSize.
    virtual void GetFramedSize(ZControl* control, int32_t width, int32_t height, int32_t& framedWidth,
                               int32_t& framedHeight, int32_t which) {
        framedWidth = ClientToSize(control, 0, width);
        framedHeight = ClientToSize(control, 1, height);
    }
    // A tracker's value (not clamped) at a column of the control; 0 in the base.
    virtual double TrackerPositionToValue(ZControl* control, int32_t x) { return 0; }
    // The tracker's value button rectangle; empty {0, 0, -1, -1} when it shows none.
    virtual ZRect& GetTrackerButtonRect(ZRect& rect, ZControl* control) {
        rect = ZRect{0, 0, -1, -1};
        return rect;
    }
    // Parts of list boxes, trees, tab sets, menu bars and splitters (nothing in the base).
    virtual void DrawItemCheckBox(ZControl* control, ZDrawerToZBitmap& drawer, uint8_t itemFlags,
                                  const ZRect& rect) {}
    virtual void DrawItemSelection(ZControl* control, ZDrawerToZBitmap& drawer, const ZRect& rect,
                                   uint8_t itemFlags, bool current) {}
    virtual void DrawTreeExpander(ZControl* control, ZDrawerToZBitmap& drawer, const ZRect& rect,
                                  bool expanded) {}
    virtual void DrawTreeLines(ZControl* control, ZDrawerToZBitmap& drawer, int32_t x1, int32_t y1,
                               int32_t x2, int32_t y2) {}
    virtual void DrawTabSetItem(ZControl* control, ZDrawerToZBitmap& drawer, int32_t x1, int32_t y1,
                                int32_t x2, int32_t y2, bool selected) {}
    virtual void DrawMenuBarItem(ZControl* control, ZDrawerToZBitmap& drawer, int32_t x1, int32_t y1,
                                 int32_t x2, int32_t y2, bool selected, bool enabled) {}
    virtual void DrawSplitter(ZControl* control, ZDrawerToZBitmap& drawer, int32_t x1, int32_t y1, int32_t x2,
                              int32_t y2, int32_t direction, bool pressed) {}
    // A scroll bar's mouse event (non-zero when handled) and the pointer for a point of it
    // (control coordinates); the bar's own rules with the style's arrow size (nothing, the arrow
    // pointer in the base).
    virtual int32_t ScrollBarMouseEvent(ZControl* control, ZSystemEvent& event) { return 0; }
    virtual int32_t ScrollBarHitTest(ZControl* control, int32_t x, int32_t y) { return 0; }
};
