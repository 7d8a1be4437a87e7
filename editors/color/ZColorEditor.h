#pragma once
// The colour editor: a panel that edits one colour through a palette of standard colours, the
// hue/saturation/value field, trackers of the red, green, blue and alpha channels and of hue,
// saturation and value, the field's mode chosen by three radio boxes, a hexadecimal text, copy
// and paste caption buttons and the colour presets ("zcolor").

#include <cstdint>
#include <vector>

#include "controls/ZCheckBox.h"
#include "controls/ZColorButton.h"
#include "editors/color/ZColorEditorField.h"
#include "graphics/ZColor.h"
#include "gui/control/ZPanel.h"
#include "presets/ZPresetManagerT.h"
#include "values/ZBoundValue.h"
#include "values/ZValueNumber.h"

class ZCaptionButton;
class ZEdit;
class ZTracker;

class ZColorEditor : public ZPanel {
public:
    static constexpr int32_t PaletteSize = 16;
    // The palette's colours, 0xAARRGGBB, in grid order (8 columns).
    static const uint32_t Palette[PaletteSize];

    using ChannelValue = ZValueNumber<int32_t, int32_t, 1, 0>;

    // The palette (8 columns), the field on the left, beside it the labelled trackers, the mode
    // boxes and the hexadecimal edit; the caption buttons "copy" and "paste" and the presets'.
    ZColorEditor(ZControl* parent, const ZString& name);
    // The controls first: their values and handlers point into the editor.
    ~ZColorEditor() override;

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
    // The hexadecimal text changed: only 6 or 8 hexadecimal digits are taken; the text being
    // typed is left as it is.
    void OnHexChanged(const ZString& text);
    // A mode box was chosen: the selected box's mode (its tag 0) becomes the field's.
    void OnModeChanged(ZOnNotifyParams* params);
    // A palette button was clicked: its colour becomes the edited colour.
    void OnPaletteClick(ZOnClickParams* params);
    // Copy and paste through the clipboard's colour format; a failure leaves the colour.
    void OnCopy(ZOnClickParams* params);
    void OnPaste(ZOnClickParams* params);

    // The presets' hooks: "value", the colour as hexadecimal text (only 6 or 8 digits load).
    bool SavePreset(ZXmlItem& item, int32_t count, ZControl* parent, bool noPrompt);
    bool LoadPreset(ZXmlItem& item, ZControl* context);
    // The row of a colour preset: a 48 x 24 swatch (scaled by the style) filled with "value" as
    // it is, alpha included; opaque black without one. True.
    bool CreatePresetPreview(ZXmlItem& item, ZContentRef& content, ZControl* control);

    // The common attributes, then "color" (6 or 8 hexadecimal digits) as the colour, the field
    // following.
    void LoadFromXml(ZXmlItem& item) override;
    // Under the window's write lock: the base state; then, only when the editor saves its
    // sub-controls' state, "color" as the colour (a text that is no colour leaves it) and the
    // checked mode box's mode as the field's.
    void LoadState(ZXmlItem& item) override;

    // ScaleX(32) by ScaleY(32).
    void GetContentSize(int32_t& width, int32_t& height) override;
    // The content rectangle filled with the edited colour.
    void PaintContent(ZDrawerToZBitmap& drawer) override;

    int32_t red = 255, green = 255, blue = 255, alpha = 255;
    int32_t hue = 255, saturation = 255, value = 255;
    ZColorEditorField* field = nullptr;
    ZColorButton* palette[PaletteSize] = {};
    // Red, green, blue, alpha, then hue, saturation, value: the values the trackers show (bound
    // to the numbers above; 0 to 255, default 128) and the trackers.
    ChannelValue* values[7] = {};
    ZTracker* trackers[7] = {};
    // The three mode boxes, by mode.
    ZCheckBox* modeBoxes[3] = {};
    ZRadioGroup modeGroup;
    ZEdit* hexEdit = nullptr;
    ZCaptionButton* copyButton = nullptr;
    ZCaptionButton* pasteButton = nullptr;
    ZPresetManagerT<ZColorEditor> presets;

private:
    // The edited colour from a colour: channels, HSV, the trackers, the hexadecimal text unless
    // it came from there, optionally the field; repaint and change.
    void Take(ZColor color, bool updateField, bool announce, bool updateHex = true);
    void OnChannelTracker(ZOnNotifyParams* params);
    void OnHsvTracker(ZOnNotifyParams* params);
    void OnHexEdit(ZOnNotifyParams* params);
    void OnCopyButton(ZOnItemParams<ZCaptionButton*>* params);
    void OnPasteButton(ZOnItemParams<ZCaptionButton*>* params);
    ZColor own_;
    ZColor* color_ = &own_;
};

// The window the colour select button opens: an editor without parent named name, owned by the
// owner, with the OK and Cancel icon buttons, the caption "Select a color", at the size its
// controls need.
ZColorEditor* ZCreateColorEditorWindow(ZControl* owner, const ZString& name);
// Lets a colour select button open the colour editor when clicked, and the markup tag
// "coloreditor" make colour editors (the tag is also installed when the library is loaded).
void ZInstallColorEditor();
