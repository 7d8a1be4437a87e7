#pragma once
// The note form: an e-mail address and a free text for the maker, with OK and Cancel. It only
// collects; the caller shows it modally and reads the texts after OK.

#include "controls/ZButtonBars.h"
#include "gui/ZContentRef.h"
#include "gui/ZWindow.h"

class ZEdit;
class ZMultiLineEdit;

class ZNoteWindow : public ZWindow {
public:
    // An empty caption is "Enter your note"; without an info content only the e-mail row, the
    // text area and the buttons are shown.
    ZNoteWindow(ZControl* parent, const ZString& name, const ZString& caption,
                const ZContentRef& info = ZContentRef());

    ZString GetEmail();
    ZString GetText();

    ZEdit* email = nullptr;
    ZMultiLineEdit* text = nullptr;
    ZOkCancelBar buttons;
};
