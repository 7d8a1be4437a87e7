#pragma once
// The style the control tests measure with: the test style with the fixed-pitch test font (6
// pixels a character, 8 a line; font index 1 has 2 more pixels between characters), a table of
// metrics (0 for any other) and a renderer that counts the drawers it lends.

#include <map>

#include "graphics/ZFont.h"
#include "gui/control/ZRenderer.h"
#include "tests/graphics/font_test_support.h"
#include "tests/gui/support/TestStyle.h"

class CountingRenderer : public ZRenderer_ZBitmap {
public:
    int32_t lent = 0, returned = 0;
    ZDrawerToZBitmap* LendDrawer(ZControl* control) override {
        ++lent;
        return ZRenderer_ZBitmap::LendDrawer(control);
    }
    void ReturnDrawer(ZDrawerToZBitmap* drawer) override {
        ++returned;
        ZRenderer_ZBitmap::ReturnDrawer(drawer);
    }
};

class ControlsTestStyle : public TestStyle {
public:
    ControlsTestStyle() {
        fonttest::LoadFixture(fonts[0]);
        fonttest::LoadFixture(fonts[1], 2);
    }
    std::map<int32_t, int32_t> metrics;
    bool withRenderer = true;
    ZFont fonts[2];
    CountingRenderer renderer;

    ZFont* GetFont(int32_t index, ZControl*, uint8_t) override { return &fonts[index == 1 ? 1 : 0]; }
    int32_t GetMetric(int32_t index) override {
        const auto it = metrics.find(index);
        return it == metrics.end() ? 0 : it->second;
    }
    ZRenderer* GetControlRenderer(ZControl*) override { return withRenderer ? &renderer : nullptr; }
};
