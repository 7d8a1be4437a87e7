#include "controls/edit/ZEditErrors.h"

#include <atomic>

namespace {
std::atomic<ZEditErrorHook> Hook{nullptr};
} // namespace

void ZSetEditErrorHook(ZEditErrorHook hook) {
    Hook.store(hook);
}

void ZShowEditError(const ZString& message, ZControl* parent) {
    if (ZEditErrorHook hook = Hook.load()) hook(message, parent);
}
