/*
 * Fills the style's elements from its XML definition and derives control sizes and content frames
 * from them. LoadStyle drives the work: it runs the base class's loading, makes the renderer, then
 * takes the definition group by group through the Load functions, which all end in LoadElement.
 * Minimal sizes are raised as groups are loaded, while content frames are copied once at the end,
 * when every element has its borders. The rotator and the knob load under a guard, so a failure
 * there leaves the rest of the style usable. The last part registers a factory through which the
 * root gets its default style.
 */
#include "styles/ZTexturedStyle.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

#include "core/ZException.h"
#include "gui/ZWindows.h"
#include "gui/control/ZRenderer.h"
#include "gui/layout/ZLayout.h"
#include "io/ZXmlItem.h"

namespace {

// A length or number of the definition, kept to the order of the largest screens where it is
// read.
int32_t Length(const ZString& text) {
    // Both signs are limited alike, so offsets can stay negative; ReadSize removes negatives where
    // they make no sense.
    return int32_t(std::clamp<int64_t>(ZString::ToInt64(text), -ZLayout::MaxLength, ZLayout::MaxLength));
}

int32_t ReadInt(const ZXmlItem& item, const char* name, const char* defaultValue) {
    return Length(item.GetAttribute(ZString(name), ZString(defaultValue)));
}

// A size, border or corner of the definition: as ReadInt, and none below 0.
int32_t ReadSize(const ZXmlItem& item, const char* name, const char* defaultValue) {
    return std::max(0, ReadInt(item, name, defaultValue));
}

// A real of the definition within low .. high; one that is no finite number is the default.
double ReadRealWithin(const ZXmlItem& item, const char* name, double defaultValue, double low, double high) {
    const double v =
        ZString::ToDouble(item.GetAttribute(ZString(name), ZString::FromDouble(defaultValue, 12)));
    // Finiteness is tested first because clamp would let NaN through. For a range of 0 to 4 with
    // default 0.5, 9 gives 4 and -1 gives 0, but infinity gives 0.5.
    return std::isfinite(v) ? std::clamp(v, low, high) : defaultValue;
}

// The result is dereferenced at once, so this is for groups the definition must have. Optional
// groups use FindSubItem and test the pointer.
ZXmlItem& Required(const ZXmlItem& item, const char* name) {
    return *item.GetRequiredSubItem(ZString(name));
}

} // namespace

ZTexturedStyle::ZTexturedStyle() = default;

// Defined here, where the renderer's header is included, because deleting through the unique
// pointer needs the complete type.
ZTexturedStyle::~ZTexturedStyle() = default;

void ZTexturedStyle::GetDescription(ZStyleDescription& out) {
    out.first = 0;
    out.second = 1;
    out.className = "ZTexturedStyle";
    out.description = "Universal textured style using XML definition";
    out.author = "Vandrel framework";
}

// All controls share one renderer, whatever control is passed. The style keeps ownership, and the
// result is null until LoadStyle has made it.
ZRenderer* ZTexturedStyle::GetControlRenderer(ZControl*) {
    return renderer_.get();
}

void ZTexturedStyle::UpdateBitmap(ZBitmap& bitmap) {
    // AdjustImage calls this after changing pixels. Neither an empty bitmap nor a failed refresh
    // interrupts the loading of an element.
    if (bitmap.IsEmpty()) return;
    try {
        ZDrawerToZBitmap::UpdateBitmap(bitmap);
    } catch (...) {
        // A picture whose system copy cannot be refreshed is still drawn from its pixels.
    }
}

// Sizes only grow here. Several elements can therefore contribute to one control type in any
// order, and a larger size already set is kept. The loop treats the minimal and the default size
// alike.
void ZTexturedStyle::UpdateMinimalSize(const ZTexturedElement& element, int32_t type) {
    const ZPoint size = element.GetMinimalSize();
    for (ZPoint* target : {&MinimalTypeSize(type), &DefaultTypeSize(type)}) {
        target->x = std::max(target->x, size.x);
        target->y = std::max(target->y, size.y);
    }
}

void ZTexturedStyle::LoadCaption(ZTexturedCaption& out, const ZXmlItem& item, ZTexturedStyle& style) {
    LoadElement(out.element, item, style);
    ZString text = item.GetAttribute(ZString("captiontextcolor"), ZString());
    // Without the attribute the text is opaque white.
    out.textColor = text.IsEmpty() ? ZColor(255, 255, 255, 255) : ZColor::ParseHex(text);
    out.textOp = ZParseColorOp(item.GetAttribute(ZString("captiontextop"), ZString()));
    // Empty or not a font name: the normal font.
    out.font = int32_t(ZEnumNameTable<ZStdFont>::Find(item.GetAttribute(ZString("captionfont"), ZString())));
    // The caption height is required and must be set before the image height, whose default is
    // taken from it. Both follow the vertical scale.
    out.captionHeight =
        ZScaleSize(Length(item.GetRequiredAttribute(ZString("captionheight"))), style.GetResizeY());
    out.topBorder = ReadSize(item, "topborder", "0");
    // The image height defaults to the scaled caption height and is scaled again.
    out.captionImageHeight = ZScaleSize(
        Length(item.GetAttribute(ZString("captionimageheight"), ZString::FromInt64(out.captionHeight))),
        style.GetResizeY());
    // The borders and the text offset are kept as written, without the scaling applied to the two
    // heights above.
    out.contentTopBorder = ReadSize(item, "contenttopborder", "0");
    out.contentBottomBorder = ReadSize(item, "contentbottomborder", "0");
    out.contentLeftBorder = ReadSize(item, "contentleftborder", "0");
    out.contentRightBorder = ReadSize(item, "contentrightborder", "0");
    out.captionTextOffset = ReadInt(item, "captiontextoffset", "0");
    out.backgroundUnderCaption = ReadInt(item, "backgroundundercaption", "0");
    out.centerText = ReadInt(item, "centertext", "1");
}

void ZTexturedStyle::LoadCaptionElement(ZTexturedCaptionElement& out, const ZXmlItem& item,
                                        ZTexturedStyle& style) {
    LoadElement(out.image, Required(item, "image"), style);
    // The index is the caption size: 0 small, 1 normal, 2 large. All three must be in the
    // definition, since none stands in for another.
    LoadCaption(out.captions[0], Required(item, "smallcaption"), style);
    LoadCaption(out.captions[1], Required(item, "normalcaption"), style);
    LoadCaption(out.captions[2], Required(item, "largecaption"), style);
}

void ZTexturedStyle::LoadButtonElement(ZTexturedButtonElement& out, const ZXmlItem& item,
                                       ZTexturedStyle& style) {
    LoadElement(out.image, Required(item, "image"), style);
    // The move is signed, so content can shift left or up as well as right or down.
    out.contentMoveX = ReadInt(item, "contentmovex", "0");
    out.contentMoveY = ReadInt(item, "contentmovey", "0");
}

void ZTexturedStyle::LoadValueElement(ZTexturedValueElement& out, const ZXmlItem& item,
                                      ZTexturedStyle& style) {
    LoadElement(out.image, Required(item, "image"), style);
    LoadElement(out.selector, Required(item, "selector"), style);
    out.selectorOverlay = ReadInt(item, "selectoroverlay", "0");
    out.borderSize = ReadSize(item, "bordersize", "0");
    out.enableValueButton = ReadInt(item, "enablevaluebutton", "0");
    // The value button is required only when it is enabled. Otherwise the element is left as it
    // was, so test enableValueButton before using it.
    if (out.enableValueButton != 0) {
        LoadElement(out.valueButton, Required(item, "valuebutton"), style);
        auto& images = out.valueButton.states[ZTexturedNormal].images;
        // Only the first picture of the normal state is widened. Its minimal width was already
        // raised by LoadImage to fit the corners, and that raised value is what gets scaled.
        if (!images.empty())
            images.front()->fill.minWidth = ZScaleSize(images.front()->fill.minWidth, style.GetResizeX());
    }
}

void ZTexturedStyle::LoadScrollBarElement(ZTexturedScrollBarElement& out, const ZXmlItem& item,
                                          ZTexturedStyle& style) {
    LoadElement(out.image, Required(item, "image"), style);
    LoadElement(out.locator, Required(item, "locator"), style);
    out.arrowSize = Length(item.GetRequiredAttribute(ZString("arrowsize")));
    const ZTexturedState& normal = out.locator.states[ZTexturedNormal];
    // The locator must be loaded before this. The length is the height of its first normal
    // picture, or the written height when it has none.
    out.minimalLocatorLength =
        normal.images.empty() ? normal.draw.height : normal.images.front()->bitmap.GetHeight();
}

void ZTexturedStyle::LoadItemsElement(ZTexturedItemsElement& out, const ZXmlItem& item,
                                      ZTexturedStyle& style) {
    LoadElement(out.image, Required(item, "image"), style);
    LoadElement(out.item, Required(item, "item"), style);
    LoadElement(out.selectedItem, Required(item, "selecteditem"), style);
}

void ZTexturedStyle::LoadDial(ZTexturedDialElement& out, const ZXmlItem& item) {
    // A part the item lacks keeps what it had.
    if (ZXmlItem* sub = item.FindSubItem(ZString("image"))) LoadElement(out.image, *sub, *this);
    if (ZXmlItem* sub = item.FindSubItem(ZString("selector"))) LoadElement(out.selector, *sub, *this);
    if (ZXmlItem* sub = item.FindSubItem(ZString("valuebutton"))) LoadElement(out.valueButton, *sub, *this);
    // The angle within a turn either way, the ratio within 0 .. 4.
    out.baseAngle = ReadRealWithin(item, "baseangle", 0.785398, -6.283185, 6.283185);
    // Angles are in radians, so the default base angle of 0.785398 is an eighth of a turn.
    // Out-of-range values are moved to the nearest limit, so a ratio of 9 becomes 4.
    out.selectorRatio = ReadRealWithin(item, "selectorratio", 0.5, 0, 4);
}

void ZTexturedStyle::LoadStyle(ZWindows* root) {
    ZBaseStyle::LoadStyle(root);
    // The renderer is made once. Loading the style again keeps it and does not initialise it a
    // second time.
    if (!renderer_) {
        renderer_ = std::make_unique<ZRenderer_ZBitmap>();
        renderer_->Initialize(root);
    }
    const ZXmlItem& d = GetDefinition();

    // The window sets no minimal size, while each group from panel to captionbutton raises the
    // size of its own control type right after loading.
    LoadCaptionElement(window, Required(d, "window"), *this);
    LoadCaptionElement(panel, Required(d, "panel"), *this);
    UpdateMinimalSize(panel.image, ZControlTypePanel);
    LoadCaptionElement(control, Required(d, "control"), *this);
    UpdateMinimalSize(control.image, ZControlTypeControl);
    LoadCaptionElement(edit, Required(d, "edit"), *this);
    UpdateMinimalSize(edit.image, ZControlTypeEdit);
    LoadCaptionElement(menu, Required(d, "menu"), *this);
    UpdateMinimalSize(menu.image, ZControlTypeMenu);
    LoadButtonElement(button, Required(d, "button"), *this);
    UpdateMinimalSize(button.image, ZControlTypeButton);
    LoadButtonElement(captionButton, Required(d, "captionbutton"), *this);
    UpdateMinimalSize(captionButton.image, ZControlTypeCaptionbutton);

    // Check boxes and radio buttons have the same four parts, all of them required once the group
    // is present.
    auto loadCheck = [this](ZTexturedCheckElements& out, const ZXmlItem& item) {
        LoadElement(out.image, Required(item, "image"), *this);
        LoadElement(out.on, Required(item, "on"), *this);
        LoadElement(out.off, Required(item, "off"), *this);
        LoadElement(out.grayed, Required(item, "grayed"), *this);
    };
    loadCheck(checkBox, Required(d, "checkbox"));
    // The check box must be loaded first, because it stands in for a missing radio button group.
    // Copying its states duplicates the pictures, so the two can change independently.
    if (ZXmlItem* radio = d.FindSubItem(ZString("radiobutton")))
        loadCheck(radioButton, *radio);
    else
        radioButton = checkBox;

    LoadValueElement(tracker, Required(d, "tracker"), *this);
    UpdateMinimalSize(tracker.image, ZControlTypeTracker);
    LoadValueElement(progressBar, Required(d, "progressbar"), *this);
    UpdateMinimalSize(progressBar.image, ZControlTypeProgressbar);

    // The rotator and the knob never stop the loading.
    auto guarded = [this, &d](ZTexturedDialElement& out, const char* name, const char* where) {
        // The result is true only when the whole dial was read. A ZException is dropped silently,
        // anything else is reported under the given name. Parts read before the failure stay in
        // the element.
        try {
            LoadDial(out, Required(d, name));
            return true;
        } catch (const ZException&) {
        } catch (...) {
            ZReportSystemException(ZString(where));
        }
        return false;
    };
    // The result is ignored because no control size is derived from the rotator.
    guarded(rotator, "rotator", "Load rotator");
    if (guarded(knob, "knob", "Load knob")) {
        // The knob's size is that of its value button's first picture, with the height scaled. It
        // is assigned, not raised as in UpdateMinimalSize, so it replaces any earlier size. After
        // a failed load the earlier size stays.
        const ZPoint size = knob.valueButton.GetFirstImageSize();
        const ZPoint knobSize{size.x, ZScaleSize(size.y, GetResizeY())};
        MinimalTypeSize(ZControlTypeKnob) = knobSize;
        DefaultTypeSize(ZControlTypeKnob) = knobSize;
    }

    LoadScrollBarElement(hScrollBar, Required(d, "hscrollbar"), *this);
    UpdateMinimalSize(hScrollBar.image, ZControlTypeHscrollbar);
    LoadScrollBarElement(vScrollBar, Required(d, "vscrollbar"), *this);
    UpdateMinimalSize(vScrollBar.image, ZControlTypeVscrollbar);
    LoadItemsElement(tabSet, Required(d, "tabset"), *this);
    // Both the frame and the single tab count toward the minimal size: a frame of 40 x 20 and a
    // tab of 10 x 28 give 40 x 28. The menu bar below works the same way.
    UpdateMinimalSize(tabSet.image, ZControlTypeTabset);
    UpdateMinimalSize(tabSet.item, ZControlTypeTabset);
    LoadItemsElement(menuBar, Required(d, "menubar"), *this);
    UpdateMinimalSize(menuBar.image, ZControlTypeMenubar);
    UpdateMinimalSize(menuBar.item, ZControlTypeMenubar);

    const ZXmlItem& checkIcons = Required(d, "controlcheckbox");
    // All three names are read before the first icon is loaded, so a missing attribute is met
    // before any icon is replaced.
    const ZString iconOn = checkIcons.GetRequiredAttribute(ZString("iconon"));
    const ZString iconOff = checkIcons.GetRequiredAttribute(ZString("iconoff"));
    const ZString iconGrayed = checkIcons.GetRequiredAttribute(ZString("icongrayed"));
    // The cast keeps the low byte, so -1 is stored as 255.
    checkIconAlpha = uint8_t(ReadInt(checkIcons, "alpha", "255"));
    LoadResourceBitmap(checkIconOn, iconOn, false);
    LoadResourceBitmap(checkIconOff, iconOff, false);
    LoadResourceBitmap(checkIconGrayed, iconGrayed, false);

    const ZXmlItem& list = Required(d, "listcontrol");
    LoadElement(listSelector, Required(list, "selector"), *this);
    LoadElement(listSelectedItem, Required(list, "selecteditem"), *this);
    // This is the group that gave the menu's frame and captions above. Its selector and selected
    // item are siblings of those parts and are read separately.
    const ZXmlItem& menuItems = Required(d, "menu");
    LoadElement(menuSelector, Required(menuItems, "selector"), *this);
    LoadElement(menuSelectedItem, Required(menuItems, "selecteditem"), *this);

    const ZXmlItem& tree = Required(d, "treecontrol");
    // The defaults are written as hex text, so they pass through the same parser as colours from
    // the definition.
    treeLineColor = ZColor::ParseHex(tree.GetAttribute(ZString("linecolor"), ZString("000000A0")));
    treeFillColor = ZColor::ParseHex(tree.GetAttribute(ZString("fillcolor"), ZString("C0C0C0C0")));
    treeParentCrossOffset = ReadInt(tree, "parentcrossoffset", "3");

    const ZXmlItem& splitter = Required(d, "splitter");
    LoadElement(splitterV, Required(splitter, "vimage"), *this);
    LoadElement(splitterH, Required(splitter, "himage"), *this);

    // This must stay after all loading, because the frames are copies of values in the elements.
    BuildContentFrames();
}

void ZTexturedStyle::BuildContentFrames() {
    auto frame = [](const ZTexturedElement& e) {
        return ZTexturedContentFrame{e.borderX, e.borderY, e.contentOffsetX, e.contentOffsetY};
    };
    // All frames are reset first, so a control type with no assignment below has a default frame
    // and keeps nothing from an earlier load.
    for (ZTexturedContentFrame& f : contentFrames)
        f = ZTexturedContentFrame{};
    contentFrames[ZControlTypeWindow] = frame(window.image);
    contentFrames[ZControlTypePanel] = frame(panel.image);
    contentFrames[ZControlTypeControl] = frame(control.image);
    contentFrames[ZControlTypeEdit] = frame(edit.image);
    contentFrames[ZControlTypeMenu] = frame(menu.image);
    contentFrames[ZControlTypeButton] = frame(button.image);
    contentFrames[ZControlTypeCaptionbutton] = frame(captionButton.image);
    // Check boxes and radio buttons share one control type; its frame is the radio button's
    // (a copy of the check box's when the definition has no "radiobutton").
    contentFrames[ZControlTypeCheckbox] = frame(radioButton.image);
    contentFrames[ZControlTypeTracker] = frame(tracker.image);
    contentFrames[ZControlTypeProgressbar] = frame(progressBar.image);
    // If the guarded load failed before the image's borders were read, this copies the borders the
    // element already had, which start at 0. The same holds for the knob.
    contentFrames[ZControlTypeRotator] = frame(rotator.image);
    contentFrames[ZControlTypeKnob] = frame(knob.image);
    contentFrames[ZControlTypeHscrollbar] = frame(hScrollBar.image);
    contentFrames[ZControlTypeVscrollbar] = frame(vScrollBar.image);
    // Switchers have no group of their own and borrow the edit frame. List boxes and trees borrow
    // the frame of the plain control.
    contentFrames[ZControlTypeSwitcher] = frame(edit.image);
    contentFrames[ZControlTypeListbox] = frame(control.image);
    contentFrames[ZControlTypeTreecontrol] = frame(control.image);
    contentFrames[ZControlTypeTabset] = frame(tabSet.image);
    contentFrames[ZControlTypeMenubar] = frame(menuBar.image);
}

namespace {

// Holds at most one style waiting to become the default, and owns it until MakeDefaultStyle takes
// it or another replaces it. Its constant initialisation makes it ready before any global
// constructor runs.
std::atomic<ZStyle*> NextDefaultStyle{nullptr};

ZStyle* MakeDefaultStyle() {
    // The exchange empties the slot in the same step, so even with several threads only one caller
    // gets the waiting style. Later calls make a new ZTexturedStyle until another is set. The
    // caller receives the sole pointer in both cases.
    if (ZStyle* style = NextDefaultStyle.exchange(nullptr, std::memory_order_acq_rel)) return style;
    return new ZTexturedStyle();
}

// The root (gui/) cannot link the styles: it makes its default style through this factory.
struct ZInstallStyleFactory {
    // The global object below runs this during static initialisation, so no start-up code has to
    // register the factory.
    ZInstallStyleFactory() { ZSetStyleFactory(&MakeDefaultStyle); }
} installStyleFactory;

} // namespace

// Takes ownership of a style made with new and deletes one still waiting. Null just clears the
// slot. Do not pass the waiting pointer again, since the one replaced is deleted.
void ZSetNextDefaultStyle(ZStyle* style) {
    delete NextDefaultStyle.exchange(style, std::memory_order_acq_rel);
}
