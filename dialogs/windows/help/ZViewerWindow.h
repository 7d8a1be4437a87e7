#pragma once
// The help window: a help document in a scrolling viewer over an OK button, optionally with a
// "View in web browser" button before it that asks for the document as an HTML page.

#include <cstdint>
#include <vector>

#include "controls/ZButtonBars.h"
#include "core/ZString.h"
#include "gui/ZContentRef.h"
#include "gui/ZControl.h"

class ZViewerWindow : public ZControl {
public:
    // An empty caption gives the translated "Information".
    ZViewerWindow(ZControl* parent, const ZString& name, const ZContentRef& content, const ZString& caption,
                  uint32_t windowKind);

    ZOkCancelBar bar;
};

// Shows the content modally in a help window.
void ZShowHelpWindow(const ZContentRef& content, ZControl* parent, const ZString& caption);
// The same with the "View in web browser" button; true exactly when the window was closed with it.
bool ZShowHelpWindowWithExport(const ZContentRef& content, ZControl* parent, const ZString& caption);

// Scripted answers for the help windows (tests, hosts without a display): the next help window
// ends with the button of this modal value (1 OK, 3 "View in web browser"), or, for a value no
// button has, through its close request.
void ZAnswerHelpWindow(int32_t modal);
// The last help window as it was shown before its answer: caption, the button texts in row order,
// the view button's help text, whether it saves its state and its minimal client width.
struct ZHelpWindowShown {
    ZString caption;
    std::vector<ZString> buttons;
    ZString exportHelp;
    bool autoSaveState = true;
    int32_t minClientSizeX = 0;
    ZString document;
};
std::vector<ZHelpWindowShown> ZTakeHelpWindowsShown();
