/*
 * Carries repaint requests from any thread to the GUI side through one flag per control.
 * InvalidateAll sets whole_, the thread's loop calls Process on each registered object, Process
 * posts notifyEvent, and OnInvalidateHandler clears the flag and repaints. lock_ guards the
 * control pointer and the flag, registryLock_ guards the list. The loop takes registryLock_ first
 * and lock_ inside it, so code holding lock_ must not register or unregister.
 */
#include "gui/events/ZControlInvalidator.h"

#include "core/ZException.h"
#include "core/ZStaticInit.h"
#include "gui/ZControl.h"
#include "gui/ZWindows.h"

namespace {

ZControlInvalidatorThread InvalidatorThread ZSTARTUP_ROW(ZStartupRow::InvalidatorThread);

} // namespace

ZControlInvalidatorThread& ZControlInvalidatorThread::Get() {
    return InvalidatorThread;
}

void ZControlInvalidatorThread::Register(ZControlInvalidator* invalidator) {
    ZSynchronizerGuard guard(registryLock_, -1);
    invalidators_.Add(invalidator);
}

void ZControlInvalidatorThread::Unregister(ZControlInvalidator* invalidator) {
    ZSynchronizerGuard guard(registryLock_, -1);
    int32_t index = -1;
    for (int32_t i = 0; i < invalidators_.GetCount(); ++i)
        if (invalidators_[i] == invalidator) {
            index = i;
            break;
        }
    invalidators_.RemoveAt(index); // -1 throws "Index out of range."
}

int32_t ZControlInvalidatorThread::GetCount() {
    ZSynchronizerGuard guard(registryLock_, -1);
    return invalidators_.GetCount();
}

int32_t ZControlInvalidatorThread::Thread() {
    try {
        for (;;) {
            if (IsStopRequested()) return 0;
            {
                // The registry stays locked for the whole pass, so Unregister, and with it an
                // invalidator's destructor, waits until no Process call is running.
                ZSynchronizerGuard guard(registryLock_, -1);
                for (int32_t i = 0; i < invalidators_.GetCount(); ++i)
                    invalidators_[i]->Process();
            }
            WaitForWakeUp(50);
        }
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZControlInvalidatorThread::Thread"));
    }
    return 0;
}

ZControlInvalidator::ZControlInvalidator(ZControl* control) : control_(control) {
    try {
        ZControlInvalidatorThread::Get().Register(this);
        notifyEvent.AddHandler(this, &ZControlInvalidator::OnInvalidateHandler);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZControlInvalidator::ZControlInvalidator"));
    }
}

ZControlInvalidator::~ZControlInvalidator() {
    try {
        ZControlInvalidatorThread::Get().Unregister(this);
    } catch (const ZException&) {
        // not registered: passed over
    } catch (...) {
        ZReportSystemException(ZString("ZControlInvalidator::~ZControlInvalidator"));
    }
}

void ZControlInvalidator::InvalidateAll() {
    // Without a root the request is dropped, not kept for later. Repeated calls before the handler
    // runs merge into one mark.
    if (!ZGlobalWindows) return;
    ZSynchronizerGuard guard(lock_, -1);
    if (!control_) return;
    whole_ = true;
}

bool ZControlInvalidator::IsActive() const {
    return ZGlobalWindows != nullptr && const_cast<ZControlInvalidator*>(this)->GetControl() != nullptr;
}

void ZControlInvalidator::Process() {
    try {
        bool marked = false;
        {
            // Only reads the mark, which stays set until the handler takes it. A slow GUI thread
            // can therefore get several posts for one mark; the later ones find it cleared and
            // return.
            ZSynchronizerGuard guard(lock_, -1);
            marked = whole_;
        }
        if (!marked) return;
        ZOnNotifyParams params;
        params.sender = nullptr;
        notifyEvent.Post(&ZGlobalEventProcessor, params);
        if (ZGlobalWindows) ZWindows::RequestEventExecutionOfGlobal();
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZControlInvalidator::Process"));
    }
}

void ZControlInvalidator::OnInvalidateHandler(ZOnNotifyParams*) {
    try {
        ZControl* control = nullptr;
        bool whole = false;
        {
            ZSynchronizerGuard guard(lock_, -1);
            control = control_;
            whole = whole_;
            // Cleared before the repaint, so a mark set while InvalidateRect runs is kept and
            // brings another post.
            whole_ = false;
        }
        if (!control || !whole) return;
        // A collapsed size of 0 keeps the normal size in that direction: collapsed 0 x 20 with a
        // normal 300 x 200 gives 300 x 20, so the rectangle {0, 0, 299, 19}.
        const int32_t width =
            control->collapsed && control->collapsedSizeX != 0 ? control->collapsedSizeX : control->sizeX;
        const int32_t height =
            control->collapsed && control->collapsedSizeY != 0 ? control->collapsedSizeY : control->sizeY;
        const ZRect rect{0, 0, width - 1, height - 1};
        // A width of 0 gives right = -1, and nothing is repainted.
        if (rect.right < rect.left || rect.bottom < rect.top) return;
        control->InvalidateRect(rect);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZControlInvalidator::OnInvalidateHandler"));
    }
}

void ZControlInvalidator::SetControl(ZControl* control) {
    ZSynchronizerGuard guard(lock_, -1);
    control_ = control;
    // Detaching drops a pending mark, so a control set later does not inherit it.
    if (!control) whole_ = false;
}

ZControl* ZControlInvalidator::GetControl() {
    ZSynchronizerGuard guard(lock_, -1);
    return control_;
}

bool ZControlInvalidator::IsMarked() {
    ZSynchronizerGuard guard(lock_, -1);
    return whole_;
}
