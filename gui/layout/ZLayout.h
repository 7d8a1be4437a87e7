#pragma once
// Layouts place a control's children inside its client rectangle. Every control owns an ordered
// list of them that share the client rectangle: the first arranges its items in it and returns
// what is left, the next takes that, and what the last leaves goes to the owner's overlay
// control. Measuring asks the same list, in the same order, what it needs, through an
// accumulator of eight values.
//
// Items are not owned. Each item carries what the layout needs of it in its own fields: the
// laid-out mark, the owning layout, the layout word (side and client layouts: the extra space
// after the item; the grid: its column and row spans), ratios, borders and placement bits.
// Layouts run on the GUI thread under the window lock the calling control operation holds and
// take no lock themselves. All arithmetic is integer arithmetic truncating toward zero; when a
// length is shared out by weights, each weighted item takes weight x rest / remaining weight in
// order, so the last one absorbs the rounding.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/ZObject.h"
#include "core/ZRect.h"

class ZControl;
class ZXmlItem;

class ZLayout : public ZObject {
public:
    // What measuring a control's layouts adds up: space used by strips along the sides (sumW,
    // sumH), what the inner area still needs (needW, needH), and the spacings of strips toward
    // the inner area that are not needed when nothing lies inside (trailL, trailT, trailR,
    // trailB).
    struct Accumulator {
        int32_t sumW = 0, sumH = 0;
        int32_t needW = 0, needH = 0;
        int32_t trailL = 0, trailT = 0, trailR = 0, trailB = 0;
        void ClearTrails() { trailL = trailT = trailR = trailB = 0; }
    };

    // The size of an item a measure counts, its layout borders included.
    class SizeComputer {
    public:
        virtual ~SizeComputer() = default;
        virtual int32_t GetWidth(ZControl* item) const = 0;
        virtual int32_t GetHeight(ZControl* item) const = 0;
    };
    // What the item takes now: a plastic item its minimal size, any other its (collapsed-aware)
    // size.
    class CurrentSizeComputer : public SizeComputer {
    public:
        int32_t GetWidth(ZControl* item) const override;
        int32_t GetHeight(ZControl* item) const override;
    };
    // The least the item can take: its minimal size, raised to its size along an axis it does
    // not stretch along (ratio 0, not plastic); a collapsed item needs no height.
    class MinimalSizeComputer : public SizeComputer {
    public:
        int32_t GetWidth(ZControl* item) const override;
        int32_t GetHeight(ZControl* item) const override;
    };

    // Appended to the owner's layouts (null: to none); the owner deletes it.
    explicit ZLayout(ZControl* owner);
    // Removes every item.
    ~ZLayout() override;
    ZLayout(const ZLayout&) = delete;
    ZLayout& operator=(const ZLayout&) = delete;

    // "layoutspace", "deflayoutborderx", "deflayoutbordery", each only when present.
    virtual void LoadFromXml(ZXmlItem& item);
    // The per-item attributes of a control just added (nothing in the base).
    virtual void LoadItemFromXml(ZControl* control, ZXmlItem& item) {}
    // Marks the control laid out and held by this layout, gives it the default item borders
    // that are 0 or more, and appends it.
    virtual void InsertItem(ZControl* control);
    // Takes the control out; throws "Index out of range." (nothing changed) when it is not held.
    virtual void RemoveItem(ZControl* control);
    // InsertItem, with the layout word cleared.
    virtual void AddControl(ZControl* control);
    // Lets the control go when this layout holds it.
    virtual void RemoveControl(ZControl* control);
    // Places the items inside the rectangle (the owner's client coordinates, inclusive) and
    // returns what is left for the next layout; the base leaves it all.
    virtual ZRect Arrange(ZControl* owner, const ZRect& rect);
    // Adds what the items need to the accumulator, sizes taken by the computer; nothing in the
    // base.
    virtual void Measure(ZControl* owner, Accumulator& accumulator, const SizeComputer& computer) {}
    virtual void ComputeMinimalSize(ZControl* owner, Accumulator& accumulator);
    virtual void ComputeCurrentSize(ZControl* owner, Accumulator& accumulator);
    // Bit 0: the layout stretches horizontally, bit 1 vertically.
    virtual uint8_t GetFillFlags() { return 0; }

    // The minimal measure on a fresh accumulator: (sumW, sumH) and (needW, needH).
    void GetMinimalSizes(ZControl* owner, ZPoint& sums, ZPoint& needs);
    // The style's "deflayoutspace" of the window holding the first item plus layoutspace; 0
    // without items.
    int32_t GetSpacing();

    ZControl* GetOwner() const { return owner_; }
    const std::vector<ZControl*>& GetItems() const { return items_; }

    int32_t layoutSpace = 0;
    int32_t defaultItemBorderX = -1; // -1: none
    int32_t defaultItemBorderY = -1;

protected:
    // Reads a decimal attribute when present; false (value kept) when absent.
    static bool ReadInt(ZXmlItem& item, const char* name, int64_t& value);
    // A length or count (spaces, borders, positions): kept to -MaxLength..MaxLength, so sums of
    // a layout's items stay far inside the int range.
    static bool ReadInt32(ZXmlItem& item, const char* name, int32_t& value);

public:
    // The range of lengths read from markup: the order of the largest screens.
    static constexpr int32_t MaxLength = 16384;
    // The range of what a layout adds up (totals, needs, positions), which it works out in 64
    // bits: far beyond any screen, and far enough inside the int range that the few 32-bit
    // additions made to a result cannot pass it.
    static constexpr int32_t MaxSum = 1 << 29;
    static int32_t ClampSum(int64_t value) { return int32_t(std::clamp<int64_t>(value, -MaxSum, MaxSum)); }

protected:
    ZControl* owner_;
    std::vector<ZControl*> items_;
};

// Collapsed-aware sizes: the collapsed size along an axis where the control is collapsed and
// that size is not 0, else the current size.
int32_t ZLayoutWidthOf(const ZControl* control);
int32_t ZLayoutHeightOf(const ZControl* control);
// The size across an axis (0 horizontal, 1 vertical) a plastic control needs for an outer
// extent along it.
int32_t ZLayoutCrossSize(ZControl* control, int32_t axis, int32_t extent);

// Stacks of items along one axis, shared by the side and client layouts. Only visible items take
// part; "space" (the layout word) adds extra space after an item.
class ZLayoutSideBase : public ZLayout {
public:
    using ZLayout::ZLayout;
    // "space": the extra space after the item.
    void LoadItemFromXml(ZControl* control, ZXmlItem& item) override;

protected:
    // What a stack adds up: the weight sum, the fixed total, the plastic totals with and without
    // a weight.
    struct Sums {
        int64_t weight = 0, fixed = 0, plasticWeighted = 0, plasticFixed = 0;
    };
    // The largest width (height) of the visible items and how many there are.
    int32_t MaxItemSize(const SizeComputer& computer, bool width, int32_t& count) const;
    int32_t MaxItemWidth(const SizeComputer& computer, int32_t& count) const {
        return MaxItemSize(computer, true, count);
    }
    int32_t MaxItemHeight(const SizeComputer& computer, int32_t& count) const {
        return MaxItemSize(computer, false, count);
    }
    // A column of width w (plastic items get their height for w) and a row of height h.
    Sums SumColumn(int32_t width, const SizeComputer& computer, int32_t spacing);
    Sums SumRow(int32_t height, const SizeComputer& computer, int32_t spacing);
    // The length a stack needs so that every weighted item gets its share.
    int32_t ColumnLength(int64_t total, int64_t weight, const SizeComputer& computer, int32_t spacing) const;
    int32_t RowLength(int64_t total, int64_t weight, const SizeComputer& computer, int32_t spacing) const;
    void PlaceColumn(const ZRect& rect, int64_t total, int64_t weight, int32_t spacing);
    void PlaceRow(const ZRect& rect, int64_t total, int64_t weight, int32_t spacing);
    // Bit 1 for a visible item with a vertical ratio that fills vertically itself (vertical),
    // bit 0 likewise across (horizontal).
    uint8_t StackFillFlags(bool vertical, bool horizontal) const;
};

// A strip along one side of the rectangle: a column at the left (0) or right (2), a row at the
// top (1) or bottom (3). What is left is the rectangle without the strip and one spacing.
class ZLayoutSide : public ZLayoutSideBase {
public:
    enum : int32_t { Left = 0, Top = 1, Right = 2, Bottom = 3 };
    ZLayoutSide(ZControl* owner, int32_t direction) : ZLayoutSideBase(owner), direction_(direction) {}
    ZRect Arrange(ZControl* owner, const ZRect& rect) override;
    void Measure(ZControl* owner, Accumulator& accumulator, const SizeComputer& computer) override;
    void ComputeMinimalSize(ZControl* owner, Accumulator& accumulator) override;
    uint8_t GetFillFlags() override;
    int32_t GetDirection() const { return direction_; }

private:
    // Throws "Invalid side-layout direction." for a direction above 3.
    void CheckDirection() const;
    int32_t direction_;
};

class ZLayoutLeft : public ZLayoutSide {
public:
    explicit ZLayoutLeft(ZControl* owner) : ZLayoutSide(owner, Left) {}
};
class ZLayoutTop : public ZLayoutSide {
public:
    explicit ZLayoutTop(ZControl* owner) : ZLayoutSide(owner, Top) {}
};
class ZLayoutRight : public ZLayoutSide {
public:
    explicit ZLayoutRight(ZControl* owner) : ZLayoutSide(owner, Right) {}
};
class ZLayoutBottom : public ZLayoutSide {
public:
    explicit ZLayoutBottom(ZControl* owner) : ZLayoutSide(owner, Bottom) {}
};

// A stack over the whole rectangle, side by side (mode 0) or one above the other (mode 1); it
// leaves nothing for later layouts.
class ZLayoutClient : public ZLayoutSideBase {
public:
    enum : int32_t { Horizontal = 0, Vertical = 1 };
    ZLayoutClient(ZControl* owner, int32_t mode) : ZLayoutSideBase(owner), mode_(mode) {}
    ZRect Arrange(ZControl* owner, const ZRect& rect) override;
    void Measure(ZControl* owner, Accumulator& accumulator, const SizeComputer& computer) override;
    uint8_t GetFillFlags() override;
    int32_t GetMode() const { return mode_; }

private:
    int32_t mode_;
};

class ZLayoutHorizontal : public ZLayoutClient {
public:
    explicit ZLayoutHorizontal(ZControl* owner) : ZLayoutClient(owner, Horizontal) {}
};
class ZLayoutVertical : public ZLayoutClient {
public:
    explicit ZLayoutVertical(ZControl* owner) : ZLayoutClient(owner, Vertical) {}
};

// Pages: only the first visible item is placed, so showing one item and hiding the others
// switches between them.
class ZLayoutSwitch : public ZLayout {
public:
    explicit ZLayoutSwitch(ZControl* owner) : ZLayout(owner) {}
    ZRect Arrange(ZControl* owner, const ZRect& rect) override;
    // Covers every item, visible or not.
    void Measure(ZControl* owner, Accumulator& accumulator, const SizeComputer& computer) override;
    uint8_t GetFillFlags() override;
    // Shows the given control and hides the others (all for none) with the window's live flag
    // held off; then, when asked, refreshes the parent of the layout's controls.
    void Select(ZControl* control, bool refresh);
    // The first visible item, or null.
    ZControl* GetSelected() const;
};

// Keeps borders free inside the rectangle; holds no items.
class ZLayoutOccupyBorder : public ZLayout {
public:
    ZLayoutOccupyBorder(ZControl* owner, int32_t left, int32_t top, int32_t right, int32_t bottom)
        : ZLayout(owner), left(left), top(top), right(right), bottom(bottom) {}
    // The base attributes, then "x1", "y1", "x2", "y2" (left, top, right, bottom), each kept
    // when absent.
    void LoadFromXml(ZXmlItem& item) override;
    // Throws: the layout takes no controls.
    void AddControl(ZControl* control) override;
    ZRect Arrange(ZControl* owner, const ZRect& rect) override;
    void Measure(ZControl* owner, Accumulator& accumulator, const SizeComputer& computer) override;

    int32_t left, top, right, bottom;
};

// Four corner controls with a column between the left ones, a row between the top ones, and so
// on; items join through their "target" attribute.
class ZLayoutCorner : public ZLayout {
public:
    explicit ZLayoutCorner(ZControl* owner);
    // Nothing: the corner layout takes items only through LoadItemFromXml.
    void AddControl(ZControl* control) override {}
    // "target": "corner0" to "corner3" (top left, top right, bottom left, bottom right) replace
    // that corner's control; "left", "top", "right", "bottom" join the inner column or row.
    // Anything else (or none) throws "Invalid target for corner layout.".
    void LoadItemFromXml(ZControl* control, ZXmlItem& item) override;
    // A corner control also leaves its corner.
    void RemoveItem(ZControl* control) override;
    // Also lets controls of the inner layouts go.
    void RemoveControl(ZControl* control) override;
    ZRect Arrange(ZControl* owner, const ZRect& rect) override;
    void Measure(ZControl* owner, Accumulator& accumulator, const SizeComputer& computer) override;
    uint8_t GetFillFlags() override;

    ZControl* GetCorner(int32_t index) const { return corners_[index]; }
    ZLayoutVertical& GetLeft() { return left_; }
    ZLayoutHorizontal& GetTop() { return top_; }
    ZLayoutVertical& GetRight() { return right_; }
    ZLayoutHorizontal& GetBottom() { return bottom_; }

private:
    struct Parts {
        int32_t lw = 0, th = 0, rw = 0, bh = 0, innerW = 0, innerH = 0;
    };
    Parts MeasureParts(ZControl* owner);

    // Not registered with any control.
    ZLayoutVertical left_;
    ZLayoutHorizontal top_;
    ZLayoutVertical right_;
    ZLayoutHorizontal bottom_;
    ZControl* corners_[4] = {nullptr, nullptr, nullptr, nullptr};
};

#include "gui/layout/ZLayoutGrid.h"
