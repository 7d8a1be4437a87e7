#include "dialogs/ZHelpCommands.h"

#include <mutex>

#include "gui/ZControl.h"

namespace {

constexpr uint8_t AllThree = ZControl::Ctrl | ZControl::Alt | ZControl::Shift;

std::mutex CallsLock;
std::vector<ZHelpCommandCall> Calls;

bool AllThreeHeld() {
    return (ZControl::GetMouseKeysState() & AllThree) == AllThree;
}

void Record(ZHelpCommandCall::Kind kind, ZControl* window) {
    std::lock_guard<std::mutex> hold(CallsLock);
    if (Calls.size() >= 256) Calls.erase(Calls.begin());
    Calls.push_back({kind, window});
}

} // namespace

void ZGenerateDocumentationCommand(ZControl* window) {
    if (!window) return;
    if (!AllThreeHeld()) {
        window->ShowHelp(0, window);
        return;
    }
    Record(ZHelpCommandCall::Documentation, window);
}

void ZSaveWindowPicture(ZControl* window) {
    if (!window || !AllThreeHeld()) return;
    Record(ZHelpCommandCall::WindowPicture, window);
}

std::vector<ZHelpCommandCall> ZTakeHelpCommandCalls() {
    std::lock_guard<std::mutex> hold(CallsLock);
    std::vector<ZHelpCommandCall> out;
    out.swap(Calls);
    return out;
}
