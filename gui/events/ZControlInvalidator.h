#pragma once
// Repaints of controls asked for on any thread. A producer marks the control's invalidator; the
// one process-wide invalidator thread visits every invalidator every 50 ms and, for a marked one,
// posts its notify event to the global event processor and asks the root to wake the GUI thread,
// where the handler takes the mark and has the control repaint it.
//
// The mark records "the whole control"; the GUI side turns it into {0, 0, w - 1, h - 1} from the
// control's size (the collapsed size when the control is collapsed and that size is set), so the
// producer never reads a control that the GUI thread may be resizing or destroying.

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZEvent.h"
#include "core/ZLock.h"
#include "core/ZRect.h"
#include "core/ZThread.h"

class ZControl;

class ZControlInvalidator : public ZEventTarget {
public:
    // Registers with the invalidator thread and connects the notify event; never throws.
    explicit ZControlInvalidator(ZControl* control);
    // Unregisters first (the thread never touches it afterwards); its queued call is dropped.
    ~ZControlInvalidator() override;

    // Any thread: marks the whole control, when a root exists and there is a control.
    void InvalidateAll();
    // A root exists and there is a control.
    bool IsActive() const;
    // The invalidator thread only: posts the notify event while the mark is not taken.
    void Process();
    // The GUI thread: takes the mark and repaints it.
    void OnInvalidateHandler(ZOnNotifyParams* params);

    // The control, changed under the invalidator's lock (null detaches).
    void SetControl(ZControl* control);
    ZControl* GetControl();
    bool IsMarked();

    ZEvent<ZOnNotifyParams> notifyEvent;

private:
    ZLock lock_;
    ZControl* control_;
    bool whole_ = false;
};

class ZControlInvalidatorThread : public ZThread {
public:
    // The process-wide instance (built at load, not started).
    static ZControlInvalidatorThread& Get();

    void Register(ZControlInvalidator* invalidator);
    // Removes the invalidator; throws "Index out of range." when it is not registered.
    void Unregister(ZControlInvalidator* invalidator);
    int32_t GetCount();

protected:
    int32_t Thread() override;

private:
    ZLock registryLock_;
    ZArray<ZControlInvalidator*> invalidators_;
};
