#pragma once
// Small controls of fixed sizes and a style of spacing 4 and configurable borders, so that the
// rectangles layouts give them can be worked out by hand.

#include <cstdint>
#include <ostream>

#include "gui/ZControl.h"
#include "tests/gui/support/TestStyle.h"

// The test style with the layout spacing ("deflayoutspace") and a border on each side that the
// client-to-size conversions add and take away.
class LayoutStyle : public TestStyle {
public:
    int32_t spacing = 4;
    int32_t border = 0;
    int32_t GetMetric(int32_t index) override { return index == 0 ? spacing : 0; }
    int32_t ClientToSize(ZControl*, int32_t, int32_t size) override { return size + 2 * border; }
    int32_t SizeToClient(ZControl*, int32_t, int32_t size) override { return size - 2 * border; }
};

// A leaf control of a fixed size; ratio 0 on both axes unless a test says otherwise.
class Box : public ZControl {
public:
    Box(ZControl* parent, int32_t width, int32_t height, int32_t ratioX = 0, int32_t ratioY = 0)
        : ZControl(parent, ZString()) {
        sizeX = width;
        sizeY = height;
        layoutRatioX = ratioX;
        layoutRatioY = ratioY;
        placement = PlaceLeft | PlaceTop;
    }
    uint8_t fillFlags = 0;
    uint8_t GetFillFlags() override { return fillFlags; }
};

// Wrapping content of a fixed area: the height for a width is area / width, the width for a
// height area / height.
class Plastic : public Box {
public:
    Plastic(ZControl* parent, int32_t area, int32_t ratioX = 0, int32_t ratioY = 0)
        : Box(parent, 0, 0, ratioX, ratioY), area_(area) {
        plastic = true;
    }
    int32_t ComputePlasticSize(int32_t, int32_t size) override { return area_ / (size > 0 ? size : 1); }

private:
    int32_t area_;
};

// A parentless control of the layout style (its own window, no lock) that tests hang layouts on.
class Host : public ZControl {
public:
    explicit Host(LayoutStyle& style, int32_t width = 100, int32_t height = 100)
        : ZControl(nullptr, ZString("host")) {
        SetStyle(&style);
        sizeX = width;
        sizeY = height;
    }
};

inline std::ostream& operator<<(std::ostream& out, const ZRect& r) {
    return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

// The control's rectangle in its parent's client coordinates.
inline ZRect CellOf(ZControl* c) {
    return {c->posX, c->posY, c->posX + c->sizeX - 1, c->posY + c->sizeY - 1};
}
