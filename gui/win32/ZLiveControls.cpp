/*
 * Keeps a set of control addresses under one lock, so that a number arriving from a message can be
 * checked against the set before it is turned back into a pointer.
 */
#include "gui/win32/ZLiveControls.h"

#include <mutex>
#include <unordered_set>

#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"

namespace {

struct Registry {
    std::mutex lock;
    std::unordered_set<intptr_t> controls;
};

Registry& GetRegistry() {
    static Registry* registry = new Registry; // outlives every static control
    return *registry;
}

} // namespace

void ZLiveControls::Add(ZControl* control) {
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // Adding an address twice leaves one entry, and one Remove clears it.
    r.controls.insert(reinterpret_cast<intptr_t>(control));
}

void ZLiveControls::Remove(ZControl* control) {
    {
        Registry& r = GetRegistry();
        std::lock_guard<std::mutex> guard(r.lock);
        r.controls.erase(reinterpret_cast<intptr_t>(control));
    }
    // The address is already out of the set here, so Find refuses it while the messages and timers
    // that name it are being cleared.
    const uintptr_t value = reinterpret_cast<uintptr_t>(control);
    Win32RemoveQueuedMessages(WM_USER, false, value);
    Win32RemoveQueuedMessages(WM_USER + 2, false, value);
    Win32RemoveQueuedMessages(WM_USER + 4, false, value);
    Win32RemoveQueuedMessages(WM_TIMER, true, value);
    Win32KillTimersWithId(value);
}

ZControl* ZLiveControls::Find(intptr_t value) {
    if (!value) return nullptr;
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // The number is only compared, not dereferenced, so a stale one does no harm here.
    return r.controls.count(value) ? reinterpret_cast<ZControl*>(value) : nullptr;
}

int32_t ZLiveControls::GetCount() {
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    return int32_t(r.controls.size());
}
