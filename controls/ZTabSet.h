#pragma once
// The tab set: a row of tabs, each a content and possibly a page control, of which one is
// selected (its page shown, the others' hidden). The selected index may live in an outside int,
// which is only ever written with an index of an existing tab. When the tabs do not fit, the row
// scrolls by a pixel offset with the buttons "Down" and "Up"; with fit-all the tabs share the
// width instead and there is no scrolling and no menu of the tabs. A tab may carry an indicator,
// an outside flag toggled by a click on its icon without selecting the tab.

#include <cstdint>
#include <deque>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZRect.h"
#include "gui/ZContentRef.h"
#include "gui/ZControl.h"
#include "values/ZBoundValue.h"

class ZMenu;
class ZRepeaterButton;
struct ZOnMenuParams;
class ZDrawerToZBitmap;

class ZTabSet : public ZControl {
public:
    enum Options : uint8_t { FitAllButtons = 1, EqualWidths = 2 };
    struct Tab {
        ZContentRef content;
        int32_t width = 0;
        ZRect rect{0, 0, -1, -1};  // the tab's rectangle when it was last painted
        ZControl* page = nullptr;  // not owned
        int32_t value = 0;         // the caller's value for the tab
        bool* indicator = nullptr; // an outside flag shown as the tab's indicator; none: no indicator
        ZRect indicatorRect{0, 0, -1, -1};
    };
    enum : int32_t { CursorLink = 4 };
    // The style's "tabset" control type.
    enum : int32_t { TypeTabSet = 19 };

    // Control type 19, no tab hovered, offset 0, layout ratio y 0, the style's default size; the
    // repeat buttons "Down" (left) and "Up" (right) that scroll the row by a tab.
    explicit ZTabSet(ZControl* parent = nullptr, const ZString& name = ZString(), bool fitAllButtons = false);
    ~ZTabSet() override;

    // The type description of help and documentation.
    void DescribeControl(ZXmlItem& item) override;
    bool HasDescription() override { return true; }
    // "selected" after the base state; read back clamped to the tabs (0 without tabs) and applied
    // without announcing it.
    bool SaveState(ZXmlItem& item) override;
    void LoadState(ZXmlItem& item) override;
    // The common attributes, "fitallbuttons", then one tab per "item" of "items" ("size": its
    // width, missing or 0 measured).
    void LoadFromXml(ZXmlItem& item) override;

    // Appends a tab; a width of 0 is the content's measured width. The first tab, or any in a
    // shown window, re-lays the set out.
    Tab& AddTab(const ZContentRef& content, ZControl* page = nullptr, int32_t width = 0, int32_t value = 0);
    // Applies the holder (binds to an outside int, copies a value into the int in use, or returns
    // to the own int), clamps the index to the tabs, shows the selected page and, with notify,
    // posts the change.
    void SetSelected(ZBoundValue<int32_t> holder, bool notify);
    int32_t GetSelected() const { return *selectedInUse_; }
    void SetFitAllButtons(bool on);

    // The area of the tabs (the content rectangle), a tab's rectangle there, and where a tab's
    // content goes inside its edges.
    ZRect GetTabsRect();
    ZRect GetTabRect(int32_t index);
    ZRect GetTabInnerRect(const ZRect& tab);
    // The first tab whose rectangle holds the point (edges included), -1 when none.
    int32_t TabAtPoint(int32_t x, int32_t y);
    // Both buttons hidden with fit-all or without tabs; else shown, "Down" enabled while a tab
    // lies before the first visible one, "Up" while one follows the last visible one.
    void UpdateScrollButtons();
    // Scrolls the row so that the tab lies inside the area (nothing with fit-all; offset 0 below
    // two tabs); no empty space is left after the last tab; never a negative offset.
    void EnsureTabVisible(int32_t index);
    // The selected tab's page shown, the others' hidden, the selected tab scrolled into view;
    // re-entered from a page's visibility change it does nothing; never lets an exception out.
    void Actualise() override;
    void Place() override;
    // 0 with fit-all (it keeps its size), 3 otherwise.
    uint8_t GetFillFlags() override { return (options & FitAllButtons) ? 0 : 3; }

    // In: the height available. With no tab (0, 0). Each tab measures its natural size,
    // narrowed to its width at the available height when it is lower than the tallest so far
    // and can wrap. With FitAllButtons the tabs side by side (each as wide as the widest with
    // EqualWidths), their edges overlapping; without, the widest tab alone.
    void GetContentSize(int32_t& width, int32_t& height) override;
    // The tabs, the selected one last over its neighbours.
    void PaintContent(ZDrawerToZBitmap& drawer) override;
    // One tab's content in the state, then its indicator at its right end.
    virtual void PaintTab(ZDrawerToZBitmap& drawer, int32_t index, const ZRect& rect, uint8_t state);
    int32_t OnEvent(ZSystemEvent& event) override;
    // The link pointer over a tab, else the base answer.
    int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) override;
    // Keys go to the selected tab's page first: a key down is offered to its shortcuts, a key up
    // tested against them. Nothing else is taken, nor anything without such a page.
    int32_t PreviewEvent(ZControl* child, ZSystemEvent& event) override;

    // The menu of the tabs ("ZTabSetContextMenu", one item per tab sharing its content, the tab
    // index its command id), shown as a pop-up owned by the set; it replaces the previous one.
    virtual void ContextMenu();
    // The menu's choice: an index of 0 or more is selected and the change posted.
    void OnContextMenuChoice(int32_t index);
    // The last context menu (owned), or null.
    ZMenu* GetContextMenu() const { return contextMenu_; }
    // The handlers of the scroll buttons: to the tab before the first visible one (nothing at
    // offset 0), and to the tab after the last visible one.
    void OnDownClick(ZOnClickParams* params);
    void OnUpClick(ZOnClickParams* params);

    // Appending keeps the earlier records where they are: the record AddTab returned stays valid.
    std::deque<Tab> tabs;
    // The own selected index; GetSelected reads the int in use (this one unless bound).
    int32_t selected = 0;
    int32_t hotTab = -1;
    int32_t scrollOffset = 0;
    uint8_t options = EqualWidths;
    // Posted with the tab index when a tab's indicator is toggled by the mouse.
    ZEvent<ZOnItemParams<int32_t>> onIndicator;
    ZRepeaterButton* GetDownButton() const { return down_; }
    ZRepeaterButton* GetUpButton() const { return up_; }

private:
    // The style's edge and overlap metrics: d = right + left - overlap is every tab's extra advance.
    void Metrics(int32_t& left, int32_t& right, int32_t& overlap);
    void ClampSelected();

    int32_t* selectedInUse_ = &selected;
    int32_t reentry_ = 0;
    // The context menu's item event: the chosen tab.
    void OnContextMenuItem(ZOnMenuParams* params);

    ZRepeaterButton* down_ = nullptr;
    ZRepeaterButton* up_ = nullptr;
    ZMenu* contextMenu_ = nullptr;
};
