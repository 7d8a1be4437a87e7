#pragma once
// The style configuration windows: modal windows in which the user changes a style while every
// open window that uses it follows at once. The base window offers the four main colours, their
// presets and loading or saving the whole style definition; the textured window offers the choice
// among the installed style files, the two size factors, the main colours and their presets.
//
// Every change reloads the style and restyles its windows. OK keeps the changes; Cancel lays the
// settings taken when the window was built over the style again.

#include <cstdint>

#include "controls/ZTracker.h"
#include "controls/list/ZListBox.h"
#include "graphics/ZColor.h"
#include "gui/ZControl.h"
#include "io/ZXmlItem.h"
#include "presets/ZPresetManagerT.h"

class ZBaseStyle;
class ZButton;
class ZColorSelectButton;
class ZTexturedStyle;

class ZBaseStyleConfiguration : public ZControl {
public:
    // A top-level window over the owner (caption "Style configuration") that takes the style's
    // settings for Cancel; without withoutControls it builds the base window's controls.
    ZBaseStyleConfiguration(ZControl* owner, ZBaseStyle* style, bool withoutControls);
    ~ZBaseStyleConfiguration() override;

    // Set whenever the window changed the style.
    bool IsChanged() const { return changed_; }
    ZBaseStyle* GetConfiguredStyle() const { return style_; }
    ZPresetManagerT<ZBaseStyleConfiguration>& GetPresets() { return presets_; }

    // The preset hooks. Saving asks nothing and writes only "value0" to "value3", the main colours
    // as hexadecimal text (StoreValueList); such presets carry no name and stay plain in their
    // file. Loading takes the colours back (a missing attribute keeps its colour; a value that is
    // no colour text of at most eight hexadecimal digits gives opaque black) and applies them.
    // Both are always true.
    bool SavePreset(ZXmlItem& item, int32_t count, ZControl* parent, bool noPrompt);
    bool LoadPreset(ZXmlItem& item, ZControl* context);
    void StoreValueList(ZXmlItem& item);
    // The four main colours into the style's settings ("maincolor0" to "maincolor3"), the style
    // reloaded and its windows restyled, the configuration marked changed and repainted.
    void ApplyMainColors();
    // The row of a style preset: the four colours "value0" to "value3" side by side, each 24 x 24
    // (scaled by the style) and copied as they are; a missing one is opaque black. True.
    bool CreatePresetPreview(ZXmlItem& item, ZContentRef& content, ZControl* control);

    // The handlers. Colour changed: the main colours into the definition, restyle all, repaint.
    void OnColorChanged(ZOnNotifyParams* params);
    // A loaded preset: the colour buttons repainted and the window's change event fired.
    void OnPresetLoaded(ZOnNotifyParams* params);
    // Load definition: a style file chosen in the file dialog replaces the style's resources; a
    // failure keeps the previous ones and is shown in an error box.
    void OnLoadDefinition(ZOnClickParams* params);
    // Save definition: the style's resources into the chosen file (a failed save leaves the file
    // as it was), a failure shown in an error box.
    void OnSaveDefinition(ZOnClickParams* params);
    // Cancel: the saved settings selected again, restyle all, the window ended with "cancel".
    void OnCancel(ZOnClickParams* params);
    // Shows the window modally over the owner; any end but OK (Cancel, the close box) takes the
    // settings it was opened with back. The modal result.
    int32_t Run(ZControl* owner);
    // The settings the window was opened with selected again and every window restyled (once).
    void TakeBackSettings();

protected:
    // Reloads the style, sets the changed flag and restyles every window of the style.
    void RestyleAll();
    // The four labelled colour buttons in a grid of four columns on the parent.
    void AddColorButtons(ZControl* parent);
    // OK (modal value 1) and Cancel into the parent's last layout.
    void AddOkCancel(ZControl* parent);

    ZBaseStyle* style_;
    bool changed_ = false;
    bool takenBack_ = false;
    ZPresetManagerT<ZBaseStyleConfiguration> presets_;
    ZXmlItem savedSettings_;
    ZColorSelectButton* colorButtons_[4] = {};
};

class ZTexturedStyleConfiguration : public ZBaseStyleConfiguration {
public:
    ZTexturedStyleConfiguration(ZControl* owner, ZTexturedStyle* style);
    ~ZTexturedStyleConfiguration() override;

    // Settings changed (the style list's selection, either size tracker): the style's settings
    // with the selected style's name and the two sizes selected, then restyle all. A style file
    // that does not load leaves the style as it was.
    void OnSettingsChanged(ZOnNotifyParams* params);

    ZStringListBox* GetStyleList() const { return styleList_; }
    ZTracker* GetTracker(int32_t axis) const { return axis == 0 ? resizeXTracker_ : resizeYTracker_; }

private:
    // After a style file failed: the list selects the style in use again, without announcing it,
    // so that the next size change applies to that style and not to the failed file.
    void ShowStyleInUse();

    ZTexturedStyle* textured_;
    ZStringListBox* styleList_ = nullptr;
    ZControl* warning_ = nullptr;
    double resizeX_ = 1;
    double resizeY_ = 1;
    ZTracker* resizeXTracker_ = nullptr;
    ZTracker* resizeYTracker_ = nullptr;
};
