#pragma once
// The signal generator's viewer: one period of the generator's wave table, filled from the middle
// line, with an optional offset (the generator's phase) the user drags sideways, resets with a
// double click and steps with the wheel.

#include <cstdint>
#include <memory>

#include "core/ZEvent.h"
#include "core/ZLock.h"
#include "gui/ZControl.h"
#include "values/ZBoundValue.h"

class ZSignalGenerator;

class ZSignalGeneratorViewer : public ZControl {
public:
    // Shows the holder's outside generator, or a generator of its own (a copy of the holder's
    // when it carries one). Control type 1, not a tab stop.
    ZSignalGeneratorViewer(ZControl* parent, const ZString& name,
                           const ZBoundValue<ZSignalGenerator>& holder);
    // An outside generator (null: one of its own).
    ZSignalGeneratorViewer(ZControl* parent, const ZString& name, ZSignalGenerator* generator = nullptr);
    ~ZSignalGeneratorViewer() override;

    // Width 1 (the layout gives the width), height ScaleY(92).
    void GetContentSize(int32_t& width, int32_t& height) override;
    // "hollow" while the offset is dragged, "arrowlr" with an offset, else the base answer.
    int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) override;
    // The middle line, then (when there is room) the curve with its fill, read under the
    // generator's lock.
    void PaintContent(ZDrawerToZBitmap& drawer) override;
    uint8_t GetFillFlags() override { return 3; }
    // With an offset: a left press starts a drag (its release ends it), a move while dragging
    // adds the distance moved over the client width (plus one) and puts the pointer back, a
    // double click sets 0, the wheel adds 0.01 a step; each change limited to -1..1, the change
    // posted and phaseChanged posted. Without an offset (or for other events) the base's answer.
    int32_t OnEvent(ZSystemEvent& event) override;

    ZSignalGenerator* generator = nullptr; // the one shown: the own one or an outside one
    double* offset = nullptr;              // -1 .. 1, not owned; null: no adjustable offset
    bool dragging = false;
    ZPoint dragOrigin{0, 0}; // control coordinates
    ZEvent<ZOnNotifyParams, ZHandlerNoAdditionals> phaseChanged;

private:
    void OffsetChanged(double value);
    // The own generator's lock: a copy would go on using the lock of the generator it was copied
    // from, which may go before the viewer.
    ZLock ownLock_;
    std::unique_ptr<ZSignalGenerator> own_;
};
