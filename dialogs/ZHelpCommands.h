#pragma once
// The help commands of a window's Help caption button: its help, or, with Ctrl, Alt and Shift
// held, the window's HTML documentation (left click) and a picture of it (right click) for the
// documentation.
//
// Unfinished: the documentation generator (asking for an "HTM files" file and writing the page)
// and the window picture (a PNG file) come with the help dialogs; until then each such request is
// recorded, and ZTakeHelpCommandCalls hands the records out.

#include <cstdint>
#include <vector>

class ZControl;

// Without Ctrl, Alt and Shift all held: the window's help (ZControl::ShowHelp); with them: the
// window's documentation.
void ZGenerateDocumentationCommand(ZControl* window);
// With Ctrl, Alt and Shift all held: a picture of the window; otherwise nothing.
void ZSaveWindowPicture(ZControl* window);

struct ZHelpCommandCall {
    enum Kind : int32_t { Documentation = 0, WindowPicture = 1 };
    Kind kind = Documentation;
    ZControl* window = nullptr;
};
// The documentation and picture requests since the last call, oldest first.
std::vector<ZHelpCommandCall> ZTakeHelpCommandCalls();
