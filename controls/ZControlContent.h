#pragma once
// The base of every control that shows one content (labels, buttons, check boxes, ...).
//
// The content handle is read and replaced under a lock of its own, and under the window's lock
// except by SetContentQuiet.
//
// Unfinished: the control core's size slots (GetContentSize, ComputePlasticSize) and its
// ZControlDrawerGuard come with the control-core rewrite; until then MeasureContent and
// ComputePlasticSizeWith give their answers for a drawer the caller lends.

#include <mutex>

#include "core/ZRect.h"
#include "gui/ZContentRef.h"
#include "gui/ZControl.h"

class ZDrawer;

class ZControlContent : public ZControl {
public:
    ZControlContent() = default;
    ~ZControlContent() override;

    // Replaces the content under the window's write lock, calls AdjustContent and repaints;
    // any thread.
    void SetContent(const ZContentRef& content);
    // The same without the window lock and without repainting (for update paths that hold
    // their own order).
    void SetContentQuiet(const ZContentRef& content);
    // A new reference to the content to draw; any thread.
    virtual ZContentRef GetContent() const;
    // The control's own handle.
    virtual ZContentRef* GetContentRef() { return &content_; }

    // The size the content asks for: (minimal width, natural height) for a plastic control,
    // else the natural size.
    ZPoint MeasureContent(ZDrawer& drawer, bool plastic) const;
    // Axis 0: the height the content needs at the given width; any other axis: the width it
    // needs at the given height.
    int32_t ComputePlasticSizeWith(ZDrawer& drawer, int32_t axis, int32_t size) const;

protected:
    // Called after the content was replaced, with the control's handle, under the content lock.
    virtual void AdjustContent(ZContentRef& content) {}

private:
    void Replace(const ZContentRef& content);

    mutable std::recursive_mutex lock_;
    ZContentRef content_;
};
