#include "gui/ZControl.h"

namespace {

std::atomic<ZMouseKeysStateHook> MouseKeysStateHook{nullptr};

} // namespace

ZControl::~ZControl() = default;

void ZControl::Refresh() {
    refreshCount_.fetch_add(1, std::memory_order_relaxed);
}

uint8_t ZControl::GetMouseKeysState() {
    ZMouseKeysStateHook hook = MouseKeysStateHook.load(std::memory_order_acquire);
    return hook ? uint8_t(hook() & 0x77) : 0;
}

void ZSetMouseKeysStateHook(ZMouseKeysStateHook hook) {
    MouseKeysStateHook.store(hook, std::memory_order_release);
}
