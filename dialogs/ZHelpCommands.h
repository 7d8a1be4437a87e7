#pragma once
// The help commands of a window's Help caption button: its help, or, with Ctrl, Alt and Shift
// held, the window's HTML documentation (left click) and a picture of it (right click) for the
// documentation.
//
// The dialog windows (dialogs/windows, ZInstallDialogWindows) install the documentation and the
// picture; without them each such request is only recorded, and ZTakeHelpCommandCalls hands the
// records out.

#include <cstdint>
#include <vector>

class ZControl;

// Without Ctrl, Alt and Shift all held: the window's help (ZControl::ShowHelp with flag 1, which
// says when there is none); with them: the window's documentation.
void ZGenerateDocumentationCommand(ZControl* window);
// With Ctrl, Alt and Shift all held: a picture of the window; otherwise nothing.
void ZSaveWindowSnapshotCommand(ZControl* window);

// What the commands run once the windows are installed; null uninstalls one.
using ZHelpCommandHandler = void (*)(ZControl* window);
void ZSetHelpCommandHandlers(ZHelpCommandHandler documentation, ZHelpCommandHandler snapshot);

struct ZHelpCommandCall {
    enum Kind : int32_t { Documentation = 0, WindowPicture = 1 };
    Kind kind = Documentation;
    ZControl* window = nullptr;
};
// The documentation and picture requests recorded since the last call, oldest first.
std::vector<ZHelpCommandCall> ZTakeHelpCommandCalls();
