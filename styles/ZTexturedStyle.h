#pragma once
// The textured style: the base definition plus a textured element for every kind of control, read
// from the same definition root, and the choice of the style file by name.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZString.h"
#include "styles/ZBaseStyle.h"
#include "styles/ZTexturedElement.h"

class ZButton;
class ZDrawer;
class ZPanel;
class ZRenderer_ZBitmap;
struct ZOnClickParams;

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

    // --- The caption panel ---
    // The tags the style keeps on controls and caption buttons ('CCDE' on a captioned control:
    // its caption instance; 'CSBC' on a caption button: the button made for it; both owned).
    static constexpr uint32_t CaptionInstanceTag =
        uint32_t('C') | uint32_t('C') << 8 | uint32_t('D') << 16 | uint32_t('E') << 24;
    static constexpr uint32_t SpecialButtonTag =
        uint32_t('C') | uint32_t('S') << 8 | uint32_t('B') << 16 | uint32_t('C') << 24;
    // The caption of a captioned control: a frameless panel over the caption strip (lying over
    // the control, outside its layouts) holding the standard buttons, made when first shown, and
    // the buttons made for the control's caption buttons.
    class ControlCaptionInstance : public ZEventTarget {
    public:
        ControlCaptionInstance(ZControl* control, ZTexturedStyle* style);
        ~ControlCaptionInstance() override;
        // A new caption panel on the control.
        void MakePanel();
        ZPanel* panel = nullptr;
        ZButton* closeButton = nullptr;
        ZButton* minimizeButton = nullptr;
        ZButton* maximizeButton = nullptr;
        ZButton* helpButton = nullptr;
        ZButton* collapseButton = nullptr;
        int32_t placedCount = 0;
        ZControl* control;

        // A double click on the panel: a collapsible control collapses or expands; a top window
        // with the Maximize button is maximised or restored.
        void OnPanelDoubleClick(ZOnClickParams* click);
        void OnClose(ZOnClickParams* click);
        void OnMaximize(ZOnClickParams* click);
        void OnMinimize(ZOnClickParams* click);
        void OnCollapse(ZOnClickParams* click);
        // Help; with Ctrl, Alt and Shift held the window's documentation instead.
        void OnHelp(ZOnClickParams* click);
        // With Ctrl, Alt and Shift held a picture of the window.
        void OnHelpRight(ZOnClickParams* click);
        // A button made for a caption button: its switched state into the caption button, whose
        // click event fires.
        void OnCaptionButtonClick(ZOnClickParams* click);
    };
    // Kept on a caption button: the button made for it (null until made), deleted with the tag.
    class SpecialCaptionButtonTag : public ZObject {
    public:
        ~SpecialCaptionButtonTag() override;
        ZButton* button = nullptr;
    };
    // The base step, then the caption layout of a control whose type and caption type have a
    // caption (or that had one: caption type 0 hides the panel and keeps its buttons).
    void OnControlPlaced(ZControl* control) override;
    // Deletes the buttons made for the control's caption buttons, the panel and the instance.
    void OnControlDestroyed(ZControl* control) override;
    // The button made for the caption button, or null.
    ZControl* GetControlData(ZControl* control, ZCaptionButton* captionButton) override;
    // The control's caption instance, or null.
    static ControlCaptionInstance* GetCaptionInstance(ZControl* control);

    // Chooses the style file named by the settings' "Style" among the style folder's files (the
    // name is only ever matched against the files listed there), falls back to "Default", then to
    // the first file, loads it and lays the user's settings over it.
    void SelectStyle(const ZXmlItem& settings) override;
    // The base settings and "Style", the name of the file loaded.
    void SaveSettings(ZXmlItem& settings) override;
    // Shows the textured configuration window modally over the owner; true when it changed the
    // style.
    bool CreateConfigurationWindow(ZControl* owner) override;
    // The base names of the style folder's style files, sorted.
    std::vector<ZString> ListStyleNames();
    // The style folder text when set; else the user's "ZTexturedStyles" when it exists, else the
    // common one.
    ZString GetStyleFolder() override;

    const ZString& GetStyleName() const { return styleName_; }
    const ZString& GetDefaultStyleName() const { return defaultStyleName_; }

    ZRenderer* GetControlRenderer(ZControl* control) override;

    // Geometry: the content frame table's borders, the caption variants' heights; a rotator's
    // rectangles are its whole area; every rectangle moves by the type's content offset.
    void GetElementBorders(int32_t controlType, int32_t which, int32_t& borderX, int32_t& borderY) override;
    int32_t GetCaptionBarHeight(int32_t controlType, int32_t captionType, bool metricFrame) override;
    void GetClientRect(ZControl* control, ZRect& content, ZRect& client) override;
    // Width 0 (kept) and the caption variant's height plus the vertical border, else both borders.
    void GetCollapsedSize(ZControl* control, int32_t& width, int32_t& height) override;
    // A tracker showing its value is at least as wide as its value button and the style's
    // minimal track beside it.
    void GetMinimalSize(ZControl* control, int32_t& width, int32_t& height) override;
    // The caption variant a control type draws for a caption type (a switcher takes the edit's);
    // null when the type has none or the caption type is not 1 to 3.
    const ZTexturedCaption* GetCaptionVariant(int32_t controlType, int32_t captionType) const;

    // Drawing. The state is the drawer's (a style's drawer), else the control's.
    void DrawControl(ZControl* control, ZDrawerToZBitmap& drawer) override;
    // A pressed button's content moves by the element's content move.
    void AdjustContentRect(ZControl* control, ZRect& rect) override;
    // (x - border) / (track width) as it stands, 0 when the track has no width.
    double TrackerPositionToValue(ZControl* control, int32_t x) override;
    ZRect& GetTrackerButtonRect(ZRect& rect, ZControl* control) override;
    void DrawItemCheckBox(ZControl* control, ZDrawerToZBitmap& drawer, uint8_t itemFlags,
                          const ZRect& rect) override;
    void DrawItemSelection(ZControl* control, ZDrawerToZBitmap& drawer, const ZRect& rect, uint8_t itemFlags,
                           bool current) override;
    void DrawTreeExpander(ZControl* control, ZDrawerToZBitmap& drawer, const ZRect& rect,
                          bool expanded) override;
    void DrawTreeLines(ZControl* control, ZDrawerToZBitmap& drawer, int32_t x1, int32_t y1, int32_t x2,
                       int32_t y2) override;
    void DrawTabSetItem(ZControl* control, ZDrawerToZBitmap& drawer, int32_t x1, int32_t y1, int32_t x2,
                        int32_t y2, bool selected) override;
    void DrawMenuBarItem(ZControl* control, ZDrawerToZBitmap& drawer, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2, bool selected, bool enabled) override;
    void DrawSplitter(ZControl* control, ZDrawerToZBitmap& drawer, int32_t x1, int32_t y1, int32_t x2,
                      int32_t y2, int32_t direction, bool pressed) override;
    // The scroll bar's rules with the arrow size of its direction's element.
    int32_t ScrollBarMouseEvent(ZControl* control, ZSystemEvent& event) override;
    int32_t ScrollBarHitTest(ZControl* control, int32_t x, int32_t y) override;

    // The state slot whose picture a state shows (an undefined slot falls back), and the alpha
    // of the state's own slot whether it is defined or not.
    static int32_t ChooseStateImage(const ZTexturedElement& element, uint8_t state);
    static uint8_t ChooseStateAlpha(const ZTexturedElement& element, uint8_t state);
    // The first picture of the state whose minimal size fits; null when none does.
    static const ZTexturedImage* ChooseImage(const ZTexturedState& state, int32_t width, int32_t height);
    // The second colour of a state's gradient.
    static ZColor GradientSecondColor(ZColor color, int32_t gradient);
    // Paints an element into the rectangle for a state; fitted pictures keep their proportions
    // and fills stay plain.
    void PaintElement(ZDrawer& drawer, const ZTexturedElement& element, const ZRect& rect, uint8_t state,
                      bool fitted);
    // Paints the element at its own height from the rectangle's top, clipped to the rectangle.
    void PaintElementClipped(ZDrawer& drawer, const ZTexturedElement& element, const ZRect& rect,
                             uint8_t state);
    // Where a caption text U pixels wide stands: centred in the whole caption when that box lies
    // in the free part, else centred in the free part; the free part without centring.
    static ZRect CenterCaptionBox(const ZRect& full, const ZRect& free, int32_t textWidth, bool center);
    // The dial's pointer direction (y down) for a value from 0 to 1.
    static ZPointF DialDirection(double baseAngle, double value);
    // The dial picture's size fitted into w x h keeping its proportions.
    static ZPoint FitDialImage(const ZTexturedElement& image, int32_t w, int32_t h);
    // The selector's top-left corner for a dial centred at (cx, cy) with radii rx, ry.
    static ZPoint DialSelectorAt(const ZTexturedDialElement& e, int32_t cx, int32_t cy, double rx, double ry,
                                 double value);
    struct ZTreeExpanderGeometry {
        int32_t cx, cy, radius;
    };
    static ZTreeExpanderGeometry GetTreeExpanderGeometry(const ZRect& rect);
    // The colour with its alpha faded by the state's alpha factors.
    ZColor FadeByState(ZColor color, uint8_t state) const;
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
    void PaintFramed(ZDrawerToZBitmap& drawer, ZControl* control, const ZTexturedCaptionElement& element,
                     int32_t w, int32_t h, uint8_t state);
    void PaintCaptionText(ZDrawerToZBitmap& drawer, ZControl* control, const ZTexturedCaption& caption,
                          int32_t w, uint8_t state);
    void LayOutCaption(ZControl* control, ControlCaptionInstance& instance);
    // The width of a tracker's value button: its picture's minimal width, widened to the value's
    // widest text with a padding on both sides, at least TrackerValuePadding and clear of the
    // picture's corner but its last column (measured with the drawer, or one borrowed).
    int32_t TrackerValueWidth(ZControl* control, ZDrawer* drawer) const;
    static constexpr int32_t TrackerValuePadding = 3;
    // The tracker shows its value button at this width.
    bool ShowsValueButton(ZControl* control, int32_t width, ZDrawer* drawer = nullptr) const;
    void PaintTracker(ZDrawer& drawer, ZControl* control, const ZTexturedValueElement& element, ZRect rect,
                      double first, double last, uint8_t state);
    void PaintDial(ZDrawer& drawer, ZControl* control, const ZTexturedDialElement& element, int32_t w,
                   int32_t h, double value, uint8_t state);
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
