/*
 * Lets the user blend the parameters of four preset slots by dragging a handle over a square. The
 * constructor loads each slot into the live plug-in to read its values into a table, then puts the
 * former state back from the snapshot. Mouse events go through MoveHandleTo, which turns the
 * pointer into x and y from 0 to 1, and on to ApplyMorph, which writes the blend into the plug-in.
 * Painting and hit testing derive the handle from the same x and y.
 */
#include "shellui/morph/ZABCDEditor.h"

#include <algorithm>
#include <cmath>

#include "controls/ZButtonBars.h"
#include "core/ZException.h"
#include "core/ZTranslate.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZTextLayout.h"
#include "gui/control/ZSystemEvent.h"
#include "plugin/ZAudioPluginEditor.h"

namespace {

// Loads the snapshot back when the scope ends, however it ends.
class SnapshotGuard {
public:
    // Create it only after the snapshot has been stored, since its end loads whatever the snapshot
    // holds.
    explicit SnapshotGuard(ZOrvanelAudioEffectPlugin::ABCDEditor& pad) : pad_(pad) {}
    ~SnapshotGuard() { pad_.RestoreSnapshot(); }
    // A copy would load the snapshot a second time.
    SnapshotGuard(const SnapshotGuard&) = delete;
    SnapshotGuard& operator=(const SnapshotGuard&) = delete;

private:
    ZOrvanelAudioEffectPlugin::ABCDEditor& pad_;
};

double Unit(double v) {
    return std::clamp(v, 0.0, 1.0);
}

} // namespace

ZOrvanelAudioEffectPlugin::ABCDEditor::ABCDEditor(ZControl* parent, ZOrvanelAudioEffectPlugin* owner)
    : ZWindow(parent, ZString("ABCDEditor"), ZTranslate(ZString("ABCD morphing"))), plugin(owner) {
    const ZOkCancelBar bar = ZOkCancelBar::Create(this, true);
    okButton = bar.ok;
    cancelButton = bar.cancel;

    const int32_t slot = plugin->presetSlots.current;
    // Bit 0 of the slot picks the column and bit 1 the row: slot 2 (C) gives x 0 and y 1, the
    // bottom left. Other slots keep the 0.5 defaults.
    if (slot >= 0 && slot <= 3) {
        x = (slot & 1) ? 1.0 : 0.0;
        y = (slot & 2) ? 1.0 : 0.0;
    }

    // The flag sets the direction: true writes the live state into the item, false loads the item
    // into the plug-in.
    plugin->StoreSettings(snapshot, true);
    parameterCount = plugin->GetParameterCount();
    // One flat table with four values per parameter: slot C of parameter 5 is at 5 * 4 + 2 = 22.
    // BlendAt relies on this layout.
    values.assign(size_t(std::max(parameterCount, 0)) * 4, 0.0);
    {
        // Whatever happens while the slots are read, the live state is the one from before.
        SnapshotGuard restore(*this);
        for (int32_t p = 0; p < 4; ++p) {
            // Loading a slot overwrites the live state, which is why the guard must already stand.
            plugin->StoreSettings(plugin->presetSlots.Item(p), false);
            for (int32_t i = 0; i < parameterCount; ++i)
                values[size_t(i) * 4 + size_t(p)] = plugin->GetParameter(i);
        }
    }
    minClientSizeX = 300;
    minClientSizeY = 300;
}

ZOrvanelAudioEffectPlugin::ABCDEditor::~ABCDEditor() = default;

void ZOrvanelAudioEffectPlugin::ABCDEditor::RestoreSnapshot() {
    plugin->StoreSettings(snapshot, false);
}

// The four weights add up to 1. At px 0.25 and py 0.5 they are 0.375 for A and C and 0.125 for B
// and D; in a corner the slot's own value comes out. The index is not checked, so i must be below
// parameterCount.
double ZOrvanelAudioEffectPlugin::ABCDEditor::BlendAt(int32_t i, double px, double py) const {
    const double* v = &values[size_t(i) * 4];
    return (1 - px) * ((1 - py) * v[0] + py * v[2]) + px * ((1 - py) * v[1] + py * v[3]);
}

void ZOrvanelAudioEffectPlugin::ABCDEditor::ApplyMorph() {
    {
        // The host hears each parameter the blend changed, once, with the value it holds after
        // the effect took the blend (a parameter may follow others), and only once the processing
        // lock is released, so a block never waits for the host.
        ZEditorChangeReport report(*plugin);
        // Declared after the report, so it is destroyed first: the lock is released before the
        // report ends.
        ZSynchronizerGuard processing(plugin->GetProcessingLock(), -1);
        for (int32_t i = 0; i < parameterCount; ++i) {
            const double v = BlendAt(i, x, y);
            // Compared with the live value at this moment, which an earlier SetParameter in the
            // loop may have moved.
            if (std::fabs(v - plugin->GetParameter(i)) <= ChangeThreshold) continue;
            plugin->SetParameter(i, v, false);
        }
        // Set even when no parameter passed the threshold, and still under the lock.
        plugin->interpolationReset = true;
        plugin->OnParametersChanged();
    }
    if (ZControl* editor = plugin->GetEditor()) editor->Refresh();
}

ZRect ZOrvanelAudioEffectPlugin::ABCDEditor::HandleRect(const ZRect& c) const {
    // The handle is 15 pixels wide, so its left edge travels the width less 15 and stays inside
    // the pad: with a width of 315 and x 0.5 it starts 150 pixels in.
    const int32_t left = c.left + int32_t((c.right - c.left - 15) * x);
    const int32_t top = c.top + int32_t((c.bottom - c.top - 15) * y);
    return ZRect{left, top, left + 15, top + 15};
}

ZPoint ZOrvanelAudioEffectPlugin::ABCDEditor::HandleCentre(const ZRect& c) const {
    const ZRect h = HandleRect(c);
    // MoveHandleTo subtracts the same 8; change both together or the handle will shift against the
    // pointer.
    return ZPoint{h.left + 8, h.top + 8};
}

void ZOrvanelAudioEffectPlugin::ABCDEditor::PaintContent(ZDrawerToZBitmap& drawer) {
    const ZRect c = GetContentRect();
    const ZColorOp op = ZColorOp::Alphablend;
    ZColor full;
    GetColor(full, 7);
    ZColor line = full;
    // Scales the alpha by 80/256: an opaque 255 becomes 80.
    line.a = uint8_t((int32_t(full.a) + 1) * 80 / 256);

    const int32_t midX = (c.left + c.right) / 2;
    const int32_t midY = (c.top + c.bottom) / 2;
    auto segment = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        drawer.MoveTo(ZPoint{x1, y1});
        drawer.LineTo(ZPoint{x2, y2}, line, op);
    };
    segment(c.left, c.top, c.right, c.bottom);
    segment(c.right, c.top, c.left, c.bottom);
    segment(midX, c.top, midX, c.bottom);
    segment(c.left, midY, c.right, midY);
    drawer.FillCircle(midX, midY, 3, full, op);

    // The letters stand in black on a light square; on a dark one (the navy of the Silver look)
    // black does not read, so they take the style's light colour.
    const uint32_t luminance = 19595u * full.r + 38469u * full.g + 7471u * full.b;
    ZColor letter(0, 0, 0, 255);
    // The weights add up to 65535, so the sum fits 32 bits and compares with 128 in 16.16 fixed
    // point. Grey 128 falls just below the limit and counts as dark, grey 129 as light.
    if (luminance < (128u << 16)) {
        GetColor(letter, 3);
        letter.a = 255;
    }
    static const char* const letters[4] = {"A", "B", "C", "D"};
    // Same order as the letters and the slots: left before right, top before bottom.
    const ZPoint corners[4] = {
        {c.left, c.top}, {c.right - 16, c.top}, {c.left, c.bottom - 16}, {c.right - 16, c.bottom - 16}};
    for (int32_t k = 0; k < 4; ++k) {
        const ZRect square{corners[k].x, corners[k].y, corners[k].x + 15, corners[k].y + 15};
        drawer.FillRectangle(square, full, op);
        drawer.AlignedTextOut(GetFont(), square.left, square.top, square.right, square.bottom,
                              ZString(letters[k]), ZTextLayout::FlagBottom, letter, op);
    }

    ZColor handle;
    GetColor(handle, 1);
    ZColor shade = handle;
    shade.a = uint8_t((int32_t(handle.a) + 1) * 60 / 256);
    const ZPoint h = HandleCentre(c);
    drawer.FillCircle(h.x, h.y, 8, shade, op);
    drawer.Circle(h.x, h.y, 8, handle, op);
    drawer.FillCircle(h.x, h.y, 2, handle, op);
}

void ZOrvanelAudioEffectPlugin::ABCDEditor::MoveHandleTo(const ZRect& c, int32_t px, int32_t py) {
    // At least 1, so a pad no larger than the handle does not divide by zero.
    const int32_t spanX = std::max(c.right - c.left - 15, 1);
    const int32_t spanY = std::max(c.bottom - c.top - 15, 1);
    // Inverse of HandleCentre: with the pad's left at 0 and a width of 315, px 158 gives 150 / 300
    // = 0.5. A pointer outside the pad is clamped to its edge.
    x = Unit(double(px - (c.left + 8)) / spanX);
    y = Unit(double(py - (c.top + 8)) / spanY);
    Invalidate();
    ApplyMorph();
}

int32_t ZOrvanelAudioEffectPlugin::ABCDEditor::OnEvent(ZSystemEvent& event) {
    const ZRect c = GetContentRect();
    // Event positions are taken relative to the window, to match the content rectangle.
    const int32_t px = event.x - windowPosX;
    const int32_t py = event.y - windowPosY;
    switch (event.type) {
    case ZSystemEvent::LeftButtonDown: {
        if (!c.Contains(ZPoint{px, py})) break;
        // A press beside the handle brings it there and applies the blend at once; a press on it
        // changes nothing yet.
        if (!HandleRect(c).Contains(ZPoint{px, py})) MoveHandleTo(c, px, py);
        const ZPoint h = HandleCentre(c);
        // Measured after a possible jump. A press 3 pixels right of the centre keeps that distance
        // while dragging, so the handle does not leap to the pointer.
        grabX = px - h.x;
        grabY = py - h.y;
        dragging = true;
        return 1;
    }
    case ZSystemEvent::MouseMove:
        if (!dragging) break;
        MoveHandleTo(c, px - grabX, py - grabY);
        return 1;
    case ZSystemEvent::LeftButtonUp:
        dragging = false;
        return 1;
    default:
        break;
    }
    return ZControl::OnEvent(event);
}

int32_t ZOrvanelAudioEffectPlugin::ABCDEditor::GetCursorAt(int32_t px, int32_t py, ZCursor*& cursor) {
    // Tested first, because the pointer can leave the clamped handle during a drag.
    if (dragging) return AreaDragging;
    if (HandleRect(GetContentRect()).Contains(ZPoint{px, py})) return AreaHandle;
    return ZControl::GetCursorAt(px, py, cursor);
}
