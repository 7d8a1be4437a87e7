/*
 * Builds, copies and changes content records behind counted handles. Constructors start from a
 * fresh block, copies of a handle add a use to the same block, and changes through a handle go by
 * way of Detach, which copies the record while others still share it. The flags say which parts of
 * a record count and whether it owns its painter, so setters, copying and freeing have to keep
 * flags and pointers in step.
 */
#include "gui/ZContentRef.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/ZFormat.h"
#include "graphics/ZDrawer.h"
#include "gui/stml/ZSTML.h"
#include "gui/stml/ZSTMLNames.h"
#include "io/ZXmlItem.h"

// The record.

ZContentData::ZContentData() = default;

ZContentData::ZContentData(const ZContentData& other)
    : ZObject(other), flags(other.flags), text(other.text), textFlags(other.textFlags),
      textAlpha(other.textAlpha), colorIndex(other.colorIndex), ownColor(other.ownColor),
      textProvider(other.textProvider), font(other.font), imageOption(other.imageOption),
      imageAlpha(other.imageAlpha), tintColorIndex(other.tintColorIndex), imageKind(other.imageKind),
      image(other.image), imageProvider(other.imageProvider), imagePosition(other.imagePosition),
      space(other.space), customDraw(other.customDraw), painter(other.painter), borderX(other.borderX),
      borderY(other.borderY), alignment(other.alignment), userKind(other.userKind),
      userObject(other.userObject) {
    // The initializer copied only the pointer; without the clone both records would delete the
    // same painter.
    if ((flags & OwnsPainter) && painter) painter = painter->Clone();
    if (other.stml) stml = new ZSTML(*other.stml);
    // The attached object stays with the record that owns it.
    if (userKind == 2) userKind = 1;
}

ZContentData::~ZContentData() {
    FreeOwned();
}

// Pointers are nulled after deletion because this runs again in the destructor after a Reset.
void ZContentData::FreeOwned() {
    if (flags & OwnsPainter) delete painter;
    painter = nullptr;
    delete stml;
    stml = nullptr;
    if (userKind == 2) delete userObject;
    userObject = nullptr;
}

void ZContentData::Reset() {
    // Has to come before the flags and userKind are overwritten, since they decide whether painter
    // and userObject are deleted.
    FreeOwned();
    flags = 0;
    text = ZString();
    textFlags = 8;
    textAlpha = 255;
    colorIndex = 0;
    textProvider = nullptr;
    font = -1;
    imageOption = 0;
    imageAlpha = 255;
    tintColorIndex = 1;
    imageKind = Bitmap;
    image = 0;
    imageProvider = nullptr;
    imagePosition = ImageLeft;
    space = 0;
    customDraw = nullptr;
    userKind = 1;
}

// An image already set stays, so text and image combine. The provider is dropped because GetText
// would prefer it to the new text.
void ZContentData::SetText(const ZString& value) {
    flags |= HasText;
    text = value;
    textProvider = nullptr;
}

void ZContentData::SetBitmap(ZBitmap* bitmap) {
    imageKind = Bitmap;
    // One integer field holds either a bitmap address or a number; imageKind tells GetImage which.
    // The bitmap is not owned.
    image = reinterpret_cast<intptr_t>(bitmap);
    flags |= HasImage;
}

void ZContentData::SetIcon(int32_t icon) {
    imageKind = StdIcon;
    image = icon;
    flags |= HasImage;
}

void ZContentData::SetStdBitmap(int32_t bitmap) {
    imageKind = StdBitmap;
    image = bitmap;
    flags |= HasImage;
}

void ZContentData::SetBorder(int32_t x, int32_t y) {
    flags |= OwnBorders;
    borderX = int16_t(x);
    borderY = int16_t(y);
}

void ZContentData::SetSTML(const ZString& markup) {
    // Parsed aside first: bad markup must not cost the record what it showed.
    auto document = std::make_unique<ZSTML>();
    // Read before Reset, which puts textFlags back to 8 and so loses the SingleLine bit: flags of
    // 24 (16 + 8) ask for one line here.
    document->singleLineDefault = (textFlags & SingleLine) ? 1 : 0;
    document->SetText(markup);
    Reset();
    flags |= IsSTML;
    // Ownership passes only after Reset, which would otherwise delete the new document along with
    // the old one.
    stml = document.release();
}

void ZContentData::SetSTMLDocument(ZSTML* document) {
    Reset();
    flags |= IsSTML;
    stml = document;
}

bool ZContentData::IsEmpty() const {
    if (flags & (Custom | IsSTML | HasImage)) return false;
    if (!(flags & HasText)) return true;
    // A text provider counts as content without being asked, even if it would return an empty
    // text.
    return textProvider ? false : text.IsEmpty();
}

// The kinds are tested in order of precedence: custom content, then STML, then text. A draw
// function never wraps, even with a painter set; an image alone does not wrap either.
bool ZContentData::IsWrapping() const {
    if (flags & Custom) return customDraw ? false : painter && painter->IsWrapping();
    if (flags & IsSTML) return stml && stml->IsWrappable();
    if (flags & HasText) return (textFlags & SingleLine) == 0;
    return false;
}

int32_t ZContentData::GetTextImageSpace(ZDrawer& drawer) const {
    bool stacked = imagePosition == ImageBelow || imagePosition == ImageAbove;
    // A style spacing of 4 and an own space of 10 give 10; an own space of 2 gives 4.
    return std::max(drawer.GetMetric(stacked ? 3 : 2), space); // yspaceinzcontent / xspaceinzcontent
}

// The handle.

ZContentData& ZContentRef::Make() {
    // Gives up the old block first, so the handle is left empty if the allocation throws. The new
    // block starts with one use, this handle's.
    Release();
    block_ = new Block;
    return block_->data;
}

ZContentRef::ZContentRef(const ZString& text, uint8_t textFlags) {
    ZContentData& data = Make();
    data.SetText(text);
    data.textFlags = textFlags;
}

ZContentRef::ZContentRef(const char* literal, uint8_t textFlags) : ZContentRef(ZString(literal), textFlags) {}

ZContentRef::ZContentRef(const ZFormat& format, uint8_t textFlags)
    : ZContentRef(format.ToString(), textFlags) {}

ZContentRef::ZContentRef(const ZString& text, ZContentIcon icon, int32_t position) {
    ZContentData& data = Make();
    data.SetText(text);
    data.SetIcon(icon.value);
    data.imagePosition = position;
}

ZContentRef::ZContentRef(const ZString& text, ZContentStdBitmap bitmap, int32_t position) {
    ZContentData& data = Make();
    data.SetText(text);
    data.SetStdBitmap(bitmap.value);
    data.imagePosition = position;
}

ZContentRef::ZContentRef(ZSTML* document) {
    // The record owns the document from here on and deletes it, so the caller must not.
    Make().SetSTMLDocument(document);
}

ZContentRef::ZContentRef(ZBitmap* bitmap, uint8_t option) {
    ZContentData& data = Make();
    data.SetBitmap(bitmap);
    data.imageOption = option;
}

ZContentRef::ZContentRef(ZContentIcon icon, uint8_t option) {
    ZContentData& data = Make();
    data.SetIcon(icon.value);
    data.imageOption = option;
}

ZContentRef::ZContentRef(ZContentStdBitmap bitmap, uint8_t option) {
    ZContentData& data = Make();
    data.SetStdBitmap(bitmap.value);
    data.imageOption = option;
}

ZContentRef::ZContentRef(ZBitmap* bitmap, int32_t tintColorIndex, uint8_t option) {
    ZContentData& data = Make();
    data.SetBitmap(bitmap);
    // Set after SetBitmap, which makes the kind a plain Bitmap.
    data.imageKind = ZContentData::TintedBitmap;
    data.tintColorIndex = tintColorIndex;
    data.imageOption = option;
}

ZContentRef::ZContentRef(const ZString& text, ZBitmap* bitmap, int32_t tintColorIndex, uint8_t option)
    : ZContentRef(bitmap, tintColorIndex, option) {
    // The block made by the delegated constructor has one use, so Detach returns that record
    // without copying it.
    Detach().SetText(text);
}

ZContentRef::ZContentRef(const ZString& text, ZBitmap* bitmap, uint8_t option) : ZContentRef(bitmap, option) {
    Detach().SetText(text);
}

ZContentRef::ZContentRef(const ZContentRef& other) noexcept : block_(other.block_) {
    // Relaxed order is enough, because the other handle keeps the block alive while the count
    // rises.
    if (block_) block_->uses.fetch_add(1, std::memory_order_relaxed);
}

ZContentRef::ZContentRef(ZContentRef&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}

ZContentRef& ZContentRef::operator=(const ZContentRef& other) noexcept {
    Block* block = other.block_; // read first: other may be this handle
    // Taking the new use before dropping the old keeps the block alive on self-assignment: the
    // count goes from 1 to 2 and back to 1.
    if (block) block->uses.fetch_add(1, std::memory_order_relaxed);
    Release();
    block_ = block;
    return *this;
}

ZContentRef& ZContentRef::operator=(ZContentRef&& other) noexcept {
    // Without this test a self-move would release the block and leave the handle empty.
    if (this != &other) {
        Release();
        block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
}

ZContentRef::~ZContentRef() {
    Release();
}

void ZContentRef::Release() noexcept {
    // fetch_sub returns the count before the subtraction, so 1 means this was the last handle. The
    // acquire-release order makes the other threads' work on the record visible before it is
    // deleted.
    if (block_ && block_->uses.fetch_sub(1, std::memory_order_acq_rel) <= 1) delete block_;
    block_ = nullptr;
}

ZContentData& ZContentRef::Detach() {
    if (!block_) return Make();
    if (block_->uses.load(std::memory_order_acquire) > 1) {
        // Copied before Release, because another thread may drop the last other use meanwhile.
        // With two handles, the old block goes from 2 uses to 1 and the copy starts at 1.
        auto* copy = new Block(block_->data);
        Release();
        block_ = copy;
    }
    return block_->data;
}

ZString ZContentRef::GetText() const {
    if (!block_) return ZString();
    if (block_->data.textProvider) return block_->data.textProvider(*this);
    return block_->data.text;
}

ZBitmap* ZContentRef::GetImage(ZDrawer& drawer) const {
    if (!block_) return nullptr;
    const ZContentData& data = block_->data;
    switch (data.imageKind) {
    case ZContentData::Bitmap:
    case ZContentData::TintedBitmap:
        return reinterpret_cast<ZBitmap*>(data.image);
    case ZContentData::StdIcon:
        return drawer.GetIcon(int32_t(data.image));
    case ZContentData::StdBitmap:
        return drawer.GetStdBitmap(int32_t(data.image));
    case ZContentData::Provided:
        return data.imageProvider ? data.imageProvider(*this, drawer) : nullptr;
    default:
        return nullptr;
    }
}

void ZContentRef::SetText(const ZString& text) {
    Detach().SetText(text);
}

void ZContentRef::LoadFromXml(const ZXmlItem& item) {
    ZContentData& data = Detach();
    // Returns the first attribute of that name, so later duplicates are ignored.
    auto find = [&](const char* name) -> const ZAttribute* {
        for (const ZAttribute* attribute : item.GetAttributes())
            if (ZString::Compare(attribute->name, ZString(name)) == 0) return attribute;
        return nullptr;
    };
    auto has = [&](const char* name) { return find(name) != nullptr; };
    // Dereferences the result of find, so it may be called only after has returned true for the
    // same name.
    auto value = [&](const char* name) { return find(name)->value; };
    if (has("stml")) {
        // This resets the record, so font, alignment and space are read after it; otherwise the
        // font and space from the item would be lost.
        data.SetSTML(value("stml"));
    } else {
        if (has("text")) data.SetText(value("text"));
        if (has("icon"))
            data.SetIcon(ZSTMLNames::FindStdIcon(value("icon")));
        else if (has("bitmap"))
            data.SetStdBitmap(ZSTMLNames::FindStdBitmap(value("bitmap")));
    }
    if (has("font")) data.font = ZSTMLNames::FindStdFont(value("font"));
    if (has("alignment")) data.alignment = ZAlignment::Parse(value("alignment")).value;
    // Borders and the space are lengths: kept to +-ZSTMLSize::MaxLength as they are read.
    auto length = [&](const char* name) {
        // Clamping happens in 64 bits before the cast, so a value too large for 32 bits ends at
        // the limit instead of wrapping.
        return int32_t(
            std::clamp<int64_t>(ZString::ToInt64(value(name)), -ZSTMLSize::MaxLength, ZSTMLSize::MaxLength));
    };
    if (has("borderx")) data.borderX = int16_t(length("borderx"));
    if (has("bordery")) data.borderY = int16_t(length("bordery"));
    if (has("spacebetweentextandbitmap")) data.space = length("spacebetweentextandbitmap");
}
