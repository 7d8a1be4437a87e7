#pragma once
// Small pieces the graphs, editors and windows share: an object owning one change event, a list
// of owned objects with the lock that guards it, the readable text colour over a background, a
// one-pixel vertical span between two heights in either order, and the handlers that re-lay out
// or repaint a control when an event fires.

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "core/ZList.h"
#include "core/ZLock.h"
#include "core/ZObject.h"
#include "graphics/ZColor.h"
#include "graphics/ZColorOp.h"

class ZControl;
class ZDrawer;

class ZNotifier : public ZObject {
public:
    ZEvent<ZOnNotifyParams, ZHandlerNoAdditionals> onChange;
};

// An owning list and its lock; the destructor deletes the elements.
template <class T = ZObject>
class ZLockedObjectList : public ZObject {
public:
    ZList<T> items;
    ZLock lock;
};

// Opaque black over a light background, opaque white over a dark one.
ZColor ZContrastColor(ZColor background);

// A one-pixel column from min(y1, y2) to max(y1, y2).
void ZDrawVerticalSpan(ZDrawer& drawer, int32_t x, int32_t y1, int32_t y2, ZColor color, ZColorOp op);

// Handlers to connect to a change event: OnActualiseRequest re-lays the control out
// (ZControl::Actualise), OnRepaintRequest repaints it; both do nothing while there is no control.
class ZControlRequests : public ZEventTarget {
public:
    explicit ZControlRequests(ZControl* control = nullptr) : control(control) {}
    void OnActualiseRequest(ZOnNotifyParams* params);
    void OnRepaintRequest(ZOnNotifyParams* params);

    ZControl* control;
};
