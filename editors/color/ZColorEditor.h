#pragma once
// The colour editor: a panel that edits one colour through a palette of standard colours, the
// hue/saturation/value field, the red, green, blue and alpha channels, hue, saturation and value,
// a hexadecimal text, and copy and paste of the colour.
//
// Unfinished: the channel trackers, the mode check boxes, the hexadecimal edit and the preset
// caption buttons ("zcolor") are placed with the value controls' panels; until then their changes
// arrive through the On... handlers below, which do what the controls' change events do.

#include <cstdint>

#include "controls/ZColorButton.h"
#include "editors/color/ZColorEditorField.h"
#include "graphics/ZColor.h"
#include "gui/control/ZPanel.h"
#include "values/ZBoundValue.h"

class ZColorEditor : public ZPanel {
public:
    static constexpr int32_t PaletteSize = 16;
    // The palette's colours, 0xAARRGGBB, in grid order (8 columns).
    static const uint32_t Palette[PaletteSize];

    ZColorEditor(ZControl* parent, const ZString& name);

    // Under the window's read lock: blue, green, red and alpha from the channels.
    ZColor GetColor();
    // Under the window's write lock: binds, copies or returns to the own colour as a bound value
    // does; the channels, hue, saturation and value follow the colour, and the field too when
    // updateField is set; repainted.
    void SetColor(const ZBoundValue<ZColor>& color, bool updateField = true);

    // The channel trackers changed: the colour from red, green, blue and alpha.
    void OnChannelsChanged();
    // The hue, saturation or value tracker changed: the colour from them, alpha kept.
    void OnHsvChanged();
    // The field changed: the channels from its colour, alpha kept; the field is left as it is.
    void OnFieldChanged(ZOnNotifyParams* params);
    // The hexadecimal text changed: only 6 or 8 hexadecimal digits are taken.
    void OnHexChanged(const ZString& text);
    // A palette button was clicked: its colour becomes the edited colour.
    void OnPaletteClick(ZOnClickParams* params);
    // Copy and paste through the clipboard's colour format; a failure leaves the colour.
    void OnCopy(ZOnClickParams* params);
    void OnPaste(ZOnClickParams* params);

    // ScaleX(32) by ScaleY(32).
    void GetContentSize(int32_t& width, int32_t& height) override;
    // The content rectangle filled with the edited colour.
    void PaintContent(ZDrawerToZBitmap& drawer) override;

    int32_t red = 255, green = 255, blue = 255, alpha = 255;
    int32_t hue = 255, saturation = 255, value = 255;
    ZColorEditorField* field = nullptr;
    ZColorButton* palette[PaletteSize] = {};

private:
    // The edited colour from a colour: channels, HSV, optionally the field; repaint and change.
    void Take(ZColor color, bool updateField, bool announce);
    ZColor own_;
    ZColor* color_ = &own_;
};

// Lets a colour select button open the colour editor when clicked.
void ZInstallColorEditor();
