/*
 * Turns markup text into a tree of block items and gives those items attribute reading and deep
 * copying. SetText resets the parse state and runs the tokenizer. OnElement and OnText then build
 * the tree at two cursors: container_, the box that takes new blocks, and paragraph_, the
 * paragraph that takes new runs. A null container_ means that content is dropped until a cell
 * opens; a null paragraph_ means that the next text or style tag starts a paragraph. Style tags
 * work on stacks whose top entries are stamped onto each new run. Tag sets record elements and
 * feed them back through OnElement when their name turns up as a tag.
 */
#include "gui/stml/ZSTML.h"

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZTagTable.h"
#include "core/ZTextReader.h"
#include "core/ZTextTokenizer.h"
#include "core/ZTranslate.h"
#include "gui/stml/ZSTMLNames.h"
#include "io/ZMemoryStream.h"

namespace {

bool Is(const ZString& a, const char* b) {
    return ZString::CompareNoCase(a, ZString(b)) == 0;
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647, not a negative number.
int32_t Decimal(const ZString& text) {
    return int32_t(std::clamp<int64_t>(ZString::ToInt64(text), INT32_MIN, INT32_MAX));
}

// A length from the markup, kept to 0..MaxLength; the limit on the largest keeps every sum of a
// document's lengths far inside the int range.
int32_t Length(const ZString& text, int64_t limit = ZSTMLSize::MaxLength) {
    // Since the limit is at most 16384, a caller may narrow the result to int16_t without losing
    // bits.
    return int32_t(std::clamp<int64_t>(ZString::ToInt64(text), 0, limit));
}

// A number of an indicator: what no number is (NaN, infinite) leaves the default.
double Finite(const ZString& text, double fallback) {
    double value = ZString::ToDouble(text);
    return std::isfinite(value) ? value : fallback;
}

// The text is read in base 16, so "80" gives 128. Callers that want decimal alphas use Decimal
// instead.
uint8_t HexByte(const ZString& text) {
    return uint8_t(ZString::ToInt64(text, 16));
}

// "Left", "Center", "Right" (or "Top", "Center", "Bottom"); anything else 0.
int32_t ParsePlacement(const ZString& text, const char* first, const char* last) {
    if (Is(text, "Center")) return 1;
    if (Is(text, last)) return 2;
    return 0;
}

// The index of name among the tags of a table, or -1.
template <int32_t N>
int32_t IndexOf(const ZString& name, const char* const (&tags)[N]) {
    for (int32_t i = 0; i < N; ++i)
        if (Is(name, tags[i])) return i;
    return -1;
}

// FontTags and FontIndexes run in parallel: the position of a tag in the first picks its font in
// the second. "l1" is at position 3 and so gives font 4, while "normal" at position 7 goes back to
// font 0. A new tag needs an entry at the same position in both arrays.
const char* const FontTags[] = {"b", "i", "s", "l1", "l2", "l3", "l4", "normal"};
const int32_t FontIndexes[] = {1, 2, 3, 4, 5, 6, 7, 0};
// Paired with ColorIndexes in the same way: "clight" is at position 1 and gives colour 3.
const char* const ColorTags[] = {"cd", "clight", "cdark", "cred", "cgreen", "cblue"};
const int32_t ColorIndexes[] = {0, 3, 4, 5, 6, 7};
// Here the position itself is the value stored in the paragraph flags (0 to 3, the range of
// AlignmentMask), so reordering the tags would change what they do.
const char* const AlignmentTags[] = {"left", "center", "right", "justify"};

// Keeps the bottom entry that ResetParseState put there, because StyleLastRun calls back() on the
// stacks without a check. A surplus closing tag therefore has no effect. The tag's name is not
// compared: within a group, a closing tag takes off whatever was pushed last.
template <class T>
void PopUnlessLast(std::vector<T>& stack) {
    if (stack.size() > 1) stack.pop_back();
}

} // namespace

// Alignment and sizes.

ZAlignment ZAlignment::Parse(const ZString& text) {
    // The position in the list is the encoded value, horizontal part plus 4 times vertical part:
    // "right,top" is at 6 = 2 + 4 x 1. The entries at 3 and 7 stand where a horizontal part of 3
    // would fall and keep the following rows on multiples of 4.
    static const char* const names[] = {"center,center", "left,center", "right,center", "yyy",
                                        "center,top",    "left,top",    "right,top",    "xxx",
                                        "center,bottom", "left,bottom", "right,bottom"};
    ZAlignment alignment;
    if (text.IsEmpty()) return alignment;
    int32_t i = IndexOf(text, names);
    if (i < 0)
        ZThrow(ZFormat(ZTranslate("Invalid ZAlignment identifier to parse ({0}).")).Arg(text).ToString());
    alignment.value = uint8_t(i);
    return alignment;
}

ZSTMLSize ZSTMLSize::Parse(const ZString& text) {
    ZSTMLSize size;
    if (text.IsEmpty()) return size;
    char16_t first = text.GetChar(0);
    // A sign is no digit either, so "-5" is looked up as a metric name and does not reach the
    // number branch.
    if (first < u'0' || first > u'9') {
        size.kind = Metric;
        size.metric = ZSTMLNames::FindMetric(text);
        return size;
    }
    // The kind has to be settled first, since it picks the upper limit for the number: "250%" is
    // held to 100, "250" stays 250.
    size.kind = text.Find(u'%') >= 0 ? Percent : Pixels;
    size.number = Length(text, size.kind == Percent ? MaxPercent : MaxLength);
    return size;
}

// Items.

ZSTMLItem::ZSTMLItem() {
    fill.a = 0;
}

ZSTMLItem::~ZSTMLItem() = default;

// Needed by the Clone methods that build a fresh object and fill it field by field. A field added
// to ZSTMLItem must be added here too, or those copies lose it.
void ZSTMLItem::CopyBaseFrom(const ZSTMLItem& other) {
    height = other.height;
    invert = other.invert;
    fillalpha = other.fillalpha;
    fill = other.fill;
}

ZSTMLContainer::~ZSTMLContainer() = default;

// Appends to the target, so the target is expected to be empty. A child whose Clone answers null,
// as the base class does, is left out rather than stored as a null entry, because the loops over
// items dereference each one.
void ZSTMLContainer::CloneChildrenInto(ZSTMLContainer& target) const {
    target.CopyBaseFrom(*this);
    target.items.reserve(items.size());
    for (const auto& item : items)
        if (ZSTMLItem* copy = item->Clone()) target.items.emplace_back(copy);
}

// The caller owns the returned object. ZSTML does not override this, so cloning a document through
// the base gives a plain container without the image table; the copy constructor of ZSTML is the
// way to copy a whole document.
ZSTMLItem* ZSTMLContainer::Clone() const {
    auto* copy = new ZSTMLContainer;
    CloneChildrenInto(*copy);
    return copy;
}

// One wrappable child is enough, and nested containers answer recursively. An empty container is
// not wrappable.
bool ZSTMLContainer::IsWrappable() const {
    for (const auto& item : items)
        if (item->IsWrappable()) return true;
    return false;
}

void ZSTMLObject::CopyObjectFrom(const ZSTMLObject& other) {
    CopyBaseFrom(other);
    width = other.width;
    height = other.height;
    align = other.align;
    valign = other.valign;
}

// The height set here is the ZSTMLSize of ZSTMLObject, which hides the int32_t height of ZSTMLItem
// that layout stores. Names not listed are ignored, which lets the ReadAttributes overrides pass
// on whatever they do not know themselves.
void ZSTMLObject::ReadObjectAttribute(const ZAttribute& attribute) {
    if (Is(attribute.name, "width"))
        width = ZSTMLSize::Parse(attribute.value);
    else if (Is(attribute.name, "height"))
        height = ZSTMLSize::Parse(attribute.value);
    else if (Is(attribute.name, "align"))
        align = ParsePlacement(attribute.value, "Left", "Right");
    else if (Is(attribute.name, "valign"))
        valign = ParsePlacement(attribute.value, "Top", "Bottom");
}

// Attributes are applied in order, so when one is repeated the last value stands.
void ZSTMLObject::ReadAttributes(const ZAttributeList& attributes) {
    for (const ZAttribute* attribute : attributes)
        ReadObjectAttribute(*attribute);
}

// A line without a width attribute spans all the width there is.
ZSTMLLine::ZSTMLLine() {
    width.kind = ZSTMLSize::Percent;
    width.number = 100;
}

ZSTMLItem* ZSTMLLine::Clone() const {
    auto* copy = new ZSTMLLine(*this);
    return copy;
}

// The colour is looked up by name and kept as an index, unlike the hex colours of rectangles and
// indicators. The alpha is decimal, while the borderalpha and fillalpha of cells are hex.
void ZSTMLLine::ReadAttributes(const ZAttributeList& attributes) {
    for (const ZAttribute* attribute : attributes) {
        const ZString& name = attribute->name;
        if (Is(name, "size"))
            size = Length(attribute->value);
        else if (Is(name, "hspace"))
            hspace = Length(attribute->value);
        else if (Is(name, "vspace"))
            vspace = Length(attribute->value);
        else if (Is(name, "color"))
            color = ZSTMLNames::FindStdColor(attribute->value);
        else if (Is(name, "alpha"))
            alpha = uint8_t(Decimal(attribute->value));
        else
            ReadObjectAttribute(*attribute);
    }
}

ZSTMLItem* ZSTMLRectangle::Clone() const {
    return new ZSTMLRectangle(*this);
}

void ZSTMLRectangle::ReadAttributes(const ZAttributeList& attributes) {
    for (const ZAttribute* attribute : attributes) {
        if (Is(attribute->name, "color"))
            color = ZColor::ParseHex(attribute->value);
        else if (Is(attribute->name, "bordercolor"))
            bordercolor = ZColor::ParseHex(attribute->value);
        else
            ReadObjectAttribute(*attribute);
    }
}

ZSTMLItem* ZSTMLIndicator::Clone() const {
    return new ZSTMLIndicator(*this);
}

// Each number passes its present value as the fallback, so a text that gives NaN or infinity
// leaves the default or an earlier attribute's value in place.
void ZSTMLIndicator::ReadAttributes(const ZAttributeList& attributes) {
    for (const ZAttribute* attribute : attributes) {
        const ZString& name = attribute->name;
        if (Is(name, "color"))
            color = ZColor::ParseHex(attribute->value);
        else if (Is(name, "bordercolor"))
            bordercolor = ZColor::ParseHex(attribute->value);
        else if (Is(name, "value"))
            value = Finite(attribute->value, value);
        else if (Is(name, "min"))
            min = Finite(attribute->value, min);
        else if (Is(name, "max"))
            max = Finite(attribute->value, max);
        else if (Is(name, "middle"))
            middle = Finite(attribute->value, middle);
        else
            ReadObjectAttribute(*attribute);
    }
}

ZSTMLItem* ZSTMLImage::Clone() const {
    return new ZSTMLImage(*this);
}

// Each of the four source attributes sets both sourceKind and sourceValue, so the last one in the
// tag decides and no mix of two sources can arise.
void ZSTMLImage::ReadAttributes(const ZAttributeList& attributes) {
    for (const ZAttribute* attribute : attributes) {
        const ZString& name = attribute->name;
        const ZString& text = attribute->value;
        if (Is(name, "id")) {
            // The first four characters, the first in the lowest byte.
            uint32_t key = 0;
            // For "AB" the bytes are 0x41 and 0x42, so the key is 0x41 | 0x42 << 8 = 0x4241, or
            // 16961; number="16961" names the same table entry. Shorter ids leave the upper bytes
            // 0, and of each character just the low eight bits count.
            for (int32_t i = 0; i < 4 && i < text.GetLength(); ++i)
                key |= uint32_t(uint8_t(text.GetChar(i))) << (8 * i);
            sourceKind = TableKey;
            sourceValue = int32_t(key);
        } else if (Is(name, "number")) {
            sourceKind = TableKey;
            sourceValue = Decimal(text);
        } else if (Is(name, "icon")) {
            sourceKind = StdIcon;
            sourceValue = ZSTMLNames::FindStdIcon(text);
        } else if (Is(name, "bitmap")) {
            sourceKind = StdBitmap;
            sourceValue = ZSTMLNames::FindStdBitmap(text);
        } else {
            ReadObjectAttribute(*attribute);
        }
    }
}

// The object is held by a unique_ptr, so a copied run needs its own clone. The cast relies on an
// object's Clone returning a ZSTMLObject, as the overrides for lines, rectangles, indicators and
// images do.
ZSTMLParagraph::Run::Run(const Run& other)
    : object(other.object ? static_cast<ZSTMLObject*>(other.object->Clone()) : nullptr), text(other.text),
      font(other.font), color(other.color), alpha(other.alpha), ci(other.ci) {}

// Copies into a temporary and then moves it in through the defaulted move assignment. If the clone
// throws, the run on the left is still unchanged.
ZSTMLParagraph::Run& ZSTMLParagraph::Run::operator=(const Run& other) {
    if (this != &other) *this = Run(other);
    return *this;
}

// Copying the runs vector goes through the copy constructor of Run, which is what makes the
// embedded objects deep copies.
ZSTMLItem* ZSTMLParagraph::Clone() const {
    auto* copy = new ZSTMLParagraph;
    copy->CopyBaseFrom(*this);
    copy->runs = runs;
    copy->flags = flags;
    return copy;
}

// With number still 0 this makes 0 percent, the mark for a cell whose width was not given; 0
// pixels would read as a given width.
ZSTMLTableCell::ZSTMLTableCell() {
    width.kind = ZSTMLSize::Percent;
}

// The width is copied as it stands now. After a first layout it may hold the share that was handed
// to a cell without a width, and the copy then keeps that share.
ZSTMLItem* ZSTMLTableCell::Clone() const {
    auto* copy = new ZSTMLTableCell;
    CloneChildrenInto(*copy);
    copy->computedWidth = computedWidth;
    copy->width = width;
    copy->padding = padding;
    copy->borderalpha = borderalpha;
    copy->border = border;
    copy->valign = valign;
    copy->autosize = autosize;
    return copy;
}

// Lengths stay within 0..16384 and so fit the int16_t fields. The background attributes (invert,
// fillalpha, fill) land in fields inherited from ZSTMLItem.
void ZSTMLTableCell::ReadAttributes(const ZAttributeList& attributes) {
    for (const ZAttribute* attribute : attributes) {
        const ZString& name = attribute->name;
        const ZString& text = attribute->value;
        if (Is(name, "width"))
            width = ZSTMLSize::Parse(text);
        else if (Is(name, "valign"))
            valign = ParsePlacement(text, "Top", "Bottom");
        else if (Is(name, "padding"))
            padding = int16_t(Length(text));
        else if (Is(name, "border"))
            border = int16_t(Length(text));
        else if (Is(name, "autosize"))
            autosize = uint8_t(Decimal(text));
        else if (Is(name, "borderalpha"))
            borderalpha = HexByte(text);
        else if (Is(name, "invert"))
            invert = Decimal(text) != 0 ? 1 : 0;
        else if (Is(name, "fillalpha"))
            fillalpha = HexByte(text);
        else if (Is(name, "fill"))
            fill = ZColor::ParseHex(text);
    }
}

// Cells are cloned through the virtual Clone, whose result is typed as ZSTMLItem; the cast holds
// because the cell's override creates a ZSTMLTableCell.
ZSTMLItem* ZSTMLTableRow::Clone() const {
    auto* copy = new ZSTMLTableRow;
    copy->CopyBaseFrom(*this);
    copy->cells.reserve(cells.size());
    for (const auto& cell : cells)
        copy->cells.emplace_back(static_cast<ZSTMLTableCell*>(cell->Clone()));
    copy->rowHeight = rowHeight;
    copy->padding = padding;
    copy->borderalpha = borderalpha;
    copy->border = border;
    copy->cellspaces = cellspaces;
    return copy;
}

// The height attribute goes into rowHeight, the wish from the markup, and not into the inherited
// height, which layout writes with its result.
void ZSTMLTableRow::ReadAttributes(const ZAttributeList& attributes) {
    for (const ZAttribute* attribute : attributes) {
        const ZString& name = attribute->name;
        const ZString& text = attribute->value;
        if (Is(name, "height"))
            rowHeight = ZSTMLSize::Parse(text);
        else if (Is(name, "padding"))
            padding = int16_t(Length(text));
        else if (Is(name, "border"))
            border = int16_t(Length(text));
        else if (Is(name, "cellspaces"))
            cellspaces = int16_t(Length(text));
        else if (Is(name, "borderalpha"))
            borderalpha = HexByte(text);
    }
}

// The document.

ZSTML::ZSTML() = default;

// Parse state is left at its defaults because container_, paragraph_ and openRows_ point into the
// other document's tree. Image entries are copied as plain values, so both documents refer to the
// same bitmaps.
ZSTML::ZSTML(const ZSTML& other) : ZSTMLContainer(), ZMLParser() {
    other.CloneChildrenInto(*this);
    for (int32_t i = 0; i < ImageTableSize; ++i)
        images_[i] = other.images_[i];
    singleLineDefault = other.singleLineDefault;
}

ZSTML::~ZSTML() = default;

// Open addressing with linear probing: starts at the key's home slot and walks on until a slot
// with key -1 turns up. A key that is already stored is not replaced; the new entry lands further
// along the walk, and FindImage keeps answering with the earlier one.
void ZSTML::SetImage(int32_t key, int32_t kind, intptr_t value) {
    int32_t home = ZTagTable<ImageTableSize>::HomeSlot(uint32_t(key));
    int32_t slot = home;
    do {
        if (images_[slot].key == -1) {
            images_[slot] = {key, kind, value};
            return;
        }
        // The mask wraps 63 back to 0 and works because the table size is a power of two. Coming
        // back to home means that all slots were tried.
        slot = (slot + 1) & (ImageTableSize - 1);
    } while (slot != home);
    ZThrow(ZTranslate("Index out of range."));
}

// Follows the same walk as SetImage. It does not stop at a free slot, so a missing key costs a
// full round of the table. The key -1 marks free slots and is answered with null.
const ZSTMLImageEntry* ZSTML::FindImage(int32_t key) const {
    int32_t home = ZTagTable<ImageTableSize>::HomeSlot(uint32_t(key));
    int32_t slot = home;
    do {
        if (images_[slot].key == key && key != -1) return &images_[slot];
        slot = (slot + 1) & (ImageTableSize - 1);
    } while (slot != home);
    return nullptr;
}

// Leaves items alone, so a second SetText appends to the document. Each stack gets one base entry:
// -1 for font and colour, full opacity for alpha. Pointers left over from rows that an earlier
// markup did not close are dropped here without being followed.
void ZSTML::ResetParseState() {
    fonts_.assign(1, -1);
    colors_.assign(1, -1);
    alphas_.assign(1, 255);
    ciCount_ = 0;
    container_ = this;
    paragraph_ = nullptr;
    currentTagSet_ = nullptr;
    // The index of "justify" in AlignmentTags, in force until an alignment tag changes it.
    alignment_ = 3;
    tagSets_.clear();
    replayDepth_ = 0;
    replayedElements_ = 0;
    openRows_.clear();
}

// The tokenizer reads through the reader and the reader through the stream, so all three have to
// live until Parse returns. If Parse throws, the items added so far stay in the tree.
void ZSTML::SetText(const ZString& markup) {
    ResetParseState();
    ZBuffer bytes = markup.ToUTF8();
    ZMemoryStream stream;
    if (bytes.GetSize() > 0) stream.Write(bytes.GetData(), bytes.GetSize());
    // Writing leaves the position at the end of the bytes; without the rewind the reader would
    // find nothing.
    stream.Seek(0, ZStream::FromStart);
    ZTextReader reader(stream, "utf-8", 1024);
    ZTextTokenizer tokenizer(&reader);
    ZSetMarkupClasses(tokenizer);
    Parse(tokenizer);
}

// Needs a current paragraph with at least one run and style stacks that are not empty.
// StartParagraph and ResetParseState provide these.
void ZSTML::StyleLastRun() {
    ZSTMLParagraph::Run& run = paragraph_->runs.back();
    run.font = fonts_.back();
    run.color = colors_.back();
    run.alpha = alphas_.back();
    run.ci = ciCount_ > 0 ? 1 : 0;
}

// Callers make sure that container_ is set. The alignment fills the low two bits of the flags and
// the single-line bit is added above: justify (3) with SingleLine (16) gives 19. singleLineDefault
// is read here, so it must be set before SetText to have an effect. The first run is added at
// once, because the other methods call runs.back() without a check.
void ZSTML::StartParagraph(const ZAttributeList* attributes) {
    auto* paragraph = new ZSTMLParagraph;
    paragraph->flags = uint8_t(alignment_ | (singleLineDefault ? ZSTMLParagraph::SingleLine : 0));
    container_->Add(paragraph);
    paragraph_ = paragraph;
    paragraph->runs.emplace_back();
    StyleLastRun();
    if (attributes) ReadParagraphAttributes(*attributes);
}

// A singleline attribute can set or clear the bit, so a paragraph can opt out of the document's
// default.
void ZSTML::ReadParagraphAttributes(const ZAttributeList& attributes) {
    for (const ZAttribute* attribute : attributes) {
        const ZString& name = attribute->name;
        const ZString& text = attribute->value;
        if (Is(name, "singleline")) {
            if (Decimal(text) != 0)
                paragraph_->flags |= ZSTMLParagraph::SingleLine;
            else
                paragraph_->flags &= uint8_t(~ZSTMLParagraph::SingleLine);
        } else if (Is(name, "invert")) {
            paragraph_->invert = Decimal(text) != 0 ? 1 : 0;
        } else if (Is(name, "fillalpha")) {
            paragraph_->fillalpha = HexByte(text);
        } else if (Is(name, "fill")) {
            paragraph_->fill = ZColor::ParseHex(text);
        }
    }
}

// An empty last run is restyled instead of being followed by another. For "<b><i>x" the font stack
// grows to -1, 1, 2 while the paragraph keeps one run, which ends up with font 2: the top of the
// stack alone counts, fonts are not combined.
void ZSTML::StartRun() {
    if (!paragraph_) StartParagraph(nullptr);
    ZSTMLParagraph::Run& last = paragraph_->runs.back();
    if (!last.text.IsEmpty() || last.object) paragraph_->runs.emplace_back();
    StyleLastRun();
}

// The image gets a run of its own, with a single space as its text. The run owns the image before
// its attributes are read.
void ZSTML::AddImage(const ZAttributeList& attributes) {
    StartRun();
    auto* image = new ZSTMLImage;
    ZSTMLParagraph::Run& run = paragraph_->runs.back();
    run.text = ZString(" ");
    run.object.reset(image);
    // May grow the runs vector and so invalidate the reference run; that is why the image is
    // reached through its own pointer afterwards. The new empty run keeps later text out of the
    // image's run.
    StartRun();
    image->ReadAttributes(attributes);
}

// Takes ownership of the row: it goes into the tree, or is deleted before the throw. Clearing
// container_ afterwards makes whatever stands between "tr" and its first "td" land nowhere.
void ZSTML::AddRow(ZSTMLTableRow* row) {
    // 64 rows may be open at once; opening a 65th inside them throws.
    if (int32_t(openRows_.size()) >= MaxRowDepth) {
        delete row;
        ZThrow(ZTranslate("Tables are nested too deeply."));
    }
    // Without a container (right after "<tr>") the row goes to the document itself.
    (container_ ? container_ : this)->Add(row);
    openRows_.push_back(row);
    container_ = nullptr;
    paragraph_ = nullptr;
}

// A list item is a table row with two cells: an autosize cell for the bullet and a cell without a
// width for the text. The row is pushed on openRows_ like a "tr", so the closing tag can share
// CloseRow.
void ZSTML::AddListItem(const ZAttributeList& attributes) {
    int32_t size = 2;
    for (const ZAttribute* attribute : attributes)
        if (Is(attribute->name, "size")) size = Decimal(attribute->value);
    auto* row = new ZSTMLTableRow;
    AddRow(row);

    auto* bulletCell = new ZSTMLTableCell;
    bulletCell->autosize = 1;
    bulletCell->valign = 1;
    auto* bullet = new ZSTMLImage;
    bullet->sourceKind = ZSTMLImage::StdIcon;
    // Size 1 and size 2 have their own bullets; any other number, 0 and negative ones included,
    // takes the third.
    bullet->sourceValue = ZSTMLNames::FindStdIcon(size == 1   ? ZString("bullet1")
                                                  : size == 2 ? ZString("bullet2")
                                                              : ZString("bullet3"));
    bullet->align = 0;
    bullet->valign = 1;
    bulletCell->Add(bullet);
    row->cells.emplace_back(bulletCell);

    auto* textCell = new ZSTMLTableCell;
    row->cells.emplace_back(textCell);
    // Has to come after AddRow, which sets container_ to null; from here on text flows into the
    // second cell.
    container_ = textCell;
}

// The caller checks that a row is open. Output goes back to where the row was placed: the document
// for an outermost row, otherwise the last cell of the row around it. Content that follows starts
// a new paragraph below the closed row.
void ZSTML::CloseRow() {
    openRows_.pop_back();
    if (openRows_.empty())
        container_ = this;
    else if (openRows_.back()->cells.empty())
        container_ = nullptr; // no cell to return to: nothing lands until the next "td"
    else
        container_ = openRows_.back()->cells.back().get();
    paragraph_ = nullptr;
}

// Opening replays the recorded elements in order. Closing walks them backwards and turns each
// recorded opening into a closing: a set of "b" and "cred" ends with closing "cred", then closing
// "b". Several sets of the same name are all replayed, in the order they were defined. The answer
// tells whether a set of that name exists, even if its replay was skipped.
bool ZSTML::ReplayTagSets(const ZString& name, bool closing) {
    bool found = false;
    // Sets are looked up by index: a replayed "tagset" may add sets while this runs.
    for (size_t s = 0; s < tagSets_.size(); ++s) {
        // The sets are held by unique_ptr, so this pointer stays valid even when tagSets_ grows.
        TagSet* set = tagSets_[s].get();
        if (ZString::CompareNoCase(set->name, name) != 0) continue;
        found = true;
        // A set that names itself, directly or through others, would replay without end.
        if (set->replaying || replayDepth_ >= MaxReplayDepth) continue;
        set->replaying = true;
        ++replayDepth_;
        // Resets the mark and the depth on the early return and also when a replayed element
        // throws, for example for rows nested too deeply.
        struct Guard {
            ZSTML* document;
            TagSet* set;
            ~Guard() {
                set->replaying = false;
                --document->replayDepth_;
            }
        } guard{this, set};
        int32_t count = int32_t(set->elements.size());
        for (int32_t k = 0; k < count; ++k) {
            const TagSet::Element& element = set->elements[size_t(closing ? count - 1 - k : k)];
            // An element recorded as closing opened nothing, so there is nothing to undo for it.
            if (closing && element.closing) continue;
            // The budget is shared by all replays of one SetText. An element with 3 attributes
            // uses 4 of it; once it is spent, the remaining elements are dropped without an error.
            if (replayedElements_ >= MaxReplayedElements) return true;
            // Attributes count too: one element with thousands of them must not be replayed
            // as often as a bare one.
            replayedElements_ += 1 + element.attributes.GetCount();
            // OnElement takes the list by non-const reference, so it gets a copy and the recorded
            // element stays as it was for the next replay.
            ZAttributeList attributes = element.attributes;
            OnElement(element.name, attributes, closing ? true : element.closing);
        }
    }
    return found;
}

// The order of the tests matters. "tagset" comes first so that its closing tag can end a
// recording; then a running recording swallows every other element; then come the built-in tags.
// Tag sets are looked up last, so a set named like a built-in tag is not replayed.
bool ZSTML::OnElement(const ZString& name, ZAttributeList& attributes, bool closing) {
    if (Is(name, "tagset")) {
        if (closing) {
            currentTagSet_ = nullptr;
        } else {
            auto set = std::make_unique<TagSet>();
            for (const ZAttribute* attribute : attributes)
                if (Is(attribute->name, "name")) set->name = attribute->value;
            currentTagSet_ = set.get();
            tagSets_.push_back(std::move(set));
        }
        return false;
    }
    if (currentTagSet_) {
        TagSet::Element element;
        element.name = name;
        element.attributes = attributes;
        element.closing = closing;
        currentTagSet_->elements.push_back(std::move(element));
        return false;
    }

    int32_t i;
    if ((i = IndexOf(name, FontTags)) >= 0) {
        if (closing)
            PopUnlessLast(fonts_);
        else
            fonts_.push_back(FontIndexes[i]);
        // Between "tr" and "td" no run can start, but the stack has changed all the same, and the
        // next run picks the style up.
        if (container_) StartRun();
    } else if ((i = IndexOf(name, ColorTags)) >= 0) {
        if (closing)
            PopUnlessLast(colors_);
        else
            colors_.push_back(ColorIndexes[i]);
        if (container_) StartRun();
    } else if (Is(name, "alpha")) {
        if (closing) {
            PopUnlessLast(alphas_);
        } else {
            // An "alpha" without a value still pushes an entry, fully opaque, so that its closing
            // tag has something to take off.
            int32_t value = 255;
            for (const ZAttribute* attribute : attributes)
                if (Is(attribute->name, "value")) {
                    value = Decimal(attribute->value);
                    break;
                }
            alphas_.push_back(uint8_t(value));
        }
        if (container_) StartRun();
    } else if (Is(name, "ci")) {
        ciCount_ += closing ? -1 : 1;
        if (container_) StartRun();
    } else if ((i = IndexOf(name, AlignmentTags)) >= 0 || Is(name, "p")) {
        if (closing) {
            paragraph_ = nullptr;
        } else {
            // A plain "p" leaves i at -1 and keeps the alignment in force. Closing an alignment
            // tag does not restore the previous one either: in "<center>a</center><p>b" the second
            // paragraph is centered too.
            if (i >= 0) alignment_ = uint8_t(i);
            if (container_) StartParagraph(&attributes);
        }
    } else if (Is(name, "img")) {
        if (!closing && container_) AddImage(attributes);
    } else if (Is(name, "hline")) {
        if (!closing && container_) {
            auto* line = new ZSTMLLine;
            line->ReadAttributes(attributes);
            container_->Add(line);
            paragraph_ = nullptr;
        }
    } else if (Is(name, "rectangle") || Is(name, "indicator")) {
        if (!closing && container_) {
            ZSTMLObject* object;
            if (Is(name, "rectangle"))
                object = new ZSTMLRectangle;
            else
                object = new ZSTMLIndicator;
            // Added before its attributes are read, so the tree already owns the object should
            // reading them throw.
            container_->Add(object);
            object->ReadAttributes(attributes);
        }
    } else if (Is(name, "tr")) {
        if (!closing) {
            auto* row = new ZSTMLTableRow;
            row->ReadAttributes(attributes);
            // The row's attributes are read first; AddRow then either links the row in or deletes
            // it.
            AddRow(row);
        } else if (!openRows_.empty()) {
            CloseRow();
        }
    } else if (Is(name, "td")) {
        // Cells outside a row are ignored, both the opening and the closing tag.
        if (openRows_.empty()) return false;
        ZSTMLTableRow* row = openRows_.back();
        if (!closing) {
            auto* cell = new ZSTMLTableCell;
            cell->ReadAttributes(attributes);
            row->cells.emplace_back(cell);
            container_ = cell;
            paragraph_ = nullptr;
        } else {
            // Until the next "td", or until the row closes, there is no cell to write to, and text
            // in between is dropped.
            if (!row->cells.empty()) container_ = nullptr;
            paragraph_ = nullptr;
        }
    } else if (Is(name, "li")) {
        if (!closing) {
            AddListItem(attributes);
        } else {
            // A closing "li" without an open row is an error, while a stray closing "tr" is passed
            // over. Both close the innermost open row, whichever tag opened it.
            if (openRows_.empty()) ZThrow(ZTranslate("Index out of range."));
            CloseRow();
        }
    } else {
        // The answer is not used, so a tag that is neither built in nor the name of a set has no
        // effect.
        ReplayTagSets(name, closing);
    }
    return false;
}

// Text is appended to the last run, so text arriving in several pieces with no tag between them
// stays in one run.
bool ZSTML::OnText(const ZString& text) {
    if (!container_) return false;
    if (!paragraph_) StartParagraph(nullptr);
    ZSTMLParagraph::Run& last = paragraph_->runs.back();
    // True until the paragraph has its first content. Leading characters up to 32, line breaks and
    // tabs among them, are cut: "  Hi" is stored as "Hi". A piece made of nothing but such
    // characters leaves the run empty, so the next piece is trimmed as well. Later runs keep their
    // leading spaces, which separate words across a style change.
    if (paragraph_->runs.size() == 1 && last.text.IsEmpty() && !last.object) {
        int32_t start = 0;
        while (start < text.GetLength() && text.GetChar(start) <= 32)
            ++start;
        last.text += text.Mid(start);
    } else {
        last.text += text;
    }
    return false;
}
