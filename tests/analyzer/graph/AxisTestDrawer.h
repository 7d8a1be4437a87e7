#pragma once
// A plain bitmap drawer whose every font is the fixed-pitch test font: 6 pixels a character,
// 8 a line, so label sizes are known exactly.

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZFont.h"
#include "tests/graphics/font_test_support.h"

class AxisTestDrawer : public ZDrawerToZBitmap {
public:
    explicit AxisTestDrawer(ZBitmap* target = nullptr) : ZDrawerToZBitmap(target) {
        fonttest::LoadFixture(font);
    }
    ZFont* GetFont(int32_t) override { return &font; }
    ZFont font;
};

#include <string>

#include "core/ZBuffer.h"

inline std::string Utf8(const ZString& text) {
    const ZBuffer bytes = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}
