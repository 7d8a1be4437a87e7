/*
 * Stores and paints named, coloured frequency areas over a graph editor: each spans a frequency
 * range along x and one or more rows along y. Loading builds a complete new list and swaps it in
 * under the list's lock, then posts onLoaded; painting takes the same lock, so it meets either the
 * old areas or the new ones. Painting first derives each area's shown row from its stored row,
 * then turns rows and frequencies into pixels, so inverting or maximizing leaves the document's
 * rows untouched.
 */
#include "analyzer/graphs/ZAreasGraph.h"
#include "analyzer/graphs/ZAreasListBox.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "editors/grapheditor/ZGraphEditor.h"
#include "graphics/ZDrawer.h"
#include "core/ZTranslate.h"
#include "io/ZXmlItem.h"
#include "values/ZValueUnits.h"

namespace {

// About 1.301 and 4.301, three decades apart, so 200 Hz lies one third of the way along.
const double MinimumLog = std::log10(20.0);
const double MaximumLog = std::log10(20000.0);

// The editor's ranges of the numbers a document holds.
constexpr int32_t MaxRow = 16;
constexpr int32_t MaxHeight = 16;
// These limits apply on loading; saving writes the fields as they stand.
constexpr int32_t MinRowHeight = 2;
constexpr int32_t MaxRowHeight = 64;

// A whole number attribute, limited; a text that is no finite number takes the default.
int32_t ReadLimited(ZXmlItem& item, const char* name, int32_t current, int32_t absent, int32_t lo,
                    int32_t hi) {
    // INT_MIN as absent means that a missing attribute keeps the current value.
    if (!item.HasAttribute(ZString(name))) return absent == INT_MIN ? current : absent;
    const double v = ZString::ToDouble(item.GetAttribute(ZString(name), ZString()));
    if (!std::isfinite(v)) return std::clamp(absent == INT_MIN ? current : absent, lo, hi);
    // Limited while still a double, since converting an out-of-range double to an integer is
    // undefined; the fraction is cut, so 7.9 gives 7.
    return int32_t(std::clamp(v, double(lo), double(hi)));
}

// Zero is stored as a missing attribute, which ReadFlag reads back as 0.
void WriteFlag(ZXmlItem& item, const char* name, uint8_t value) {
    if (value)
        item.SetAttribute(ZString(name), int32_t(value));
    else
        item.RemoveAttribute(ZString(name));
}

uint8_t ReadFlag(ZXmlItem& item, const char* name) {
    if (!item.HasAttribute(ZString(name))) return 0;
    return ZString::ToInt64(item.GetAttribute(ZString(name), ZString())) != 0 ? 1 : 0;
}

// A stored frequency that is no finite number takes the value's default.
template <class V>
void StoreValue(V& value, const ZStoreArchive& archive, const char* name) {
    ZXmlItem* sub = archive.item->GetOrAddSubItem(ZString(name));
    if (archive.IsSaving()) {
        value.Store(*sub);
        return;
    }
    value.Load(*sub);
    if (!std::isfinite(value.GetValue())) value.SetToDefault();
}

} // namespace

template <class V>
ZAreasGraphT<V>::Item::Item()
    : name("Undefined"), minimum(ZBoundValue<double>(), MinimumLog, MaximumLog),
      maximum(ZBoundValue<double>(), MinimumLog, MaximumLog) {}

// Only the two low bits of flags belong to the document: loading replaces them and keeps the
// higher ones. A missing "Enabled" counts as 1, and a stored 5 also gives 1 (5 & 3). Missing rows,
// heights and names keep the item's present values.
template <class V>
void ZAreasGraphT<V>::Item::Store(const ZStoreArchive& archive) {
    ZXmlItem& item = *archive.item;
    StoreValue(minimum, archive, "Min");
    StoreValue(maximum, archive, "Max");
    if (archive.IsSaving()) {
        item.SetAttribute(ZString("Color"), color.ToHexText());
        item.SetAttribute(ZString("Enabled"), int32_t(flags & 3));
        item.SetAttribute(ZString("Row"), row);
        item.SetAttribute(ZString("Height"), height);
        item.SetAttribute(ZString("Name"), name);
        return;
    }
    color = ZColor::ParseHex(item.GetAttribute(ZString("Color"), ZString()));
    int64_t enabled = 1;
    if (item.HasAttribute(ZString("Enabled")))
        enabled = ZString::ToInt64(item.GetAttribute(ZString("Enabled"), ZString()));
    flags = uint8_t((flags & ~3u) | uint32_t(enabled & 3));
    row = ReadLimited(item, "Row", row, INT_MIN, 0, MaxRow);
    height = ReadLimited(item, "Height", height, INT_MIN, 1, MaxHeight);
    if (item.HasAttribute(ZString("Name"))) name = item.GetAttribute(ZString("Name"), ZString());
}

template <class V>
void ZAreasGraphT<V>::Store(const ZStoreArchive& archive) {
    if (!archive.item) return;
    ZXmlItem& element = *archive.item;
    // Held until the function returns, so the post of onLoaded happens under it too.
    ZSynchronizerGuard guard(&items.lock);
    if (archive.IsSaving()) {
        // Drops the items of an earlier save, which would otherwise double when the same element
        // is saved again.
        element.RemoveSubItems(ZString("Item"));
        for (Item* item : items.items)
            item->Store(ZStoreArchive(ZStoreArchive::Save, element.AddSubItem(ZString("Item"))));
        // The default is left out of the document, so this 20 must match the one used on loading;
        // the same goes for the 0.5 of alpha.
        if (rowHeight == 20)
            element.RemoveAttribute(ZString("RowHeight"));
        else
            element.SetAttribute(ZString("RowHeight"), rowHeight);
        WriteFlag(element, "FromTop", fromTop);
        WriteFlag(element, "InvertRows", invertRows);
        WriteFlag(element, "MaximizeRows", maximizeRows);
        if (std::fabs(alpha - 0.5) < 1e-50)
            element.RemoveAttribute(ZString("Alpha"));
        else
            element.SetAttribute(ZString("Alpha"), alpha);
        return;
    }
    // Everything is read into fresh fields first and taken over only once the whole document
    // has been read.
    ZList<Item> loaded;
    ZXmlItemIterator it(&element, ZString("Item"));
    while (ZXmlItem* sub = it.Next()) {
        Item* item = new Item();
        loaded.Add(item);
        item->Store(ZStoreArchive(ZStoreArchive::Load, sub));
    }
    const int32_t newRowHeight = ReadLimited(element, "RowHeight", 20, 20, MinRowHeight, MaxRowHeight);
    const uint8_t newFromTop = ReadFlag(element, "FromTop");
    const uint8_t newInvert = ReadFlag(element, "InvertRows");
    const uint8_t newMaximize = ReadFlag(element, "MaximizeRows");
    double newAlpha = 0.5;
    if (element.HasAttribute(ZString("Alpha"))) {
        const double v = ZString::ToDouble(element.GetAttribute(ZString("Alpha"), ZString()));
        // Within 0..1 the paint's alpha * 255 fits a byte.
        newAlpha = std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.5;
    }
    // An open editor may still point at the areas replaced here: they go with the last editor.
    if (editorCount > 0) items.items.MoveAppendTo(retired);
    items.items = std::move(loaded);
    rowHeight = newRowHeight;
    fromTop = newFromTop;
    invertRows = newInvert;
    maximizeRows = newMaximize;
    alpha = newAlpha;
    ZOnNotifyParams params;
    params.sender = this;
    onLoaded.Post(&ZGlobalEventProcessor, params);
}

template <class V>
void ZAreasGraphT<V>::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
    ZSynchronizerGuard guard(&items.lock);
    if (items.items.GetCount() == 0) return;
    const ZRect& area = editor.graphArea;
    ZDrawerClipScope clip(drawer, area, true);
    ZFont* font = drawer.GetFont(3);
    const int32_t t = int32_t(alpha * 255);
    double pitch = drawer.ScaleY(rowHeight);
    const double gap = drawer.ScaleY(0);

    // Starts again from the stored rows on each paint; otherwise the subtraction of r0 below would
    // add up from one paint to the next.
    for (Item* item : items.items)
        item->shownRow = item->row;
    // Only shown items set the range r0 to r1. Items at row 1 (height 1) and row 3 (height 2) give
    // 1 to 5: inverting moves them to 4 and 1, and maximizing then shifts them to 3 and 0.
    if (invertRows || maximizeRows) {
        int32_t r0 = INT_MAX, r1 = INT_MIN;
        for (const Item* item : items.items)
            if (item->IsShown()) {
                r0 = std::min(r0, item->row);
                r1 = std::max(r1, item->row + item->height);
            }
        if (r1 <= r0) return; // nothing shown (or only items without height)
        for (Item* item : items.items) {
            if (invertRows) item->shownRow = r1 + r0 - item->row - item->height;
            if (maximizeRows) item->shownRow -= r0;
        }
        // The r1 - r0 rows share the height left by the gaps between them: four rows in 200 pixels
        // without gaps are 50 high each.
        if (maximizeRows) pitch = (double(area.bottom - area.top) - gap * (r1 - r0 - 1)) / (r1 - r0);
    }
    // Rows count upwards from the bottom, or downwards from the top through a negative pitch. With
    // a pitch of 20 and no gap, row 1 of height 2 covers bottom - 60 to bottom - 20, or top + 20
    // to top + 60.
    const int32_t base = fromTop ? area.top : area.bottom;
    if (fromTop) pitch = -pitch;
    const double step = pitch + gap;
    const double vx0 = editor.visibleX[0], vx1 = editor.visibleX[1];
    const double span = vx1 - vx0;
    if (span == 0) return;

    for (Item* item : items.items) {
        if (!item->IsShown()) continue;
        // Far outside a deeply zoomed view a column is limited to where an integer still holds
        // it, and the distance between two of them too.
        auto column = [&](double p) {
            // In a view from 0.25 to 0.75, position 0.5 falls in the middle of the area.
            const double x = area.left + (area.right - area.left) * (p - vx0) / span;
            return int32_t(std::clamp(x, -double(1 << 29), double(1 << 29)));
        };
        int32_t x1 = column(item->minimum.Get01());
        int32_t x2 = column(item->maximum.Get01());
        if (x1 > x2) std::swap(x1, x2);
        // Both edges are rounded from the same multiples of step, so adjoining rows meet even at a
        // fractional pitch: 12.5 gives 0 to 13, then 13 to 25.
        const int32_t a = int32_t(std::floor(item->shownRow * step + 0.5));
        const int32_t b = int32_t(std::floor((item->shownRow + item->height) * step + 0.5));
        int32_t y1 = base - b, y2 = base - a;
        if (y1 > y2) std::swap(y1, y2);
        const ZRect r{x1, y1, x2, y2};

        ZColor fill = item->color;
        // The graph's alpha scales the item's own: with t = 127, an item alpha of 255 gives 127
        // and one of 0 gives 0.
        fill.a = uint8_t((t * (item->color.a + 1)) / 256);
        drawer.FillRectangle(r, fill, ZColorOp::Alphablend);

        uint8_t h, s, v;
        item->color.GetHSV(h, s, v);
        // Moves the brightness to the opposite end for contrast with the fill: 200 becomes 20, 100
        // becomes 255.
        v = v >= 128 ? uint8_t(std::max(0, v - 180)) : uint8_t(std::min(255, v + 180));
        ZColor outline = item->color;
        outline.SetHSV(h, s, v);
        // Leaves out the item's own alpha, so the frame and name of an area with a transparent
        // fill still show.
        outline.a = uint8_t(t);
        drawer.Rectangle(r, outline, ZColorOp::Alphablend);
        // Left, bottom, one line.
        drawer.AlignedTextOut(font, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, item->name, 4 | 16,
                              outline, ZColorOp::Alphablend);
    }
}

// The template's members are defined in this source file, so users of the frequency version link
// against this instantiation.
template class ZAreasGraphT<ZValueFrequencyLog>;

// Preset menu

void ZAreasGraphT<ZValueFrequencyLog>::Editor::ShowPresetMenu() {
    const ZString edit = ZTranslate("Shows a preset editor providing additional features.");
    const ZString close = ZTranslate("Closes this menu.");
    // The modal editor opens only if the menu returns true.
    if (presets.ShowPresetMenu(GetOwnerWindow(), edit, close)) ShowModal(ZControl::KeepOwner);
}
