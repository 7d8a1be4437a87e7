#pragma once
// Layouts place a control's children inside its client rectangle; every control owns an ordered
// list of them that share the client rectangle (what one leaves, the next takes).
//
// Unfinished: the least the window operations need: the base, a grid that shares the width out
// by the controls' horizontal ratios and stacks rows of their heights, and the switch layout that
// shows one control at a time. The layouts add the side, direction and border layouts,
// the complete grid (ratios, borders, spans, saved ratios), markup and the minimal-size rules.

#include <cstdint>
#include <vector>

#include "core/ZObject.h"
#include "core/ZRect.h"

class ZControl;

class ZLayout : public ZObject {
public:
    // Appended to the owner's layouts; the owner deletes it.
    explicit ZLayout(ZControl* owner);
    ~ZLayout() override;
    ZLayout(const ZLayout&) = delete;
    ZLayout& operator=(const ZLayout&) = delete;

    ZControl* GetOwner() const { return owner_; }
    const std::vector<ZControl*>& GetControls() const { return controls_; }
    // The control becomes a layout member placed by this layout.
    virtual void AddControl(ZControl* control);
    void RemoveControl(ZControl* control);
    // Places the visible controls inside client (the owner's client coordinates, inclusive) and
    // leaves there what remains for the next layout.
    virtual void Place(ZRect& client) = 0;
    // The least size the layout needs for its controls.
    virtual ZPoint GetMinimalSize() = 0;

protected:
    ZControl* owner_;
    std::vector<ZControl*> controls_;
};

class ZLayoutGrid : public ZLayout {
public:
    // rows 0: as many rows as the controls need.
    ZLayoutGrid(ZControl* owner, int32_t columns, int32_t rows);
    void Place(ZRect& client) override;
    ZPoint GetMinimalSize() override;
    int32_t GetColumns() const { return columns_; }

private:
    void Measure(std::vector<int32_t>& widths, std::vector<int32_t>& heights, std::vector<bool>& fills);
    int32_t columns_;
    int32_t rows_;
};

// Shows one of its controls over the whole client rectangle.
class ZLayoutSwitch : public ZLayout {
public:
    explicit ZLayoutSwitch(ZControl* owner) : ZLayout(owner) {}
    void Place(ZRect& client) override;
    ZPoint GetMinimalSize() override;
    // Shows the given control and hides the others (all for none) with the window's laid-out
    // flag held off; then, when asked, refreshes the parent of the layout's controls.
    void Select(ZControl* control, bool refresh);
    ZControl* GetSelected() const;
};
