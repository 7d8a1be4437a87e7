/*
 * Builds the label controls and shortens a path to the width it is drawn in. Painting takes the
 * path route only when the option is on and the content is ordinary text; everything else goes to
 * the base class. On that route FitPath chooses the string while a detached content does the
 * measuring, and the content drawn is changed only if the string had to be cut. A static object
 * registers the label factory when this unit's globals are initialised.
 */
#include "controls/ZStatic.h"

#include <mutex>

#include "graphics/ZDrawerToZBitmap.h"
#include "gui/ZContentRef.h"
#include "gui/control/ZLabelCreator.h"

ZStatic::ZStatic(ZControl* parent, const ZString& name, const ZContentRef& content, bool stretch)
    : ZControlContent(parent, name) {
    if (content.Get()) SetContentQuiet(content);
    controlType = TypeStatic;
    tabStop = false;
    clickTransparent = true;
    passive = true;
    if (!stretch) layoutRatioX = 0;
    SetDefaultSize();
}

ZString ZStatic::FitPath(const ZString& text, int32_t width,
                         const std::function<int32_t(const ZString&)>& measure) {
    if (measure(text) <= width) return text;
    const ZString dots("...");
    int32_t split = -1;
    // Both kinds of slash count, and the last one wins. With one unit per character and width 12,
    // "C:/docs/a.txt" splits at 7; the tail "/a.txt" and the dots take 9, which leaves 3 for the
    // start: "C:/.../a.txt".
    for (int32_t i = 0; i < text.GetLength(); ++i)
        if (text.GetChar(i) == u'\\' || text.GetChar(i) == u'/') split = i;
    if (split > 0) {
        // The longest start of the folders that fits with the ellipsis before the name.
        const ZString tail = text.Mid(split);
        int32_t low = 0, high = split;
        // The midpoint is rounded up because low = mid would otherwise repeat forever once high is
        // low + 1.
        while (low < high) {
            const int32_t mid = (low + high + 1) / 2;
            if (measure(text.Mid(0, mid) + dots + tail) <= width)
                low = mid;
            else
                high = mid - 1;
        }
        // The search can end at 0 without any candidate having fitted, so the result is measured
        // once more.
        const ZString fitted = text.Mid(0, low) + dots + tail;
        if (measure(fitted) <= width) return fitted;
    }
    // Not even the name fits: its start and an ellipsis.
    int32_t low = 0, high = text.GetLength();
    while (low < high) {
        const int32_t mid = (low + high + 1) / 2;
        if (measure(text.Mid(0, mid) + dots) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return text.Mid(0, low) + dots;
}

void ZStatic::PaintContent(ZDrawerToZBitmap& drawer) {
    if (!pathEllipsis) {
        ZControlContent::PaintContent(drawer);
        return;
    }
    ZWindowLock window(this, false);
    std::lock_guard<std::recursive_mutex> hold(GetContentLock());
    ZContentRef content = GetContent();
    const ZContentData* data = content.Get();
    const ZRect rect = GetContentRect();
    if (!data || !(data->flags & ZContentData::HasText) ||
        (data->flags & (ZContentData::IsSTML | ZContentData::Custom))) {
        ZControlContent::PaintContent(drawer);
        return;
    }
    ZContentRef probeHandle = content;
    ZContentData& probe = probeHandle.Detach();
    const ZString text = data->text;
    // The rectangle's edges are inclusive, hence the 1: 0 to 99 is 100 pixels.
    const ZString shown = FitPath(text, rect.right - rect.left + 1, [&](const ZString& t) {
        probe.text = t;
        return probe.Measure(probeHandle, drawer).x;
    });
    if (ZString::Compare(shown, text) != 0) content.Detach().text = shown;
    content.Get()->Draw(content, drawer, rect);
}

ZStaticMultiLine::ZStaticMultiLine(ZControl* parent, const ZString& name, const ZString& text,
                                   uint8_t layoutFlags)
    : ZStatic(parent, name, ZContentRef(text, uint8_t(layoutFlags & ~ZContentData::SingleLine)), false) {
    // The base constructor, told not to stretch, has just set the x ratio to 0, so this has to
    // follow it.
    layoutRatioX = 100;
    layoutRatioY = 100;
}

ZStaticMultiLine::ZStaticMultiLine(ZControl* parent, const ZString& name, const ZContentRef& content)
    : ZStatic(parent, name, content, false) {
    layoutRatioX = 100;
    layoutRatioY = 100;
}

namespace {

ZControl* MakeStaticLabel(ZControl* parent, const ZString& name, const ZString& text) {
    return new ZStatic(parent, name, ZContentRef(text, 24), false);
}

struct Installer {
    Installer() { ZInstallStaticLabels(); }
} installer;

} // namespace

void ZInstallStaticLabels() {
    ZSetLabelCreator(&MakeStaticLabel);
}
