/*
 * Carries out a window's help commands, choosing by the modifier keys between ordinary help and a
 * documentation request. A request goes to the installed handler, or into a bounded list under a
 * lock when there is none. Taking the calls empties that list.
 */
#include "dialogs/ZHelpCommands.h"

#include <atomic>
#include <mutex>

#include "gui/ZControl.h"

namespace {

constexpr uint8_t AllThree = ZControl::Ctrl | ZControl::Alt | ZControl::Shift;

std::atomic<ZHelpCommandHandler> DocumentationHandler{nullptr};
std::atomic<ZHelpCommandHandler> SnapshotHandler{nullptr};

std::mutex CallsLock;
std::vector<ZHelpCommandCall> Calls;

bool AllThreeHeld() {
    // Comparing with the whole mask demands all three keys; a non-zero test would accept any one
    // of them.
    return (ZControl::GetMouseKeysState() & AllThree) == AllThree;
}

void Record(ZHelpCommandCall::Kind kind, ZControl* window) {
    std::lock_guard<std::mutex> hold(CallsLock);
    // The list holds at most 256 calls: the 257th pushes out the oldest.
    if (Calls.size() >= 256) Calls.erase(Calls.begin());
    Calls.push_back({kind, window});
}

} // namespace

void ZGenerateDocumentationCommand(ZControl* window) {
    if (!window) return;
    if (!AllThreeHeld()) {
        window->ShowHelp(1, window);
        return;
    }
    // One load serves both the test and the call, and its acquire pairs with the release store
    // that installs the handler.
    if (ZHelpCommandHandler handler = DocumentationHandler.load(std::memory_order_acquire))
        handler(window);
    else
        Record(ZHelpCommandCall::Documentation, window);
}

void ZSaveWindowSnapshotCommand(ZControl* window) {
    if (!window || !AllThreeHeld()) return;
    if (ZHelpCommandHandler handler = SnapshotHandler.load(std::memory_order_acquire))
        handler(window);
    else
        Record(ZHelpCommandCall::WindowPicture, window);
}

void ZSetHelpCommandHandlers(ZHelpCommandHandler documentation, ZHelpCommandHandler snapshot) {
    DocumentationHandler.store(documentation, std::memory_order_release);
    SnapshotHandler.store(snapshot, std::memory_order_release);
}

std::vector<ZHelpCommandCall> ZTakeHelpCommandCalls() {
    std::lock_guard<std::mutex> hold(CallsLock);
    std::vector<ZHelpCommandCall> out;
    // Swapping under the lock hands out each record once and leaves the list empty for the next.
    out.swap(Calls);
    return out;
}
