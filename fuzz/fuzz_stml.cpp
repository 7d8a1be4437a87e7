// STML markup: parsed, measured the ways the controls measure it and drawn twice into a small
// bitmap through a drawer with a style's lookups.

#include <climits>
#include <string>

#include "fuzz/FuzzInput.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/stml/ZSTML.h"

namespace {

class StyleDrawer : public ZDrawerToZBitmap {
public:
    explicit StyleDrawer(ZBitmap* target) : ZDrawerToZBitmap(target) {
        icon_.SetSize(8, 8, false);
        icon_.Fill(ZColor(0xFF3060C0u));
    }
    ZFont* GetFont(int32_t) override { return nullptr; }
    ZColor GetColor(int32_t index) override { return ZColor(0xFF000000u | uint32_t(index * 0x102030)); }
    int32_t GetMetric(int32_t index) override { return 3 + (index & 15); }
    int32_t ScaleX(int32_t value) override { return value; }
    int32_t ScaleY(int32_t value) override { return value; }
    int32_t GetContentAlpha() override { return 255; }
    ZBitmap* GetIcon(int32_t index) override { return index >= 0 && index < 64 ? &icon_ : nullptr; }
    ZBitmap* GetStdBitmap(int32_t index) override { return GetIcon(index); }

private:
    ZBitmap icon_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Bytes below 0x80 as they are (markup), others widened with the next byte: every UTF-16
    // unit can occur.
    std::u16string units;
    for (size_t i = 0; i < size; ++i)
        units += data[i] < 0x80 || i + 1 == size ? char16_t(data[i]) : char16_t(data[i] << 8 | data[++i]);
    const ZString text = ZString::Borrow(units.data(), int32_t(units.size()));
    fuzz::Quietly([&] {
        ZSTML document;
        document.SetText(text);
        ZBitmap target;
        target.SetSize(120, 80, false);
        StyleDrawer drawer(&target);
        int32_t widest = 0;
        document.MeasureHeight(drawer, 120, &widest, -1);
        document.MeasureHeight(drawer, INT_MAX, &widest, -1);
        const int32_t h = document.MeasureMinimalHeight(drawer, -1);
        document.MeasureMinimalWidth(drawer, -1);
        document.GetNarrowestWidth(drawer, h, -1);
        for (int pass = 0; pass < 2; ++pass)
            document.DrawInRect(drawer, 0, 0, 119, 79, pass == 1, -1, ZColor());
    });
    return 0;
}
