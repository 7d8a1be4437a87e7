#pragma once
// The renderer a style paints its controls with. ZRenderer_ZBitmap keeps a cached bitmap for
// every control whose type is not "empty" (0), under 'ZBCP' in the control's system data
// table; an empty control paints into the cache of its nearest ancestor that has one.
//
// The window's paint pass hands the renderer the drawer of the window's back buffer for the
// pass (SetWindowDrawer).

#include <cstdint>

#include "core/ZRect.h"
#include "graphics/ZDrawerToZBitmap.h"

class ZControl;
class ZStyle;
class ZWindows;

// The tag of a control's cached bitmap ('ZBCP': the bytes Z, B, C, P in memory order).
constexpr uint32_t ZCachedBitmapTag =
    uint32_t('Z') | uint32_t('B') << 8 | uint32_t('C') << 16 | uint32_t('P') << 24;

class ZRenderer {
public:
    virtual ~ZRenderer() = default;
    virtual void Initialize(ZWindows* owner) = 0;
    virtual void PrepareControl(ZControl* control) = 0;
    // Adds the rectangle (control coordinates, inclusive) to what is due; true when it was not
    // yet due (only then is the window system asked to invalidate it).
    virtual bool AddPendingRect(ZControl* control, const ZRect& rect) = 0;
    virtual void DrawControl(ZControl* control, const ZRect& rect) = 0;
    virtual ZDrawerToZBitmap* LendDrawer(ZControl* control) = 0;
    virtual void ReturnDrawer(ZDrawerToZBitmap* drawer) = 0;
    // A bitmap's pixels changed: its copy prepared for the system's blending is made again.
    virtual void UpdateBitmap(ZBitmap& bitmap) = 0;
    // Makes the bitmap a system bitmap of that size.
    virtual void CreateBitmap(ZBitmap& bitmap, int32_t width, int32_t height) = 0;
    virtual void OnControlHidden(ZControl* control) = 0;
    virtual void ReleaseControlData(ZControl* control) = 0;
};

// A drawer for one control through a style: it answers the drawer's lookups from the style for
// the control and its state bits (none without a control). A painter that draws a part in
// another state sets the drawer's state; from then on the drawer answers for that state.
class ZDrawerUsingStyle : public ZDrawerToZBitmap {
public:
    ZDrawerUsingStyle(ZControl* control, ZStyle* style, ZBitmap* target = nullptr, bool useGDI = false);

    ZBitmap* GetIcon(int32_t index) override;
    ZBitmap* GetStdBitmap(int32_t index) override;
    // -1: the control's own font index (font 0 without a control).
    ZFont* GetFont(int32_t index) override;
    ZColor GetColor(int32_t index) override;
    int32_t GetMetric(int32_t index) override;
    // The metric "alphaenabled" (10) while the state's enabled bit is set, else "alphadisabled" (11).
    int32_t GetContentAlpha() override;
    int32_t ScaleX(int32_t value) override;
    int32_t ScaleY(int32_t value) override;
    uint8_t GetState() override;
    void SetState(uint8_t state) override {
        state_ = state;
        ownState_ = true;
    }

    ZControl* GetControl() const { return control_; }
    ZStyle* GetStyle() const { return style_; }

private:
    ZControl* control_;
    ZStyle* style_;
    uint8_t state_ = 0;
    bool ownState_ = false; // set: state_, else the control's current state
};

class ZRenderer_ZBitmap : public ZRenderer {
public:
    void Initialize(ZWindows* owner) override { owner_ = owner; }
    void PrepareControl(ZControl*) override {}
    bool AddPendingRect(ZControl* control, const ZRect& rect) override;
    void DrawControl(ZControl* control, const ZRect& rect) override;
    ZDrawerToZBitmap* LendDrawer(ZControl* control) override;
    void ReturnDrawer(ZDrawerToZBitmap* drawer) override { delete drawer; }
    void UpdateBitmap(ZBitmap& bitmap) override { ZDrawerToZBitmap::UpdateBitmap(bitmap); }
    void CreateBitmap(ZBitmap& bitmap, int32_t width, int32_t height) override {
        ZDrawerToZBitmap::CreateBitmap(bitmap, width, height);
    }
    void OnControlHidden(ZControl* control) override { FreeControlBitmap(control); }
    void ReleaseControlData(ZControl* control) override { FreeControlBitmap(control); }
    // Drops the control's cached bitmap (nothing when it has none).
    static void FreeControlBitmap(ZControl* control);
    // Adds r to the control's own pending rectangle; false when r lay within it already.
    static bool AddToPending(ZControl* control, const ZRect& r);

    // Where DrawControl copies what it painted: the drawer of the window's back buffer, whose
    // origin is the window's top-left corner (null: the cache is painted, nothing copied).
    void SetWindowDrawer(ZDrawerToZBitmap* drawer) { windowDrawer_ = drawer; }
    ZDrawerToZBitmap* GetWindowDrawer() const { return windowDrawer_; }
    // The control's cached bitmap, or null.
    static ZBitmap* GetControlBitmap(ZControl* control);

    ZWindows* GetOwner() const { return owner_; }
    uint8_t drawerByte = 0; // handed to the drawers it paints with (their useGDI)
    uint8_t clearFlag = 1;  // a parentless cache of a type other than "window" is cleared first

private:
    ZWindows* owner_ = nullptr;
    ZDrawerToZBitmap* windowDrawer_ = nullptr;
};
