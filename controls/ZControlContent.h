#pragma once
// The base of every control that shows one content (labels, buttons, check boxes, ...).
//
// Unfinished: the least the installer's file engine needs. The content handle is replaced and
// read under a lock of its own that stands for the window's lock until the control core lands;
// measuring, drawing and AdjustContent come with the controls on the window system.

#include <mutex>

#include "gui/ZContentRef.h"
#include "gui/ZControl.h"

class ZControlContent : public ZControl {
public:
    ZControlContent() = default;
    ~ZControlContent() override;

    // Replaces the content and repaints; any thread.
    void SetContent(const ZContentRef& content);
    // A new reference to the content; any thread.
    ZContentRef GetContent() const;

protected:
    // Called after the content was replaced, with the control's handle, under the content lock.
    virtual void AdjustContent(ZContentRef& content) {}

private:
    mutable std::recursive_mutex lock_;
    ZContentRef content_;
};
