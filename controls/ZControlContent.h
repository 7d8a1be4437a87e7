#pragma once
// The base of every control that shows one content (labels, buttons, check boxes, ...).
//
// The content handle is read and replaced under a lock of its own, and under the window's lock
// except by SetContentQuiet. The content is measured with the control's drawer, borrowed from its
// style's renderer.

#include <mutex>

#include "core/ZRect.h"
#include "gui/ZContentRef.h"
#include "gui/ZControl.h"
#include "gui/control/ZStyleControlFlags.h"

class ZDrawer;

// The natural size of a content, the empty content's for no record.
ZPoint ZContentNaturalSize(const ZContentRef& content, ZDrawer& drawer);

class ZControlContent : public ZControl {
public:
    ZControlContent() = default;
    ZControlContent(ZControl* parent, const ZString& name) : ZControl(parent, name) {}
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

    // Under the window's read lock and the content lock: (minimal width, natural height) for a
    // plastic control, else the natural size; the values passed in are not read.
    void GetContentSize(int32_t& width, int32_t& height) override;
    // Axis 0: the height the content needs at the given width; any other axis: the width it
    // needs at the given height.
    int32_t ComputePlasticSize(int32_t axis, int32_t size) override;

    // The style's picture, or, while the temporary inversion is on, one flat rectangle over the
    // whole control in the inverse of colour 1 (alpha times the content alpha).
    void Paint(ZDrawerToZBitmap& drawer) override;
    // Under the window's read lock and the content lock: GetContent drawn into the content
    // rectangle.
    void PaintContent(ZDrawerToZBitmap& drawer) override;
    // The common attributes, then the content's ("text", "stml", "icon", "alignment", ...).
    void LoadFromXml(ZXmlItem& item) override;

protected:
    // Called after the content was replaced, with the control's handle, under the content lock.
    virtual void AdjustContent(ZContentRef& content) {}
    // The lock that guards the handle (and what subclasses keep beside it).
    std::recursive_mutex& GetContentLock() const { return lock_; }

private:
    void Replace(const ZContentRef& content);

    mutable std::recursive_mutex lock_;
    ZContentRef content_;
};
