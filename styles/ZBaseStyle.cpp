#include "styles/ZBaseStyle.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/ZException.h"
#include "core/ZStream.h"
#include "core/ZTranslate.h"
#include "core/module/ZStyleResources.h"
#include "gui/layout/ZLayout.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"

namespace {

// Which metrics follow a scale factor: 'x' ResizeX, 'y' ResizeY, 0 none.
const char MetricScale[ZStyleMetricCount] = {0, 0, 'x', 0, 'x', 0,   'y', 0,   'y', 0,   0,   0,   0, 0,
                                             0, 0, 0,   0, 0,   'x', 'y', 'x', 'y', 'y', 'x', 'x', 0};

// The largest side a style picture is resampled to.
constexpr int32_t MaxScaledSide = 4096;

// The range of the definition's integers (sizes, metrics, offsets): the order of the largest
// screens, as for lengths from markup; a default window of the style must fit a screen.
constexpr int64_t MaxNumber = ZLayout::MaxLength;
// The range of the scale factors, far around the configuration's 0.8 to 2; a factor that is no
// number is 1.
constexpr double MinScale = 0.1, MaxScale = 10;
// The largest default and minimal control size, scaled: a window of the style's default size
// is one a screen can show and costs no more than 64 MB of pixels.
constexpr int32_t MaxControlSize = 4096;
// The largest font height and width a definition gives, in pixels.
constexpr double MaxFontSize = 1024;

int32_t ReadInt(const ZXmlItem& item, const ZString& name, const ZString& defaultValue) {
    // The leading digits only, kept to the range where they are read.
    return int32_t(
        std::clamp<int64_t>(ZString::ToInt64(item.GetAttribute(name, defaultValue)), -MaxNumber, MaxNumber));
}

double ReadReal(const ZXmlItem& item, const ZString& name, const ZString& defaultValue) {
    return ZString::ToDouble(item.GetAttribute(name, defaultValue));
}

double ReadScale(const ZXmlItem& item, const ZString& name) {
    const double factor = ReadReal(item, name, "1");
    return std::isnan(factor) ? 1 : std::clamp(factor, MinScale, MaxScale);
}

// A font size that is a number, kept to 0 .. MaxFontSize; one that is none stays so (the font
// keeps the size it has).
double FontSize(double size) {
    return std::isnan(size) ? size : std::clamp(size, 0.0, MaxFontSize);
}

} // namespace

namespace {

ZString MetricName(int32_t index) {
    return ZEnumNameTable<ZStyleMetric>::GetName(index);
}

} // namespace

int32_t ZScaleSize(int32_t size, double factor) {
    double scaled = double(size) * factor;
    if (std::isnan(scaled)) return 0;
    if (scaled >= 2147483647.0) return INT32_MAX;
    if (scaled <= -2147483648.0) return INT32_MIN;
    return int32_t(scaled);
}

ZBaseStyle::ZBaseStyle() {
    for (ZColor& color : mainColors_)
        color = ZColor(255, 255, 255, 255);
}

ZBaseStyle::~ZBaseStyle() {
    delete resources_;
}

ZStyleResources& ZBaseStyle::GetResources() {
    if (!resources_) ZThrow(ZString("Style resources have not been loaded.")); // as written, not translated
    return *resources_;
}

ZXmlItem& ZBaseStyle::GetDefinition() {
    return GetResources().GetIndex();
}

void ZBaseStyle::LoadResources(ZStream& in) {
    auto loaded = std::make_unique<ZStyleResources>();
    // Reading the block builds the resource list.
    loaded->ReadResourceBlock(in);
    delete resources_;
    resources_ = loaded.release();
}

void ZBaseStyle::SaveResources(ZStream& out) {
    GetResources().WriteToStream(out);
}

void ZBaseStyle::SelectStyle(const ZXmlItem& settings) {
    ZXmlItem& definition = GetDefinition();
    for (int32_t i = 0; i < 4; ++i) {
        ZString key = ZString("maincolor") + ZString::FromInt64(i);
        // HasAttribute only looks; it is not const in the XML item.
        if (const_cast<ZXmlItem&>(settings).HasAttribute(key))
            definition.SetAttribute(key, settings.GetAttribute(key, ZString()));
    }
    definition.SetAttribute("ResizeX", ReadReal(settings, "ResizeX", "1"));
    definition.SetAttribute("ResizeY", ReadReal(settings, "ResizeY", "1"));
}

int32_t ZBaseStyle::GetMetric(int32_t index) {
    if (index < 0 || index >= ZStyleMetricCount) return 0;
    return metrics_[index];
}

ZBitmap* ZBaseStyle::GetIcon(int32_t index, ZControl*, uint8_t) {
    return index >= 0 && index < ZStdIconCount ? &icons_[index] : nullptr;
}

ZBitmap* ZBaseStyle::GetStdBitmap(int32_t index, ZControl*, uint8_t) {
    return index >= 0 && index < ZStdBitmapCount ? &stdBitmaps_[index] : nullptr;
}

void ZBaseStyle::LoadResourceBitmap(ZBitmap& target, const ZString& id, bool scale) {
    ZStyleResources& resources = GetResources();
    if (resources.Contains(id)) {
        target.LoadTGAResource(resources.GetResource(id), false);
    } else {
        target.SetSize(1, 1);
        target.Fill(ZColor(0, 0, 0, 0));
    }
    if (!scale) return;
    double lo = std::min(resizeX_, resizeY_);
    double hi = std::max(resizeX_, resizeY_);
    if (!(lo < 1 || hi + 1e-50 >= 1.5)) return;
    int32_t width = ZScaleSize(target.GetWidth(), resizeX_);
    int32_t height = ZScaleSize(target.GetHeight(), resizeY_);
    if (width < 0 || height < 0 || width > MaxScaledSide || height > MaxScaledSide) return;
    target.Resize(width, height);
}

void ZBaseStyle::ReadImages(ZXmlItem& definition) {
    bool invertIcons = ReadInt(definition, "inverticons", "0") != 0;
    for (int32_t i = 0; i < ZStdIconCount; ++i) {
        LoadResourceBitmap(icons_[i], ZString("icon") + ZStdIconName(i), true);
        if (invertIcons) icons_[i].InvertColors();
    }
    bool invertBitmaps = ReadInt(definition, "invertbitmaps", "0") != 0;
    for (int32_t i = 0; i < ZStdBitmapCount; ++i) {
        LoadResourceBitmap(stdBitmaps_[i], ZString("bitmap") + ZStdBitmapName(i), true);
        if (invertBitmaps) stdBitmaps_[i].InvertColors();
    }
}

ZFont* ZBaseStyle::GetFont(int32_t fontIndex, ZControl*, uint8_t) {
    return fontIndex >= 0 && fontIndex < ZStdFontCount ? &fonts_[fontIndex] : nullptr;
}

ZCursor* ZBaseStyle::GetCursor(int32_t index, ZControl*, uint8_t) {
    return index >= 0 && index < ZStdCursorCount ? &cursors_[index] : nullptr;
}

void ZBaseStyle::ReadFonts(ZXmlItem& definition) {
    ZXmlItem* fonts = definition.GetRequiredSubItem("fonts");
    for (int32_t i = 0; i < ZStdFontCount; ++i) {
        double factor = 1;
        ZXmlItem* item = i == ZStdFontCount - 1 ? fonts->FindSubItem(ZStdFontName(i)) : nullptr;
        if (!item && i == ZStdFontCount - 1) {
            // Without its own item the last large font is the one before it, three times as big.
            item = fonts->GetRequiredSubItem(ZStdFontName(i - 1));
            factor = 3;
        } else if (!item) {
            item = fonts->GetRequiredSubItem(ZStdFontName(i));
        }
        ReadFont(i, *item, factor);
    }
}

void ZBaseStyle::ReadFont(int32_t index, ZXmlItem& item, double factor) {
    ZFont& font = fonts_[index];
    // The factor is applied to a default and again to the value, as stored files expect.
    double h = FontSize(ReadReal(item, "height", ZString::FromDouble(12 * factor, 12)) * factor * resizeY_);
    double w = FontSize(ReadReal(item, "width", ZString::FromDouble(0 * factor, 12)) * factor * resizeX_);
    // The face is found and opened on a trial font first: a face that cannot be opened, or a
    // definition without one, leaves the font its old face.
    const ZFontDescriptor* system = nullptr;
    bool bold = false, italic = false;
    for (int32_t s = 0; s < item.GetSubItemCount() && !system; ++s) {
        ZXmlItem* face = item.GetSubItemAt(s);
        if (ZString::CompareNoCase(face->Name(), "face") != 0) continue;
        ZString name = face->GetAttribute("name", ZString());
        if (name.IsEmpty()) continue;
        italic = ReadInt(*face, "italic", "0") != 0;
        bold = ReadInt(*face, "bold", "0") != 0;
        try {
            // The installed fonts are scanned once per process, on the first lookup.
            system = ZFont::FindSystemFont(name, bold, italic, true);
            ZFont trial;
            trial.LoadFromFile(*system);
        } catch (const ZException&) {
            system = nullptr;
            continue; // not installed, or not a font FreeType opens
        }
        double faceH =
            FontSize(ReadReal(*face, "height", ZString::FromDouble(h * factor, 12)) * factor * resizeY_);
        double faceW =
            FontSize(ReadReal(*face, "width", ZString::FromDouble(w * factor, 12)) * factor * resizeX_);
        h = faceH;
        w = faceW;
    }
    if (system) {
        font.LoadFromFile(*system);
        font.SynthesizeStyle(bold, italic);
        fontData_[index].clear();
    } else {
        ZResource& resource = GetResources().GetResource(item.GetRequiredAttribute("id"));
        ZMemoryStream& stream = resource.GetMemoryStream();
        const uint8_t* bytes = static_cast<const uint8_t*>(stream.GetData());
        std::vector<uint8_t> copy(bytes, bytes + resource.GetSize());
        {
            // Opening closes the font first: bytes FreeType refuses must not cost the font it has.
            ZFont trial;
            trial.LoadFromMemory(copy.data(), int32_t(copy.size()));
        }
        font.LoadFromMemory(copy.data(), int32_t(copy.size()));
        fontData_[index].swap(copy);
        font.SynthesizeStyle(ReadInt(item, "bold", "0") != 0, ReadInt(item, "italic", "0") != 0);
    }
    // A size the face cannot take is retried 10 % smaller in both directions; when both fall
    // below one pixel the font keeps the size it has.
    while (std::isfinite(h) && std::isfinite(w) && (h >= 1 || w >= 1)) {
        try {
            font.SetSize(h, w);
            break;
        } catch (const ZException&) {
            h *= 0.9;
            w *= 0.9;
        }
    }
    font.SetCharSpacing(ReadInt(item, "spacebetweenchars", "0"));
}

void ZBaseStyle::ReadCursors() {
    ZStyleResources& resources = GetResources();
    for (int32_t i = 0; i < ZStdCursorCount; ++i) {
        ZResource& resource = resources.GetResource(ZString("cursor") + ZStdCursorName(i));
        ZXmlItem* element = resource.GetElement();
        int32_t hotX = ReadInt(*element, "hotx", "0");
        int32_t hotY = ReadInt(*element, "hoty", "0");
        int32_t minAlpha = ReadInt(*element, "minalpha", "50");
        auto image = std::make_unique<ZBitmap>();
        image->LoadTGAResource(resource, false);
        cursors_[i].ReleaseSystemData();
        cursors_[i].SetBitmap(image.release(), int16_t(hotX), int16_t(hotY), uint8_t(minAlpha));
    }
}

void ZBaseStyle::LoadStyle(ZWindows* root) {
    root_ = root;
    if (!resources_) LoadBuiltInResources();
    ZXmlItem& definition = GetDefinition();

    for (int32_t i = 0; i < 4; ++i)
        mainColors_[i] = ZColor::ParseHex(
            definition.GetAttribute(ZString("maincolor") + ZString::FromInt64(i), "FFFFFFFF"));
    iconColor_ = ZColor::ParseHex(definition.GetRequiredAttribute("iconcolor"));
    resizeX_ = ReadScale(definition, "ResizeX");
    resizeY_ = ReadScale(definition, "ResizeY");

    ReadControlSizes(definition);
    ReadMetrics(definition);

    ReadImages(definition);
    ReadFonts(definition);
    ReadCursors();

    ReadColors(definition);
    ReadContentRendering(definition);
}

void ZBaseStyle::ReadControlSizes(ZXmlItem& definition) {
    ZXmlItem* defaults = definition.GetRequiredSubItem("defaultcontrolsizes");
    ZXmlItem* minimals = definition.GetRequiredSubItem("minimalcontrolsizes");
    for (int32_t t = 0; t < ZControlTypePanel; ++t)
        defaultSizes_[t] = minimalSizes_[t] = ZPoint{0, 0};
    int32_t dx = ReadInt(*defaults, "x", "12");
    int32_t dy = ReadInt(*defaults, "y", "12");
    int32_t mx = ReadInt(*minimals, "x", "12");
    int32_t my = ReadInt(*minimals, "y", "12");
    for (int32_t t = ZControlTypePanel; t < ZControlTypeCount; ++t) {
        ZString name = ZControlTypeName(t);
        ZPoint& minimal = minimalSizes_[t];
        minimal.x = std::clamp(ReadInt(*minimals, name + "x", ZString::FromInt64(dx)), 0, MaxControlSize);
        minimal.y = std::clamp(ReadInt(*minimals, name + "y", ZString::FromInt64(dy)), 0, MaxControlSize);
        ZPoint& size = defaultSizes_[t];
        const int32_t x = ReadInt(*defaults, name + "x", ZString::FromInt64(std::max(mx, minimal.x)));
        const int32_t y = ReadInt(*defaults, name + "y", ZString::FromInt64(std::max(my, minimal.y)));
        size.x = std::min(MaxControlSize, ZScaleSize(std::clamp(x, 0, MaxControlSize), resizeX_));
        size.y = std::min(MaxControlSize, ZScaleSize(std::clamp(y, 0, MaxControlSize), resizeY_));
    }
}

void ZBaseStyle::ReadMetrics(ZXmlItem& definition) {
    for (int32_t i = 0; i < ZStyleMetricCount; ++i)
        metrics_[i] = std::max(0, ReadInt(definition, MetricName(i), "0")); // sizes and spaces: none below 0
    // The check box is at least as wide as its icon.
    int32_t icon = metrics_[ZStyleMetricCheckboxiconsize];
    for (ZPoint* size : {&defaultSizes_[ZControlTypeCheckbox], &minimalSizes_[ZControlTypeCheckbox]}) {
        size->x = std::max(size->x, icon);
        size->y = std::max(size->y, 0);
    }
    for (int32_t i = 0; i < ZStyleMetricCount; ++i) {
        if (MetricScale[i] == 'x') metrics_[i] = ZScaleSize(metrics_[i], resizeX_);
        if (MetricScale[i] == 'y') metrics_[i] = ZScaleSize(metrics_[i], resizeY_);
    }
}

void ZBaseStyle::ReadColors(ZXmlItem& definition) {
    ZXmlItem* colors = definition.GetOrAddSubItem("colors");
    for (int32_t i = 0; i < ZStdColorCount; ++i)
        stdColors_[i] = ZColor::ParseHex(colors->GetRequiredAttribute(ZStdColorName(i)));
    static const char* const alphaNames[4] = {"disabledalpha", "focusedalpha", "highlightedalpha",
                                              "clickedalpha"};
    for (int32_t i = 0; i < 4; ++i)
        stateAlpha_[i] = float(ReadReal(*colors, alphaNames[i], "1"));
}

void ZBaseStyle::ReadContentRendering(ZXmlItem& definition) {
    ZXmlItem* rendering = definition.GetOrAddSubItem("contentrendering");
    for (int32_t t = 0; t < ZControlTypeCount; ++t) {
        ZXmlItem* item = rendering->GetOrAddSubItem(ZControlTypeName(t));
        // Both are kept in 8 bits: the low byte of what is written.
        contentRendering_[t].invert = int8_t(uint8_t(ReadInt(*item, "invert", "-1")));
        contentRendering_[t].textShadowAlpha = uint8_t(ReadInt(*item, "textshadowalpha", "100"));
    }
}
