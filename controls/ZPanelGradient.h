#pragma once
// Header strips: a label on a vertical two-colour gradient with optional one-pixel edge lines,
// reporting presses through its change event; the red and the black one only choose colours.

#include "controls/ZStatic.h"
#include "graphics/ZColor.h"

class ZPanelGradient : public ZStatic {
public:
    ZPanelGradient(ZControl* parent, const ZString& name, const ZContentRef& content = ZContentRef());

    // Posts the change event.
    virtual void OnClick() { PostChange(); }

    // The edge lines (left, top, right, bottom, each taking one pixel off its side), the
    // gradient over what is left (opaque), then the content.
    void PaintContent(ZDrawerToZBitmap& drawer) override;
    // A left press calls OnClick and stays unhandled.
    int32_t OnEvent(ZSystemEvent& event) override;
    // The parent's answer while transparent to clicks, else "link".
    int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) override;

    // Style colour indexes, used where the own colour's alpha is 0; edges -1 draw no line.
    int32_t topColorIndex = 3;
    int32_t bottomColorIndex = 4;
    ZColor topColor;
    ZColor bottomColor;
    int32_t leftLineIndex = -1, rightLineIndex = -1, topLineIndex = -1, bottomLineIndex = -1;
    // Brightness factors of the indexed colours.
    float topFactor = 1.0f, bottomFactor = 1.0f;
    float leftLineFactor = 1.0f, rightLineFactor = 1.0f, topLineFactor = 1.0f, bottomLineFactor = 1.0f;
};

class ZPanelGradientRed : public ZPanelGradient {
public:
    // Dark red to darker red with white text and borders of 5.
    ZPanelGradientRed(ZControl* parent, const ZString& name, const ZContentRef& content = ZContentRef());
};

class ZPanelGradientBlack : public ZPanelGradient {
public:
    // Dark grey to black with white text; with borders, 8 pixels each way.
    ZPanelGradientBlack(ZControl* parent, const ZString& name, const ZContentRef& content = ZContentRef(),
                        bool withBorders = false);
};

// The style colour of an index with red, green and blue times the factor (255 at most,
// truncated), the alpha kept.
ZColor ZScaledStyleColor(ZDrawer& drawer, int32_t index, float factor);
