/*
 * Draws a five-colour gradient over a dotted background and lets the user change it through colour
 * buttons or presets. Both write straight into the gradient the caller owns, and both report to
 * OnPartChanged, which posts the change and refreshes the editor. The editor's preview and the
 * preset rows share one drawing function, but a row loads its preset into a temporary gradient, so
 * showing it leaves the edited one alone.
 */
#include "analyzer/graphs/ZValueToColorEditor.h"

#include <memory>

#include "controls/ZColorSelectButton.h"
#include "graphics/ZColorOp.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/control/ZRenderer.h"
#include "gui/layout/ZLayout.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "presets/ZKindPresets.h"

void ZDrawGradientPreview(ZDrawer& drawer, const ZValueToColor<5>* gradient, const ZRect& reference,
                          const ZRect& rect) {
    drawer.FillRectangle(rect, ZColor(0, 0, 0, 255), ZColorOp::Alphablend);
    const ZColor white(255, 255, 255, 255);
    // Setting the lowest bit starts at the first odd coordinate inside the rectangle: 4 becomes 5,
    // 5 stays 5.
    for (int32_t y = rect.top | 1; y <= rect.bottom; y += 2)
        for (int32_t x = rect.left | 1; x <= rect.right; x += 2)
            drawer.SetPixel(ZPoint{x, y}, white);
    if (!gradient) return;
    // Edges are inclusive, hence the + 1. For a reference of 0..95, column 48 gives 48 / 96 = 0.5
    // and the last column gives 0.99, just short of 1.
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
        // Without a gradient the buttons are still created, but bound to nothing.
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
    // A client rectangle 8 pixels wide, 0..7, would leave an inner 4..3, so there is nothing to
    // draw.
    if (inner.left > inner.right || inner.top > inner.bottom) return;
    ZDrawGradientPreview(drawer, gradient, whole, inner);
}

bool ZValueToColor<5>::Editor::CreatePresetPreview(ZXmlItem& item, ZContentRef& content, ZControl* control) {
    ZValueToColor<5> shown;
    for (int32_t k = 0; k < 5; ++k) {
        shown.colors[k] = ZColor(0, 0, 0, 255); // opaque hues
        // The hues go down from 0.8 to 0. They must be set before the load, which would otherwise
        // be overwritten.
        shown.colors[k].SetHSVF(float(4 - k) / 5.0f, 1.0f, 0.5f);
    }
    shown.Store(ZStoreArchive(ZStoreArchive::Load, &item));
    std::unique_ptr<ZBitmap> bitmap(ZNewPresetPreviewBitmap(StyleScaleX(200), StyleScaleY(24)));
    ZStyle* style = control ? control->GetStyle() : GetStyle();
    {
        // Without a control the editor stands in, both for the drawer and for the style. The block
        // ends the drawer before the bitmap is handed over.
        ZDrawerUsingStyle drawer(control ? control : this, style, bitmap.get());
        const ZRect whole{0, 0, bitmap->GetWidth() - 1, bitmap->GetHeight() - 1};
        ZDrawGradientPreview(drawer, &shown, whole, whole);
    }
    ZSetPresetPreview(content, bitmap.release());
    content.Detach().SetBorder(1, 1);
    return true;
}

bool ZValueToColor<5>::Editor::SavePreset(ZXmlItem& item, int32_t, ZControl*, bool) {
    if (!gradient) return false;
    gradient->Store(ZStoreArchive(ZStoreArchive::Save, &item));
    return true;
}

bool ZValueToColor<5>::Editor::LoadPreset(ZXmlItem& item, ZControl*) {
    if (!gradient) return false;
    gradient->Store(ZStoreArchive(ZStoreArchive::Load, &item));
    // The buttons are bound to the colours just loaded, so a repaint is enough to show them. The
    // change itself is reported through presets.changeEvent.
    for (ZColorSelectButton* button : buttons)
        if (button) button->Invalidate();
    return true;
}

void ZValueToColor<5>::Editor::OnPartChanged(ZOnNotifyParams*) {
    PostChange();
    Actualise();
}
