#pragma once
// The textured style: the base definition plus a textured element for every kind of control, read
// from the same definition root, and the choice of the style file by name.

#include <cstdint>
#include <memory>

#include "core/ZString.h"
#include "styles/ZBaseStyle.h"
#include "styles/ZTexturedElement.h"

class ZRenderer_ZBitmap;

// What a style says of itself.
struct ZStyleDescription {
    int32_t first = 0;
    int32_t second = 0;
    ZString className;
    ZString description;
    ZString author;
};

struct ZTexturedCaption {
    ZTexturedElement element;
    ZColor textColor = ZColor(255, 255, 255, 255);
    ZColorOp textOp = ZColorOp::Alphablend;
    int32_t font = 0; // ZStdFont
    int32_t captionHeight = 0;
    int32_t topBorder = 0;
    int32_t captionImageHeight = 0;
    int32_t contentTopBorder = 0;
    int32_t contentBottomBorder = 0;
    int32_t contentLeftBorder = 0;
    int32_t contentRightBorder = 0;
    int32_t captionTextOffset = 0;
    int32_t backgroundUnderCaption = 0;
    int32_t centerText = 1;
};

struct ZTexturedCaptionElement {
    ZTexturedElement image;
    ZTexturedCaption captions[3]; // small, normal, large
};

struct ZTexturedButtonElement {
    ZTexturedElement image;
    int32_t contentMoveX = 0;
    int32_t contentMoveY = 0;
};

struct ZTexturedValueElement {
    ZTexturedElement image;
    ZTexturedElement selector;
    ZTexturedElement valueButton;
    int32_t selectorOverlay = 0;
    int32_t borderSize = 0;
    int32_t enableValueButton = 0;
};

// The rotator and the knob: a value element with its angle and selector ratio.
struct ZTexturedDialElement {
    ZTexturedElement image;
    ZTexturedElement selector;
    ZTexturedElement valueButton;
    double baseAngle = 0;
    double selectorRatio = 0;
};

struct ZTexturedScrollBarElement {
    ZTexturedElement image;
    ZTexturedElement locator;
    int32_t arrowSize = 0;
    int32_t minimalLocatorLength = 0;
};

struct ZTexturedItemsElement {
    ZTexturedElement image;
    ZTexturedElement item;
    ZTexturedElement selectedItem;
};

struct ZTexturedCheckElements {
    ZTexturedElement image;
    ZTexturedElement on;
    ZTexturedElement off;
    ZTexturedElement grayed;
};

// The content frame of a control type.
struct ZTexturedContentFrame {
    int32_t borderX = 0;
    int32_t borderY = 0;
    int32_t contentOffsetX = 0;
    int32_t contentOffsetY = 0;
};

class ZTexturedStyle : public ZBaseStyle {
public:
    ZTexturedStyle();
    ~ZTexturedStyle() override;

    // 0, 1, "ZTexturedStyle", "Universal textured style using XML definition" and the author.
    virtual void GetDescription(ZStyleDescription& out);

    // Reads the base definition, then every textured item. A missing required key throws; the
    // records read before it keep their new contents.
    void LoadStyle(ZWindows* root) override;

    // Chooses the style file named by the settings' "Style" among the style folder's files (the
    // name is only ever matched against the files listed there), falls back to "Default", then to
    // the first file, loads it and lays the user's settings over it.
    void SelectStyle(const ZXmlItem& settings) override;
    // The base settings and "Style", the name of the file loaded.
    void SaveSettings(ZXmlItem& settings) override;
    // The style folder text when set; else the user's "ZTexturedStyles" when it exists, else the
    // common one.
    ZString GetStyleFolder() override;

    const ZString& GetStyleName() const { return styleName_; }
    const ZString& GetDefaultStyleName() const { return defaultStyleName_; }

    ZRenderer* GetControlRenderer(ZControl* control) override;
    ZRenderer_ZBitmap* GetRenderer() const { return renderer_.get(); }

    // Element readers.
    static void LoadElement(ZTexturedElement& out, const ZXmlItem& item, ZTexturedStyle& style);
    static void LoadElementState(ZTexturedState& out, const ZXmlItem& item, ZTexturedStyle& style,
                                 ZTexturedFillParameters fill, ZTexturedDrawParameters draw);
    static void LoadImage(ZTexturedImage& out, const ZXmlItem& item, ZTexturedStyle& style,
                          ZTexturedFillParameters fill, ZTexturedDrawParameters draw);
    static void LoadFillParameters(ZTexturedFillParameters& out, const ZXmlItem& item,
                                   const ZTexturedFillParameters& defaults);
    static void LoadDrawParameters(ZTexturedDrawParameters& out, const ZXmlItem& item,
                                   const ZTexturedDrawParameters& defaults);

    // Composite readers.
    static void LoadCaption(ZTexturedCaption& out, const ZXmlItem& item, ZTexturedStyle& style);
    static void LoadCaptionElement(ZTexturedCaptionElement& out, const ZXmlItem& item, ZTexturedStyle& style);
    static void LoadButtonElement(ZTexturedButtonElement& out, const ZXmlItem& item, ZTexturedStyle& style);
    static void LoadValueElement(ZTexturedValueElement& out, const ZXmlItem& item, ZTexturedStyle& style);
    static void LoadScrollBarElement(ZTexturedScrollBarElement& out, const ZXmlItem& item,
                                     ZTexturedStyle& style);
    static void LoadItemsElement(ZTexturedItemsElement& out, const ZXmlItem& item, ZTexturedStyle& style);

    // Raises the minimal and default size of a control type to the element's minimal size.
    void UpdateMinimalSize(const ZTexturedElement& element, int32_t type);

    // The picture adjustments of an image item ("changecontrast", "changebrightness",
    // "changesaturation", "multiplysaturation", then the pull toward the main colours); a picture
    // that changed goes to the renderer's bitmap update.
    void AdjustImage(ZBitmap& bitmap, const ZXmlItem& item, const ZTexturedFillParameters& fill);
    // A state's colour pulled toward the main colours by the fill's weights.
    void ChangeColorToMain(ZColor& color, const ZTexturedFillParameters& fill) const;

    // The records.
    ZTexturedCaptionElement window, panel, control, menu, edit;
    ZTexturedButtonElement button, captionButton;
    ZTexturedCheckElements checkBox, radioButton;
    ZTexturedValueElement tracker, progressBar;
    ZTexturedDialElement rotator, knob;
    ZTexturedScrollBarElement hScrollBar, vScrollBar;
    ZTexturedItemsElement tabSet, menuBar;
    ZBitmap checkIconOn, checkIconOff, checkIconGrayed;
    uint8_t checkIconAlpha = 255;
    ZTexturedElement listSelector, listSelectedItem;
    ZTexturedElement menuSelector, menuSelectedItem;
    ZColor treeLineColor = ZColor(0, 0, 0, 0);
    ZColor treeFillColor = ZColor(0, 0, 0, 0);
    int32_t treeParentCrossOffset = 0;
    ZTexturedElement splitterV, splitterH;
    ZTexturedContentFrame contentFrames[ZControlTypeCount];

protected:
    // Lets a picture that changed refresh its system copy (the renderer's bitmap update).
    virtual void UpdateBitmap(ZBitmap& bitmap);

private:
    void LoadDial(ZTexturedDialElement& out, const ZXmlItem& item);
    void BuildContentFrames();

    std::unique_ptr<ZRenderer_ZBitmap> renderer_;
    ZString styleName_;
    ZString defaultStyleName_ = "Default";
};

// The style the next window-system root made without a style takes as its default style (and
// owns). A style set and not yet taken is deleted when replaced, also by null, which withdraws
// it: the caller never deletes a style it handed over. A root made without one gets a new
// textured style, which loads the built-in definition.
void ZSetNextDefaultStyle(ZStyle* style);
