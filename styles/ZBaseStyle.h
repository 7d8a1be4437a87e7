#pragma once
// The base style: every size, metric, colour and content-rendering option a control takes from
// its window's style, read from the style definition, the index of a style resource file.
//
// Item and attribute names of the definition match without regard to case. Integers are read as
// far as they have digits, reals in the C locale; neither is ever an error. A scale factor times
// a size is limited to the int32 range before it is truncated.

#include <cstdint>
#include <functional>
#include <vector>

#include "core/ZString.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZColor.h"
#include "graphics/ZFont.h"
#include "gui/control/ZStyle.h"
#include "gui/win32/ZCursor.h"
#include "values/ZEnumNames.h"
#include "values/names/ZEnumNameTable.h"

class ZStream;
class ZStyleResources;
class ZXmlItem;

// The counts of the tables a style fills; the enumerations and their key names are the
// framework's (values/ZEnumNames.h).
constexpr int32_t ZStdColorCount = ZEnumNameTable<ZStdColor>::Count;
constexpr int32_t ZControlTypeCount = ZEnumNameTable<ZControlType>::Count;
constexpr int32_t ZStyleMetricCount = ZEnumNameTable<ZStyleMetric>::Count;
constexpr int32_t ZStdIconCount = ZEnumNameTable<ZStdIcon>::Count;
constexpr int32_t ZStdBitmapCount = ZEnumNameTable<ZStdBitmap>::Count;
constexpr int32_t ZStdFontCount = ZEnumNameTable<ZStdFont>::Count;
constexpr int32_t ZStdCursorCount = ZEnumNameTable<ZStdCursor>::Count;

// The state alpha factors, in the order they are read.
enum ZStateAlpha : int32_t {
    ZStateAlphaDisabled,
    ZStateAlphaFocused,
    ZStateAlphaHighlighted,
    ZStateAlphaClicked
};

// How a control type renders its content: invert (-1 keeps the style's choice) and the alpha of
// the text shadow.
struct ZContentRendering {
    int8_t invert = -1;
    uint8_t textShadowAlpha = 100;
};

// A size times a scale factor, limited to the int32 range and truncated toward zero (a factor
// that is not a number gives 0).
int32_t ZScaleSize(int32_t size, double factor);

class ZBaseStyle : public ZStyle {
public:
    ZBaseStyle();
    ~ZBaseStyle() override;

    // Reads the base definition from the loaded resources' index. A missing required key throws;
    // the fields read before it keep their new values.
    void LoadStyle(ZWindows* root) override;
    // Replaces the resources by a resource block read from the stream; when reading fails the
    // current resources stay and the error passes on.
    virtual void LoadResources(ZStream& in);
    // Writes the current resources as one resource block.
    virtual void SaveResources(ZStream& out);
    // Lays the user's main colours and scale factors over the loaded definition.
    virtual void SelectStyle(const ZXmlItem& settings);
    // Writes the loaded main colours ("maincolor0" to "maincolor3") and the scale factors
    // ("ResizeX", "ResizeY") into the settings.
    virtual void SaveSettings(ZXmlItem& settings);
    // Shows the base configuration window modally over the owner; true when it changed the style.
    bool CreateConfigurationWindow(ZControl* owner) override;
    // Called each time the configuration window has re-laid the windows out with changed
    // settings (and when Cancel or its close box took them back), so that an editor embedded in
    // a host asks the host for its new size at once. Empty: nothing.
    std::function<void()> onRestyled;
    // Where main colour i (0 to 3) lives; the configuration window's colour buttons are bound to it.
    ZColor* GetMainColorTarget(int32_t index) { return &mainColors_[index]; }
    // The style folder text when set; else the common application data's "ZStyles".
    virtual ZString GetStyleFolder();
    // Replaces the standard style folder (empty: the standard one again).
    void SetStyleFolder(const ZString& folder) { styleFolder_ = folder; }
    const ZString& GetStyleFolderText() const { return styleFolder_; }
    // Gives a style without resources its definition: the module's built-in "zstyle" (plain or
    // compressed), else "zstyle.zrf" beside the module's file, else in the current folder; throws
    // "No style definition has been found." when there is none.
    void LoadBuiltInResources();
    // The loaded resources; throws "Style resources have not been loaded." when there are none.
    ZStyleResources& GetResources();
    bool HasResources() const { return resources_ != nullptr; }

    int32_t GetMetric(int32_t index) override;
    // The table entries of an index; the control and state play no part in the base style.
    ZBitmap* GetIcon(int32_t index, ZControl* control, uint8_t state) override;
    ZBitmap* GetStdBitmap(int32_t index, ZControl* control, uint8_t state) override;
    ZFont* GetFont(int32_t fontIndex, ZControl* control, uint8_t state) override;
    // The cursor of a standard cursor index; the control and state play no part in the base style.
    ZCursor* GetCursor(int32_t index, ZControl* control, uint8_t state) override;

    // The standard colour of the index; for a control faded by the state's alpha factors and
    // inverted (text to dark) as the control's inversion says; red, green and blue lean a third
    // toward the brightness of the text colour.
    void GetControlColor(ZColor& color, int32_t colorIndex, ZControl* control, uint8_t state) override;
    // Works out the control's inverted colours from the content rendering of its type, else of
    // the nearest parent whose type says; not inverted when none does.
    void OnControlPlaced(ZControl* control) override;
    // The value times the scale factor, truncated toward zero.
    int32_t ScaleX(int32_t pixels) const override;
    int32_t ScaleY(int32_t pixels) const override;
    // The text shadow alpha of the control's type.
    uint8_t GetTextShadowAlpha(ZControl* control) override;
    // The alpha factor of a state: the disabled factor when not enabled (else 1), times the
    // focused, highlighted and clicked factors of the bits set.
    float GetStateFactor(uint8_t state) const;
    // An alpha times a factor, limited to 0..255 and truncated (a factor that is not a number
    // gives 0).
    static uint8_t ScaleAlphaByFactor(uint8_t alpha, float factor);

    // Geometry. Sizes are the control's effective size (the non-zero parts of its collapsed size
    // while collapsed); the borders are the metric frame's when the control asks for it, else
    // its type's element borders.
    void GetCaptionRect(ZControl* control, ZRect& rect) override;
    int32_t ClientToSize(ZControl* control, int32_t axis, int32_t size) override;
    int32_t SizeToClient(ZControl* control, int32_t axis, int32_t size) override;
    void GetFramedSize(ZControl* control, int32_t width, int32_t height, int32_t& framedWidth,
                       int32_t& framedHeight, int32_t which) override;
    void GetClientRect(ZControl* control, ZRect& content, ZRect& client) override;
    bool IsInsideVisibleArea(ZControl* control, int32_t x, int32_t y) override;
    bool IsOnCaption(ZControl* control, int32_t x, int32_t y) override;
    // The type's minimal size less the borders (a client size, not clamped); 0 x 0 outside the types.
    void GetMinimalSize(ZControl* control, int32_t& width, int32_t& height) override;
    // The larger of the type's default and minimal sizes; 0 x 0 outside the types.
    ZPoint GetDefaultSize(ZControl* control) override;
    // Width 0 (kept) and the caption bar's height, or both vertical borders without a caption.
    void GetCollapsedSize(ZControl* control, int32_t& width, int32_t& height) override;
    // The borders of a control type's element (which: 0 content, 1 client); none in a style
    // without elements.
    virtual void GetElementBorders(int32_t controlType, int32_t which, int32_t& borderX, int32_t& borderY);
    // The height of a type's caption bar for a caption type (with its top border unless the
    // metric frame is used); 0 in a style without elements.
    virtual int32_t GetCaptionBarHeight(int32_t controlType, int32_t captionType, bool metricFrame);
    // The control's size as the style measures it.
    static ZPoint GetEffectiveSize(ZControl* control);
    // The borders the control's frame has: the metric frame's or its type's.
    void GetBorders(ZControl* control, int32_t which, int32_t& borderX, int32_t& borderY);

    // Fills the bitmap from the named TGA resource, or makes it 1 x 1 transparent when there is
    // none. With scale it follows the scale factors, unless both lie in [1, 1.5) or the new size
    // would exceed 4096 pixels on a side.
    void LoadResourceBitmap(ZBitmap& target, const ZString& id, bool scale);

    ZWindows* GetRoot() const { return root_; }
    ZColor GetStdColor(int32_t index) const { return stdColors_[index]; }
    float GetStateAlpha(int32_t index) const { return stateAlpha_[index]; }
    ZColor GetMainColor(int32_t index) const { return mainColors_[index]; }
    ZColor GetIconColor() const { return iconColor_; }
    double GetResizeX() const { return resizeX_; }
    double GetResizeY() const { return resizeY_; }
    ZPoint GetDefaultTypeSize(int32_t type) const { return defaultSizes_[type]; }
    ZPoint GetMinimalTypeSize(int32_t type) const { return minimalSizes_[type]; }
    ZContentRendering GetContentRendering(int32_t type) const { return contentRendering_[type]; }

protected:
    friend class ZBaseStyleConfiguration;
    // The definition root of the loaded resources.
    ZXmlItem& GetDefinition();
    ZPoint& DefaultTypeSize(int32_t type) { return defaultSizes_[type]; }
    ZPoint& MinimalTypeSize(int32_t type) { return minimalSizes_[type]; }

private:
    void ReadControlSizes(ZXmlItem& definition);
    void ReadMetrics(ZXmlItem& definition);
    void ReadImages(ZXmlItem& definition);
    void ReadFonts(ZXmlItem& definition);
    void ReadFont(int32_t index, ZXmlItem& item, double factor);
    void ReadCursors();
    void ReadColors(ZXmlItem& definition);
    void ReadContentRendering(ZXmlItem& definition);

    ZWindows* root_ = nullptr;
    ZString styleFolder_;
    ZCursor cursors_[ZStdCursorCount];
    ZFont fonts_[ZStdFontCount];
    // The bytes a font loaded from a resource was opened on: the font's own copy, so that
    // replacing the resources never pulls them from under an open face.
    std::vector<uint8_t> fontData_[ZStdFontCount];
    ZBitmap icons_[ZStdIconCount];
    ZBitmap stdBitmaps_[ZStdBitmapCount];
    ZColor stdColors_[ZStdColorCount];
    int32_t metrics_[ZStyleMetricCount] = {};
    float stateAlpha_[4] = {1, 1, 1, 1};
    ZStyleResources* resources_ = nullptr;
    ZColor mainColors_[4];
    ZColor iconColor_;
    double resizeX_ = 1;
    double resizeY_ = 1;
    ZPoint defaultSizes_[ZControlTypeCount] = {};
    ZPoint minimalSizes_[ZControlTypeCount] = {};
    ZContentRendering contentRendering_[ZControlTypeCount];
};
