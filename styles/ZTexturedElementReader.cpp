// Reading textured elements: parameter groups, states, images and the picture and colour
// adjustments made while loading.

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/ZException.h"
#include "gui/layout/ZLayout.h"
#include "io/ZXmlItem.h"
#include "styles/ZTexturedStyle.h"

namespace {

// An element's integers (sizes, borders, offsets, counts) are kept to the order of the largest
// screens where they are read, as lengths from markup are.
int32_t ReadInt(const ZXmlItem& item, const char* name, int64_t defaultValue) {
    // The default passes through text and the clamp as well, so an inherited value obeys the same
    // limits as a written one.
    const int64_t v = ZString::ToInt64(item.GetAttribute(ZString(name), ZString::FromInt64(defaultValue)));
    return int32_t(std::clamp<int64_t>(v, -ZLayout::MaxLength, ZLayout::MaxLength));
}

// A size, border or corner of the definition: as ReadInt, and none below 0.
int32_t ReadSize(const ZXmlItem& item, const char* name, int64_t defaultValue) {
    return std::max(0, ReadInt(item, name, defaultValue));
}

// The value wraps and is not clamped: 300 becomes 44 and -1 becomes 255.
uint8_t ReadByte(const ZXmlItem& item, const char* name, int64_t defaultValue) {
    // 8-bit fields keep the low byte of what is written.
    return uint8_t(ZString::ToInt64(item.GetAttribute(ZString(name), ZString::FromInt64(defaultValue))));
}

double ReadReal(const ZXmlItem& item, const char* name, const char* defaultValue) {
    return ZString::ToDouble(item.GetAttribute(ZString(name), ZString(defaultValue)));
}

// A key that keeps the inherited value when it is missing or empty.
bool ReadText(const ZXmlItem& item, const char* name, ZString& text) {
    // The output text is overwritten even when the key is missing, so callers read into a local
    // and touch their own field only on true.
    text = item.GetAttribute(ZString(name), ZString());
    return !text.IsEmpty();
}

void ReadFill(const ZXmlItem& item, const char* name, ZBitmapFill& fill) {
    ZString text;
    if (ReadText(item, name, text)) fill = ZParseBitmapFill(text);
}

void ReadColor(const ZXmlItem& item, const char* name, ZColor& color) {
    ZString text;
    if (ReadText(item, name, text)) color = ZColor::ParseHex(text);
}

// A real made an integer, limited first so that no value can overflow; the limit lies far beyond
// what changes any 8-bit result.
int32_t TruncLimited(double value) {
    // NaN would pass both comparisons below and reach the cast, which is undefined for it, so it
    // becomes 0 first. The cast drops the fraction: 382.5 gives 382.
    if (std::isnan(value)) return 0;
    constexpr double Limit = 1 << 24;
    return int32_t(value < -Limit ? -Limit : (value > Limit ? Limit : value));
}

// The tint of main colour i at weight w: its alpha becomes (w x (alpha + 1)) >> 8.
ZColor Tint(ZColor main, uint8_t weight) {
    // Adding 1 to the alpha lets an opaque main colour return the weight unchanged: (128 x 256) >>
    // 8 is 128. With alpha 127 the same weight gives 64.
    main.a = uint8_t((int32_t(weight) * (int32_t(main.a) + 1)) >> 8);
    return main;
}

uint8_t BlendByte(uint8_t tint, uint8_t color, int32_t alpha) {
    // The result is rounded down. Tint 200 over colour 100 at alpha 128 is (25600 + 12700) >> 8,
    // which is 149.
    return uint8_t((int32_t(tint) * alpha + int32_t(color) * (255 - alpha)) >> 8);
}

// LoadElement uses one index for this table, for StateAlphaKeys and for the element's states, so
// the order must follow ZTexturedStateIndex.
const char* const StateKeys[ZTexturedStateCount] = {"normal",  "focused",   "hl",      "focusedhl",
                                                    "clicked", "clickedhl", "disabled"};
const char* const StateAlphaKeys[ZTexturedStateCount] = {"normalalpha",    "Focusedalpha", "HLalpha",
                                                         "FocusedHLalpha", "Clickedalpha", "ClickedHLalpha",
                                                         "Disabledalpha"};
// Key i gives the weight that is later paired with GetMainColor(i), so these must keep the order
// of the main colours.
const char* const MainWeightKeys[4] = {"changecolortomain0", "changecolortomain1", "changecolortomain2",
                                       "changecolortomain3"};

} // namespace

void ZTexturedStyle::LoadFillParameters(ZTexturedFillParameters& out, const ZXmlItem& item,
                                        const ZTexturedFillParameters& defaults) {
    // Callers pass the same object as output and defaults. Reading into a local keeps the defaults
    // intact until every key is read, and leaves the output untouched if a read throws.
    ZTexturedFillParameters read = defaults;
    read.minWidth = ReadSize(item, "minw", defaults.minWidth);
    read.minHeight = ReadSize(item, "minh", defaults.minHeight);
    read.hCorner = ReadSize(item, "hcorner", defaults.hCorner);
    read.vCorner = ReadSize(item, "vcorner", defaults.vCorner);
    ReadFill(item, "hfill", read.hFill);
    ReadFill(item, "vfill", read.vFill);
    ReadFill(item, "fill", read.fill);
    for (int32_t i = 0; i < 4; ++i)
        read.changeColorToMain[i] = ReadByte(item, MainWeightKeys[i], defaults.changeColorToMain[i]);
    read.colorizeWithSaturation = ReadByte(item, "colorizewithsaturation", defaults.colorizeWithSaturation);
    out = read;
}

void ZTexturedStyle::LoadDrawParameters(ZTexturedDrawParameters& out, const ZXmlItem& item,
                                        const ZTexturedDrawParameters& defaults) {
    // Built in a local for the same reason as in LoadFillParameters: the output may be the
    // defaults object itself.
    ZTexturedDrawParameters read = defaults;
    read.width = ReadSize(item, "width", defaults.width);
    read.height = ReadSize(item, "height", defaults.height);
    read.minimalSizeByCorners = ReadByte(item, "minimalsizebycorners", defaults.minimalSizeByCorners);
    read.cornerSize = ReadSize(item, "cornersize", defaults.cornerSize);
    ZString op;
    if (ReadText(item, "op", op)) read.op = ZParseColorOp(op);
    read.alpha = ReadByte(item, "alpha", defaults.alpha);
    ReadColor(item, "color", read.color);
    ReadColor(item, "rectanglecolor", read.rectangleColor);
    read.rectangleBorderX = ReadSize(item, "rectangleborderx", defaults.rectangleBorderX);
    read.rectangleBorderY = ReadSize(item, "rectanglebordery", defaults.rectangleBorderY);
    read.gradient = ReadInt(item, "Gradient", defaults.gradient);
    out = read;
}

void ZTexturedStyle::LoadElement(ZTexturedElement& out, const ZXmlItem& item, ZTexturedStyle& style) {
    ZTexturedFillParameters fill;
    ZTexturedDrawParameters draw;
    // The element level starts from the defaults of the two structs. The results are passed by
    // value to each state, so what one state overrides cannot reach another.
    LoadFillParameters(fill, item, fill);
    LoadDrawParameters(draw, item, draw);

    // Only the normal state is required, because the element's size methods depend on it. The
    // other six may be missing.
    LoadElementState(out.states[ZTexturedNormal], *item.GetRequiredSubItem(ZString(StateKeys[0])), style,
                     fill, draw);
    out.stateAlpha[ZTexturedNormal] = ReadByte(item, StateAlphaKeys[0], 255);
    for (int32_t s = 1; s < ZTexturedStateCount; ++s) {
        // A missing state loses its pictures and its defined mark but keeps its old drawing
        // parameters, so check defined before using them. Its alpha is still read below.
        ZTexturedState& state = out.states[s];
        if (ZXmlItem* sub = item.FindSubItem(ZString(StateKeys[s]))) {
            // Each state starts from the element's values, never from the normal state's.
            LoadElementState(state, *sub, style, fill, draw);
        } else {
            state.images.clear();
            state.defined = 0;
        }
        out.stateAlpha[s] = ReadByte(item, StateAlphaKeys[s], 255);
    }
    // The content frame is set last, so an element whose states fail to load keeps the frame it
    // had. Offsets may be negative, borders may not.
    out.borderX = ReadSize(item, "borderx", 0);
    out.borderY = ReadSize(item, "bordery", 0);
    out.contentOffsetX = ReadInt(item, "contentoffsetx", 0);
    out.contentOffsetY = ReadInt(item, "contentoffsety", 0);
}

void ZTexturedStyle::LoadElementState(ZTexturedState& out, const ZXmlItem& item, ZTexturedStyle& style,
                                      ZTexturedFillParameters fill, ZTexturedDrawParameters draw) {
    LoadDrawParameters(out.draw, item, draw);
    // The fill parameter is this call's own copy. It now holds the state's values, which serve as
    // defaults for each picture and as tint weights for the two colours at the end.
    LoadFillParameters(fill, item, fill);
    out.images.clear();
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i) {
        const ZXmlItem* sub = item.GetSubItemAt(i);
        // The other children of a state are skipped. Pictures keep the order of the definition,
        // which matters: the first gives the state's size, the last can give the element's minimal
        // size.
        if (ZString::CompareNoCase(sub->Name(), ZString("image")) != 0) continue;
        out.images.push_back(std::make_unique<ZTexturedImage>());
        LoadImage(*out.images.back(), *sub, style, fill, out.draw);
    }
    // The size of the first picture replaces any width and height written in the definition; those
    // count only for a state without pictures.
    if (!out.images.empty()) {
        out.draw.width = out.images.front()->bitmap.GetWidth();
        out.draw.height = out.images.front()->bitmap.GetHeight();
    }
    out.defined = 1;
    // The colours are tinted with the state's weights. Weights written on a single image affect
    // that picture alone, through its own fill.
    style.ChangeColorToMain(out.draw.color, fill);
    style.ChangeColorToMain(out.draw.rectangleColor, fill);
}

void ZTexturedStyle::LoadImage(ZTexturedImage& out, const ZXmlItem& item, ZTexturedStyle& style,
                               ZTexturedFillParameters fill, ZTexturedDrawParameters) {
    // This must come before the corner check and AdjustImage, which both work from the final
    // values of this picture.
    LoadFillParameters(out.fill, item, fill);
    // The corners stay drawable: a minimal size leaves a pixel between them.
    auto drawable = [](int32_t& minimal, int32_t corner) {
        // Two corners of 5 need 11, so a minimal width of 8 becomes 11 while 20 stays. The sum is
        // 64-bit so that doubling a large corner cannot overflow.
        const int64_t least = 2 * int64_t(corner) + 1;
        if (minimal < least) minimal = int32_t(std::min<int64_t>(least, INT32_MAX));
    };
    drawable(out.fill.minWidth, out.fill.hCorner);
    drawable(out.fill.minHeight, out.fill.vCorner);
    style.LoadResourceBitmap(out.bitmap, item.GetRequiredAttribute(ZString("id")), false);
    style.AdjustImage(out.bitmap, item, out.fill);
}

void ZTexturedStyle::AdjustImage(ZBitmap& bitmap, const ZXmlItem& item, const ZTexturedFillParameters& fill) {
    bool changed = false;
    // The adjustments build on each other in a fixed order: contrast and brightness, then
    // saturation, then the four tints. Another order would give other pixels.
    const double contrast = ReadReal(item, "changecontrast", "1");
    const double brightness = ReadReal(item, "changebrightness", "0");
    // The tests are negated so that NaN, which fails every comparison, counts as a change and
    // reaches TruncLimited as 0. Contrast 1.5 is passed on as 382, brightness 0.1 as 25.
    if (!(std::fabs(contrast - 1) < 1e-20) || !(std::fabs(brightness) < 1e-20)) {
        if (!bitmap.IsIndexed())
            bitmap.AdjustContrastBrightness(TruncLimited(contrast * 255), TruncLimited(brightness * 255));
        changed = true;
    }
    const double offset = ReadReal(item, "changesaturation", "0");
    const double factor = ReadReal(item, "multiplysaturation", "1");
    if (!(std::fabs(offset) < 1e-20) || !(std::fabs(factor - 1) < 1e-20))
        bitmap.AdjustSaturation(TruncLimited(offset), float(factor));
    // Tints are cumulative: main colour 1 works on pixels already tinted by main colour 0. Weight
    // 0, the default, skips a colour.
    for (int32_t i = 0; i < 4; ++i) {
        const uint8_t weight = fill.changeColorToMain[i];
        if (weight == 0) continue;
        const ZColor tint = Tint(GetMainColor(i), weight);
        if (fill.colorizeWithSaturation == 0)
            bitmap.Colorize(tint);
        else
            bitmap.ColorizeWithSaturation(tint);
        changed = true;
    }
    if (changed) UpdateBitmap(bitmap);
}

void ZTexturedStyle::ChangeColorToMain(ZColor& color, const ZTexturedFillParameters& fill) const {
    // This gives a plain colour the kind of tint AdjustImage gives pixels, in the same order of
    // main colours. Only red, green and blue are written, so the colour keeps its alpha.
    for (int32_t i = 0; i < 4; ++i) {
        const uint8_t weight = fill.changeColorToMain[i];
        if (weight == 0) continue;
        ZColor tint = Tint(GetMainColor(i), weight);
        uint8_t h, s, v;
        tint.GetHSV(h, s, v);
        if (fill.colorizeWithSaturation != 0) {
            // Hue and saturation come from the main colour and only the brightness from the colour
            // itself: (40, 90, 60) gives a value of 90.
            v = std::max(color.r, std::max(color.g, color.b));
        } else {
            uint8_t ch;
            // Here only the hue comes from the main colour. Saturation and value are overwritten
            // with the colour's own, and its hue in ch is dropped.
            color.GetHSV(ch, s, v);
        }
        tint.SetHSV(h, s, v);
        // The recoloured tint is mixed in by the weighted alpha from Tint, so a small weight
        // shifts the colour only slightly.
        color.r = BlendByte(tint.r, color.r, tint.a);
        color.g = BlendByte(tint.g, color.g, tint.a);
        color.b = BlendByte(tint.b, color.b, tint.a);
    }
}
