#include "analyzer/graphs/ZValueToColorEditor.h"

#include "controls/ZColorSelectButton.h"
#include "graphics/ZColorOp.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/layout/ZLayout.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"

void ZDrawGradientPreview(ZDrawer& drawer, const ZValueToColor<5>* gradient, const ZRect& reference,
                          const ZRect& rect) {
    drawer.FillRectangle(rect, ZColor(0, 0, 0, 255), ZColorOp::Alphablend);
    const ZColor white(255, 255, 255, 255);
    for (int32_t y = rect.top | 1; y <= rect.bottom; y += 2)
        for (int32_t x = rect.left | 1; x <= rect.right; x += 2)
            drawer.SetPixel(ZPoint{x, y}, white);
    if (!gradient) return;
    const double width = double(reference.right - reference.left + 1);
    for (int32_t x = rect.left; x <= rect.right; ++x)
        drawer.FillRectangle(ZRect{x, rect.top, x, rect.bottom},
                             gradient->GetColor((x - reference.left) / width), ZColorOp::Alphablend);
}

ZValueToColor<5>::Editor::Editor(ZControl* parent, const ZString& aName, ZValueToColor<5>* aGradient)
    : ZControl(parent, aName), gradient(aGradient) {
    presets.name = ZString("ZValueToColor") + ZString::FromInt64(5);
    presets.SetOwner(this);
    presets.changeEvent.AddHandler(this, &Editor::OnPartChanged);
    ZLayout* row = new ZLayoutTop(this);
    for (int32_t i = 0; i < 5; ++i) {
        ZColorSelectButton* button = new ZColorSelectButton(
            this, ZString::FromInt64(i),
            gradient ? ZBoundValue<ZColor>(&gradient->colors[i]) : ZBoundValue<ZColor>());
        button->onChange.AddHandler(this, &Editor::OnPartChanged);
        row->AddControl(button);
        buttons[i] = button;
    }
}

// The members (the preset manager) go before the control's base and its children.
ZValueToColor<5>::Editor::~Editor() = default;

void ZValueToColor<5>::Editor::GetContentSize(int32_t& width, int32_t& height) {
    width = StyleScaleX(96);
    height = StyleScaleY(24);
}

void ZValueToColor<5>::Editor::PaintContent(ZDrawerToZBitmap& drawer) {
    const ZRect whole{0, 0, sizeX - 1, sizeY - 1};
    const ZRect& c = clientRect;
    const ZRect inner{c.left + 4, c.top + 4, c.right - 4, c.bottom - 4};
    if (inner.left > inner.right || inner.top > inner.bottom) return;
    ZDrawGradientPreview(drawer, gradient, whole, inner);
}

bool ZValueToColor<5>::Editor::SavePreset(ZXmlItem& item, int32_t, ZControl*, bool) {
    if (!gradient) return false;
    gradient->Store(ZStoreArchive(ZStoreArchive::Save, &item));
    return true;
}

bool ZValueToColor<5>::Editor::LoadPreset(ZXmlItem& item, ZControl*) {
    if (!gradient) return false;
    gradient->Store(ZStoreArchive(ZStoreArchive::Load, &item));
    for (ZColorSelectButton* button : buttons)
        if (button) button->Invalidate();
    return true;
}

void ZValueToColor<5>::Editor::OnPartChanged(ZOnNotifyParams*) {
    PostChange();
    Actualise();
}
