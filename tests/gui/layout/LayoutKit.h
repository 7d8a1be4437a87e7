#pragma once
// Small controls of fixed sizes and a style of spacing 4 and configurable borders, so that the
// rectangles layouts give them can be worked out by hand.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "core/ZException.h"
#include "gui/ZControl.h"
#include "gui/layout/ZLayout.h"
#include "io/ZXmlItem.h"
#include "tests/gui/WindowKit.h"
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
    // A caption bar above the client area and a least client size, both 0 unless a test sets
    // them.
    int32_t caption = 0;
    ZPoint minimal{0, 0};
    void GetMinimalSize(ZControl*, int32_t& width, int32_t& height) override {
        width = minimal.x;
        height = minimal.y;
    }
    void GetFramedSize(ZControl*, int32_t width, int32_t height, int32_t& framedWidth, int32_t& framedHeight,
                       int32_t) override {
        framedWidth = width + 2 * border;
        framedHeight = height + 2 * border + caption;
    }
};

// A leaf control of a fixed size; ratio 0 on both axes unless a test says otherwise. Its minimal
// size is what the test sets: it detects none unless the test asks it to.
class Box : public ZControl {
public:
    Box(ZControl* parent, int32_t width, int32_t height, int32_t ratioX = 0, int32_t ratioY = 0)
        : ZControl(parent, ZString()) {
        sizeX = width;
        sizeY = height;
        layoutRatioX = ratioX;
        layoutRatioY = ratioY;
        placement = PlaceLeft | PlaceTop;
        autoDetectMinimalSize = false;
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

// A parentless control of the layout style (its own window, no lock) that tests hang layouts on;
// like the boxes it detects no minimal size unless the test asks it to.
class Host : public ZControl {
public:
    explicit Host(LayoutStyle& style, int32_t width = 100, int32_t height = 100)
        : ZControl(nullptr, ZString("host")) {
        SetStyle(&style);
        sizeX = width;
        sizeY = height;
        autoDetectMinimalSize = false;
    }
};

inline std::ostream& operator<<(std::ostream& out, const ZRect& r) {
    return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

// The control's rectangle in its parent's client coordinates.
inline ZRect CellOf(ZControl* c) {
    return {c->posX, c->posY, c->posX + c->sizeX - 1, c->posY + c->sizeY - 1};
}

inline bool operator==(const ZPoint& a, const ZPoint& b) {
    return a.x == b.x && a.y == b.y;
}

inline std::ostream& operator<<(std::ostream& out, const ZPoint& p) {
    return out << "(" << p.x << ", " << p.y << ")";
}

// A markup item with the given attributes.
inline std::unique_ptr<ZXmlItem>
Markup(std::initializer_list<std::pair<const char*, const char*>> attributes) {
    auto item = std::make_unique<ZXmlItem>();
    for (const auto& [name, value] : attributes)
        item->SetAttribute(ZString(name), ZString(value));
    return item;
}

// The message and code of the ZException the call throws ("" when it throws none).
inline std::pair<std::string, int32_t> Failure(const std::function<void()>& call) {
    try {
        call();
    } catch (const ZException& e) {
        return {Ascii(e.GetMessage()), e.GetCode()};
    }
    return {"", -1};
}

// The eight values of an accumulator in one comparable record.
struct Acc {
    int32_t sumW, sumH, needW, needH, trailL, trailT, trailR, trailB;
    bool operator==(const Acc&) const = default;
};
inline Acc AccOf(const ZLayout::Accumulator& a) {
    return {a.sumW, a.sumH, a.needW, a.needH, a.trailL, a.trailT, a.trailR, a.trailB};
}
inline std::ostream& operator<<(std::ostream& out, const Acc& a) {
    return out << "{sum " << a.sumW << ", " << a.sumH << "; need " << a.needW << ", " << a.needH << "; trail "
               << a.trailL << ", " << a.trailT << ", " << a.trailR << ", " << a.trailB << "}";
}
