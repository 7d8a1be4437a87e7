#pragma once
// The control base: a node of a window's control tree, or the top-level window itself.
//
// A window (a control set up by SetUpWindow) owns the reader/writer lock that every operation of
// its tree takes, the tab-order ring, the focus and the controls that see unhandled events; its
// visible flag is its shown flag. Windows own other windows (owned windows follow their owner's
// showing and closing) and run modally through the window system's loop.

#include <atomic>
#include <climits>
#include <cstdint>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "core/ZRect.h"
#include "core/ZString.h"
#include "core/ZTagTable.h"
#include "graphics/ZColor.h"
#include "gui/ZContentRef.h"
#include "gui/control/ZSystemEvent.h"

class ZStyle;
class ZValue;
template <class T>
class ZArray;
class ZBitmap;
class ZCaptionButton;
class ZCursor;
class ZFont;
class ZDrawerToZBitmap;
class ZERWLock;
class ZLayout;
class ZXmlItem;
class ZStream;
class ZDocumentationTypes;

class ZControl : public ZEventTarget {
public:
    // The bits of GetMouseKeysState.
    enum : uint8_t { LeftButton = 1, MiddleButton = 2, RightButton = 4, Ctrl = 16, Alt = 32, Shift = 64 };
    // Control types the control core and the window system set themselves.
    enum : int32_t { TypeEmpty = 0, TypeWindow = 2, TypePanel = 3, TypeControl = 4, TypeMenu = 20 };
    // Caption-button bits.
    enum : uint8_t { CloseButton = 1, MaximizeButton = 2, MinimizeButton = 4, HelpButton = 8 };
    // Results of ShowModal (the values' ZModalValue): none, ok, cancel, yes, no.
    enum : int32_t { ModalNone = 0, ModalOk = 1, ModalCancel = 2, ModalYes = 3, ModalNo = 4 };
    // Resize edges.
    enum : uint8_t { EdgeLeft = 1, EdgeRight = 2, EdgeTop = 4, EdgeBottom = 8 };
    // The owner argument of ShowModal and Show that keeps the current owner.
    static ZControl* const KeepOwner;

    // A control of its own (no parent); registers it as live (window messages may name it).
    ZControl();
    // A child appended to the parent's children (null: none).
    ZControl(ZControl* parent, const ZString& name);
    // Closes and detaches owned windows, closes itself when shown, stops its timer, deletes its
    // layouts and children, leaves its parent, its owner and the root, has the window system
    // destroy its system window, and last disconnects from every event.
    ~ZControl() override;
    ZControl(const ZControl&) = delete;
    ZControl& operator=(const ZControl&) = delete;

    // --- Tree ---
    ZString GetName() const { return name; }
    // The names from the top of the tree down to the control joined with "_", each cut to
    // maxPartLength characters first (a negative length keeps them whole).
    ZString GetNamePath(int32_t maxPartLength);
    // Deletes the children from firstIndex on and resets the focus, hover, capture and layout
    // state; the window stays first among its default controls. True when the focused control
    // was among the deleted.
    bool DeleteChildren(int32_t firstIndex);
    // The focus ring BuildTabOrder links (null before it ran).
    ZControl* GetNextInRing() const { return nextInRing_; }
    ZControl* GetPreviousInRing() const { return previousInRing_; }
    // Gives back the per-control data of the style, recursively, where it was attached.
    void ReleaseStyleData();
    // Enabled together with all its parents up to the window.
    bool IsEffectivelyEnabled();
    // Bits: 1 effectively enabled, 2 the window's focused control, 4 mouse over a control that
    // shows hover, 8 the left button pressed on a control that shows pressed.
    virtual uint8_t GetState();
    // Draws the control: a window with a background bitmap draws the bitmap, any other control
    // is drawn by its style.
    virtual void Paint(ZDrawerToZBitmap& drawer);
    // Nothing in the base: what a control draws inside its content rectangle.
    virtual void PaintContent(ZDrawerToZBitmap& drawer) {}
    // The control's x and y in its parent's coordinates: an overlay control's position as it
    // stands; a laid-out control's with the placement offset (none when absolute); a child not
    // laid out also moves by the parent's client rectangle's top-left corner.
    int32_t GetWindowX();
    int32_t GetWindowY();
    int32_t placementOffsetX = 0;
    int32_t placementOffsetY = 0;
    bool absolute = false;
    bool overlay = false; // lies over its parent, clipped only by the parent's visible rectangle
    // On a window: the edges (EdgeLeft...) whose resize zone holds the point (window
    // coordinates): none while collapsed, maximised, drawn from a bitmap, not resizable or over
    // a child. Near a corner the zone is four grips wide; embedded windows resize only at their
    // right and bottom edges.
    uint8_t GetFrameEdgesAt(int32_t x, int32_t y);
    // The standard pointer (ZStdCursor) for a point in the control's coordinates: on a window
    // the resize pointers of its frame, for a passive control its parent's answer, else 0. An
    // override may also give a pointer object of its own in cursor (the base leaves it alone).
    virtual int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor);
    // The pointer shapes GetCursorAt answers with.
    enum : int32_t { CursorArrow = 0, CursorSize = 10, CursorArrowUpDown = 11, CursorArrowLeftRight = 12 };
    uint8_t frameGrip = 6;         // pixels of the resize zone at a window's edges
    bool moveByCaptionOnly = true; // a window move starts only on the caption
    bool passive = false;          // cursor queries pass to the parent
    // A window drawn from a bitmap (no resize frame); not owned.
    ZBitmap* backgroundBitmap = nullptr;
    // The process-wide ZControlDefaultFlag as it stood when the control was made.
    bool defaultFlag = false;
    // The style keeps data of the control (ReleaseStyleData gives them back).
    bool hasStyleData = false;
    bool mouseOver = false;
    bool showsHover = false;
    bool showsPressed = true;   // reports the pressed state (8) while the left button is held
    bool useDefaultSize = true; // a laid-out control takes the style's default size for its type
    // Asks for text shadows: the drawer the control paints with takes the style's text shadow
    // alpha for its type, so large fonts get a one-pixel shadow in the inverted colour.
    bool textShadows = false;
    bool leftPressed = false;
    bool middlePressed = false;
    bool rightPressed = false;
    ZControl* GetParent() const { return parent_; }
    const std::vector<ZControl*>& GetChildren() const { return children_; }
    // The top-level window the control belongs to; a control outside any window is its own.
    ZControl* GetWindow();
    // Stands for a window for controls that have no parent (kept for controls outside a tree).
    void SetWindow(ZControl* window) { window_ = window; }
    bool IsWindow() const { return isWindow; }
    // The window's lock (null for a control outside a window).
    ZERWLock* GetLock();

    // --- Style access, setters and control events ---
    // A pixel size scaled by the style (unchanged without a style).
    int32_t StyleScaleX(int32_t pixels);
    int32_t StyleScaleY(int32_t pixels);
    // Size = the style's default size for the control, minimal size (0, 0).
    void SetDefaultSize();
    // The style's colour of an index for the control in its state.
    virtual void GetColor(ZColor& color, int32_t colorIndex);
    // The style's font of the control's font index in its state.
    ZFont* GetFont();
    // Store the value and repaint the control.
    void SetFont(int32_t index);
    void SetControlType(int32_t type);
    // Appends the control to its window's default controls (those offered unhandled events),
    // once: a second registration would offer it every event twice.
    void RegisterDefaultControl();
    // Re-lays the control out and repaints it; the base repaints.
    virtual void Actualise() { Invalidate(); }
    // Posts the change event through the global event processor, or calls it at once.
    virtual void PostChange();
    virtual void CallChange();
    ZEvent<ZOnNotifyParams> onChange;
    // Called by value-showing controls after they loaded saved state.
    ZEvent<ZOnNotifyParams> onStateChange;
    // Fired by OnClose with the control as sender.
    ZEvent<ZOnNotifyParams> onClose;
    // The pointer for a point (the control's coordinates): the root's pointer override when one is set,
    // else GetCursorAt while the window is the active one, else the arrow; the style makes the
    // pointer of the code, which the window system shows.
    void UpdateCursorAt(int32_t x, int32_t y);

    // --- Windows (set-up, refresh) ---
    // Makes the control a top-level window with a system window (see the source for the steps).
    void SetUpWindow(ZControl* owner, const ZString& caption, uint32_t windowFlags, ZPoint position,
                     ZPoint size, bool extra);
    // Re-places and repaints the control once its window is laid out; on a window lays it out.
    void Refresh();
    int32_t GetRefreshCount() const { return refreshCount_.load(std::memory_order_relaxed); }
    // Lays out the whole window (state, tab order, sizes, shape, placing, centring, repaint).
    void RefreshWindow();
    // Detects the minimal sizes again, then refreshes.
    void RestyleAndRefresh();
    // The style in effect: the control's own, else its window's, else the root's default.
    ZStyle* GetStyle();
    ZStyle* GetOwnStyle() const { return style_; }
    void SetStyle(ZStyle* style);
    void TakeStyleFrom(ZControl* control);
    void SetVisible(bool visible);
    bool IsVisible() const { return visible; }
    void SetCollapsed(bool collapsed);
    // Puts the control on the ring of controls that collapse together with this one.
    void LinkCollapse(ZControl* partner);
    void SetCaption(const ZString& text, int32_t captionType);
    void SetCaptionType(int32_t type);
    void SetCaptionButtons(uint8_t bits);
    // A copy of the caption.
    ZString GetCaption();
    // Deletes every layout of the control.
    void ClearLayouts();
    // An object of another part of the system kept with the control and deleted with it.
    ZObject* extensionObject = nullptr;
    // The cached caption content, made from the caption on first use.
    ZContentRef GetCaptionContent();
    // Releases the previous caption content and holds a new reference to the given one.
    void SetCaptionContent(const ZContentRef& content);
    // The caption buttons of a window's caption bar (owned). Insert clamps the index to 0..count.
    void AddCaptionButton(ZCaptionButton* button);
    void InsertCaptionButton(int32_t index, ZCaptionButton* button);
    void ClearCaptionButtons();
    const std::vector<ZCaptionButton*>& GetCaptionButtonList() const { return captionButtonList_; }
    // Clears the help caption button of a captioned window that has no help to show: no help text,
    // no description, no caption button with a help text and (unless the window has the help
    // marker) no visible child with the help marker or a help text.
    void PruneHelpButton();
    // The STML help text shown by the help window.
    void SetHelp(const ZString& text);
    ZString help;
    bool useParentHelp = false; // help requests go to the parent
    bool helpMarker = false;
    // The control has a type description of its own (false in the base).
    virtual bool HasDescription() { return false; }
    // A label named after the control in the control's last layout (a new two-column grid when
    // it has none), then the control; the label follows the control's visibility.
    ZControl* AddLabeledControl(const ZString& labelText, ZControl* control);
    // A control hands help requests to its window; a window to the root.
    virtual void ShowHelp(int32_t context, ZControl* control);
    bool IsShownOnScreen();

    // --- Showing, modal running, closing ---
    virtual int32_t ShowModal(ZControl* owner);
    virtual void Show(ZControl* owner);
    void EndModal(int32_t result);
    void ShowWindow();
    void HideWindow();
    void Close();
    void CloseAll();
    // Shows the window over another one's window (null: over none). An owner that is this
    // window or is shown over it is refused: the owned-window walks would never end.
    void SetOwner(ZControl* owner);
    ZControl* GetOwnerWindow() const { return owner_; }
    const std::vector<ZControl*>& GetOwnedWindows() const { return owned_; }
    // True when the window may close (asks the user with the confirm-close flag).
    virtual bool OnCloseRequest();
    // The close callback of a window: fires the close event.
    virtual void OnClose();
    // The first of the window's owned windows (in list order) shown over it and on the screen;
    // else the first one found among their own owned windows, depth first; null when none.
    ZControl* FindVisibleOwnedWindow();
    // The visible owned window on top: FindVisibleOwnedWindow repeated on each result.
    ZControl* FindTopOwnedWindow();
    // Where activation and input of the control's window go instead: from the window up its
    // owners while a window is not shown over its owner, the top owned window of the window
    // reached; null when none is shown.
    ZControl* GetActiveTarget();
    bool HasNoVisibleOwnedWindow() { return GetActiveTarget() == nullptr; }
    // Reads the system window's rectangle into the position (and the size).
    void ReadWindowRect(bool takeSize);

    // The modal result (a ZModalValue): 0 while the modal run goes on. Written by any thread.
    int32_t GetModalResult() const { return modalResult_.load(std::memory_order_acquire); }
    void SetModalResult(int32_t value) { modalResult_.store(value, std::memory_order_release); }
    // Sets the result when none is set yet; false when one was.
    bool SetModalResultOnce(int32_t value) {
        int32_t none = 0;
        return modalResult_.compare_exchange_strong(none, value, std::memory_order_acq_rel);
    }

    // --- Input ---
    // Routes an input event into the control's subtree; non-zero when handled.
    virtual int32_t DispatchEvent(ZSystemEvent& event);
    // A parent sees its subtree's events first (child: the one under the pointer for the mouse,
    // the one on the way to the focus for keys; null when none); non-zero when it took them.
    virtual int32_t PreviewEvent(ZControl* child, ZSystemEvent& event);
    // The control's own answer to an event; non-zero when handled.
    virtual int32_t OnEvent(ZSystemEvent& event);
    // A window offers what nothing handled to its default controls in order (itself first);
    // the base answers a left press on a window's frame or caption by starting a resize or a
    // move (1), anything else with 0.
    virtual int32_t OnUnhandledEvent(ZSystemEvent& event);
    // The first visible child, in child order, whose visible area holds the point (window
    // coordinates; IsPointInside), or null.
    ZControl* ChildAt(int32_t x, int32_t y);
    // The child on the way to the window's focused control, or null.
    ZControl* FocusPathChild();
    // The parent routes the mouse to this control, which routes it to no child of its own.
    bool HasMouseCapture();
    // Routes the mouse to the child, and so on up to the system capture of the window.
    void CaptureMouseFor(ZControl* child);
    void ReleaseMouseFor();
    // The base's own reaction around OnEvent: pressed flags, focus and capture on presses; the
    // capture released and the click posted (inside the content rectangle) on releases.
    void HandlePress(ZSystemEvent& event);
    int32_t HandleRelease(ZSystemEvent& event, int32_t result);
    // Clicks and double clicks of the three buttons, {sender, x, y} in window coordinates,
    // posted through the global event processor.
    ZEvent<ZOnClickParams> onLeftClick, onRightClick, onMiddleClick;
    ZEvent<ZOnClickParams> onLeftDoubleClick, onRightDoubleClick, onMiddleDoubleClick;
    bool focusable = true;
    bool f1Help = true; // on a window: F1 shows the help of the control under the pointer
    // The control's keyboard shortcuts; handlers of stage 1 take keys of the subtree first.
    ZOnKeyboardShortcut onKeyboardShortcut;
    // Makes a button its window's default one: the default-button flag, the style's bold font
    // (index 1) and a place among the window's default controls (those offered unhandled events,
    // so the button answers Enter anywhere in its window).
    void MakeDefault();
    // Set by MakeDefault; the button class reads it.
    bool defaultButton = false;
    // Stores the flag and repaints (nothing when unchanged), follows it with the linked control;
    // disabling the focused control or one holding it moves the focus on (it stays when no
    // other control accepts it).
    void SetEnabled(bool on);
    bool IsFocused();
    // The control is the focused control or one of its ancestors.
    bool ContainsFocus();
    // Hands an event to another control, possibly of another window: mouse positions are moved
    // from this control's window coordinates into the target's.
    int32_t ForwardEvent(ZControl* target, ZSystemEvent& event);
    // Tab stop, focusable, effectively enabled, and shown on screen unless its window is not.
    bool AcceptsFocus();
    // Moves the focus here when the control accepts it; a window is activated first.
    void SetFocus();
    ZControl* GetFocus();
    // The next (previous) control of the tab ring that accepts the focus; the control itself
    // when the walk comes back to it, null when the ring is broken.
    ZControl* FindNextFocusable();
    ZControl* FindPreviousFocusable();
    // The focus to the next (previous) control that accepts it, when there is one; a window
    // walks on from its focused control.
    void FocusNext();
    void FocusPrevious();
    static void SetEnabledAll(const ZArray<ZControl*>& controls, bool on);
    void BuildTabOrder();
    // The system resized the window.
    virtual void OnSystemResize(int32_t width, int32_t height);
    // The control's timer fired.
    virtual void OnTimer();
    void StartTimer(int32_t periodMS);
    void StopTimer();
    // The capture went elsewhere: forget the mouse-over state.
    virtual void ResetMouseOver();
    // The pointer entered the control: mouse over, the parent's hovered child, a MouseEnter
    // event; a window has the system report when the pointer leaves it.
    virtual void OnMouseEnter();
    // The pointer left the control (and its hovered children): a MouseLeave event.
    virtual void OnMouseLeave();
    // The child under the pointer; the previous one is told the pointer left it.
    void SetHoveredChild(ZControl* child);
    ZControl* GetHoveredChild() const { return hovered_; }
    // Follows the pointer (window coordinates) over the control and its children; nothing
    // while the mouse is captured or a window is dragged.
    void UpdateHover(int32_t x, int32_t y, ZControl* child);
    // The point (window coordinates) lies in the control's visible area, as its style tells.
    bool IsPointInside(int32_t x, int32_t y);
    // Files dropped on a window (absolute paths): refused while a window is shown over it, else
    // handed to the nearest control that accepts files, from the deepest one under the pointer
    // up; true when taken.
    bool DropFiles(const std::vector<ZString>& files);
    // Files dropped on the control; the base hands them to the parent (false at the top).
    virtual bool OnFilesDropped(const std::vector<ZString>& files);
    // When the pointer lies in the control's visible area, the deepest control under it chooses
    // the pointer shape.
    virtual void UpdateCursor();
    int32_t GetUpdateCursorCount() const { return updateCursorCount_; }
    // The pointer shape the control chose last (-1 before it chose any).
    int32_t GetChosenCursor() const { return chosenCursor_; }
    // Brings the control's window to the front with the focus, or, while windows are shown over
    // it, the one on top (GetActiveTarget).
    virtual void ActivateWindow();
    // On a window: the window system's activation reached it (Activation events).
    bool active = false;
    // The deepest control at a point in window coordinates: ChildAt from this control down, the
    // control itself when no child holds the point.
    virtual ZControl* FindDeepestChildAt(int32_t x, int32_t y);
    // The pointer in the window's client coordinates.
    ZPoint GetCursorPosition();
    // The pointer in the control's own coordinates.
    ZPoint GetLocalCursorPosition();
    // The control's origin on the screen.
    ZPoint GetScreenPosition();
    // The pointer on the screen.
    static ZPoint GetCursorScreenPosition();
    // Moves the pointer to a point in the control's coordinates; false, the pointer left where
    // it is, in tablet mode (ZTabletMode) or without a window system.
    bool SetCursorPosition(int32_t x, int32_t y);
    // Walking the owners: false when an embedded window is met.
    bool CanMinimize();
    // Minimise, maximise (resizable windows only) and restore end any drag by the mouse.
    bool Minimize();
    void Maximize();
    void Restore();
    void ToggleMaximize();
    // The current mouse-button and modifier state of the window system.
    static uint8_t GetMouseKeysState();
    // The work area of the monitor that holds the window's centre, inclusive corners.
    virtual void GetWorkArea(ZRect& area);

    // --- Dragging a window with the mouse ---
    virtual void BeginResize(int32_t x, int32_t y, uint8_t edges);
    virtual void BeginMove(int32_t x, int32_t y);
    // One step of a move or resize in progress; true when one was.
    bool DragTo(int32_t x, int32_t y);
    // The end of it: the final rectangle applied, the mouse released; true when one was.
    bool EndDrag(int32_t x, int32_t y);
    // The screen rectangle of a window whose dragged edges follow the pointer (x, y relative to
    // the window's origin): a dragged left or top edge stops where the minimal size would be
    // undercut, the far edge kept; sizes stay within the minimal and, on a resizable axis, the
    // maximal size (the minimal size on the other).
    ZRect ComputeResizedRect(int32_t x, int32_t y);
    // The tracking frame of the drag rectangle on the screen while a resize does not follow the
    // pointer live: removed (drawn again by inversion) or shown.
    void DrawResizeFrame();
    void ShowResizeFrame();
    // The window becomes a child of a native window of the host (null: a free window again);
    // an embedded window resizes only at its right and bottom edges and is never moved.
    void EmbedInNativeWindow(void* host);
    // Movable by the mouse: movable and not embedded.
    bool IsMovable();
    bool IsWindowVisible();
    bool IsMaximized();
    void SetWindowPosition(int32_t x, int32_t y);
    // Inclusive corners, on the screen.
    void SetWindowRect(const ZRect& rect);
    // Runs the window's pending messages (bounded by the window system).
    void ProcessPendingMessages();
    void CaptureMouse();
    void ReleaseMouse();

    // --- Geometry and painting ---
    // {x, y, x + width - 1, y + height - 1}, with the collapsed size when collapsed.
    ZRect GetRect() const;
    // The control's rectangle in its window's coordinates.
    ZRect GetWindowRect();
    // Stores the size, raised to the minimal size (nothing, and no repaint, when it is
    // unchanged): a live window is refreshed and its system window resized (then
    // OnWindowResized); in a live window a laid-out child has its parent placed again and
    // repainted, any other child is repainted.
    void SetSize(int32_t width, int32_t height);
    // Called with the new size after the window system resized a window (nothing in the base).
    virtual void OnWindowResized(int32_t width, int32_t height) {}
    // GetWindowX and GetWindowY in one call.
    ZPoint GetPosition();
    // The content rectangle as the style adjusts it (a pressed button's shift).
    ZRect GetContentRect();
    // The point (own coordinates) lies on the window's caption, as the style tells.
    bool IsOnCaption(int32_t x, int32_t y);
    // Places the control's children (layouts first), then theirs; sets the placed flag.
    void PlaceTree();
    // Lays the control out and computes its visible rectangle: clipped by the parent's client
    // rectangle (a laid-out control by the full client rectangle, an overlay control by neither)
    // and by the parent's visible rectangle.
    virtual void Place();
    // Position and size from a layout cell (the parent's client coordinates, inclusive): a
    // control with a layout ratio or "plastic" fills the cell minus its layout border, any other
    // is aligned by its placement bits (left, right, top, bottom) or centred. A collapsed
    // control keeps its height.
    void PlaceInCell(const ZRect& cell);
    // The content and client rectangles from the style, adjusted by AddDecorationSize; the full
    // client rectangle is a copy of the client rectangle.
    void ComputeClientRect();
    // Adjusts the content and client rectangles the style gave (own coordinates); nothing in the
    // base.
    virtual void AddDecorationSize(ZRect& content, ZRect& client) {}
    // The control's origin in its window's coordinates: the parent's plus GetWindowX/Y; (0, 0)
    // without a parent.
    void ComputeWindowPosition();
    int32_t windowPosX = 0;
    int32_t windowPosY = 0;
    // Client and content rectangles, the window position, the collapsed children's collapsed size
    // (the style's caption height), the layouts' arrangement (what they leave becomes the client
    // rectangle, the content rectangle is cut to it) and the overlay control in that rectangle.
    void ComputeLayout();
    // The child that fills the client rectangle the layouts left (null: none). Setting one marks
    // it laid out; the previous one keeps that mark.
    void SetOverlayControl(ZControl* child);
    ZControl* GetOverlayControl() const { return overlayControl_; }
    // Marks the control's whole area for the next paint.
    void MarkForRepaint();
    // The work area of the monitor of the control's window.
    void GetWindowWorkArea(ZRect& area);
    // Moves a window to (x, y) clamped into the work area of the monitor that holds the point.
    void MoveOnScreen(int32_t x, int32_t y);
    // Centres a window on the work area of its owner's monitor (the primary one without owner).
    void CenterOnOwner();
    // The work area of the monitor that holds the centre of the control's window; with a null
    // control, the primary monitor's.
    static void GetWorkArea(ZRect& area, ZControl* control);
    // Limits the window's size and minimal size to the work area of its monitor.
    void FitIntoWorkArea();
    // The resize hook that follows Place (nothing in the base).
    virtual void OnResized() {}
    // Minimal sizes of the subtree, children first, from what the layouts, the overlay control,
    // free children and the content need at least; stored and applied by the control's options.
    void DetectMinimalSizes();
    // --- Size slots the layouts use ---
    // The size the control's content needs (in: what the caller offers; the base gives 0 x 0).
    virtual void GetContentSize(int32_t& width, int32_t& height);
    // Both set to 0, then the content size.
    virtual void GetMinimalContentSize(int32_t& width, int32_t& height);
    // Grows the control to what its layouts, overlay control and content need (gui/layout/).
    virtual void ComputeLayoutSize();
    // A plastic control's height for a client width (axis 0) or width for a client height
    // (axis 1); the base throws "Service "compute plastic control size" is not implemented.".
    virtual int32_t ComputePlasticSize(int32_t axis, int32_t size);
    // Fill flags: bit 0 horizontal, bit 1 vertical: 3 when the visible overlay control fills
    // both ways, else the visible overlay control's ORed with every layout's.
    virtual uint8_t GetFillFlags();
    // The size across an axis a plastic control needs for a size along it (0: the height for a
    // width, 1: the width for a height), both outer sizes through the style's borders.
    int32_t GetSideLayoutSize(int32_t axis, int32_t size);
    // The size of a plastic control that best keeps the aspect ratio of its window's work area
    // (times the plastic aspect factor), found in four rounds of bisection between the narrowest
    // and the widest form; the given sizes are only raised.
    void ComputePlasticAspectSize(int32_t& width, int32_t& height);
    float plasticAspectFactor = 1.0f;
    // --- Fields the layouts read and write ---
    // The layout that holds the control as an item (set by ZLayout::InsertItem).
    ZLayout* owningLayout = nullptr;
    // The owning layout's value of the item: side and client layouts the extra space after it,
    // the grid its column span (low half) and row span (high half).
    int32_t layoutWord = 0;
    // "minclientsizex", "minclientsizey": the least client size, scaled by the style.
    int32_t minClientSizeX = 0;
    int32_t minClientSizeY = 0;
    // The child that fills the client rectangle the layouts left (laid out, not in a layout).
    bool plasticAdaptSize = false;     // "plasticadaptsize": the layout size keeps the work area's aspect
    bool freeChildrenCount = true;     // the layout size covers children not laid out
    bool layoutsSetMinimalSize = true; // minimal-size detection asks the layouts
    bool keepMinimalSize = false;      // minimal-size detection keeps the present minimal size
    bool ratioFromMinimalSize = false; // minimal-size detection copies the minimal size into the ratios
    bool sizeToMinimum = false;        // minimal-size detection sets the size to the minimum
    // The control's collapse state changed (nothing in the base).
    virtual void OnCollapsedChanged() {}
    // Tells the style and the control that it was hidden (type 20), then its visible children.
    void NotifyHidden();
    // Adds the rectangle (own coordinates) to what the next paint draws; false when it is empty
    // or already due.
    bool AddPendingPaintRect(const ZRect& rect);
    // Repaints the visible part of the control; a second request before the next paint reaches
    // the window system no more.
    virtual void Invalidate();
    int32_t GetInvalidateCount() const { return invalidateCount_.load(std::memory_order_relaxed); }
    // Repaints a part of the control, inclusive corners.
    virtual void InvalidateRect(const ZRect& rect);
    int32_t GetInvalidateRectCount() const { return invalidateRectCount_.load(std::memory_order_relaxed); }
    ZRect GetLastInvalidatedRect() const { return lastInvalidated_; }
    // Paints the subtree into the window's back buffer (the drawer): every control with a paint
    // rectangle due (UpdatePaintRegions) has the part of it that is visible drawn by its style's
    // renderer, children after their parent in child order, and then its paint hooks called.
    // Nothing for a control not shown on the screen.
    virtual void PaintTree(ZDrawerToZBitmap& drawer);
    // Called with the control as sender after its subtree was painted.
    ZEvent<ZOnNotifyParams> onPaintHooks;
    // What the paint under way copies from the back buffer to the screen (window coordinates),
    // set by the window system's paint handler.
    const ZRect& GetRepaintArea() const { return repaintArea_; }
    void SetRepaintArea(const ZRect& area) { repaintArea_ = area; }
    // Has the window system paint the window's pending areas at once.
    void UpdateWindow();

    // --- State files ---
    // The window's state file name without folder ("{name}.winstate").
    ZString GetStateFileName() const;
    // Writes the window's state into its state file, atomically; errors end it silently.
    void SaveStateToFile();
    // Reads the window's state file back when there is one.
    void LoadStateFromFile();
    // The state keys of the control (window position and size); true when something was written.
    virtual bool SaveState(ZXmlItem& item);
    virtual void LoadState(ZXmlItem& item);

    // --- Fields (read and written by the window system, the style and the markup loader) ---
    ZString name;
    int32_t posX = 0;
    int32_t posY = 0;
    int32_t sizeX = 0;
    int32_t sizeY = 0;
    int32_t collapsedSizeX = 0;
    int32_t collapsedSizeY = 0;
    int32_t minSizeX = 0;
    int32_t minSizeY = 0;
    int32_t maxSizeX = INT_MAX;
    int32_t maxSizeY = INT_MAX;
    int32_t controlType = TypeControl; // chooses the style's drawing and whether it has a cache
    int32_t fontIndex = 0;             // into the style's font table
    int32_t captionType = 0;
    uint8_t captionButtons = CloseButton | MaximizeButton | MinimizeButton | HelpButton;
    // Stretch weights in layouts ("layoutratiox", "layoutratioy"); 0 keeps the control's own size.
    int32_t layoutRatioX = 100;
    int32_t layoutRatioY = 100;
    int32_t layoutBorderX = 0;
    int32_t layoutBorderY = 0;
    // How PlaceInCell aligns the control: PlaceLeft, PlaceRight, PlaceTop, PlaceBottom.
    uint8_t placement = 1; // PlaceLeft: left, centred vertically
    enum : uint8_t { PlaceLeft = 1, PlaceRight = 2, PlaceTop = 4, PlaceBottom = 8 };
    bool plastic = false;
    ZString caption;
    bool isWindow = false;
    bool visible = true;
    bool enabled = true;
    bool tabStop = true;
    bool clickTransparent = false;
    bool collapsed = false;
    bool collapsable = false;
    bool hasSystemWindow = false;
    bool live = false; // the window is laid out
    bool placed = false;
    bool layoutMember = false;
    bool resizableX = false;
    bool resizableY = false;
    bool movable = false;
    bool systemChild = false; // the system window is re-parented under the owner's
    bool ignoresMouse = false;
    // Takes mouse input while its window is not the active one (the menu bar's mark).
    bool takesInactiveInput = false;
    bool acceptsFiles = false;
    bool open = false;
    bool dialog = false;
    bool nonModal = false;
    bool closeOnDeactivation = false;
    bool confirmClose = false;
    bool closeOnEscape = true;
    bool autoSaveState = false;
    bool saveOnlyWhenAccepted = false;
    bool saveWindowPos = false;
    bool saveWindowSize = false;
    bool moveToScreenCenter = false;
    bool autoDetectMinimalSize = false;
    bool minimalSizesDetected = false;
    // Off: the next window layout runs AdaptSizes once (dialogs that want their sizes adapted
    // clear it); adaptSize: the control's size is recomputed from its layouts there.
    bool sizesAdapted = true;
    bool adaptSize = true;
    bool stateRestored = false;
    bool restoredOnce = false;
    bool embedded = false; // shown inside a host's window
    bool showing = false;  // ShowWindow runs (close-on-deactivation waits)
    // What the style keeps on the control: its inverted colours, the temporary inversion while a
    // selected part paints, the plain metric frame (the bits of gui/control/ZStyleControlFlags.h).
    uint32_t styleFlags = 0;

    // Per-window-system objects of the control (the window record under "W3WD").
    ZTagTable<16>& GetSystemData() { return systemData_; }
    const std::vector<ZLayout*>& GetLayouts() const { return layouts_; }
    // The control owns the layout from now on; new children go to the last one.
    void AddLayout(ZLayout* layout);
    ZControl* GetLinkedControl() const { return linked_; }
    void SetLinkedControl(ZControl* control) { linked_ = control; }
    // Moving and resizing by the mouse.
    bool dragging = false;
    bool moving = false;
    uint8_t resizeEdges = 0;
    int32_t grabX = 0;
    int32_t grabY = 0;
    ZRect dragRect{0, 0, -1, -1}; // x, y, width, height in left, top, right, bottom
    bool dragFrameShown = false;
    // The part the control's own drawing may use and where its layouts place their items (own
    // coordinates); the part not clipped away by the parents; what is due for the next paint.
    ZRect contentRect{0, 0, -1, -1};
    ZRect clientRect{0, 0, -1, -1};
    ZRect fullClientRect{0, 0, -1, -1}; // the client rectangle before the layouts took their part
    ZRect visibleRect{0, 0, -1, -1};
    ZRect pendingRect{0, 0, -1, -1};
    bool pendingPaint = false;
    // What the paint under way draws of the control (own coordinates) and whether it draws.
    ZRect paintRect{0, 0, -1, -1};
    bool paintPending = false;
    // Before a paint: what is due of the control joined with the region (own coordinates, or
    // null), handed on to the children shown on the screen where it meets them; hidden children
    // forget what was due of them. Clears what was due.
    void UpdatePaintRegions(const ZRect* region);

    // --- Markup and state ---
    // The registry of markup creators (gui/markup/).
    class ZXmlLoader;
    // What the base markup reader needs of the loader, which the loader installs when the
    // library is loaded: creating the children of an item and the indexes of the enumeration
    // names it reads (0 for an unknown or empty name).
    enum : int32_t { MarkupNameControlType = 0, MarkupNameFont = 1, MarkupNameCaptionType = 2 };
    struct MarkupHooks {
        void (*createChildren)(ZControl* parent, ZXmlItem& item, bool attach) = nullptr;
        int32_t (*findName)(int32_t list, const ZString& text) = nullptr;
    };
    // Null hooks: children are not created and every name gives 0.
    static void SetMarkupHooks(const MarkupHooks& hooks);
    static MarkupHooks GetMarkupHooks();
    // Reads the common attributes of a control item in their fixed order, each applied before
    // the next is read, then creates the children of its sub-items (outside every layout). A
    // bad "layoutplacement" throws with the attributes before it applied and no child created.
    virtual void LoadFromXml(ZXmlItem& item);
    const ZString& GetHelp() const { return help; }
    bool layoutSaveRatio = false;     // "layoutsaveratio": read by the layouts
    bool enableSaveState = false;     // "enablesavestate": saved within the parent's state
    bool saveSubControlState = false; // "savesubcontrolstate": saves the children that allow it
    // Fills the info record of help and documentation: "info" with the help text when there is
    // one; the classes with a type description add "controlname", "control" and usage items.
    virtual void DescribeControl(ZXmlItem& item);
    // The help texts of a group joined into one STML text, "<justify><s/></justify>" in front of
    // each part: empty unless the control collects help; of each visible child that lists its
    // help, a grouping child's own collection or the "info" of its description.
    static ZString CollectHelpTexts(ZControl* control);
    bool collectsHelp = false; // CollectHelpTexts gathers the children's help
    bool listsHelp = true;     // the child's help takes part in its parent's collection
    bool groupsHelp = false;   // the parent collects the child's collection instead of its info
    // The window's state file exists but could not be read: it was reported and this window
    // never writes over it.
    bool stateFileUnreadable = false;
    // The file name of a window's state for a name: every byte of the name's UTF-8 form outside
    // A-Z, a-z, 0-9, "_" and "-" written as "%" and two upper-case hex digits, then ".winstate".
    static ZString MakeStateFileName(const ZString& windowName);
    // The state folder joined with the state file name ("" without a folder).
    ZString GetStateFilePath() const;

    // Content controls
    // A label built transparent to clicks takes them and answers the pointer itself.
    void MakeClickable() {
        clickTransparent = false;
        passive = false;
    }

    // Button bars
    // Puts one of the control's layouts first, so that it takes its edge before the others.
    void MoveLayoutToFront(ZLayout* layout) {
        for (size_t i = 0; i < layouts_.size(); ++i)
            if (layouts_[i] == layout) {
                layouts_.erase(layouts_.begin() + std::ptrdiff_t(i));
                layouts_.insert(layouts_.begin(), layout);
                return;
            }
    }

    // Editor in the host
    // An embedded window asks for a new size (a drag at its right or bottom edge); the base
    // takes it at once, a plug-in's editor asks its host first.
    virtual void OnEmbeddedSizeRequest(int32_t width, int32_t height) { SetSize(width, height); }
    // EmbedInNativeWindow telling the window system who maps the embedded window: the host (an
    // XEmbed embedder) or the window system itself.
    void EmbedInNativeWindow(void* host, bool hostMaps);

protected:
    friend class ZLayout;
    friend class ZWindowsInternals;

private:
    void AddChild(ZControl* child);
    void RemoveChild(ZControl* child);
    void CloseOwnedAndDetach();
    void CollectTabOrder(std::vector<ZControl*>& out);
    // Takes the control out of its focus ring, closing the ring without it.
    void LeaveTabRing();
    // The paint-region pass of the subtree; answers what it will paint (own coordinates).
    ZRect CollectPaintRegions(const ZRect* region);
    void PaintSubtree(ZDrawerToZBitmap& drawer);
    void MoveFocusTo(ZControl* control);
    // Steps 1 and 2 of showing a dialog: the owner, the flags, the result; then shown and active.
    bool BeginDialog(ZControl* owner, bool modeless);
    void ShowDialog(bool closesOnDeactivation);
    ZControl* FindFocusable(bool forwards);
    void MoveFocus(bool forwards);
    // The end of a resize step: the rectangle, or only its size for an embedded window.
    void ApplyResizedRect(const ZRect& rect);
    int32_t OwnHandling(ZSystemEvent& event);
    void RepaintForHover();
    // Controls with "adaptsize" take their layout size (once per window).
    void AdaptSizes();
    // Laid-out controls with the use-default-size flag take the style's default size, then their
    // children.
    void ApplyDefaultSizes();

    ZControl* parent_ = nullptr;
    std::vector<ZControl*> children_;
    ZControl* window_ = nullptr;
    ZERWLock* lock_ = nullptr;
    ZStyle* style_ = nullptr;
    ZControl* owner_ = nullptr;
    std::vector<ZControl*> owned_;
    std::vector<ZLayout*> layouts_;
    ZControl* linked_ = nullptr;
    ZControl* overlayControl_ = nullptr;
    ZControl* nextInRing_ = nullptr;
    ZControl* previousInRing_ = nullptr;
    ZControl* hovered_ = nullptr;      // the child under the pointer
    ZControl* captured_ = nullptr;     // the child the mouse is routed to while captured
    ZControl* collapseNext_ = nullptr; // ring of controls collapsed together (null: alone)
    ZControl* focus_ = nullptr;        // a window's focused control
    std::vector<ZControl*> tabOrder_;  // a window's tab-order ring
    std::vector<ZControl*> defaults_;  // a window's controls for unhandled events
    ZContentRef captionContent_;
    std::vector<ZCaptionButton*> captionButtonList_;
    bool captionContentMade_ = false;
    bool timerRunning_ = false;
    bool destroying_ = false;
    bool positionRestored_ = false; // the state file gave a position or the maximised state
    ZRect repaintArea_{0, 0, -1, -1};
    std::atomic<int32_t> refreshCount_{0};
    std::atomic<int32_t> invalidateCount_{0};
    std::atomic<int32_t> invalidateRectCount_{0};
    ZRect lastInvalidated_{0, 0, -1, -1};
    int32_t updateCursorCount_ = 0;
    int32_t chosenCursor_ = -1;
    std::atomic<int32_t> modalResult_{0};
    ZTagTable<16> systemData_;

    // Value controls
public:
    // Adds one labelled value control for the value to this panel and returns it (null for an
    // unknown kind; the label reference is released either way): kind 0 a tracker and kind 2 a
    // value button, each a labelled row of the last grid; kind 1 a knob carrying the label,
    // spanning both columns of the last layout (a new two-column grid without one) so that it
    // takes a whole row. Built by the standard controls, which callers link.
    ZControl* AddValueControl(int32_t kind, ZContentRef label, const ZString& name, ZValue* value,
                              bool ownsValue);
    // The same with trackers for kinds 0 and 1 and a value button for kind 2.
    ZControl* AddValueControlCompact(int32_t kind, ZContentRef label, const ZString& name, ZValue* value,
                                     bool ownsValue);

    // Dialogs
public:
    // Shows the window over the owner it was set up with, activates it and paints it at once;
    // returns without waiting.
    void ShowNonBlockingNow();

    // Help
public:
    // What the documentation generator reads besides listsHelp (its documented flag: off leaves
    // the control and its subtree out of the page) and groupsHelp (its section flag): a control
    // lying in its parent's caption strip (the style's caption panel), which the page leaves out,
    // and the plug-in's editor window, which the page titles with the module's name.
    bool inCaptionArea = false;
    bool pluginEditor = false;
    // The names of the control and of its parents up to its window, each cut to its first
    // maxPart characters, empty names skipped, joined outermost first with "_".
    ZString GetPathName(int32_t maxPart) {
        std::vector<ZControl*> chain;
        for (ZControl* c = this; c; c = c->isWindow ? nullptr : c->parent_)
            chain.push_back(c);
        ZString path;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if ((*it)->name.IsEmpty()) continue;
            if (!path.IsEmpty()) path += ZString("_");
            path += (*it)->name.GetLength() > maxPart ? (*it)->name.Mid(0, maxPart) : (*it)->name;
        }
        return path;
    }
    // The documentation generator's steps for one control, defined with the generator
    // (dialogs/windows/help), which alone calls them: the sections of the control and of its
    // subtree; its picture cut from the window's picture into a PNG file of the folder (the file
    // name, empty for an empty picture); the picture of one of its caption buttons.
    void WriteDocumentation(ZStream& page, const ZBitmap& windowPicture, const ZString& imagesFolder,
                            ZDocumentationTypes& types);
    ZString SaveImage(const ZBitmap& windowPicture, const ZString& folder);
    ZString SaveIconImages(ZCaptionButton* button, const ZBitmap& windowPicture, const ZString& folder);
};

// Gives a drawer the control borrowed from its style's renderer back when the scope ends.
class ZControlDrawerGuard {
public:
    ZControlDrawerGuard(ZControl* control, ZDrawerToZBitmap* drawer) : control_(control), drawer_(drawer) {}
    ~ZControlDrawerGuard();
    ZControlDrawerGuard(const ZControlDrawerGuard&) = delete;
    ZControlDrawerGuard& operator=(const ZControlDrawerGuard&) = delete;
    ZDrawerToZBitmap* GetDrawer() const { return drawer_; }

private:
    ZControl* control_;
    ZDrawerToZBitmap* drawer_;
};

// Keeps a window from painting while its controls are laid out again: its live flag is cleared
// for the scope and put back as it was.
class ZSuspendPaintGuard {
public:
    explicit ZSuspendPaintGuard(ZControl* control) : window_(control->GetWindow()), saved_(window_->live) {
        window_->live = false;
    }
    ~ZSuspendPaintGuard() { window_->live = saved_; }
    ZSuspendPaintGuard(const ZSuspendPaintGuard&) = delete;
    ZSuspendPaintGuard& operator=(const ZSuspendPaintGuard&) = delete;

private:
    ZControl* window_;
    bool saved_;
};

// The shortcut record of a key event for the handlers of a stage (1 preview, 0 normal).
ZOnKeyboardShortcutParams ZShortcutParams(ZControl* sender, const ZSystemEvent& event, uint8_t stage);
// Actualises every control of the list (ZControl::Actualise).
void ZActualiseAll(const std::vector<ZControl*>& controls);

// Where GetMouseKeysState reads the state: the window system's back end installs its reader; with
// none installed the state is 0 (no button, no modifier). Null restores that.
using ZMouseKeysStateHook = uint8_t (*)();
void ZSetMouseKeysStateHook(ZMouseKeysStateHook hook);

// The window-lock guard: the window's reader/writer lock for the scope, shared or exclusive;
// nothing for a control outside a window.
class ZWindowLock {
public:
    ZWindowLock(ZControl* control, bool write);
    ~ZWindowLock();
    ZWindowLock(const ZWindowLock&) = delete;
    ZWindowLock& operator=(const ZWindowLock&) = delete;

private:
    ZERWLock* lock_;
    uint32_t mode_;
};

// The question that confirms closing, installed by the dialogs (gui/ cannot link them): the
// message, the parent window, whether Yes is the default; true for Yes. With none installed the
// answer is No.
using ZQuestionHook = bool (*)(const ZContentRef& message, ZControl* parent, bool defaultYes);
void ZSetQuestionHook(ZQuestionHook hook);
bool ZAskQuestion(const ZContentRef& message, ZControl* parent, bool defaultYes);

// Where state files are kept; empty (the default) means the module's data folder.
void ZSetWindowStateFolder(const ZString& folder);
ZString ZGetWindowStateFolder();
