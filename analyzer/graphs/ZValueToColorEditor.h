#pragma once
// The editor of a five-colour gradient: five colour select buttons ("0" .. "4") bound to the
// gradient's colours in a top row, a preview of the gradient below them, and a preset manager
// "ZValueToColor5" whose presets are the gradient's Store. Every button change and every loaded
// preset reaches the editor's change event once and repaints the editor.

#include <cstdint>

#include "analyzer/graph/ZValueToColor.h"
#include "core/ZEvent.h"
#include "core/ZRect.h"
#include "gui/ZControl.h"
#include "presets/ZPresetManagerT.h"

class ZColorSelectButton;
class ZDrawer;
class ZDrawerToZBitmap;
class ZXmlItem;

template <>
class ZValueToColor<5>::Editor : public ZControl {
public:
    // The gradient is not owned.
    Editor(ZControl* parent, const ZString& name, ZValueToColor<5>* gradient);
    // The preset manager first, then the control.
    ~Editor() override;

    // 96 x 24 pixels scaled by the style.
    void GetContentSize(int32_t& width, int32_t& height) override;
    // The preview in the client rectangle less 4 pixels on every side, positions counted in the
    // control's whole rectangle.
    void PaintContent(ZDrawerToZBitmap& drawer) override;

    // The preset hooks: the gradient's Store, without a name prompt; nothing without a gradient.
    bool SavePreset(ZXmlItem& item, int32_t count, ZControl* parent, bool noPrompt);
    bool LoadPreset(ZXmlItem& item, ZControl* context);
    // The row of a gradient preset: the gradient the preset stores over the five default hues
    // (0.8, 0.6, 0.4, 0.2 and 0), drawn as the editor's preview on 200 x 24 pixels (scaled by the
    // style) inside a 1 x 1 content border. True.
    bool CreatePresetPreview(ZXmlItem& item, ZContentRef& content, ZControl* control);

    ZValueToColor<5>* gradient;
    ZPresetManagerT<Editor> presets;
    ZColorSelectButton* buttons[5] = {};

private:
    void OnPartChanged(ZOnNotifyParams* params);
};

// The preview of a five-colour gradient: the rectangle in opaque black with opaque white dots
// where x and y are both odd (so transparency shows), then, with a gradient, every column in the
// colour of (x - reference left) / (reference width), blended. The reference is the rectangle
// the positions are counted in (a control's whole rectangle while the preview is inset).
void ZDrawGradientPreview(ZDrawer& drawer, const ZValueToColor<5>* gradient, const ZRect& reference,
                          const ZRect& rect);
