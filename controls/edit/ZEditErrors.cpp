/*
 * Wraps an edit's failure message as content and passes it to ZErrorBox.
 */
#include "controls/edit/ZEditErrors.h"

#include "dialogs/ZMessageBoxes.h"
#include "gui/ZContentRef.h"

void ZShowEditError(const ZString& message, ZControl* parent) {
    ZErrorBox(ZContentRef(message, 24), parent);
}
