#pragma once
// STML, the framework's rich-text markup: the document tree and its parser.
//
// A document (ZSTML) is a container of block items: paragraphs of styled runs, horizontal lines,
// rectangles, indicators and table rows whose cells are containers again. ZSTML::SetText fills
// it from markup through the shared markup reader; the tree is measured, broken into lines and
// painted through a drawer.
//
// Layout and painting (ZSTMLLayout.cpp) run on the GUI thread through a drawer, which gives the
// fonts, colours, metrics, scaling and images of the style. Layout stores each item's height
// and each cell's width, and the first measurement of a row fixes the shares of its cells
// without a width.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZObject.h"
#include "core/ZRect.h"
#include "core/ZString.h"
#include "graphics/ZColor.h"
#include "io/ZXmlAttribute.h"
#include "io/ZXmlParser.h"

class ZBitmap;
class ZDrawer;
class ZFont;
class ZSTML;

// The alignment of a content in its rectangle: horizontal part (0 center, 1 left, 2 right) plus
// 4 x vertical part (0 center, 1 top, 2 bottom).
struct ZAlignment {
    uint8_t value = 0;

    // An empty text is 0; otherwise one of the 11 names ("center,center" ... "right,bottom"),
    // any case. Any other text throws "Invalid ZAlignment identifier to parse (text).".
    static ZAlignment Parse(const ZString& text);
};

// A width or height: pixels, percent of the space there is, or one of the style's metrics.
struct ZSTMLSize {
    enum Kind : int32_t { Pixels = 0, Percent = 1, Metric = 2 };
    int32_t kind = Pixels;
    int32_t number = 0;
    int32_t metric = 0;

    // The range of every length the markup gives (sizes, spaces, paddings, borders), read as
    // it is written: larger numbers are this, negative ones 0. Percentages go up to 100.
    static constexpr int32_t MaxLength = 16384;
    static constexpr int32_t MaxPercent = 100;

    // Empty: 0 pixels; a first character that is no digit: a metric name (unknown = 0);
    // otherwise a decimal number, in percent when the text holds a "%" (each kept to its range).
    static ZSTMLSize Parse(const ZString& text);
};

// What the measuring and drawing calls hand down the tree.
struct ZSTMLContext {
    ZSTML* document = nullptr;
    ZDrawer* drawer = nullptr;
    int32_t font = 0;
    ZColor color;
    // The rectangle the document was given to draw in (DrawInRect); its items never reach
    // below it on the screen even where their own heights would.
    ZRect area{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
};

class ZSTMLItem : public ZObject {
public:
    ZSTMLItem();
    ~ZSTMLItem() override;

    // A deep copy (nothing for the base).
    virtual ZSTMLItem* Clone() const { return nullptr; }
    virtual int32_t Layout(ZSTMLContext& context, int32_t width, int32_t availableHeight) { return 0; }
    virtual int32_t GetHeightForWidth(ZSTMLContext& context, int32_t width, int32_t& widestUsed) {
        widestUsed = 0;
        return 0;
    }
    virtual int32_t GetMinimalWidth(ZSTMLContext& context) { return 0; }
    virtual int32_t GetMinimalHeight(ZSTMLContext& context) { return 0; }
    virtual void Draw(ZSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      bool inverted) {}
    // True when the item can get narrower by wrapping text.
    virtual bool IsWrappable() const { return false; }

    int32_t height = 0;
    uint8_t invert = 0;
    uint8_t fillalpha = 0;
    // An alpha of 0 means no fill.
    ZColor fill;

    // Paints the item's background and border (Rectangles from the edge inwards, border
    // nested ones, at the colour's alpha scaled by borderAlpha) and answers whether its content
    // is drawn inverted.
    bool DrawBackground(ZSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        bool inverted, int32_t border, uint8_t borderAlpha);

protected:
    void CopyBaseFrom(const ZSTMLItem& other);
};

// The shaded fill of backgrounds and indicator bars: a vertical gradient from the colour to a
// slightly lighter or darker one at the middle row and back.
void ZSTMLFillShaded(ZDrawer& drawer, int32_t left, int32_t top, int32_t right, int32_t bottom, ZColor color);

class ZSTMLContainer : public ZSTMLItem {
public:
    ZSTMLContainer() = default;
    ~ZSTMLContainer() override;

    ZSTMLItem* Clone() const override;
    bool IsWrappable() const override;
    int32_t Layout(ZSTMLContext& context, int32_t width, int32_t availableHeight) override;
    int32_t GetHeightForWidth(ZSTMLContext& context, int32_t width, int32_t& widestUsed) override;
    int32_t GetMinimalWidth(ZSTMLContext& context) override;
    int32_t GetMinimalHeight(ZSTMLContext& context) override;
    void Draw(ZSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
              bool inverted) override;
    // The children one below the other from top, each as high as its last layout.
    void DrawChildren(ZSTMLContext& context, int32_t left, int32_t top, int32_t right, bool inverted);

    // Public measuring and drawing. The font index -1 is the style's font 0; a colour of alpha
    // 0 is the style's text colour.
    void DrawInRect(ZDrawer& drawer, int32_t left, int32_t top, int32_t right, int32_t bottom, bool inverted,
                    int32_t font, ZColor color);
    int32_t MeasureHeight(ZDrawer& drawer, int32_t width, int32_t* widest, int32_t font);
    int32_t MeasureMinimalWidth(ZDrawer& drawer, int32_t font);
    int32_t MeasureMinimalHeight(ZDrawer& drawer, int32_t font);
    // The narrowest width at which the content is at most height high.
    int32_t GetNarrowestWidth(ZDrawer& drawer, int32_t height, int32_t font);

    int32_t GetCount() const { return int32_t(items.size()); }
    ZSTMLItem* GetItem(int32_t i) const { return items[size_t(i)].get(); }
    void Add(ZSTMLItem* item) { items.emplace_back(item); }

    std::vector<std::unique_ptr<ZSTMLItem>> items;

protected:
    void CloneChildrenInto(ZSTMLContainer& target) const;
};

class ZSTMLObject : public ZSTMLItem {
public:
    int32_t Layout(ZSTMLContext& context, int32_t width, int32_t availableHeight) override;
    int32_t GetHeightForWidth(ZSTMLContext& context, int32_t width, int32_t& widestUsed) override;
    int32_t GetMinimalWidth(ZSTMLContext& context) override;
    int32_t GetMinimalHeight(ZSTMLContext& context) override;
    // Sizes and places the object in the box and paints it there.
    void Draw(ZSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
              bool inverted) override;

    // The object's own size (1 by 1 for the base).
    virtual void GetNaturalSize(int32_t& width, int32_t& height, ZSTMLContext& context) {
        width = 1;
        height = 1;
    }
    // Paints the object into its final rectangle.
    virtual void Paint(ZSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       bool inverted) {}

    // The attributes every object reads: width, height, align and valign.
    void ReadObjectAttribute(const ZAttribute& attribute);
    virtual void ReadAttributes(const ZAttributeList& attributes);

    ZSTMLSize width;
    ZSTMLSize height;
    int32_t align = 0;  // 0 left, 1 center, 2 right
    int32_t valign = 1; // 0 top, 1 center, 2 bottom

protected:
    void CopyObjectFrom(const ZSTMLObject& other);
};

class ZSTMLLine : public ZSTMLObject {
public:
    ZSTMLLine();
    ZSTMLItem* Clone() const override;
    void ReadAttributes(const ZAttributeList& attributes) override;
    void GetNaturalSize(int32_t& width, int32_t& height, ZSTMLContext& context) override;
    void Paint(ZSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
               bool inverted) override;

    int32_t size = 1;
    int32_t color = 1; // a ZStdColor index ("shape")
    uint8_t alpha = 200;
    int32_t hspace = 6;
    int32_t vspace = 6;
};

class ZSTMLRectangle : public ZSTMLObject {
public:
    ZSTMLItem* Clone() const override;
    void ReadAttributes(const ZAttributeList& attributes) override;
    void Paint(ZSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
               bool inverted) override;

    ZColor color = ZColor(0xFFFF0000u);
    ZColor bordercolor; // alpha 0: no border
};

// A bar from the middle mark to the value, both limited to min..max; with min = max both
// stand at the left.
class ZSTMLIndicator : public ZSTMLObject {
public:
    ZSTMLItem* Clone() const override;
    void ReadAttributes(const ZAttributeList& attributes) override;
    void Paint(ZSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
               bool inverted) override;

    ZColor color = ZColor(0xFFFF0000u);
    ZColor bordercolor = ZColor(0xFF000000u);
    double value = 0.0;
    double min = 0.0;
    double max = 1.0;
    double middle = 0.0;
};

class ZSTMLImage : public ZSTMLObject {
public:
    enum Source : int32_t { TableKey = 0, StdIcon = 1, StdBitmap = 2 };

    ZSTMLItem* Clone() const override;
    void ReadAttributes(const ZAttributeList& attributes) override;
    void GetNaturalSize(int32_t& width, int32_t& height, ZSTMLContext& context) override;
    void Paint(ZSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
               bool inverted) override;
    // The bitmap shown: from the document's image table, or the style's standard icon or
    // bitmap; null when there is none.
    ZBitmap* GetImage(ZSTMLContext& context) const;

    int32_t sourceKind = TableKey;
    int32_t sourceValue = 0;
};

class ZSTMLParagraph : public ZSTMLItem {
public:
    enum Flags : uint8_t { AlignmentMask = 3, SingleLine = 16 };

    struct Run {
        Run() = default;
        Run(const Run& other);
        Run& operator=(const Run& other);
        Run(Run&&) noexcept = default;
        Run& operator=(Run&&) noexcept = default;

        std::unique_ptr<ZSTMLObject> object;
        ZString text;
        int32_t font = -1;
        int32_t color = -1;
        uint8_t alpha = 255;
        uint8_t ci = 0;
    };

    ZSTMLItem* Clone() const override;
    bool IsWrappable() const override { return (flags & SingleLine) == 0; }
    int32_t Layout(ZSTMLContext& context, int32_t width, int32_t availableHeight) override;
    int32_t GetHeightForWidth(ZSTMLContext& context, int32_t width, int32_t& widestUsed) override;
    int32_t GetMinimalWidth(ZSTMLContext& context) override;
    int32_t GetMinimalHeight(ZSTMLContext& context) override;
    void Draw(ZSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
              bool inverted) override;

    std::vector<Run> runs;
    uint8_t flags = 0;

    // Called with each piece of one run's text that a paragraph draws on one line, before it is
    // drawn: the piece's measured rectangle (its characters' advances, its font's line height,
    // where it stands) and the box the paragraph has for it (its own rectangle within the
    // document's), both edges included. Text the paragraph has no line for within its box comes
    // with an empty rectangle. For checks that measure what documents give their texts; none
    // when null.
    using TextObserver = void (*)(ZDrawer& drawer, ZFont* font, const ZRect& box, const ZRect& piece,
                                  const ZString& text);
    static inline TextObserver textObserver = nullptr;
};

class ZSTMLTableCell : public ZSTMLContainer {
public:
    ZSTMLTableCell();
    ZSTMLItem* Clone() const override;
    void ReadAttributes(const ZAttributeList& attributes);
    int32_t Layout(ZSTMLContext& context, int32_t width, int32_t availableHeight) override;
    int32_t GetHeightForWidth(ZSTMLContext& context, int32_t width, int32_t& widestUsed) override;
    int32_t GetMinimalWidth(ZSTMLContext& context) override;
    int32_t GetMinimalHeight(ZSTMLContext& context) override;
    void Draw(ZSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
              bool inverted) override;

    int32_t computedWidth = 0;
    ZSTMLSize width; // percent 0: no width given
    int16_t padding = 2;
    uint8_t borderalpha = 255;
    int16_t border = 0;
    int32_t valign = 0;
    uint8_t autosize = 0;
};

class ZSTMLTableRow : public ZSTMLItem {
public:
    ZSTMLItem* Clone() const override;
    void ReadAttributes(const ZAttributeList& attributes);
    int32_t Layout(ZSTMLContext& context, int32_t width, int32_t availableHeight) override;
    int32_t GetHeightForWidth(ZSTMLContext& context, int32_t width, int32_t& widestUsed) override;
    int32_t GetMinimalWidth(ZSTMLContext& context) override;
    int32_t GetMinimalHeight(ZSTMLContext& context) override;
    void Draw(ZSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
              bool inverted) override;

    // Column widths for the inner width: fixed and autosize cells first, then the percent
    // cells share what is left; the shares of cells without a width are handed out once and
    // written into them. Returns the fixed total.
    int32_t ComputeColumnWidths(ZSTMLContext& context, int32_t innerWidth);
    // The fixed and autosize cells' widths (stored) and the shares of the others; returns the
    // fixed total.
    int32_t MeasureFixedColumns(ZSTMLContext& context);

    int32_t GetCellCount() const { return int32_t(cells.size()); }
    ZSTMLTableCell* GetCell(int32_t i) const { return cells[size_t(i)].get(); }

    std::vector<std::unique_ptr<ZSTMLTableCell>> cells;
    ZSTMLSize rowHeight; // 0 pixels: as high as the content
    int16_t padding = 0;
    uint8_t borderalpha = 255;
    int16_t border = 0;
    int16_t cellspaces = 0;
};

// One entry of a document's image table. The table owns nothing.
struct ZSTMLImageEntry {
    int32_t key = -1;
    int32_t kind = 0; // 0 a ZBitmap*, 1 a ZStdIcon index, 2 a ZStdBitmap index
    intptr_t value = 0;
};

class ZSTML : public ZSTMLContainer, public ZMLParser<ZAttribute, ZAttributeList> {
public:
    static constexpr int32_t ImageTableSize = 64;
    // Limits of tag-set replay within one SetText: a set being replayed is skipped when named
    // again, replays nest at most this deep and one parse replays at most this many elements
    // and their attributes.
    static constexpr int32_t MaxReplayDepth = 32;
    static constexpr int32_t MaxReplayedElements = 100000;
    // Rows ("tr" and "li") open inside each other at most this deep: layout, copy and
    // destruction recurse once a level.
    static constexpr int32_t MaxRowDepth = 64;

    struct TagSet {
        struct Element {
            ZString name;
            ZAttributeList attributes;
            bool closing = false;
        };
        ZString name;
        std::vector<Element> elements;
        bool replaying = false;
    };

    ZSTML();
    // Items cloned, image table copied, single-line default kept, parse state empty.
    ZSTML(const ZSTML& other);
    ZSTML& operator=(const ZSTML&) = delete;
    ~ZSTML() override;

    // Resets the parse state and parses the markup into the document, keeping the items already
    // in it. Markup errors throw ZException (code 256) with the items parsed so far kept.
    void SetText(const ZString& markup);

    // Image table: stores an entry under the key (the first free slot from its home slot);
    // throws "Index out of range." when the table is full.
    void SetImage(int32_t key, int32_t kind, intptr_t value);
    // The entry of the key, or null.
    const ZSTMLImageEntry* FindImage(int32_t key) const;
    const ZSTMLImageEntry& GetImageSlot(int32_t slot) const { return images_[slot]; }

    bool OnElement(const ZString& name, ZAttributeList& attributes, bool closing) override;
    bool OnText(const ZString& text) override;

    uint8_t singleLineDefault = 0;

    // Parse state, readable for tests.
    int32_t GetTagSetCount() const { return int32_t(tagSets_.size()); }
    const std::vector<int32_t>& GetFontStack() const { return fonts_; }
    ZSTMLContainer* GetCurrentContainer() const { return container_; }

private:
    void ResetParseState();
    void StartParagraph(const ZAttributeList* attributes);
    void StartRun();
    void StyleLastRun();
    void ReadParagraphAttributes(const ZAttributeList& attributes);
    void AddImage(const ZAttributeList& attributes);
    void AddListItem(const ZAttributeList& attributes);
    void AddRow(ZSTMLTableRow* row);
    void CloseRow();
    bool ReplayTagSets(const ZString& name, bool closing);

    ZSTMLImageEntry images_[ImageTableSize];
    std::vector<int32_t> fonts_;
    std::vector<int32_t> colors_;
    std::vector<uint8_t> alphas_;
    int32_t ciCount_ = 0;
    ZSTMLContainer* container_ = nullptr;
    ZSTMLParagraph* paragraph_ = nullptr;
    std::vector<ZSTMLTableRow*> openRows_;
    uint8_t alignment_ = 0;
    std::vector<std::unique_ptr<TagSet>> tagSets_;
    TagSet* currentTagSet_ = nullptr;
    int32_t replayDepth_ = 0;
    int32_t replayedElements_ = 0;
};
