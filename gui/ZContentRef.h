#pragma once
// What a control shows: a content record (ZContentData) with a text, an image, both, an STML
// document or a custom painter, reached through a shared, reference-counted handle
// (ZContentRef). Copies of a handle share one record; a holder that changes a shared record
// first detaches, getting a copy of its own. The use count changes atomically, so handles are
// copied and released on any thread; a record itself is changed only on the GUI thread.
//
// Measuring and drawing (gui/control/ZContentMeasure.cpp, ZContentDraw.cpp) go through the
// control's drawer, which gives the style's fonts, colours, metrics and content alpha.

#include <atomic>
#include <cstdint>

#include "core/ZObject.h"
#include "core/ZRect.h"
#include "core/ZString.h"
#include "graphics/ZColor.h"

class ZBitmap;
class ZContentRef;
class ZDrawer;
class ZFormat;
class ZSTML;
class ZXmlItem;

// A standard icon and a standard bitmap by number, for the builders that take them.
struct ZContentIcon {
    int32_t value;
};
struct ZContentStdBitmap {
    int32_t value;
};

// The text of a content at drawing time.
using ZContentTextProvider = ZString (*)(const ZContentRef& content);
// The bitmap of a content at drawing time.
using ZContentImageProvider = ZBitmap* (*)(const ZContentRef& content, ZDrawer& drawer);
// Draws a custom content into its rectangle.
using ZContentDrawFunction = void (*)(const ZContentRef& content, ZDrawer& drawer, const ZRect& rect);

// A content that draws and measures itself (sizes without the content's borders).
class ZContentPainter : public ZObject {
public:
    virtual ZContentPainter* Clone() const = 0;
    virtual void Draw(const ZContentRef& content, ZDrawer& drawer, const ZRect& rect) = 0;
    // True when its height depends on the width.
    virtual bool IsWrapping() const { return false; }
    virtual ZPoint Measure(const ZContentRef& content, ZDrawer& drawer) { return {}; }
    virtual int32_t GetWidthForHeight(const ZContentRef& content, ZDrawer& drawer, int32_t height) {
        return 0;
    }
    virtual int32_t GetHeightForWidth(const ZContentRef& content, ZDrawer& drawer, int32_t width,
                                      int32_t* widest) {
        return 0;
    }
    virtual int32_t MinimalWidth(const ZContentRef& content, ZDrawer& drawer) { return 0; }
    virtual int32_t MeasureHeight(const ZContentRef& content, ZDrawer& drawer) { return 0; }
};

class ZContentData : public ZObject {
public:
    enum Flags : uint16_t {
        HasText = 1,
        HasImage = 2,
        Custom = 4,
        IsSTML = 8,
        OwnsPainter = 16,
        OwnBorders = 32,
    };
    enum ImageKind : int32_t { Bitmap = 0, TintedBitmap = 1, StdIcon = 2, StdBitmap = 3, Provided = 4 };
    // Where the image stands against the text.
    enum ImagePosition : int32_t { ImageRight = 0, ImageLeft = 1, ImageBelow = 2, ImageAbove = 3 };
    // Text flag: one line, no wrapping.
    static constexpr uint8_t SingleLine = 16;
    static constexpr uint8_t LeftTop = 5;

    ZContentData();
    // Every field; an owned painter is cloned, an STML document copied, the user value taken
    // over as it is (not owned by the copy).
    ZContentData(const ZContentData& other);
    ZContentData& operator=(const ZContentData&) = delete;
    ~ZContentData() override;

    // Back to the defaults, deleting what the record owns; alignment, own colour and borders
    // keep their values.
    void Reset();

    void SetText(const ZString& text);
    void SetBitmap(ZBitmap* bitmap);
    void SetIcon(int32_t icon);
    void SetStdBitmap(int32_t bitmap);
    void SetBorder(int32_t x, int32_t y);
    // Parses the markup into a new document (one line when the text flags say so) and takes
    // it in place of everything else. Bad markup throws and leaves the record as it was.
    void SetSTML(const ZString& markup);
    // Resets and takes the parsed document.
    void SetSTMLDocument(ZSTML* document);

    // True for a record showing nothing: no custom content, STML or image, and no or an empty
    // text.
    bool IsEmpty() const;
    // True when the height depends on the width.
    bool IsWrapping() const;
    bool CanWrap() const { return IsWrapping(); }
    // The larger of the style's spacing for the image position and the record's own.
    int32_t GetTextImageSpace(ZDrawer& drawer) const;
    // The borders: the own ones when set, else the style's.
    ZPoint GetBorders(ZDrawer& drawer) const;

    // Measures, borders included: the natural size; the width needed at a height; the height
    // needed at a width (and the widest width used); the narrowest width; the height without
    // a width limit.
    ZPoint Measure(const ZContentRef& handle, ZDrawer& drawer) const;
    int32_t GetWidthForHeight(const ZContentRef& handle, ZDrawer& drawer, int32_t height) const;
    int32_t GetHeightForWidth(const ZContentRef& handle, ZDrawer& drawer, int32_t width,
                              int32_t* widest) const;
    int32_t MinimalWidth(const ZContentRef& handle, ZDrawer& drawer) const;
    int32_t MeasureHeight(const ZContentRef& handle, ZDrawer& drawer) const;

    // Draws into the inclusive rectangle: aligned unless "left,top", inside the borders, the
    // drawer's clip limited to the content meanwhile.
    void Draw(const ZContentRef& handle, ZDrawer& drawer, const ZRect& rect) const;

    uint16_t flags = 0;
    ZString text;
    uint8_t textFlags = 8;
    uint8_t textAlpha = 255;
    int32_t colorIndex = 0; // -1: ownColor
    ZColor ownColor;
    ZContentTextProvider textProvider = nullptr;
    int32_t font = -1; // -1: the control's own font
    uint8_t imageOption = 0;
    uint8_t imageAlpha = 255;
    int32_t tintColorIndex = 1;
    int32_t imageKind = Bitmap;
    intptr_t image = 0;
    ZContentImageProvider imageProvider = nullptr;
    int32_t imagePosition = ImageLeft;
    int32_t space = 0;
    ZContentDrawFunction customDraw = nullptr;
    ZContentPainter* painter = nullptr;
    ZSTML* stml = nullptr; // owned
    int16_t borderX = 0;
    int16_t borderY = 0;
    uint8_t alignment = LeftTop;
    // A value the owner attaches; kind 2 owns the object.
    int32_t userKind = 1;
    ZObject* userObject = nullptr;

private:
    void FreeOwned();
};

class ZContentRef {
public:
    // No block: the empty content.
    ZContentRef() noexcept = default;
    // A text with its text flags (24: one line, left, vertically centred).
    ZContentRef(const ZString& text, uint8_t textFlags);
    ZContentRef(const char* literal, uint8_t textFlags);
    ZContentRef(const ZFormat& format, uint8_t textFlags);
    // A text with a standard icon or bitmap at the image position.
    ZContentRef(const ZString& text, ZContentIcon icon, int32_t position);
    ZContentRef(const ZString& text, ZContentStdBitmap bitmap, int32_t position);
    // A parsed document, which the record takes.
    explicit ZContentRef(ZSTML* document);
    // An image with its placement flags; a bitmap (not owned) drawn in the tint colour.
    ZContentRef(ZBitmap* bitmap, uint8_t option);
    ZContentRef(ZContentIcon icon, uint8_t option);
    ZContentRef(ZContentStdBitmap bitmap, uint8_t option);
    ZContentRef(ZBitmap* bitmap, int32_t tintColorIndex, uint8_t option);
    // A text beside a bitmap (not owned) drawn in the tint colour (the keys of the on-screen
    // keyboard), or drawn as it is (the entries of the editors' context menus).
    ZContentRef(const ZString& text, ZBitmap* bitmap, int32_t tintColorIndex, uint8_t option);
    ZContentRef(const ZString& text, ZBitmap* bitmap, uint8_t option);

    ZContentRef(const ZContentRef& other) noexcept;
    ZContentRef(ZContentRef&& other) noexcept;
    ZContentRef& operator=(const ZContentRef& other) noexcept;
    ZContentRef& operator=(ZContentRef&& other) noexcept;
    ~ZContentRef();

    bool IsEmpty() const { return block_ == nullptr; }
    // The record, null for the empty content.
    const ZContentData* Get() const { return block_ ? &block_->data : nullptr; }
    // The record to change: a shared one is copied first, the empty content gets a new one.
    ZContentData& Detach();
    // Handles sharing the block, 0 for the empty content.
    int32_t GetUseCount() const { return block_ ? block_->uses.load(std::memory_order_relaxed) : 0; }

    // The text provider's text when one is set, else the stored text.
    ZString GetText() const;
    // The font index, -1 (the control's font) for the empty content.
    int32_t GetFont() const { return block_ ? block_->data.font : -1; }
    uint8_t GetTextFlags() const { return block_ ? block_->data.textFlags : 8; }
    // The image by its kind: the bitmap, the style's icon or bitmap, the provider's.
    ZBitmap* GetImage(ZDrawer& drawer) const;

    // Detaches, then sets the text.
    void SetText(const ZString& text);
    // Detaches, then reads "stml" (or else "text", "icon", or without an icon "bitmap"),
    // "font", "alignment", "borderx", "bordery" and "spacebetweentextandbitmap". An unknown
    // alignment throws with what was read before kept.
    void LoadFromXml(const ZXmlItem& item);

    void Release() noexcept;

private:
    struct Block {
        std::atomic<int32_t> uses{1};
        ZContentData data;
        Block() = default;
        explicit Block(const ZContentData& other) : data(other) {}
    };
    // A new block with a reset record.
    ZContentData& Make();

    Block* block_ = nullptr;
};
